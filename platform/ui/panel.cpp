// Panels: top-level windows and child windows inside a parent's client area, with their own
// title bar. Geometry is the client area's, in pixels, from the parent's client origin (or the
// screen for top-level panels).
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "cp1252.h"
#include "ui_internal.h"
#include "../testing.h"
#include "../userint.h"

namespace zui {

static const int TITLE_HEIGHT = 18;

// What the screens show, as one rectangle.
static QRect desktop() {
    if (QScreen *screen = QGuiApplication::primaryScreen()) return screen->virtualGeometry();
    return QRect(0, 0, kMaxExtent, kMaxExtent);
}

// The screens' areas that windows may take (less the desktop's own bars), the primary first.
static std::vector<QRect> screenAreas() {
    std::vector<QRect> areas;
    if (QScreen *primary = QGuiApplication::primaryScreen()) areas.push_back(primary->availableGeometry());
    for (QScreen *s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) areas.push_back(s->availableGeometry());
    return areas;
}

// The decorations the window manager puts around a window: known once it has shown the window,
// and until then those it put around another window of the program.
static QMargins windowFrame(QWidget *w) {
    static QMargins seen;
    QMargins m = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    if (m.isNull()) {
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (!other->windowHandle()) continue;
            m = other->windowHandle()->frameMargins();
            if (!m.isNull()) break;
        }
    }
    if (!m.isNull()) seen = m;
    return seen;
}

// Keys of a dialog are plain: Enter and Esc with a modifier are some other command.
static bool plainKey(const QKeyEvent *e) { return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget *parent) : QWidget(parent) {
        setFixedHeight(TITLE_HEIGHT);
        setAttribute(Qt::WA_OpaquePaintEvent);  // it fills its whole rectangle
    }
    QString text;
    int barColour = 0x000080;
    int textColour = 0xFFFFFF;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), rgb(barColour));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(rgb(textColour));
        p.drawText(rect().adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
};

// The frame widgets outlive their panel until their deferred delete, and the window system may
// still deliver a move or a resize to them then: they reach the panel through its handle.
class ClientArea : public QWidget {
public:
    ClientArea(int panel, QWidget *parent) : QWidget(parent), panel_(panel) { setAutoFillBackground(true); }

protected:
    void resizeEvent(QResizeEvent *) override {
        Panel *p = panelOf(panel_);
        if (p && !p->isChild()) p->userResized(height(), width());
    }

private:
    int panel_;
};

// The outer widget of a child panel: title bar over the client area, inside a thin border.
// It paints its own background (the colour of the window it lies in), so that it counts as
// opaque and what lies under it, e.g. the other child panels under a maximized one, is not
// painted for nothing.
// Installed as a pop-up it becomes a dialog window, which the window manager may close.
class ChildFrame : public QFrame {
public:
    ChildFrame(int handle, QWidget *parent) : QFrame(parent), handle_(handle) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setAutoFillBackground(true);
    }

protected:
    void closeEvent(QCloseEvent *e) override {
        e->ignore();
        requestClose(handle_);
    }
    void keyPressEvent(QKeyEvent *e) override {
        zui::Panel *p = panelOf(handle_);  // QFrame has a Panel of its own
        if (p && p->keyPressed(e)) return;
        QFrame::keyPressEvent(e);
    }

private:
    int handle_;
};

class TopWindow : public QWidget {
public:
    explicit TopWindow(int handle) : QWidget(nullptr), handle_(handle) {}

protected:
    void closeEvent(QCloseEvent *e) override {
        // The window never just goes: the panel decides what a close request does.
        e->ignore();
        requestClose(handle_);
    }
    void keyPressEvent(QKeyEvent *e) override {
        Panel *p = panelOf(handle_);
        if (p && p->keyPressed(e)) return;
        QWidget::keyPressEvent(e);
    }
    void moveEvent(QMoveEvent *) override {
        if (Panel *p = panelOf(handle_)) p->userMoved(y(), x());
    }

private:
    int handle_;
};

