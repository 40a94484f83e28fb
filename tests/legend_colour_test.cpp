// The legend strip (its run-time controls and the room it takes from the graph) and the colour
// dialog with the ten colour slots.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/zephirak.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "scrollbar.h"
#include "support/app_probe.h"
#include "testing.h"
#include "ui/graph_control.h"
#include "userint.h"

namespace {

// Each test starts the program under its own name, then keeps the graph panel handle and its graph
// control, which later checks read for plot and cursor colours.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("legend_colour"), 0);
        graph = Fen_graph[Graph];
        // dynamic_cast gives null when the control is not a GraphControl, and the assert stops the
        // test before any later call dereferences it.
        control = dynamic_cast<zui::GraphControl *>(zui::controlOf(graph, PANEL_GRAPH_GRAPH));
        ASSERT_NE(control, nullptr);
    }

    // Drives the Display menu's callback as a click on item n would; the legend, cursor and colour
    // items each toggle or open on one call.
    void item(int n) { Gestion_affichage(menu, n, 0, 0); }
    // v starts at -1, so an attribute the call does not write reads back as -1.
    int ctrl(int id, int attribute) {
        int v = -1;
        GetCtrlAttribute(graph, id, attribute, &v);
        return v;
    }
    // The scroll bar has its own attribute call, so its width is read as ATTR_SB_WIDTH and not
    // through GetCtrlAttribute.
    int bar(int attribute) {
        int v = -1;
        ScrollBar_GetAttribute(graph, PANEL_GRAPH_SCROLLBAR, attribute, &v);
        return v;
    }

    // A session of three records with its three curves, and a real-time curve beside them.
    void showCurves() {
        // IndexSession[0] and [1] bound one session of records 0 to 2, so that NombreSession can
        // be 1.
        IndexSession[0] = 0;
        IndexSession[1] = 3;
        NombreSession = 1;
        NumeroSession = 1;
        TotalminuteSession = 600;
        // Curve k gets points x = 0, 10, 20 and y = 1+r+k: curve 0 runs 1, 2, 3 and curve 3 runs
        // 4, 5, 6, each record in V/m.
        for (int r = 0; r < 3; ++r) {
            std::snprintf(TabAVG[r].unite, sizeof TabAVG[r].unite, "V/m");
            for (int k = 0; k < 4; ++k) {
                pointX[k][r] = 10.0 * r;
                pointY[k][r] = 1.0 + r + k;
            }
        }
        // The handles go into Mesure.traces, where screen() later reads each curve's colour; curve
        // 3 stands for the real-time curve.
        for (int k = 0; k < 4; ++k)
            Mesure.traces[k] = PlotXY(graph, PANEL_GRAPH_GRAPH, pointX[k], pointY[k], 3, VAL_DOUBLE, VAL_DOUBLE,
                                      VAL_THIN_LINE, 0, 0, 1, color[k]);
        // DONNEES_PGM makes the legend carry the AVG/MAX/MIN keys; RealTimeCurveHasNoKey sets
        // DONNEES_SURV and expects none of them.
        TypeDonnees = DONNEES_PGM;
    }

    // Every control of the strip that the legend fields name.
    std::vector<int> stripIds() {
        // A field of 0 means that control does not exist, so the list can hold zeros, and callers
        // skip them.
        std::vector<int> ids = {InfoGraph.cadre_xy, InfoGraph.cadre_dx, InfoGraph.cadre_dy, InfoGraph.echantillon_avg};
        for (int id : InfoGraph.echantillon_max) ids.push_back(id);
        for (int id : InfoGraph.echantillon_min) ids.push_back(id);
        for (int id : InfoGraph.textes_legende) ids.push_back(id);
        return ids;
    }

    int graph = 0;
    zui::GraphControl *control = nullptr;
};

// ---- legend strip -----------------------------------------------------------------------------

using Legend = Fixture;

