// The run-time layer's own promises that the program leans on: focus events, pop-up removal and
// closing, timer ticks, the draw-event pump, CP1252 texts, menu item ids, the refusal of a bad panel
// file and the sizes and labels of the blocking boxes.
#include <gtest/gtest.h>

#include <malloc.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/paint_count.h"
#include "support/test_env.h"
#include "ui/ui_internal.h"
#include "testing.h"
#include "userint.h"
#include "utility.h"

namespace {

std::vector<int> g_events;  // events of the fixture's panel callback
int g_ticks = 0;
int g_ticksInsideCallback = 0;
bool g_inMenuCallback = false;

int panelCb(int, int event, void *, int, int) {
    g_events.push_back(event);
    return 0;
}

int timerCb(int, int, int event, void *, int, int) {
    if (event == EVENT_TIMER_TICK) {
        ++g_ticks;
        if (g_inMenuCallback) ++g_ticksInsideCallback;
    }
    return 0;
}

int ctrlCb(int, int, int, void *, int, int) { return 0; }

std::vector<int> g_closeEvents;  // events of the close control of panel 8
int closeCtrlCb(int, int, int event, void *, int, int) {
    g_closeEvents.push_back(event);
    return 0;
}

int g_commitsAfterDiscard = 0;
bool g_discarded = false;
// Closes its own panel on the press, as the About box's close control does.
int discardOnPress(int panel, int, int event, void *, int, int) {
    if (event == EVENT_LEFT_CLICK) {
        DiscardPanel(panel);
        g_discarded = true;
    } else if (g_discarded) {
        ++g_commitsAfterDiscard;
    }
    return 0;
}

// Keeps the event loop turning for a while from inside a callback, as a long import does.
void busyMenuCb(int, int, void *, int) {
    g_inMenuCallback = true;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 150) ProcessSystemEvents();
    g_inMenuCallback = false;
}

void plainMenuCb(int, int, void *, int) {}

const CallbackEntry kCallbacks[] = {
    PanelCallbackEntry("panelCb", panelCb),
    CtrlCallbackEntry("timerCb", timerCb),
    CtrlCallbackEntry("ctrlCb", ctrlCb),
    CtrlCallbackEntry("closeCtrlCb", closeCtrlCb),
    CtrlCallbackEntry("discardOnPress", discardOnPress),
    MenuCallbackEntry("busyMenuCb", busyMenuCb),
    MenuCallbackEntry("plainMenuCb", plainMenuCb),
};

const char kFixture[] = R"({"panels":[
 {"id":1,"title":"Top","height":200,"width":300,"controls":[
   {"id":2,"kind":"timer","callback":"timerCb","interval":0.01},
   {"id":3,"kind":"string","label":"S"},
   {"id":4,"kind":"textmsg","label":"T"},
   {"id":5,"kind":"listbox","callback":"ctrlCb"},
   {"id":6,"kind":"textbox"}],
  "menubar":{"menus":[{"id":10,"name":"M","callback":"plainMenuCb","items":[
   {"id":11,"name":"Busy","callback":"busyMenuCb"},{"id":12,"name":"Plain"}]}]}},
 {"id":2,"title":"Child","callback":"panelCb","top":30,"left":10,"height":50,"width":80,"controls":[]},
 {"id":3,"title":"Pop","height":50,"width":80,"controls":[]},
 {"id":4,"title":"Bad","controls":[{"id":2,"kind":"command","callback":"ctrlCb"},
   {"id":3,"kind":"command","callback":"no_such_callback"}]},
 {"id":5,"title":"Bad menu","controls":[{"id":2,"kind":"command","callback":"ctrlCb"}],
  "menubar":{"menus":[{"id":2,"name":"M","callback":"no_such_callback","items":[{"id":3,"name":"I"}]}]}},
 {"id":6,"title":"Wrong kind","controls":[{"id":2,"kind":"command","callback":"plainMenuCb"}]},
 {"id":7,"title":"Close on press","height":60,"width":100,"controls":[
   {"id":2,"kind":"command","label":"Close","callback":"discardOnPress","top":10,"left":10,"height":24,"width":60}]},
 {"id":10,"title":"Out of range","top":-1e300,"left":2147483647,"height":1e300,"width":2147483647,"controls":[
   {"id":2,"kind":"textmsg","top":2147483647,"left":-2147483648,"height":1e300,"width":-5},
   {"id":3,"kind":"numeric","dataType":"int","value":1e300},
   {"id":4,"kind":"gauge","value":-1e300},
   {"id":5,"kind":"timer","interval":1e300,"enabled":true}]},
 {"id":11,"title":"Progress","height":60,"width":200,"controls":[
   {"id":2,"kind":"gauge","label":"G"},
   {"id":4,"kind":"textmsg","value":"0 %","textColor":255},
   {"id":5,"kind":"command","label":"OK"}]},
 {"id":8,"title":"Closable","closeControl":2,"height":60,"width":100,"controls":[
   {"id":2,"kind":"command","label":"Quit","callback":"closeCtrlCb"}]},
 {"id":9,"title":"Window","callback":"panelCb","height":60,"width":100,"controls":[]}
]})";

