// The recent-file list: how an opened path moves the four entries, the File-menu items that
// show them, and reopening a file from its item.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "userint.h"

namespace {

std::string itemName(int id) {
    char name[sizeof nom[0]] = "";
    GetMenuBarAttribute(menu, id, ATTR_ITEM_NAME, name);
    return name;
}

// The names of the File-menu items just above item 17, in the order shown.
std::vector<std::string> recentItems() {
    std::vector<std::string> out;
    for (int id : zplat_test::menuItems(menu, MENU_FICHIER)) {
        if (id == MENU_FICHIER_RECENTS) break;
        for (int k = 0; k < NB_FICHIERS_RECENTS; ++k)
            if (fichier_menu[k] == id) out.push_back(itemName(id));
    }
    return out;
}

std::vector<std::string> entries() {
    std::vector<std::string> out;
    for (int k = 0; k < NB_FICHIERS_RECENTS; ++k) out.push_back(nom[k]);
    return out;
}

std::vector<std::string> filled(const std::vector<std::string> &e) {
    std::vector<std::string> out;
    for (const auto &s : e)
        if (!s.empty()) out.push_back(s);
    return out;
}

// The entries as a settings file brings them: the start-up's file with the four lines added,
// read again so that their items are made as at start-up.
void setEntries(const std::vector<std::string> &paths) {
    std::string ini = testenv::readFile(rep_ini);
    ASSERT_FALSE(ini.empty());
    for (int k = 0; k < NB_FICHIERS_RECENTS; ++k)
        ini += (paths[k].empty() ? "" : "__" + std::to_string(k + 1) + " " + paths[k]) + "\n";
    testenv::writeFile(rep_ini, ini);
    charge_config();
}

class RecentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("recent_files"), 0);
        home = std::getenv("ZEPHIRAK_HOME");
        zplat_test::clearPopups();
    }
    void remember(const std::string &path) {
        char p[sizeof nom[0]];
        std::snprintf(p, sizeof p, "%s", path.c_str());
        memo_fichier(p);
    }
    std::string home;
};

struct MoveCase {
    const char *name;
    std::vector<std::string> before;  // paths of entries 1-4, "" for empty
    std::string path;                 // the path opened, as given
    std::vector<std::string> after;   // entries afterwards, digit marks included
    std::vector<std::string> items = {};  // the menu texts (CP1252) when they differ from the entries
};

void PrintTo(const MoveCase &c, std::ostream *os) { *os << c.name; }

class RecentMoves : public RecentFiles, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(RecentMoves, MovesThePathToTheHeadAndRebuildsTheItems) {
    const MoveCase &c = GetParam();
    setEntries(c.before);
    remember(c.path);
    EXPECT_EQ(entries(), c.after);
    EXPECT_EQ(recentItems(), c.items.empty() ? filled(c.after) : c.items);
}

const std::vector<std::string> FULL = {"/A.DAT", "/B.DAT", "/C.DAT", "/D.DAT"};

