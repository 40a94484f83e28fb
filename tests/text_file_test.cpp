// The ".dat" file: File > Save from the Data list, its questions and failures, the line reader,
// and save-then-reopen round trips for the three kinds of data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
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
#include "rs232.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "userint.h"

using namespace fieldmeter;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> allRows() {
    std::vector<std::string> out;
    for (int i = 0; i < probe::dataRows(); ++i) out.push_back(probe::dataRow(i));
    return out;
}

// The file Save should write for the rows on show.
std::string expectedFile(const std::vector<std::string> &rows) {
    std::string out;
    for (const auto &r : rows) out += r.substr(6) + "\n";
    return out + "FIN\n";
}

// A real-time recording as Save writes it: a blank, then the reading row of a run.
std::string realtimeLine(int i) {
    char line[64];
    const int t = 10 * 3600 + 5 * i;
    std::snprintf(line, sizeof line, " %02d:%02d:%02d  %5.1f   %-7s  %s", t / 3600, t / 60 % 60, t % 60, 0.1 * (i % 900),
                  i % 2 ? "SMOOTH" : "", "V/m");
    return line;
}

class TextFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("text_file"), 0);
        home = std::getenv("ZEPHIRAK_HOME");
        zplat_test::clearPopups();  // the missing settings file of a first start
    }
    void TearDown() override {
        CloseCom(1);
        Port_Serie_Ouvert = 0;
        unsetenv("ZEPHIRAK_COM1");
    }
    void startMeter() {
        std::string error;
        ASSERT_TRUE(sim.start(&error)) << error;
        setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);
        Mesure.port_com = 1;
        sim.setMemory(demoMemory());
    }
    // Saves under a new name through the menu item.
    void saveAs(const std::string &path) {
        zplat_test::queuePath(2, path);
        Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);
    }
    void open(const std::string &path) {
        char p[MAX_PATHNAME_LEN];
        std::snprintf(p, sizeof p, "%s", path.c_str());
        ouverture_fichier(p);
    }
    // Save, reopen, save again: the rows come back and the second file equals the first.
    void roundTrip(int kind) {
        const std::vector<std::string> before = allRows();
        ASSERT_FALSE(before.empty());
        saveAs(home + "/a.dat");
        const std::string first = testenv::readFile(home + "/a.dat");
        EXPECT_EQ(first, expectedFile(before));

        open(home + "/a.dat");
        EXPECT_EQ(TypeDonnees, kind);
        EXPECT_EQ(allRows(), before);
        EXPECT_EQ(inc, int(before.size()));
        saveAs(home + "/b.dat");
        EXPECT_EQ(testenv::readFile(home + "/b.dat"), first);
        EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    }

    std::string home;
    Simulator sim;
};

TEST_F(TextFile, SaveWithAnEmptyListShowsNothing) {
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);
    EXPECT_TRUE(zplat_test::popups().empty());
}

TEST_F(TextFile, DataLogSessionRoundTrip) {
    startMeter();
    Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, Fen_princ[PANEL_PRINC]);
    ASSERT_GT(NombreSession, 1);
    // The session on show only, its last record first, each as its AVG, MAX and MIN lines.
    std::string lines;
    for (int r = IndexSession[1] - 1; r >= IndexSession[0]; --r)
        for (int j = 0; j < 3; ++j) lines += std::string(MeasAuto[3 * r + j]) + "\n";
    roundTrip(DONNEES_PGM);
    EXPECT_EQ(testenv::readFile(home + "/a.dat"), lines + "FIN\n");
}

TEST_F(TextFile, ManualListRoundTrip) {
    startMeter();
    Gestion_fichier(menu, MENU_FICHIER_MESMAN, 0, Fen_princ[PANEL_PRINC]);
    ASSERT_GT(NombreMesureManuel, 0);
    roundTrip(DONNEES_MAN);
    EXPECT_EQ(NombreMesureManuel, inc);
}

