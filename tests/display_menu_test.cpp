// The Display menu: stepping through sessions, the graticule, the variation cursors and the end
// that every item shares.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/text_tables.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "testing.h"
#include "toolbar.h"
#include "toolbar/toolbar_testing.h"
#include "ui/graph_control.h"
#include "userint.h"

namespace {

class DisplayMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("display_menu"), 0);
        // Both the graph panel and its control are looked up once per test, after start-up has
        // created them.
        graph = Fen_graph[Graph];
        // The cast exposes cursor style and colour, which the generic attributes in attr() do not
        // return.
        control = dynamic_cast<zui::GraphControl *>(zui::controlOf(graph, PANEL_GRAPH_GRAPH));
        ASSERT_NE(control, nullptr);
    }

    void item(int n) { Gestion_affichage(menu, n, 0, 0); }
    int attr(int attribute) {
        int v = -1;
        GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, attribute, &v);
        return v;
    }
    // The button is found by its description in the current language; a position of 0 or less
    // fails the EXPECT, but the lookup of the dimmed state still runs.
    bool buttonDimmed(const TexteTraduit &description) {
        int position = -1;
        Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position);
        EXPECT_GT(position, 0);
        return zplat_test::toolbarItemDimmed(gToolbar, position);
    }

    // A data log of `sessions` sessions of two records each, the first one on show, as an import
    // leaves it. Session s's AVG records are at s:00 and hold the value s.
    void importSessions(int sessions) {
        // New empties the previous log, so only the records written below are counted.
        Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);
        TypeDonnees = DONNEES_PGM;
        const char *kinds[3] = {"AVG", "MAX", "MIN"};
        EnregistrementMesure *tables[3] = {TabAVG, TabMAX, TabMIN};
        // Two records per session: with 3 sessions, r runs over 0..5 and s comes out as
        // 1,1,2,2,3,3.
        for (int r = 0; r < 2 * sessions; ++r) {
            const int s = r / 2 + 1;
            for (int k = 0; k < 3; ++k) {
                // Each record gives three text lines, stored in MeasAuto in AVG, MAX, MIN order at
                // 3r+k.
                std::snprintf(MeasAuto[3 * r + k], LONGUEUR_LIGNE, "%s session %d record %d", kinds[k], s, r);
                EnregistrementMesure e{};
                std::snprintf(e.unite, sizeof e.unite, "V/m");
                // The value encodes session and kind, for example 2.25 for the MAX of session 2;
                // the Display check relies on this.
                e.valeur = s + 0.25 * k;
                e.heures = s;
                // AVG always falls at s:00; MAX and MIN are offset by r%2+k, so record 3's MIN is
                // at 3 minutes.
                e.minutes = k == 0 ? 0 : r % 2 + k;
                e.minutes_jour = e.heures * 60 + e.minutes;
                tables[k][r] = e;
            }
        }
        // Three kinds times two records gives 6 measurements per session.
        NombreMesure = 6 * sessions;
        ComptageSessions();
        // ComptageSessions must find exactly the sessions built, or the later steps would test the
        // wrong layout.
        ASSERT_EQ(NombreSession, sessions);
        // Puts the first session on show, as an import does.
        AffichageSession();
    }

    std::string displayValue() {
        char t[64] = "";
        GetCtrlVal(Fen_graph[Afficheur], PANEL_AFFICHEUR_VALEUR, t);
        return t;
    }

    int graph = 0;
    zui::GraphControl *control = nullptr;
};