TEST_F(Legend, OpensWithItsControlsWhereTheyBelongAndClosesWithoutATrace) {
    SetPanelAttribute(graph, ATTR_WIDTH, 300);
    repere_fenetre(graph, EVENT_PANEL_SIZE, 0, 0, 0);
    ASSERT_EQ(ctrl(PANEL_GRAPH_GRAPH, ATTR_WIDTH), 300);
    showCurves();

    // The legend takes 110 pixels: the graph moves to 110 and shrinks from 300 to 190, and the
    // scroll bar sits one pixel further left and one wider (109, 191).
    item(MENU_AFFICHAGE_LEGENDE);
    EXPECT_EQ(InfoGraph.largeur_legende, 110);
    EXPECT_EQ(ctrl(PANEL_GRAPH_GRAPH, ATTR_LEFT), 110);
    EXPECT_EQ(ctrl(PANEL_GRAPH_GRAPH, ATTR_WIDTH), 190);
    EXPECT_EQ(ctrl(PANEL_GRAPH_SCROLLBAR, ATTR_LEFT), 109);
    EXPECT_EQ(bar(ATTR_SB_WIDTH), 191);

    // A height, width or colour of -1 leaves that property unchecked for the piece.
    struct Piece {
        int id;
        int top, left, height, width;
        int colour;  // -1: not a swatch
        const char *text;
    };
    std::vector<Piece> pieces = {
        {InfoGraph.textes_legende[8], 1, 5, -1, -1, -1, "AVG"},
        {InfoGraph.echantillon_avg, 6, 40, 5, 60, color[COULEUR_AVG], nullptr},
        {InfoGraph.textes_legende[9], 15, 5, -1, -1, -1, "MAX"},
        {InfoGraph.textes_legende[10], 29, 5, -1, -1, -1, "MIN"},
        {InfoGraph.cadre_xy, 49, 3, 31, 104, -1, nullptr},
        {InfoGraph.textes_legende[0], 50, 5, -1, -1, -1, "X = 10:00"},
        {InfoGraph.textes_legende[1], 64, 5, -1, -1, -1, "Y = 1.0 V/m"},
    };
    // Three MAX swatches 18 wide at 21-pixel steps (left 40, 61, 82) and seven MIN swatches 6 wide
    // at 9-pixel steps (left 40 to 94).
    for (int k = 0; k < 3; ++k) pieces.push_back({InfoGraph.echantillon_max[k], 20, 40 + 21 * k, 5, 18, color[1], nullptr});
    for (int k = 0; k < 7; ++k) pieces.push_back({InfoGraph.echantillon_min[k], 34, 40 + 9 * k, 5, 6, color[2], nullptr});
    for (const Piece &p : pieces) {
        // The trace packs top and left into one number, e.g. 20040 for the first MAX swatch, so
        // that a failure names its piece.
        SCOPED_TRACE(p.top * 1000 + p.left);
        ASSERT_NE(p.id, 0);
        zui::Control *c = zui::controlOf(graph, p.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->top(), p.top);
        EXPECT_EQ(c->left(), p.left);
        if (p.height >= 0) EXPECT_EQ(c->height(), p.height);
        if (p.width >= 0) EXPECT_EQ(c->width(), p.width);
        if (p.colour >= 0) EXPECT_EQ(ctrl(p.id, ATTR_FRAME_COLOR), p.colour);
        if (p.text) {
            char t[64] = "";
            GetCtrlVal(graph, p.id, t);
            EXPECT_EQ(std::string(t), p.text);
            // The whole text is on show.
            auto *label = qobject_cast<QLabel *>(c->widget());
            ASSERT_NE(label, nullptr);
            EXPECT_GE(c->width(), label->fontMetrics().horizontalAdvance(label->text()));
        }
    }
    // No variation boxes without the variation cursors.
    EXPECT_EQ(InfoGraph.cadre_dx, 0);
    // Texts 2 to 7 belong to the variation cursors and are made only when those cursors are on.
    EXPECT_EQ(InfoGraph.textes_legende[2], 0);

    // The ids are kept before closing because closing zeroes the fields; they are then used to
    // check that the controls themselves are gone.
    const std::vector<int> made = stripIds();
    item(MENU_AFFICHAGE_LEGENDE);
    EXPECT_EQ(InfoGraph.largeur_legende, 0);
    for (int id : stripIds()) EXPECT_EQ(id, 0);
    for (int id : made)
        if (id) EXPECT_EQ(zui::controlOf(graph, id), nullptr) << id;
    // Closing gives the 110 pixels back: the graph and the scroll bar return to left 0 and width
    // 300.
    EXPECT_EQ(ctrl(PANEL_GRAPH_GRAPH, ATTR_LEFT), 0);
    EXPECT_EQ(ctrl(PANEL_GRAPH_GRAPH, ATTR_WIDTH), 300);
    EXPECT_EQ(ctrl(PANEL_GRAPH_SCROLLBAR, ATTR_LEFT), 0);
    EXPECT_EQ(bar(ATTR_SB_WIDTH), 300);
}