Panel::Panel(int handle, int resourceId, Panel *parent)
    : handle_(handle), resourceId_(resourceId), parent_(parent) {
    buildFrame();
}

Panel::~Panel() {
    controls_.clear();
    if (frame_) {
        frame_->hide();
        frame_->deleteLater();
    }
}

QWidget *Panel::client() const { return client_; }

void Panel::buildFrame() {
    if (parent_) {
        auto *f = new ChildFrame(handle_, parent_->client());
        f->setProperty("zpanel", handle_);
        frame_ = f;
        layout_ = new QVBoxLayout(f);
        layout_->setContentsMargins(1, 1, 1, 1);
        layout_->setSpacing(0);
        titleBar_ = new TitleBar(f);
        layout_->addWidget(titleBar_);
        client_ = new ClientArea(handle_, f);
        layout_->addWidget(client_, 1);
        f->hide();
    } else {
        auto *w = new TopWindow(handle_);
        w->setProperty("zpanel", handle_);
        frame_ = w;
        layout_ = new QVBoxLayout(w);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
        client_ = new ClientArea(handle_, w);
        layout_->addWidget(client_, 1);
    }
    client_->setProperty("zpanel", handle_);
    applyColours();
    applyGeometry();
}

void Panel::configure(const QJsonObject &spec) {
    title_ = spec.value("title").toString();
    top_ = filePosition(spec.value("top"), top_);
    left_ = filePosition(spec.value("left"), left_);
    height_ = fileSize(spec.value("height"), height_);
    width_ = fileSize(spec.value("width"), width_);
    keepOnScreen();
    auto colour = [&](const char *key, int fallback) {
        QJsonValue v = spec.value(key);
        if (v.isDouble()) return v.toInt();
        if (v.isString()) {
            bool ok = false;
            int c = v.toString().toInt(&ok, 0);
            if (ok) return c;
        }
        return fallback;
    };
    backColour_ = colour("backColor", backColour_);
    titleBarColour_ = colour("titleBarColor", titleBarColour_);
    titleColour_ = colour("titleColor", titleColour_);
    sizable_ = spec.value("sizable").toBool(!parent_);
    closeControl_ = spec.value("closeControl").toInt(0);
    enterControl_ = spec.value("enterControl").toInt(0);
    closeMenuItem_ = spec.value("closeMenuItem").toInt(0);
    if (!parent_) frame_->setWindowTitle(title_);
    if (titleBar_) titleBar_->text = title_;
    applyColours();
    applyGeometry();
}

void Panel::applyColours() {
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, rgb(backColour_));
    client_->setPalette(pal);
    if (titleBar_) {
        titleBar_->barColour = titleBarColour_;
        titleBar_->textColour = titleColour_;
        titleBar_->update();
    }
}

// What a top-level window holds above its client area.
int Panel::extraHeight() const {
    int extra = 0;
    if (menuBar_) {
        if (MenuBar *mb = menuBarOf(menuBar_)) extra = mb->bar()->sizeHint().height();
    }
    if (popupWindow_ && titleBar_) extra += TITLE_HEIGHT + 2;
    return extra;
}

void Panel::applyGeometry() {
    applying_ = true;
    if (isChild()) {
        frame_->setGeometry(left_ - 1, top_ - TITLE_HEIGHT - 1, width_ + 2, height_ + TITLE_HEIGHT + 2);
    } else {
        const int extra = extraHeight();
        frame_->move(left_, top_);
        frame_->resize(width_, height_ + extra);
        client_->resize(width_, height_);
    }
    applying_ = false;
}

void Panel::setGeometry(int top, int left, int height, int width) {
    top_ = clampPosition(top);
    left_ = clampPosition(left);
    height_ = clampSize(height);
    width_ = clampSize(width);
    keepOnScreen();
    applyGeometry();
}

