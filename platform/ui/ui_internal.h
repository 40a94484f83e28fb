// Internal model of the user-interface layer: panels, controls and menu bars behind the handles
// the application holds.
#pragma once

#include <QColor>
#include <QFrame>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "../callbacks.h"

class QMenuBar;
class QMenu;
class QAction;
class QLabel;
class QVBoxLayout;
class QKeyEvent;

namespace zui {

using AttrValue = std::variant<int, double, std::string>;

// A double as the nearest int: out-of-range values saturate and NaN gives 0 (a plain cast of
// such a double is undefined).
int saturatedInt(double d);

// Geometry is kept within what a screen can show, so that no sum of positions and sizes made
// from it overflows: positions within -kMaxExtent..kMaxExtent, sizes 0..kMaxExtent.
constexpr int kMaxExtent = 16384;
int clampPosition(int v);
int clampSize(int v);
// A panel-file number (any JSON number) as a position or a size, clamped the same way;
// `fallback` when the value is not a number.
int filePosition(const QJsonValue &v, int fallback);
int fileSize(const QJsonValue &v, int fallback);
// Where a window whose frame (window-manager decorations included) is `frame`, with a title bar
// `titleHeight` high along its top, goes on screens whose available areas are `screens` (the
// primary one first). A title bar that lies whole on the screens and a window no taller than the
// screen it is on stay as they are; any other window is shrunk to the screen its title bar is
// most on (the primary one when it is on none) and moved onto it.
QRect placeOnScreens(const QRect &frame, int titleHeight, const std::vector<QRect> &screens);

int asInt(const AttrValue &v);
double asDouble(const AttrValue &v);
std::string asText(const AttrValue &v);
QColor rgb(int colour);
int fromQColor(const QColor &c);

enum UiError {
    UIE_OK = 0,
    UIE_GENERAL = -1,
    UIE_FILE_NOT_FOUND = -2,
    UIE_BAD_FILE = -3,
    UIE_UNKNOWN_CALLBACK = -4,
    UIE_NO_SUCH_PANEL_IN_FILE = -5,
    UIE_BAD_PANEL = -6,
    UIE_BAD_CONTROL = -7,
    UIE_BAD_ATTRIBUTE = -8,
    UIE_BAD_MENU = -9,
    UIE_BAD_VALUE = -10,
    UIE_INDEX_OUT_OF_RANGE = -11,
};

class Panel;

// A control of a panel. Subclasses handle their own attributes and values and fall back on the
// common ones (geometry, visibility, dimming, label).
class Control {
public:
    Control(Panel *panel, int id);
    virtual ~Control();

    Panel *panel() const { return panel_; }
    int id() const { return id_; }
    QWidget *widget() const { return widget_; }

    virtual int setAttribute(int attribute, const AttrValue &value);
    virtual int getAttribute(int attribute, AttrValue &value) const;
    virtual int setValue(const AttrValue &value);
    virtual int getValue(AttrValue &value) const;
    // Kind-specific settings from the panel file.
    virtual void configure(const QJsonObject &spec);
    virtual void setLabel(const QString &label);
    QString label() const { return label_; }

    void setGeometry(int top, int left, int height, int width);
    int top() const { return top_; }
    int left() const { return left_; }
    int height() const { return height_; }
    int width() const { return width_; }
    bool visible() const { return visible_; }
    bool dimmed() const { return dimmed_; }

    void setCallback(CtrlCallbackPtr cb, void *data) { callback_ = cb; callbackData_ = data; }
    CtrlCallbackPtr callback() const { return callback_; }
    // Calls the control's callback (when it has one); returns its result.
    int fire(int event, int eventData1 = 0, int eventData2 = 0);
    // What a mouse click on the control sends: the press, then the commit, unless the press took
    // the control away. A dimmed control takes no click.
    void userClick();
    // What a key that presses the control sends: the commit alone. A dimmed or hidden control
    // takes none.
    void userCommit();

protected:
    void setWidget(QWidget *w);
    virtual void applyGeometry();
    virtual void applyVisible();
    virtual void applyDimmed();
    // Where a separate caption label goes (nullptr: the kind shows its label itself).
    virtual bool hasCaption() const { return false; }

