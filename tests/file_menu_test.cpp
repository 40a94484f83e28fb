// The File menu: New, the choice of file in Open, the two imports against the simulated meter,
// the menu bar's dimming, and the shared ending.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "scrollbar.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "toolbar.h"
#include "toolbar/toolbar_testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

using namespace fieldmeter;

namespace {

// Reads the main panel's title into a buffer that starts empty, so the result is an empty string
// if nothing is written into it.
std::string title() {
    char t[256] = "";
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, t);
    return t;
}

// Each test gets its own home prepared under "file_menu" and a started program that must return 0.
// The popups and queued answers left by startup are cleared, so a test sees only the boxes and
// answers of its own commands. TearDown releases the port.
class FileMenu : public ::testing::Test {
protected:
    void SetUp() override {
        home = probe::prepareHome("file_menu");
        ASSERT_EQ(probe::runProgram(), 0);
        zplat_test::clearPopups();
        zplat_test::clearQueues();
    }
    void TearDown() override { probe::releasePort(); }

    // Something on show: three rows, a curve, a title and the signs of an AVG SMOOTH point.
    void showSomething() {
        // Three rows go into the Data list, matching inc = 3 below, because stillShown compares
        // both the list and inc.
        for (const char *r : {"N\xB0  1 one", "      two", "      three"})
            InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, r, r);
        inc = 3;
        double y[3] = {1, 2, 3};
        PlotY(Fen_graph[Graph], PANEL_GRAPH_GRAPH, y, 3, VAL_DOUBLE, VAL_THIN_LINE, 0, 0, 1, 0);
        SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, "ZEPHIRAK - KEEP.DAT");
        for (int s : {PANEL_AFFICHEUR_AVG, PANEL_AFFICHEUR_AVG2, PANEL_AFFICHEUR_SMOOTH})
            SetCtrlAttribute(Fen_graph[Afficheur], s, ATTR_VISIBLE, 1);
        // The kind is set to PGM so that New, which resets it to DONNEES_AUCUNE, can be told apart
        // from a command that leaves the view alone.
        TypeDonnees = DONNEES_PGM;
    }
    // True only if every mark left by showSomething is still there: three rows, inc 3, the
    // KEEP.DAT title, kind PGM and the AVG display visible. It is used where Open must not touch
    // the view.
    bool stillShown() {
        return probe::dataRows() == 3 && inc == 3 && title() == "ZEPHIRAK - KEEP.DAT" && TypeDonnees == DONNEES_PGM &&
               probe::ctrlVisible(Fen_graph[Afficheur], PANEL_AFFICHEUR_AVG) == 1;
    }

    // Connects the simulated meter and selects port 1 for the imports that follow.
    void startMeter() {
        ASSERT_TRUE(probe::connectMeter(sim));
        Mesure.port_com = 1;
    }

    // The directory from prepareHome; the Open cases build their file paths under it.
    std::string home;
    // The simulated meter that startMeter connects and the import tests fill and inspect.
    Simulator sim;
};