class UiLayer : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = testenv::freshHome(::testing::UnitTest::GetInstance()->current_test_info()->name());
        testenv::writeFile(home_ + "/layer.uir", kFixture);
        testenv::initLayer();
        InitRunTime(0, nullptr, kCallbacks, int(sizeof kCallbacks / sizeof kCallbacks[0]));
        top_ = LoadPanel(0, "layer.uir", 1);
        ASSERT_GT(top_, 0);
        bar_ = GetPanelMenuBar(top_);
        g_events.clear();
        g_ticks = g_ticksInsideCallback = 0;
    }
    int load(int id, int parent = 0) { return LoadPanel(parent, "layer.uir", id); }
    int visible(int panel) {
        int v = -1;
        GetPanelAttribute(panel, ATTR_VISIBLE, &v);
        return v;
    }
    std::string home_;
    int top_ = 0;
    int bar_ = 0;
};

TEST_F(UiLayer, SetActivePanelDeliversGotFocusBeforeItReturns) {
    int child = load(2, top_);
    ASSERT_GT(child, 0);
    DisplayPanel(top_);
    DisplayPanel(child);
    g_events.clear();
    ASSERT_EQ(SetActivePanel(child), 0);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0], EVENT_GOT_FOCUS);
}

// A press on a child panel, as the window system delivers it.
void press(int panel) {
    static quint64 stamp = 1;
    QWidget *w = zui::panelOf(panel)->client();
    QPointF at(2, 2);
    QMouseEvent ev(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    ev.setTimestamp(++stamp);
    QApplication::sendEvent(w, &ev);
}

// The topmost of the given child panels of one parent.
int topmost(std::initializer_list<int> panels) {
    int top = 0, best = -1;
    for (int p : panels) {
        QWidget *f = zui::panelOf(p)->frame();
        int at = int(f->parentWidget()->children().indexOf(f));
        if (at > best) best = at, top = p;
    }
    return top;
}

TEST_F(UiLayer, OnlyAChangeOfTheActiveChildIsAnActivation) {
    int a = load(2, top_), b = load(2, top_);
    ASSERT_GT(b, 0);
    DisplayPanel(top_);
    DisplayPanel(a);
    DisplayPanel(b);
    g_events.clear();

    press(a);
    EXPECT_EQ(g_events, std::vector<int>{EVENT_GOT_FOCUS});
    EXPECT_EQ(topmost({a, b}), a);

    // The active one pressed again, or given the focus again: no event, and no raise by code.
    DisplayPanel(b);
    g_events.clear();
    SetActivePanel(a);
    EXPECT_EQ(topmost({a, b}), b);
    press(a);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(topmost({a, b}), a) << "a window clicked comes forward all the same";

    SetActivePanel(b);
    EXPECT_EQ(g_events, std::vector<int>{EVENT_GOT_FOCUS});
    EXPECT_EQ(topmost({a, b}), b);
}

TEST_F(UiLayer, AWindowCloseOnAPopupClicksItsCloseControlOrLeavesItUp) {
    auto close = [](int panel) { zui::panelOf(panel)->frame()->window()->close(); };
    int plain = load(3), closable = load(8);
    ASSERT_GT(closable, 0);

    // Not installed as a pop-up: the close is no click.
    DisplayPanel(closable);
    close(closable);
    EXPECT_TRUE(g_closeEvents.empty());

    InstallPopup(closable);
    close(closable);
    EXPECT_EQ(g_closeEvents, (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
    g_closeEvents.clear();
    SetCtrlAttribute(closable, 2, ATTR_DIMMED, 1);
    close(closable);
    EXPECT_TRUE(g_closeEvents.empty()) << "a dimmed control takes no click";
    RemovePopup(0);

    // Without a close control the pop-up stays.
    InstallPopup(plain);
    close(plain);
    EXPECT_EQ(visible(plain), 1);
    EXPECT_TRUE(zui::panelOf(plain)->frame()->isVisible());
    RemovePopup(0);
}

TEST_F(UiLayer, RemovePopupZeroTakesTheLastOneAnyOtherValueTakesThemAll) {
    int a = load(3), b = load(3), c = load(3);
    ASSERT_GT(c, 0);
    for (int p : {a, b, c}) ASSERT_EQ(InstallPopup(p), 0);
    RemovePopup(0);
    EXPECT_EQ(visible(c), 0);
    EXPECT_EQ(visible(b), 1);
    EXPECT_EQ(visible(a), 1);
    ASSERT_EQ(InstallPopup(c), 0);
    RemovePopup(1);
    for (int p : {a, b, c}) EXPECT_EQ(visible(p), 0) << "pop-up " << p;
    // A pop-up discarded while installed is gone from the list: removing the next one works.
    ASSERT_EQ(InstallPopup(a), 0);
    ASSERT_EQ(InstallPopup(b), 0);
    DiscardPanel(b);
    RemovePopup(0);
    EXPECT_EQ(visible(a), 0);
    // Installed twice, a pop-up is listed once: removing it leaves the one under it.
    ASSERT_EQ(InstallPopup(a), 0);
    ASSERT_EQ(InstallPopup(c), 0);
    ASSERT_EQ(InstallPopup(c), 0);
    RemovePopup(0);
    EXPECT_EQ(visible(c), 0);
    EXPECT_EQ(visible(a), 1);
    RemovePopup(0);
    EXPECT_EQ(visible(a), 0);
}

TEST_F(UiLayer, TimedTheTimerNeverTicksIntoARunningCallbackNorIntoTheDrawPump) {
    ASSERT_EQ(SetCtrlAttribute(top_, 2, ATTR_ENABLED, 1), 0);
    zplat_test::chooseMenuItem(bar_, 11);
    EXPECT_EQ(g_ticksInsideCallback, 0);

    int before = g_ticks;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100) ProcessDrawEvents();
    EXPECT_EQ(g_ticks, before);

    // It does tick from the loop itself.
    t.restart();
    while (t.elapsed() < 200 && g_ticks == before) ProcessSystemEvents();
    EXPECT_GT(g_ticks, before);
    SetCtrlAttribute(top_, 2, ATTR_ENABLED, 0);
}

TEST_F(UiLayer, TimedThousandsOfDrawPumpsCostNextToNothing) {
    DisplayPanel(top_);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 20000; ++i) ProcessDrawEvents();
    EXPECT_LT(t.elapsed(), 500);
}

// ---- the clock ------------------------------------------------------------------------------

// The time of day every run starts from is the system's local time, each field from its own. The
// zone is chosen off UTC and so that hour, minute and second differ at that moment: neither UTC
// nor a field taken from another can pass.
TEST(SystemClock, TheTimeOfDayIsTheSystemsLocalTime) {
    zplat_test::setClock(-1, 0, 0);
    const char *tz = std::getenv("TZ");
    const std::string savedTz = tz ? tz : "";
    bool compared = false;
    for (int attempt = 0; attempt < 100 && !compared; ++attempt) {
        const std::time_t before = std::time(nullptr);
        std::tm local {};
        for (int offset = 67; offset < 24 * 60; offset += 7) {
            // POSIX zones count west of UTC: "ZZZ-1:07" is 1 h 07 min ahead of it.
            const std::string zone = "ZZZ-" + std::to_string(offset / 60) + ":" + std::to_string(offset % 60);
            setenv("TZ", zone.c_str(), 1);
            tzset();
            localtime_r(&before, &local);
            if (local.tm_hour != local.tm_min && local.tm_hour != local.tm_sec && local.tm_min != local.tm_sec) break;
        }
        int h = -1, m = -1, s = -1;
        CVI_GetSystemTime(&h, &m, &s);
        if (std::time(nullptr) != before) continue;  // a second went by: read again
        EXPECT_EQ(h, local.tm_hour);
        EXPECT_EQ(m, local.tm_min);
        EXPECT_EQ(s, local.tm_sec);
        compared = true;
    }
    if (tz) setenv("TZ", savedTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    EXPECT_TRUE(compared);
}

// ---- list rows ------------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> listRows(int panel, int control) {
    std::vector<std::pair<std::string, std::string>> rows;
    int n = -1;
    GetNumListItems(panel, control, &n);
    for (int i = 0; i < n; ++i) {
        char label[64] = "", value[64] = "";
        GetLabelFromIndex(panel, control, i, label);
        GetValueFromIndex(panel, control, i, value);
        rows.emplace_back(label, value);
    }
    return rows;
}

TEST_F(UiLayer, ListRowsKeepTheirValuesThroughEditsInTheMiddle) {
    typedef std::vector<std::pair<std::string, std::string>> Rows;
    auto ins = [&](int at, const char *label) { return InsertListItem(top_, 5, at, label, (std::string("v") + label).c_str()); };
    struct Step {
        const char *what;
        std::function<int()> run;
        int result;
        Rows rows;
    };
    const std::vector<Step> steps = {
        {"append", [&] { ins(-1, "a"); ins(-1, "b"); ins(-1, "c"); return ins(-1, "d"); }, 0,
         {{"a", "va"}, {"b", "vb"}, {"c", "vc"}, {"d", "vd"}}},
        {"delete one in the middle, insert in its place",
         [&] { DeleteListItem(top_, 5, 1, 1); return ins(1, "B"); }, 0,
         {{"a", "va"}, {"B", "vB"}, {"c", "vc"}, {"d", "vd"}}},
        {"insert at the end by index", [&] { return ins(4, "e"); }, 0,
         {{"a", "va"}, {"B", "vB"}, {"c", "vc"}, {"d", "vd"}, {"e", "ve"}}},
        {"insert past the end", [&] { return ins(6, "x"); }, zui::UIE_INDEX_OUT_OF_RANGE,
         {{"a", "va"}, {"B", "vB"}, {"c", "vc"}, {"d", "vd"}, {"e", "ve"}}},
        {"delete a range", [&] { return DeleteListItem(top_, 5, 1, 2); }, 0, {{"a", "va"}, {"d", "vd"}, {"e", "ve"}}},
        {"replace", [&] { return ReplaceListItem(top_, 5, 2, "E", "vE"); }, 0, {{"a", "va"}, {"d", "vd"}, {"E", "vE"}}},
        {"delete to the end", [&] { return DeleteListItem(top_, 5, 1, -1); }, 0, {{"a", "va"}}},
        {"delete all", [&] { return DeleteListItem(top_, 5, 0, -1); }, 0, {}},
    };
    for (const Step &step : steps) {
        EXPECT_EQ(step.run(), step.result) << step.what;
        EXPECT_EQ(listRows(top_, 5), step.rows) << step.what;
    }
    // An int value rides with its row too.
    InsertListItem(top_, 5, -1, "one", 1);
    InsertListItem(top_, 5, 0, "zero", 0);
    int v = -1;
    GetValueFromIndex(top_, 5, 1, &v);
    EXPECT_EQ(v, 1);
}

TEST_F(UiLayer, TimedARowTheProgramSelectsIsCurrentAtOnceAndInViewAtTheNextDraw) {
    DisplayPanel(top_);
    QApplication::processEvents();
    auto *list = qobject_cast<QListWidget *>(zui::controlOf(top_, 5)->widget());
    ASSERT_NE(list, nullptr);
    struct Way {
        const char *what;
        std::function<void()> draw;
    };
    const Way ways[] = {
        {"draw-event pump", [] {
             QElapsedTimer t;
             t.start();
             while (t.elapsed() < 20) QThread::msleep(1);  // past the pump's frame limit
             ProcessDrawEvents();
         }},
        {"event loop", [] { ProcessSystemEvents(); }},
    };
    for (const Way &way : ways) {
        ClearListCtrl(top_, 5);
        int changes = 0;
        auto connection = QObject::connect(list, &QListWidget::currentRowChanged, [&](int) { ++changes; });
        for (int i = 0; i < 300; ++i) {
            char row[16];
            std::snprintf(row, sizeof row, "row %d", i);
            InsertListItem(top_, 5, i, row, row);
            SetCtrlIndex(top_, 5, i);
            int index = -1;
            GetCtrlIndex(top_, 5, &index);
            ASSERT_EQ(index, i) << way.what;
        }
        QObject::disconnect(connection);
        EXPECT_EQ(changes, 300) << way.what;
        way.draw();
        const QRect shown = list->visualRect(list->currentIndex());
        EXPECT_EQ(list->currentRow(), 299) << way.what;
        EXPECT_TRUE(list->viewport()->rect().contains(shown)) << way.what;
    }
}

// The list keeps the pictures of the rows it has drawn. What it shows is still what the style
// draws, row for row and pixel for pixel, once the rows' state or colours change, rows change,
// the selection moves and rows go.
TEST_F(UiLayer, ListRowsLookAsTheStyleDrawsThemAfterEveryChange) {
    DisplayPanel(top_);
    auto *list = qobject_cast<QListWidget *>(zui::controlOf(top_, 5)->widget());
    ASSERT_NE(list, nullptr);
    SetCtrlAttribute(top_, 5, ATTR_HEIGHT, 200);
    SetCtrlAttribute(top_, 5, ATTR_WIDTH, 240);
    for (int i = 0; i < 40; ++i) {
        char row[40];
        std::snprintf(row, sizeof row, "row %2d   12.%d   V/m", i, i % 10);
        InsertListItem(top_, 5, -1, row, row);
    }
    SetCtrlIndex(top_, 5, 3);
    // The desktop's colours, which tell an inactive window from an active one as many do.
    struct DesktopColours {
        QPalette was = QApplication::palette();
        ~DesktopColours() { QApplication::setPalette(was); }
        void set(QPalette::ColorGroup group, QPalette::ColorRole role, QColor colour) {
            QPalette p = QApplication::palette();
            p.setColor(group, role, colour);
            QApplication::setPalette(p);
        }
    } desktop;
    desktop.set(QPalette::Inactive, QPalette::Text, QColor(120, 40, 40));
    desktop.set(QPalette::Inactive, QPalette::Highlight, QColor(150, 150, 150));
    // The viewport drawn on an image, as on the screen, with the list's own row painter or the
    // style's.
    auto drawn = [&](bool styleOnly) {
        QAbstractItemDelegate *kept = list->itemDelegate();
        QStyledItemDelegate plain;
        if (styleOnly) list->setItemDelegate(&plain);
        QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        list->viewport()->render(&image);
        if (styleOnly) list->setItemDelegate(kept);
        return image;
    };
    struct Step {
        const char *what;
        std::function<void()> run;
        bool looksOther = false;  // the style draws the rows otherwise than before the step
    };
    const int other = load(3);
    const Step steps[] = {
        {"as listed", [] {}},
        // The same rows in another state: the style draws them otherwise. The rows of a list
        // look active while it has the focus in the active window.
        {"the list given the focus", [&] { SetActiveCtrl(top_, 5); }, true},
        {"the window inactive", [&] {
             DisplayPanel(other);
             zui::panelOf(other)->frame()->window()->activateWindow();
         }, true},
        {"the window active again", [&] { list->window()->activateWindow(); }, true},
        {"the list dimmed", [&] { SetCtrlAttribute(top_, 5, ATTR_DIMMED, 1); }, true},
        {"the list usable again", [&] { SetCtrlAttribute(top_, 5, ATTR_DIMMED, 0); }, true},
        {"the desktop's colours changed", [&] { desktop.set(QPalette::All, QPalette::Text, QColor(0, 0, 160)); }, true},
        {"a row's text replaced", [&] { ReplaceListItem(top_, 5, 2, "row  2   99.9   A/m", "x"); }},
        {"the selected row's text replaced", [&] { ReplaceListItem(top_, 5, 3, "N\xB0   4 row  3", "y"); }},
        {"the selection moved", [&] { SetCtrlIndex(top_, 5, 1); }},
        {"the first row deleted", [&] { DeleteListItem(top_, 5, 0, 1); }},
        {"new rows first drawn in part", [&] {
             for (int i = 4; i < 9; ++i)
                 ReplaceListItem(top_, 5, i, ("row " + std::to_string(i) + "   77.7   A/m").c_str(), "z");
             // Through the middle of the third.
             const QRect row = list->visualItemRect(list->item(4));
             QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
             image.fill(Qt::red);
             list->viewport()->render(&image, QPoint(), QRegion(0, row.top(), row.width(), 5 * row.height() / 2));
         }},
    };
    QImage before = drawn(true);
    for (const Step &step : steps) {
        step.run();
        QApplication::processEvents();
        drawn(false);  // the rows' pictures are kept here, and shown again below
        const QImage style = drawn(true);
        EXPECT_EQ(drawn(false), style) << step.what;
        if (step.looksOther) EXPECT_NE(style, before) << step.what << ": the step changes nothing";
        before = style;
    }
    DiscardPanel(other);
}

// Counts the rows the style draws.
class RowDraws : public QProxyStyle {
public:
    int rows = 0;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        if (element == CE_ItemViewItem) ++const_cast<RowDraws *>(this)->rows;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A row the list has drawn is shown again from its picture while it looks the same: the style
// draws only the selected row and the rows that changed.
TEST_F(UiLayer, ListRowsAlreadyDrawnAreNotDrawnAgain) {
    // Not on show, so that only the renders below paint it.
    auto *list = qobject_cast<QListWidget *>(zui::controlOf(top_, 5)->widget());
    ASSERT_NE(list, nullptr);
    SetCtrlAttribute(top_, 5, ATTR_HEIGHT, 200);
    for (int i = 0; i < 40; ++i) InsertListItem(top_, 5, -1, ("row " + std::to_string(i)).c_str(), "v");
    SetCtrlIndex(top_, 5, 3);
    RowDraws *style = new RowDraws;
    style->setParent(list);
    list->setStyle(style);
    auto draws = [&] {
        QApplication::processEvents();
        QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        style->rows = 0;
        list->viewport()->render(&image);
        return style->rows;
    };
    // A row the viewport's edge cuts is never kept: it is drawn whole nowhere.
    int visible = 0, cut = 0;
    for (int i = 0; i < list->count(); ++i) {
        const QRect r = list->visualItemRect(list->item(i));
        visible += list->viewport()->rect().intersects(r);
        cut += list->viewport()->rect().intersects(r) && !list->viewport()->rect().contains(r);
    }
    ASSERT_GE(visible, 8);
    draws();
    EXPECT_EQ(draws(), 1 + cut) << "the selected row";
    ReplaceListItem(top_, 5, 5, "row five", "v");
    EXPECT_EQ(draws(), 2 + cut) << "the selected row and the row replaced";
    SetCtrlIndex(top_, 5, 4);
    EXPECT_EQ(draws(), 2 + cut) << "the row selected and the row that was";
    EXPECT_EQ(draws(), 1 + cut);
    list->setStyle(nullptr);
}

// A long list that grows by a row at a time, the new row selected, as an import lists its lines:
// its scroll bar is repainted when its thumb moves on screen, not for every row, and what the
// screen shows of it is what it draws now.
TEST_F(UiLayer, AGrowingListRepaintsItsScrollBarOnlyWhenItsThumbMoves) {
    DisplayPanel(top_);
    SetCtrlAttribute(top_, 5, ATTR_HEIGHT, 190);
    auto *list = qobject_cast<QListWidget *>(zui::controlOf(top_, 5)->widget());
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 50; ++i) InsertListItem(top_, 5, -1, "row", "row");
    SetCtrlIndex(top_, 5, 49);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    testenv::PaintCount count;
    bar->installEventFilter(&count);
    const int before = bar->value();
    for (int i = 0; i < 100; ++i) {
        InsertListItem(top_, 5, -1, "one more", "one more");
        SetCtrlIndex(top_, 5, 50 + i);
        for (int k = 0; k < 3; ++k) QApplication::processEvents();
    }
    bar->removeEventFilter(&count);
    EXPECT_EQ(bar->value(), before + 100);
    EXPECT_GT(count.paints, 0);
    EXPECT_LT(count.paints, 50);
    // The window as it stands on the screen, and as it draws itself now.
    QWidget *window = bar->window();
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), window->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(UiLayer, EveryCp1252ByteRoundTripsThroughLabelsValuesAndNames) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r') all.push_back(char(b));
    char out[1024];
    struct Case {
        const char *what;
        std::function<void()> set;
        std::function<void()> get;
    };
    const std::vector<Case> cases = {
        {"string value", [&] { SetCtrlVal(top_, 3, all.c_str()); }, [&] { GetCtrlVal(top_, 3, out); }},
        {"string label", [&] { SetCtrlAttribute(top_, 3, ATTR_LABEL_TEXT, all.c_str()); },
         [&] { GetCtrlAttribute(top_, 3, ATTR_LABEL_TEXT, out); }},
        {"text message", [&] { SetCtrlVal(top_, 4, all.c_str()); }, [&] { GetCtrlVal(top_, 4, out); }},
        {"text box", [&] { SetCtrlVal(top_, 6, all.c_str()); }, [&] { GetCtrlVal(top_, 6, out); }},
        {"list row", [&] { InsertListItem(top_, 5, -1, all.c_str(), all.c_str()); },
         [&] { GetLabelFromIndex(top_, 5, 0, out); }},
        {"list value", [] {}, [&] { GetValueFromIndex(top_, 5, 0, out); }},
        {"menu item name", [&] { SetMenuBarAttribute(bar_, 12, ATTR_ITEM_NAME, all.c_str()); },
         [&] { GetMenuBarAttribute(bar_, 12, ATTR_ITEM_NAME, out); }},
        {"panel title", [&] { SetPanelAttribute(top_, ATTR_TITLE, all.c_str()); },
         [&] { GetPanelAttribute(top_, ATTR_TITLE, out); }},
    };
    for (const auto &c : cases) {
        out[0] = '\0';
        c.set();
        c.get();
        std::string got(out);
        ASSERT_EQ(got.size(), all.size()) << c.what;
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char>(got[i]), static_cast<unsigned char>(all[i]))
                << c.what << ", byte " << i;
    }
}

