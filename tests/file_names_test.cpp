// File names as the file system has them: letters outside ASCII, a blank, a long path and a
// symbolic link, chosen in the real file dialogs, through Save, Open, the recent list and the
// workbook export; letter case in the recent list.
#include <gtest/gtest.h>

#include <QString>
#include <QStringEncoder>

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "files/files.h"
#include "formatio.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/real_dialogs.h"
#include "support/test_env.h"
#include "testing.h"
#include "userint.h"

namespace fs = std::filesystem;

namespace {

// What the program shows of a UTF-8 name: CP1252, '?' for what CP1252 has not.
std::string shown(const std::string &utf8) {
    QStringEncoder enc("windows-1252", QStringEncoder::Flag::Default);
    QByteArray b = enc.encode(QString::fromUtf8(utf8));
    return b.toStdString();
}

std::string upper(std::string cp) {
    StringUpperCase(cp.data());
    return cp;
}

std::string title() {
    char t[MAX_PATHNAME_LEN] = "";
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, t);
    return t;
}

std::vector<std::string> allRows() {
    std::vector<std::string> out;
    for (int i = 0; i < probe::dataRows(); ++i) out.push_back(probe::dataRow(i));
    return out;
}

mode_t modeOf(const std::string &path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

bool isWorkbook(const std::string &path) {
    int err = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!za) return false;
    const bool sheet = zip_name_locate(za, "xl/worksheets/sheet1.xml", 0) >= 0;
    zip_discard(za);
    return sheet;
}

const char RECORDING[] = " 10:00:00    1.5            V/m\n 10:00:05    2.5            V/m\nFIN\n";

struct NameCase {
    const char *name;
    std::string folder;  // under the program's directory
    std::string file;    // UTF-8
    std::string sheet;   // the workbook's name as typed, UTF-8
    bool link = false;   // file and sheet are symbolic links to files beside them
    std::string typed = "";  // the name typed at Save, when it is not the file's (UTF-8)
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class FileNames : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("file_names"), 0);
        home = std::getenv("ZEPHIRAK_HOME");
        zplat_test::clearPopups();
    }
    void command(int item) { zplat_test::chooseMenuItem(menu, item); }
    std::string home;
};

