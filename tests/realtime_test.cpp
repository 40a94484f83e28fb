// Real-time runs against the simulated meter on a pseudo-terminal: Run, the timer's ticks (called
// directly, with the clock set), the readings and their checks, the curve, the sliding window,
// the 6-minute mean, the alarm lines, Stop and the menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QListWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QThread>

#include "analysis.h"
#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "scrollbar.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "testing.h"
#include "toolbar/toolbar_testing.h"
#include "ui/graph_control.h"
#include "ui/ui_internal.h"
#include "userint.h"

using namespace fieldmeter;

namespace {

zui::GraphControl *graph() {
    return dynamic_cast<zui::GraphControl *>(zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_GRAPH));
}

std::vector<std::string> xLabels() {
    std::vector<std::string> out;
    for (const auto &it : graph()->axis(VAL_XAXIS).items) out.push_back(it.first.toStdString());
    return out;
}

std::vector<double> xLabelPositions() {
    std::vector<double> out;
    for (const auto &it : graph()->axis(VAL_XAXIS).items) out.push_back(it.second);
    return out;
}

// A row as a reading lists it, before Stop numbers it.
std::string reading(const char *time, const char *value, const char *kind = "       ", const char *unit = "V/m") {
    return std::string(time) + "  " + value + "   " + kind + "  " + unit;
}

std::string numbered(int n, const std::string &row) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "N\xB0%4d ", n);
    return prefix + row;
}

// A "?" reply with its lead byte: columns 25-32 the value, 33 on the unit.
std::string replyLine(const char *middle, const char *valueAndUnit) {
    std::string body = std::string("   12:00:00 ") + middle;
    body.resize(25, ' ');
    return "\n" + body + valueAndUnit;
}

std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int i = 0; i < probe::dataRows(); ++i) out.push_back(probe::dataRow(i));
    return out;
}

int timerEnabled() {
    int on = -1;
    GetCtrlAttribute(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, ATTR_ENABLED, &on);
    return on;
}

int selectedRow() {
    int i = -1;
    GetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, &i);
    return i;
}

bool portClosed(int port) { return FlushInQ(port) == RS232_ERR_PORT_NOT_OPEN; }

// What a box shown during a run finds: whether the run is over, its timer off and the menus back.
std::string runState() {
    std::string state = timerEnabled() ? "timer on" : "timer off";
    state += MesureEnCours ? ", running" : ", stopped";
    state += probe::menuDimmed(MENU_PARAMETRE) ? ", menus dimmed" : ", menus back";
    return state;
}
const char STOPPED[] = "timer off, stopped, menus back";

std::string display(int control) { return probe::ctrlText(Fen_graph[Afficheur], control); }
int shown(int control) { return probe::ctrlVisible(Fen_graph[Afficheur], control); }

class Realtime : public ::testing::Test {
protected:
    Simulator sim;

    void SetUp() override {
        ASSERT_EQ(probe::startProgram("realtime"), 0);
        std::string error;
        ASSERT_TRUE(sim.start(&error)) << error;
        setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);
        Mesure.port_com = 1;
        zplat_test::setClock(10, 0, 0);
        // A run of 5 intervals of 2 s, as Setup > Real-time curve leaves it.
        Mesure.intervalle_s = 2.0;
        NombrePointFin = 5;
        Roll = 0;
        Moyenne = 0;
        HeureFinFixee = FIN_DUREE;
        zplat_test::clearPopups();
        zplat_test::setPopupStateProbe(runState);
    }

    void TearDown() override {
        zplat_test::setPopupStateProbe({});
        CloseCom(1);
        Port_Serie_Ouvert = 0;
        sim.stop();
        unsetenv("ZEPHIRAK_COM1");
        zplat_test::setClock(-1, 0, 0);
    }

    void run() { Gestion_fichier(menu, MENU_FICHIER_LANCER, 0, 0); }
    void stop() { Gestion_fichier(menu, MENU_FICHIER_STOP, 0, 0); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            TimerCallback(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, EVENT_TIMER_TICK, 0, 0, 0);
    }
    void setValue(double v, Unit u = Unit::VoltPerMetre) {
        Reading r = sim.reading();
        r.value = v;
        r.unit = u;
        sim.setReading(r);
    }
    const zui::GraphPlot *curve() { return graph()->plot(Mesure.traces[COURBE_TEMPS_REEL]); }
    // Continuous monitoring over a window of three points from h:m:s, then `ticks` readings.
    void monitorThreePoints(int h, int m, int s, double interval, int ticks) {
        zplat_test::setClock(h, m, s);
        Mesure.intervalle_s = interval;
        NombrePointFin = 2;
        Roll = 1;
        run();
        tick(ticks);
    }
};

// ---- a run from Run to Stop ---------------------------------------------------------------

