// The child windows' arrangement on a main window of 580 x 350.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include <QVariant>

#include "core/core.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "scrollbar.h"
#include "support/app_probe.h"
#include "support/paint_count.h"
#include "testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

namespace {

using Geometry = std::array<int, 4>;  // top, left, height, width

// Reads the four attributes in the order of the Geometry array, so a result compares directly with
// a brace list written as top, left, height, width.
Geometry geometryOf(int panel) {
    Geometry g{};
    GetPanelAttribute(panel, ATTR_TOP, &g[0]);
    GetPanelAttribute(panel, ATTR_LEFT, &g[1]);
    GetPanelAttribute(panel, ATTR_HEIGHT, &g[2]);
    GetPanelAttribute(panel, ATTR_WIDTH, &g[3]);
    return g;
}

// The child windows of the main window, from the bottom of the pile to its top.
std::vector<int> stackingOrder() {
    // Qt keeps a widget's children in stacking order, and raise() moves a child to the end, so
    // walking them yields the windows from bottom to top. Children without a zpanel property, or
    // whose handle is none of the three graph windows, are skipped.
    std::vector<int> order;
    for (QObject *o : zui::panelOf(Fen_princ[PANEL_PRINC])->client()->children()) {
        QVariant handle = o->property("zpanel");
        for (int i : {Data, Afficheur, Graph})
            if (handle.isValid() && handle.toInt() == Fen_graph[i]) order.push_back(handle.toInt());
    }
    return order;
}

// Each test starts a fresh program, sets the two colours the title bars are checked against, and
// fixes the main window at 350 high by 580 wide so that the tile and cascade figures are exact.
class ChildWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("windows"), 0);
        color[COULEUR_TITRE_ACTIF] = 0x000080;
        color[COULEUR_FOND_FENETRE] = 0xC0C0C0;
        SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_HEIGHT, 350);
        SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_WIDTH, 580);
    }
    int win(int index) { return Fen_graph[index]; }
};

// Tile puts Data and Afficheur side by side in a top row and Graph below them. Data spans x 5 to
// 382, Afficheur starts 9 further on at 391, and Graph's width of 571 is 580 less 9. Each row is
// 125 high with a gap of 25, so 70 + 125 + 25 = 220.
TEST_F(ChildWindows, TileSplitsTheMainWindow) {
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    EXPECT_EQ(geometryOf(win(Data)), (Geometry{70, 5, 125, 377}));
    EXPECT_EQ(geometryOf(win(Afficheur)), (Geometry{70, 391, 125, 184}));
    EXPECT_EQ(geometryOf(win(Graph)), (Geometry{220, 5, 125, 571}));
    int visible = 0;
    for (int i = 0; i < 3; ++i) {
        GetPanelAttribute(win(i), ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 1);
    }
    // The layout follows: the list fills the Data window, the graph and bar fill the Graph window.
    int h = 0, w = 0;
    GetCtrlAttribute(win(Data), PANEL_DATA_LISTE, ATTR_HEIGHT, &h);
    GetCtrlAttribute(win(Data), PANEL_DATA_LISTE, ATTR_WIDTH, &w);
    EXPECT_EQ(h, 125);
    EXPECT_EQ(w, 377);
    GetCtrlAttribute(win(Graph), PANEL_GRAPH_GRAPH, ATTR_HEIGHT, &h);
    GetCtrlAttribute(win(Graph), PANEL_GRAPH_GRAPH, ATTR_WIDTH, &w);
    // The graph takes 110 of the window's 125 pixels, and the scroll bar starts at 109, one pixel
    // above the graph's bottom edge.
    EXPECT_EQ(h, 110);
    EXPECT_EQ(w, 571);
    int barTop = 0;
    GetCtrlAttribute(win(Graph), PANEL_GRAPH_SCROLLBAR, ATTR_TOP, &barTop);
    EXPECT_EQ(barTop, 109);
}

TEST_F(ChildWindows, CascadeStepsByTwentyWithTheGraphWindowOnTop) {
    // Cascade runs once with each window active, to show that the result does not depend on which
    // one was. Each window sits 20 below and to the right of the one before, and all three are 175
    // by 290.
    for (int active : {Data, Afficheur, Graph}) {
        SCOPED_TRACE(active);
        zplat_test::chooseMenuItem(menu, Fen_menu[active]);
        Gestion_fenetre(menu, MENU_FENETRE_CASCADE, 0, Fen_princ[PANEL_PRINC]);
        EXPECT_EQ(geometryOf(win(Data)), (Geometry{70, 5, 175, 290}));
        EXPECT_EQ(geometryOf(win(Afficheur)), (Geometry{90, 25, 175, 290}));
        EXPECT_EQ(geometryOf(win(Graph)), (Geometry{110, 45, 175, 290}));
        // Shown in window order, whichever of them is active; the active one stays active.
        EXPECT_EQ(stackingOrder(), (std::vector<int>{win(Data), win(Afficheur), win(Graph)}));
        EXPECT_EQ(fen_activ, active);
    }
}