    Panel *panel_;
    int id_;
    QWidget *widget_ = nullptr;
    QLabel *caption_ = nullptr;
    QString label_;
    int top_ = 0, left_ = 0, height_ = 20, width_ = 80;
    bool visible_ = true;
    bool dimmed_ = false;
    CtrlCallbackPtr callback_ = nullptr;
    void *callbackData_ = nullptr;
};

using ControlFactory = std::function<Control *(Panel *, int id, const QJsonObject &spec)>;
// Registers a control kind of the panel file ("command", "graph", ...).
void registerControlKind(const QString &kind, ControlFactory factory);
Control *makeControl(const QString &kind, Panel *panel, int id, const QJsonObject &spec);
// Called once before the first panel is loaded; every kind registers itself here.
void registerBuiltinKinds();
void registerGraphKinds();

class TitleBar;
class ClientArea;

class Panel {
public:
    Panel(int handle, int resourceId, Panel *parent);
    ~Panel();

    int handle() const { return handle_; }
    int resourceId() const { return resourceId_; }
    Panel *parent() const { return parent_; }
    bool isChild() const { return parent_ != nullptr && !popupWindow_; }
    QWidget *frame() const { return frame_; }
    QWidget *client() const;

    Control *control(int id) const;
    void addControl(Control *c);
    void removeControl(int id);
    int nextControlId() { return nextCtrlId_++; }
    const std::map<int, std::unique_ptr<Control>> &controls() const { return controls_; }

    // The values the controls had when loaded, for DefaultPanel.
    void rememberDefaults();
    void restoreDefaults();

    void setCallback(PanelCallbackPtr cb, void *data) { callback_ = cb; callbackData_ = data; }
    // The callback in place now, for a control that chains its own in front of it (the toolbar).
    PanelCallbackPtr callback() const { return callback_; }
    void *callbackData() const { return callbackData_; }
    int fire(int event, int eventData1 = 0, int eventData2 = 0);

    int setAttribute(int attribute, const AttrValue &value);
    int getAttribute(int attribute, AttrValue &value) const;
    void setGeometry(int top, int left, int height, int width);
    int top() const { return top_; }
    int left() const { return left_; }
    int height() const { return height_; }
    int width() const { return width_; }

    void display();
    void hide();
    bool visible() const { return visible_; }
    void raise();
    void setMenuBar(int menuBarHandle);
    int menuBar() const { return menuBar_; }
    // Shows the panel as a modal pop-up window (child panels become dialog windows).
    void installAsPopup();
    void removePopup();
    bool isPopup() const { return popupWindow_; }
    // The control the program gave the focus to while the panel was hidden: the next opening
    // starts on it rather than on the first field.
    void setFocusOnOpening(int control) { focusOnOpening_ = control; }
    // The window system asked to close the panel's window: a pop-up clicks its close control
    // (none: it stays), a window with a menu bar chooses its close item as the user would.
    void closeRequested();
    // A key that no control of the panel took. In a pop-up Esc is its close box and Enter presses
    // its Enter control; true when the key was the pop-up's. The panel may be gone afterwards.
    bool keyPressed(QKeyEvent *e);
    // The child panel of this one that was activated last (0 none).
    int activeChild() const { return activeChild_; }
    void setActiveChild(int handle) { activeChild_ = handle; }

    // Called by the widgets when the user changed the geometry.
    void userResized(int height, int width);
    void userMoved(int top, int left);

    QString title() const { return title_; }
    int titleBarColour() const { return titleBarColour_; }
    int titleColour() const { return titleColour_; }
    int backColour() const { return backColour_; }
    void configure(const QJsonObject &spec);

private:
    void applyGeometry();
    void keepOnScreen();
    // Brings a top-level window whose title bar is off the screens, or that is taller than its
    // screen, onto the screen (placeOnScreens).
    void fitOnScreen();
    int extraHeight() const;
    void focusFirstField();
    bool focusControlOnOpening();
    void applyColours();
    void buildFrame();

