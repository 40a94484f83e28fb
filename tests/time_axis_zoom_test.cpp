// The scroll bar under the graph, the time labels of the x axis and the zoom ladder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "scrollbar.h"
#include "support/app_probe.h"
#include "testing.h"
#include "toolbar.h"
#include "toolbar/toolbar_testing.h"
#include "ui/graph_control.h"
#include "ui/scrollbar_control.h"
#include "userint.h"

namespace {

using Labels = std::vector<std::pair<std::string, double>>;

// Starts the program through the probe, takes the graph panel, and resets the zoom factor to 1 and
// the bar to value 0 with a page of 40. Each test therefore starts on a 40-unit view at the
// beginning of the data.
class TimeAxis : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("time_axis"), 0);
        panel = Fen_graph[Graph];
        InfoGraph.facteur_zoom = 1.0;
        setBar(0, 40);
    }
    // Clears the data type and session number, globals that the tests change.
    void TearDown() override {
        TypeDonnees = DONNEES_AUCUNE;
        NumeroSession = 0;
    }

    void setBar(int value, int page) {
        ScrollBar_SetAttribute(panel, PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, value);
        ScrollBar_SetAttribute(panel, PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE, page);
    }
    // Returns -1 if the getter leaves the value untouched.
    int bar(int attribute) {
        int v = -1;
        ScrollBar_GetAttribute(panel, PANEL_GRAPH_SCROLLBAR, attribute, &v);
        return v;
    }
    // Reads the x axis's current minimum and maximum.
    std::pair<double, double> xRange() {
        double lo = 0, hi = 0;
        GetAxisScalingMode(panel, PANEL_GRAPH_GRAPH, VAL_XAXIS, 0, &lo, &hi);
        return {lo, hi};
    }
    // Collects the x axis label items of the graph control as (text, position) pairs.
    Labels labels() {
        auto *g = dynamic_cast<zui::GraphControl *>(zui::controlOf(panel, PANEL_GRAPH_GRAPH));
        Labels out;
        for (const auto &it : g->axis(VAL_XAXIS).items) out.push_back({it.first.toStdString(), it.second});
        return out;
    }
    // Looks the button up by its description in the current language. A failed lookup shows up as
    // a position that is not above 0 before the dimmed state is read.
    bool buttonDimmed(const TexteTraduit &description) {
        int position = -1;
        Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position);
        EXPECT_GT(position, 0);
        return zplat_test::toolbarItemDimmed(gToolbar, position);
    }

    int panel = 0;
};

// ---- labels -----------------------------------------------------------------------------------

