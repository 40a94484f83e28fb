// The run-time: the application object, the handle tables, the callback names, the event loop and
// the draw-event pump.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <map>
#include <memory>

#include "cp1252.h"
#include "ui_internal.h"
#include "waiting.h"
#include "../userint.h"
#include "../testing.h"
#include "../utility.h"

namespace zplat_test {
extern bool g_drawRateLimit;
}

namespace zui {

namespace {

struct Runtime {
    std::unique_ptr<QApplication> app;
    std::map<int, std::unique_ptr<Panel>> panels;
    std::map<int, std::unique_ptr<MenuBar>> menuBars;
    QHash<QString, CallbackBinding> callbacks;
    int nextPanel = 1;
    int nextMenuBar = 1;
    int depth = 0;
    bool drawing = false;
    bool quitting = false;
    int quitCode = 0;
    bool looping = false;   // RunUserInterface's loop is running
    bool endAsked = false;  // QuitUserInterface came and the loop has not been told yet
    std::vector<int> popupStack;
    QElapsedTimer drawClock;
    qint64 lastDraw = -1000;
    bool drawOwed = false;  // a callback asked for a repaint that waits for its next wait or its end
    std::map<QObject *, std::pair<QPointer<QObject>, std::function<void()>>> beforeDraw;
    std::vector<int> heldCloses;  // close requests waiting for the running callback
    bool holding = false;         // a callback holds the program for a serial exchange
    int ticks = 0;                // timer ticks running
};

Runtime &rt() {
    // Never destroyed: tearing the windows down after main returns crashes inside Qt, and the
    // process is ending anyway.
    static Runtime *r = new Runtime;
    return *r;
}

// Child panels take the focus on a click and report a right double click to their callback.
class ChildPanelFilter : public QObject {
public:
    bool eventFilter(QObject *obj, QEvent *ev) override {
        if (ev->type() != QEvent::MouseButtonPress && ev->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w) return false;
        auto *me = static_cast<QMouseEvent *>(ev);
        // A press that propagates to the parents arrives again: act once per press.
        quint64 stamp = me->timestamp();
        if (stamp == lastStamp_ && ev->type() == lastType_) return false;
        Panel *p = owningChildPanel(w);
        if (!p) return false;
        lastStamp_ = stamp;
        lastType_ = ev->type();
        int handle = p->handle();
        if (ev->type() == QEvent::MouseButtonPress) {
            // A window clicked comes forward, even the active one, which hears nothing new.
            p->raise();
            activateChild(p);
        } else if (me->button() == Qt::RightButton) {
            if (Panel *still = panelOf(handle)) still->fire(EVENT_RIGHT_DOUBLE_CLICK);
        }
        return false;
    }

private:
    quint64 lastStamp_ = ~0ull;
    QEvent::Type lastType_ = QEvent::None;
};

// While a callback holds the program for a serial exchange, what the user does is dropped. The
// pumps leave the user's input in Qt's queue, and Qt would deliver it once the callback returns:
// a click on Run made during an import would start a run half a minute later.
class HeldInputFilter : public QObject {
public:
    bool eventFilter(QObject *, QEvent *ev) override {
        if (!rt().holding || !isUserInput(ev->type())) return false;
        // Accepted, the override keeps the key from being tried as a shortcut; the key press
        // that follows is dropped here too.
        if (ev->type() == QEvent::ShortcutOverride) ev->accept();
        return true;
    }

private:
    static bool isUserInput(QEvent::Type t) {
        switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }
};

}  // namespace

Panel *panelOf(int handle) {
    auto it = rt().panels.find(handle);
    return it == rt().panels.end() ? nullptr : it->second.get();
}

Control *controlOf(int panel, int control) {
    Panel *p = panelOf(panel);
    return p ? p->control(control) : nullptr;
}

MenuBar *menuBarOf(int handle) {
    auto it = rt().menuBars.find(handle);
    return it == rt().menuBars.end() ? nullptr : it->second.get();
}

int newPanelHandle() { return rt().nextPanel++; }

void registerPanel(Panel *p) { rt().panels[p->handle()].reset(p); }

void forgetPanel(int handle) {
    Panel *p = panelOf(handle);
    if (!p) return;
    // Children go first; a child's frame lives inside its parent's client area.
    std::vector<int> children;
    for (auto &kv : rt().panels)
        if (kv.second->parent() == p) children.push_back(kv.first);
    for (int c : children) forgetPanel(c);
    if (p->menuBar()) discardMenuBar(p->menuBar());
    auto &stack = rt().popupStack;
    stack.erase(std::remove(stack.begin(), stack.end(), handle), stack.end());
    rt().panels.erase(handle);
}

MenuBar *newMenuBar() {
    int h = rt().nextMenuBar++;
    auto *mb = new MenuBar(h);
    rt().menuBars[h].reset(mb);
    return mb;
}

void discardMenuBar(int handle) { rt().menuBars.erase(handle); }

const CallbackBinding *findCallback(const QString &name) {
    auto it = rt().callbacks.find(name);
    return it == rt().callbacks.end() ? nullptr : &*it;
}

QString projectDir() {
    char dir[MAX_PATHNAME_LEN];
    GetProjectDir(dir);
    return fromPath(dir);
}

QWidget *dialogParent() {
    QWidget *best = QApplication::activeWindow();
    // A hidden window is no parent: it may be a pop-up just removed, or the window of a panel
    // just discarded, whose deletion would take the dialog with it while it is shown.
    if (best && best->isVisible()) return best;
    best = nullptr;
    for (auto &kv : rt().panels) {
        Panel *p = kv.second.get();
        if (!p->isChild() && p->frame() && p->frame()->isVisible()) best = p->frame();
    }
    return best;
}

int &callbackDepth() { return rt().depth; }

void endLoopIfAsked() {
    Runtime &r = rt();
    if (!r.endAsked || r.depth > 0 || !r.looping) return;
    r.endAsked = false;
    QApplication::exit(r.quitCode);
}
bool inDrawEvents() { return rt().drawing; }

void holdClose(int handle) {
    Runtime &r = rt();
    // Asked again and again while it waits, it is still one request: one question afterwards.
    if (std::find(r.heldCloses.begin(), r.heldCloses.end(), handle) != r.heldCloses.end()) return;
    r.heldCloses.push_back(handle);
    // Held outside any callback (a paint of the start-up), it goes once the loop runs again.
    if (r.depth == 0) QTimer::singleShot(0, [] { runHeldCloses(); });
}

void runHeldCloses() {
    Runtime &r = rt();
    if (r.heldCloses.empty() || r.depth > 0) return;
    if (r.drawing) {
        QTimer::singleShot(16, [] { runHeldCloses(); });
        return;
    }
    std::vector<int> handles;
    handles.swap(r.heldCloses);
    for (int handle : handles) requestClose(handle);
}

// Takes in what the window system has sent so far: the windows repaint, the cursor change
// reaches the screen, and the user's input goes to the filter, which drops it. A close request
// is held, as during the pumps.
static void takeInWhileHeld() {
    Runtime &r = rt();
    bool was = r.drawing;
    r.drawing = true;
    QGuiApplication::sync();
    QApplication::processEvents(QEventLoop::AllEvents);
    r.drawing = was;
}

void serialExchangeUnderWay() {
    Runtime &r = rt();
    // A timer tick's exchange is short, and a Stop clicked meanwhile must still stop the run.
    if (!r.app || r.holding || r.depth == 0 || r.ticks > 0) return;
    r.holding = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // On screen before the read blocks: the next repaint may be seconds away.
    takeInWhileHeld();
}

void releaseHeldInput() {
    Runtime &r = rt();
    if (!r.holding) return;
    // What the user did until now may still wait in Qt's queue or be on its way from the
    // window system: taken in twice, so that none of it is delivered once the callback returns.
    takeInWhileHeld();
    takeInWhileHeld();
    r.holding = false;
    QApplication::restoreOverrideCursor();
}

TimerTickScope::TimerTickScope() { ++rt().ticks; }
TimerTickScope::~TimerTickScope() { --rt().ticks; }

void pumpNonInput(int milliseconds) {
    if (!rt().app) return;
    rt().drawOwed = false;
    QElapsedTimer t;
    t.start();
    bool was = rt().drawing;
    rt().drawing = true;
    do {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        qint64 left = milliseconds - t.elapsed();
        if (left > 0) QThread::msleep(std::min<qint64>(left, 5));
    } while (t.elapsed() < milliseconds);
    rt().drawing = was;
}

// The owner's held-back work, if it is still to do.
static void runBeforeDrawOf(QObject *owner) {
    auto &pending = rt().beforeDraw;
    auto it = pending.find(owner);
    if (it == pending.end()) return;
    auto entry = std::move(it->second);
    pending.erase(it);
    if (entry.first) entry.second();
}

void beforeNextDraw(QObject *owner, std::function<void()> work) {
    auto &pending = rt().beforeDraw;
    const bool asked = pending.count(owner) != 0;
    pending[owner] = {QPointer<QObject>(owner), std::move(work)};
    // Outside the pumps the event loop paints: it comes to the work first, before the paints
    // asked for after it.
    if (!asked) QMetaObject::invokeMethod(owner, [owner] { runBeforeDrawOf(owner); }, Qt::QueuedConnection);
}

void runBeforeDraw() {
    auto pending = std::move(rt().beforeDraw);
    rt().beforeDraw.clear();
    for (auto &[owner, entry] : pending)
        if (entry.first) entry.second();
}

// Repaints what changed, at most at screen rate; false when it was too soon to.
static bool drawNow() {
    Runtime &r = rt();
    qint64 now = r.drawClock.elapsed();
    if (now - r.lastDraw < 16 && zplat_test::g_drawRateLimit) return false;
    r.lastDraw = now;
    r.drawing = true;
    runBeforeDraw();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    r.drawing = false;
    r.lastDraw = r.drawClock.elapsed();
    return true;
}

void drawBeforeWaiting() {
    Runtime &r = rt();
    if (!r.drawOwed || !r.app || r.drawing) return;
    if (drawNow()) r.drawOwed = false;
}

void callbacksDone() {
    releaseHeldInput();
    // The event loop paints what they left.
    rt().drawOwed = false;
    runHeldCloses();
    endLoopIfAsked();
}

void pushPopup(int handle) {
    // Installing a pop-up again moves it to the top rather than listing it twice.
    auto &stack = rt().popupStack;
    stack.erase(std::remove(stack.begin(), stack.end(), handle), stack.end());
    stack.push_back(handle);
}

}  // namespace zui