// A graph narrower than the room left beside the legend is moved but keeps its 100-pixel width.
TEST_F(Legend, ANarrowGraphMovesWithoutNarrowing) {
    SetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_WIDTH, 100);
    ScrollBar_SetAttribute(graph, PANEL_GRAPH_SCROLLBAR, ATTR_SB_WIDTH, 100);
    item(MENU_AFFICHAGE_LEGENDE);
    EXPECT_EQ(ctrl(PANEL_GRAPH_GRAPH, ATTR_LEFT), 110);
    EXPECT_EQ(ctrl(PANEL_GRAPH_GRAPH, ATTR_WIDTH), 100);
    EXPECT_EQ(ctrl(PANEL_GRAPH_SCROLLBAR, ATTR_LEFT), 109);
    EXPECT_EQ(bar(ATTR_SB_WIDTH), 100);
    // Closing adds the legend's 110 pixels back whatever was taken, so the 100-pixel graph grows
    // to 210.
    item(MENU_AFFICHAGE_LEGENDE);
    EXPECT_EQ(ctrl(PANEL_GRAPH_GRAPH, ATTR_WIDTH), 210);
    EXPECT_EQ(bar(ATTR_SB_WIDTH), 210);
}

// Without the keys the XY box stays at top 49, the same place it has beside the keys.
TEST_F(Legend, RealTimeCurveHasNoKey) {
    showCurves();
    TypeDonnees = DONNEES_SURV;
    item(MENU_AFFICHAGE_LEGENDE);
    EXPECT_EQ(InfoGraph.echantillon_avg, 0);
    for (int id : InfoGraph.echantillon_max) EXPECT_EQ(id, 0);
    for (int id : InfoGraph.echantillon_min) EXPECT_EQ(id, 0);
    for (int n : {8, 9, 10}) EXPECT_EQ(InfoGraph.textes_legende[n], 0);
    ASSERT_NE(InfoGraph.cadre_xy, 0);
    EXPECT_EQ(zui::controlOf(graph, InfoGraph.cadre_xy)->top(), 49);
    EXPECT_NE(InfoGraph.textes_legende[0], 0);
    EXPECT_NE(InfoGraph.textes_legende[1], 0);
}

TEST_F(Legend, WithTheVariationCursorsOnItCarriesTheirBoxesAndKeepsThemInPlace) {
    showCurves();
    item(MENU_AFFICHAGE_CURSEUR);
    // Cursors 2 and 3 are the variation cursors; x 12.5 and 31.0 lie 18.5 apart, which the dX text
    // is expected to show as 00:19.
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, 12.5, 2.0);
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, 31.0, 4.0);

    item(MENU_AFFICHAGE_LEGENDE);
    for (int id : {InfoGraph.cadre_xy, InfoGraph.cadre_dx, InfoGraph.cadre_dy}) EXPECT_NE(zui::controlOf(graph, id), nullptr);
    // The texts stand 14 pixels apart, with an 18-pixel step from text 4 to text 5 where the dY
    // box begins at 127.
    const int places[6] = {82, 96, 110, 128, 142, 156};
    for (int n = 2; n <= 7; ++n) {
        ASSERT_NE(InfoGraph.textes_legende[n], 0);
        EXPECT_EQ(zui::controlOf(graph, InfoGraph.textes_legende[n])->top(), places[n - 2]);
    }
    EXPECT_EQ(zui::controlOf(graph, InfoGraph.cadre_dy)->top(), 127);
    double x = 0, y = 0;
    // Opening the legend must leave cursor 3 where the test put it.
    GetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, &x, &y);
    EXPECT_EQ(x, 31.0);
    EXPECT_EQ(y, 4.0);
    char t[64] = "";
    GetCtrlVal(graph, InfoGraph.textes_legende[4], t);
    EXPECT_EQ(std::string(t), "dX = 00:19");

    const std::vector<int> made = stripIds();
    item(MENU_AFFICHAGE_LEGENDE);
    for (int id : stripIds()) EXPECT_EQ(id, 0);
    for (int id : made)
        if (id) EXPECT_EQ(zui::controlOf(graph, id), nullptr) << id;
    GetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, &x, &y);
    EXPECT_EQ(x, 12.5);
    EXPECT_EQ(y, 2.0);
}