TEST_F(UiLayer, MenuItemIdsAreNeverReused) {
    std::vector<int> seen = {10, 11, 12};
    for (int round = 0; round < 3; ++round) {
        int id = NewMenuItem(bar_, 10, "x", -1, 0, plainMenuCb, nullptr);
        ASSERT_GT(id, 0);
        for (int s : seen) EXPECT_NE(id, s);
        seen.push_back(id);
        ASSERT_EQ(DiscardMenuItem(bar_, id), 0);
    }
}

TEST_F(UiLayer, AnUnknownCallbackFailsTheLoadAndLeavesNoPanelBehind) {
    auto windows = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() || w->property("zpanel").isValid()) ++n;
        return n;
    };
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int before = windows();
    for (int id : {4, 5, 6}) {
        SCOPED_TRACE("panel " + std::to_string(id));
        int h = load(id);
        EXPECT_LT(h, 0);
        // Nothing of it answers afterwards under any handle.
        int good = load(3);
        ASSERT_GT(good, 0);
        for (int probe = top_ + 1; probe < good; ++probe) {
            int v = 0;
            if (probe == good) continue;
            EXPECT_NE(GetPanelAttribute(probe, ATTR_VISIBLE, &v), 0) << "handle " << probe;
        }
        DiscardPanel(good);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(windows(), before);
}