// 1200 lines: the rows past 999 must still give their lines back unchanged.
TEST_F(TextFile, RealTimeRecordingRoundTrip) {
    std::string file;
    for (int i = 0; i < 1200; ++i) file += realtimeLine(i) + "\n";
    file += "FIN\n";
    testenv::writeFile(home + "/rt.dat", file);
    open(home + "/rt.dat");
    ASSERT_EQ(probe::dataRows(), 1200);
    roundTrip(DONNEES_SURV);
    EXPECT_EQ(testenv::readFile(home + "/a.dat"), file);
}

// A run of 4000 intervals lists 4001 rows, numbered as Stop leaves them: every one comes back,
// with its time and value, and the reopened list saves the same file again.
TEST_F(TextFile, RunOfFourThousandIntervalsReopensWhole) {
    for (int i = 0; i <= NB_POINTS_MAX; ++i) {
        const std::string row = realtimeLine(i).substr(1);
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, row.c_str(), row.c_str());
    }
    NombreMesure = inc = NB_POINTS_MAX + 1;
    NumerotationMesure();
    TypeDonnees = DONNEES_SURV;
    const std::vector<std::string> before = allRows();
    ASSERT_EQ(before.size(), size_t(NB_POINTS_MAX + 1));

    saveAs(home + "/run.dat");
    open(home + "/run.dat");
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(TypeDonnees, DONNEES_SURV);
    const std::vector<std::string> after = allRows();
    ASSERT_EQ(after.size(), before.size());
    // The prefixes differ by their layout (Stop's four places, the replay's three); what Save
    // keeps of a row, all but its first six characters, is the same.
    for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i].substr(6), before[i].substr(6)) << "row " << i;
    EXPECT_DOUBLE_EQ(pointY[COURBE_TEMPS_REEL][NB_POINTS_MAX], 0.1 * (NB_POINTS_MAX % 900));
    saveAs(home + "/again.dat");
    EXPECT_EQ(testenv::readFile(home + "/again.dat"), testenv::readFile(home + "/run.dat"));
}

// A row whose text is the end line ("FIN", here from a line with a zero byte after it) is saved
// as data and comes back as a row, with the rows after it.
TEST_F(TextFile, RowReadingFinComesBackAsARow) {
    const std::string meas = recordLine(9, 5, 1.5, Unit::VoltPerMetre, Kind::Meas, Filter::None);
    for (int kind : {DONNEES_MAN, DONNEES_SURV}) {
        const std::string first = kind == DONNEES_MAN ? meas : realtimeLine(0);
        const std::string last = kind == DONNEES_MAN ? meas : realtimeLine(2);
        testenv::writeFile(home + "/fin.dat", first + "\n" + std::string("FIN\0stray\n", 10) + last + "\nFIN\n");
        open(home + "/fin.dat");
        ASSERT_EQ(TypeDonnees, kind);
        const std::vector<std::string> before = allRows();
        ASSERT_EQ(before.size(), 3u);
        ASSERT_EQ(before[1].substr(6), "FIN");

        saveAs(home + "/a.dat");
        EXPECT_EQ(testenv::readFile(home + "/a.dat"),
                  first + "\n" + std::string("FIN\0\n", 5) + last + "\nFIN\n");
        open(home + "/a.dat");
        EXPECT_EQ(TypeDonnees, kind);
        EXPECT_EQ(allRows(), before);
        EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    }
}

