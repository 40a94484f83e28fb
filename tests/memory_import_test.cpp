// The serial link and the record-memory import, through the real serial path against the
// simulated meter on a pseudo-terminal, with the program started so that the Data list exists.
#include <gtest/gtest.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QListWidget>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

using namespace fieldmeter;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

const char NO_DEVICE[] = "/nonexistent/zephirak-tty";

std::string avg(int h, int m, double v, Unit u = Unit::VoltPerMetre) {
    return recordLine(h, m, v, u, Kind::Avg, Filter::None);
}
std::string meas(int h, int m, double v, Unit u = Unit::VoltPerMetre) {
    return recordLine(h, m, v, u, Kind::Meas, Filter::None);
}

// n records of one session, 3n lines.
std::vector<std::string> datalog(int records) {
    std::vector<Record> rs;
    for (int k = 0; k < records; ++k) rs.push_back({1.0 + k % 7, 2.0 + k % 5, 0.5});
    return sessionLines(9, 0, 1, rs, Unit::VoltPerMetre, Filter::Smooth);
}

std::string row(int number, const std::string &line) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "N\xB0%3d ", number);
    return prefix + line;
}

class MemoryImport : public ::testing::Test {
protected:
    Simulator sim;

    void SetUp() override {
        ASSERT_EQ(probe::startProgram("import"), 0);
        ASSERT_TRUE(probe::connectMeter(sim));
        setenv("ZEPHIRAK_COM2", NO_DEVICE, 1);
        Mesure.port_com = 1;
        ASSERT_EQ(Port_Serie_Ouvert, 0);
        clearList();
        zplat_test::clearPopups();
    }

    void TearDown() override {
        CloseCom(2);
        probe::releasePort();
        sim.stop();
        unsetenv("ZEPHIRAK_COM2");
    }

    void clearList() { DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1); }

    // As the File menu's two import items reach the dump: the data log opens the port when it
    // is closed, the manual import opens it every time.
    int import(int type) {
        if (type == DONNEES_MAN || Port_Serie_Ouvert == 0) Init_RS232(Mesure.port_com);
        return Recuperation_Data_Log(type);
    }

    std::vector<std::string> labels() {
        int n = 0;
        GetNumListItems(Fen_graph[Data], PANEL_DATA_LISTE, &n);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            char label[256] = "", value[256] = "";
            GetLabelFromIndex(Fen_graph[Data], PANEL_DATA_LISTE, i, label);
            GetValueFromIndex(Fen_graph[Data], PANEL_DATA_LISTE, i, value);
            EXPECT_STREQ(label, value) << "row " << i;
            out.push_back(label);
        }
        return out;
    }

    int selected() {
        int i = -1;
        GetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, &i);
        return i;
    }

    QListWidget *listWidget() {
        return qobject_cast<QListWidget *>(zui::controlOf(Fen_graph[Data], PANEL_DATA_LISTE)->widget());
    }

    std::vector<std::string> store(char (*lines)[LONGUEUR_LIGNE], int n) {
        return std::vector<std::string>(lines, lines + n);
    }

    // Any call on a port that is not open fails at once.
    bool portClosed(int port) { return FlushInQ(port) == RS232_ERR_PORT_NOT_OPEN; }

    void expectOnlyError(int code) {
        EXPECT_EQ(zplat_test::popups().size(), 1u);
        EXPECT_TRUE(probe::errorBoxesShown({code}));
    }
};

// ---- the Data list and the stores ---------------------------------------------------------

TEST_F(MemoryImport, DataLogImportListsItsLinesAndStoresTheManualOnes) {
    const std::vector<std::string> memory = demoMemory();  // 78 data-log lines, then 4 manual
    sim.setMemory(memory);
    ASSERT_EQ(import(DONNEES_PGM), 0);

    EXPECT_EQ(NombreMesure, 78);
    EXPECT_EQ(NombreMesureManuel, 0);
    std::vector<std::string> expected;
    for (int i = 0; i < 78; ++i) expected.push_back(row(i + 1, memory[size_t(i)]));
    EXPECT_EQ(labels(), expected);
    EXPECT_EQ(selected(), 77);
    EXPECT_EQ(store(MeasAuto, 78), std::vector<std::string>(memory.begin(), memory.begin() + 78));
    EXPECT_EQ(store(MeasMan, 4), std::vector<std::string>(memory.begin() + 78, memory.end()));
    EXPECT_EQ(Port_Serie_Ouvert, 1);
    EXPECT_EQ(sim.commands(), "!");
    EXPECT_TRUE(zplat_test::popups().empty());

    // Rows in a fixed-pitch font, so that the columns of the lines line up.
    const QFontMetricsF metrics(listWidget()->font());
    for (QChar c : {QChar('i'), QChar(' '), QChar(0xB5), QChar(0xB0), QChar(0xB2)})
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QChar('W'))) << int(c.unicode());

    TraitementDatalog();
    EXPECT_EQ(TabAVG[0].minutes_jour, 15);
    EXPECT_EQ(TabMAX[25].minutes_jour, 22 * 60 + 10);
    EXPECT_STREQ(TabMIN[25].unite, "\xB5W/cm\xB2");
}