TEST_F(TimeAxis, LabelsGiveTheClockTimeOfFivePlaces) {
    // Worked cases: a program session with origin 1430 minutes starts at 23:50, and one x unit is
    // one minute, so x=10 reads 00:00. In real time, a start of 10:00:00 with a 2 s interval puts
    // x=10 at 10:00:20. With 0.3 s, x=3 is 0.9 s and still 12:00:00, while x=4 is 1.2 s and reads
    // 12:00:01.
    struct Case {
        const char *what;
        int type, session, origin;
        int h0, m0, s0;
        double interval;
        int value, page;
        std::pair<double, double> range;
        Labels labels;
    } cases[] = {
        {"session across midnight", DONNEES_PGM, 1, 1430, 0, 0, 0, 0.0, 0, 40, {0, 40},
         {{"23:50", 0}, {"00:00", 10}, {"00:10", 20}, {"00:20", 30}, {"00:30", 40}}},
        {"real time from the start", DONNEES_SURV, 0, 0, 10, 0, 0, 2.0, 0, 40, {0, 40},
         {{"10:00:00", 0}, {"10:00:20", 10}, {"10:00:40", 20}, {"10:01:00", 30}, {"10:01:20", 40}}},
        {"real time further on", DONNEES_SURV, 0, 0, 10, 0, 0, 2.0, 100, 40, {100, 140},
         {{"10:03:20", 100}, {"10:03:40", 110}, {"10:04:00", 120}, {"10:04:20", 130}, {"10:04:40", 140}}},
        {"real time wraps at midnight", DONNEES_SURV, 0, 0, 23, 59, 0, 30.0, 0, 8, {0, 8},
         {{"23:59:00", 0}, {"00:00:00", 2}, {"00:01:00", 4}, {"00:02:00", 6}, {"00:03:00", 8}}},
        {"seconds are truncated", DONNEES_SURV, 0, 0, 12, 0, 0, 0.3, 0, 4, {0, 4},
         {{"12:00:00", 0}, {"12:00:00", 1}, {"12:00:00", 2}, {"12:00:00", 3}, {"12:00:01", 4}}},
        {"real time ignores a session number", DONNEES_SURV, 3, 600, 8, 0, 0, 1.0, 0, 40, {0, 40},
         {{"08:00:00", 0}, {"08:00:10", 10}, {"08:00:20", 20}, {"08:00:30", 30}, {"08:00:40", 40}}},
        {"last page", DONNEES_PGM, 1, 0, 0, 0, 0, 0.0, 3990, 40, {3960, 4000},
         {{"18:00", 3960}, {"18:10", 3970}, {"18:20", 3980}, {"18:30", 3990}, {"18:40", 4000}}},
        {"widest zoom", DONNEES_PGM, 1, 0, 0, 0, 0, 0.0, 1234, 4000, {0, 4000},
         {{"00:00", 0}, {"16:40", 1000}, {"09:20", 2000}, {"02:00", 3000}, {"18:40", 4000}}},
        {"session number left from an import", DONNEES_MAN, 2, 0, 0, 0, 0, 0.0, 0, 40, {0, 40},
         {{"00:00", 0}, {"00:10", 10}, {"00:20", 20}, {"00:30", 30}, {"00:40", 40}}},
        {"nothing on show", DONNEES_AUCUNE, 0, 500, 0, 0, 0, 0.0, 0, 40, {0, 40}, {}},
        {"manual measurements", DONNEES_MAN, 0, 500, 0, 0, 0, 0.0, 0, 40, {0, 40}, {}},
    };
    // Further cases: value 3990 with page 40 is clamped to 3960..4000, and 3960 minutes reads
    // 18:00. A page of 4000 shows 0..4000 whatever the value, with 1000 minutes reading 16:40.
    // Manual data with session 0, and no data at all, expect no labels.
    for (const Case &c : cases) {
        // Labels of an earlier call must go.
        TypeDonnees = DONNEES_PGM;
        NumeroSession = 1;
        ScrollBarCallback(panel, PANEL_GRAPH_SCROLLBAR, EVENT_SB_LINE_DEC, 0, 0, 0);

        TypeDonnees = c.type;
        NumeroSession = c.session;
        TotalminuteSession = c.origin;
        heu_depart = c.h0;
        min_depart = c.m0;
        sec_depart = c.s0;
        Mesure.intervalle_s = c.interval;
        setBar(c.value, c.page);
        EXPECT_EQ(ScrollBarCallback(panel, PANEL_GRAPH_SCROLLBAR, EVENT_SB_LINE_DEC, 0, 0, 0), 0);
        EXPECT_EQ(xRange(), c.range) << c.what;
        EXPECT_EQ(labels(), c.labels) << c.what;
        // The bar keeps its value even when the view is clamped, e.g. 3990 stays while the range
        // starts at 3960.
        EXPECT_EQ(bar(ATTR_SB_VALUE), c.value) << c.what;
    }
}

// Each handled code redraws from value 10*code, giving the range 10k..10k+40 for code k.
TEST_F(TimeAxis, EveryActionCodeIsHandledAndNoOtherEvent) {
    TypeDonnees = DONNEES_PGM;
    NumeroSession = 1;
    TotalminuteSession = 0;
    for (int code = EVENT_SB_LINE_DEC; code <= EVENT_SB_END_SCROLL; ++code) {
        setBar(10 * code, 40);
        ScrollBarCallback(panel, PANEL_GRAPH_SCROLLBAR, code, 0, 0, 0);
        EXPECT_EQ(xRange(), (std::pair<double, double>{10.0 * code, 10.0 * code + 40})) << code;
    }
    setBar(500, 40);
    // These events must leave the axis alone: the range stays at 60..100 from the last handled
    // code instead of following the new value 500.
    for (int other : {0, 7, EVENT_COMMIT + 100}) {
        ScrollBarCallback(panel, PANEL_GRAPH_SCROLLBAR, other, 0, 0, 0);
        EXPECT_EQ(xRange(), (std::pair<double, double>{60.0, 100.0})) << other;
    }
}

