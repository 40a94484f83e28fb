// The Setup menu: the real-time settings dialog (its stop-mode boxes, its validation and the end
// time check) and the programme-memory listing against the simulated meter.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "instrument/programme_memory.h"
#include "instrument/realtime_settings.h"
#include "rs232.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "testing.h"
#include "toolbar.h"
#include "toolbar/toolbar_testing.h"
#include "userint.h"

using namespace fieldmeter;

namespace {

// Looks up the toolbar button whose description, in the current language, matches the given table,
// and returns its index; the result stays -1 unless the lookup writes it, so a missing button
// reads as -1.
int buttonPosition(const TexteTraduit &description) {
    int position = -1;
    Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position);
    return position;
}

// Each test starts the program afresh under the name "setup_menu" and clears popups and queued
// answers, so a test sees only its own boxes. The dialog under test is always the real-time
// settings panel. TearDown closes whatever popup is still open, calls setClock with -1, 0, 0 and
// releases the serial port, so the next test finds it free.
class SetupMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("setup_menu"), 0);
        zplat_test::clearPopups();
        zplat_test::clearQueues();
        dialog = Fen_princ[PANEL_INTERVALLE];
    }
    void TearDown() override {
        RemovePopup(1);
        zplat_test::setClock(-1, 0, 0);
        probe::releasePort();
    }

    // The getters below start from -1, so a read that leaves its output untouched shows up as -1
    // and not as a plausible state.
    int value(int control) {
        int v = -1;
        GetCtrlVal(dialog, control, &v);
        return v;
    }
    int dimmed(int control) {
        int d = -1;
        GetCtrlAttribute(dialog, control, ATTR_DIMMED, &d);
        return d;
    }
    int dialogShown() {
        int v = -1;
        GetPanelAttribute(dialog, ATTR_VISIBLE, &v);
        return v;
    }
    // The box takes its new state before the commit reaches intervalle, as when the user clicks
    // it, so the callback reads the state after the click.
    void click(int control, int newState) {
        SetCtrlVal(dialog, control, newState);
        intervalle(dialog, control, EVENT_COMMIT, 0, 0, 0);
    }

    int dialog = 0;
};

// Only HH:MM:SS with exactly two digits per field passes, hours 00 to 23 and minutes and seconds
// 00 to 59. "7:30:00", " 7:30:00", "12:30:0" and "12:30:000" fail on the digit count, "24:00:00"
// and "12:60:00" on range, and the empty string and "12-30-00" on form; each failure gives
// ERR_FIN_ENREGISTREMENT.
TEST(VerifValidite, TakesOnlyTwoDigitClockTimes) {
    for (const char *ok : {"07:30:00", "20:15:00", "23:59:59", "00:00:00", "19:05:09"})
        EXPECT_EQ(VerifValidite(ok), 0) << ok;
    for (const char *bad : {"7:30:00", "24:00:00", "12:60:00", "12-30-00", "12:30:60", "30:00:00", "12:30:0",
                            "12:30:000", "", "ab:cd:ef", " 7:30:00", "12:3a:00"})
        EXPECT_EQ(VerifValidite(bad), ERR_FIN_ENREGISTREMENT) << bad;
}

// The dialog's mode boxes. Controls, in this order: 4 duration, 5 interval, 6 six-minute box,
// 7 monitoring box, 8 duration box, 9 end-time box, 10 end time, 11 monitoring caption.
const int kControls[] = {4, 5, 6, 7, 8, 9, 10, 11};

// Every state is a string of '0'/'1' digits, one per control. The boxes use the order 6, 7, 8, 9
// and the dimmed states use the order of kControls, so each string can be compared whole.
struct BoxCase {
    const char *name;
    const char *boxesBefore;   // values of 6, 7, 8, 9
    const char *dimmedBefore;  // dimmed state of kControls
    int control, newState;
    const char *boxesAfter;
    const char *dimmedAfter;
};

void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.name; }

class SetupBoxes : public SetupMenu, public ::testing::WithParamInterface<BoxCase> {};