TEST_F(Realtime, RunOfNIntervalsTakesNPlusOneReadingsAndStopsAtTheTickAfterTheLast) {
    run();
    EXPECT_EQ(TypeDonnees, DONNEES_SURV);
    EXPECT_EQ(MesureEnCours, 1);
    EXPECT_EQ(probe::dataRows(), 1);
    EXPECT_EQ(timerEnabled(), 1);
    double interval = 0;
    GetCtrlAttribute(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, ATTR_INTERVAL, &interval);
    EXPECT_EQ(interval, 2.0);

    // A commit on the timer control is no tick.
    TimerCallback(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(probe::dataRows(), 1);

    for (int k = 1; k <= 5; ++k) {
        setValue(k + 1.0);
        tick();
        EXPECT_EQ(probe::dataRows(), k + 1);
        EXPECT_EQ(timerEnabled(), 1);
    }
    EXPECT_EQ(NombreMesure, 6);
    tick();  // the one after the last reading
    EXPECT_EQ(timerEnabled(), 0);
    EXPECT_EQ(MesureEnCours, 0);
    EXPECT_EQ(sim.commands(), "?&?????");  // the status only with the first reading at 2 s

    const char *times[] = {"10:00:00", "10:00:02", "10:00:04", "10:00:06", "10:00:08", "10:00:10"};
    const char *values[] = {"  1.0", "  2.0", "  3.0", "  4.0", "  5.0", "  6.0"};
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) expected.push_back(numbered(i + 1, reading(times[i], values[i])));
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(selectedRow(), 5);
    ASSERT_NE(curve(), nullptr);
    EXPECT_EQ(curve()->y, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(curve()->colour, color[COULEUR_TEMPS_REEL]);
    EXPECT_EQ(pointX[COURBE_TEMPS_REEL][5], 10.0);
    EXPECT_TRUE(zplat_test::popups().empty());
}

TEST_F(Realtime, MenusAndToolbarDuringARunAndAfterStop) {
    fichier_menu[0] = NewMenuItem(menu, MENU_FICHIER, "__1 /TMP/A.DAT", MENU_FICHIER_RECENTS, 0, Gestion_fichier, 0);
    run();
    const int others[] = {MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS, MENU_AFFICHAGE, MENU_FENETRE, MENU_AIDE};
    const int fileItems[] = {MENU_FICHIER_NOUVEAU, MENU_FICHIER_OUVRIR, MENU_FICHIER_ENREGIST, MENU_FICHIER_IMPORTER,
                             MENU_FICHIER_LANCER,  MENU_FICHIER_IMPRIMER, MENU_FICHIER_QUITTER, fichier_menu[0]};
    for (int m : others) EXPECT_EQ(probe::menuDimmed(m), 1) << m;
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER), 0);
    for (int i : fileItems) EXPECT_EQ(probe::menuDimmed(i), 1) << i;
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_STOP), 0);

    // Stop, the graph tools and Help stay usable; the separators between dimmed buttons go grey.
    const std::string during = "DDDEDDDDDDEEEDEEDDDDDDDE";
    const std::string after = "EEEDEEDEEEEEEDEEEDDDEEDE";
    auto toolbar = [] {
        std::string s;
        for (int p = 1; p <= 24; ++p) s += zplat_test::toolbarItemDimmed(gToolbar, p) ? 'D' : 'E';
        return s;
    };
    std::string now = toolbar();
    for (int p : {7, 14, 20, 23}) now[size_t(p - 1)] = during[size_t(p - 1)];  // not touched
    EXPECT_EQ(now, during);

    stop();
    for (int m : others) EXPECT_EQ(probe::menuDimmed(m), 0) << m;
    for (int i : fileItems) EXPECT_EQ(probe::menuDimmed(i), 0) << i;
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_STOP), 1);
    // Next and Previous Session stay dimmed, as their buttons do.
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 1);
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONMOINS), 1);
    now = toolbar();
    for (int p : {7, 14, 20, 23}) now[size_t(p - 1)] = after[size_t(p - 1)];
    EXPECT_EQ(now, after);
}

TEST_F(Realtime, RunWithoutValidatedSettingsDoesNothing) {
    HeureFinFixee = FIN_AUCUNE;
    run();
    EXPECT_EQ(MesureEnCours, 0);
    EXPECT_EQ(sim.commands(), "");
    EXPECT_EQ(probe::menuDimmed(MENU_PARAMETRE), 0);
    EXPECT_EQ(timerEnabled(), 0);
}

// ---- the fixed end time -----------------------------------------------------------------

TEST_F(Realtime, EndTimeBecomesADurationAndACountOfIntervals) {
    struct Case {
        int now[3], end[3];
        double interval;
        int code;
        double duration;
        int intervals;
    } cases[] = {
        {{12, 0, 0}, {12, 0, 0}, 2.0, ERR_FIN_ENREGISTREMENT, 0.0, -1},
        {{12, 0, 0}, {11, 59, 59}, 30.0, 0, 86399.0, 2879},
        {{12, 0, 0}, {11, 59, 59}, 1.0, ERR_NOMBRE_POINTS, 86399.0, -1},
        {{10, 0, 0}, {11, 6, 40}, 1.0, 0, 4000.0, 4000},    // exactly 4000 intervals
        {{10, 0, 0}, {12, 13, 21}, 2.0, ERR_NOMBRE_POINTS, 8001.0, -1},  // 4000.5
        {{23, 59, 50}, {0, 0, 10}, 2.0, 0, 20.0, 10},
        {{10, 30, 45}, {10, 30, 15}, 30.0, 0, 86370.0, 2879},
    };
    for (const Case &c : cases) {
        zplat_test::setClock(c.now[0], c.now[1], c.now[2]);
        heuFin = c.end[0], minFin = c.end[1], secFin = c.end[2];
        Mesure.intervalle_s = c.interval;
        NombrePointFin = -1;
        HeureFinFixee = FIN_HEURE;
        EXPECT_EQ(CalculVerifTempsSurv(), c.code) << c.end[0] << ":" << c.end[1] << ":" << c.end[2];
        EXPECT_EQ(Mesure.duree_s, c.duration);
        EXPECT_EQ(NombrePointFin, c.intervals);
        EXPECT_EQ(HeureFinFixee, c.code == 0 ? FIN_HEURE : FIN_AUCUNE);
    }
}

TEST_F(Realtime, FailedEndTimeCheckStartsNoRunAndLeavesOnlyStopUsable) {
    HeureFinFixee = FIN_HEURE;
    heuFin = 10, minFin = 0, secFin = 0;  // the present second
    run();
    EXPECT_TRUE(probe::errorBoxesShown({ERR_FIN_ENREGISTREMENT}));
    EXPECT_EQ(sim.commands(), "");
    EXPECT_EQ(MesureEnCours, 0);
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_LANCER), 1);
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_STOP), 0);
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, BOUTON_LANCE));
    EXPECT_FALSE(zplat_test::toolbarItemDimmed(gToolbar, BOUTON_STOP));
    EXPECT_EQ(probe::menuDimmed(MENU_PARAMETRE), 0);

    // Stop now touches no row of what the list holds.
    InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, "N\xB0  1 a line", "N\xB0  1 a line");
    NombreMesure = 40;
    stop();
    EXPECT_EQ(rows(), std::vector<std::string>{"N\xB0  1 a line"});
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_STOP), 0);

    EXPECT_TRUE(probe::errorBoxesAgain({ERR_FIN_ENREGISTREMENT}, [&] {
        HeureFinFixee = FIN_HEURE;
        run();
    }));
}

TEST_F(Realtime, RunWithAnEndTimeRecordsUpToIt) {
    HeureFinFixee = FIN_HEURE;
    heuFin = 10, minFin = 0, secFin = 6;
    run();
    EXPECT_EQ(NombrePointFin, 3);
    tick(3);
    EXPECT_EQ(timerEnabled(), 1);
    tick();
    EXPECT_EQ(timerEnabled(), 0);
    EXPECT_EQ(probe::dataRows(), 4);
    EXPECT_EQ(HeureFinFixee, FIN_HEURE);  // Run can start again
}

// ---- the status cadence -------------------------------------------------------------------