TEST_F(MemoryImport, ManualImportListsOnlyTheManualLinesSelectingEachAsItArrives) {
    const std::vector<std::string> memory = {
        avg(0, 15, 1.0), meas(8, 12, 1.84), recordLine(9, 5, 2.0, Unit::VoltPerMetre, Kind::Max, Filter::None),
        recordLine(9, 10, 0.5, Unit::VoltPerMetre, Kind::Min, Filter::None), meas(8, 47, 3.1),
        avg(0, 30, 4.0), avg(0, 45, 5.0), meas(11, 5, 0.07, Unit::AmperePerMetre),
    };
    sim.setMemory(memory);
    std::vector<int> selections;
    QObject::connect(listWidget(), &QListWidget::currentRowChanged, [&](int r) { selections.push_back(r); });

    ASSERT_EQ(import(DONNEES_MAN), 0);
    EXPECT_EQ(labels(), (std::vector<std::string>{row(1, memory[1]), row(2, memory[4]), row(3, memory[7])}));
    EXPECT_EQ(selections, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(NombreMesure, 3);
    EXPECT_EQ(NombreMesureManuel, 3);
    EXPECT_EQ(store(MeasAuto, 5),
              (std::vector<std::string>{memory[0], memory[2], memory[3], memory[5], memory[6]}));

    TraitementMesMan();
    EXPECT_EQ(TabMAN[2].minutes_jour, 11 * 60 + 5);
    EXPECT_STREQ(TabMAN[2].unite, "A/m");
}

TEST_F(MemoryImport, DataLogImportOfAManualOnlyMemoryListsNothing) {
    sim.setMemory({meas(8, 12, 1.84), meas(8, 47, 3.1)});
    ASSERT_EQ(import(DONNEES_PGM), 0);
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(NombreMesure, 0);
    EXPECT_EQ(store(MeasMan, 2), sim.memory());
}

TEST_F(MemoryImport, EmptyMemoryEndsAtTheFirstRead) {
    std::strcpy(MeasAuto[0], "left from before");
    for (int type : {DONNEES_PGM, DONNEES_MAN}) {
        NombreMesure = NombreMesureManuel = 9;
        ASSERT_EQ(import(type), 0);
        EXPECT_EQ(NombreMesure, 0);
        EXPECT_EQ(NombreMesureManuel, 0);
        EXPECT_TRUE(labels().empty());
        EXPECT_STREQ(MeasAuto[0], "left from before");
    }
}

// "u" becomes the micro sign in listed lines only: the first one, whatever its case.
TEST_F(MemoryImport, MicroSignOnlyInListedLines) {
    const std::string dataU = "D  00:15           AVG    1.00 uW/cm\xB2 u";
    const std::string manU = "   08:12           MEAS   1.84 UW/cm\xB2";
    const std::string plain = avg(0, 30, 2.0);
    sim.setMemory({dataU, manU, plain});

    ASSERT_EQ(import(DONNEES_PGM), 0);
    const std::string dataMu = "D  00:15           AVG    1.00 \xB5W/cm\xB2 u";
    EXPECT_STREQ(MeasAuto[0], dataMu.c_str());
    EXPECT_STREQ(MeasAuto[1], plain.c_str());
    EXPECT_STREQ(MeasMan[0], manU.c_str());
    EXPECT_EQ(labels(), (std::vector<std::string>{row(1, dataMu), row(2, plain)}));
    // One byte in the row; the screen shows the micro sign.
    const QString shown = listWidget()->item(0)->text();
    EXPECT_EQ(shown.count(QChar(0xB5)), 1);
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8("\xC2\xB5W/cm\xC2\xB2 u")));

    clearList();
    ASSERT_EQ(import(DONNEES_MAN), 0);
    const std::string manMu = "   08:12           MEAS   1.84 \xB5W/cm\xB2";
    EXPECT_STREQ(MeasMan[0], manMu.c_str());
    EXPECT_STREQ(MeasAuto[0], dataU.c_str());
    EXPECT_EQ(labels(), (std::vector<std::string>{row(1, manMu)}));

    TraitementMesMan();
    EXPECT_STREQ(TabMAN[0].unite, "\xB5W/cm\xB2");
}

// A stray first byte is dropped, one only; the kind is read at columns 19-22 after that.
TEST_F(MemoryImport, StrayFirstByteAndTheManualColumns) {
    const std::string d = avg(0, 15, 1.0);
    const std::string m = meas(8, 12, 1.84);
    const std::string measElsewhere = "D  00:15            MEAS  1.00 V/m";
    sim.setMemory({"\x06" "DT" + d.substr(2), "xy" + d.substr(1), ">" + m, "DT" + d.substr(2), measElsewhere, "." + d});
    ASSERT_EQ(import(DONNEES_PGM), 0);
    EXPECT_EQ(store(MeasAuto, 5),
              (std::vector<std::string>{"DT" + d.substr(2), "y" + d.substr(1), "DT" + d.substr(2), measElsewhere, d}));
    EXPECT_EQ(store(MeasMan, 1), (std::vector<std::string>{m}));
    EXPECT_EQ(NombreMesure, 5);
}

TEST_F(MemoryImport, RowNumbersOfFourDigitsKeepTheSixCharacterPrefix) {
    char row[80];
    FormatLigneListe(row, sizeof row, 7, "D  00:15");
    EXPECT_STREQ(row, "N\xB0  7 D  00:15");
    FormatLigneListe(row, sizeof row, 999, "x");
    EXPECT_STREQ(row, "N\xB0" "999 x");
    FormatLigneListe(row, sizeof row, 1920, "D  00:15");
    EXPECT_STREQ(row, "N\xB0" "1920D  00:15");
    FormatLigneListe(row, 8, 1, "D  00:15");
    EXPECT_STREQ(row, "N\xB0  1 D");
}

// ---- time-outs, switch errors, a port that will not open ------------------------------------

TEST_F(MemoryImport, TimedSilentMeterGivesErrorTwentyAfterThreeReadsWithThePortClosed) {
    sim.setMemory(demoMemory());
    sim.addFault(Fault::noAnswer('!', -1));
    auto t0 = Clock::now();
    EXPECT_EQ(import(DONNEES_PGM), ERR_TIME_OUT);
    const double elapsed = secondsSince(t0);
    EXPECT_GT(elapsed, 1.4);
    EXPECT_LT(elapsed, 2.0);
    EXPECT_EQ(sim.commands(), "!!!");
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    EXPECT_TRUE(portClosed(1));
    EXPECT_TRUE(labels().empty());
    EXPECT_TRUE(zplat_test::popups().empty()) << "the caller shows the error";
}

