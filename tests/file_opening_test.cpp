// Opening measurement files: the kind told by the first line, the data-log reordering, what is
// shown and what is set for good and bad files, the title, and the replay of a real-time file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "toolbar.h"
#include "toolbar/toolbar_testing.h"
#include "ui/graph_control.h"
#include "ui/ui_internal.h"
#include "userint.h"

using namespace fieldmeter;

namespace {

std::string title() {
    char t[400] = "";
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, t);
    return t;
}

zui::GraphControl *graph() {
    return dynamic_cast<zui::GraphControl *>(zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_GRAPH));
}

std::string join(const std::vector<std::string> &lines, const char *end = "FIN\n") {
    std::string s;
    for (const auto &l : lines) s += l + "\n";
    return s + end;
}

// Record g of a data log: its AVG, MAX and MIN lines, told apart by their values.
std::vector<std::string> group(int g, int avgMinutes = 15) {
    return {recordLine(0, avgMinutes, g, Unit::VoltPerMetre, Kind::Avg, Filter::None),
            recordLine(10, g, g + 0.5, Unit::VoltPerMetre, Kind::Max, Filter::None),
            recordLine(10, g, g + 0.25, Unit::VoltPerMetre, Kind::Min, Filter::None)};
}

// Groups in the order given.
std::vector<std::string> groups(const std::vector<int> &order, int avgMinutes = 15) {
    std::vector<std::string> out;
    for (int g : order)
        for (const auto &l : group(g, avgMinutes)) out.push_back(l);
    return out;
}

// A reading line of a saved run: a blank, hh:mm:ss, the value in columns 10-17, the unit.
std::string reading(int seconds, double value, const char *unit = "V/m") {
    char line[64];
    seconds %= 86400;
    std::snprintf(line, sizeof line, " %02d:%02d:%02d  %5.1f            %s", seconds / 3600, seconds / 60 % 60,
                  seconds % 60, value, unit);
    return line;
}

std::vector<std::string> readings(int n, int start = 36000, int step = 5) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(reading(start + i * step, 1.0 + i % 50));
    return out;
}

class FileOpening : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("file_opening"), 0);
        home = std::getenv("ZEPHIRAK_HOME");
        zplat_test::clearPopups();
    }
    void open(const std::string &name, const std::string &bytes) {
        testenv::writeFile(home + "/" + name, bytes);
        openPath(home + "/" + name);
    }
    void openPath(const std::string &path) {
        char p[MAX_PATHNAME_LEN];
        std::snprintf(p, sizeof p, "%s", path.c_str());
        ouverture_fichier(p);
    }
    std::string home;
};

struct KindCase {
    const char *name;
    std::vector<std::string> lines;
    int kind;
    int rows;
};

void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }

class OpeningKind : public FileOpening, public ::testing::WithParamInterface<KindCase> {};

TEST_P(OpeningKind, FirstLineDecidesTheKind) {
    open("kind.dat", join(GetParam().lines));
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(TypeDonnees, GetParam().kind);
    EXPECT_EQ(probe::dataRows(), GetParam().rows);
    EXPECT_EQ(inc, GetParam().rows);
    EXPECT_EQ(title(), "ZEPHIRAK - KIND.DAT");
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 1);
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONMOINS), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OpeningKind,
    ::testing::Values(KindCase{"DataLog", groups({1, 2}), DONNEES_PGM, 6},
                      KindCase{"LowerCaseAvg", {"x avg", "x max", "x min"}, DONNEES_PGM, 3},
                      KindCase{"AvgBeforeMeas", {"MEAS AVG", "MAX", "MIN"}, DONNEES_PGM, 3},
                      KindCase{"Manual",
                               {recordLine(11, 0, 3.25, Unit::AmperePerMetre, Kind::Meas, Filter::Peak),
                                recordLine(11, 5, 4.5, Unit::VoltPerMetre, Kind::Meas, Filter::None)},
                               DONNEES_MAN, 2},
                      KindCase{"RealTime", readings(3), DONNEES_SURV, 3},
                      // 1333 records of one session: the tables keep the first 640.
                      KindCase{"DataLogPastTheTables", groups(std::vector<int>(1333, 1)), DONNEES_PGM,
                               3 * NB_ENREGISTREMENTS}),
    [](const auto &info) { return std::string(info.param.name); });

