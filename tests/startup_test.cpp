// Start-up: the fatal box without a usable panel file or with one that lacks a panel, and the
// state the program starts in.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "fieldmeter_sim.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "scrollbar.h"
#include "sheet/sheet_testing.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "toolbar.h"
#include "toolbar/toolbar_testing.h"
#include "ui/graph_control.h"
#include "userint.h"

namespace {

// The -1 survives only if GetPanelAttribute leaves v untouched, so a panel that no longer exists
// reads differently from a hidden one (0).
int panelVisible(int panel) {
    int v = -1;
    GetPanelAttribute(panel, ATTR_VISIBLE, &v);
    return v;
}

// Compared whole, trailing newline included, against a box that must also have an empty title.
const char FATAL[] = "FATAL RUNTIME ERROR\n\nFile ZEPHIRAK.UIR not found !\n";

// name serves as both the fresh home directory's name and the instance suffix. content, when set,
// is written as ZEPHIRAK.UIR.
struct BadPanelFile {
    const char *name;
    const char *content;  // nullptr: no file at all
};

class FatalStart : public ::testing::TestWithParam<BadPanelFile> {};

// Each case must make the program return non-zero, show exactly one pop-up (the fatal message box)
// and leave no zephirak.ini in the home directory.
TEST_P(FatalStart, ShowsOnlyTheFatalBoxAndTouchesNoSettings) {
    std::string home = testenv::freshHome(GetParam().name);
    // A null content (the "missing" case) writes no file at all, while "" writes an empty file,
    // which is a separate case.
    if (GetParam().content) testenv::writeFile(home + "/ZEPHIRAK.UIR", GetParam().content);

    EXPECT_NE(probe::runProgram(), 0);

    const auto &shown = zplat_test::popups();
    // ASSERT stops the test if the count differs, so shown[0] below is never read out of range.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "message");
    EXPECT_EQ(shown[0].title, "");
    EXPECT_EQ(shown[0].message, FATAL);
    EXPECT_FALSE(testenv::exists(home + "/zephirak.ini"));
}

// The cases run from an absent file, through an empty file and unparsable text, to valid JSON of
// the wrong shape, and finally a well-formed panel whose callback names no routine. The lambda
// names each instance after its name field, so a failure reads as e.g. .../notjson.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, FatalStart,
    ::testing::Values(BadPanelFile{"missing", nullptr}, BadPanelFile{"empty", ""},
                      BadPanelFile{"notjson", "PANEL 10 {{{"},
                      BadPanelFile{"wrongshape", "[1, 2, 3]"},
                      BadPanelFile{"unknowncb",
                                   R"({"panels":[{"id":10,"title":"x","controls":[)"
                                   R"({"id":7,"kind":"command","callback":"NoSuchRoutine"}]}]})"}),
    [](const auto &info) { return std::string(info.param.name); });

// The real panel file less one of the panels loaded after the splash.
class LaterPanelMissing : public ::testing::TestWithParam<int> {};

// Takes the real panel file and removes the panel whose id is the parameter. The start must then
// end with the fatal box as its last pop-up, the splash must be gone, and the main panel must be
// either gone or hidden.
TEST_P(LaterPanelMissing, EndsWithTheFatalBoxAndLeavesNoWindow) {
    const std::string name = "without-panel-" + std::to_string(GetParam());
    std::string home = probe::prepareHome(name.c_str());
    const std::string file = testenv::readFile(home + "/ZEPHIRAK.UIR");
    QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(file)).object();
    QJsonArray kept;
    // Copies every panel except the one whose id equals the parameter; a panel without an id reads
    // as 0 here.
    for (const auto &panel : root.value("panels").toArray())
        if (panel.toObject().value("id").toInt() != GetParam()) kept.append(panel);
    // Exactly one panel must have been dropped; otherwise the case would test nothing, or a
    // different file, so it stops.
    ASSERT_EQ(kept.size(), root.value("panels").toArray().size() - 1);
    root.insert("panels", kept);
    testenv::writeFile(home + "/ZEPHIRAK.UIR", QJsonDocument(root).toJson().toStdString());

    EXPECT_NE(probe::runProgram(), 0);

    const auto &shown = zplat_test::popups();
    // Other pop-ups may come before the fatal one, so only the last is compared.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, "message");
    EXPECT_EQ(shown.back().title, "");
    EXPECT_EQ(shown.back().message, FATAL);
    int visible = -1;
    // A non-zero return means the splash handle no longer names a panel, which is what is
    // expected.
    EXPECT_NE(GetPanelAttribute(Fen_princ[PANEL_PRES], ATTR_VISIBLE, &visible), 0) << "the splash is gone";
    // The main panel may already be discarded (non-zero return, nothing checked); if it still
    // exists it must be hidden.
    if (GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_VISIBLE, &visible) == 0) EXPECT_EQ(visible, 0);
}

// One case per listed id; the splash panel PANEL_PRES is not among them.
INSTANTIATE_TEST_SUITE_P(EachPanel, LaterPanelMissing,
                         ::testing::Values(PANEL_PRINC, PANEL_EXCEL, PANEL_INTERVALLE, PANEL_ALARME, PANEL_GRAPH,
                                           PANEL_DATA, PANEL_AFFICHEUR));