// Key presses go to the Qt view: PageDown moves by the page of 40, the arrows by 1, End to the
// maximum 4000 and Home to 0.
TEST_F(TimeAxis, AUserActionOnTheBarEndsOnItsFinalPosition) {
    TypeDonnees = DONNEES_PGM;
    NumeroSession = 1;
    TotalminuteSession = 0;
    setBar(0, 40);
    ScrollBarCallback(panel, PANEL_GRAPH_SCROLLBAR, EVENT_SB_LINE_DEC, 0, 0, 0);
    auto *sb = dynamic_cast<zui::ScrollBarControl *>(zui::controlOf(panel, PANEL_GRAPH_SCROLLBAR));
    ASSERT_NE(sb, nullptr);
    struct Step {
        int key, value;
    } steps[] = {{Qt::Key_PageDown, 40}, {Qt::Key_Right, 41}, {Qt::Key_Left, 40}, {Qt::Key_End, 4000},
                 {Qt::Key_Home, 0}};
    for (const Step &s : steps) {
        QKeyEvent ev(QEvent::KeyPress, s.key, Qt::NoModifier);
        QApplication::sendEvent(sb->view(), &ev);
        EXPECT_EQ(bar(ATTR_SB_VALUE), s.value);
        // The view never passes 4000 on the right, so at value 4000 it shows 3960..4000.
        double lo = s.value + 40 > 4000 ? 3960 : s.value;
        EXPECT_EQ(xRange(), (std::pair<double, double>{lo, lo + 40})) << s.key;
    }
}

// ---- zoom ---------------------------------------------------------------------------------------

class Zoom : public TimeAxis {
protected:
    // Enables both zoom menu items and both toolbar buttons, and sets session data with the x axis
    // at 0..40. Each zoom test therefore starts at factor 1 with both directions open.
    void SetUp() override {
        TimeAxis::SetUp();
        SetMenuBarAttribute(menu, MENU_AFFICHAGE_ZOOMPLUS, ATTR_DIMMED, 0);
        SetMenuBarAttribute(menu, MENU_AFFICHAGE_ZOOMMOINS, ATTR_DIMMED, 0);
        for (const TexteTraduit *t : {&zoomplus, &zoommoins}) {
            int position = -1;
            Toolbar_GetIndexFromDescription(gToolbar, (*t)[langue], &position);
            Toolbar_DimItem(gToolbar, position, 0);
        }
        TypeDonnees = DONNEES_PGM;
        NumeroSession = 1;
        TotalminuteSession = 0;
        SetAxisScalingMode(panel, PANEL_GRAPH_GRAPH, VAL_XAXIS, VAL_MANUAL, 0.0, 40.0);
    }
    // Acts as if the user had chosen the given Display menu item.
    void zoom(int item) { Gestion_affichage(menu, item, 0, 0); }
};

// The page is 40 divided by the factor: 2, 5 and 10 give pages of 20, 8 and 4, and reaching 10
// dims Zoom In.
TEST_F(Zoom, TheLadderRunsBothWaysWithItsPagesAndEndStops) {
    const double up[] = {2.0, 5.0, 10.0};
    const int upPages[] = {20, 8, 4};
    for (int k = 0; k < 3; ++k) {
        zoom(MENU_AFFICHAGE_ZOOMPLUS);
        EXPECT_EQ(InfoGraph.facteur_zoom, up[k]);
        EXPECT_EQ(bar(ATTR_SB_PAGE_SIZE), upPages[k]);
        EXPECT_EQ(xRange(), (std::pair<double, double>{0.0, double(upPages[k])}));
        EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_ZOOMPLUS), k == 2 ? 1 : 0) << up[k];
        EXPECT_EQ(buttonDimmed(zoomplus), k == 2) << up[k];
    }
    // At factor 10 the last label sits at x=4, which reads 00:04 from origin 0.
    EXPECT_EQ(labels().back(), (std::pair<std::string, double>{"00:04", 4}));
    // At the top: nothing at all, not even a refresh.
    setBar(7, 40);
    zoom(MENU_AFFICHAGE_ZOOMPLUS);
    EXPECT_EQ(InfoGraph.facteur_zoom, 10.0);
    EXPECT_EQ(bar(ATTR_SB_PAGE_SIZE), 40);
    EXPECT_EQ(xRange(), (std::pair<double, double>{0.0, 4.0}));
    // Puts back the page of 4 that belongs to factor 10 before going down the ladder.
    setBar(0, 4);

    // The pages again follow 40 divided by the factor, e.g. 0.01 gives 4000.
    const double down[] = {5.0, 2.0, 1.0, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
    const int downPages[] = {8, 20, 40, 80, 200, 400, 800, 2000, 4000};
    for (int k = 0; k < 9; ++k) {
        zoom(MENU_AFFICHAGE_ZOOMMOINS);
        EXPECT_EQ(InfoGraph.facteur_zoom, down[k]);
        EXPECT_EQ(bar(ATTR_SB_PAGE_SIZE), downPages[k]);
        EXPECT_EQ(xRange(), (std::pair<double, double>{0.0, double(downPages[k])}));
        // Zoom In comes back with the first step down; Zoom Out goes only at the bottom.
        EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_ZOOMPLUS), 0) << down[k];
        EXPECT_FALSE(buttonDimmed(zoomplus)) << down[k];
        EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_ZOOMMOINS), k == 8 ? 1 : 0) << down[k];
        EXPECT_EQ(buttonDimmed(zoommoins), k == 8) << down[k];
    }
    // With a page of 4000, the labels lie 1000 minutes apart, so the second one reads 16:40.
    EXPECT_EQ(labels()[1], (std::pair<std::string, double>{"16:40", 1000}));
    // At the bottom, also when the plotting code asks.
    setBar(3, 40);
    zoom(MENU_AFFICHAGE_ZOOMMOINS);
    EXPECT_EQ(InfoGraph.facteur_zoom, 0.01);
    EXPECT_EQ(bar(ATTR_SB_PAGE_SIZE), 40);
    EXPECT_EQ(xRange(), (std::pair<double, double>{0.0, 4000.0}));

    // Restores the page of 4000 for factor 0.01; one step up gives 0.02 and enables Zoom Out
    // again.
    setBar(0, 4000);
    zoom(MENU_AFFICHAGE_ZOOMPLUS);
    EXPECT_EQ(InfoGraph.facteur_zoom, 0.02);
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_ZOOMMOINS), 0);
    EXPECT_FALSE(buttonDimmed(zoommoins));
}