TEST_F(Realtime, StatusGoesWithTheFirstReadingAndEveryFourthAboveFiveSeconds) {
    struct Case {
        double interval;
        const char *commands;
    } cases[] = {{5.0, "?&?????????"}, {5.5, "?&????&????&?"}};
    for (const Case &c : cases) {
        Mesure.intervalle_s = c.interval;
        NombrePointFin = 20;
        sim.clearCommands();
        run();
        tick(9);  // ten readings
        EXPECT_EQ(sim.commands(), c.commands) << c.interval;
        stop();
    }
}

// ---- reading errors -----------------------------------------------------------------------

TEST_F(Realtime, ReadingErrorAtATickStopsTheRunThenShowsTheCode) {
    struct Case {
        const char *what;
        Fault fault;
        Reading reading;
        Status status;
        int code;
        bool portOpen;
    };
    Reading busy;
    busy.busy = true;
    Reading switchError;
    switchError.switchError = true;
    Reading switchErrorNoLead = switchError;
    switchErrorNoLead.leadByte = -1;
    Reading ampere;
    ampere.unit = Unit::AmperePerMetre;
    Status noBat;
    noBat.withBat = false;
    Status noCapt;
    noCapt.withCapt = false;
    const Fault none = Fault::noAnswer('!');
    const Case cases[] = {
        {"two time-outs", Fault::noAnswer('?', 2), Reading(), Status(), ERR_TIME_OUT, false},
        {"busy", none, busy, Status(), ERR_MESURES_AUTO, true},
        {"busy after a stray byte", Fault::strayByte('?', 0, 'x'), busy, Status(), ERR_MESURES_AUTO, true},
        {"busy after a zero byte", Fault::strayByte('?', 0, '\0'), busy, Status(), ERR_MESURES_AUTO, true},
        {"lower-case dt", Fault::replace('?', 0, replyLine("dt", "    1.00V/m")), Reading(), Status(),
         ERR_MESURES_AUTO, true},
        // Busy and switch replies are the meter's own, whatever their value columns hold.
        {"busy, no figure", Fault::replace('?', 0, replyLine("DT", "--------V/m")), Reading(), Status(),
         ERR_MESURES_AUTO, true},
        {"ER1 and more", Fault::replace('?', 0, "\nER1" + std::string(40, '-')), Reading(), Status(),
         ERR_POSITION_COMMUTATEUR, true},
        {"ER1 after the lead byte", none, switchError, Status(), ERR_POSITION_COMMUTATEUR, true},
        {"ER1 first", none, switchErrorNoLead, Status(), ERR_POSITION_COMMUTATEUR, true},
        {"unit changed", none, ampere, Status(), ERR_CHANGEMENT_COMMUTATEUR, true},
        {"status without BAT", none, Reading(), noBat, ERR_TIME_OUT, false},
        {"status without CAPT", none, Reading(), noCapt, ERR_TIME_OUT, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mesure.intervalle_s = 6.0;  // the status comes again with the fifth reading
        NombrePointFin = 10;
        sim.setReading(Reading());
        sim.setStatus(Status());
        run();
        tick(3);
        ASSERT_EQ(probe::dataRows(), 4);
        zplat_test::clearPopups();
        sim.addFault(c.fault);
        sim.setReading(c.reading);
        sim.setStatus(c.status);
        tick();
        sim.clearFaults();
        EXPECT_TRUE(probe::errorBoxesShown({c.code}));
        for (const auto &box : zplat_test::popups()) EXPECT_EQ(box.state, STOPPED);
        EXPECT_EQ(timerEnabled(), 0);
        EXPECT_EQ(MesureEnCours, 0);
        EXPECT_EQ(probe::menuDimmed(MENU_PARAMETRE), 0);
        EXPECT_EQ(NombreMesure, 4);
        EXPECT_EQ(rows().back(), numbered(4, reading("10:00:18", "  1.0")));
        // The failed reading cleared nothing: the curve and the Display window show the last one.
        ASSERT_NE(curve(), nullptr);
        EXPECT_EQ(curve()->size(), size_t(4));
        EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), "10:00:18");
        EXPECT_STREQ(UniteMesure, "V/m");
        EXPECT_EQ(Port_Serie_Ouvert, c.portOpen ? 1 : 0);
        EXPECT_EQ(portClosed(1), !c.portOpen);
        EXPECT_TRUE(probe::errorBoxesAgain({c.code}, [&] {
            sim.setReading(Reading());
            sim.setStatus(Status());
            run();
            tick(3);
            sim.addFault(c.fault);
            sim.setReading(c.reading);
            sim.setStatus(c.status);
            tick();
            sim.clearFaults();
        }));
    }
}

TEST_F(Realtime, OneTimeOutReopensThePortAndAsksAgain) {
    run();
    sim.clearCommands();
    sim.addFault(Fault::noAnswer('?'));
    setValue(7.0);
    tick();
    EXPECT_EQ(sim.commands(), "??");
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(Port_Serie_Ouvert, 1);
    EXPECT_EQ(probe::dataRow(1), reading("10:00:02", "  7.0"));
}

TEST_F(Realtime, FirstReadingWithTheMeterOffShowsTwentyAfterTheMenusCameBack) {
    sim.addFault(Fault::noAnswer('?', -1));
    run();
    EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
    ASSERT_FALSE(zplat_test::popups().empty());
    EXPECT_EQ(zplat_test::popups().back().state, STOPPED);
    EXPECT_EQ(probe::dataRows(), 0);
    EXPECT_EQ(timerEnabled(), 0);
    EXPECT_EQ(MesureEnCours, 0);
    EXPECT_EQ(probe::menuDimmed(MENU_PARAMETRE), 0);
    EXPECT_EQ(probe::menuDimmed(MENU_FICHIER_LANCER), 0);
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    EXPECT_EQ(TypeDonnees, DONNEES_SURV);
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [&] { run(); }));
}

TEST_F(Realtime, ReadOnAPortThatFailedIsNoReadingOfZero) {
    run();
    CloseCom(1);  // as after a reopen that failed
    tick();
    EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
    EXPECT_EQ(probe::dataRows(), 1);
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [&] {
        run();
        CloseCom(1);
        tick();
    }));
}

// The meter unplugged while it sends its status: error 20 with the port marked closed, so that
// with the meter back the next Run opens the port again and reads.
TEST_F(Realtime, AStatusCutByAHangUpClosesThePortAndTheNextRunOpensItAgain) {
    TimedReply cut;
    cut.bytes = statusReply(Status());
    cut.hangUpAt = 14;  // past the battery figure, before the probe code
    ASSERT_NE(cut.bytes.substr(0, 14).find("BAT"), std::string::npos);
    sim.setTimedReplies('&', {cut});
    run();
    EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
    EXPECT_EQ(probe::dataRows(), 0);
    EXPECT_EQ(Port_Serie_Ouvert, 0);

    sim.stop();
    sim.setTimedReplies('&', {});
    ASSERT_TRUE(probe::connectMeter(sim));
    zplat_test::clearPopups();
    run();
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(probe::dataRows(), 1);
    EXPECT_EQ(Port_Serie_Ouvert, 1);
}