// No panel is made larger than the screens: a window of thousands of pixels a side takes seconds
// to lay out and paint, and shows nothing more. A window on show keeps its title bar on the
// screens, so that it can be seen and taken back. Before it shows, its place and size may still
// be set one after the other (the settings do): it is held to the screens when it shows.
void Panel::keepOnScreen() {
    const QRect area = desktop();
    height_ = std::min(height_, std::min(area.height(), kMaxExtent));
    width_ = std::min(width_, std::min(area.width(), kMaxExtent));
    if (!isChild() && visible_) fitOnScreen();
}

void Panel::fitOnScreen() {
    // A maximized or minimized window is the window system's to place.
    if (isChild() || (frame_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QMargins m = windowFrame(frame_);
    const int titleHeight = m.top() > 0 ? m.top() : TITLE_HEIGHT;
    const int across = m.left() + m.right(), down = m.top() + m.bottom();
    if (parent_) {
        // A child panel shown as a pop-up lies where its parent put it; only its window moves.
        const QRect frame(frame_->pos(), QSize(width_ + 2 + across, height_ + 2 + down));
        const QRect placed = placeOnScreens(frame, titleHeight, screenAreas());
        if (placed == frame) return;
        frame_->move(placed.topLeft());
        frame_->resize(placed.width() - across, placed.height() - down);
        return;
    }
    const int extra = extraHeight();
    const QRect frame(left_, top_, width_ + across, height_ + extra + down);
    const QRect placed = placeOnScreens(frame, titleHeight, screenAreas());
    if (placed == frame) return;
    top_ = placed.top();
    left_ = placed.left();
    height_ = std::max(0, placed.height() - extra - down);
    width_ = std::max(0, placed.width() - across);
    applyGeometry();
}

void Panel::userResized(int height, int width) {
    if (applying_ || isChild()) return;
    if (height == height_ && width == width_) return;
    height_ = height;
    width_ = width;
    fire(EVENT_PANEL_SIZE);
}

void Panel::userMoved(int top, int left) {
    if (applying_ || isChild() || !frame_->isVisible()) return;
    top_ = top;
    left_ = left;
}

int Panel::fire(int event, int eventData1, int eventData2) {
    if (!callback_) return 0;
    CallbackScope scope;
    return callback_(handle_, event, callbackData_, eventData1, eventData2);
}

Control *Panel::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.get();
}

void Panel::addControl(Control *c) {
    controls_[c->id()].reset(c);
    if (c->id() >= nextCtrlId_) nextCtrlId_ = c->id() + 1;
}

void Panel::removeControl(int id) {
    controls_.erase(id);
    defaults_.erase(id);
}

void Panel::rememberDefaults() {
    defaults_.clear();
    for (auto &kv : controls_) {
        AttrValue v;
        if (kv.second->getValue(v) == 0) defaults_[kv.first] = v;
    }
}

void Panel::restoreDefaults() {
    for (auto &kv : defaults_)
        if (Control *c = control(kv.first)) c->setValue(kv.second);
}

void Panel::display() {
    visible_ = true;
    fitOnScreen();
    applyGeometry();
    frame_->show();
    frame_->raise();
    if (!isChild()) {
        frame_->activateWindow();
        // The window manager's frame may be known only now that the window shows.
        fitOnScreen();
        applyGeometry();
        // A window gets its size when first shown; its callback hears of it as of any resize.
        if (!shownOnce_) {
            shownOnce_ = true;
            fire(EVENT_PANEL_SIZE);
        }
    }
}

void Panel::hide() {
    visible_ = false;
    frame_->hide();
}

void Panel::raise() { frame_->raise(); }

void Panel::setMenuBar(int handle) {
    MenuBar *mb = menuBarOf(handle);
    if (!mb || isChild()) return;
    auto *bar = new QMenuBar(frame_);
    bar->setNativeMenuBar(false);
    layout_->insertWidget(0, bar);
    menuBar_ = handle;
    mb->attach(this, bar);
    applyGeometry();
}

void Panel::installAsPopup() {
    if (!popupWindow_) {
        popupWindow_ = true;
        if (parent_) {
            // A child panel shown as a pop-up becomes a dialog window over its parent.
            QWidget *top = parent_->frame()->window();
            frame_->setParent(top, Qt::Dialog);
            frame_->setWindowTitle(title_);
            if (titleBar_) titleBar_->hide();
            QPoint origin = parent_->client()->mapToGlobal(QPoint(left_, top_));
            frame_->move(origin);
            frame_->resize(width_ + 2, height_ + 2);
        }
    }
    frame_->setWindowModality(Qt::ApplicationModal);
    visible_ = true;
    fitOnScreen();
    frame_->show();
    frame_->raise();
    frame_->activateWindow();
    fitOnScreen();
    // Each opening starts on the first field, not on the control the last one ended on, unless
    // the program chose one for it.
    if (!focusControlOnOpening()) focusFirstField();
}

// A field that an opening starts on: one that takes the focus, its text selected so that what is
// typed replaces it. False when it takes none.
static bool startOn(QWidget *w, QWidget *frame) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(frame)) return false;
    w->setFocus(Qt::TabFocusReason);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) spin->selectAll();
    else if (auto *edit = qobject_cast<QLineEdit *>(w)) edit->selectAll();
    return true;
}