TEST_P(FileNames, SaveOpenRecentListAndWorkbookKeepTheName) {
    const NameCase &c = GetParam();
    const std::string dir = home + c.folder;
    fs::create_directories(dir);
    const std::string path = dir + "/" + c.file;
    std::string target = path;
    if (c.link) {
        target = dir + "/target file.dat";
        testenv::writeFile(target, "old\nFIN\n");
        chmod(target.c_str(), 0640);
        ASSERT_EQ(symlink("target file.dat", path.c_str()), 0);
    }
    testenv::writeFile(home + "/seed.dat", RECORDING);
    char seed[MAX_PATHNAME_LEN];
    std::snprintf(seed, sizeof seed, "%s/seed.dat", home.c_str());
    ouverture_fichier(seed);
    const std::vector<std::string> rows = allRows();
    ASSERT_EQ(rows.size(), 2u);

    // Save: the file gets the name as typed in the dialog.
    {
        probe::RealDialogs user;
        user.typePath(c.typed.empty() ? path : dir + "/" + c.typed);
        if (c.link) user.press("Yes");
        command(MENU_FICHIER_ENREGIST);
        EXPECT_EQ(user.unexpected, 0);
        EXPECT_EQ(user.messages, std::vector<std::string>{});
    }
    EXPECT_EQ(testenv::readFile(target), RECORDING);
    EXPECT_EQ(testenv::temporaries(dir), std::vector<std::string>{});
    if (c.link) {
        EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
        EXPECT_EQ(modeOf(target), mode_t(0640));
    }

    // Open through the dialog: the rows, the title and the recent entry.
    command(MENU_FICHIER_NOUVEAU);
    {
        probe::RealDialogs user;
        user.typePath(path);
        command(MENU_FICHIER_OUVRIR);
        EXPECT_EQ(user.unexpected, 0);
        EXPECT_EQ(user.messages, std::vector<std::string>{});
    }
    EXPECT_EQ(allRows(), rows);
    EXPECT_EQ(title(), "ZEPHIRAK - " + upper(shown(c.file)));
    EXPECT_EQ(std::string(nom[0]), "__1 " + path);
    EXPECT_EQ(probe::menuName(fichier_menu[0]), "__1 " + shown(path));

    // The recent item opens the same file again.
    command(MENU_FICHIER_NOUVEAU);
    command(fichier_menu[0]);
    EXPECT_EQ(allRows(), rows);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});

    // Workbook: the working folder chosen in the folder dialog, the name typed as text.
    std::string sheetTarget = dir + "/" + c.sheet;
    if (c.link) {
        sheetTarget = dir + "/target sheet.xls";
        testenv::writeFile(sheetTarget, "old");
        chmod(sheetTarget.c_str(), 0640);
        ASSERT_EQ(symlink("target sheet.xls", (dir + "/" + c.sheet).c_str()), 0);
    }
    const int dlg = Fen_princ[PANEL_EXCEL];
    command(MENU_OPTIONS_EXCEL);
    {
        probe::RealDialogs user;
        user.typePath(dir);
        lancer_excel(dlg, PANEL_EXCEL_PARCOURIR, EVENT_COMMIT, nullptr, 0, 0);
        EXPECT_EQ(user.unexpected, 0);
    }
    EXPECT_EQ(std::string(excel_tra), dir);
    EXPECT_EQ(probe::ctrlText(dlg, PANEL_EXCEL_TRAVAIL), shown(dir));
    lancer_excel(dlg, PANEL_EXCEL_LANCER, EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_EQ(flag_excel, 1);
    SetCtrlVal(dlg, PANEL_EXCEL_FEUILLE, shown(c.sheet).c_str());
    if (c.link) zplat_test::queueButton(1);  // the sheet exists: overwrite
    exporter_excel(dlg, PANEL_EXCEL_EXPORTER, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_TRUE(isWorkbook(sheetTarget));
    if (c.link) {
        EXPECT_TRUE(fs::is_symlink(dir + "/" + c.sheet));
        EXPECT_EQ(modeOf(sheetTarget), mode_t(0640));
    }
    EXPECT_EQ(testenv::temporaries(dir), std::vector<std::string>{});
}

const std::string LONG_FOLDER = "/" + std::string(200, 'd');

INSTANTIATE_TEST_SUITE_P(
    Names, FileNames,
    ::testing::Values(NameCase{"Accent", "", "café.dat", "café.xls"},
                      NameCase{"AccentsInFolderAndName", "/Données", "résumé.dat", "résumé.xls"},
                      NameCase{"Blank", "/my folder", "a name.dat", "a sheet.xls"},
                      NameCase{"Path300Bytes", LONG_FOLDER, std::string(96, 'l') + ".dat", std::string(90, 's') + ".xls"},
                      NameCase{"SymbolicLink", "/links", "link.dat", "link.xls", true},
                      // Typed without its extension: saved under the name that Open takes.
                      NameCase{"TypedWithoutExtension", "/mesures été", "rt paced.dat", "rt paced.xls", false,
                               "rt paced"}),
    [](const auto &info) { return std::string(info.param.name); });

// A path longer than any the system takes is refused with a box, never cut into the name of
// another file: nothing is opened, saved or remembered.
TEST(TooLongPath, IsRefusedWithABoxWhereverItIsChosen) {
    ASSERT_EQ(probe::startProgram("too_long"), 0);
    const std::string home = std::getenv("ZEPHIRAK_HOME");
    const std::string tooLong = home + "/" + std::string(MAX_PATHNAME_LEN, 'x') + ".dat";
    testenv::writeFile(home + "/seed.dat", RECORDING);
    char seed[MAX_PATHNAME_LEN];
    std::snprintf(seed, sizeof seed, "%s/seed.dat", home.c_str());
    ouverture_fichier(seed);
    ASSERT_EQ(probe::dataRows(), 2);
    const std::string seedEntry = nom[0];
    const std::string folder = excel_tra;
    const int dlg = Fen_princ[PANEL_EXCEL];

    struct Case {
        const char *what;
        int dialogResult;  // what the dialog would have answered for a path that fits
        std::function<void()> choose;
        int error;
    };
    const Case cases[] = {
        {"File > Open", 1, [] { zplat_test::chooseMenuItem(menu, MENU_FICHIER_OUVRIR); }, ERR_NOM_FICHIER},
        {"File > Save, a new name", 2, [] { zplat_test::chooseMenuItem(menu, MENU_FICHIER_ENREGIST); },
         ERR_NOM_FICHIER},
        {"the Excel dialog's Browse", 1,
         [dlg] { lancer_excel(dlg, PANEL_EXCEL_PARCOURIR, EVENT_COMMIT, nullptr, 0, 0); }, ERR_REPERTOIRE_TRAVAIL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        zplat_test::clearPopups();
        zplat_test::queuePath(c.dialogResult, tooLong);
        c.choose();
        EXPECT_TRUE(probe::errorBoxesShown({c.error}));
        EXPECT_TRUE(probe::errorBoxesAgain({c.error}, [&] {
            zplat_test::queuePath(c.dialogResult, tooLong);
            c.choose();
        }));
        EXPECT_EQ(zplat_test::popups().size(), 2u) << "the dialog once, then the box";
        EXPECT_EQ(probe::dataRows(), 2);
        EXPECT_EQ(std::string(nom[0]), seedEntry);
        EXPECT_EQ(std::string(excel_tra), folder);
    }
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(home))
        if (e.is_regular_file() && e.path().extension() == ".dat") files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"seed.dat"});

    // A sheet name that makes the workbook's path too long.
    zplat_test::clearPopups();
    const std::string deepFolder = home + "/" + std::string(MAX_PATHNAME_LEN - home.size() - 8, 'w');
    std::snprintf(excel_tra, sizeof excel_tra, "%s", deepFolder.c_str());
    SetCtrlVal(dlg, PANEL_EXCEL_FEUILLE, "Zep01.xls");
    exporter_excel(dlg, PANEL_EXCEL_EXPORTER, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_TRUE(probe::errorBoxesShown({ERR_NOM_FICHIER}));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_NOM_FICHIER}, [dlg] {
        exporter_excel(dlg, PANEL_EXCEL_EXPORTER, EVENT_COMMIT, nullptr, 0, 0);
    }));
}