// Geometry beyond what a screen can show is held to it, from the panel file and from calls; no
// value overflows on the way (the sanitizer build checks that).
TEST_F(UiLayer, GeometryIsHeldToWhatAScreenCanShow) {
    auto panel = [](int p, int attribute) {
        int v = 0;
        GetPanelAttribute(p, attribute, &v);
        return v;
    };
    auto ctrl = [](int p, int c, int attribute) {
        int v = 0;
        GetCtrlAttribute(p, c, attribute, &v);
        return v;
    };
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    // A window on show lies whole on the available screen.
    auto expectOnScreen = [&](int p) {
        const QRect window = zui::panelOf(p)->frame()->frameGeometry();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(panel(p, ATTR_TOP), window.top());
        EXPECT_EQ(panel(p, ATTR_LEFT), window.left());
        EXPECT_GE(window.top(), area.top());
        EXPECT_GE(window.left(), area.left());
        EXPECT_LE(window.bottom(), area.bottom());
        EXPECT_LE(window.right(), area.right());
    };
    int p = load(10);
    ASSERT_GT(p, 0);
    EXPECT_EQ(panel(p, ATTR_HEIGHT), screen.height());
    EXPECT_EQ(panel(p, ATTR_WIDTH), screen.width());
    EXPECT_EQ(ctrl(p, 2, ATTR_TOP), zui::kMaxExtent);
    EXPECT_EQ(ctrl(p, 2, ATTR_LEFT), -zui::kMaxExtent);
    EXPECT_EQ(ctrl(p, 2, ATTR_HEIGHT), zui::kMaxExtent);
    EXPECT_EQ(ctrl(p, 2, ATTR_WIDTH), 0);
    int value = 0;
    GetCtrlVal(p, 3, &value);
    EXPECT_GT(value, 1000000) << "a huge number stays a huge number";
    DisplayPanel(p);
    expectOnScreen(p);

    DisplayPanel(top_);
    SetPanelPos(top_, INT_MIN, INT_MAX);
    SetPanelAttribute(top_, ATTR_HEIGHT, INT_MAX);
    SetPanelAttribute(top_, ATTR_WIDTH, INT_MIN);
    expectOnScreen(top_);
    EXPECT_EQ(panel(top_, ATTR_WIDTH), 0);
    // A child window lies in its parent's client area: only held to the common bounds.
    int child = load(2, top_);
    ASSERT_GT(child, 0);
    SetPanelPos(child, INT_MIN, INT_MAX);
    SetPanelAttribute(child, ATTR_HEIGHT, INT_MAX);
    EXPECT_EQ(panel(child, ATTR_TOP), -zui::kMaxExtent);
    EXPECT_EQ(panel(child, ATTR_LEFT), zui::kMaxExtent);
    EXPECT_EQ(panel(child, ATTR_HEIGHT), std::min(screen.height(), zui::kMaxExtent));
    DisplayPanel(child);
    SetCtrlAttribute(top_, 3, ATTR_WIDTH, 1e300);
    SetCtrlAttribute(top_, 3, ATTR_LEFT, -1e300);
    EXPECT_EQ(ctrl(top_, 3, ATTR_WIDTH), zui::kMaxExtent);
    EXPECT_EQ(ctrl(top_, 3, ATTR_LEFT), -zui::kMaxExtent);
    QApplication::processEvents();
}