// Whatever a row ends with, its text comes back from the file Save writes: a carriage return
// at its end is no Windows line end, and a row "FIN" followed by one does not end the file.
TEST_F(TextFile, RowsEndingInACarriageReturnComeBackWhole) {
    const std::string meas = recordLine(9, 5, 1.5, Unit::VoltPerMetre, Kind::Meas, Filter::None);
    const std::vector<std::string> odd = {"FIN\r", "FIN", "x\r\r", "\r", "", "a\rb", "FIN\r\r"};
    struct Case {
        int kind;
        std::vector<std::string> texts;
    };
    std::vector<Case> cases = {{DONNEES_MAN, {meas + "\r"}}, {DONNEES_SURV, {realtimeLine(0) + "\r"}}};
    for (Case &c : cases) {
        c.texts.insert(c.texts.end(), odd.begin(), odd.end());
        c.texts.push_back(c.kind == DONNEES_MAN ? meas : realtimeLine(2));
    }
    cases.push_back({DONNEES_PGM,
                     {recordLine(0, 15, 2, Unit::VoltPerMetre, Kind::Avg, Filter::None) + "\r",
                      recordLine(10, 2, 2.5, Unit::VoltPerMetre, Kind::Max, Filter::None),
                      recordLine(10, 2, 2.25, Unit::VoltPerMetre, Kind::Min, Filter::None) + "\r"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const std::string row = (i % 3 == 0 || c.kind != DONNEES_PGM ? "N\xB0  1 " : "      ") + c.texts[i];
            InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, row.c_str(), row.c_str());
        }
        inc = int(c.texts.size());
        TypeDonnees = c.kind;

        saveAs(home + "/cr.dat");
        open(home + "/cr.dat");
        EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
        EXPECT_EQ(TypeDonnees, c.kind);
        std::vector<std::string> texts;
        for (const std::string &row : allRows()) texts.push_back(row.substr(6));
        EXPECT_EQ(texts, c.texts);
    }
}

// More manual lines than the meter keeps (1920): every row shows its own value and comes back.
TEST_F(TextFile, LongManualFileShowsEveryValueAndRoundTrips) {
    std::string file;
    const int n = 2500;
    for (int i = 0; i < n; ++i)
        file += recordLine(i / 60 % 24, i % 60, 0.01 * i, Unit::VoltPerMetre, Kind::Meas, Filter::None) + "\n";
    testenv::writeFile(home + "/man.dat", file + "FIN\n");
    open(home + "/man.dat");
    ASSERT_EQ(probe::dataRows(), n);
    for (int row : {1919, 1920, n - 1}) {
        SetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, row);
        IndexTableau(Fen_graph[Data], PANEL_DATA_LISTE, EVENT_VAL_CHANGED, nullptr, 0, 0);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.2f", 0.01 * row);
        EXPECT_EQ(probe::ctrlText(Fen_graph[Afficheur], PANEL_AFFICHEUR_VALEUR), expected) << "row " << row;
    }
    roundTrip(DONNEES_MAN);
    EXPECT_EQ(testenv::readFile(home + "/a.dat"), file + "FIN\n");
}

// A data-log session as large as the record tables: 640 records, 1920 rows.
TEST_F(TextFile, FullDataLogSessionRoundTrip) {
    std::string file;
    for (int r = 0; r < NB_ENREGISTREMENTS; ++r) {
        file += recordLine(8, 30, 0.01 * r, Unit::VoltPerMetre, Kind::Avg, Filter::None) + "\n";
        file += recordLine(8, r % 60, 0.01 * r + 1, Unit::VoltPerMetre, Kind::Max, Filter::None) + "\n";
        file += recordLine(8, r % 60, 0.01 * r + 2, Unit::VoltPerMetre, Kind::Min, Filter::None) + "\n";
    }
    testenv::writeFile(home + "/log.dat", file + "FIN\n");
    open(home + "/log.dat");
    ASSERT_EQ(NombreSession, 1);
    ASSERT_EQ(probe::dataRows(), 3 * NB_ENREGISTREMENTS);
    roundTrip(DONNEES_PGM);
    EXPECT_EQ(testenv::readFile(home + "/a.dat"), file + "FIN\n");
}