// A user whose locale writes decimal commas still gets decimal points in files and rows.
TEST(Locale, NumbersKeepTheirDecimalPointWhateverTheEnvironment) {
    // Switching to the French locale only probes whether it is installed. The next line restores
    // "C", so from then on only the environment variable asks for French, and initLayer runs with
    // that variable set.
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    std::setlocale(LC_ALL, "C");
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    testenv::initLayer();
    char text[16];
    // Under a comma locale, "%.1f" of 2.5 would give "2,5" and strtod would stop at the point;
    // both must behave as in the C locale.
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
    EXPECT_DOUBLE_EQ(std::strtod("12.34", nullptr), 12.34);
    // Removes LC_ALL so later tests in this process do not inherit it.
    unsetenv("LC_ALL");
}

// Every NormalStart test begins from a fresh home with the run-time files and a start that
// returned 0; a failing start in SetUp skips the test body.
class NormalStart : public ::testing::Test {
protected:
    void SetUp() override {
        home = probe::prepareHome("start");
        ASSERT_EQ(probe::runProgram(), 0);
    }
    std::string home;
};

TEST_F(NormalStart, ChildWindowsAndTheirWindowMenuEntries) {
    // The child window indices are fixed (Data 0, Afficheur 1, Graph 2), and each must have a
    // panel handle above 0.
    EXPECT_EQ(Data, 0);
    EXPECT_EQ(Afficheur, 1);
    EXPECT_EQ(Graph, 2);
    for (int w : {Data, Afficheur, Graph}) EXPECT_GT(Fen_graph[w], 0);

    std::vector<int> items = zplat_test::menuItems(menu, MENU_FENETRE);
    ASSERT_GE(items.size(), 3u);
    std::vector<int> last(items.end() - 3, items.end());
    // The last three Window menu items must come in the order Graph, Data, Afficheur, not in index
    // order, with Afficheur's entry labelled Display.
    EXPECT_EQ(last, (std::vector<int>{Fen_menu[Graph], Fen_menu[Data], Fen_menu[Afficheur]}));
    const char *names[] = {"Graph", "Data", "Display"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(probe::menuName(last[size_t(i)]), names[i]);
}

TEST_F(NormalStart, RunAndStopDimmedAndTitleSet) {
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_LANCER), 1);
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_STOP), 1);
    char title[64] = "";
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, title);
    EXPECT_STREQ(title, "ZEPHIRAK");
    EXPECT_EQ(probe::ctrlVisible(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER), 0);
    // enabled starts at 1 so that a failed read cannot pass as disabled.
    int enabled = 1;
    GetCtrlAttribute(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
}

TEST_F(NormalStart, GraphHasOneCursorAndTheScrollBarItsStartState) {
    int cursors = 0;
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &cursors);
    EXPECT_EQ(cursors, 1);
    // Each value starts at -1 so that an attribute that was never read fails its check.
    int value = -1, page = -1, lo = -1, hi = -1;
    ScrollBar_GetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, &value);
    ScrollBar_GetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE, &page);
    ScrollBar_GetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_MIN, &lo);
    ScrollBar_GetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_MAX, &hi);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(page, 40);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 4000);
    EXPECT_DOUBLE_EQ(InfoGraph.facteur_zoom, 1.0);
    EXPECT_EQ(InfoGraph.largeur_legende, 0);

    // The first layout runs before the bar is made; the bar still spans the Graph window, so
    // that its right arrow is on screen.
    int window = 0, graph = 0, bar = 0;
    GetPanelAttribute(Fen_graph[Graph], ATTR_WIDTH, &window);
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_WIDTH, &graph);
    ScrollBar_GetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_WIDTH, &bar);
    EXPECT_EQ(window, 580 - 9);
    // The graph and the bar must each be exactly as wide as the window.
    EXPECT_EQ(graph, window);
    EXPECT_EQ(bar, window);
}

TEST_F(NormalStart, XAxisShowsZeroToFortyWithoutLabels) {
    // dynamic_cast yields null if the control is not a GraphControl, and the ASSERT stops the test
    // before the pointer is used.
    auto *graph = dynamic_cast<zui::GraphControl *>(zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_GRAPH));
    ASSERT_NE(graph, nullptr);
    double lo = -1, hi = -1;
    graph->range(VAL_XAXIS, &lo, &hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 40.0);
    EXPECT_TRUE(graph->axis(VAL_XAXIS).items.empty());
}