// A Window-menu entry brings its window forward, whichever window was active before: after
// Cascade the active window may lie under the Graph window.
TEST_F(ChildWindows, WindowEntryBringsItsWindowOnTop) {
    // All nine pairs of previously active and chosen window are tried. The ASSERT checks that
    // Cascade left Graph on top, so in the six cases where another window is chosen there is
    // something to raise.
    for (int active : {Data, Afficheur, Graph})
        for (int chosen : {Data, Afficheur, Graph}) {
            SCOPED_TRACE(std::to_string(active) + " active, " + std::to_string(chosen) + " chosen");
            zplat_test::chooseMenuItem(menu, Fen_menu[active]);
            zplat_test::chooseMenuItem(menu, MENU_FENETRE_CASCADE);
            ASSERT_EQ(stackingOrder().back(), win(Graph));
            zplat_test::chooseMenuItem(menu, Fen_menu[chosen]);
            EXPECT_EQ(stackingOrder().back(), win(chosen));
            EXPECT_EQ(fen_activ, chosen);
        }
}

// The maximized geometry is the area from top 70 down to 345, at the full tile width of 571. The
// second double-click must bring back exactly the tiled geometry read before.
TEST_F(ChildWindows, RightDoubleClickMaximizesAndRestores) {
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    for (int i : {Data, Afficheur, Graph}) {
        Geometry before = geometryOf(win(i));
        zplat_test::sendPanelEvent(win(i), EVENT_RIGHT_DOUBLE_CLICK);
        EXPECT_EQ(geometryOf(win(i)), (Geometry{70, 5, 275, 571}));
        EXPECT_EQ(fen_activ, i);
        zplat_test::sendPanelEvent(win(i), EVENT_RIGHT_DOUBLE_CLICK);
        EXPECT_EQ(geometryOf(win(i)), before);
    }
}

// Each window in turn is focused, maximized, checked and then restored, so every pass starts from
// the tiled layout.
TEST_F(ChildWindows, AMaximizedWindowIsPaintedWholeAndSparesTheOnesUnderIt) {
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    QWidget *main = zui::panelOf(Fen_princ[PANEL_PRINC])->frame();
    QWidget *list = zui::controlOf(win(Data), PANEL_DATA_LISTE)->widget();
    testenv::PaintCount paints;
    // A scroll area paints on its viewport, so the counter watches the list's viewport rather than
    // the list widget itself.
    qobject_cast<QAbstractScrollArea *>(list)->viewport()->installEventFilter(&paints);
    for (int i : {Data, Afficheur, Graph}) {
        SCOPED_TRACE(i);
        zplat_test::sendPanelEvent(win(i), EVENT_GOT_FOCUS);
        zplat_test::sendPanelEvent(win(i), EVENT_RIGHT_DOUBLE_CLICK);
        QApplication::processEvents();
        // The frame is rendered onto an image filled with magenta. Any magenta pixel left over is
        // a spot that nothing painted.
        QImage img(main->size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        main->render(&img);
        int left = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) left += img.pixelColor(x, y) == QColor(Qt::magenta);
        EXPECT_EQ(left, 0) << "pixels the paint left as they were";
        // Repainting what the maximized window shows repaints the list only when it is in it.
        paints.paints = 0;
        // Updating every widget inside the maximized window must repaint the list only when Data
        // is the window maximized. Updates in the other windows must not reach the list lying
        // under them.
        for (QWidget *w : zui::panelOf(win(i))->client()->findChildren<QWidget *>()) w->update();
        QApplication::processEvents();
        EXPECT_EQ(paints.paints > 0, i == Data);
        zplat_test::sendPanelEvent(win(i), EVENT_RIGHT_DOUBLE_CLICK);
    }
}

// Afficheur is placed by hand at exactly 70, 5, 275 by 571, the maximized place. A double-click
// then restores it from the InfoGraph memo fields set here, giving 100, 50, 80 by 200.
TEST_F(ChildWindows, AWindowAtTheMaximisedPlaceCountsAsMaximised) {
    InfoGraph.top_memo = 100;
    InfoGraph.left_memo = 50;
    InfoGraph.haut_memo = 80;
    InfoGraph.larg_memo = 200;
    SetPanelPos(win(Afficheur), 70, 5);
    SetPanelAttribute(win(Afficheur), ATTR_HEIGHT, 275);
    SetPanelAttribute(win(Afficheur), ATTR_WIDTH, 571);
    zplat_test::sendPanelEvent(win(Afficheur), EVENT_RIGHT_DOUBLE_CLICK);
    EXPECT_EQ(geometryOf(win(Afficheur)), (Geometry{100, 50, 80, 200}));
}

