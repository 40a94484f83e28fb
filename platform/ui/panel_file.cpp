// The panel file: a JSON document listing the panels by resource number, their controls by id and
// the menu bar, each naming its callbacks. A name that the application did not register is a load
// error, as is a file that is missing, empty or not a document of that shape.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cp1252.h"
#include "ui_internal.h"
#include "../userint.h"

namespace zui {

namespace {

// One parsed panel file, stored with the modification time and size it had when read; panels maps
// each resource number to that panel's object.
struct CachedFile {
    QDateTime modified;
    qint64 size = -1;
    QJsonObject root;
    QHash<int, QJsonObject> panels;
};

// The function-local static creates the map on first use; it is keyed by the resolved path.
QHash<QString, CachedFile> &cache() {
    static QHash<QString, CachedFile> c;
    return c;
}

// Returns 0 and points *out at the cache entry, or returns a negative UIE_ code and leaves *out
// untouched.
int readPanelFile(const QString &path, const CachedFile **out) {
    QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return UIE_FILE_NOT_FOUND;
    auto it = cache().find(path);
    // The file is parsed again only when its time or size differs from the stored entry; an
    // unchanged time and size reuse the earlier parse.
    if (it != cache().end() && it->modified == info.lastModified() && it->size == info.size()) {
        *out = &*it;
        return 0;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return UIE_FILE_NOT_FOUND;
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // Anything other than valid JSON with an object at its top level is UIE_BAD_FILE, and an empty
    // file fails the parse too.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return UIE_BAD_FILE;
    CachedFile cf;
    cf.modified = info.lastModified();
    cf.size = info.size();
    cf.root = doc.object();
    // Every failure from here returns before cache().insert, so a bad file leaves whatever the
    // cache held for that path.
    if (!cf.root.value("panels").isArray()) return UIE_BAD_FILE;
    for (const auto &pv : cf.root.value("panels").toArray()) {
        if (!pv.isObject()) return UIE_BAD_FILE;
        QJsonObject po = pv.toObject();
        int id = po.value("id").toInt(-1);
        // toInt(-1) turns a missing or non-numeric id into -1. Ids must be positive and unique:
        // two panels with id 3 reject the whole file.
        if (id <= 0 || cf.panels.contains(id)) return UIE_BAD_FILE;
        cf.panels.insert(id, po);
    }
    // insert replaces any older entry for the same path.
    cache().insert(path, cf);
    *out = &cache()[path];
    return 0;
}

// Builds each entry of "controls" onto p and stops at the first error. Controls added before it
// stay on p, and loadPanelFrom then forgets the panel.
int buildControls(Panel *p, const QJsonObject &spec) {
    // A missing "controls" key yields an empty array, so the loop does nothing and the result is
    // 0.
    for (const auto &cv : spec.value("controls").toArray()) {
        if (!cv.isObject()) return UIE_BAD_FILE;
        QJsonObject c = cv.toObject();
        int id = c.value("id").toInt(-1);
        // Control ids follow the same rule as panel ids: positive and not already on this panel.
        if (id <= 0 || p->control(id)) return UIE_BAD_FILE;
        Control *ctl = makeControl(c.value("kind").toString(), p, id, c);
        if (!ctl) return UIE_BAD_FILE;
        p->addControl(ctl);
        // Missing geometry falls back to top 0, left 0, height 20 and width 80.
        ctl->setGeometry(filePosition(c.value("top"), 0), filePosition(c.value("left"), 0),
                         fileSize(c.value("height"), 20), fileSize(c.value("width"), 80));
        // configure runs before label, value and the visible/dimmed keys, so those keys are
        // applied last.
        ctl->configure(c);
        if (c.contains("label")) ctl->setLabel(c.value("label").toString());
        if (c.contains("value")) {
            QJsonValue v = c.value("value");
            if (v.isString()) ctl->setValue(toCp(v.toString()));
            else if (v.isBool()) ctl->setValue(int(v.toBool()));
            else if (v.isDouble()) {
                double d = v.toDouble();
                // A whole number is set as an int, so 5.0 becomes 5. 2.5 fails the round-trip
                // comparison and is set as a double.
                if (d == double(saturatedInt(d))) ctl->setValue(saturatedInt(d));
                else ctl->setValue(d);
            }
        }
        // Only a JSON boolean changes visibility or dimming; any other type leaves the attribute
        // as it was.
        if (c.value("visible").isBool()) ctl->setAttribute(ATTR_VISIBLE, int(c.value("visible").toBool()));
        if (c.value("dimmed").isBool()) ctl->setAttribute(ATTR_DIMMED, int(c.value("dimmed").toBool()));
        QString cb = c.value("callback").toString();
        if (!cb.isEmpty()) {
            const CallbackBinding *b = findCallback(cb);
            // loadPanelFrom checked only that the name is registered. A name registered as a panel
            // callback is rejected here.
            if (!b || b->kind != CALLBACK_CTRL) return UIE_UNKNOWN_CALLBACK;
            ctl->setCallback(b->ctrl, nullptr);
        }
    }
    return 0;
}

}  // namespace

// An absolute name is used as it stands; a relative one is taken from projectDir().
QString resolvePath(const char *fileName) {
    QString name = fromPath(fileName);
    if (QDir::isAbsolutePath(name)) return name;
    return projectDir() + "/" + name;
}

// Returns the new panel's handle or a negative UIE_ code. A parentPanel of 0 makes a panel with no
// parent.
int loadPanelFrom(int parentPanel, const char *fileName, int resourceId) {
    Panel *parent = nullptr;
    if (parentPanel != 0) {
        parent = panelOf(parentPanel);
        if (!parent) return UIE_BAD_PANEL;
    }
    const CachedFile *file = nullptr;
    int r = readPanelFile(resolvePath(fileName), &file);
    if (r < 0) return r;
    auto it = file->panels.find(resourceId);
    if (it == file->panels.end()) return UIE_NO_SUCH_PANEL_IN_FILE;
    const QJsonObject spec = *it;

    // Check every callback name before anything is built, so a bad file leaves nothing behind.
    for (const auto &cv : spec.value("controls").toArray()) {
        QString cb = cv.toObject().value("callback").toString();
        if (!cb.isEmpty() && !findCallback(cb)) return UIE_UNKNOWN_CALLBACK;
    }
    QString pcb = spec.value("callback").toString();
    const CallbackBinding *panelCb = nullptr;
    if (!pcb.isEmpty()) {
        panelCb = findCallback(pcb);
        if (!panelCb || panelCb->kind != CALLBACK_PANEL) return UIE_UNKNOWN_CALLBACK;
    }

    // From here the panel is registered, and every later failure goes through forgetPanel.
    int handle = newPanelHandle();
    auto *p = new Panel(handle, resourceId, parent);
    registerPanel(p);
    p->configure(spec);
    if (panelCb) p->setCallback(panelCb->panel, nullptr);
    r = buildControls(p, spec);
    // The menu bar is built only when all controls succeeded. A failed menu bar is discarded, and
    // its error removes the panel as well.
    if (r == 0 && spec.contains("menubar")) {
        MenuBar *mb = newMenuBar();
        r = mb->build(spec.value("menubar").toObject());
        if (r == 0) p->setMenuBar(mb->handle());
        else discardMenuBar(mb->handle());
    }
    if (r < 0) {
        forgetPanel(handle);
        return r;
    }
    // Defaults are recorded only after the whole panel, menu bar included, is built.
    p->rememberDefaults();
    return handle;
}

}  // namespace zui

int LoadPanel(int parentPanel, const char *fileName, int resourceId) {
    return zui::loadPanelFrom(parentPanel, fileName, resourceId);
}