    int handle_;
    int resourceId_;
    Panel *parent_;
    QPointer<QWidget> frame_;
    TitleBar *titleBar_ = nullptr;
    ClientArea *client_ = nullptr;
    QVBoxLayout *layout_ = nullptr;
    std::map<int, std::unique_ptr<Control>> controls_;
    std::map<int, AttrValue> defaults_;
    int nextCtrlId_ = 100;
    PanelCallbackPtr callback_ = nullptr;
    void *callbackData_ = nullptr;
    QString title_;
    int top_ = 40, left_ = 40, height_ = 300, width_ = 400;
    int titleBarColour_ = 0x000080, titleColour_ = 0xFFFFFF, backColour_ = 0xC0C0C0;
    bool visible_ = false;
    bool sizable_ = true;
    bool popupWindow_ = false;
    bool applying_ = false;
    bool shownOnce_ = false;
    int zoomState_ = 0;
    int menuBar_ = 0;
    int closeControl_ = 0;
    int enterControl_ = 0;
    int closeMenuItem_ = 0;
    int activeChild_ = 0;
    int focusOnOpening_ = 0;
};

// ---- menu bars --------------------------------------------------------------------------------
struct MenuEntry {
    int id = 0;
    bool isMenu = false;      // a menu title or a submenu
    int parentMenu = 0;       // 0 for the bar's menus
    QMenu *menu = nullptr;    // for menus and submenus
    QAction *action = nullptr;
    MenuCallbackPtr callback = nullptr;
    void *callbackData = nullptr;
    QString name;             // as the application wrote it ("__" mnemonics), Unicode
    bool checked = false;
    bool dimmed = false;
};

class MenuBar {
public:
    MenuBar(int handle);
    ~MenuBar();
    int handle() const { return handle_; }
    QMenuBar *bar() const { return bar_; }
    void attach(Panel *panel, QMenuBar *bar);
    Panel *panel() const { return panel_; }

    MenuEntry *entry(int id);
    // Builds from the panel file.
    int build(const QJsonObject &spec);
    int newItem(int menu, const QString &name, int before, int shortcut, MenuCallbackPtr cb, void *data);
    int discardItem(int id);
    int setAttribute(int id, int attribute, const AttrValue &value);
    int getAttribute(int id, int attribute, AttrValue &value);
    void trigger(int id);
    // The callback that serves an item: its own, else its menu's (up the submenus).
    MenuCallbackPtr callbackOf(int id, void **data);
    std::vector<int> itemsOf(int menu) const;

private:
    int addMenu(int id, int parentMenu, const QJsonObject &spec);
    void connectAction(MenuEntry &e);
    void refresh(MenuEntry &e);

    int handle_;
    Panel *panel_ = nullptr;
    QMenuBar *bar_ = nullptr;
    std::map<int, MenuEntry> entries_;
    std::map<int, std::vector<int>> order_;
    int nextItemId_ = 1000;
};

// ---- the run-time ---------------------------------------------------------------------------
struct CallbackBinding {
    CallbackKind kind;
    MenuCallbackPtr menu;
    CtrlCallbackPtr ctrl;
    PanelCallbackPtr panel;
};

Panel *panelOf(int handle);
Control *controlOf(int panel, int control);
MenuBar *menuBarOf(int handle);
int newPanelHandle();
void registerPanel(Panel *p);
void forgetPanel(int handle);
MenuBar *newMenuBar();
void discardMenuBar(int handle);
const CallbackBinding *findCallback(const QString &name);
QString projectDir();
// The main top-level panel the pop-ups are centred on (the most recently displayed window).
QWidget *dialogParent();
// Number of application callbacks running now (the timer does not tick into one).
int &callbackDepth();
bool inDrawEvents();
// Pumps non-input events (timers of the layer are held back) for the given milliseconds.
void pumpNonInput(int milliseconds);
// Work a widget holds back until the windows are next painted: ProcessDrawEvents does it before
// it paints, and otherwise the event loop before the paints posted after it. One piece of work
// per owner: a later one replaces it. Dropped if the owner goes.
void beforeNextDraw(QObject *owner, std::function<void()> work);
// Panel that a widget belongs to (for the focus handling of child panels).
Panel *owningChildPanel(QWidget *w);
// Activates a child panel unless it is the active one already: raises it and sends
// EVENT_GOT_FOCUS to its callback.
void activateChild(Panel *p);
// A close request from the window system for the panel's window.
void requestClose(int handle);

// Ends the event loop once no callback runs any more, when QuitUserInterface asked for it.
void endLoopIfAsked();
// A close request that comes while the windows are only repainted (user input waits then) waits
// as input does: it is made once no callback runs any more.
void holdClose(int handle);
void runHeldCloses();

// A call of the serial layer: made inside a callback, it holds the program until the callback
// returns. Meanwhile the wait cursor shows on every window and the user's input is dropped,
// never delivered later. A timer tick's callback holds nothing.
void serialExchangeUnderWay();
// Ends the hold: the input that came until now is dropped, the cursor comes back. Done when the
// callback returns, and before a pop-up that waits for the user.
void releaseHeldInput();
struct TimerTickScope {
    TimerTickScope();
    ~TimerTickScope();
};
// The last callback has returned: held closes go, the loop ends if asked, and it paints.
void callbacksDone();

struct CallbackScope {
    CallbackScope() { ++callbackDepth(); }
    ~CallbackScope() {
        if (--callbackDepth() == 0) callbacksDone();
    }
};

}  // namespace zui