// Only Afficheur stays checked. Its title bar takes color[COULEUR_TITRE_ACTIF] with white text,
// while the inactive Data window gets the background colour with black text.
TEST_F(ChildWindows, WindowEntryChecksOnlyItselfAndMarksTheActiveTitle) {
    zplat_test::chooseMenuItem(menu, Fen_menu[Data]);
    zplat_test::chooseMenuItem(menu, Fen_menu[Afficheur]);
    EXPECT_EQ(fen_activ, Afficheur);
    for (int i : {Data, Afficheur, Graph}) EXPECT_EQ(probe::menuChecked(Fen_menu[i]), i == Afficheur ? 1 : 0) << i;
    int bar = 0, text = 0;
    GetPanelAttribute(win(Afficheur), ATTR_TITLEBAR_COLOR, &bar);
    GetPanelAttribute(win(Afficheur), ATTR_TITLE_COLOR, &text);
    EXPECT_EQ(bar, 0x000080);
    EXPECT_EQ(text, 0xFFFFFF);
    GetPanelAttribute(win(Data), ATTR_TITLEBAR_COLOR, &bar);
    GetPanelAttribute(win(Data), ATTR_TITLE_COLOR, &text);
    EXPECT_EQ(bar, 0xC0C0C0);
    EXPECT_EQ(text, 0x000000);
}

// After Cascade, resizing lays the windows out as Tile would. At 350 by 580 and at 450 by 700 the
// same sums hold: half of H - 50 gives the row (200 here), less 25 gives the window height (175),
// and Data is two thirds of W, truncated to 466, less 9.
TEST_F(ChildWindows, ResizingTheMainWindowReTiles) {
    Gestion_fenetre(menu, MENU_FENETRE_CASCADE, 0, Fen_princ[PANEL_PRINC]);
    zplat_test::userResize(Fen_princ[PANEL_PRINC], 350, 580);
    zplat_test::userResize(Fen_princ[PANEL_PRINC], 450, 700);
    int H = 0, W = 0;
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_HEIGHT, &H);
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_WIDTH, &W);
    ASSERT_EQ(H, 450);
    ASSERT_EQ(W, 700);
    EXPECT_EQ(geometryOf(win(Graph)), (Geometry{70 + 200, 5, 200 - 25, 700 - 9}));
    EXPECT_EQ(geometryOf(win(Data)), (Geometry{70, 5, 175, 466 - 9}));
}

// With a legend strip of 110, a Graph window 300 wide gives both the graph and the bar 300 - 110 =
// 190. repere_fenetre is called here as the panel's size callback.
TEST_F(ChildWindows, LegendStripNarrowsGraphAndBar) {
    InfoGraph.largeur_legende = 110;
    auto widths = [this] {
        int graph = 0, bar = 0;
        GetCtrlAttribute(win(Graph), PANEL_GRAPH_GRAPH, ATTR_WIDTH, &graph);
        ScrollBar_GetAttribute(win(Graph), PANEL_GRAPH_SCROLLBAR, ATTR_SB_WIDTH, &bar);
        return std::array<int, 2>{graph, bar};
    };
    SetPanelAttribute(win(Graph), ATTR_WIDTH, 300);
    repere_fenetre(win(Graph), EVENT_PANEL_SIZE, 0, 0, 0);
    EXPECT_EQ(widths(), (std::array<int, 2>{190, 190}));
    // A window no wider than the strip keeps both widths.
    SetPanelAttribute(win(Graph), ATTR_WIDTH, 110);
    repere_fenetre(win(Graph), EVENT_PANEL_SIZE, 0, 0, 0);
    EXPECT_EQ(widths(), (std::array<int, 2>{190, 190}));
}

// Choosing Data leaves the Display text untouched. Activating the Graph window rewrites it from
// cursor 1, which sits on point 1 with value 9.5 and is shown as 9.500.
TEST_F(ChildWindows, ActivatingTheGraphWindowRefreshesTheDisplayFromCursorOne) {
    double y[2] = {4.25, 9.5};
    Mesure.traces[COURBE_TEMPS_REEL] =
        PlotY(win(Graph), PANEL_GRAPH_GRAPH, y, 2, VAL_DOUBLE, VAL_THIN_LINE, 0, 0, 1, 0);
    pointY[COURBE_TEMPS_REEL][0] = 4.25;
    pointY[COURBE_TEMPS_REEL][1] = 9.5;
    InsertListItem(win(Data), PANEL_DATA_LISTE, -1, "a", "a");
    InsertListItem(win(Data), PANEL_DATA_LISTE, -1, "b", "b");
    TypeDonnees = DONNEES_SURV;
    ASSERT_EQ(SetGraphCursorIndex(win(Graph), PANEL_GRAPH_GRAPH, 1, Mesure.traces[COURBE_TEMPS_REEL], 1), 0);
    SetCtrlVal(win(Afficheur), PANEL_AFFICHEUR_VALEUR, "old");

    zplat_test::chooseMenuItem(menu, Fen_menu[Data]);
    EXPECT_EQ(probe::ctrlText(win(Afficheur), PANEL_AFFICHEUR_VALEUR), "old");
    zplat_test::chooseMenuItem(menu, Fen_menu[Graph]);
    EXPECT_EQ(fen_activ, Graph);
    EXPECT_EQ(probe::ctrlText(win(Afficheur), PANEL_AFFICHEUR_VALEUR), "9.500");
    TypeDonnees = DONNEES_AUCUNE;
}

}  // namespace