// Save writes a session last record first; opening puts the groups back in import order.
TEST_F(FileOpening, DataLogGroupsAreReversed) {
    open("six.dat", join(groups({6, 5, 4, 3, 2, 1})));
    std::vector<std::string> expected = groups({1, 2, 3, 4, 5, 6});
    for (int i = 0; i < 18; ++i) EXPECT_EQ(std::string(MeasAuto[i]), expected[i]) << i;

    open("five.dat", join(groups({5, 4, 3, 2, 1})));
    expected = groups({1, 2, 3, 4, 5});
    for (int i = 0; i < 15; ++i) EXPECT_EQ(std::string(MeasAuto[i]), expected[i]) << i;
}

TEST_F(FileOpening, SeveralSessionsShowTheFirstWithNextSessionDimmedInTheMenuOnly) {
    // Import order: two records of 15-minute averages, then one of 30; the file holds them reversed.
    std::vector<std::string> file = groups({3}, 30);
    for (const auto &l : groups({2, 1})) file.push_back(l);
    open("sessions.dat", join(file));
    EXPECT_EQ(NombreSession, 2);
    EXPECT_EQ(NumeroSession, 1);
    EXPECT_EQ(probe::dataRows(), 6);
    EXPECT_EQ(inc, 6);
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 1);
    int position = -1;
    Toolbar_GetIndexFromDescription(gToolbar, sessionplus[langue], &position);
    ASSERT_GT(position, 0);
    EXPECT_FALSE(zplat_test::toolbarItemDimmed(gToolbar, position));
}

TEST_F(FileOpening, ManualFileTakesTheLegendStripAway) {
    open("log.dat", join(groups({1, 2})));
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
    int left = 0;
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_LEFT, &left);
    ASSERT_NE(left, 0);

    open("man.dat", join({recordLine(11, 0, 3.25, Unit::VoltPerMetre, Kind::Meas, Filter::None)}));
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_LEFT, &left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(TypeDonnees, DONNEES_MAN);
    EXPECT_EQ(NombreMesureManuel, 1);
    EXPECT_DOUBLE_EQ(TabMAN[0].valeur, 3.25);
}

TEST_F(FileOpening, MissingFileShowsError18AndLeavesTitleAndList) {
    open("first.dat", join(readings(2)));
    const std::string head = nom[0];
    openPath(home + "/missing.dat");
    EXPECT_TRUE(probe::errorBoxesShown({ERR_FICHIER_INTROUVABLE}));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_FICHIER_INTROUVABLE}, [&] { openPath(home + "/missing.dat"); }));
    EXPECT_EQ(title(), "ZEPHIRAK");
    EXPECT_EQ(std::string(nom[0]), head);
    EXPECT_EQ(nom[1][0], '\0');
    EXPECT_EQ(probe::dataRows(), 0);
}

struct BadCase {
    const char *name;
    std::string bytes;
    int error;
    int lines;  // NombreMesure afterwards: the lines read stay in the store
};

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

class OpeningBad : public FileOpening, public ::testing::WithParamInterface<BadCase> {};

// A file that does not open says why, shows nothing and is not taken for one that opened: the
// title stays the plain one and the recent-file list keeps the file opened before.
TEST_P(OpeningBad, SaysWhyAndLeavesTitleAndRecentList) {
    open("first.dat", join(readings(2)));
    ASSERT_EQ(title(), "ZEPHIRAK - FIRST.DAT");
    zplat_test::clearPopups();
    open("bad.dat", GetParam().bytes);
    EXPECT_TRUE(probe::errorBoxesShown({GetParam().error}));
    EXPECT_TRUE(probe::errorBoxesAgain({GetParam().error}, [&] { openPath(home + "/bad.dat"); }));
    EXPECT_EQ(TypeDonnees, DONNEES_AUCUNE);
    EXPECT_EQ(probe::dataRows(), 0);
    EXPECT_EQ(inc, 0);
    EXPECT_TRUE(graph()->plots().empty());
    EXPECT_EQ(NombreMesure, GetParam().lines);
    EXPECT_EQ(title(), "ZEPHIRAK");
    EXPECT_EQ(std::string(nom[0]), "__1 " + home + "/first.dat");
    EXPECT_EQ(nom[1][0], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpeningBad,
    ::testing::Values(BadCase{"Empty", "", ERR_FORMAT_FICHIER, 0}, BadCase{"OnlyFin", "FIN\n", ERR_FORMAT_FICHIER, 0},
                      BadCase{"NoFin", join(readings(3), ""), ERR_FORMAT_FICHIER, 3},
                      BadCase{"Garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01", 20), ERR_FORMAT_FICHIER, 3},
                      // The first line tells a data log, but no record is whole: nothing to list.
                      BadCase{"DataLogWithoutARecord", join({"   00:15           AVG    1.00 V/m"}), ERR_FORMAT_FICHIER,
                              1},
                      // More lines than a run of 4000 intervals has rows: said as such.
                      BadCase{"Lines4002ThenFin", join(readings(4002)), ERR_NOMBRE_POINTS, 4001},
                      BadCase{"Lines5000", join(readings(5000), ""), ERR_NOMBRE_POINTS, 4001}),
    [](const auto &info) { return std::string(info.param.name); });