// The starting state is written straight into the controls, without callbacks, so each case starts
// from exactly the state in its table. Then one box is clicked and the results are read back as
// digit strings. Example: SixMinutesOn goes from "0010" to "1010", and every control but box 6
// ends dimmed ("11011111").
TEST_P(SetupBoxes, ClickSetsTheOtherBoxesAndDimsTheFields) {
    const BoxCase &c = GetParam();
    const int boxes[] = {6, 7, 8, 9};
    for (int i = 0; i < 4; ++i) SetCtrlVal(dialog, boxes[i], c.boxesBefore[i] - '0');
    for (int i = 0; i < 8; ++i) SetCtrlAttribute(dialog, kControls[i], ATTR_DIMMED, c.dimmedBefore[i] - '0');

    click(c.control, c.newState);

    std::string values, dims;
    for (int b : boxes) values += char('0' + value(b));
    for (int k : kControls) dims += char('0' + dimmed(k));
    EXPECT_EQ(values, c.boxesAfter);
    EXPECT_EQ(dims, c.dimmedAfter);
}

// In the header line, the digit columns line up with the controls they stand for.
INSTANTIATE_TEST_SUITE_P(
    Transitions, SetupBoxes,
    ::testing::Values(
        //                         6789    45678901          6789    45678901
        BoxCase{"SixMinutesOn", "0010", "00000010", 6, 1, "1010", "11011111"},
        BoxCase{"SixMinutesOffInDurationMode", "1010", "11011111", 6, 0, "0010", "00000110"},
        BoxCase{"SixMinutesOffInEndTimeMode", "1001", "11011111", 6, 0, "0001", "10001000"},
        BoxCase{"DurationOn", "0101", "10010001", 8, 1, "0010", "00000010"},
        BoxCase{"DurationOff", "0110", "00000010", 8, 0, "0001", "10010001"},
        BoxCase{"EndTimeOn", "0110", "00000010", 9, 1, "0001", "10010001"},
        BoxCase{"EndTimeOff", "0101", "10010001", 9, 0, "0010", "00000010"}),
    [](const auto &info) { return std::string(info.param.name); });

// Commits on the duration, interval, monitoring and end-time controls, and a value change (not a
// commit) on the end-time box, leave every box as it was. This test fixes the duration mode with
// monitoring on.
TEST_F(SetupMenu, CommitsOfTheValueFieldsAndTheMonitoringBoxChangeNothing) {
    SetCtrlVal(dialog, 8, 1);
    SetCtrlVal(dialog, 9, 0);
    SetCtrlVal(dialog, 7, 1);
    for (int control : {4, 5, 7, 10}) intervalle(dialog, control, EVENT_COMMIT, 0, 0, 0);
    intervalle(dialog, 9, EVENT_VAL_CHANGED, 0, 0, 0);
    EXPECT_EQ(value(7), 1);
    EXPECT_EQ(value(8), 1);
    EXPECT_EQ(value(9), 0);
}

// DUREE checks the duration box, FIN the end-time box, and SIX the six-minute box together with
// the duration box, as the test sets them.
enum Mode { DUREE, FIN, SIX };

// heureFinFixee, points and roll hold the values expected after validation; -1 means the global
// must keep the -7 the test writes before validating.
struct ValidationCase {
    const char *name;
    Mode mode;
    double interval, duration;
    const char *end;
    int monitoring;
    std::vector<int> errors;
    int heureFinFixee;  // -1: left as it was
    int points;         // -1: left as it was
    int roll;           // -1: left as it was
};

void PrintTo(const ValidationCase &c, std::ostream *os) { *os << c.name; }

class SetupValidation : public SetupMenu, public ::testing::WithParamInterface<ValidationCase> {};