bool Panel::focusControlOnOpening() {
    Control *c = focusOnOpening_ ? control(focusOnOpening_) : nullptr;
    focusOnOpening_ = 0;
    return c && c->widget() && startOn(c->widget(), frame_);
}

// The first control in the order of the Tab key that takes the focus.
void Panel::focusFirstField() {
    for (QWidget *w = client_->nextInFocusChain(); w && w != client_; w = w->nextInFocusChain()) {
        if (!w->property("zcontrol").isValid() || !client_->isAncestorOf(w)) continue;
        if (startOn(w, frame_)) return;
    }
}

void Panel::removePopup() {
    frame_->hide();
    visible_ = false;
}

int Panel::setAttribute(int attribute, const AttrValue &value) {
    switch (attribute) {
    case ATTR_TITLE:
        title_ = fromCp(asText(value));
        if (titleBar_) {
            titleBar_->text = title_;
            titleBar_->update();
        }
        if (!isChild()) frame_->setWindowTitle(title_);
        return 0;
    case ATTR_TOP: top_ = clampPosition(asInt(value)); keepOnScreen(); applyGeometry(); return 0;
    case ATTR_LEFT: left_ = clampPosition(asInt(value)); keepOnScreen(); applyGeometry(); return 0;
    case ATTR_HEIGHT: height_ = clampSize(asInt(value)); keepOnScreen(); applyGeometry(); return 0;
    case ATTR_WIDTH: width_ = clampSize(asInt(value)); keepOnScreen(); applyGeometry(); return 0;
    case ATTR_VISIBLE: asInt(value) ? display() : hide(); return 0;
    case ATTR_BACKCOLOR: backColour_ = asInt(value); applyColours(); return 0;
    case ATTR_TITLEBAR_COLOR: titleBarColour_ = asInt(value); applyColours(); return 0;
    case ATTR_TITLE_COLOR: titleColour_ = asInt(value); applyColours(); return 0;
    case ATTR_WINDOW_ZOOM:
        zoomState_ = asInt(value);
        if (!isChild()) {
            if (zoomState_ == 2) frame_->showMaximized();
            else if (zoomState_ == 1) frame_->showMinimized();
            else if (frame_->isVisible()) frame_->showNormal();
        }
        return 0;
    case ATTR_DIMMED: frame_->setEnabled(asInt(value) == 0); return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
}

int Panel::getAttribute(int attribute, AttrValue &value) const {
    switch (attribute) {
    case ATTR_TITLE: value = toCp(title_); return 0;
    case ATTR_TOP: value = top_; return 0;
    case ATTR_LEFT: value = left_; return 0;
    case ATTR_HEIGHT: value = height_; return 0;
    case ATTR_WIDTH: value = width_; return 0;
    case ATTR_VISIBLE: value = int(visible_); return 0;
    case ATTR_BACKCOLOR: value = backColour_; return 0;
    case ATTR_TITLEBAR_COLOR: value = titleBarColour_; return 0;
    case ATTR_TITLE_COLOR: value = titleColour_; return 0;
    case ATTR_WINDOW_ZOOM:
        if (!isChild() && frame_->isVisible()) {
            value = frame_->isMaximized() ? 2 : frame_->isMinimized() ? 1 : 0;
        } else {
            value = zoomState_;
        }
        return 0;
    case ATTR_DIMMED: value = int(!frame_->isEnabled()); return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
}

Panel *owningChildPanel(QWidget *w) {
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property("zpanel");
        if (v.isValid()) {
            Panel *p = panelOf(v.toInt());
            if (p && p->isChild()) return p;
            if (p) return nullptr;
        }
    }
    return nullptr;
}

void activateChild(Panel *p) {
    // Only a change of the active child window is an activation: a click inside the window that
    // is already active, or the focus given back to it, neither raises it nor tells it again.
    Panel *parent = p->parent();
    if (parent) {
        if (parent->activeChild() == p->handle()) return;
        parent->setActiveChild(p->handle());
    }
    p->raise();
    p->fire(EVENT_GOT_FOCUS);
}

void Panel::closeRequested() {
    if (popupWindow_) {
        // A pop-up ends as its own way out ends it; one that names none stays up.
        if (!visible_ || !closeControl_) return;
        if (Control *c = control(closeControl_)) c->userClick();
        return;
    }
    if (closeMenuItem_ && menuBar_)
        if (MenuBar *mb = menuBarOf(menuBar_)) mb->trigger(closeMenuItem_);
}

bool Panel::keyPressed(QKeyEvent *e) {
    if (!popupWindow_ || !visible_ || !plainKey(e)) return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        requestClose(handle_);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The field being edited has taken its value already: it saw the key first.
        if (Control *c = control(enterControl_)) c->userCommit();
        return true;
    default:
        return false;
    }
}