// ---- colour dialog ----------------------------------------------------------------------------

class Colours : public Fixture {
protected:
    // Curves, legend and variation cursors are all on, so each of the ten slots has a place on
    // screen before the dialog opens.
    void SetUp() override {
        Fixture::SetUp();
        showCurves();
        item(MENU_AFFICHAGE_LEGENDE);
        item(MENU_AFFICHAGE_CURSEUR);
        // The colours in force are copied before the dialog opens, so Cancel and close can be
        // checked against them.
        for (int k = 0; k < NB_COULEURS; ++k) committed[k] = color[k];
        item(MENU_AFFICHAGE_COULEUR);
        dialog = Fen_princ[PANEL_COULEUR];
        ASSERT_GT(dialog, 0);
    }

    // Clicks through the Qt widget, so the control's callback runs as it does for a user; a
    // control that is not a button fails the assert.
    void click(int id) {
        auto *b = qobject_cast<QAbstractButton *>(zui::controlOf(dialog, id)->widget());
        ASSERT_NE(b, nullptr);
        b->click();
    }
    void chooseSlot(int k) {
        auto *list = qobject_cast<QListWidget *>(zui::controlOf(dialog, PANEL_COULEUR_LISTE)->widget());
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(k);
    }
    int shownValue() {
        int v = -1;
        GetCtrlVal(dialog, PANEL_COULEUR_VALEUR, &v);
        return v;
    }
    // What the screen shows of each slot, read where the slot's colour goes. Slots with several
    // places answer -1 when they disagree.
    std::array<int, NB_COULEURS> screen() {
        // A slot drawn in several places gives -1 when any of them differs from the first.
        auto same = [](std::vector<int> v) {
            for (int c : v)
                if (c != v[0]) return -1;
            return v[0];
        };
        auto plot = [&](int k) { return control->plot(Mesure.traces[k])->colour; };
        auto swatch = [&](int id) { return ctrl(id, ATTR_FRAME_COLOR); };
        std::vector<int> mx = {plot(1)}, mn = {plot(2)};
        for (int id : InfoGraph.echantillon_max) mx.push_back(swatch(id));
        for (int id : InfoGraph.echantillon_min) mn.push_back(swatch(id));
        int title = -1, back = -1;
        // Slot 5 is read from the active graph window's title bar and slot 6 from the main panel's
        // background.
        GetPanelAttribute(Fen_graph[fen_activ], ATTR_TITLEBAR_COLOR, &title);
        GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_BACKCOLOR, &back);
        // The array follows slot order: AVG, MAX, MIN, real-time curve, plot background, title
        // bar, panel background, cursor 2, cursor 3, grid.
        return {same({plot(0), swatch(InfoGraph.echantillon_avg)}), same(mx), same(mn), plot(3),
                ctrl(PANEL_GRAPH_GRAPH, ATTR_PLOT_BGCOLOR), title, back, control->cursor(2).colour,
                control->cursor(3).colour, ctrl(PANEL_GRAPH_GRAPH, ATTR_GRID_COLOR)};
    }
    // Copies a C array into a std::array, so that EXPECT_EQ compares all ten slots at once and
    // prints them on failure.
    std::array<int, NB_COULEURS> colours(const int *c) {
        std::array<int, NB_COULEURS> a;
        for (int k = 0; k < NB_COULEURS; ++k) a[k] = c[k];
        return a;
    }
    // A closed dialog has no panel left, and the File and Display menus are no longer dimmed.
    void expectClosed() {
        EXPECT_EQ(zui::panelOf(dialog), nullptr);
        EXPECT_EQ(probe::menuDimmed(MENU_FICHIER), 0);
        EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE), 0);
    }

    int committed[NB_COULEURS] = {};
    int dialog = 0;
};

TEST_F(Colours, OpeningShowsTheFirstSlotAndDimsTheMenus) {
    EXPECT_EQ(shownValue(), color[0]);
    // colo is the dialog's working copy of the colours and starts equal to the colours in force.
    EXPECT_EQ(colours(colo), colours(color));
    for (int m : {MENU_FICHIER, MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS, MENU_AFFICHAGE, MENU_FENETRE, MENU_AIDE})
        EXPECT_EQ(probe::menuDimmed(m), 1) << m;
}

