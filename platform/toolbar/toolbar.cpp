// Toolbar control: a row of picture buttons and separators at the top of a panel's client area,
// each button bound to an item of the panel's menu bar.
//
// Pictures are BMP files (any format Qt reads), looked up in the program's directory when the
// name is relative; magenta (FF00FF) pixels are see-through. A button whose picture cannot be
// loaded is not shown, but its place in the row is kept: the positions of the items after it,
// and the lookup of its description, stay what they would have been, so dimming by position or
// by description never lands on a neighbour.
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../toolbar.h"
#include "../ui/cp1252.h"
#include "../ui/ui_internal.h"
#include "../userint.h"
#include "toolbar_testing.h"

namespace {

using namespace zui;

const int ICON_SIZE = 24;
const int BUTTON_SIZE = 30;
const int SEPARATOR_WIDTH = 6;
const QRgb SEE_THROUGH = qRgb(255, 0, 255);

enum { TBE_BAD_HANDLE = -1, TBE_BAD_PANEL = -2, TBE_BAD_POSITION = -3, TBE_BAD_ATTRIBUTE = -4,
       TBE_NOT_FOUND = -5 };

struct Item {
    int type = TOOLBAR_ITEM_SEPARATOR;
    std::string description;     // CP1252, as inserted
    bool shown = false;          // false for a button whose picture could not be loaded
    bool dimmed = false;
    int menuItem = 0;
    MenuCallbackPtr callback = nullptr;
    void *callbackData = nullptr;
    QPointer<QWidget> widget;    // the button or the separator line
};

struct Toolbar {
    int handle = 0;
    int panel = 0;
    int menuBar = 0;
    int top = 0, left = 0;
    bool stretch = false;
    bool tips = true;
    int style = 0;
    QPointer<QFrame> bar;
    QHBoxLayout *row = nullptr;
    std::vector<Item> items;
    // The panel callback that was in place when this toolbar chained itself in front.
    PanelCallbackPtr nextCallback = nullptr;
    void *nextData = nullptr;
};

std::map<int, std::unique_ptr<Toolbar>> &toolbars() {
    static std::map<int, std::unique_ptr<Toolbar>> t;
    return t;
}

int g_nextHandle = 1;

Toolbar *toolbarOf(int handle) {
    auto it = toolbars().find(handle);
    return it == toolbars().end() ? nullptr : it->second.get();
}

void *tag(int handle) { return reinterpret_cast<void *>(static_cast<std::intptr_t>(handle)); }

void layOut(Toolbar *tb) {
    if (!tb->bar) return;
    Panel *p = panelOf(tb->panel);
    QSize hint = tb->bar->sizeHint();
    int width = hint.width();
    if (tb->stretch && p && p->client()) width = std::max(width, p->client()->width() - tb->left);
    tb->bar->setGeometry(tb->left, tb->top, width, hint.height());
}

// In front of the panel's own callback: keeps the row as wide as the panel, then passes every
// event on unchanged.
int chainedPanelCallback(int panel, int event, void *callbackData, int eventData1, int eventData2) {
    Toolbar *tb = toolbarOf(int(reinterpret_cast<std::intptr_t>(callbackData)));
    if (!tb) return 0;
    if (event == EVENT_PANEL_SIZE) layOut(tb);
    if (!tb->nextCallback) return 0;
    return tb->nextCallback(panel, event, tb->nextData, eventData1, eventData2);
}

void applyStyle(Toolbar *tb) {
    for (Item &it : tb->items) {
        if (auto *b = qobject_cast<QToolButton *>(it.widget.data())) b->setAutoRaise(tb->style == 1);
    }
}

void applyDimmed(Item &it) {
    if (it.widget && it.type == TOOLBAR_ITEM_COMMAND_BUTTON) it.widget->setEnabled(!it.dimmed);
}

QPixmap loadPicture(const char *imageFile) {
    if (!imageFile || !*imageFile) return QPixmap();
    QString name = fromPath(imageFile);
    QString path = QDir::isAbsolutePath(name) ? name : projectDir() + "/" + name;
    // A picture that is a FIFO or a device cannot be loaded: it is not waited on.
    QFile file;
    if (!openRegular(file, path, -1)) return QPixmap();
    QImage image = QImageReader(&file, QFileInfo(path).suffix().toLatin1()).read();
    if (image.isNull()) return QPixmap();
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (SEE_THROUGH & 0xFFFFFF)) line[x] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(image);
}