TEST_F(MemoryImport, TwoRestartsForOneLineAreEnough) {
    sim.setMemory({avg(0, 15, 1.0), avg(0, 30, 2.0)});
    sim.addFault(Fault::noAnswer('!', 2));
    EXPECT_EQ(import(DONNEES_PGM), 0);
    EXPECT_EQ(sim.commands(), "!!!");
    EXPECT_EQ(NombreMesure, 2);
    EXPECT_EQ(Port_Serie_Ouvert, 1);
}

// A silence in the middle: the meter starts its memory again, and what came before the silence
// is dropped, so that the rows, the stores and the parsed sessions are those of a clean dump. A
// silence inside a line: asked again, the meter first sends the rest of that line, which is
// neither a line nor the end.
TEST_F(MemoryImport, ADumpRestartedAfterASilenceIsAsACleanOne) {
    const std::vector<std::string> memory = demoMemory();  // 78 data-log lines, then 4 manual
    std::vector<std::string> longer = memory;  // line 10 over the receive buffer: 70 bytes, CR LF
    longer[10].resize(70, '-');
    struct Outcome {
        std::vector<std::string> rows, pgm, man;
        int nombre = 0, manuel = 0, rowsCounted = 0, sessions = 0;
        std::vector<int> bounds;
        std::vector<std::string> records;  // each record's minute of the day and value
    };
    auto importWith = [&](int type, const std::vector<std::string> &sent, std::vector<Fault> faults) {
        clearList();
        inc = 0;
        sim.clearFaults();
        sim.clearCommands();
        sim.setMemory(sent);
        for (const Fault &f : faults) sim.addFault(f);
        Outcome o;
        EXPECT_EQ(import(type), 0);
        o.rows = labels();
        o.pgm = store(MeasAuto, 78);
        o.man = store(MeasMan, 4);
        o.nombre = NombreMesure;
        o.manuel = NombreMesureManuel;
        o.rowsCounted = inc;
        if (type == DONNEES_PGM) {
            TraitementDatalog();
            ComptageSessions();
            o.sessions = NombreSession;
            o.bounds.assign(IndexSession, IndexSession + NombreSession + 1);
            for (int r = 0; r < IndexSession[NombreSession]; ++r)
                for (const EnregistrementMesure *t : {TabAVG, TabMAX, TabMIN})
                    o.records.push_back(std::to_string(t[r].minutes_jour) + " " + t[r].texte_valeur);
        } else {
            TraitementMesMan();
            for (int r = 0; r < NombreMesureManuel; ++r)
                o.records.push_back(std::to_string(TabMAN[r].minutes_jour) + " " + TabMAN[r].texte_valeur);
        }
        return o;
    };
    struct Case {
        const char *name;
        int type;
        std::vector<Fault> faults;
        const char *commands;
        bool longLine = false;
    };
    auto inside = [](int line, int rest) { return Fault::silenceInside('!', line, rest); };
    const Case cases[] = {
        {"data log, after 4 lines", DONNEES_PGM, {Fault::silenceFrom('!', 4)}, "!!"},
        {"data log, twice", DONNEES_PGM, {Fault::silenceFrom('!', 4), Fault::silenceFrom('!', 40).afterReplies(1)}, "!!!"},
        {"data log, no answer to the first restart", DONNEES_PGM,
         {Fault::silenceFrom('!', 5), Fault::noAnswer('!').afterReplies(1)}, "!!!"},
        {"manual, after 2 manual lines", DONNEES_MAN, {Fault::silenceFrom('!', 80)}, "!!"},
        // Cut inside a line, with its line feed, its CR LF or more of it left.
        {"data log, a line feed left of the first line", DONNEES_PGM, {inside(0, 1)}, "!!"},
        {"data log, CR LF left of line 2", DONNEES_PGM, {inside(2, 2)}, "!!"},
        {"data log, 20 bytes left of line 1", DONNEES_PGM, {inside(1, 20)}, "!!"},
        {"data log, 12 bytes left of line 70", DONNEES_PGM, {inside(70, 12)}, "!!"},
        {"data log, a line feed left of the last manual line", DONNEES_PGM, {inside(81, 1)}, "!!"},
        {"data log, inside the end line", DONNEES_PGM, {inside(82, 1)}, "!!"},
        {"manual, a line feed left of a data-log line", DONNEES_MAN, {inside(3, 1)}, "!!"},
        {"manual, 20 bytes left of the first line", DONNEES_MAN, {inside(0, 20)}, "!!"},
        {"manual, CR LF left of the first manual line", DONNEES_MAN, {inside(78, 2)}, "!!"},
        {"manual, 12 bytes left of line 80", DONNEES_MAN, {inside(80, 12)}, "!!"},
        {"manual, inside the end line", DONNEES_MAN, {inside(82, 1)}, "!!"},
        {"data log, cut, then no answer to the first restart", DONNEES_PGM,
         {inside(30, 12), Fault::noAnswer('!').afterReplies(1)}, "!!!"},
        {"data log, the rest, then silent again", DONNEES_PGM,
         {inside(40, 12), Fault::silenceFrom('!', 0).afterReplies(1)}, "!!!"},
        {"data log, cut twice", DONNEES_PGM, {inside(5, 2), inside(60, 20).afterReplies(1)}, "!!!"},
        {"manual, cut, then a silence between two lines", DONNEES_MAN,
         {inside(79, 12), Fault::silenceFrom('!', 81).afterReplies(1)}, "!!!"},
        // A line that fills the receive buffer, cut in its first 50 bytes, right after them, past them.
        {"long line, cut in its first 50 bytes", DONNEES_PGM, {inside(10, 42)}, "!!", true},
        {"long line, cut after its first 50 bytes", DONNEES_PGM, {inside(10, 22)}, "!!", true},
        {"long line, cut past its first 50 bytes", DONNEES_PGM, {inside(10, 12)}, "!!", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> &sent = c.longLine ? longer : memory;
        const Outcome clean = importWith(c.type, sent, {});
        ASSERT_EQ(sim.commands(), "!");
        const Outcome restarted = importWith(c.type, sent, c.faults);
        EXPECT_EQ(sim.commands(), c.commands);
        EXPECT_EQ(restarted.rows, clean.rows);
        EXPECT_EQ(selected(), int(clean.rows.size()) - 1);
        EXPECT_EQ(restarted.pgm, clean.pgm);
        EXPECT_EQ(restarted.man, clean.man);
        EXPECT_EQ(restarted.nombre, clean.nombre);
        EXPECT_EQ(restarted.manuel, clean.manuel);
        EXPECT_EQ(restarted.rowsCounted, int(clean.rows.size()));
        EXPECT_EQ(restarted.sessions, clean.sessions);
        EXPECT_EQ(restarted.bounds, clean.bounds);
        EXPECT_EQ(restarted.records, clean.records);
    }
}

// The bound on a dump that never ends counts the lines of one request: a full memory asked
// again late, twice, is no dump that never ends.
TEST_F(MemoryImport, AFullMemoryRestartedLateTwiceEndsWell) {
    sim.setMemory(datalog(NB_POINTS_MAX / 3));  // 3999 lines
    sim.addFault(Fault::silenceFrom('!', 3000));
    sim.addFault(Fault::silenceFrom('!', 3500).afterReplies(1));
    EXPECT_EQ(import(DONNEES_PGM), 0);
    EXPECT_EQ(sim.commands(), "!!!");
    EXPECT_EQ(NombreMesure, 3 * NB_ENREGISTREMENTS);
    EXPECT_EQ(Port_Serie_Ouvert, 1);
}

// A time-out restarts the dump; the dump goes on while each restart gets further into the memory
// and ends after three time-outs in a row that got no further. The rows on show are those of the
// last answer, and a restart left unanswered keeps those of the one before.
TEST_F(MemoryImport, RestartsGoOnWhileTheyGetFurtherIntoTheMemory) {
    const std::vector<std::string> memory = datalog(2);  // 6 lines
    struct Case {
        const char *name;
        std::vector<Fault> faults;
        int result;
        const char *commands;
        int rows;
    };
    // Stalls after line 1 of the first dump, after line 2 of the second, ... five times, then
    // sends the whole memory.
    std::vector<Fault> further;
    for (int k = 0; k < 5; ++k) further.push_back(Fault::silenceFrom('!', k + 1).afterReplies(k));
    // The same, cut inside line k with 1, 2, 12, 20 and 1 bytes of it left: the rest sent first
    // is no progress.
    const int rests[5] = {1, 2, 12, 20, 1};
    std::vector<Fault> furtherInside;
    for (int k = 0; k < 5; ++k) furtherInside.push_back(Fault::silenceInside('!', k, rests[k]).afterReplies(k));
    const Case cases[] = {
        {"stalls at the same line every time", {Fault::silenceFrom('!', 2, -1)}, ERR_TIME_OUT, "!!!", 2},
        {"stalls further on every time", further, 0, "!!!!!!", 6},
        {"cut inside the first line every time", {Fault::silenceInside('!', 0, 12, -1)}, ERR_TIME_OUT, "!!!", 0},
        {"cut inside a line further on every time", furtherInside, 0, "!!!!!!", 6},
        {"silent after the first stall", {Fault::silenceFrom('!', 4), Fault::noAnswer('!', -1).afterReplies(1)},
         ERR_TIME_OUT, "!!!", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearList();
        sim.clearFaults();
        sim.clearCommands();
        sim.setMemory(memory);
        for (const Fault &f : c.faults) sim.addFault(f);
        if (Port_Serie_Ouvert == 0) Init_RS232(1);
        EXPECT_EQ(Recuperation_Data_Log(DONNEES_PGM), c.result);
        EXPECT_EQ(sim.commands(), c.commands);
        EXPECT_EQ(NombreMesure, c.rows);
        const std::vector<std::string> rows = labels();
        EXPECT_EQ(rows.size(), size_t(c.rows));
        EXPECT_EQ(Port_Serie_Ouvert, c.result == 0 ? 1 : 0);
        if (c.result == 0 && !rows.empty()) EXPECT_EQ(rows.back(), row(c.rows, memory.back()));
    }
}

// The meter unplugged: its end of the line hangs up. The dump ends at once with error 20 and the
// port closed, the rows so far stay, and with the meter back the next import opens the port again.
TEST_F(MemoryImport, TimedUnpluggedMeterEndsTheDumpWithErrorTwentyAndTheNextImportOpensThePortAgain) {
    const std::vector<std::string> memory = datalog(8);  // 24 lines
    struct Case {
        const char *name;
        bool goneBefore;  // unplugged after an import that left the port open
        size_t rows;
    };
    for (const Case &c : {Case{"in the middle of the dump", false, 21}, Case{"since the last import", true, 0}}) {
        SCOPED_TRACE(c.name);
        clearList();
        sim.setMemory(memory);
        if (c.goneBefore) {
            ASSERT_EQ(import(DONNEES_PGM), 0);
            clearList();
            sim.stop();
        } else {
            sim.addFault(Fault::hangUpAt('!', 21));
        }
        ASSERT_EQ(Port_Serie_Ouvert == 1, c.goneBefore);
        auto t0 = Clock::now();
        EXPECT_EQ(import(DONNEES_PGM), ERR_TIME_OUT);
        EXPECT_LT(secondsSince(t0), 0.45) << "a hang-up is no time-out";
        EXPECT_EQ(labels().size(), c.rows);
        EXPECT_EQ(NombreMesure, int(c.rows));
        EXPECT_EQ(Port_Serie_Ouvert, 0);
        EXPECT_TRUE(portClosed(1));
        EXPECT_TRUE(zplat_test::popups().empty()) << "the caller shows the error";

        // The meter back, on a new terminal.
        sim.stop();
        ASSERT_TRUE(probe::connectMeter(sim));
        sim.setMemory(memory);
        clearList();
        EXPECT_EQ(import(DONNEES_PGM), 0);
        EXPECT_EQ(NombreMesure, 24);
        EXPECT_EQ(Port_Serie_Ouvert, 1);
    }
}

// Counts the chances the window had to repaint: a timer only fires while events are processed.
class RepaintChances : public QObject {
public:
    RepaintChances() { timer_.callOnTimeout([this] { ++ticks; }); timer_.start(1); }
    int ticks = 0;

private:
    QTimer timer_;
};

// A line that never ends: the window keeps painting while its rest is read away, and after a
// few hundred bytes it counts as a time-out, so the dump ends after three restarts.
TEST_F(MemoryImport, TimedLineThatNeverEndsIsGivenUpAndTheWindowKeepsPainting) {
    sim.setMemory(datalog(1));
    sim.addFault(Fault::replace('!', 0, std::string(1 << 20, 'x'), -1));
    sim.setByteRate(600);  // each 50-byte read takes longer than a screen refresh
    ASSERT_EQ(Init_RS232(1), 0);
    RepaintChances chances;
    EXPECT_EQ(Recuperation_Data_Log(DONNEES_PGM), ERR_TIME_OUT);
    EXPECT_EQ(sim.commands(), "!!!");
    EXPECT_TRUE(labels().empty());
    EXPECT_GE(chances.ticks, 3 * 3) << "draw events between the reads of each overlong line";
    EXPECT_EQ(Port_Serie_Ouvert, 0);
}

TEST_F(MemoryImport, SwitchErrorStopsTheDumpKeepingTheRowsSoFar) {
    struct Case {
        const char *name;
        std::vector<Fault> faults;
        size_t rows;
        const char *commands;
    };
    const Case cases[] = {
        {"ER2 at line 3", {Fault::switchErrorInDump(3)}, 3, "!"},
        {"lower case, inside a line", {Fault::replace('!', 2, "D  00:15  er2")}, 2, "!"},
        {"first line", {Fault::switchErrorInDump(0)}, 0, "!"},
        {"answer to a restart", {Fault::noAnswer('!'), Fault::switchErrorInDump(0, 2)}, 0, "!!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearList();
        sim.clearCommands();
        sim.setMemory(datalog(2));
        for (const Fault &f : c.faults) sim.addFault(f);
        EXPECT_EQ(import(DONNEES_PGM), ERR_POSITION_COMMUTATEUR);
        EXPECT_EQ(labels().size(), c.rows);
        EXPECT_EQ(NombreMesure, int(c.rows));
        EXPECT_EQ(Port_Serie_Ouvert, 1);
        EXPECT_EQ(sim.commands(), c.commands);
        sim.clearFaults();
    }
}

TEST_F(MemoryImport, TimedFailedOpenShowsErrorTwentyOnceAndTheDumpEndsAtOnce) {
    sim.setMemory(datalog(1));
    setenv("ZEPHIRAK_COM1", NO_DEVICE, 1);
    auto t0 = Clock::now();
    EXPECT_LT(Init_RS232(1), 0);
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    EXPECT_EQ(Recuperation_Data_Log(DONNEES_PGM), 0);
    EXPECT_LT(secondsSince(t0), 0.2) << "no time-out on a port that is not open";
    expectOnlyError(ERR_TIME_OUT);
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [] { Init_RS232(1); }));
    EXPECT_EQ(NombreMesure, 0);
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(Port_Serie_Ouvert, 0);

    // The next need tries again.
    setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);
    zplat_test::clearPopups();
    EXPECT_EQ(import(DONNEES_PGM), 0);
    EXPECT_EQ(NombreMesure, 3);
    EXPECT_EQ(Port_Serie_Ouvert, 1);
    EXPECT_TRUE(zplat_test::popups().empty());
}