TEST_F(Colours, EachSlotShowsAtOnceAndOkCommitsThem) {
    std::array<int, NB_COULEURS> want = screen();
    for (int k = 0; k < NB_COULEURS; ++k) {
        SCOPED_TRACE(k);
        // Each slot gets its own colour, e.g. k = 3 gives 0x102030 + 0x030303 = 0x132333.
        const int c = 0x102030 + 0x010101 * k;
        chooseSlot(k);
        EXPECT_EQ(shownValue(), colo[k]);
        // The queued colour is what the colour picker opened by the value control's click returns.
        zplat_test::queueColour(c);
        click(PANEL_COULEUR_VALEUR);
        EXPECT_EQ(colo[k], c);
        want[k] = c;
        EXPECT_EQ(screen(), want);
        EXPECT_EQ(color[k], committed[k]) << "nothing is committed before OK";
    }
    // Another slot's working colour comes back with it.
    chooseSlot(3);
    EXPECT_EQ(shownValue(), 0x102030 + 0x030303);

    click(PANEL_COULEUR_OK);
    EXPECT_EQ(colours(color), want);
    EXPECT_EQ(screen(), want);
    expectClosed();
}

TEST_F(Colours, CancelPutsTheCommittedColoursBack) {
    // Slots 4, 6 and 9 come from the panel file until the dialog applies them.
    SetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_GRID_COLOR, 0x777777);
    SetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_PLOT_BGCOLOR, 0x777777);
    SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_BACKCOLOR, 0x777777);
    chooseSlot(2);
    zplat_test::queueColour(0x0F0F0F);
    click(PANEL_COULEUR_VALEUR);
    click(PANEL_COULEUR_DEFAUT);
    click(PANEL_COULEUR_ANNULER);
    EXPECT_EQ(colours(color), colours(committed));
    EXPECT_EQ(screen(), colours(committed));
    expectClosed();
}

// The window manager's close box, Alt+F4 or a delete request: the dialog ends as Cancel ends it.
TEST_F(Colours, ClosedByTheWindowManagerItEndsAsCancel) {
    chooseSlot(4);
    zplat_test::queueColour(0x0F0F0F);
    click(PANEL_COULEUR_VALEUR);
    // The change must be on screen before the close, or the close would have nothing to undo.
    ASSERT_EQ(screen()[4], 0x0F0F0F);
    zui::panelOf(dialog)->frame()->window()->close();
    EXPECT_EQ(colours(color), colours(committed));
    EXPECT_EQ(screen(), colours(committed));
    expectClosed();
}

TEST_F(Colours, DefaultLoadsMaxGreenAndMinBlueUntilOk) {
    chooseSlot(1);
    click(PANEL_COULEUR_DEFAUT);
    EXPECT_EQ(shownValue(), 0x00FF00);
    const int defaults[NB_COULEURS] = {0x00FFFF, 0x00FF00, 0x0000FF, 0xFF0000, 0xC0C0C0,
                                       0x000080, 0xC0C0C0, 0xFFFF00, 0xFF0000, 0x000000};
    // The defaults show at once on screen, while the colours in force stay as committed until OK.
    EXPECT_EQ(screen(), colours(defaults));
    EXPECT_EQ(colours(color), colours(committed));
    click(PANEL_COULEUR_OK);
    EXPECT_EQ(colours(color), colours(defaults));
    expectClosed();
}

TEST_F(Colours, CursorColoursWaitForTheVariationCursors) {
    // SetUp turned the variation cursors on, so this toggle turns them off, leaving one cursor.
    item(MENU_AFFICHAGE_CURSEUR);  // off
    ASSERT_EQ(control->numCursors(), 1);
    const int before = control->cursor(2).colour;
    chooseSlot(COULEUR_CURSEUR1);
    zplat_test::queueColour(0x224466);
    click(PANEL_COULEUR_VALEUR);
    EXPECT_EQ(control->cursor(2).colour, before);
    click(PANEL_COULEUR_OK);
    // Turning the cursors back on brings cursor 2 up with the colour committed by OK.
    item(MENU_AFFICHAGE_CURSEUR);
    EXPECT_EQ(control->cursor(2).colour, 0x224466);
}

}  // namespace