TEST_F(DisplayMenu, SessionsStepToEitherEndWithTheItemsDimmedThere) {
    importSessions(3);
    ASSERT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 0);
    ASSERT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONMOINS), 1);

    // The expected session after the item, with the menu state of Next and Previous (1 dimmed).
    struct Step {
        int item;
        int session;
        int nextDimmed, previousDimmed;
    } steps[] = {
        {MENU_AFFICHAGE_SESSIONPLUS, 2, 0, 0},  {MENU_AFFICHAGE_SESSIONPLUS, 3, 1, 0},
        {MENU_AFFICHAGE_SESSIONPLUS, 3, 1, 0},  // past the end: nothing
        {MENU_AFFICHAGE_SESSIONMOINS, 2, 0, 0}, {MENU_AFFICHAGE_SESSIONMOINS, 1, 0, 1},
        {MENU_AFFICHAGE_SESSIONMOINS, 1, 0, 1},
    };
    // Steps run in order from session 1: Next twice, a third Next at the end, then the same in
    // reverse with Previous.
    for (const Step &s : steps) {
        item(s.item);
        SCOPED_TRACE(s.session);
        EXPECT_EQ(NumeroSession, s.session);
        EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), s.nextDimmed);
        EXPECT_EQ(buttonDimmed(sessionplus), s.nextDimmed == 1);
        EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONMOINS), s.previousDimmed);
        EXPECT_EQ(buttonDimmed(sessionmoins), s.previousDimmed == 1);
        // The list shows the session, and the Display window its selected row.
        ASSERT_EQ(probe::dataRows(), 6);
        EXPECT_NE(probe::dataRow(0).find("session " + std::to_string(s.session)), std::string::npos);
        int row = -1;
        GetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, &row);
        ASSERT_GE(row, 0);
        char want[16];
        // Row r is taken to hold kind r%3, so the Display window should show session + 0.25 ×
        // kind; row 1 of session 2 gives "2.250".
        std::snprintf(want, sizeof want, "%.3f", s.session + 0.25 * (row % 3));
        EXPECT_EQ(displayValue(), want);
    }
}

TEST_F(DisplayMenu, TwoSessionsBothWays) {
    importSessions(2);
    item(MENU_AFFICHAGE_SESSIONPLUS);
    EXPECT_EQ(NumeroSession, 2);
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 1);
    EXPECT_TRUE(buttonDimmed(sessionplus));
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONMOINS), 0);
    EXPECT_FALSE(buttonDimmed(sessionmoins));
    item(MENU_AFFICHAGE_SESSIONMOINS);
    EXPECT_EQ(NumeroSession, 1);
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONMOINS), 1);
    EXPECT_TRUE(buttonDimmed(sessionmoins));
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 0);
    EXPECT_FALSE(buttonDimmed(sessionplus));
}

// Whatever Y showed, the item sets both grids to the opposite of X: X off turns both on, X on
// turns both off.
TEST_F(DisplayMenu, GraticuleFollowsTheXGridWhateverTheYGridShowed) {
    struct Case {
        int x, y;
        int want;
    } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}};
    for (const Case &c : cases) {
        SetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_XGRID_VISIBLE, c.x);
        SetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_YGRID_VISIBLE, c.y);
        item(MENU_AFFICHAGE_RETICULE);
        EXPECT_EQ(attr(ATTR_XGRID_VISIBLE), c.want) << c.x << c.y;
        EXPECT_EQ(attr(ATTR_YGRID_VISIBLE), c.want) << c.x << c.y;
    }
}

TEST_F(DisplayMenu, VariationCursorsComeBackWhereTheyWereScaledByTheZoom) {
    color[COULEUR_CURSEUR1] = 0x123456;
    color[COULEUR_CURSEUR2] = 0x654321;
    // Only cursor 1 exists before the variation cursors come on.
    ASSERT_EQ(attr(ATTR_NUM_CURSORS), 1);

    // The first time they stand at the origin.
    item(MENU_AFFICHAGE_CURSEUR);
    ASSERT_EQ(attr(ATTR_NUM_CURSORS), 3);
    for (int n : {2, 3}) {
        EXPECT_EQ(control->cursor(n).style, VAL_DASHED_LONG_CROSS) << n;
        EXPECT_EQ(control->cursor(n).x, 0.0) << n;
        EXPECT_EQ(control->cursor(n).y, 0.0) << n;
    }
    EXPECT_EQ(control->cursor(2).colour, 0x123456);
    EXPECT_EQ(control->cursor(3).colour, 0x654321);
    // No legend, no read-out boxes.
    EXPECT_EQ(InfoGraph.cadre_dx, 0);
    EXPECT_EQ(InfoGraph.cadre_dy, 0);

    // Cursors 2 and 3 are moved so that the next switch-off has positions to store.
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, 20.0, 5.0);
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, 30.0, 7.5);
    item(MENU_AFFICHAGE_CURSEUR);
    EXPECT_EQ(attr(ATTR_NUM_CURSORS), 1);
    EXPECT_EQ(InfoGraph.x_curseur1_memo, 20.0);
    EXPECT_EQ(InfoGraph.y_curseur2_memo, 7.5);
    // The zoom factor in force at switch-off is stored with the positions.
    EXPECT_EQ(InfoGraph.zoom_memo, 1.0);

    // Colours are the committed ones of the moment they come on.
    color[COULEUR_CURSEUR1] = 0xABCDEF;
    // On switching back on, each X is scaled by stored zoom over current zoom, 1.0/2.0: 20 becomes
    // 10 and 30 becomes 15; Y stays as it was.
    InfoGraph.facteur_zoom = 2.0;
    item(MENU_AFFICHAGE_CURSEUR);
    ASSERT_EQ(attr(ATTR_NUM_CURSORS), 3);
    double x = 0, y = 0;
    GetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, &x, &y);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 5.0);
    GetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, &x, &y);
    EXPECT_EQ(x, 15.0);
    EXPECT_EQ(y, 7.5);
    EXPECT_EQ(control->cursor(2).colour, 0xABCDEF);
}