using namespace zui;

namespace {

void doNothing(int) {}

// A write past the file-size limit (SIGXFSZ) or into a pipe that nobody reads (SIGPIPE) would
// end the program by default; with a handler that does nothing, the write fails with EFBIG or
// EPIPE and is reported as any failed write. A handler, not SIG_IGN: a program started from
// here gets the default back at exec. A disposition someone else chose is left alone.
void writesFailRatherThanKill() {
    for (int writeSignal : {SIGXFSZ, SIGPIPE}) {
        struct sigaction current {};
        if (sigaction(writeSignal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = doNothing;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(writeSignal, &action, nullptr);
    }
}

}  // namespace

int InitRunTime(int argc, char *argv[], const CallbackEntry *table, int count) {
    writesFailRatherThanKill();
    Runtime &r = rt();
    if (!r.app && !QApplication::instance()) {
        static int s_argc = 1;
        static char s_name[] = "zephirak";
        static char *s_argv[] = {s_name, nullptr};
        if (argc > 0 && argv) {
            s_argc = 1;
            s_argv[0] = argv[0];
        }
        r.app = std::make_unique<QApplication>(s_argc, s_argv);
        // Qt takes the locale from the environment; the program's numbers (files, rows, the
        // meter's replies) are always written and read with a decimal point.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setStyle("Fusion");
        r.app->installEventFilter(new ChildPanelFilter);
        // Installed last, it sees every event first.
        r.app->installEventFilter(new HeldInputFilter);
        registerBuiltinKinds();
        registerGraphKinds();
        r.drawClock.start();
    }
    r.callbacks.clear();
    for (int i = 0; i < count; ++i) {
        CallbackBinding b{table[i].kind, table[i].menu, table[i].ctrl, table[i].panel};
        r.callbacks.insert(QString::fromLatin1(table[i].name), b);
    }
    return 0;
}

namespace zplat_test {
static bool g_runAtOnce = false;
void setRunReturnsAtOnce(bool on) { g_runAtOnce = on; }
std::vector<int> menuItems(int menuBar, int menu) {
    MenuBar *mb = menuBarOf(menuBar);
    return mb ? mb->itemsOf(menu) : std::vector<int>();
}
PanelCallbackPtr panelCallback(int panel) {
    Panel *p = panelOf(panel);
    return p ? p->callback() : nullptr;
}
CtrlCallbackPtr ctrlCallback(int panel, int control) {
    Control *c = controlOf(panel, control);
    return c ? c->callback() : nullptr;
}
MenuCallbackPtr menuCallback(int menuBar, int id) {
    MenuBar *mb = menuBarOf(menuBar);
    return mb ? mb->callbackOf(id, nullptr) : nullptr;
}
int sendPanelEvent(int panel, int event) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    if (event == EVENT_GOT_FOCUS && p->isChild()) activateChild(p);
    else p->fire(event);
    return 0;
}
void userResize(int panel, int height, int width) {
    Panel *p = panelOf(panel);
    if (!p || p->isChild()) return;
    QWidget *f = p->frame();
    f->resize(width, f->height() - p->client()->height() + height);
    QApplication::processEvents();
}
void chooseMenuItem(int menuBar, int item) {
    if (MenuBar *mb = menuBarOf(menuBar)) mb->trigger(item);
}
}  // namespace zplat_test

int RunUserInterface(void) {
    Runtime &r = rt();
    if (!r.app) return -1;
    if (zplat_test::g_runAtOnce) return 0;
    r.quitting = false;
    r.endAsked = false;
    r.looping = true;
    int code = r.app->exec();
    r.looping = false;
    r.endAsked = false;
    return r.quitting ? r.quitCode : code;
}

// The loop ends once the callback that asks returns: what the callback still shows after the
// call (the box that the spreadsheet link shows as it closes) must be seen and answered, and
// Qt's exit would close every dialog opened from then on at once.
int QuitUserInterface(int returnCode) {
    Runtime &r = rt();
    r.quitting = true;
    r.quitCode = returnCode;
    if (!r.app) return 0;
    r.endAsked = true;
    // Called from outside any callback: from the loop, once the caller has returned to it.
    if (r.depth == 0) QTimer::singleShot(0, [] { endLoopIfAsked(); });
    return 0;
}

int ProcessDrawEvents(void) {
    Runtime &r = rt();
    if (!r.app || r.drawing) return 0;
    // Inside a callback the repaint waits until the callback waits (for the meter, a box, a
    // delay) or returns. What it changes meanwhile is shown once and whole: a reading deletes the
    // graph's plots, lists its row, lets the windows repaint and only then plots again, and the
    // empty graph is never seen.
    if (r.depth > 0) {
        r.drawOwed = true;
        return 0;
    }
    // Thousands of calls in a row cost next to nothing: repaint at most at screen rate. What is
    // left dirty is painted when control returns to the loop.
    drawNow();
    return 0;
}

int ProcessSystemEvents(void) {
    if (!rt().app) return 0;
    QApplication::processEvents();
    return 0;
}

int MakeApplicationActive(void) {
    if (QWidget *w = dialogParent()) {
        w->raise();
        w->activateWindow();
    }
    return 0;
}

int DiscardPanel(int panel) {
    if (!panelOf(panel)) return UIE_BAD_PANEL;
    forgetPanel(panel);
    return 0;
}

int RemovePopup(int removeAll) {
    auto &stack = rt().popupStack;
    if (stack.empty()) {
        // Pop-ups installed before this list knew of them: hide every visible pop-up panel.
        for (auto &kv : rt().panels)
            if (kv.second->isPopup() && kv.second->visible()) {
                kv.second->removePopup();
                if (!removeAll) break;
            }
        return 0;
    }
    do {
        int h = stack.back();
        stack.pop_back();
        if (Panel *p = panelOf(h)) p->removePopup();
    } while (removeAll && !stack.empty());
    return 0;
}

int GetActivePanel(void) {
    QWidget *w = QApplication::focusWidget();
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property("zpanel");
        if (v.isValid()) return v.toInt();
    }
    return 0;
}