TEST_F(TextFile, ExistingFileAsksAndNoGoesBackToTheChoice) {
    testenv::writeFile(home + "/old.dat", "keep\nFIN\n");
    open(home + "/old.dat");
    ASSERT_EQ(inc, 1);
    zplat_test::clearPopups();
    zplat_test::queuePath(1, home + "/old.dat");
    // No answer queued: the question takes its Esc button, which is No.
    zplat_test::queuePath(0, "");
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);

    const auto &p = zplat_test::popups();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].kind, "file");
    EXPECT_EQ(p[0].title, enregist[langue]);
    EXPECT_EQ(p[0].message, "*.dat");
    EXPECT_EQ(p[1].kind, "generic");
    EXPECT_EQ(p[1].title, enregist[langue]);
    EXPECT_EQ(p[1].message, confir2[langue]);
    EXPECT_EQ(p[1].answer, 2);
    EXPECT_EQ(p[2].kind, "file");
    EXPECT_EQ(testenv::readFile(home + "/old.dat"), "keep\nFIN\n");

    // Yes replaces it, and nothing is left beside it.
    testenv::writeFile(home + "/old.dat", "previous\n");
    zplat_test::queuePath(1, home + "/old.dat");
    zplat_test::queueButton(1);
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);
    EXPECT_EQ(testenv::readFile(home + "/old.dat"), "keep\nFIN\n");
    EXPECT_EQ(testenv::temporaries(home), std::vector<std::string>{});
}

struct SaveNameCase {
    const char *name;
    std::string typed;                 // under the home, as the file selection gives it
    int result;                        // what the file selection answers for it
    std::vector<std::string> present;  // files ("old\n") and, ending in '/', folders there before
    int answer;                        // the answer to the replace question; 0: no question
    std::string written;               // the file written; "" for none
    int error;                         // the box shown, -1 for none
};

void PrintTo(const SaveNameCase &c, std::ostream *os) { *os << c.name; }

class SaveName : public TextFile, public ::testing::WithParamInterface<SaveNameCase> {};

// Every file that Save writes, Open reads back: a name that Open would refuse takes ".dat", and
// the replace question is asked for the file written, never for the one chosen.
TEST_P(SaveName, WritesOnlyWhatOpenReadsBack) {
    const SaveNameCase &c = GetParam();
    testenv::writeFile(home + "/seed.dat", realtimeLine(0) + "\n" + realtimeLine(1) + "\nFIN\n");
    open(home + "/seed.dat");
    const std::vector<std::string> rows = allRows();
    ASSERT_EQ(rows.size(), 2u);
    for (const std::string &f : c.present) {
        if (f.back() == '/') fs::create_directories(home + "/" + f);
        else testenv::writeFile(home + "/" + f, "old\n");
    }
    zplat_test::clearPopups();
    zplat_test::queuePath(c.result, home + "/" + c.typed);
    if (c.answer != 0) zplat_test::queueButton(c.answer);
    if (c.answer == 2) zplat_test::queuePath(0, "");  // No: the choice again, cancelled

    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);

    EXPECT_TRUE(probe::errorBoxesShown(c.error < 0 ? std::vector<int>{} : std::vector<int>{c.error}));
    int questions = 0;
    for (const auto &p : zplat_test::popups()) questions += p.kind == "generic";
    EXPECT_EQ(questions, c.answer != 0 ? 1 : 0);
    for (const std::string &f : c.present)
        if (f.back() != '/' && f != c.written) EXPECT_EQ(testenv::readFile(home + "/" + f), "old\n") << f;
    if (c.written.empty()) {
        for (const std::string &f : {c.typed, c.typed + ".dat"})
            if (std::find(c.present.begin(), c.present.end(), f) == c.present.end())
                EXPECT_FALSE(testenv::exists(home + "/" + f)) << f;
        return;
    }
    EXPECT_EQ(testenv::readFile(home + "/" + c.written), expectedFile(rows));

    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);
    zplat_test::clearPopups();
    zplat_test::queuePath(1, home + "/" + c.written);
    Gestion_fichier(menu, MENU_FICHIER_OUVRIR, 0, Fen_princ[PANEL_PRINC]);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(allRows(), rows);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveName,
    ::testing::Values(
        SaveNameCase{"TypedWithoutExtension", "rt paced", 2, {}, 0, "rt paced.dat", -1},
        SaveNameCase{"Dat", "x.dat", 2, {}, 0, "x.dat", -1},
        // Open's test is blind to letter case and looks anywhere in the path.
        SaveNameCase{"UpperCaseDat", "x.DAT", 2, {}, 0, "x.DAT", -1},
        SaveNameCase{"DatInsideTheName", "a.dat.old", 2, {}, 0, "a.dat.old", -1},
        SaveNameCase{"FolderNamedDat", "m.dat/rt", 2, {"m.dat/"}, 0, "m.dat/rt", -1},
        // The file chosen is not the one written: it is left alone, and no question is asked
        // unless the file written exists.
        SaveNameCase{"ChosenFileWithoutExtension", "x", 1, {"x"}, 0, "x.dat", -1},
        SaveNameCase{"ChosenFileAndItsDatBothThere", "x", 1, {"x", "x.dat"}, 1, "x.dat", -1},
        SaveNameCase{"ExtensionNamesAFileReplaced", "x", 2, {"x.dat"}, 1, "x.dat", -1},
        SaveNameCase{"ExtensionNamesAFileKept", "x", 2, {"x.dat"}, 2, "", -1},
        // Open reads a path holding ".fmd" as a packed file, which Save does not write.
        SaveNameCase{"Packed", "notes.fmd", 2, {}, 0, "", ERR_TYPE_FICHIER},
        SaveNameCase{"PackedChosenExisting", "notes.FMD", 1, {"notes.FMD"}, 0, "", ERR_TYPE_FICHIER},
        SaveNameCase{"FolderNamedFmd", "old.fmd/rt.dat", 2, {"old.fmd/"}, 0, "", ERR_TYPE_FICHIER}),
    [](const auto &info) { return std::string(info.param.name); });