void press(int handle, QWidget *button) {
    Toolbar *tb = toolbarOf(handle);
    if (!tb) return;
    for (Item &it : tb->items) {
        if (it.widget != button) continue;
        if (it.dimmed || !it.callback) return;
        // As the menu calls it, but whether the menu item itself is dimmed does not matter:
        // a button may stay usable while its menu is dimmed.
        MenuCallbackPtr cb = it.callback;
        void *data = it.callbackData;
        int item = it.menuItem, menuBar = tb->menuBar, panel = tb->panel;
        CallbackScope scope;
        cb(menuBar, item, data, panel);
        return;
    }
}

// 1-based position; -1 is the first item and 0 the last. Returns an index or -1.
int indexOf(const Toolbar *tb, int position) {
    int n = int(tb->items.size());
    if (n == 0) return -1;
    if (position == -1) return 0;
    if (position == 0) return n - 1;
    if (position < 1 || position > n) return -1;
    return position - 1;
}

}  // namespace

int Toolbar_New(int panel, int menuBar, const char *title, int top, int left, int stretch, int showTips,
                int *toolbar) {
    (void)title;  // the row shows no title
    if (toolbar) *toolbar = 0;
    Panel *p = panelOf(panel);
    if (!p || !p->client()) return TBE_BAD_PANEL;
    auto tb = std::make_unique<Toolbar>();
    tb->handle = g_nextHandle++;
    tb->panel = panel;
    tb->menuBar = menuBar;
    tb->top = top;
    tb->left = left;
    tb->stretch = stretch != 0;
    tb->tips = showTips != 0;
    tb->bar = new QFrame(p->client());
    tb->bar->setFrameStyle(QFrame::NoFrame);
    tb->row = new QHBoxLayout(tb->bar);
    tb->row->setContentsMargins(2, 2, 2, 2);
    tb->row->setSpacing(1);
    tb->row->addStretch(1);
    tb->bar->hide();
    tb->nextCallback = p->callback();
    tb->nextData = p->callbackData();
    p->setCallback(chainedPanelCallback, tag(tb->handle));
    if (toolbar) *toolbar = tb->handle;
    toolbars()[tb->handle] = std::move(tb);
    return 0;
}

int Toolbar_Discard(int toolbar) {
    if (toolbar == 0) return 0;
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb) return TBE_BAD_HANDLE;
    // Take this toolbar out of the panel's chain, wherever it sits in it.
    if (Panel *p = panelOf(tb->panel)) {
        if (p->callback() == chainedPanelCallback && p->callbackData() == tag(toolbar)) {
            p->setCallback(tb->nextCallback, tb->nextData);
        } else {
            for (auto &kv : toolbars()) {
                Toolbar *other = kv.second.get();
                if (other->nextCallback == chainedPanelCallback && other->nextData == tag(toolbar)) {
                    other->nextCallback = tb->nextCallback;
                    other->nextData = tb->nextData;
                }
            }
        }
    }
    if (tb->bar) {
        // A button's own click may be what led here: delete once it has returned.
        tb->bar->hide();
        tb->bar->deleteLater();
    }
    toolbars().erase(toolbar);
    return 0;
}