void requestClose(int handle) {
    // Under a callback that only lets the windows repaint (an import listing its rows), a close
    // would quit and close the port beneath it.
    if (inDrawEvents()) {
        holdClose(handle);
        return;
    }
    Panel *p = panelOf(handle);
    if (!p) return;
    p->fire(EVENT_CLOSE);
    // The panel's callback may have discarded it.
    if ((p = panelOf(handle))) p->closeRequested();
}

}  // namespace zui

namespace zui {
void pushPopup(int handle);
}
using namespace zui;

int DisplayPanel(int panel) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    p->display();
    return 0;
}

int DefaultPanel(int panel) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    p->restoreDefaults();
    return 0;
}

int HidePanel(int panel) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    p->hide();
    return 0;
}

int SetPanelAttribute(int panel, int attribute, int value) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    return p->setAttribute(attribute, value);
}

int SetPanelAttribute(int panel, int attribute, const char *value) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    return p->setAttribute(attribute, std::string(value ? value : ""));
}

int GetPanelAttribute(int panel, int attribute, int *value) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    AttrValue v;
    int r = p->getAttribute(attribute, v);
    if (r == 0) *value = asInt(v);
    return r;
}

int GetPanelAttribute(int panel, int attribute, char *value, int size) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    AttrValue v;
    int r = p->getAttribute(attribute, v);
    return r == 0 ? copyOut(value, size, asText(v)) : r;
}

int SetPanelPos(int panel, int top, int left) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    p->setGeometry(top, left, p->height(), p->width());
    return 0;
}