// A file whose reading fails (the memory of a process reads as an error from its first byte) is a
// file that cannot be read, whichever reader takes it.
TEST_F(FileOpening, AFileThatCannotBeReadSaysSo) {
    open("first.dat", join(readings(2)));
    ASSERT_EQ(symlink("/proc/self/mem", (home + "/mem.fmd").c_str()), 0);
    for (const std::string &path : {std::string("/proc/self/mem"), home + "/mem.fmd"}) {
        SCOPED_TRACE(path);
        zplat_test::clearPopups();
        openPath(path);
        EXPECT_TRUE(probe::errorBoxesShown({ERR_OUVERTURE_FICHIER}));
        EXPECT_TRUE(probe::errorBoxesAgain({ERR_OUVERTURE_FICHIER}, [&] { openPath(path); }));
        EXPECT_EQ(title(), "ZEPHIRAK");
        EXPECT_EQ(std::string(nom[0]), "__1 " + home + "/first.dat");
        EXPECT_EQ(probe::dataRows(), 0);
    }
}

TEST_F(FileOpening, TimedFullFileOf3999LinesOpensInTensOfMilliseconds) {
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<std::string> lines = readings(3999);
        if (kind == 1)
            for (int i = 0; i < 3999; ++i)
                lines[i] = recordLine(i / 60 % 24, i % 60, 1.5, Unit::VoltPerMetre, Kind::Meas, Filter::None);
        testenv::writeFile(home + "/full.dat", join(lines));
        const auto t0 = std::chrono::steady_clock::now();
        openPath(home + "/full.dat");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("opening 3999 %s lines: %.1f ms\n", kind ? "manual" : "real-time", ms);
        EXPECT_EQ(probe::dataRows(), 3999);
        EXPECT_EQ(TypeDonnees, kind ? DONNEES_MAN : DONNEES_SURV);
        // Tens of milliseconds on an idle machine (the benchmark holds the goal); the bound only
        // catches a cost that grows out of all proportion, with room for a loaded machine.
        EXPECT_LT(ms, 1000.0);
    }
}

// ---- the replay of a real-time file ----------------------------------------------------------

std::vector<std::string> axisLabels() {
    std::vector<std::string> out;
    for (const auto &it : graph()->axis(VAL_XAXIS).items)
        out.push_back(it.first.toStdString() + "@" + std::to_string(int(it.second)));
    return out;
}

TEST_F(FileOpening, ReplayTakesStartIntervalLabelsAndRows) {
    color[COULEUR_TEMPS_REEL] = 0x00FF00;
    std::vector<std::string> lines = readings(500);
    lines[6] = reading(36000 + 30, 123.4);
    open("run.dat", join(lines));

    EXPECT_EQ(TypeDonnees, DONNEES_SURV);
    EXPECT_EQ(heu_depart, 10);
    EXPECT_EQ(min_depart, 0);
    EXPECT_EQ(sec_depart, 0);
    EXPECT_DOUBLE_EQ(Mesure.intervalle_s, 5.0);
    EXPECT_EQ(axisLabels(), (std::vector<std::string>{"10:00:00@0", "10:00:50@10", "10:01:40@20", "10:02:30@30",
                                                       "10:03:20@40"}));
    double xmin = -1, xmax = -1;
    GetAxisScalingMode(Fen_graph[Graph], PANEL_GRAPH_GRAPH, VAL_XAXIS, nullptr, &xmin, &xmax);
    EXPECT_EQ(xmin, 0.0);
    EXPECT_EQ(xmax, 40.0);

    EXPECT_EQ(probe::dataRows(), 500);
    EXPECT_EQ(inc, 500);
    EXPECT_EQ(probe::dataRow(6), "N\xB0  7 " + lines[6]);
    EXPECT_DOUBLE_EQ(pointX[COURBE_TEMPS_REEL][6], 36030.0);
    EXPECT_DOUBLE_EQ(pointY[COURBE_TEMPS_REEL][6], 123.4);

    const zui::GraphPlot *curve = graph()->plot(Mesure.traces[COURBE_TEMPS_REEL]);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->y.size(), 500u);
    EXPECT_EQ(curve->colour, VAL_RED);
    EXPECT_DOUBLE_EQ(curve->y[6], 123.4);
    int plot = -1, point = -1;
    GetGraphCursorIndex(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, &plot, &point);
    EXPECT_EQ(plot, Mesure.traces[COURBE_TEMPS_REEL]);
    EXPECT_EQ(point, 0);
}