// Everything New should reset is first set to something else: four more displays, both zoom
// factors, an x axis of 80..160, a scrollbar at 80 with a page of 80, and the session menu items
// and toolbar buttons undimmed. The stores New must keep are filled too. One New is then checked
// on each of these.
TEST_F(FileMenu, NewClearsTheViewAndKeepsTheStores) {
    showSomething();
    for (int s : {PANEL_AFFICHEUR_PEAK, PANEL_AFFICHEUR_MAX, PANEL_AFFICHEUR_MIN, PANEL_AFFICHEUR_BATTERIE})
        SetCtrlAttribute(Fen_graph[Afficheur], s, ATTR_VISIBLE, 1);
    std::snprintf(MeasAuto[0], LONGUEUR_LIGNE, "kept line");
    NombreMesure = 7;
    NombreMesureManuel = 5;
    NumeroSession = 2;
    TotalminuteSession = 600;
    InfoGraph.facteur_zoom = 0.5;
    InfoGraph.zoom_memo = 0.2;
    SetAxisScalingMode(Fen_graph[Graph], PANEL_GRAPH_GRAPH, VAL_XAXIS, VAL_MANUAL, 80.0, 160.0);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, 80);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE, 80);
    SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONPLUS, ATTR_DIMMED, 0);
    SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONMOINS, ATTR_DIMMED, 0);
    // The indexes start at -1 so that a failed lookup fails the ASSERT_GT checks below.
    int plus = -1, moins = -1;
    Toolbar_GetIndexFromDescription(gToolbar, sessionplus[langue], &plus);
    Toolbar_GetIndexFromDescription(gToolbar, sessionmoins[langue], &moins);
    ASSERT_GT(plus, 0);
    ASSERT_GT(moins, 0);
    Toolbar_DimItem(gToolbar, plus, 0);
    Toolbar_DimItem(gToolbar, moins, 0);

    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);

    // All seven displays must be hidden, including the three that showSomething made visible.
    for (int s : {PANEL_AFFICHEUR_SMOOTH, PANEL_AFFICHEUR_PEAK, PANEL_AFFICHEUR_AVG, PANEL_AFFICHEUR_AVG2,
                  PANEL_AFFICHEUR_MAX, PANEL_AFFICHEUR_MIN, PANEL_AFFICHEUR_BATTERIE})
        EXPECT_EQ(probe::ctrlVisible(Fen_graph[Afficheur], s), 0) << s;
    EXPECT_EQ(probe::dataRows(), 0);
    EXPECT_EQ(inc, 0);
    int cursorPlot = 0, cursorPoint = 0;
    // A cursor plot index of -1 is taken to mean that no plot is left on the graph.
    GetGraphCursorIndex(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, &cursorPlot, &cursorPoint);
    EXPECT_EQ(cursorPlot, -1) << "every plot deleted";
    EXPECT_EQ(title(), "ZEPHIRAK");
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 1);
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONMOINS), 1);
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, plus));
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, moins));
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_LEGENDE), 1) << "graph tools dimmed";
    EXPECT_EQ(TypeDonnees, DONNEES_AUCUNE);
    EXPECT_EQ(TotalminuteSession, 0);
    EXPECT_DOUBLE_EQ(InfoGraph.facteur_zoom, 1.0);
    EXPECT_DOUBLE_EQ(InfoGraph.zoom_memo, 1.0);
    double lo = -1, hi = -1;
    // New brings the x axis back from 80..160 to 0..40, and the scrollbar from 80/80 to a value of
    // 0 with a page of 40.
    GetAxisScalingMode(Fen_graph[Graph], PANEL_GRAPH_GRAPH, VAL_XAXIS, nullptr, &lo, &hi);
    EXPECT_DOUBLE_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 40.0);
    int value = -1, page = -1;
    ScrollBar_GetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, &value);
    ScrollBar_GetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE, &page);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(page, 40);

    // The stores, their counts and the session on show stay.
    EXPECT_STREQ(MeasAuto[0], "kept line");
    EXPECT_EQ(NombreMesure, 7);
    EXPECT_EQ(NombreMesureManuel, 5);
    EXPECT_EQ(NumeroSession, 2);
}

// One Open case: the answer queued for the file selection, the file chosen, and what must follow.
struct OpenCase {
    const char *name;
    int result;          // what the file selection answers
    const char *path;    // under the test's home
    bool opened;         // New runs and the file is opened
    bool typeError;      // error 3
    const char *title;   // the main window's title after an opening
    int rows;            // rows listed from the file
    int readError;       // the reader's error box, -1 for none
};

// Makes gtest print only the case name in failure messages.
void PrintTo(const OpenCase &c, std::ostream *os) { *os << c.name; }

class FileMenuOpen : public FileMenu, public ::testing::WithParamInterface<OpenCase> {};