// The reopening of a restart fails: Init_RS232's error 20, then the dump ends with what came.
TEST_F(MemoryImport, RestartWhoseReopeningFailsEndsWithTheLinesSoFar) {
    sim.setMemory(datalog(2));
    sim.addFault(Fault::silenceFrom('!', 4));
    ASSERT_EQ(Init_RS232(1), 0);
    setenv("ZEPHIRAK_COM1", NO_DEVICE, 1);
    EXPECT_EQ(Recuperation_Data_Log(DONNEES_PGM), 0);
    EXPECT_EQ(NombreMesure, 4);
    EXPECT_EQ(labels().size(), 4u);
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    expectOnlyError(ERR_TIME_OUT);
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TIME_OUT}, [&] {
        sim.addFault(Fault::silenceFrom('!', 4));
        setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);
        ASSERT_EQ(Init_RS232(1), 0);
        setenv("ZEPHIRAK_COM1", NO_DEVICE, 1);
        Recuperation_Data_Log(DONNEES_PGM);
    }));
}

// ---- bad input -------------------------------------------------------------------------------

// Whatever a line holds, it is stored within its slot, and the line after it starts clean.
TEST_F(MemoryImport, BadLinesAreCutAndTheDumpGoesOn) {
    const std::vector<std::string> memory = datalog(2);  // lines of 41 characters
    const std::string longLine = memory[1] + std::string(70 - memory[1].size(), '-');
    const std::string exact49 = memory[1] + std::string(49 - memory[1].size(), '-');
    struct Case {
        const char *name;
        std::vector<Fault> faults;
        std::vector<std::string> memory;  // when not the plain one
        std::string stored;               // what line 1 becomes
    };
    std::vector<std::string> merged = memory;
    merged[1] = memory[1] + "\r" + memory[2];
    merged.erase(merged.begin() + 2);
    const Case cases[] = {
        {"overlong", {Fault::lengthen('!', 1, 70)}, {}, longLine.substr(0, 49)},
        {"49 characters and CR fill the buffer", {Fault::lengthen('!', 1, 49)}, {}, exact49},
        {"line without a line feed", {}, merged, merged[1].substr(0, 49)},
        {"cut short", {Fault::cut('!', 1, 10)}, {}, memory[1].substr(0, 10)},
        {"noise before", {Fault::noise('!', 1, 30, 5)}, {}, ""},
        {"noise all through", {Fault::replace('!', 1, noiseBytes(200, 9))}, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearList();
        sim.clearFaults();
        sim.clearCommands();
        const std::vector<std::string> &sent = c.memory.empty() ? memory : c.memory;
        sim.setMemory(sent);
        for (const Fault &f : c.faults) sim.addFault(f);
        ASSERT_EQ(import(DONNEES_PGM), 0);
        ASSERT_EQ(NombreMesure, int(sent.size()));
        EXPECT_EQ(sim.commands(), "!") << "no restart";
        std::vector<std::string> rows = labels();
        ASSERT_EQ(rows.size(), sent.size());
        for (int i = 0; i < NombreMesure; ++i) {
            EXPECT_LE(std::strlen(MeasAuto[i]), 49u) << "line " << i;
            EXPECT_EQ(rows[size_t(i)], row(i + 1, MeasAuto[i])) << "line " << i;
            if (i != 1) EXPECT_EQ(MeasAuto[i], sent[size_t(i)]) << "line " << i;
        }
        if (!c.stored.empty()) EXPECT_EQ(MeasAuto[1], c.stored);
    }
}

// More lines than the tables hold: each kind stops at its bound, the dump still runs to its end.
TEST_F(MemoryImport, MemoryLargerThanTheTablesKeepsWhatFits) {
    std::vector<std::string> memory = datalog(NB_ENREGISTREMENTS + 60);
    memory.push_back(meas(8, 12, 1.84));
    memory.push_back(meas(8, 47, 3.1));
    sim.setMemory(memory);
    std::strcpy(MeasAuto[3 * NB_ENREGISTREMENTS], "untouched");

    ASSERT_EQ(import(DONNEES_PGM), 0);
    const int kept = 3 * NB_ENREGISTREMENTS;
    EXPECT_EQ(NombreMesure, kept);
    std::vector<std::string> rows = labels();
    ASSERT_EQ(rows.size(), size_t(kept));
    EXPECT_EQ(rows.back(), "N\xB0" "1920" + memory[size_t(kept - 1)]);
    EXPECT_STREQ(MeasAuto[kept - 1], memory[size_t(kept - 1)].c_str());
    EXPECT_STREQ(MeasAuto[kept], "untouched");
    EXPECT_EQ(store(MeasMan, 2), std::vector<std::string>(memory.end() - 2, memory.end()));

    TraitementDatalog();
    EXPECT_STREQ(TabAVG[NB_ENREGISTREMENTS - 1].texte_valeur, std::string(memory[size_t(kept - 3)], 24, 6).c_str());

    clearList();
    std::vector<std::string> manual(NB_ENREGISTREMENTS_MAN + 5, meas(10, 0, 7.0));
    sim.setMemory(manual);
    std::strcpy(MeasMan[NB_ENREGISTREMENTS_MAN], "untouched");
    ASSERT_EQ(import(DONNEES_MAN), 0);
    EXPECT_EQ(NombreMesureManuel, NB_ENREGISTREMENTS_MAN);
    EXPECT_EQ(NombreMesure, NB_ENREGISTREMENTS_MAN);
    EXPECT_STREQ(MeasMan[NB_ENREGISTREMENTS_MAN], "untouched");
    TraitementMesMan();
    EXPECT_DOUBLE_EQ(TabMAN[NB_ENREGISTREMENTS_MAN - 1].valeur, 7.0);
}

// A dump that does not end is given up after twice a store's worth of lines: an invalid message,
// the port closed, the rows listed so far kept and counted.
TEST_F(MemoryImport, EndlessDumpIsGivenUpAsAnInvalidMessageKeepingItsRows) {
    std::vector<std::string> memory;
    for (int i = 0; i < 2 * NB_POINTS_MAX + 50; ++i) memory.push_back("D" + std::to_string(i));
    sim.setMemory(memory);
    inc = 0;
    EXPECT_EQ(import(DONNEES_PGM), ERR_TIME_OUT);
    const int kept = 3 * NB_ENREGISTREMENTS;
    EXPECT_EQ(NombreMesure, kept);
    EXPECT_EQ(inc, kept);
    const std::vector<std::string> rows = labels();
    ASSERT_EQ(rows.size(), size_t(kept));
    EXPECT_EQ(rows.back(), "N\xB0" "1920" + memory[size_t(kept - 1)]);
    EXPECT_EQ(sim.commands(), "!");
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    EXPECT_TRUE(portClosed(1));
}

// An import that fails half-way keeps its rows on show (the kind set, nothing parsed): File >
// Save writes them, as it writes any rows the Data list shows.
TEST_F(MemoryImport, AfterAFailedImportTheRowsOnShowCanBeSaved) {
    std::vector<std::string> memory = datalog(4);
    memory.insert(memory.begin() + 5, {meas(8, 12, 1.84), meas(8, 47, 3.1), meas(9, 0, 2.2)});
    const struct {
        const char *what;
        int item;
        Fault fault;
        int code;
        std::vector<std::string> saved;
    } cases[] = {
        {"data log, meter unplugged", MENU_FICHIER_MESPGM, Fault::hangUpAt('!', 10), ERR_TIME_OUT,
         {memory[0], memory[1], memory[2], memory[3], memory[4], memory[8], memory[9]}},
        {"manual, meter unplugged", MENU_FICHIER_MESMAN, Fault::hangUpAt('!', 7), ERR_TIME_OUT,
         {memory[5], memory[6]}},
        {"data log, switch moved", MENU_FICHIER_MESPGM, Fault::switchErrorInDump(3), ERR_POSITION_COMMUTATEUR,
         {memory[0], memory[1], memory[2]}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sim.stop();
        probe::releasePort();
        ASSERT_TRUE(probe::connectMeter(sim));
        sim.setMemory(memory);
        sim.addFault(c.fault);
        zplat_test::clearPopups();
        Gestion_fichier(menu, c.item, 0, Fen_princ[PANEL_PRINC]);
        ASSERT_TRUE(probe::errorBoxesShown({c.code}));
        EXPECT_EQ(labels().size(), c.saved.size());
        EXPECT_EQ(inc, int(c.saved.size()));

        const std::string path = std::string(std::getenv("ZEPHIRAK_HOME")) + "/kept rows \xC3\xA9.dat";
        zplat_test::queuePath(2, path);
        Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);
        EXPECT_TRUE(probe::errorBoxesShown({c.code})) << "no box of its own";
        std::string expected;
        for (const std::string &line : c.saved) expected += line + "\n";
        EXPECT_EQ(testenv::readFile(path), expected + "FIN\n");

        // Opened again, a data log shows its whole records as groups of AVG, MAX and MIN.
        if (c.item != MENU_FICHIER_MESPGM) continue;
        zplat_test::queuePath(1, path);
        Gestion_fichier(menu, MENU_FICHIER_OUVRIR, 0, Fen_princ[PANEL_PRINC]);
        const std::vector<std::string> shown = labels();
        EXPECT_EQ(shown.size(), c.saved.size() / 3 * 3);
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_NE(shown[i].find(i % 3 == 0 ? "AVG" : i % 3 == 1 ? "MAX" : "MIN"), std::string::npos) << shown[i];
    }
}

// ---- two programs on one meter ---------------------------------------------------------------

// A second program on the same meter, in a process of its own, that opens the port as the program
// does (its port 3 names the meter's device). It tells on `events` what happens: 'o' it has the
// port, 'r' it was refused. Once it has the port it asks for the record memory and reads it to its
// end line, then tells how many lines it read as the meter holds them. With keepTrying it asks for
// the port again every few milliseconds until it reads a byte on `control`.
class OtherProgram {
public:
    OtherProgram(const std::vector<std::string> &memory, bool keepTrying) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
            _exit(run(memory, keepTrying, up[1], down[0]));
        }
        close(up[1]);
        close(down[0]);
        events_ = up[0];
        control_ = down[1];
    }
    ~OtherProgram() {
        stop();
        if (events_ >= 0) close(events_);
    }
    // The next event, or '?' when none comes within a few seconds.
    char next() {
        pollfd p{events_, POLLIN, 0};
        char c = '?';
        if (poll(&p, 1, 5000) == 1 && read(events_, &c, 1) != 1) c = '?';
        return c;
    }
    // Tells it to stop trying and waits for its end.
    void stop() {
        if (control_ >= 0) {
            (void)!write(control_, "q", 1);
            close(control_);
            control_ = -1;
        }
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    static void say(int fd, char c) { (void)!write(fd, &c, 1); }

    static int run(const std::vector<std::string> &memory, bool keepTrying, int events, int control) {
        for (;;) {
            if (OpenComConfig(3, "", 1200, 0, 8, 1, 512, 512) == 0) break;
            say(events, 'r');
            pollfd p{control, POLLIN, 0};
            if (!keepTrying || poll(&p, 1, 5) == 1) return 0;
        }
        say(events, 'o');
        FlushInQ(3);
        ComWrtByte(3, '!');
        int whole = 0;
        for (size_t i = 0;; ++i) {
            char line[64];
            const int n = ComRdTerm(3, line, 50, '\n');
            if (n <= 1) break;
            if (i < memory.size() && std::string(line, size_t(n)) == memory[i] + "\r") ++whole;
            if (i == 0) say(events, 'd');
        }
        say(events, char('A' + whole));
        CloseCom(3);
        return 0;
    }

    pid_t pid_ = -1;
    int events_ = -1, control_ = -1;
};