int Toolbar_InsertItem(int toolbar, int position, int itemType, int active, const char *description,
                       int callbackType, int menuItem, CtrlCallbackPtr callback, void *callbackData,
                       const char *imageFile) {
    (void)callback;
    (void)callbackData;
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb || !tb->bar) return TBE_BAD_HANDLE;
    int n = int(tb->items.size());
    int index = n;
    if (position == -1) index = 0;
    else if (position >= 1 && position <= n) index = position - 1;

    Item it;
    it.type = itemType == TOOLBAR_ITEM_COMMAND_BUTTON ? TOOLBAR_ITEM_COMMAND_BUTTON : TOOLBAR_ITEM_SEPARATOR;
    it.dimmed = active == 0;
    int result = index + 1;
    if (it.type == TOOLBAR_ITEM_SEPARATOR) {
        auto *line = new QFrame(tb->bar);
        line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        line->setFixedSize(SEPARATOR_WIDTH, BUTTON_SIZE - 4);
        it.widget = line;
        it.shown = true;
    } else {
        it.description = description ? description : "";
        it.menuItem = menuItem;
        if (callbackType == TOOLBAR_CALLBACK_MENU_ITEM) {
            // The button takes the item's callback now, as the menu bar serves it.
            if (MenuBar *mb = menuBarOf(tb->menuBar)) it.callback = mb->callbackOf(menuItem, &it.callbackData);
        }
        QPixmap picture = loadPicture(imageFile);
        if (picture.isNull()) {
            result = TOOLBAR_ERR_PICTURE;
        } else {
            auto *button = new QToolButton(tb->bar);
            button->setIcon(QIcon(picture));
            button->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
            button->setFixedSize(BUTTON_SIZE, BUTTON_SIZE);
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoRaise(tb->style == 1);
            if (tb->tips) button->setToolTip(fromCp(it.description));
            int handle = tb->handle;
            QObject::connect(button, &QToolButton::clicked, [handle, button] { press(handle, button); });
            it.widget = button;
            it.shown = true;
        }
    }
    if (it.widget) {
        // Widgets sit in the row in item order; the stretch stays last.
        int widgetsBefore = 0;
        for (int i = 0; i < index; ++i)
            if (tb->items[size_t(i)].widget) ++widgetsBefore;
        tb->row->insertWidget(widgetsBefore, it.widget);
    }
    applyDimmed(it);
    tb->items.insert(tb->items.begin() + index, std::move(it));
    if (tb->bar->isVisible()) layOut(tb);
    return result;
}

int Toolbar_SetAttribute(int toolbar, int attribute, int value) {
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb) return TBE_BAD_HANDLE;
    if (attribute != TOOLBAR_ATTR_STYLE) return TBE_BAD_ATTRIBUTE;
    tb->style = value;
    applyStyle(tb);
    return 0;
}

int Toolbar_Display(int toolbar) {
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb || !tb->bar) return TBE_BAD_HANDLE;
    layOut(tb);
    tb->bar->show();
    tb->bar->raise();
    return 0;
}

int Toolbar_GetIndexFromDescription(int toolbar, const char *description, int *position) {
    if (position) *position = -1;
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb) return TBE_BAD_HANDLE;
    if (!description) return TBE_NOT_FOUND;
    for (size_t i = 0; i < tb->items.size(); ++i) {
        const Item &it = tb->items[i];
        if (it.type == TOOLBAR_ITEM_COMMAND_BUTTON && it.description == description) {
            if (position) *position = int(i) + 1;
            return 0;
        }
    }
    return TBE_NOT_FOUND;
}

int Toolbar_DimItem(int toolbar, int position, int dim) {
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb) return TBE_BAD_HANDLE;
    int index = indexOf(tb, position);
    if (index < 0) return TBE_BAD_POSITION;
    Item &it = tb->items[size_t(index)];
    it.dimmed = dim != 0;
    applyDimmed(it);
    return 0;
}

namespace zplat_test {

int toolbarItemCount(int toolbar) {
    Toolbar *tb = toolbarOf(toolbar);
    return tb ? int(tb->items.size()) : -1;
}

char toolbarItemKind(int toolbar, int position) {
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb || position < 1 || position > int(tb->items.size())) return ' ';
    const Item &it = tb->items[size_t(position - 1)];
    if (it.type == TOOLBAR_ITEM_SEPARATOR) return '|';
    return it.shown ? 'B' : 'b';
}

std::string toolbarToolTip(int toolbar, int position) {
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb || position < 1 || position > int(tb->items.size())) return std::string();
    const Item &it = tb->items[size_t(position - 1)];
    return it.widget ? toCp(it.widget->toolTip()) : std::string();
}

bool toolbarItemDimmed(int toolbar, int position) {
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb || position < 1 || position > int(tb->items.size())) return false;
    const Item &it = tb->items[size_t(position - 1)];
    if (it.type == TOOLBAR_ITEM_COMMAND_BUTTON && it.widget) return !it.widget->isEnabled();
    return it.dimmed;
}

bool pressToolbarButton(int toolbar, int position) {
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb || position < 1 || position > int(tb->items.size())) return false;
    auto *button = qobject_cast<QToolButton *>(tb->items[size_t(position - 1)].widget.data());
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

bool toolbarGeometry(int toolbar, int *top, int *left, int *height, int *width) {
    Toolbar *tb = toolbarOf(toolbar);
    if (!tb || !tb->bar) return false;
    QRect g = tb->bar->geometry();
    *top = g.y();
    *left = g.x();
    *height = g.height();
    *width = g.width();
    return tb->bar->isVisibleTo(tb->bar->parentWidget());
}

}  // namespace zplat_test