// Each case writes the same measurement text under a different name and checks Open's reply
// against the case.
TEST_P(FileMenuOpen, GoesOnOnlyWithAnExistingMeasurementFileName) {
    const OpenCase &c = GetParam();
    // A folder named mesures.dat lets the FolderNamedDat case put a .txt file inside a directory
    // whose name ends in .dat.
    std::filesystem::create_directories(home + "/mesures.dat");
    std::string path = home + "/" + c.path;
    // One measurement line and then FIN. As text this yields one listed row; the packed reader
    // refuses it.
    testenv::writeFile(path, "   00:15           MEAS  12.34 V/m\nFIN\n");
    showSomething();
    zplat_test::queuePath(c.result, path);

    Gestion_fichier(menu, MENU_FICHIER_OUVRIR, 0, Fen_princ[PANEL_PRINC]);

    // The first popup must be the file selection, titled ouvrir[langue] and filtered on *.dat,
    // whatever the case.
    const auto &shown = zplat_test::popups();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "file");
    EXPECT_EQ(shown[0].title, ouvrir[langue]);
    EXPECT_EQ(shown[0].message, "*.dat");
    // The expected error boxes: error 3 when the type is refused, then the reader's error where
    // the case names one. An empty list means no box at all.
    std::vector<int> errors;
    if (c.typeError) errors.push_back(ERR_TYPE_FICHIER);
    if (c.readError >= 0) errors.push_back(c.readError);
    EXPECT_TRUE(probe::errorBoxesShown(errors));
    // The lambda queues the same answer again before the second Open, so the repeat meets the same
    // choice as the first run.
    EXPECT_TRUE(probe::errorBoxesAgain(errors, [&] {
        zplat_test::queuePath(c.result, path);
        Gestion_fichier(menu, MENU_FICHIER_OUVRIR, 0, Fen_princ[PANEL_PRINC]);
    }));
    // An opened file sets the rows and the title. Any other answer must leave the view from
    // showSomething as it was.
    if (c.opened) {
        EXPECT_EQ(probe::dataRows(), c.rows);
        EXPECT_EQ(title(), c.title);
    } else {
        EXPECT_TRUE(stillShown());
    }
}

// Both "essai.dat" and "ESSAI.DAT" give the title ZEPHIRAK - ESSAI.DAT. In the Packed case New
// runs, so the title falls back to ZEPHIRAK with no rows, and the packed reader shows
// ERR_FORMAT_FICHIER. A plain .txt is refused with the type error and no New. A .txt under the
// folder named .dat is opened and titled ESSAI.TXT. The answers 0 and 2 leave the view kept.
INSTANTIATE_TEST_SUITE_P(
    Names, FileMenuOpen,
    ::testing::Values(OpenCase{"LowerDat", 1, "essai.dat", true, false, "ZEPHIRAK - ESSAI.DAT", 1, -1},
                      OpenCase{"UpperDat", 1, "ESSAI.DAT", true, false, "ZEPHIRAK - ESSAI.DAT", 1, -1},
                      // Text in a packed file's place is refused by the packed reader.
                      OpenCase{"Packed", 1, "essai.Fmd", true, false, "ZEPHIRAK", 0, ERR_FORMAT_FICHIER},
                      OpenCase{"Text", 1, "essai.txt", false, true, "", 0, -1},
                      OpenCase{"FolderNamedDat", 1, "mesures.dat/essai.txt", true, false, "ZEPHIRAK - ESSAI.TXT", 1, -1},
                      OpenCase{"Cancelled", 0, "essai.dat", false, false, "", 0, -1},
                      OpenCase{"NewName", 2, "essai.dat", false, false, "", 0, -1}),
    [](const auto &info) { return std::string(info.param.name); });