// A window whose title bar lies whole on the screens stays where it is, however much of the rest
// hangs off them; any other comes onto the screen its title bar is most on, or the primary one,
// no larger than that screen.
TEST(ScreenPlacement, AWindowWhoseTitleBarIsOffTheScreensComesBackOntoOne) {
    const QRect one(0, 0, 1600, 1000), right(1600, 0, 1280, 1024), barOnTop(0, 30, 1600, 970);
    struct Case {
        const char *what;
        std::vector<QRect> screens;
        QRect frame, placed;
    };
    const Case cases[] = {
        {"on the screen", {one}, {5, 25, 588, 404}, {5, 25, 588, 404}},
        {"the bottom off the screen", {one}, {5, 900, 588, 404}, {5, 900, 588, 404}},
        {"beyond the far corner", {one}, {16384, 16384, 588, 404}, {1012, 596, 588, 404}},
        {"before the top left", {one}, {-5000, -5000, 588, 404}, {0, 0, 588, 404}},
        {"the title bar half above the top", {one}, {5, -10, 588, 404}, {5, 0, 588, 404}},
        {"the title bar's right end off", {one}, {1100, 25, 588, 404}, {1012, 25, 588, 404}},
        {"wider than the screen", {one}, {5, 25, 16384, 404}, {0, 25, 1600, 404}},
        {"taller than the screen", {one}, {5, 25, 588, 16384}, {5, 0, 588, 1000}},
        {"under the desktop's bar", {barOnTop}, {5, 25, 588, 404}, {5, 30, 588, 404}},
        {"on the second screen", {one, right}, {2000, 100, 588, 404}, {2000, 100, 588, 404}},
        {"across both screens", {one, right}, {1300, 100, 588, 404}, {1300, 100, 588, 404}},
        {"the second screen gone", {one}, {2000, 100, 588, 404}, {1012, 100, 588, 404}},
        {"taller than the second screen", {one, right}, {2000, 10, 588, 1500}, {2000, 0, 588, 1024}},
        {"beyond every screen", {one, right}, {5000, 100, 588, 404}, {1012, 100, 588, 404}},
        {"no width", {one}, {16384, 25, 0, 404}, {1599, 25, 0, 404}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = zui::placeOnScreens(c.frame, 22, c.screens);
        EXPECT_EQ(placed, c.placed) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                    << placed.height();
    }
}

// Discarding a panel frees what loading it took, once the event loop has deleted the widgets
// it handed back (as it does when the callback that discarded them returns).
TEST_F(UiLayer, LoadingAndDiscardingAPopUpKeepsNoMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside";
#else
    auto cycle = [this](int times) {
        for (int i = 0; i < times; ++i) {
            int p = load(11);
            ASSERT_GT(p, 0);
            InstallPopup(p);
            SetCtrlVal(p, 2, 50);
            SetCtrlVal(p, 4, "50 %");
            RemovePopup(1);
            DiscardPanel(p);
            // What the event loop does once the callback that discarded the panel returns.
            QApplication::sendPostedEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    auto heap = [] {
        struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    cycle(50);  // caches that fill once
    const size_t before = heap();
    const int times = 300;
    cycle(times);
    const double perCycle = (double(heap()) - double(before)) / times;
    // The offscreen platform of the tests keeps half a kilobyte for every window it has shown.
    EXPECT_LT(perCycle, 3000.0) << "bytes kept by each load and discard";
#endif
}

// The press runs the callback that discards the panel; the release that follows must not reach
// the discarded control.
TEST_F(UiLayer, AControlThatDiscardsItsPanelOnThePressHearsNothingMore) {
    int p = load(7);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    QPointer<QWidget> button = zui::controlOf(p, 2)->widget();
    ASSERT_TRUE(button);
    QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    ASSERT_TRUE(g_discarded);
    if (button) {
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &release);
    }
    EXPECT_EQ(g_commitsAfterDiscard, 0);
}

// The blocking boxes for real, with the responder off: each is answered by a timer once it shows.
class RealBoxes : public UiLayer {
protected:
    void SetUp() override {
        UiLayer::SetUp();
        DisplayPanel(top_);
        zplat_test::setResponderActive(false);
    }
    void TearDown() override { zplat_test::setResponderActive(true); }
    // Runs `show`, hands the modal box it opens to `look`, then closes the box.
    void withBox(const std::function<void()> &show, const std::function<void(QWidget *)> &look) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box) return;
            seen = true;
            look(box);
            box->close();
        });
        show();
        EXPECT_TRUE(seen);
    }
};