// At the meter's real 1200 baud the 70 status bytes need longer than the read's 0.5 s: the tail
// comes in after the read and must not be taken for the start of the next reply. The platform's
// timer paces the run, as it does for the user.
TEST_F(Realtime, TimedRunPacedAt1200BaudReadsEveryReplyWhole) {
    sim.setByteRate(kRealByteRate);
    Mesure.intervalle_s = 1.0;
    NombrePointFin = 2;
    setValue(3.5);
    run();
    ASSERT_EQ(timerEnabled(), 1);
    QElapsedTimer waited;
    waited.start();
    while (MesureEnCours && waited.elapsed() < 15000) QApplication::processEvents(QEventLoop::AllEvents, 50);

    EXPECT_EQ(MesureEnCours, 0);
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(sim.commands(), "?&??");
    EXPECT_EQ(rows(), (std::vector<std::string>{numbered(1, reading("10:00:00", "  3.5")),
                                                numbered(2, reading("10:00:01", "  3.5")),
                                                numbered(3, reading("10:00:02", "  3.5"))}));
}

// ---- the reply and the Display window ------------------------------------------------------

TEST_F(Realtime, ReplyColumnsValueUnitAndKind) {
    struct Case {
        const char *what;
        double value;
        Unit unit;
        Filter filter;
        int lead;
        const char *value_text, *kind;
        double y;
        const char *unit_text;
        int smooth, peak;
    } cases[] = {
        {"rounded", 12.34, Unit::VoltPerMetre, Filter::None, '\n', " 12.3", "       ", 12.3, "V/m", 0, 0},
        {"smooth A/m", 0.07, Unit::AmperePerMetre, Filter::Smooth, '\n', "  0.1", "SMOOTH ", 0.1, "A/m", 1, 0},
        {"peak uW", 345.6, Unit::MicrowattPerSquareCm, Filter::Peak, '\n', "345.6", "PEAK   ", 345.6,
         "\xB5W/cm\xB2", 0, 1},
        // A leading CR stays: the columns move by one and the unit letter falls on a digit.
        {"leading CR", 12.34, Unit::VoltPerMetre, Filter::None, '\r', " 12.3", "       ", 12.3, "", 0, 0},
        // A zero byte of line noise is a lead byte like any other.
        {"leading zero byte", 12.34, Unit::VoltPerMetre, Filter::Smooth, 0, " 12.3", "SMOOTH ", 12.3, "V/m", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UniteMesure[0] = '\0';
        Reading r;
        r.value = c.value;
        r.unit = c.unit;
        r.filter = c.filter;
        r.leadByte = c.lead;
        sim.setReading(r);
        run();
        EXPECT_TRUE(zplat_test::popups().empty());
        EXPECT_EQ(probe::dataRow(0), reading("10:00:00", c.value_text, c.kind, c.unit_text));
        EXPECT_EQ(pointY[COURBE_TEMPS_REEL][0], c.y);
        EXPECT_STREQ(UniteMesure, c.unit_text);
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", c.y);
        EXPECT_EQ(display(PANEL_AFFICHEUR_VALEUR), text);
        EXPECT_EQ(display(PANEL_AFFICHEUR_UNITE), c.unit_text);
        EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), "10:00:00");
        EXPECT_EQ(shown(PANEL_AFFICHEUR_SMOOTH), c.smooth);
        EXPECT_EQ(shown(PANEL_AFFICHEUR_PEAK), c.peak);
        stop();
    }
}