// The port is the meter's alone while one program has it open: a second program, even run as root,
// is refused with the box for a port that cannot be opened and sends nothing, and the first
// imports the whole memory.
TEST_F(MemoryImport, TimedASecondProgramOnTheMeterIsRefusedAndTheFirstImportsWhole) {
    const std::vector<std::string> memory = datalog(8);  // 24 lines
    sim.setMemory(memory);
    sim.setByteRate(4000);  // a dump of a quarter of a second, for the other to try during it
    setenv("ZEPHIRAK_COM3", sim.path().c_str(), 1);

    {
        SCOPED_TRACE("the other program has the meter");
        OtherProgram other(memory, false);
        ASSERT_EQ(other.next(), 'o');
        ASSERT_EQ(other.next(), 'd');
        Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, Fen_princ[PANEL_PRINC]);
        EXPECT_TRUE(probe::errorBoxesShown({ERR_TIME_OUT}));
        EXPECT_EQ(Port_Serie_Ouvert, 0);
        EXPECT_TRUE(labels().empty());
        EXPECT_EQ(other.next(), char('A' + memory.size())) << "the other read every line whole";
        EXPECT_EQ(sim.commands(), "!") << "this program sent nothing";
    }
    {
        SCOPED_TRACE("this program has the meter");
        zplat_test::clearPopups();
        sim.clearCommands();
        ASSERT_EQ(Init_RS232(1), 0);
        OtherProgram other(memory, true);
        ASSERT_EQ(other.next(), 'r');
        Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, Fen_princ[PANEL_PRINC]);
        other.stop();
        EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
        EXPECT_EQ(sim.commands(), "!");
        std::vector<std::string> expected;
        for (size_t i = 0; i < memory.size(); i += 3)
            for (size_t k = 0; k < 3; ++k)
                expected.push_back((k ? "      " : row(int(i / 3) + 1, "")) + memory[memory.size() - i - 3 + k]);
        EXPECT_EQ(labels(), expected);
        std::string said;
        for (char c; (c = other.next()) != '?';) said += c;
        EXPECT_EQ(said.find('o'), std::string::npos) << "the other had the port: " << said;
        EXPECT_GT(said.size(), 3u) << "it tried all through the import";
    }
    unsetenv("ZEPHIRAK_COM3");
}