TEST_F(RealBoxes, AMessageBoxIsWideEnoughForItsTitle) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const char *title = "Fehler n\xB0 20";
    // The frame's icon and buttons take room beside the title.
    const int wanted = QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(title)) + 100;
    struct Case {
        const char *what;
        std::function<void()> show;
    } cases[] = {
        {"message", [&] { MessagePopup(title, "x"); }},
        {"question", [&] { GenericMessagePopup(title, "x", "Ja", "", "", nullptr, 0, 0, 1, 1, 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        withBox(c.show, [&](QWidget *box) { EXPECT_GE(box->width(), wanted); });
    }
    // Qt would put the program's name in an empty title; the box keeps a blank one.
    withBox([] { MessagePopup("", "x"); }, [](QWidget *box) {
        EXPECT_FALSE(box->windowTitle().isEmpty());
        EXPECT_TRUE(box->windowTitle().trimmed().isEmpty());
    });
}

TEST_F(RealBoxes, TheFileDialogOfButtonLabelZeroAcceptsWithOk) {
    char path[300] = "";
    withBox([&] { FileSelectPopup("", "*.dat", "*.dat", "Save", VAL_OK_BUTTON, 0, 0, 1, 0, path); },
            [](QWidget *box) {
                QStringList labels;
                for (QAbstractButton *b : box->findChild<QDialogButtonBox *>()->buttons()) labels << b->text();
                EXPECT_TRUE(labels.contains("OK")) << labels.join(", ").toStdString();
                EXPECT_FALSE(labels.contains("&Open"));
            });
}

// The window of a discarded panel waits for its deferred delete; what the window system still
// sends it meanwhile (a move, a resize, a close) must reach no panel. Reaching the freed panel
// is undefined: the sanitizer build reports it, a plain build may crash or hear the event.
TEST_F(UiLayer, ADiscardedWindowHearsNothingBeforeItGoes) {
    int p = load(9);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    QPointer<QWidget> window = zui::panelOf(p)->frame();
    QPointer<QWidget> client = zui::panelOf(p)->client();
    g_events.clear();
    ASSERT_EQ(DiscardPanel(p), 0);
    ASSERT_TRUE(window && client);

    QMoveEvent move(QPoint(40, 40), QPoint(0, 0));
    QApplication::sendEvent(window, &move);
    client->resize(client->width() + 20, client->height() + 30);
    QResizeEvent resize(client->size(), client->size() - QSize(20, 30));
    QApplication::sendEvent(client, &resize);
    QCloseEvent close;
    QApplication::sendEvent(window, &close);
    EXPECT_TRUE(g_events.empty());

    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

}  // namespace