TEST_F(Zoom, TheLeftEdgeStaysAndOnlyTheSpanChanges) {
    setBar(120, 40);
    ScrollBarCallback(panel, PANEL_GRAPH_SCROLLBAR, EVENT_SB_LINE_DEC, 0, 0, 0);
    zoom(MENU_AFFICHAGE_ZOOMPLUS);
    EXPECT_EQ(xRange(), (std::pair<double, double>{120.0, 140.0}));
    EXPECT_EQ(bar(ATTR_SB_VALUE), 120);

    InfoGraph.facteur_zoom = 1.0;
    setBar(120, 40);
    ScrollBarCallback(panel, PANEL_GRAPH_SCROLLBAR, EVENT_SB_LINE_DEC, 0, 0, 0);
    zoom(MENU_AFFICHAGE_ZOOMMOINS);
    EXPECT_EQ(xRange(), (std::pair<double, double>{120.0, 200.0}));
    EXPECT_EQ(labels().front(), (std::pair<std::string, double>{"02:00", 120}));

    // A view on the last page keeps its left edge, which the bar then takes.
    InfoGraph.facteur_zoom = 1.0;
    setBar(3990, 40);
    ScrollBarCallback(panel, PANEL_GRAPH_SCROLLBAR, EVENT_SB_LINE_DEC, 0, 0, 0);
    zoom(MENU_AFFICHAGE_ZOOMPLUS);
    // The view at 3990 was clamped to start at 3960. Zooming to factor 2 keeps that edge with a
    // span of 20, and the bar value moves to 3960.
    EXPECT_EQ(bar(ATTR_SB_VALUE), 3960);
    EXPECT_EQ(xRange(), (std::pair<double, double>{3960.0, 3980.0}));
}

TEST_F(Zoom, ButtonsAreFoundInEveryLanguage) {
    for (int l = LANGUE_FRANCAIS; l <= LANGUE_ITALIEN; ++l) {
        // Switches the language through the Options menu, whose language items are taken to follow
        // MENU_OPTIONS_FRANCAIS in language order.
        Gestion_options(menu, MENU_OPTIONS_FRANCAIS + l, 0, Fen_princ[PANEL_PRINC]);
        ASSERT_EQ(langue, l);
        // Going from 5 to 10 dims Zoom In, and from 0.02 to 0.01 dims Zoom Out. The way back
        // enables each button again, and every lookup uses the current language's description.
        InfoGraph.facteur_zoom = 5.0;
        zoom(MENU_AFFICHAGE_ZOOMPLUS);
        EXPECT_TRUE(buttonDimmed(zoomplus)) << l;
        InfoGraph.facteur_zoom = 0.02;
        zoom(MENU_AFFICHAGE_ZOOMMOINS);
        EXPECT_TRUE(buttonDimmed(zoommoins)) << l;
        zoom(MENU_AFFICHAGE_ZOOMPLUS);
        EXPECT_FALSE(buttonDimmed(zoommoins)) << l;
        InfoGraph.facteur_zoom = 10.0;
        zoom(MENU_AFFICHAGE_ZOOMMOINS);
        EXPECT_FALSE(buttonDimmed(zoomplus)) << l;
    }
}

}  // namespace