// Set to -7 beforehand, the globals show whether validation touched them. The old row shows
// whether File > New ran, and ctrl_menu(1) dims the menus so that their restoring on closing is
// visible. Moyenne is checked whatever the errors. Validating again must show the same error
// boxes, so a failed validation leaves nothing that changes the next one.
TEST_P(SetupValidation, SetsTheRunOrKeepsTheDialogOpen) {
    const ValidationCase &c = GetParam();
    Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, Fen_princ[PANEL_PRINC]);
    ASSERT_EQ(dialogShown(), 1);
    SetCtrlVal(dialog, PANEL_INTERVALLE_MOYENNE, c.mode == SIX);
    SetCtrlVal(dialog, PANEL_INTERVALLE_CHOIX_DUREE, c.mode != FIN);
    SetCtrlVal(dialog, PANEL_INTERVALLE_CHOIX_FIN, c.mode == FIN);
    SetCtrlVal(dialog, PANEL_INTERVALLE_SURV, c.monitoring);
    SetCtrlVal(dialog, PANEL_INTERVALLE_INTERVAL, c.interval);
    SetCtrlVal(dialog, PANEL_INTERVALLE_DUREE, c.duration);
    SetCtrlVal(dialog, PANEL_INTERVALLE_FIN, c.end);
    const int before = -7;
    HeureFinFixee = before;
    NombrePointFin = before;
    Roll = before;
    Moyenne = before;
    InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, "old row", "old row");
    ctrl_menu(1);

    intervalle(dialog, PANEL_INTERVALLE_VALIDER, EVENT_COMMIT, 0, 0, 0);

    EXPECT_TRUE(probe::errorBoxesShown(c.errors));
    EXPECT_EQ(HeureFinFixee, c.heureFinFixee < 0 ? before : c.heureFinFixee);
    EXPECT_EQ(NombrePointFin, c.points < 0 ? before : c.points);
    EXPECT_EQ(Roll, c.roll < 0 ? before : c.roll);
    EXPECT_EQ(Moyenne, c.mode == SIX ? 1 : 0);
    const double interval = c.mode == SIX ? 2.0 : c.interval;
    EXPECT_DOUBLE_EQ(Mesure.intervalle_s, interval);
    if (c.mode == SIX) EXPECT_DOUBLE_EQ(Mesure.duree_s, 360.0);
    if (c.mode == DUREE) EXPECT_DOUBLE_EQ(Mesure.duree_s, c.duration);

    const bool validated = c.errors.empty();
    EXPECT_EQ(dialogShown(), validated ? 0 : 1);
    EXPECT_EQ(probe::menuDimmed(MENU_PARAMETRE), validated ? 0 : 1) << "menus restored on closing";
    EXPECT_EQ(probe::dataRows(), validated ? 0 : 1) << "File > New after validation";
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_LANCER), validated ? 0 : 1);
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_STOP), 1);
    EXPECT_EQ(zplat_test::toolbarItemDimmed(gToolbar, buttonPosition(lance)), !validated);
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, buttonPosition(stop)));
    EXPECT_TRUE(probe::errorBoxesAgain(c.errors, [&] {
        intervalle(dialog, PANEL_INTERVALLE_VALIDER, EVENT_COMMIT, 0, 0, 0);
    }));
}