// The value field holds a decimal number, or blanks, which read 0.0. A reply fills at most the
// 50 bytes of the read before its EOT.
TEST_F(Realtime, ValueFieldIsADecimalNumberOrNothing) {
    std::string fifty = replyLine("", "    4.00V/m SMOOTH");
    fifty.resize(50, ' ');
    const struct {
        const char *what;
        std::string reply;  // without its EOT
        double y;
        const char *kind;
    } cases[] = {
        {"negative", replyLine("", "   -2.50V/m"), -2.5, "       "},
        {"exponent", replyLine("", " 1.5e+01V/m"), 15.0, "       "},
        {"plus sign", replyLine("", "      +3V/m"), 3.0, "       "},
        {"rounded", replyLine("", "   12.34V/m"), 12.3, "       "},
        {"blank field", replyLine("", "        V/m"), 0.0, "       "},
        {"figure on the left of its field", replyLine("", "2.5     V/m"), 2.5, "       "},
        {"fifty bytes, then the EOT", fifty, 4.0, "SMOOTH "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sim.setRawReplies('?', {c.reply + '\x04'});
        run();
        EXPECT_TRUE(zplat_test::popups().empty());
        EXPECT_EQ(sim.commands(), "?&") << "no restart";
        EXPECT_EQ(pointY[COURBE_TEMPS_REEL][0], c.y);
        char text[16];
        std::snprintf(text, sizeof text, "%5.1f", c.y);
        EXPECT_EQ(probe::dataRow(0), reading("10:00:00", text, c.kind));
        stop();
        sim.clearCommands();
    }
}

// What the meter sends that is no reply (noise, a line that does not end, another program's
// traffic, a value field that holds no number) counts as a time-out: the link restarts once, and
// a second such reply ends the reading with error 20, the port closed and nothing listed.
TEST_F(Realtime, TimedAReplyThatIsNoReadingCountsAsATimeOut) {
    std::string dump;
    for (const std::string &line : demoMemory()) dump += line + "\r\n";
    std::string fiftyOne = replyLine("", "    4.25V/m");
    fiftyOne.resize(51, ' ');
    const struct {
        const char *what;
        std::string reply;
        bool endless = false;  // still coming in when the link restarts: no second chance
    } cases[] = {
        {"sixty nines without an end byte", std::string(60, '9')},
        {"a line that never ends", std::string(1 << 16, 'x'), true},
        {"another program's dump", dump},
        {"fifty-one bytes, then the EOT", fiftyOne + '\x04'},
        {"seven bytes of junk", "\nq#r~%z" + std::string("\x04")},
        {"cut before the value field", replyLine("", "").substr(0, 20) + '\x04'},
        {"cut inside the value field", replyLine("", "   12") + '\x04'},
        {"a value without its last byte", replyLine("", "   12.3") + '\x04'},
        {"noise", "\n" + noiseBytes(45, 3) + '\x04'},
        {"hexadecimal", replyLine("", "    0x10V/m") + '\x04'},
        {"not a number", replyLine("", "     nanV/m") + '\x04'},
        {"infinite", replyLine("", "    -infV/m") + '\x04'},
        {"beyond a double", replyLine("", "   1e999V/m") + '\x04'},
        {"letters after the figure", replyLine("", "  12.3abV/m") + '\x04'},
        {"a zero byte in the field", replyLine("", "") + std::string("   1\0" "2.5V/m", 11) + '\x04'},
    };
    for (const auto &c : cases) {
        for (int times : {1, 2}) {
            if (c.endless && times == 1) continue;
            SCOPED_TRACE(std::string(c.what) + (times == 1 ? ", once" : ", twice"));
            sim.setRawReplies('?', {});
            setValue(1.0);
            run();
            ASSERT_EQ(probe::dataRows(), 1);
            sim.clearCommands();
            setValue(7.0);
            const std::string good = sim.replyTo('?');
            sim.setRawReplies('?', times == 1 ? std::vector<std::string>{c.reply, good} : std::vector<std::string>{c.reply});
            tick();
            // The line still coming in answers the second "?" at once, before the meter has
            // even taken it.
            for (int i = 0; c.endless && i < 200 && sim.commands() != "??"; ++i) QThread::msleep(5);
            EXPECT_EQ(sim.commands(), "??");
            if (times == 1) {
                EXPECT_TRUE(zplat_test::popups().empty());
                EXPECT_EQ(rows().back(), reading("10:00:02", "  7.0"));
                EXPECT_EQ(Port_Serie_Ouvert, 1);
                stop();
            } else {
                EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
                for (const auto &box : zplat_test::popups()) EXPECT_EQ(box.state, STOPPED);
                EXPECT_EQ(NombreMesure, 1);
                EXPECT_EQ(rows(), std::vector<std::string>{numbered(1, reading("10:00:00", "  1.0"))});
                ASSERT_NE(curve(), nullptr);
                EXPECT_EQ(curve()->y, std::vector<double>{1.0});
                EXPECT_EQ(display(PANEL_AFFICHEUR_VALEUR), "1.0");
                EXPECT_EQ(Port_Serie_Ouvert, 0);
                EXPECT_TRUE(portClosed(1));
            }
            zplat_test::clearPopups();
        }
    }
    sim.setRawReplies('?', {});
}

// Run's own first reading takes such a reply as no reading too: the link restarts and the run
// begins on the good reply that follows; given again, error 20 and no run, nothing listed.
TEST_F(Realtime, AReplyThatIsNoReadingAtRunStartsNoRunFromIt) {
    std::string fiftyOne = replyLine("", "    4.25V/m");
    fiftyOne.resize(51, ' ');
    const struct {
        const char *what;
        std::string reply;
    } cases[] = {
        {"noise after the figure", replyLine("", "  12.3#~V/m") + '\x04'},
        {"fifty-one bytes, then the EOT", fiftyOne + '\x04'},
    };
    setValue(7.0);
    const std::string good = sim.replyTo('?');
    for (const auto &c : cases) {
        for (int times : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + (times == 1 ? ", once" : ", twice"));
            sim.setRawReplies('?', times == 1 ? std::vector<std::string>{c.reply, good} : std::vector<std::string>{c.reply});
            run();
            EXPECT_EQ(sim.commands().substr(0, 2), "??");
            if (times == 1) {
                EXPECT_TRUE(zplat_test::popups().empty());
                EXPECT_EQ(MesureEnCours, 1);
                EXPECT_EQ(rows(), std::vector<std::string>{reading("10:00:00", "  7.0")});
                EXPECT_EQ(pointY[COURBE_TEMPS_REEL][0], 7.0);
                stop();
            } else {
                EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
                EXPECT_EQ(MesureEnCours, 0);
                EXPECT_EQ(timerEnabled(), 0);
                EXPECT_EQ(probe::dataRows(), 0);
                EXPECT_EQ(Port_Serie_Ouvert, 0);
            }
            zplat_test::clearPopups();
            sim.clearCommands();
        }
    }
    sim.setRawReplies('?', {});
}

// The unit is held from the first reading on: a change at the very next one, the first tick after
// Run, ends the run with error 34.
TEST_F(Realtime, AUnitChangedAtTheSecondReadingEndsTheRun) {
    const struct {
        Unit first, second;
    } cases[] = {
        {Unit::VoltPerMetre, Unit::AmperePerMetre},
        {Unit::AmperePerMetre, Unit::MicrowattPerSquareCm},
        {Unit::MicrowattPerSquareCm, Unit::VoltPerMetre},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(unitText(c.second));
        setValue(1.0, c.first);
        run();
        ASSERT_EQ(NombreMesure, 1);
        zplat_test::clearPopups();
        setValue(2.0, c.second);
        tick();
        EXPECT_TRUE(probe::errorBoxesShown({ERR_CHANGEMENT_COMMUTATEUR}));
        for (const auto &box : zplat_test::popups()) EXPECT_EQ(box.state, STOPPED);
        EXPECT_EQ(NombreMesure, 1);
        EXPECT_EQ(rows(), std::vector<std::string>{numbered(1, reading("10:00:00", "  1.0", "       ",
                                                                        unitText(c.first).c_str()))});
        EXPECT_EQ(UniteMesure, unitText(c.first));
        zplat_test::clearPopups();
    }
}

TEST_F(Realtime, UnitOfTheRunHoldsAndAnUnknownLetterKeepsIt) {
    setValue(1.0, Unit::AmperePerMetre);
    run();
    EXPECT_STREQ(UniteMesure, "A/m");
    sim.addFault(Fault::replace('?', 0, replyLine("", "    2.00x/m")));
    tick();
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(probe::dataRow(1), reading("10:00:02", "  2.0", "       ", "A/m"));
    // A new run adopts the reply's unit whatever the last one was.
    stop();
    setValue(1.0, Unit::VoltPerMetre);
    run();
    EXPECT_STREQ(UniteMesure, "V/m");
}