int SetActivePanel(int panel) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    if (p->isChild()) {
        activateChild(p);
    } else {
        p->frame()->raise();
        p->frame()->activateWindow();
    }
    return 0;
}

int InstallPopup(int panel) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    p->installAsPopup();
    pushPopup(panel);
    return 0;
}

// Control attributes and values ----------------------------------------------------------------

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    return c->setAttribute(attribute, value);
}

int SetCtrlAttribute(int panel, int control, int attribute, double value) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    return c->setAttribute(attribute, value);
}

int SetCtrlAttribute(int panel, int control, int attribute, const char *value) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    return c->setAttribute(attribute, std::string(value ? value : ""));
}

int GetCtrlAttribute(int panel, int control, int attribute, int *value) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = c->getAttribute(attribute, v);
    if (r == 0) *value = asInt(v);
    return r;
}

int GetCtrlAttribute(int panel, int control, int attribute, double *value) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = c->getAttribute(attribute, v);
    if (r == 0) *value = asDouble(v);
    return r;
}

int GetCtrlAttribute(int panel, int control, int attribute, char *value, int size) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = c->getAttribute(attribute, v);
    return r == 0 ? copyOut(value, size, asText(v)) : r;
}

static int setCtrlValue(int panel, int control, const AttrValue &value) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    const int r = c->setValue(value);
    if (r == 0) zplat_test::valueSet(panel, control);
    return r;
}

int SetCtrlVal(int panel, int control, int value) { return setCtrlValue(panel, control, value); }

int SetCtrlVal(int panel, int control, double value) { return setCtrlValue(panel, control, value); }

int SetCtrlVal(int panel, int control, const char *value) {
    return setCtrlValue(panel, control, std::string(value ? value : ""));
}

int GetCtrlVal(int panel, int control, int *value) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = c->getValue(v);
    if (r == 0) *value = asInt(v);
    return r;
}

int GetCtrlVal(int panel, int control, double *value) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = c->getValue(v);
    if (r == 0) *value = asDouble(v);
    return r;
}

int GetCtrlVal(int panel, int control, char *value, int size) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = c->getValue(v);
    return r == 0 ? copyOut(value, size, asText(v)) : r;
}

int SetActiveCtrl(int panel, int control) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    if (c->widget()) c->widget()->setFocus();
    if (Panel *p = panelOf(panel); p && !p->visible()) p->setFocusOnOpening(control);
    return 0;
}

namespace zui {
void pushPopup(int handle);
Control *makeBox(Panel *p, int id, int style);
int resetTimerControl(Control *c);
}

int NewCtrl(int panel, int style, const char *label, int top, int left) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    if (style != CTRL_TEXT_MSG && style != CTRL_SQUARE_BOX && style != CTRL_RAISED_BOX &&
        style != CTRL_FLAT_FRAME)
        return UIE_BAD_VALUE;
    int id = p->nextControlId();
    Control *c = makeBox(p, id, style);
    c->setGeometry(top, left, style == CTRL_TEXT_MSG ? 16 : 20, style == CTRL_TEXT_MSG ? 60 : 20);
    c->setLabel(fromCp(label));
    if (style == CTRL_TEXT_MSG) {
        c->setAttribute(ATTR_SIZE_TO_TEXT, 1);
        // Sized to nothing an empty text would stay invisible once size-to-text is switched off:
        // it keeps room for a line instead.
        if (!label || !*label) c->setGeometry(top, left, 16, 100);
    }
    p->addControl(c);
    if (c->widget()) c->widget()->raise();
    return id;
}

int DiscardCtrl(int panel, int control) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    if (!p->control(control)) return UIE_BAD_CONTROL;
    p->removeControl(control);
    return 0;
}

int ResetTimer(int panel, int control) {
    Control *c = controlOf(panel, control);
    if (!c) return UIE_BAD_CONTROL;
    return resetTimerControl(c);
}