// Points are the duration over the interval, cut to a whole number: 10 by 3 gives 3 and 2 by 2
// gives 1. 4001 points are refused with ERR_NOMBRE_POINTS and leave FIN_AUCUNE, though the count
// is still stored. The six-minute mode gives 360 s over 2 s, so 180 points. In these rows Roll
// follows the monitoring box in duration mode, is 0 in end-time mode and is 1 in six-minute mode.
INSTANTIATE_TEST_SUITE_P(
    Settings, SetupValidation,
    ::testing::Values(
        ValidationCase{"Duration10By3", DUREE, 3, 10, "", 0, {}, FIN_DUREE, 3, 0},
        ValidationCase{"Duration4000By1WithMonitoring", DUREE, 1, 4000, "", 1, {}, FIN_DUREE, 4000, 1},
        ValidationCase{"Duration4001By1", DUREE, 1, 4001, "", 0, {ERR_NOMBRE_POINTS}, FIN_AUCUNE, 4001, 0},
        ValidationCase{"Duration2By2", DUREE, 2, 2, "", 1, {ERR_INTERVALLE_DUREE}, FIN_DUREE, 1, 1},
        ValidationCase{"End073000", FIN, 5, 600, "07:30:00", 1, {}, FIN_HEURE, -1, 0},
        ValidationCase{"End235959", FIN, 5, 600, "23:59:59", 0, {}, FIN_HEURE, -1, 0},
        ValidationCase{"End73000", FIN, 5, 600, "7:30:00", 0, {ERR_FIN_ENREGISTREMENT}, -1, -1, -1},
        ValidationCase{"End240000", FIN, 5, 600, "24:00:00", 0, {ERR_FIN_ENREGISTREMENT}, -1, -1, -1},
        ValidationCase{"End126000", FIN, 5, 600, "12:60:00", 0, {ERR_FIN_ENREGISTREMENT}, -1, -1, -1},
        ValidationCase{"EndWithDashes", FIN, 5, 600, "12-30-00", 0, {ERR_FIN_ENREGISTREMENT}, -1, -1, -1},
        // The six-minute mode ignores every other control.
        ValidationCase{"SixMinutes", SIX, 7, 5, "nonsense", 0, {}, FIN_DUREE, 180, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// A valid end time is split into its three fields: "07:30:05" gives 7, 30 and 5.
TEST_F(SetupMenu, EndTimeIsReadIntoTheEndOfRecording) {
    Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, Fen_princ[PANEL_PRINC]);
    SetCtrlVal(dialog, PANEL_INTERVALLE_MOYENNE, 0);
    SetCtrlVal(dialog, PANEL_INTERVALLE_CHOIX_DUREE, 0);
    SetCtrlVal(dialog, PANEL_INTERVALLE_CHOIX_FIN, 1);
    SetCtrlVal(dialog, PANEL_INTERVALLE_FIN, "07:30:05");
    intervalle(dialog, PANEL_INTERVALLE_VALIDER, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(heuFin, 7);
    EXPECT_EQ(minFin, 30);
    EXPECT_EQ(secFin, 5);
}

// Quit closes the dialog without validating. The menus come back, but HeureFinFixee keeps
// FIN_AUCUNE and Start stays dimmed, since no run was set.
TEST_F(SetupMenu, QuitClosesTheDialogAndRestoresTheMenusWithoutValidating) {
    Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, Fen_princ[PANEL_PRINC]);
    HeureFinFixee = FIN_AUCUNE;
    ctrl_menu(1);
    intervalle(dialog, PANEL_INTERVALLE_QUITTER, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(dialogShown(), 0);
    EXPECT_EQ(probe::menuDimmed(MENU_AIDE), 0);
    EXPECT_EQ(HeureFinFixee, FIN_AUCUNE);
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_LANCER), 1);
}

// The faked clock shows that each opening fills the end-time field with the present time, two
// digits per field. A second opening refreshes it and does not keep the earlier text.
TEST_F(SetupMenu, RealTimeCurveShowsThePresentTimeEachTimeItOpens) {
    zplat_test::setClock(9, 5, 7);
    Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, Fen_princ[PANEL_PRINC]);
    char end[64] = "";
    GetCtrlVal(dialog, PANEL_INTERVALLE_FIN, end);
    EXPECT_STREQ(end, "09:05:07");
    EXPECT_EQ(dialogShown(), 1);
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER), 0) << "opening dims no menu";
    RemovePopup(1);

    zplat_test::setClock(23, 59, 58);
    Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, Fen_princ[PANEL_PRINC]);
    GetCtrlVal(dialog, PANEL_INTERVALLE_FIN, end);
    EXPECT_STREQ(end, "23:59:58");
}

TEST_F(SetupMenu, AlarmShowsTheAlarmDialog) {
    Gestion_parametre(menu, MENU_PARAMETRE_ALARME, 0, Fen_princ[PANEL_PRINC]);
    int v = 0;
    GetPanelAttribute(Fen_princ[PANEL_ALARME], ATTR_VISIBLE, &v);
    EXPECT_EQ(v, 1);
}

// COM1 names a path that cannot exist, so the programme-memory item fails at once instead of
// waiting on a port. The Data panel is made active while fen_activ says Graph, so every item, and
// item 0 too, must hand the focus to the Graph window and move the check mark there.
TEST_F(SetupMenu, EveryItemGivesTheFocusBackToTheActiveWindow) {
    setenv("ZEPHIRAK_COM1", "/nonexistent/zephirak-tty", 1);  // the programme memory fails at once
    for (int item : {MENU_PARAMETRE_COM2, MENU_PARAMETRE_COM1, MENU_PARAMETRE_MEMPGM, MENU_PARAMETRE_COURBETPS,
                     MENU_PARAMETRE_ALARME, 0}) {
        SetActivePanel(Fen_graph[Data]);
        fen_activ = Graph;
        Gestion_parametre(menu, item, 0, Fen_princ[PANEL_PRINC]);
        // The Window menu's check mark follows the focus.
        EXPECT_EQ(probe::menuChecked(Fen_menu[Graph]), 1) << item;
        EXPECT_EQ(probe::menuChecked(Fen_menu[Data]), 0) << item;
        RemovePopup(1);
    }
}

// ---- programme memory ----------------------------------------------------------------------