TEST_F(Realtime, StatusDecidesBatterySignAndAntennaUntilTheNextStatus) {
    Mesure.intervalle_s = 6.0;
    NombrePointFin = 10;
    Status s;
    s.battery = 9;
    s.probe = 255;
    sim.setStatus(s);
    setValue(3.3);
    run();
    EXPECT_EQ(shown(PANEL_AFFICHEUR_BATTERIE), 1);
    EXPECT_EQ(display(PANEL_AFFICHEUR_VALEUR), "ANT");
    EXPECT_EQ(probe::dataRow(0), reading("10:00:00", "  3.3"));

    s.battery = 10;
    s.probe = 1;
    sim.setStatus(s);
    tick(3);  // no status with readings 2 to 4
    EXPECT_EQ(display(PANEL_AFFICHEUR_VALEUR), "ANT");
    EXPECT_EQ(shown(PANEL_AFFICHEUR_BATTERIE), 1);
    tick();  // the fifth brings one
    EXPECT_EQ(display(PANEL_AFFICHEUR_VALEUR), "3.3");
    EXPECT_EQ(shown(PANEL_AFFICHEUR_BATTERIE), 0);
    EXPECT_EQ(CapteurANT, 0);

    // A zero byte of line noise ahead of the tags hides neither of them.
    s.battery = 9;
    s.probe = 255;
    sim.setStatus(s);
    sim.addFault(Fault::strayByte('&', 0, '\0'));
    tick(4);
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(Port_Serie_Ouvert, 1);
    EXPECT_EQ(shown(PANEL_AFFICHEUR_BATTERIE), 1);
    EXPECT_EQ(display(PANEL_AFFICHEUR_VALEUR), "ANT");
}

// ---- time, labels and the view -------------------------------------------------------------

TEST_F(Realtime, TimesCountFromTheStartByTheInterval) {
    NombrePointFin = 10;
    run();
    EXPECT_EQ(xLabels(), (std::vector<std::string>{"10:00:00", "10:00:20", "10:00:40", "10:01:00", "10:01:20"}));
    EXPECT_EQ(xLabelPositions(), (std::vector<double>{0, 10, 20, 30, 40}));
    zplat_test::advanceClock(500);  // the clock is read only by the first reading
    tick(5);
    EXPECT_EQ(probe::dataRow(5), reading("10:00:10", "  1.0"));
    stop();

    zplat_test::setClock(23, 59, 58);
    run();
    tick();
    EXPECT_EQ(probe::dataRow(1), reading("00:00:00", "  1.0"));
    stop();

    // A view scrolled to 80..120 labels its left end with start + 80 intervals.
    SetAxisScalingMode(Fen_graph[Graph], PANEL_GRAPH_GRAPH, VAL_XAXIS, VAL_MANUAL, 80.0, 120.0);
    zplat_test::setClock(10, 0, 0);
    run();
    EXPECT_EQ(xLabels().front(), "10:02:40");
    EXPECT_EQ(xLabelPositions().front(), 80.0);
}

TEST_F(Realtime, FortyFirstReadingWidensTheViewOneStep) {
    NombrePointFin = 50;
    run();
    tick(39);
    EXPECT_EQ(InfoGraph.facteur_zoom, 1.0);
    tick();
    EXPECT_EQ(NombreMesure, 41);
    EXPECT_EQ(InfoGraph.facteur_zoom, 0.5);
}

// ---- continuous monitoring ---------------------------------------------------------------

TEST_F(Realtime, MonitoringSlidesTheWindowAndStopRenumbersFromTheOldestKept) {
    Mesure.intervalle_s = 6.0;  // the window holds 4 points: the status comes with every slide
    NombrePointFin = 3;
    Roll = 1;
    for (int k = 0; k < 4; ++k) {
        setValue(k + 1.0);
        k == 0 ? run() : tick();
    }
    EXPECT_EQ(InfoRoll, 0);
    setValue(5.0);
    tick();
    EXPECT_EQ(InfoRoll, 1);
    setValue(6.0);
    tick();
    EXPECT_EQ(sim.commands(), "?&????&?&");
    EXPECT_EQ(NombreMesure, 4);
    EXPECT_EQ(inc, 4);
    EXPECT_EQ(rows(), (std::vector<std::string>{reading("10:00:12", "  3.0"), reading("10:00:18", "  4.0"),
                                                reading("10:00:24", "  5.0"), reading("10:00:30", "  6.0")}));
    EXPECT_EQ(curve()->y, (std::vector<double>{3, 4, 5, 6}));
    EXPECT_EQ(pointX[COURBE_TEMPS_REEL][0], 12.0);
    EXPECT_EQ(pointX[COURBE_TEMPS_REEL][3], 30.0);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(xLabels().front(), "10:00:12");  // based on the oldest point kept
    EXPECT_EQ(xLabels().back(), "10:04:12");
    EXPECT_EQ(timerEnabled(), 1);

    stop();
    EXPECT_EQ(InfoRoll, 0);
    EXPECT_EQ(rows().front(), numbered(1, reading("10:00:12", "  3.0")));
    EXPECT_EQ(rows().back(), numbered(4, reading("10:00:30", "  6.0")));
    EXPECT_EQ(heu_depart * 3600 + min_depart * 60 + sec_depart, 10 * 3600 + 12);
}

// A click inside the Graph window while it is the active one is no new activation: the Display
// window and the list keep the newest reading. Stop then selects the last row, whether the
// window slid or not.
TEST_F(Realtime, AClickInTheActiveGraphWindowLeavesTheDisplayAloneAndStopSelectsTheLastRow) {
    for (bool monitoring : {false, true}) {
        SCOPED_TRACE(monitoring ? "continuous monitoring" : "run of set length");
        zplat_test::chooseMenuItem(menu, Fen_menu[Graph]);
        ASSERT_EQ(fen_activ, Graph);
        NombrePointFin = 3;
        Roll = monitoring ? 1 : 0;
        const int readings = monitoring ? 6 : 3;
        for (int k = 0; k < readings; ++k) {
            setValue(k + 1.0);
            k == 0 ? run() : tick();
        }
        ASSERT_EQ(MesureEnCours, 1);
        ASSERT_EQ(InfoRoll, monitoring ? 1 : 0);
        const std::string value = display(PANEL_AFFICHEUR_VALEUR), time = display(PANEL_AFFICHEUR_HEURE);
        const int newest = selectedRow();
        ASSERT_EQ(newest, NombreMesure - 1);

        // On the scroll bar's track, right of its thumb.
        QWidget *bar = zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR)->widget();
        const QPointF at(bar->width() - 30, bar->height() / 2);
        static quint64 stamp = 1000000;
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent ev(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            ev.setTimestamp(++stamp);
            QApplication::sendEvent(bar, &ev);
        }
        int barValue = 0;
        ScrollBar_GetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, &barValue);
        EXPECT_GT(barValue, 0) << "the click reached the bar";
        EXPECT_EQ(display(PANEL_AFFICHEUR_VALEUR), value);
        EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), time);
        EXPECT_EQ(selectedRow(), newest);

        stop();
        EXPECT_EQ(selectedRow(), NombreMesure - 1);
        EXPECT_EQ(probe::dataRow(NombreMesure - 1).substr(0, 7), monitoring ? "N\xB0   4 " : "N\xB0   3 ");
    }
}