// ctrl_menu(1) dims the seven top-level menus and ctrl_menu(0) undims them. The items keep their
// own states throughout: LANCER stays dimmed and OUVRIR stays enabled.
TEST_F(FileMenu, CtrlMenuDimsTheSevenMenusAndLeavesTheirItems) {
    const int menus[] = {MENU_FICHIER, MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS,
                         MENU_AFFICHAGE, MENU_FENETRE, MENU_AIDE};
    // These asserts fix the item states first, so the final checks prove that ctrl_menu(0) did not
    // overwrite them.
    ASSERT_EQ(probe::menuDimmed(MENU_FICHIER_LANCER), 1);
    ASSERT_EQ(probe::menuDimmed(MENU_FICHIER_OUVRIR), 0);
    ctrl_menu(1);
    for (int m : menus) EXPECT_EQ(probe::menuDimmed(m), 1) << m;
    ctrl_menu(0);
    for (int m : menus) EXPECT_EQ(probe::menuDimmed(m), 0) << m;
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_LANCER), 1);
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_OUVRIR), 0);
}

TEST_F(FileMenu, DataLogImportShowsTheFirstSession) {
    startMeter();
    sim.setMemory(demoMemory());
    showSomething();

    Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, Fen_princ[PANEL_PRINC]);

    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    // The data-log import sends exactly one command, "!", to the meter.
    EXPECT_EQ(sim.commands(), "!");
    EXPECT_EQ(TypeDonnees, DONNEES_PGM);
    EXPECT_EQ(NumeroSession, 1);
    ASSERT_GT(NombreSession, 1);
    // Session 1 spans IndexSession[0] up to IndexSession[1]. It is listed as three rows per
    // record, and inc counts the same rows.
    const int records = IndexSession[1] - IndexSession[0];
    EXPECT_EQ(probe::dataRows(), 3 * records);
    EXPECT_EQ(inc, 3 * records);
    // The first row carries the prefix of the session-1 row numbering.
    EXPECT_EQ(probe::dataRow(0).substr(0, 6), "N\xB0  1 ");
    EXPECT_EQ(title(), "ZEPHIRAK");
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_LEGENDE), 0) << "graph tools enabled";
    // The next-session item is enabled only because the demo memory holds more than one session.
    // The previous-session item stays dimmed while session 1 is on show.
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 0) << "more than one session";
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONMOINS), 1);
}

TEST_F(FileMenu, DataLogImportFromASilentMeterLeavesTheWindowsClearedAndTheKindSet) {
    startMeter();
    sim.setMemory(demoMemory());
    // The meter is made not to answer the "!" command, so the import ends with a timeout.
    sim.addFault(Fault::noAnswer('!', -1));
    showSomething();

    Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, Fen_princ[PANEL_PRINC]);

    EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [] {
        Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, Fen_princ[PANEL_PRINC]);
    }));
    EXPECT_EQ(probe::dataRows(), 0);
    EXPECT_EQ(title(), "ZEPHIRAK");
    // The data kind stays at PGM even though no record was shown.
    EXPECT_EQ(TypeDonnees, DONNEES_PGM);
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_LEGENDE), 1) << "no record parsed or shown";
}

// The meter unplugged in the middle of the dump: error 20, the rows that came stay listed and
// nothing is parsed or shown as a session; with the meter back a new import shows session 1.
TEST_F(FileMenu, DataLogImportFromAMeterUnpluggedMidDumpSaysSoAndTheNextImportWorks) {
    startMeter();
    // Eight identical records in one session. A full dump of them lists 24 rows, as checked after
    // the meter comes back.
    std::vector<Record> records(8, Record{1.0, 2.0, 0.5});
    const std::vector<std::string> memory = sessionLines(9, 0, 1, records, Unit::VoltPerMetre, Filter::None);
    sim.setMemory(memory);
    // The hang-up leaves 21 rows listed, and the last of them, at index 20, is numbered 21.
    sim.addFault(Fault::hangUpAt('!', 21));

    Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, Fen_princ[PANEL_PRINC]);

    EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
    EXPECT_EQ(probe::dataRows(), 21);
    EXPECT_EQ(probe::dataRow(20).substr(0, 6), "N\xB0 21 ");
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_LEGENDE), 1) << "no session parsed or shown";
    // After the failed dump the serial port is left closed.
    EXPECT_EQ(Port_Serie_Ouvert, 0);

    // Stopping the simulator and connecting it again stands for plugging the meter back in. The
    // same memory is loaded so the dump is identical.
    sim.stop();
    startMeter();
    sim.setMemory(memory);
    // Popups are cleared so the next check sees only the boxes of the second import.
    zplat_test::clearPopups();
    Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, Fen_princ[PANEL_PRINC]);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(probe::dataRows(), 24);
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_LEGENDE), 0) << "session 1 on show";

    // Adding the hang-up again brings back the same timeout box, so the failure repeats after a
    // good import.
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [&] {
        sim.addFault(Fault::hangUpAt('!', 21));
        Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, Fen_princ[PANEL_PRINC]);
    }));
}