class ProgrammeMemory : public SetupMenu {
protected:
    // The simulator is connected first and port 1 is chosen after it, for the listing to open.
    void startMeter() {
        ASSERT_TRUE(probe::connectMeter(sim));
        Mesure.port_com = 1;
    }
    // The old row is put in first, so the tests can check that the listing replaces the list
    // instead of adding to it.
    void list() {
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, "old row", "old row");
        Gestion_parametre(menu, MENU_PARAMETRE_MEMPGM, 0, Fen_princ[PANEL_PRINC]);
    }
    Simulator sim;
};

// The meter is asked once with "*". Its 12 lines fill the rows in order, with the first row
// selected and inc at 12. NombreMesure grows by the 12 rows, from 5 to 17, TypeDonnees goes back
// to DONNEES_AUCUNE, and the port stays open.
TEST_F(ProgrammeMemory, ListsTheTwelveLinesWithoutTheLineFeedsBeforeThem) {
    startMeter();
    // Every line after the first reaches the program as line feed + text.
    std::vector<std::string> lines = demoProgramme();
    ASSERT_EQ(lines.size(), 12u);
    sim.setProgramme(lines);
    NombreMesure = 5;
    TypeDonnees = DONNEES_PGM;

    list();

    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(sim.commands(), "*");
    ASSERT_EQ(probe::dataRows(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(probe::dataRow(i), lines[size_t(i)]) << i;
    int selected = -1;
    GetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, &selected);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(inc, 12);
    EXPECT_EQ(NombreMesure, 17);
    EXPECT_EQ(TypeDonnees, DONNEES_AUCUNE);
    EXPECT_EQ(Port_Serie_Ouvert, 1);
}

// With one line short, the listing waits for the twelfth line through a single time-out. The
// elapsed time of at least 0.45 s and under 1.5 s shows one wait and no second attempt, and the 11
// rows received are kept.
TEST_F(ProgrammeMemory, TimedElevenLinesGiveErrorTwentyAfterOneTimeOut) {
    startMeter();
    std::vector<std::string> lines = demoProgramme();
    lines.pop_back();
    sim.setProgramme(lines);

    const auto t0 = std::chrono::steady_clock::now();
    list();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
    EXPECT_EQ(probe::dataRows(), 11);
    EXPECT_EQ(inc, 11);
    EXPECT_GE(seconds, 0.45);
    EXPECT_LT(seconds, 1.5) << "one time-out, no restart";
    EXPECT_EQ(sim.commands(), "*");
    EXPECT_EQ(Port_Serie_Ouvert, 1) << "the port stays open";
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [&] { list(); }));
}

// A line with none of the five start characters is listed empty; one whose only start
// character is its last is an invalid message.
TEST_F(ProgrammeMemory, TrimmedLinesAreListedEmptyOrRefused) {
    // The characters before the first start character are dropped, so "xyH  PROGRAMME" is listed
    // as "H  PROGRAMME", and "QQQ" is listed as an empty row. "QQS", whose only start character is
    // its last, ends the listing after rows 0 to 5 with a time-out error.
    startMeter();
    std::vector<std::string> lines = demoProgramme();
    lines[0] = "xyH  PROGRAMME";
    lines[3] = "QQQ";
    lines[6] = "QQS";
    sim.setProgramme(lines);

    list();

    EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
    ASSERT_EQ(probe::dataRows(), 6);
    EXPECT_EQ(probe::dataRow(0), "H  PROGRAMME");
    EXPECT_EQ(probe::dataRow(3), "");
    EXPECT_EQ(probe::dataRow(5), lines[5]);
    EXPECT_EQ(inc, 6);
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [&] { list(); }));
}