// ---- the port choice -------------------------------------------------------------------------

TEST_F(MemoryImport, PortChoiceClosesAnOtherOpenPortAndTheNextImportOpensTheNewOne) {
    auto checked = probe::menuChecked;
    sim.setMemory(datalog(1));
    ASSERT_EQ(import(DONNEES_PGM), 0);
    ASSERT_EQ(Port_Serie_Ouvert, 1);

    // The port in use: only the check marks.
    zplat_test::chooseMenuItem(menu, MENU_PARAMETRE_COM1);
    EXPECT_EQ(checked(MENU_PARAMETRE_COM1), 1);
    EXPECT_EQ(checked(MENU_PARAMETRE_COM2), 0);
    EXPECT_EQ(Port_Serie_Ouvert, 1);
    EXPECT_FALSE(portClosed(1));

    zplat_test::chooseMenuItem(menu, MENU_PARAMETRE_COM2);
    EXPECT_EQ(checked(MENU_PARAMETRE_COM1), 0);
    EXPECT_EQ(checked(MENU_PARAMETRE_COM2), 1);
    EXPECT_EQ(Mesure.port_com, 2);
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    EXPECT_TRUE(portClosed(1));
    EXPECT_TRUE(portClosed(2)) << "not opened before it is needed";

    setenv("ZEPHIRAK_COM2", sim.path().c_str(), 1);
    clearList();
    sim.clearCommands();
    EXPECT_EQ(import(DONNEES_PGM), 0);
    EXPECT_EQ(NombreMesure, 3);
    EXPECT_EQ(sim.commands(), "!");
    EXPECT_EQ(Port_Serie_Ouvert, 1);
    EXPECT_FALSE(portClosed(2));

    // Back to COM1: the open COM2 is closed.
    zplat_test::chooseMenuItem(menu, MENU_PARAMETRE_COM1);
    EXPECT_EQ(Mesure.port_com, 1);
    EXPECT_EQ(Port_Serie_Ouvert, 0);
    EXPECT_TRUE(portClosed(2));
    EXPECT_TRUE(zplat_test::popups().empty());
}