// A name that the extension would make too long for the path buffer is refused as a path too
// long is: with error 19, and nothing written.
TEST_F(TextFile, NameThatTheExtensionMakesTooLongIsRefused) {
    testenv::writeFile(home + "/seed.dat", "keep\nFIN\n");
    open(home + "/seed.dat");
    ASSERT_EQ(inc, 1);
    // The longest path that still takes ".dat" and its terminating zero, and one byte more.
    const size_t longest = MAX_PATHNAME_LEN - sizeof ".dat";
    const std::string name = home + "/" + std::string(longest + 1 - home.size() - 1, 'n');
    ASSERT_EQ(name.size(), longest + 1);
    zplat_test::clearPopups();
    zplat_test::queuePath(2, name);
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);
    EXPECT_TRUE(probe::errorBoxesShown({ERR_NOM_FICHIER}));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_NOM_FICHIER}, [&] {
        zplat_test::queuePath(2, name);
        Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, Fen_princ[PANEL_PRINC]);
    }));
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(home))
        if (e.path().filename().string().find("nnn") == 0) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{});
}

// A failed write is reported and the previous file stays whole.
TEST_F(TextFile, FailedWriteIsReportedAndKeepsThePreviousFile) {
    testenv::writeFile(home + "/x.dat", "a\nFIN\n");
    open(home + "/x.dat");
    ASSERT_EQ(inc, 1);
    zplat_test::clearPopups();

    saveAs(home + "/no-such-folder/y.dat");
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_FICHIER}));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_ECRITURE_FICHIER}, [&] { saveAs(home + "/no-such-folder/y.dat"); }));
}

struct ReadCase {
    const char *name;
    std::string bytes;
    int result;
    int lines;
    std::string first;  // MeasAuto[0] when lines > 0
    std::string last;   // MeasAuto[lines - 1]
};

std::string manyLines(int n, const char *end) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "L" + std::to_string(i) + "\n";
    return s + end;
}

