// Menu bars: menus, items and submenus by the fixed numbers of the panel file, plus items made at
// run time. An item without a callback of its own is served by its menu's callback.
#include <QAction>
#include <QJsonArray>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "cp1252.h"
#include "ui_internal.h"
#include "../userint.h"

namespace zui {

// Holds only the handle; the menus come later from build or addMenu, and the panel and bar come
// from attach.
MenuBar::MenuBar(int handle) : handle_(handle) {}

MenuBar::~MenuBar() = default;

// Call after build: the top-level menus sit in order_[0] because addMenu gives them parent 0, and
// each QMenu has existed on its own until now.
void MenuBar::attach(Panel *panel, QMenuBar *bar) {
    panel_ = panel;
    bar_ = bar;
    // Top-level menus were built detached; put them on the bar in their order.
    for (int id : order_[0]) {
        MenuEntry &e = entries_[id];
        bar_->addMenu(e.menu);
    }
}

MenuEntry *MenuBar::entry(int id) {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

// Returns a copy of the ids in display order; an unknown menu gives an empty list rather than an
// error.
std::vector<int> MenuBar::itemsOf(int menu) const {
    auto it = order_.find(menu);
    return it == order_.end() ? std::vector<int>() : it->second;
}

// Stops at the first failing menu and returns its code, but the menus built before it stay in
// entries_.
int MenuBar::build(const QJsonObject &spec) {
    for (const auto &mv : spec.value("menus").toArray()) {
        int r = addMenu(mv.toObject().value("id").toInt(), 0, mv.toObject());
        if (r < 0) return r;
    }
    return 0;
}

// Works recursively: a submenu item calls back in with its own id as the new menu's id and this
// menu as the parent. Ids must be positive and unused across the whole bar, whether they belong to
// menus or items. nextItemId_ is kept above every id from the file, so after ids 3 and 7 it is 8
// and items made at run time cannot collide with them.
int MenuBar::addMenu(int id, int parentMenu, const QJsonObject &spec) {
    if (id <= 0 || entries_.count(id)) return UIE_BAD_FILE;
    MenuEntry &e = entries_[id];
    e.id = id;
    e.isMenu = true;
    e.parentMenu = parentMenu;
    e.name = spec.value("name").toString();
    e.menu = new QMenu(menuText(e.name));
    e.action = e.menu->menuAction();
    QString cb = spec.value("callback").toString();
    if (!cb.isEmpty()) {
        const CallbackBinding *b = findCallback(cb);
        if (!b || b->kind != CALLBACK_MENU) return UIE_UNKNOWN_CALLBACK;
        e.callback = b->menu;
    }
    order_[parentMenu].push_back(id);
    if (parentMenu) {
        // The parent was entered before its items were read, so this lookup finds it.
        MenuEntry *p = entry(parentMenu);
        p->menu->addMenu(e.menu);
    }
    if (id >= nextItemId_) nextItemId_ = id + 1;
    for (const auto &iv : spec.value("items").toArray()) {
        QJsonObject it = iv.toObject();
        if (it.value("separator").toBool()) {
            e.menu->addSeparator();
            continue;
        }
        int itemId = it.value("id").toInt();
        // The item's name and callback are moved onto the submenu spec, so the submenu entry takes
        // the item's id and text, and that callback serves the submenu's items.
        if (it.contains("submenu")) {
            QJsonObject sub = it.value("submenu").toObject();
            sub.insert("name", it.value("name"));
            if (it.contains("callback")) sub.insert("callback", it.value("callback"));
            int r = addMenu(itemId, id, sub);
            if (r < 0) return r;
            continue;
        }
        if (itemId <= 0 || entries_.count(itemId)) return UIE_BAD_FILE;
        MenuEntry &ie = entries_[itemId];
        ie.id = itemId;
        ie.parentMenu = id;
        ie.name = it.value("name").toString();
        ie.action = e.menu->addAction(menuText(ie.name));
        QString s = it.value("shortcut").toString();
        if (!s.isEmpty()) ie.action->setShortcut(QKeySequence(s));
        QString icb = it.value("callback").toString();
        if (!icb.isEmpty()) {
            const CallbackBinding *b = findCallback(icb);
            if (!b || b->kind != CALLBACK_MENU) return UIE_UNKNOWN_CALLBACK;
            ie.callback = b->menu;
        }
        // checked and dimmed are set before refresh, so the action reflects both flags even when
        // only one is true.
        if (it.value("checked").toBool()) {
            ie.checked = true;
            refresh(ie);
        }
        if (it.value("dimmed").toBool()) {
            ie.dimmed = true;
            refresh(ie);
        }
        connectAction(ie);
        order_[id].push_back(itemId);
        if (itemId >= nextItemId_) nextItemId_ = itemId + 1;
    }
    return 0;
}

// The lambda captures the id, not the entry, and trigger looks the entry up again, so an id that
// is gone does nothing.
void MenuBar::connectAction(MenuEntry &e) {
    int id = e.id;
    QObject::connect(e.action, &QAction::triggered, [this, id] { trigger(id); });
}

// Walks from the entry up its parentMenu chain, and the first callback found wins, together with
// that same entry's data. For example, item 12 under submenu 10 under menu 2, where only menu 2
// has a callback, gets menu 2's callback and data.
MenuCallbackPtr MenuBar::callbackOf(int id, void **data) {
    for (MenuEntry *e = entry(id); e; e = e->parentMenu ? entry(e->parentMenu) : nullptr) {
        if (e->callback) {
            if (data) *data = e->callbackData;
            return e->callback;
        }
    }
    return nullptr;
}

// The callback receives the chosen item's id even when the callback belongs to a menu above it,
// and receives panel handle 0 before attach.
void MenuBar::trigger(int id) {
    MenuEntry *e = entry(id);
    if (!e) return;
    // A dimmed item, or one in a dimmed menu, cannot be chosen.
    for (MenuEntry *m = e; m; m = m->parentMenu ? entry(m->parentMenu) : nullptr)
        if (m->dimmed) return;
    void *data = nullptr;
    MenuCallbackPtr cb = callbackOf(id, &data);
    if (!cb) return;
    CallbackScope scope;
    cb(handle_, id, data, panel_ ? panel_->handle() : 0);
}

// Menus only change their enabled state; an item also gets its checkable and checked state.
void MenuBar::refresh(MenuEntry &e) {
    if (!e.action) return;
    e.action->setEnabled(!e.dimmed);
    if (!e.isMenu) {
        // Only a checked item is checkable: an unchecked checkable action shows an empty box, and
        // an item that was once checked would then look unlike the others of its group.
        e.action->setCheckable(e.checked);
        e.action->setChecked(e.checked);
    }
}

// before must be an item of this same menu; otherwise, including when it is 0 or unknown, the new
// item is appended at the end.
int MenuBar::newItem(int menu, const QString &name, int before, int, MenuCallbackPtr cb, void *data) {
    MenuEntry *m = entry(menu);
    if (!m || !m->isMenu) return UIE_BAD_MENU;
    int id = nextItemId_++;
    MenuEntry &e = entries_[id];
    e.id = id;
    e.parentMenu = menu;
    e.name = name;
    e.callback = cb;
    e.callbackData = data;
    std::vector<int> &ord = order_[menu];
    MenuEntry *b = before > 0 ? entry(before) : nullptr;
    if (b && b->parentMenu == menu) {
        e.action = new QAction(menuText(name), m->menu);
        m->menu->insertAction(b->action, e.action);
        // before is in ord because its parentMenu is this menu, so the id goes in just ahead of
        // it, matching the QAction's place.
        auto pos = std::find(ord.begin(), ord.end(), before);
        ord.insert(pos, id);
    } else {
        e.action = m->menu->addAction(menuText(name));
        ord.push_back(id);
    }
    connectAction(e);
    return id;
}

// Menus cannot be discarded this way; only items can. deleteLater lets an item discard itself from
// its own callback while its triggered signal is still running.
int MenuBar::discardItem(int id) {
    MenuEntry *e = entry(id);
    if (!e || e->isMenu) return UIE_BAD_MENU;
    std::vector<int> &ord = order_[e->parentMenu];
    ord.erase(std::remove(ord.begin(), ord.end(), id), ord.end());
    if (MenuEntry *m = entry(e->parentMenu)) m->menu->removeAction(e->action);
    e->action->deleteLater();
    entries_.erase(id);
    return 0;
}

// A dimmed menu keeps its items from triggering, through the parent walk in trigger, without
// changing the items' own flags.
int MenuBar::setAttribute(int id, int attribute, const AttrValue &value) {
    MenuEntry *e = entry(id);
    if (!e) return UIE_BAD_MENU;
    switch (attribute) {
    case ATTR_DIMMED: e->dimmed = asInt(value) != 0; refresh(*e); return 0;
    case ATTR_CHECKED:
        if (e->isMenu) return UIE_BAD_ATTRIBUTE;
        e->checked = asInt(value) != 0;
        refresh(*e);
        return 0;
    case ATTR_ITEM_NAME:
    case ATTR_MENU_NAME:
        // Both name attributes apply to menus and items alike; the text passes through fromCp
        // before it is stored.
        e->name = fromCp(asText(value));
        if (e->isMenu) e->menu->setTitle(menuText(e->name));
        else e->action->setText(menuText(e->name));
        return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
}

int MenuBar::getAttribute(int id, int attribute, AttrValue &value) {
    MenuEntry *e = entry(id);
    if (!e) return UIE_BAD_MENU;
    switch (attribute) {
    // For a menu, ATTR_CHECKED reads back as 0 even though setting it is rejected.
    case ATTR_DIMMED: value = int(e->dimmed); return 0;
    case ATTR_CHECKED: value = int(e->checked); return 0;
    case ATTR_ITEM_NAME:
    case ATTR_MENU_NAME: value = toCp(e->name); return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
}

}  // namespace zui

using namespace zui;

// Returns the menu bar handle held by the panel, not an error code, when the panel exists.
int GetPanelMenuBar(int panel) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    return p->menuBar();
}

int SetMenuBarAttribute(int menuBar, int item, int attribute, int value) {
    MenuBar *mb = menuBarOf(menuBar);
    if (!mb) return UIE_BAD_MENU;
    return mb->setAttribute(item, attribute, value);
}

int SetMenuBarAttribute(int menuBar, int item, int attribute, const char *value) {
    MenuBar *mb = menuBarOf(menuBar);
    if (!mb) return UIE_BAD_MENU;
    // A null string is set as an empty text.
    return mb->setAttribute(item, attribute, std::string(value ? value : ""));
}

int GetMenuBarAttribute(int menuBar, int item, int attribute, int *value) {
    MenuBar *mb = menuBarOf(menuBar);
    if (!mb) return UIE_BAD_MENU;
    AttrValue v;
    int r = mb->getAttribute(item, attribute, v);
    // value is written only on success.
    if (r == 0) *value = asInt(v);
    return r;
}

int GetMenuBarAttribute(int menuBar, int item, int attribute, char *value, int size) {
    MenuBar *mb = menuBarOf(menuBar);
    if (!mb) return UIE_BAD_MENU;
    AttrValue v;
    int r = mb->getAttribute(item, attribute, v);
    // On success the result is copyOut's, for the given buffer size.
    return r == 0 ? copyOut(value, size, asText(v)) : r;
}

int NewMenuItem(int menuBar, int menu, const char *itemName, int beforeItem, int shortcutKey,
                MenuCallbackPtr callback, void *callbackData) {
    MenuBar *mb = menuBarOf(menuBar);
    if (!mb) return UIE_BAD_MENU;
    // itemName passes through fromCp; the returned value is the new item's id or an error code.
    return mb->newItem(menu, fromCp(itemName), beforeItem, shortcutKey, callback, callbackData);
}

int DiscardMenuItem(int menuBar, int item) {
    MenuBar *mb = menuBarOf(menuBar);
    if (!mb) return UIE_BAD_MENU;
    return mb->discardItem(item);
}