// ---- speed ----------------------------------------------------------------------------------

TEST_F(MemoryImport, TimedFullDataLogIsListedAndParsedWellUnderASecond) {
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    const std::vector<std::string> memory = datalog(NB_ENREGISTREMENTS);
    sim.setMemory(memory);
    ASSERT_EQ(Init_RS232(1), 0);
    auto t0 = Clock::now();
    ASSERT_EQ(Recuperation_Data_Log(DONNEES_PGM), 0);
    TraitementDatalog();
    const double elapsed = secondsSince(t0);
    EXPECT_EQ(NombreMesure, 3 * NB_ENREGISTREMENTS);
    EXPECT_EQ(labels().size(), size_t(3 * NB_ENREGISTREMENTS));
    EXPECT_EQ(TabMIN[NB_ENREGISTREMENTS - 1].minutes_jour,
              std::atoi(memory.back().substr(3, 2).c_str()) * 60 + std::atoi(memory.back().substr(6, 2).c_str()));
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(elapsed, 1.0);
#endif
    std::printf("[ figure ] 1920 data-log lines imported, listed and parsed in %.3f s\n", elapsed);
}

// Paced like the real line: the import keeps up with it and the list repaints as rows arrive.
class RowPaints : public QObject {
public:
    explicit RowPaints(QListWidget *list) : list_(list) {}
    std::vector<int> rowsAtPaint;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) rowsAtPaint.push_back(list_->count());
        return false;
    }