// Letter case names two files, and the recent list keeps them apart.
TEST(RecentCase, TwoNamesInOtherLettersAreTwoEntries) {
    ASSERT_EQ(probe::startProgram("recent_case"), 0);
    const std::string home = std::getenv("ZEPHIRAK_HOME");
    testenv::writeFile(home + "/m.dat", " 10:00:00    1.0            V/m\nFIN\n");
    testenv::writeFile(home + "/M.dat", " 11:00:00    7.0            V/m\n 11:00:01    8.0            V/m\nFIN\n");
    {
        probe::RealDialogs user;
        user.typePath(home + "/m.dat");
        user.typePath(home + "/M.dat");
        zplat_test::chooseMenuItem(menu, MENU_FICHIER_OUVRIR);
        zplat_test::chooseMenuItem(menu, MENU_FICHIER_OUVRIR);
        EXPECT_EQ(user.unexpected, 0);
    }
    EXPECT_EQ(std::string(nom[0]), "__1 " + home + "/M.dat");
    EXPECT_EQ(std::string(nom[1]), "__2 " + home + "/m.dat");
    zplat_test::chooseMenuItem(menu, fichier_menu[1]);
    EXPECT_EQ(allRows(), std::vector<std::string>{"N\xB0  1  10:00:00    1.0            V/m"});
    EXPECT_EQ(std::string(nom[0]), "__1 " + home + "/m.dat");
}

// A name that is no UTF-8 (made by another program) shows as it stands and still opens.
TEST(RecentCase, AnEntryThatIsNoUtf8StillOpens) {
    std::string home = probe::prepareHome("recent_bytes");
    const std::string path = home + "/caf\xE9.dat";
    testenv::writeFile(path, " 10:00:00    1.0            V/m\nFIN\n");
    testenv::writeFile(home + "/zephirak.ini", "0\n1\n" + home +
                                                   "\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n1\n25\n5\n350\n580\n0\n***\n__1 " +
                                                   path + "\n\n\n\n");
    ASSERT_EQ(probe::runProgram(), 0);
    ASSERT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(probe::menuName(fichier_menu[0]), "__1 " + path);
    zplat_test::chooseMenuItem(menu, fichier_menu[0]);
    EXPECT_EQ(probe::dataRows(), 1);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
}

}  // namespace