// A run through midnight goes on at 00: positions count on by the interval, and the labels,
// the rows, the Display window and the read-outs give the same times of day.
TEST_F(Realtime, ARunThroughMidnightGoesOnAtZeroHours) {
    zplat_test::setClock(23, 59, 50);
    Mesure.intervalle_s = 5.0;
    NombrePointFin = 10;
    for (int k = 0; k < 5; ++k) {
        setValue(k + 1.0);
        k == 0 ? run() : tick();
    }
    EXPECT_EQ(xLabels(), (std::vector<std::string>{"23:59:50", "00:00:40", "00:01:30", "00:02:20", "00:03:10"}));
    EXPECT_EQ(std::vector<double>(pointX[COURBE_TEMPS_REEL], pointX[COURBE_TEMPS_REEL] + 5),
              (std::vector<double>{0, 5, 10, 15, 20}));
    EXPECT_EQ(rows(), (std::vector<std::string>{reading("23:59:50", "  1.0"), reading("23:59:55", "  2.0"),
                                                reading("00:00:00", "  3.0"), reading("00:00:05", "  4.0"),
                                                reading("00:00:10", "  5.0")}));
    EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), "00:00:10");

    // The graph's cursor and the Data list show the same times.
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
    ASSERT_EQ(SetGraphCursorIndex(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, Mesure.traces[COURBE_TEMPS_REEL], 3), 0);
    ValCurseur(Fen_graph[Graph], PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), "00:00:05");
    EXPECT_EQ(probe::ctrlText(Fen_graph[Graph], InfoGraph.textes_legende[0]), "X = 0:00:05");
    SetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, 2);
    IndexTableau(Fen_graph[Data], PANEL_DATA_LISTE, EVENT_VAL_CHANGED, 0, 0, 0);
    EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), "00:00:00");
    stop();
    EXPECT_EQ(rows().back(), numbered(5, reading("00:00:10", "  5.0")));
}

// The sliding window relabels its axis from the oldest point kept, hours wrapped at midnight,
// whether that point lies before or after it.
TEST_F(Realtime, TheSlidingWindowLabelsItsAxisPastMidnight) {
    monitorThreePoints(23, 59, 50, 5.0, 3);
    ASSERT_EQ(InfoRoll, 1);
    EXPECT_EQ(rows().front(), reading("23:59:55", "  1.0"));
    EXPECT_EQ(xLabels(), (std::vector<std::string>{"23:59:55", "00:00:45", "00:01:35", "00:02:25", "00:03:15"}));
    tick();
    EXPECT_EQ(rows(), (std::vector<std::string>{reading("00:00:00", "  1.0"), reading("00:00:05", "  1.0"),
                                                reading("00:00:10", "  1.0")}));
    EXPECT_EQ(xLabels(), (std::vector<std::string>{"00:00:00", "00:00:50", "00:01:40", "00:02:30", "00:03:20"}));
    EXPECT_EQ(xLabelPositions(), (std::vector<double>{0, 10, 20, 30, 40}));
    stop();
    // Stop moves the start to the oldest point kept without wrapping it.
    EXPECT_EQ(heu_depart, 24);
    EXPECT_EQ(min_depart, 0);
    EXPECT_EQ(sec_depart, 0);
    EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), "00:00:10");
}

// Continuous monitoring over days: every row is a time of day.
TEST_F(Realtime, MonitoringOverTwoMidnightsListsTimesOfDay) {
    monitorThreePoints(23, 0, 0, 3600.0, 49);
    EXPECT_EQ(rows(), (std::vector<std::string>{reading("22:00:00", "  1.0"), reading("23:00:00", "  1.0"),
                                                reading("00:00:00", "  1.0")}));
    EXPECT_EQ(display(PANEL_AFFICHEUR_HEURE), "00:00:00");
    EXPECT_EQ(xLabels().front(), "22:00:00");
}

TEST_F(Realtime, WindowOverFourThousandIntervalsKeepsItsNewestPoint) {
    run();
    // The window full at the widest setting: 4001 points and rows.
    NombrePointFin = NB_POINTS_MAX;
    Roll = 1;
    InfoRoll = 1;
    for (int i = 0; i <= NB_POINTS_MAX; ++i) {
        pointY[COURBE_TEMPS_REEL][i] = i % 100;
        pointX[COURBE_TEMPS_REEL][i] = 2.0 * i;
        if (i > 0) InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, "row", "row");
    }
    NombreMesure = inc = NB_POINTS_MAX + 1;
    setValue(77.0);
    tick();
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(NombreMesure, NB_POINTS_MAX + 1);
    EXPECT_EQ(probe::dataRows(), NB_POINTS_MAX + 1);
    EXPECT_EQ(pointY[COURBE_TEMPS_REEL][0], 1.0);
    EXPECT_EQ(pointX[COURBE_TEMPS_REEL][0], 2.0);
    EXPECT_EQ(pointY[COURBE_TEMPS_REEL][NB_POINTS_MAX], 77.0);
    EXPECT_EQ(pointX[COURBE_TEMPS_REEL][NB_POINTS_MAX], 2.0 * (NB_POINTS_MAX + 1));
    EXPECT_EQ(curve()->size(), size_t(NB_POINTS_MAX + 1));
    EXPECT_EQ(curve()->y.back(), 77.0);
    EXPECT_EQ(probe::dataRow(NB_POINTS_MAX), reading("12:13:22", " 77.0"));
}

TEST_F(Realtime, SixMinuteModeShowsTheMeanOfTheLast182Readings) {
    Mesure.intervalle_s = 2.0;
    NombrePointFin = 180;
    Roll = 1;
    Moyenne = 1;
    HeureFinFixee = FIN_DUREE;
    setValue(1.0);
    run();
    for (int k = 2; k <= 200; ++k) {
        setValue(k);
        tick();
        if (k == 3) EXPECT_EQ(pointY[COURBE_TEMPS_REEL][2], 2.0);
    }
    EXPECT_EQ(NombreMesure, 181);
    // Readings 19 to 200: the mean is 109.5.
    EXPECT_EQ(pointY[COURBE_TEMPS_REEL][180], 109.5);
    EXPECT_EQ(display(PANEL_AFFICHEUR_VALEUR), "109.5");
    EXPECT_EQ(probe::dataRows(), 181);
    EXPECT_EQ(probe::dataRow(180).substr(10, 5), "109.5");
}