private:
    QListWidget *list_;
};

// Both as File > Import the datalog > Programmed measurements runs it, inside the menu's
// callback, and called on its own.
TEST_F(MemoryImport, TimedAtTwelveHundredBaudTheListKeepsUpAndRepaintsRowByRow) {
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    const std::vector<std::string> memory = datalog(2);
    sim.setMemory(memory);
    sim.setByteRate(kRealByteRate);
    const double lineSeconds = double(sim.replyTo('!').size()) / kRealByteRate;

    for (bool fromTheMenu : {false, true}) {
        SCOPED_TRACE(fromTheMenu ? "File > Import" : "Recuperation_Data_Log");
        RowPaints paints(listWidget());
        listWidget()->viewport()->installEventFilter(&paints);
        auto t0 = Clock::now();
        const std::clock_t c0 = std::clock();
        if (fromTheMenu) {
            zplat_test::chooseMenuItem(menu, MENU_FICHIER_MESPGM);
            EXPECT_EQ(TypeDonnees, DONNEES_PGM);
        } else {
            ASSERT_EQ(Init_RS232(1), 0);
            ASSERT_EQ(Recuperation_Data_Log(DONNEES_PGM), 0);
            EXPECT_EQ(NombreMesure, 6);
        }
        const double elapsed = secondsSince(t0);
        const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
        listWidget()->viewport()->removeEventFilter(&paints);

        EXPECT_LT(elapsed, lineSeconds + 0.3);
        // Each row was painted before the next line had come in.
        for (int rows = 1; rows <= 5; ++rows)
            EXPECT_NE(std::find(paints.rowsAtPaint.begin(), paints.rowsAtPaint.end(), rows), paints.rowsAtPaint.end())
                << "no repaint showing " << rows << " rows";
        std::printf("[ figure ] 1200 baud: %zu bytes on the line need %.2f s; import took %.2f s, %.3f s of CPU\n",
                    sim.replyTo('!').size(), lineSeconds, elapsed, cpu);
        EXPECT_TRUE(zplat_test::popups().empty());
    }
}

}  // namespace