// File > New has run before the first user action: it dims the session items and the graph
// tools, which the panel file leaves enabled, and sets the zoom memo that starts at zero.
TEST_F(NormalStart, FileNewHasRunBeforeTheEventLoop) {
    EXPECT_EQ(TypeDonnees, DONNEES_AUCUNE);
    EXPECT_EQ(probe::dataRows(), 0);
    EXPECT_DOUBLE_EQ(InfoGraph.zoom_memo, 1.0);
    // Pairs a menu item with the translated label of its toolbar button. The button is found by
    // its label in the current language, and both the item and the button must be dimmed.
    struct Tool {
        int item;
        const TexteTraduit *button;
    };
    const Tool tools[] = {{MENU_AFFICHAGE_SESSIONPLUS, &sessionplus}, {MENU_AFFICHAGE_SESSIONMOINS, &sessionmoins},
                          {MENU_AFFICHAGE_RETICULE, &reticule},       {MENU_AFFICHAGE_CURSEUR, &curseur},
                          {MENU_AFFICHAGE_LEGENDE, &legende},         {MENU_AFFICHAGE_ZOOMPLUS, &zoomplus},
                          {MENU_AFFICHAGE_ZOOMMOINS, &zoommoins}};
    for (const Tool &t : tools) {
        EXPECT_EQ(probe::menuDimmed(t.item), 1) << "item " << t.item;
        int position = -1;
        // A non-zero return means no button has that label, so position would be meaningless and
        // the test stops.
        ASSERT_EQ(Toolbar_GetIndexFromDescription(gToolbar, (*t.button)[langue], &position), 0);
        EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, position)) << "button " << position;
    }
}

TEST_F(NormalStart, SplashIsGoneAndMainWindowShown) {
    int visible = 0;
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    // A non-zero return shows the splash panel no longer exists, rather than being merely hidden.
    EXPECT_NE(GetPanelAttribute(Fen_princ[PANEL_PRES], ATTR_VISIBLE, &visible), 0);
}

// Without a settings file error 0 is shown while the splash is up, before the main window.
TEST(StartWithoutSettings, ErrorZeroShowsOverTheSplashBeforeTheMainWindow) {
    probe::prepareHome("no-settings");
    // The probe runs at each pop-up and stores which panels are visible in that pop-up's state. It
    // is cleared right after the run so later tests do not call it on these panel handles.
    zplat_test::setPopupStateProbe([] {
        return std::string(panelVisible(Fen_princ[PANEL_PRES]) == 1 ? "splash shown" : "no splash") +
               (panelVisible(Fen_princ[PANEL_PRINC]) == 1 ? ", main window shown" : ", main window hidden");
    });
    const int result = probe::runProgram();
    zplat_test::setPopupStateProbe({});
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(probe::errorBoxesShown({ERR_INI_ABSENT}));
    // The first pop-up, the missing-settings box, must have appeared with the splash up and the
    // main window hidden; by the end of the start the main window is shown.
    EXPECT_EQ(zplat_test::popups()[0].state, "splash shown, main window hidden");
    EXPECT_EQ(panelVisible(Fen_princ[PANEL_PRINC]), 1);
}

// A second start in the same process begins from what a new process has: nothing of the first
// start's data, view, windows, port or Excel link is left.
TEST(SecondStart, BeginsFromWhatANewProcessHas) {
    // The first start is dirtied in every area that is checked later: the port opened through the
    // simulated meter, a file name, a measurement row and its count, a cursor memo, and a running
    // Excel link.
    fieldmeter::Simulator sim;
    ASSERT_EQ(probe::startProgram("first-start"), 0);
    const int firstMain = Fen_princ[PANEL_PRINC];
    ASSERT_TRUE(probe::connectMeter(sim));
    ASSERT_EQ(Init_RS232(1), 0);
    // Writes through the size of one nom row, so the text stays inside nom[1].
    std::snprintf(nom[1], sizeof nom[1], "__2 /TMP/OLD.DAT");
    std::snprintf(MeasAuto[0], LONGUEUR_LIGNE, "old line");
    NombreMesure = 1;
    InfoGraph.x_curseur1_memo = 12.0;
    // Opens the Excel panel from the Options menu, then commits its launch button; this must set
    // flag_excel and leave exactly one sheet application running.
    Gestion_options(menu, MENU_OPTIONS_EXCEL, 0, Fen_princ[PANEL_PRINC]);
    lancer_excel(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_LANCER, EVENT_COMMIT, 0, 0, 0);
    ASSERT_EQ(flag_excel, 1);
    ASSERT_EQ(zsheet_test::runningApplications(), 1);

    ASSERT_EQ(probe::startProgram("second-start"), 0);
    EXPECT_STREQ(nom[1], "");
    EXPECT_STREQ(MeasAuto[0], "");
    EXPECT_EQ(NombreMesure, 0);
    EXPECT_EQ(InfoGraph.x_curseur1_memo, 0.0);
    EXPECT_EQ(flag_excel, 0);
    EXPECT_EQ(zsheet_test::runningApplications(), 0);
    EXPECT_EQ(zsheet_test::liveHandles(), 0);
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    EXPECT_EQ(FlushInQ(1), RS232_ERR_PORT_NOT_OPEN);
    int visible = 0;
    // The first start's main panel handle must now be invalid (negative return), and the new main
    // panel must have a different handle.
    EXPECT_LT(GetPanelAttribute(firstMain, ATTR_VISIBLE, &visible), 0);
    EXPECT_NE(Fen_princ[PANEL_PRINC], firstMain);
    // Closes COM1 and unsets ZEPHIRAK_COM1, so the simulator's terminal path does not reach later
    // tests.
    probe::releasePort();
}

}  // namespace