// The main window's close box clicked while the dump is listed: the request waits, as a click
// would, until the import is done; it must not quit and close the port under the running dump.
TEST_F(FileMenu, TimedCloseBoxDuringAnImportIsAnsweredOnceTheImportIsDone) {
    startMeter();
    sim.setMemory(demoMemory());
    // The probe records the listed row count and the port state at the moment each popup opens.
    // The Quit box's state therefore shows when the question was asked.
    zplat_test::setPopupStateProbe([] {
        return std::to_string(probe::dataRows()) + " rows, port " + std::to_string(Port_Serie_Ouvert);
    });
    // Delivered by the first paint of the import, as the window system's request would be; the
    // paints come at most at screen rate, so the last one is let go by first. Clicked twice, it
    // still asks once.
    QWidget *window = zui::panelOf(Fen_princ[PANEL_PRINC])->frame()->window();
    // Two close requests are posted for the same window; the test expects only one Quit question.
    QCoreApplication::postEvent(window, new QCloseEvent);
    QCoreApplication::postEvent(window, new QCloseEvent);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // The item is chosen through the menu, as a click would, rather than calling Gestion_fichier
    // directly. The posted close requests are then delivered while the import runs.
    zplat_test::chooseMenuItem(menu, MENU_FICHIER_MESPGM);
    zplat_test::setPopupStateProbe({});

    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    const int rows = 3 * (IndexSession[1] - IndexSession[0]);
    EXPECT_EQ(probe::dataRows(), rows);
    const auto &shown = zplat_test::popups();
    // Exactly one popup appears for the two close requests, and the import itself raises no box.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, quitter[langue]);
    // The state shows every row of session 1 listed and the port still open, so the question came
    // after the dump, not during it.
    EXPECT_EQ(shown[0].state, std::to_string(rows) + " rows, port 1") << "asked once the dump was listed";
    EXPECT_EQ(Port_Serie_Ouvert, 1) << "answered No: the program goes on";
}

TEST_F(FileMenu, ManualImportListsTheManualMeasurementsWithTheGraphToolsDimmed) {
    startMeter();
    // Five records, of which only the last two are of the Meas kind. The AVG, MAX and MIN lines
    // are not counted as manual measurements.
    std::vector<std::string> memory = {
        recordLine(10, 5, 1.5, Unit::VoltPerMetre, Kind::Avg, Filter::None),
        recordLine(10, 6, 2.5, Unit::VoltPerMetre, Kind::Max, Filter::None),
        recordLine(10, 7, 0.5, Unit::VoltPerMetre, Kind::Min, Filter::None),
        recordLine(11, 0, 3.25, Unit::AmperePerMetre, Kind::Meas, Filter::Peak),
        recordLine(11, 30, 4.5, Unit::VoltPerMetre, Kind::Meas, Filter::None),
    };
    sim.setMemory(memory);

    Gestion_fichier(menu, MENU_FICHIER_MESMAN, 0, Fen_princ[PANEL_PRINC]);

    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(TypeDonnees, DONNEES_MAN);
    EXPECT_EQ(NombreMesureManuel, 2);
    EXPECT_EQ(inc, 2);
    EXPECT_EQ(probe::dataRows(), 2);
    // TabMAN[0] holds the first Meas record, the 3.25 A/m peak, so the order of the meter's memory
    // is kept.
    EXPECT_DOUBLE_EQ(TabMAN[0].valeur, 3.25);
    // The graph tools stay dimmed for manual data.
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_LEGENDE), 1);
}

