// Files the program reads by name that are FIFOs or devices: the measurement files, the help
// files, the workbook template and the toolbar pictures are refused at once, never waited on or
// read without end. (The settings file has its own cases with the settings.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "files/files.h"
#include "help.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "userint.h"
#include "utility.h"

namespace fs = std::filesystem;

namespace {

void fifo(const std::string &path) {
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

void linkToZero(const std::string &path) {
    fs::remove(path);
    ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0) << path;
}

TEST(OddFiles, MeasurementFileReadersRefuseAFifoAndADevice) {
    const std::string home = testenv::freshHome("odd_readers");
    for (const char *name : {"f.dat", "f.fmd"}) fifo(home + "/" + name);
    for (const char *name : {"z.dat", "z.fmd"}) linkToZero(home + "/" + name);
    testenv::HangGuard guard;
    for (const char *name : {"f.dat", "z.dat"}) {
        NombreMesure = 0;
        EXPECT_EQ(lecture_fichier_texte((home + "/" + name).c_str()), LECTURE_IMPOSSIBLE) << name;
        EXPECT_EQ(NombreMesure, 0);
    }
    for (const char *name : {"f.fmd", "z.fmd"}) {
        NombreMesure = 0;
        EXPECT_EQ(lecture_fichier_compresse((home + "/" + name).c_str()), LECTURE_IMPOSSIBLE) << name;
        EXPECT_EQ(NombreMesure, 0);
    }
}

// What is no regular file is refused by what its name says, before any open: opening a device
// can do something (a tape rewinds, a modem line rises). A FIFO tells each opening to inotify.
TEST(OddFiles, WhatIsNoRegularFileIsNotEvenOpened) {
    const std::string path = testenv::freshHome("odd_unopened") + "/f.dat";
    fifo(path);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);
    testenv::HangGuard guard;
    EXPECT_EQ(lecture_fichier_texte(path.c_str()), LECTURE_IMPOSSIBLE);
    EXPECT_EQ(lecture_fichier_compresse(path.c_str()), LECTURE_IMPOSSIBLE);
    EXPECT_EQ(OpenRegularStream(path.c_str(), "r+b", 1 << 20), nullptr);
    inotify_event events[16];
    EXPECT_EQ(read(watch, events, sizeof events), -1) << "the FIFO was opened";
    close(watch);
}

// The language's help file is copied at start-up: a FIFO as its source leaves no help file, and
// the start goes on.
TEST(OddFiles, AHelpFileThatIsAFifoIsNotCopied) {
    const std::string home = probe::prepareHome("odd_help_source");
    testenv::writeFile(home + "/zephirak.hlp", "a copy of an earlier start");
    fifo(home + "/Zepgb.hhh");
    {
        testenv::HangGuard guard;
        ASSERT_EQ(probe::runProgram(), 0);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(home + "/zephirak.hlp")));
    EXPECT_TRUE(fs::is_fifo(home + "/Zepgb.hhh"));
}

// Help > Contents on a help file that became a FIFO: the help window says it cannot be read.
TEST(OddFiles, HelpContentsOnAFifoShowAnEmptyWindow) {
    ASSERT_EQ(probe::startProgram("odd_help"), 0);
    const std::string home = std::getenv("ZEPHIRAK_HOME");
    fifo(home + "/zephirak.hlp");
    testenv::HangGuard guard;
    Gestion_aide(menu, MENU_AIDE_CONTENU, 0, Fen_princ[PANEL_PRINC]);
    EXPECT_EQ(zplat_test::helpWindowFile(), home + "/zephirak.hlp");
    EXPECT_TRUE(zplat_test::helpWindowContents().empty());
}

// A template that is a FIFO or a device is as one that is missing: Excel runs without a
// workbook, and the export fails with its error, the target kept.
TEST(OddFiles, ATemplateThatIsNoFileFailsTheExport) {
    ASSERT_EQ(probe::startProgram("odd_template"), 0);
    const std::string home = std::getenv("ZEPHIRAK_HOME");
    const std::string work = home + "/work";
    fs::create_directories(work);
    testenv::writeFile(home + "/rows.dat", " 10:00:00    1.5            V/m\nFIN\n");
    char rows[MAX_PATHNAME_LEN];
    std::snprintf(rows, sizeof rows, "%s/rows.dat", home.c_str());
    ouverture_fichier(rows);
    ASSERT_EQ(inc, 1);
    const int dlg = Fen_princ[PANEL_EXCEL];
    for (void (*make)(const std::string &) : {fifo, linkToZero}) {
        make(home + "/zep.xl");
        testenv::writeFile(work + "/Zep01.xls", "old");
        zplat_test::clearPopups();
        testenv::HangGuard guard;
        Gestion_options(menu, MENU_OPTIONS_EXCEL, nullptr, Fen_princ[PANEL_PRINC]);
        SetCtrlVal(dlg, PANEL_EXCEL_TRAVAIL, work.c_str());
        lancer_excel(dlg, PANEL_EXCEL_LANCER, EVENT_COMMIT, nullptr, 0, 0);
        EXPECT_EQ(ExcelWorkbookHandle, 0);
        zplat_test::queueButton(1);
        exporter_excel(dlg, PANEL_EXCEL_EXPORTER, EVENT_COMMIT, nullptr, 0, 0);
        EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_EXCEL}));
        EXPECT_EQ(testenv::readFile(work + "/Zep01.xls"), "old");
    }
}

// A toolbar picture that is a FIFO is a picture that cannot be loaded: its box, and the start
// goes on.
TEST(OddFiles, AToolbarPictureThatIsAFifoCannotBeLoaded) {
    const std::string home = probe::prepareHome("odd_picture");
    testenv::writeFile(home + "/zephirak.ini", "0\n1\n" + home +
                                                   "\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n1\n25\n5\n350\n580\n0\n***\n\n\n\n\n");
    fifo(home + "/toolbar/open.bmp");
    {
        testenv::HangGuard guard;
        ASSERT_EQ(probe::runProgram(), 0);
    }
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ICONE_BARRE}));
}

}  // namespace