// ---- alarm lines and beeps ------------------------------------------------------------------

TEST_F(Realtime, EachReadingRedrawsTheCurveAndTheActiveAlarmLines) {
    struct Case {
        int mode;
        std::vector<double> lines;
    } cases[] = {{ALARME_AUCUNE, {}}, {ALARME_BASSE, {2.0}}, {ALARME_HAUTE, {8.0}}, {ALARME_BASSE_HAUTE, {2.0, 8.0}}};
    for (const Case &c : cases) {
        InfoGraph.mode_alarme = c.mode;
        InfoGraph.seuil_bas = 2.0;
        InfoGraph.seuil_haut = 8.0;
        run();
        tick();
        std::vector<double> lines;
        for (const auto &[handle, p] : graph()->plots()) {
            if (handle == Mesure.traces[COURBE_TEMPS_REEL]) continue;
            ASSERT_EQ(p.x, (std::vector<double>{0.0, 4000.0})) << c.mode;
            EXPECT_EQ(p.y[0], p.y[1]);
            EXPECT_EQ(p.colour, VAL_BLACK);
            lines.push_back(p.y[0]);
        }
        EXPECT_EQ(lines, c.lines) << c.mode;
        EXPECT_EQ(graph()->plots().size(), c.lines.size() + 1);
        if (c.mode == ALARME_BASSE || c.mode == ALARME_BASSE_HAUTE)
            EXPECT_EQ(graph()->plot(InfoGraph.trace_seuil_bas)->y[0], 2.0);
        if (c.mode == ALARME_HAUTE || c.mode == ALARME_BASSE_HAUTE)
            EXPECT_EQ(graph()->plot(InfoGraph.trace_seuil_haut)->y[0], 8.0);
        stop();
    }
}

// ---- what a reading shows ----------------------------------------------------------------

// Counts the paints of a widget and notes what the graph held at each.
class Paints : public QObject {
public:
    std::vector<size_t> plotsAtPaint;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) plotsAtPaint.push_back(graph()->plots().size());
        return false;
    }
};

// The timer's tick and the event loop's turn after it, as at a reading a second, where nothing
// holds a repaint back: the graph is painted once per reading with its curve and alarm lines,
// never empty in between, and the list, longer than its window, once with the new row in view.
// Through the growing run and the sliding window.
TEST_F(Realtime, EachReadingPaintsTheGraphOnceWholeAndTheListOnce) {
    zplat_test::setDrawRateLimit(false);
    InfoGraph.mode_alarme = ALARME_BASSE_HAUTE;
    InfoGraph.seuil_bas = 2.0;
    InfoGraph.seuil_haut = 8.0;
    NombrePointFin = 33;
    Roll = 1;
    run();
    tick(30);
    QApplication::processEvents();
    auto *list = qobject_cast<QListWidget *>(zui::controlOf(Fen_graph[Data], PANEL_DATA_LISTE)->widget());
    Paints graphPaints, listPaints;
    graph()->widget()->installEventFilter(&graphPaints);
    list->viewport()->installEventFilter(&listPaints);
    for (int k = 31; k <= 36; ++k) {
        SCOPED_TRACE("reading " + std::to_string(k + 1));
        graphPaints.plotsAtPaint.clear();
        listPaints.plotsAtPaint.clear();
        setValue(k / 10.0);
        ASSERT_EQ(zplat_test::timerTick(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER), 0);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(graphPaints.plotsAtPaint, std::vector<size_t>{3});
        EXPECT_EQ(listPaints.plotsAtPaint.size(), 1u);
        char time[16], value[16];
        std::snprintf(time, sizeof time, "10:%02d:%02d", 2 * k / 60, 2 * k % 60);
        std::snprintf(value, sizeof value, "%5.1f", k / 10.0);
        const int last = probe::dataRows() - 1;
        EXPECT_EQ(probe::dataRow(last), reading(time, value));
        EXPECT_EQ(selectedRow(), last);
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(last))));
    }
    graph()->widget()->removeEventFilter(&graphPaints);
    list->viewport()->removeEventFilter(&listPaints);
    EXPECT_EQ(InfoRoll, 1);
}

TEST_F(Realtime, AReadingBeyondAnActiveThresholdBeepsWhenTheBeepIsOn) {
    InfoGraph.mode_alarme = ALARME_HAUTE;
    InfoGraph.seuil_haut = 8.0;
    InfoGraph.bip = 1;
    setValue(9);
    run();
    const int before = zplat_test::beepCount();
    tick();
    EXPECT_EQ(zplat_test::beepCount(), before + 1);
    InfoGraph.bip = 0;
    tick();
    EXPECT_EQ(zplat_test::beepCount(), before + 1);
}

TEST(AlarmBeep, OnlyBeyondAnActiveThresholdStrictly) {
    struct Case {
        int mode;
        double value;
        int beeps;
    } cases[] = {
        {ALARME_HAUTE, 50.0, 0}, {ALARME_HAUTE, 50.1, 1}, {ALARME_HAUTE, 5.0, 0},
        {ALARME_BASSE, 10.0, 0}, {ALARME_BASSE, 9.9, 1},  {ALARME_BASSE, 60.0, 0},
        {ALARME_BASSE_HAUTE, 9.9, 1}, {ALARME_BASSE_HAUTE, 30.0, 0}, {ALARME_BASSE_HAUTE, 50.1, 1},
        {ALARME_AUCUNE, 60.0, 0}, {ALARME_AUCUNE, 1.0, 0},
    };
    InfoGraph.seuil_bas = 10.0;
    InfoGraph.seuil_haut = 50.0;
    for (const Case &c : cases) {
        InfoGraph.mode_alarme = c.mode;
        EXPECT_EQ(BipsAlarme(c.value), c.beeps) << c.mode << " " << c.value;
    }
}

// ---- the platform's Shift ----------------------------------------------------------------

TEST(AnalysisShift, MovesDownByOneInPlace) {
    double a[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(Shift(a, 5, -1, a), 0);
    EXPECT_EQ(std::vector<double>(a, a + 4), (std::vector<double>{2, 3, 4, 5}));
    double one[1] = {9};
    EXPECT_EQ(Shift(one, 1, -1, one), 0);
    double b[4] = {1, 2, 3, 4}, out[4] = {};
    EXPECT_EQ(Shift(b, 4, 1, out), 0);
    EXPECT_EQ(std::vector<double>(out + 1, out + 4), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_LT(Shift(nullptr, 4, -1, out), 0);
}

}  // namespace