// The boxes are made only while a legend is open; with cursors alone, cadre_dx and cadre_dy stay
// 0, as the previous test shows.
TEST_F(DisplayMenu, VariationCursorsMakeAndDiscardTheReadOutBoxesOfAnOpenLegend) {
    importSessions(1);
    item(MENU_AFFICHAGE_LEGENDE);
    ASSERT_EQ(InfoGraph.largeur_legende, 110);
    item(MENU_AFFICHAGE_CURSEUR);
    // Eight controls in all: the dX and dY frames plus legend texts 2 to 7.
    std::vector<int> made = {InfoGraph.cadre_dx, InfoGraph.cadre_dy};
    for (int n = 2; n <= 7; ++n) made.push_back(InfoGraph.textes_legende[n]);
    for (int id : made) {
        EXPECT_NE(id, 0);
        EXPECT_NE(zui::controlOf(graph, id), nullptr);
    }
    // The read-outs are written at once.
    char t[64] = "";
    GetCtrlVal(graph, InfoGraph.textes_legende[4], t);
    // Both cursors start at the origin, so the X difference reads zero.
    EXPECT_EQ(std::string(t), "dX = 00:00");

    // Switching the cursors off must remove each of the eight controls and reset their ids to 0.
    item(MENU_AFFICHAGE_CURSEUR);
    EXPECT_EQ(InfoGraph.cadre_dx, 0);
    EXPECT_EQ(InfoGraph.cadre_dy, 0);
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(InfoGraph.textes_legende[n], 0) << n;
    for (int id : made) EXPECT_EQ(zui::controlOf(graph, id), nullptr);
    // The cursor-1 box stays with the strip.
    EXPECT_NE(zui::controlOf(graph, InfoGraph.cadre_xy), nullptr);
}

// Data is made the active panel while fen_activ names another window; the check mark must follow
// fen_activ, so the focus goes back to that window and not to whichever panel was last made
// active.
TEST_F(DisplayMenu, EveryItemGivesTheFocusBackToTheActiveWindow) {
    for (int n : {47, 52, 44, 55, 0}) {
        SetActivePanel(Fen_graph[Data]);
        fen_activ = Graph;
        item(n);
        // The Window menu's check mark follows the focus.
        EXPECT_EQ(probe::menuChecked(Fen_menu[Graph]), 1) << n;
        EXPECT_EQ(probe::menuChecked(Fen_menu[Data]), 0) << n;
        // Nothing else moved.
        EXPECT_EQ(attr(ATTR_XGRID_VISIBLE), 0) << n;
        EXPECT_EQ(attr(ATTR_NUM_CURSORS), 1) << n;
        EXPECT_EQ(attr(ATTR_LEFT), 0) << n;
    }
    // Second case with a different fen_activ, to show that the target window is not fixed at
    // Graph.
    SetActivePanel(Fen_graph[Data]);
    fen_activ = Afficheur;
    item(MENU_AFFICHAGE_RETICULE);
    EXPECT_EQ(probe::menuChecked(Fen_menu[Afficheur]), 1);
    EXPECT_EQ(probe::menuChecked(Fen_menu[Data]), 0);
}

}  // namespace