INSTANTIATE_TEST_SUITE_P(
    Lists, RecentMoves,
    ::testing::Values(
        MoveCase{"FirstOfAll", {"", "", "", ""}, "/x/a.dat", {"__1 /x/a.dat", "", "", ""}},
        MoveCase{"SecondFile", {"/A.DAT", "", "", ""}, "/b.dat", {"__1 /b.dat", "__2 /A.DAT", "", ""}},
        // The path is entry 2, 3 or 4: it leaves its place for the head.
        MoveCase{"Entry2", FULL, "/B.DAT", {"__1 /B.DAT", "__2 /A.DAT", "__3 /C.DAT", "__4 /D.DAT"}},
        MoveCase{"Entry3", FULL, "/C.DAT", {"__1 /C.DAT", "__2 /A.DAT", "__3 /B.DAT", "__4 /D.DAT"}},
        MoveCase{"Entry4", FULL, "/D.DAT", {"__1 /D.DAT", "__2 /A.DAT", "__3 /B.DAT", "__4 /C.DAT"}},
        MoveCase{"FifthFileDropsTheOldest", FULL, "/E.fmd", {"__1 /E.fmd", "__2 /A.DAT", "__3 /B.DAT", "__4 /C.DAT"}},
        // Other letters name another file, as the file system has it: a new entry.
        MoveCase{"OtherLettersAreAnotherFile", FULL, "/b.dat",
                 {"__1 /b.dat", "__2 /A.DAT", "__3 /B.DAT", "__4 /C.DAT"}},
        MoveCase{"OtherLettersThanTheHead", FULL, "/a.dat",
                 {"__1 /a.dat", "__2 /A.DAT", "__3 /B.DAT", "__4 /C.DAT"}},
        // A gap left by a hand-edited settings file moves nothing and never doubles a path.
        MoveCase{"GapBeforeEntry3", {"/A.DAT", "", "/C.DAT", ""}, "/C.DAT", {"__1 /C.DAT", "__2 /A.DAT", "", ""}},
        // An entry holds any path the system takes, its bytes as they are.
        MoveCase{"Path300Fits", {"/A.DAT", "", "", ""}, "/" + std::string(299, 'p'),
                 {"__1 /" + std::string(299, 'p'), "__2 /A.DAT", "", ""}},
        MoveCase{"NameOutsideText", {"/A.DAT", "", "", ""}, "/caf\xC3\xA9 \xD0\xB6.dat",
                 {"__1 /caf\xC3\xA9 \xD0\xB6.dat", "__2 /A.DAT", "", ""},
                 {"__1 /caf\xE9 ?.dat", "__2 /A.DAT"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The head opened again: nothing moves and no item is made again.
TEST_F(RecentFiles, HeadAgainChangesNothing) {
    setEntries(FULL);
    remember("/Z.dAt");
    const std::vector<int> ids(fichier_menu, fichier_menu + NB_FICHIERS_RECENTS);
    const std::vector<std::string> before = entries();
    char p[] = "/Z.dAt";
    memo_fichier(p);
    EXPECT_STREQ(p, "/Z.dAt");
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(std::vector<int>(fichier_menu, fichier_menu + NB_FICHIERS_RECENTS), ids);
}

// Opening files through the opener fills the list; a missing file stays out; an item reopens
// its file (File > New first) and heads the list again.
TEST_F(RecentFiles, OpenedFilesEnterTheListAndTheirItemsReopenThem) {
    testenv::writeFile(home + "/one.dat", " 10:00:00    1.0            V/m\nFIN\n");
    testenv::writeFile(home + "/two.dat", " 11:00:00    2.0            V/m\n 11:00:01    3.0            V/m\nFIN\n");
    for (const char *name : {"one.dat", "two.dat", "missing.dat"}) {
        char p[MAX_PATHNAME_LEN];
        std::snprintf(p, sizeof p, "%s/%s", home.c_str(), name);
        ouverture_fichier(p);
    }
    EXPECT_TRUE(probe::errorBoxesShown({ERR_FICHIER_INTROUVABLE}));
    // The entries keep the paths' letters: the files are found by them again.
    EXPECT_EQ(entries(), (std::vector<std::string>{"__1 " + home + "/two.dat", "__2 " + home + "/one.dat", "", ""}));
    ASSERT_EQ(probe::dataRows(), 0) << "the missing file's New cleared the view";

    zplat_test::chooseMenuItem(menu, fichier_menu[1]);
    EXPECT_EQ(probe::dataRows(), 1);
    EXPECT_EQ(inc, 1);
    EXPECT_EQ(entries(), (std::vector<std::string>{"__1 " + home + "/one.dat", "__2 " + home + "/two.dat", "", ""}));
    EXPECT_EQ(recentItems(), filled(entries()));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_FICHIER_INTROUVABLE}, [&] {
        char p[MAX_PATHNAME_LEN];
        std::snprintf(p, sizeof p, "%s/missing.dat", home.c_str());
        ouverture_fichier(p);
    }));
}

// A packed file: 29 bytes of anything, the count, then `records` manual measurements.
std::string packedFile(unsigned count, int records) {
    std::string s(29, '\0');
    for (int k = 0; k < 4; ++k) s += char((count >> (8 * k)) & 0xFF);
    for (int i = 0; i < records; ++i) s += std::string("\x40\x01\x12\xA0\x08\x00\x00", 7);
    return s;
}

std::string title() {
    char t[MAX_PATHNAME_LEN] = "";
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, t);
    return t;
}

// A packed file's entry opens its file as File > Open does, with the same boxes, whatever the
// file has become since.
TEST_F(RecentFiles, APackedFilesEntryOpensItAsOpenDoes) {
    const std::string path = home + "/mesures.Fmd";
    testenv::writeFile(path, packedFile(2, 2));
    zplat_test::queuePath(1, path);
    zplat_test::chooseMenuItem(menu, MENU_FICHIER_OUVRIR);
    ASSERT_EQ(std::string(nom[0]), "__1 " + path);
    const int item = fichier_menu[0];

    struct Case {
        const char *what;
        std::string bytes;  // the file's bytes; "" for no file
        int rows;
        std::vector<int> errors;
    };
    const Case cases[] = {
        {"good", packedFile(3, 3), 3, {}},
        {"short of its records", packedFile(3, 2), 0, {ERR_FORMAT_FICHIER}},
        {"too many records", packedFile(4001, 4001), 0, {ERR_NOMBRE_POINTS}},
        {"gone", "", 0, {ERR_FICHIER_INTROUVABLE}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.empty()) std::remove(path.c_str());
        else testenv::writeFile(path, c.bytes);
        for (bool fromEntry : {false, true}) {
            SCOPED_TRACE(fromEntry ? "its entry" : "File > Open");
            zplat_test::chooseMenuItem(menu, MENU_FICHIER_NOUVEAU);
            zplat_test::clearPopups();
            if (fromEntry) {
                zplat_test::chooseMenuItem(menu, item);
            } else {
                zplat_test::queuePath(1, path);
                zplat_test::chooseMenuItem(menu, MENU_FICHIER_OUVRIR);
            }
            EXPECT_TRUE(probe::errorBoxesShown(c.errors));
            EXPECT_EQ(probe::dataRows(), c.rows);
            EXPECT_EQ(TypeDonnees, c.rows ? DONNEES_MAN : DONNEES_AUCUNE);
            EXPECT_EQ(title(), c.rows ? "ZEPHIRAK - MESURES.FMD" : "ZEPHIRAK");
            EXPECT_EQ(std::string(nom[0]), "__1 " + path);
            EXPECT_EQ(fichier_menu[0], item) << "the head opened again rebuilds no item";
        }
    }
}

}  // namespace