// The manual import opens the port again even when it is open; the data-log import uses the
// open port. The port is told apart by the meter it leads to.
struct PortCase {
    const char *name;
    // The File menu item to run.
    int item;
    // True when the import must reach the meter named by ZEPHIRAK_COM1 rather than the port
    // already open.
    bool reopened;
};

void PrintTo(const PortCase &c, std::ostream *os) { *os << c.name; }

class FileMenuPort : public FileMenu, public ::testing::WithParamInterface<PortCase> {};

TEST_P(FileMenuPort, ImportOpensThePortAgainOnlyForManualMeasurements) {
    startMeter();
    sim.setMemory(demoMemory());
    // Port 1 is opened to sim before the import. ZEPHIRAK_COM1 is then pointed at the second
    // simulator, so only a reopening of port 1 reaches other.
    ASSERT_EQ(Init_RS232(1), 0);
    ASSERT_EQ(Port_Serie_Ouvert, 1);
    Simulator other;
    std::string error;
    ASSERT_TRUE(other.start(&error)) << error;
    other.setMemory(demoMemory());
    setenv("ZEPHIRAK_COM1", other.path().c_str(), 1);

    Gestion_fichier(menu, GetParam().item, 0, Fen_princ[PANEL_PRINC]);

    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(Port_Serie_Ouvert, 1);
    // Whichever simulator receives "!" shows which port the import used.
    EXPECT_EQ(sim.commands(), GetParam().reopened ? "" : "!");
    EXPECT_EQ(other.commands(), GetParam().reopened ? "!" : "");
    // The port opened by this test is closed here, since both imports leave it open.
    CloseCom(1);
}

INSTANTIATE_TEST_SUITE_P(Imports, FileMenuPort,
                         ::testing::Values(PortCase{"Manual", MENU_FICHIER_MESMAN, true},
                                           PortCase{"DataLog", MENU_FICHIER_MESPGM, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The focus goes back through the child window's got-focus handling, which checks its entry in
// the Window menu.
TEST_F(FileMenu, EveryCommandEndsByFocusingTheActiveChildWindow) {
    // Returns the first of Data, Afficheur and Graph whose Window-menu entry is checked, or -1
    // when none is.
    auto checkedWindow = [] {
        for (int w : {Data, Afficheur, Graph}) {
            int c = 0;
            GetMenuBarAttribute(menu, Fen_menu[w], ATTR_CHECKED, &c);
            if (c) return w;
        }
        return -1;
    };
    // Quit asks before leaving; the queued No lets the loop go on after it.
    zplat_test::queueButton(2);  // Exit: No
    for (int item : {MENU_FICHIER_NOUVEAU, MENU_FICHIER_OUVRIR, MENU_FICHIER_IMPORTER, MENU_FICHIER_RECENTS,
                     MENU_FICHIER_QUITTER}) {
        // Before each command the active window is set and every check is cleared, so a check seen
        // afterwards can only come from the command's ending.
        for (int w : {Afficheur, Data}) {
            fen_activ = w;
            for (int i : {Data, Afficheur, Graph}) SetMenuBarAttribute(menu, Fen_menu[i], ATTR_CHECKED, 0);
            Gestion_fichier(menu, item, 0, Fen_princ[PANEL_PRINC]);
            EXPECT_EQ(checkedWindow(), w) << item;
        }
    }
    bool asked = false;
    // At least one generic popup proves that Quit asked its question.
    for (const auto &p : zplat_test::popups()) asked = asked || p.kind == "generic";
    EXPECT_TRUE(asked) << "Exit asks before quitting";

    // Save with an empty Data list returns at once, without the ending.
    inc = 0;
    for (int i : {Data, Afficheur, Graph}) SetMenuBarAttribute(menu, Fen_menu[i], ATTR_CHECKED, 0);
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);
    // No entry checked shows that the ending was skipped.
    EXPECT_EQ(checkedWindow(), -1);
}

}  // namespace