// A run replayed through midnight labels its axis with times of day, as its rows show them.
TEST_F(FileOpening, ReplayPastMidnightLabelsItsAxisWithTimesOfDay) {
    open("night.dat", join(readings(50, 86400 - 60)));
    EXPECT_EQ(axisLabels(), (std::vector<std::string>{"23:59:00@0", "23:59:50@10", "00:00:40@20", "00:01:30@30",
                                                       "00:02:20@40"}));
}

// The value columns are read as a decimal number, or as 0 when they hold none.
TEST_F(FileOpening, ReplayReadsTheValueAsADecimalNumberOnly) {
    std::vector<std::string> lines = readings(5);
    const char *fields[] = {"    0x10", "     inf", "     nan", "  -1e999"};
    for (int i = 0; i < 4; ++i) lines[size_t(i + 1)].replace(10, 8, fields[i]);
    open("odd.dat", join(lines));
    EXPECT_EQ(probe::dataRows(), 5);
    EXPECT_DOUBLE_EQ(pointY[COURBE_TEMPS_REEL][0], 1.0);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(pointY[COURBE_TEMPS_REEL][i], 0.0) << fields[i - 1];
}

struct UnitCase {
    const char *name;
    const char *firstLineUnit;
    const char *unit;  // UniteMesure afterwards, from "X" before
};

void PrintTo(const UnitCase &c, std::ostream *os) { *os << c.name; }

class ReplayUnit : public FileOpening, public ::testing::WithParamInterface<UnitCase> {};

// The unit taken is the one the Display window and the legend show with the replayed values.
TEST_P(ReplayUnit, UnitComesFromTheFirstLine) {
    std::snprintf(UniteMesure, sizeof UniteMesure, "X");
    open("unit.dat", join({reading(100, 1.0, GetParam().firstLineUnit), reading(102, 1.0, "V/m")}));
    EXPECT_STREQ(UniteMesure, GetParam().unit);
    EXPECT_EQ(probe::ctrlText(Fen_graph[Afficheur], PANEL_AFFICHEUR_UNITE), GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReplayUnit,
                         ::testing::Values(UnitCase{"Volts", "V/m", "V/m"}, UnitCase{"Amperes", "a/M", "A/m"},
                                           UnitCase{"BothGiveAmperes", "V/m A/m", "A/m"},
                                           UnitCase{"Microwatt", "\xB5W/cm\xB2", "\xB5W/cm\xB2"},
                                           UnitCase{"NoUnitLeavesIt", "", "X"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct IntervalCase {
    const char *name;
    std::vector<std::string> lines;
    double interval;  // Mesure.intervalle_s afterwards, from 7 before
};

void PrintTo(const IntervalCase &c, std::ostream *os) { *os << c.name; }

class ReplayInterval : public FileOpening, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(ReplayInterval, IntervalFromTheFirstTwoLines) {
    Mesure.intervalle_s = 7.0;
    open("interval.dat", join(GetParam().lines));
    EXPECT_EQ(probe::dataRows(), int(GetParam().lines.size()));
    EXPECT_DOUBLE_EQ(Mesure.intervalle_s, GetParam().interval);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayInterval,
    ::testing::Values(IntervalCase{"TwoSeconds", readings(3, 100, 2), 2.0},
                      IntervalCase{"OneLineKeepsTheSetting", readings(1), 7.0},
                      IntervalCase{"PastMidnight", {reading(86398, 1.0), reading(86403, 2.0)}, 5.0},
                      IntervalCase{"SameTimeKeepsTheSetting", {reading(100, 1.0), reading(100, 2.0)}, 7.0},
                      IntervalCase{"ShortLines", {" 1", ""}, 7.0}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