// A line ends with its carriage return within the 50 bytes of a read (the line feed of the line
// before counts): one that runs on is an invalid message, not rows of whatever it holds.
TEST_F(ProgrammeMemory, ALineThatRunsOnIsAnInvalidMessage) {
    // A read holds 50 bytes, and every line but the first comes with the line feed before it. "S"
    // and 49 dashes plus that line feed make 51 bytes, so the line runs on and only 2 rows are
    // listed. With 48 dashes the line makes exactly 50 bytes, and a first line of 50 bytes has no
    // line feed, so both give a whole listing.
    const struct {
        const char *what;
        int line;
        std::string text;
        int rows;  // 12: the listing is whole
    } cases[] = {
        {"a line that never ends", 3, std::string(1 << 16, 'S'), 3},
        {"fifty bytes and the line feed", 2, "S" + std::string(49, '-'), 2},
        {"forty-nine bytes and the line feed", 1, "S" + std::string(48, '-'), 12},
        {"fifty bytes, the first line", 0, "H" + std::string(49, '-'), 12},
    };
    // Each case starts the meter again, because the case before it stopped the simulator and
    // released the port.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startMeter();
        std::vector<std::string> lines = demoProgramme();
        lines[size_t(c.line)] = c.text;
        sim.setProgramme(lines);
        zplat_test::clearPopups();

        list();

        EXPECT_TRUE(probe::errorBoxesShown(c.rows == 12 ? std::vector<int>{} : std::vector<int>{ERR_TIME_OUT}));
        EXPECT_EQ(probe::dataRows(), c.rows);
        for (int i = 0; i < c.rows; ++i) EXPECT_EQ(probe::dataRow(i), lines[size_t(i)]) << i;
        EXPECT_EQ(Port_Serie_Ouvert, 1) << "the port stays open";
        sim.stop();
        probe::releasePort();
    }
}

// The legend strip moves the graph away from the left edge. The listing itself must put the graph
// back at 0 when it starts.
TEST_F(ProgrammeMemory, AnOpenLegendStripIsClosedFirst) {
    startMeter();
    sim.setProgramme(demoProgramme());
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
    int left = 0;
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_LEFT, &left);
    ASSERT_NE(left, 0);

    // Called directly: File > New, which the menu runs first, would close the strip itself.
    Init_RS232(Mesure.port_com);
    EXPECT_EQ(Recu_Mem_Programme(), 0);

    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_LEFT, &left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(inc, 12);
}

// The meter unplugged (its end of the line hangs up) during the listing or since the last one:
// error 20, the rows so far kept, the port marked closed, and the next listing opens it again.
TEST_F(ProgrammeMemory, AnUnpluggedMeterGivesErrorTwentyAndTheNextListingOpensThePortAgain) {
    // Two ways to lose the meter. The first is the hang-up fault given to the simulator, after
    // which the 5 rows received are kept. The second is a simulator stopped after a whole listing,
    // after which no row comes. In both, the port is marked closed, and a fresh simulator then
    // gives a whole listing with the port open again.
    struct Case {
        const char *name;
        bool goneBefore;
        int rows;
    };
    for (const Case &c : {Case{"during the listing", false, 5}, Case{"since the last listing", true, 0}}) {
        SCOPED_TRACE(c.name);
        startMeter();
        sim.setProgramme(demoProgramme());
        if (c.goneBefore) {
            list();
            ASSERT_EQ(probe::dataRows(), 12);
            sim.stop();
        } else {
            sim.addFault(Fault::hangUpAt('*', 5));
        }
        zplat_test::clearPopups();

        list();
        EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
        EXPECT_EQ(probe::dataRows(), c.rows);
        EXPECT_EQ(inc, c.rows);
        EXPECT_EQ(Port_Serie_Ouvert, 0);

        sim.stop();
        startMeter();
        sim.setProgramme(demoProgramme());
        zplat_test::clearPopups();
        list();
        EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
        EXPECT_EQ(probe::dataRows(), 12);
        EXPECT_EQ(Port_Serie_Ouvert, 1);
        EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [&] {
            if (c.goneBefore) sim.stop();
            else sim.addFault(Fault::hangUpAt('*', 5));
            list();
        }));
        sim.stop();
        probe::releasePort();
    }
}

// COM1 cannot be opened, so the opening shows a single time-out error. The listing still makes its
// 12 reads, which return nothing at once: 12 empty rows in under 0.4 s, with the port marked
// closed.
TEST_F(ProgrammeMemory, TimedAPortThatCannotOpenGivesTwelveEmptyRows) {
    setenv("ZEPHIRAK_COM1", "/nonexistent/zephirak-tty", 1);
    Mesure.port_com = 1;

    const auto t0 = std::chrono::steady_clock::now();
    list();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT})) << "shown once, by the opening";
    EXPECT_EQ(probe::dataRows(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(probe::dataRow(i), "") << i;
    EXPECT_EQ(inc, 12);
    EXPECT_LT(seconds, 0.4) << "reads on a closed port do not wait";
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [&] { list(); }));
}

}  // namespace