std::string junk() {
    std::string s;
    unsigned x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        s += char(x >> 16);
    }
    return s;
}

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class TextReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextReader, ReadsUpToFinWithinTheStore) {
    const ReadCase &c = GetParam();
    std::string home = testenv::freshHome("text_reader");
    if (c.result != LECTURE_IMPOSSIBLE) testenv::writeFile(home + "/f.dat", c.bytes);
    NombreMesure = 0;
    EXPECT_EQ(lecture_fichier_texte((home + "/f.dat").c_str()), c.result);
    EXPECT_EQ(NombreMesure, c.lines);
    for (int i = 0; i < NombreMesure; ++i) ASSERT_LT(std::strlen(MeasAuto[i]), size_t(LONGUEUR_LIGNE));
    if (c.lines > 0) {
        EXPECT_EQ(std::string(MeasAuto[0]), c.first);
        EXPECT_EQ(std::string(MeasAuto[c.lines - 1]), c.last);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextReader,
    ::testing::Values(
        ReadCase{"Empty", "", LECTURE_SANS_FIN, 0, "", ""},
        ReadCase{"NoFin", "a\nb", LECTURE_SANS_FIN, 2, "a", "b"},
        ReadCase{"WindowsLineEnds", " x y\r\n\r\nFIN\r\nafter\r\n", LECTURE_COMPLETE, 2, " x y", ""},
        ReadCase{"FinWithoutLineEnd", "a\nFIN", LECTURE_COMPLETE, 1, "a", "a"},
        ReadCase{"FinMustBeTheWholeLine", "fin\nFIN \n FIN\nFIN\n", LECTURE_COMPLETE, 3, "fin", " FIN"},
        // What Save writes for a row "FIN": data, whose text is "FIN".
        ReadCase{"FinAndAZeroByteIsData", std::string("a\nFIN\0\nFIN\n", 11), LECTURE_COMPLETE, 2, "a", "FIN"},
        // What Save writes for rows that end in a carriage return: the return is kept.
        ReadCase{"CarriageReturnAndAZeroByte", std::string("a\r\0\nFIN\r\0\nFIN\n", 15), LECTURE_COMPLETE, 2,
                 "a\r", "FIN\r"},
        ReadCase{"LineOf59EndingInACarriageReturnAndAZeroByte", std::string(58, 'z') + std::string("\r\0\nFIN\n", 8),
                 LECTURE_COMPLETE, 1, std::string(58, 'z') + "\r", std::string(58, 'z') + "\r"},
        ReadCase{"OverlongLineIsCut", std::string(200, 'x') + "\r\nb\nFIN\n", LECTURE_COMPLETE, 2,
                 std::string(59, 'x'), "b"},
        ReadCase{"LineOf59AndCarriageReturn", std::string(59, 'y') + "\r\nFIN\n", LECTURE_COMPLETE, 1,
                 std::string(59, 'y'), std::string(59, 'y')},
        // The store holds the 4001 rows of a run of 4000 intervals; one line more is too long.
        ReadCase{"Lines4000ThenFin", manyLines(4000, "FIN\n"), LECTURE_COMPLETE, 4000, "L0", "L3999"},
        ReadCase{"Lines4001ThenFin", manyLines(4001, "FIN\r\n"), LECTURE_COMPLETE, 4001, "L0", "L4000"},
        ReadCase{"Lines4001NoFin", manyLines(4001, ""), LECTURE_SANS_FIN, 4001, "L0", "L4000"},
        ReadCase{"Lines4002ThenFin", manyLines(4002, "FIN\n"), LECTURE_TROP_LONGUE, 4001, "L0", "L4000"},
        ReadCase{"Lines5000", manyLines(5000, ""), LECTURE_TROP_LONGUE, 4001, "L0", "L4000"},
        ReadCase{"MissingFile", "", LECTURE_IMPOSSIBLE, 0, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextReaderJunk, BinaryBytesNeitherOverrunNorHang) {
    std::string home = testenv::freshHome("text_junk");
    testenv::writeFile(home + "/j.dat", junk());
    NombreMesure = 0;
    EXPECT_EQ(lecture_fichier_texte((home + "/j.dat").c_str()), LECTURE_SANS_FIN);
    EXPECT_GT(NombreMesure, 0);
    EXPECT_LE(NombreMesure, NB_LIGNES_FICHIER);
    for (int i = 0; i < NombreMesure; ++i) ASSERT_LT(strnlen(MeasAuto[i], LONGUEUR_LIGNE), size_t(LONGUEUR_LIGNE));
}

}  // namespace
