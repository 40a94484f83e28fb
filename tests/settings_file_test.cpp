// The settings file at start-up (first start, good files, bad input) and at File > Exit (with the
// save-on-exit mark set and not set, failing writes), and the quit question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

namespace {

std::string defaultFile(const std::string &home) {
    return "0\n1\n" + home +
           "\n65535\n255\n65280\n16711680\n12632256\n128\n12632256\n16776960\n16711680\n0\n"
           "1\n25\n5\n350\n580\n0\n***\n";
}

// The 24 lines of a settings file, joined with `eol`.
struct Settings {
    std::vector<std::string> lines = {
        "0", "2", "/data/My Sheets", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
        "0", "40", "50", "300", "600", "0", "***", "__1 /HOME/A.DAT", "", "__3 /B.FMD", "NOTANENTRY"};
    std::string text(const char *eol = "\n", size_t count = 24) const {
        std::string s;
        for (size_t i = 0; i < count && i < lines.size(); ++i) s += lines[i] + eol;
        return s;
    }
    Settings &set(int line, const std::string &v) {
        lines[size_t(line - 1)] = v;
        return *this;
    }
};

int checked(int item) { return probe::menuChecked(item); }
using probe::menuName;

int panelValue(int attribute) {
    int v = INT_MIN;
    GetPanelAttribute(Fen_princ[PANEL_PRINC], attribute, &v);
    return v;
}

void expectPlacement(int top, int left, int height, int width) {
    EXPECT_EQ(panelValue(ATTR_TOP), top);
    EXPECT_EQ(panelValue(ATTR_LEFT), left);
    EXPECT_EQ(panelValue(ATTR_HEIGHT), height);
    EXPECT_EQ(panelValue(ATTR_WIDTH), width);
}

void expectErrorBox(const zplat_test::PopupRecord &r, int code, const char *message) {
    EXPECT_EQ(r.kind, "message");
    EXPECT_EQ(r.title, "Error n\xB0 " + std::to_string(code));
    EXPECT_EQ(r.message, std::string(message) + "\n");
}

class SettingsTest : public ::testing::Test {
protected:
    void useHome(const char *name) {
        home = probe::prepareHome(name);
        ini = home + "/zephirak.ini";
    }
    void start(const std::string *content) {
        if (content) testenv::writeFile(ini, *content);
        ASSERT_EQ(probe::runProgram(), 0);
    }
    // The defaults after a missing or bad file: error 0 in English, the 20-line file, the window.
    void expectDefaultsAndError0() {
        const auto &shown = zplat_test::popups();
        ASSERT_EQ(shown.size(), 1u);
        expectErrorBox(shown[0], ERR_INI_ABSENT, "File ZEPHIRAK.INI not found");
        EXPECT_EQ(testenv::readFile(ini), defaultFile(home));
        EXPECT_EQ(langue, LANGUE_ANGLAIS);
        EXPECT_EQ(menuName(MENU_FICHIER, ATTR_MENU_NAME), "__File");
        EXPECT_EQ(Mesure.port_com, 1);
        EXPECT_EQ(checked(MENU_PARAMETRE_COM1), 1);
        EXPECT_EQ(checked(MENU_PARAMETRE_COM2), 0);
        EXPECT_EQ(checked(MENU_OPTIONS_ENREGIST2), 0);
        EXPECT_EQ(checked(MENU_OPTIONS_ANGLAIS), 1);
        EXPECT_EQ(std::string(excel_tra), home);
        const int colours[NB_COULEURS] = {65535, 255, 65280, 16711680, 12632256, 128, 12632256, 16776960, 16711680, 0};
        for (int i = 0; i < NB_COULEURS; ++i) EXPECT_EQ(color[i], colours[i]) << "slot " << i;
        expectPlacement(25, 5, 350, 580);
    }
    int quit(int answer) {
        zplat_test::clearPopups();
        zplat_test::queueButton(answer);
        return sortir(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    }
    std::string home, ini;
};

TEST_F(SettingsTest, FirstStartWritesTheDefaultsAndTheNextStartReadsThem) {
    useHome("ini-first");
    start(nullptr);
    expectDefaultsAndError0();

    zplat_test::clearPopups();
    start(nullptr);
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(testenv::readFile(ini), defaultFile(home));
    expectPlacement(25, 5, 350, 580);
}

// A program folder with a long path keeps its settings in its own file, and the next start reads
// them with no error.
TEST_F(SettingsTest, ALongProgramFolderKeepsItsSettings) {
    useHome("ini-long-folder");
    home += "/" + std::string(120, 'p') + "/" + std::string(120, 'q');
    ini = home + "/zephirak.ini";
    std::filesystem::create_directories(home);
    testenv::copyRuntimeFiles(home);
    setenv("ZEPHIRAK_HOME", home.c_str(), 1);
    ASSERT_GT(ini.size(), 300u);
    start(nullptr);
    expectDefaultsAndError0();

    zplat_test::clearPopups();
    start(nullptr);
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(std::string(rep_ini), ini);
}

TEST_F(SettingsTest, AGoodFileSetsPortMarkDirectoryColoursLanguagePlacementAndRecentFiles) {
    useHome("ini-good");
    Settings s;
    s.set(1, "1").set(4, "1193046").set(13, "-7");
    std::string content = s.text();
    start(&content);

    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(testenv::readFile(ini), content);
    EXPECT_EQ(Mesure.port_com, 2);
    EXPECT_EQ(checked(MENU_PARAMETRE_COM2), 1);
    EXPECT_EQ(checked(MENU_PARAMETRE_COM1), 0);
    EXPECT_EQ(checked(MENU_OPTIONS_ENREGIST2), 1);
    EXPECT_STREQ(excel_tra, "/data/My Sheets");
    const int colours[NB_COULEURS] = {1193046, 2, 3, 4, 5, 6, 7, 8, 9, -7};
    for (int i = 0; i < NB_COULEURS; ++i) EXPECT_EQ(color[i], colours[i]) << "slot " << i;
    EXPECT_EQ(langue, LANGUE_FRANCAIS);
    EXPECT_EQ(checked(MENU_OPTIONS_FRANCAIS), 1);
    EXPECT_EQ(checked(MENU_OPTIONS_ANGLAIS), 0);
    EXPECT_EQ(menuName(MENU_FICHIER, ATTR_MENU_NAME), barre_fichier[LANGUE_FRANCAIS]);
    expectPlacement(40, 50, 300, 600);

    // Only the entries that begin with "_" become File-menu items, just before the separator item.
    EXPECT_GT(fichier_menu[0], 0);
    EXPECT_EQ(fichier_menu[1], 0);
    EXPECT_GT(fichier_menu[2], 0);
    EXPECT_EQ(fichier_menu[3], 0);
    std::vector<int> items = zplat_test::menuItems(menu, MENU_FICHIER);
    std::vector<int> tail(items.end() - 4, items.end());
    EXPECT_EQ(tail, (std::vector<int>{fichier_menu[0], fichier_menu[2], MENU_FICHIER_RECENTS, MENU_FICHIER_QUITTER}));
    EXPECT_EQ(menuName(fichier_menu[0]), "__1 /HOME/A.DAT");
    EXPECT_EQ(menuName(fichier_menu[2]), "__3 /B.FMD");
}

// Twice: the second start knows the window manager's frame before the window shows, and the
// maximized window, larger than the screen with it, stays maximized all the same.
TEST_F(SettingsTest, ZoomStateOtherThanZeroReplacesThePlacementLines) {
    useHome("ini-zoom");
    Settings s;
    s.set(14, "1").set(15, "111").set(16, "222").set(17, "333").set(18, "444").set(19, "2");
    std::string content = s.text();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start(&content);

        EXPECT_TRUE(zplat_test::popups().empty());
        EXPECT_EQ(panelValue(ATTR_WINDOW_ZOOM), 2);
        EXPECT_NE(panelValue(ATTR_TOP), 111);
        EXPECT_NE(panelValue(ATTR_LEFT), 222);
        EXPECT_NE(panelValue(ATTR_HEIGHT), 333);
        EXPECT_NE(panelValue(ATTR_WIDTH), 444);
    }
}

// A file that stops after k lines: lines 14 to 19 must all be there; 20 to 24 may be missing.
TEST_F(SettingsTest, AFileThatStopsEarlyIsGoodOnlyFromLine19On) {
    Settings s;
    s.set(14, "1");
    for (size_t k = 0; k <= 24; ++k) {
        SCOPED_TRACE("lines kept: " + std::to_string(k));
        useHome(("ini-stop" + std::to_string(k)).c_str());
        std::string content = s.text("\n", k);
        start(&content);
        if (k < 19) {
            expectDefaultsAndError0();
        } else {
            EXPECT_TRUE(zplat_test::popups().empty());
            EXPECT_EQ(testenv::readFile(ini), content);
            expectPlacement(40, 50, 300, 600);
            int entries = 0;
            for (int i = 0; i < NB_FICHIERS_RECENTS; ++i) entries += fichier_menu[i] != 0;
            EXPECT_EQ(entries, k >= 23 ? 2 : k >= 21 ? 1 : 0);
        }
    }
}

struct BadFile {
    const char *name;
    std::string content;
};
void PrintTo(const BadFile &f, std::ostream *os) { *os << f.name; }

std::string binaryBytes() {
    std::string b;
    unsigned x = 12345;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1103515245u + 12345u;
        b += char((x >> 16) & 0xFF);
    }
    return b;
}

class BadSettings : public SettingsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSettings, GiveTheDefaultsAndError0) {
    useHome((std::string("ini-bad-") + GetParam().name).c_str());
    start(&GetParam().content);
    expectDefaultsAndError0();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSettings,
    ::testing::Values(BadFile{"empty", ""}, BadFile{"binary", binaryBytes()},
                      BadFile{"nul_bytes", std::string(300, '\0') + "\n" + std::string(30, '\n')},
                      BadFile{"language5", Settings().set(14, "5").text()},
                      BadFile{"language_negative", Settings().set(14, "-1").text()},
                      BadFile{"language_huge", Settings().set(14, "99999999999999999999999").text()},
                      BadFile{"word_in_placement", Settings().set(16, "left").text()},
                      BadFile{"decimal_in_placement", Settings().set(17, "350.5").text()},
                      BadFile{"empty_line_in_placement", Settings().set(15, "").text()},
                      BadFile{"one_overlong_line", std::string(100000, '7')}),
    [](const auto &info) { return std::string(info.param.name); });

// Something at the settings path that is no settings file, made by the test in the folder.
struct OddFile {
    const char *name;
    void (*make)(const std::string &ini);
};
void PrintTo(const OddFile &f, std::ostream *os) { *os << f.name; }

class OddSettings : public SettingsTest, public ::testing::WithParamInterface<OddFile> {};

// A FIFO or a device would hold the start-up for ever, and a file past any settings file's size
// is none: each is a settings file that cannot be read. It is replaced by the defaults, and
// what the link named is left alone.
TEST_P(OddSettings, IsAFileThatCannotBeReadAndTheStartGoesOn) {
    useHome((std::string("ini-odd-") + GetParam().name).c_str());
    GetParam().make(ini);
    {
        testenv::HangGuard guard;
        start(nullptr);
    }
    expectDefaultsAndError0();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(ini)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddSettings,
    ::testing::Values(OddFile{"fifo", [](const std::string &ini) { ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0); }},
                      OddFile{"link_to_dev_zero",
                              [](const std::string &ini) { ASSERT_EQ(symlink("/dev/zero", ini.c_str()), 0); }},
                      OddFile{"good_lines_in_a_huge_file",
                              [](const std::string &ini) {
                                  testenv::writeFile(ini, Settings().text() + std::string(2 << 20, '\n'));
                              }}),
    [](const auto &info) { return std::string(info.param.name); });

// At exit without the mark the file is opened again: a FIFO there is one that cannot be opened.
TEST_F(SettingsTest, ExitWithoutTheMarkAndAFifoShowsError0ThenAsks) {
    useHome("exit-fifo");
    std::string content = Settings().set(14, "1").text();
    start(&content);
    std::remove(ini.c_str());
    ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0);
    {
        testenv::HangGuard guard;
        quit(2);
    }
    const auto &shown = zplat_test::popups();
    ASSERT_EQ(shown.size(), 2u);
    expectErrorBox(shown[0], ERR_INI_ABSENT, "File ZEPHIRAK.INI not found");
    EXPECT_EQ(shown[1].kind, "generic");
}

// Values that are read but odd are taken as they are, and nothing is cut or shifted.
TEST_F(SettingsTest, OddValuesAreTakenAsTheyAre) {
    useHome("ini-odd");
    Settings s;
    s.set(1, "junk").set(2, "-1").set(4, "99999999999999").set(5, "-99999999999999").set(6, " 42 ");
    s.set(14, "4").set(15, "-100").set(16, "-50").set(17, "320").set(18, "610");
    std::string content = s.text();
    start(&content);

    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(testenv::readFile(ini), content);
    EXPECT_EQ(checked(MENU_OPTIONS_ENREGIST2), 0);
    EXPECT_EQ(Mesure.port_com, 2) << "port 2, as its check mark says";
    EXPECT_EQ(checked(MENU_PARAMETRE_COM2), 1);
    EXPECT_EQ(color[0], INT_MAX);
    EXPECT_EQ(color[1], INT_MIN);
    EXPECT_EQ(color[2], 42);
    EXPECT_EQ(langue, LANGUE_ITALIEN);
    EXPECT_EQ(rep[0], -100);
    EXPECT_EQ(rep[1], -50);
    // The window itself keeps its title bar on the screen.
    expectPlacement(0, 0, 320, 610);
}

// A port line other than 1 checks COM2 and is port 2: the port opened and the one written back.
TEST_F(SettingsTest, AnyPortButOneIsPortTwo) {
    for (const char *line : {"99", "0", "-1", "junk", "1"}) {
        SCOPED_TRACE(line);
        useHome("ini-port");
        Settings s;
        s.set(1, "1").set(2, line);
        std::string content = s.text();
        start(&content);
        const int port = std::string(line) == "1" ? 1 : 2;
        EXPECT_EQ(Mesure.port_com, port);
        EXPECT_EQ(checked(MENU_PARAMETRE_COM1), port == 1);
        EXPECT_EQ(checked(MENU_PARAMETRE_COM2), port == 2);
        quit(2);
        EXPECT_EQ(testenv::readFile(ini).substr(0, 4), "1\n" + std::to_string(port) + "\n");
    }
}

// A placement off the screen opens the window with all of it on the available screen, no larger
// than the screen, and the child windows tiled inside it; the file is left as it was until an
// exit with the save-on-exit mark writes back where the window is.
TEST_F(SettingsTest, APlacementOffTheScreenIsBroughtOntoIt) {
    struct Case {
        const char *top, *left, *height, *width;
    };
    const Case cases[] = {
        {"1000000000", "1000000000", "350", "580"},
        {"-5000", "-5000", "350", "580"},
        {"25", "5", "100000", "100000"},
        {"2147483647", "-2147483648", "2147483647", "2147483647"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.top) + " " + c.left + " " + c.height + " " + c.width);
        useHome("ini-off-screen");
        Settings s;
        s.set(1, "1").set(15, c.top).set(16, c.left).set(17, c.height).set(18, c.width);
        std::string content = s.text();
        start(&content);

        EXPECT_TRUE(zplat_test::popups().empty());
        EXPECT_EQ(testenv::readFile(ini), content);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect window = zui::panelOf(Fen_princ[PANEL_PRINC])->frame()->frameGeometry();
        EXPECT_TRUE(screen.contains(window)) << window.x() << "," << window.y() << " " << window.width() << "x"
                                             << window.height();
        EXPECT_EQ(panelValue(ATTR_TOP), window.top());
        EXPECT_EQ(panelValue(ATTR_LEFT), window.left());
        int graphWidth = 0;
        GetPanelAttribute(Fen_graph[Graph], ATTR_WIDTH, &graphWidth);
        EXPECT_GT(graphWidth, 0);
        EXPECT_LE(graphWidth, screen.width());
        // A dialog that opens at its place in the window is kept on the screen too.
        Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, 0);
        const QRect dialog = zui::panelOf(Fen_princ[PANEL_INTERVALLE])->frame()->frameGeometry();
        EXPECT_TRUE(screen.contains(dialog)) << dialog.x() << "," << dialog.y();
        RemovePopup(1);

        quit(2);
        std::vector<std::string> written;
        std::string text = testenv::readFile(ini);
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            written.push_back(text.substr(at, end - at));
        ASSERT_EQ(written.size(), 24u);
        EXPECT_EQ(written[14], std::to_string(panelValue(ATTR_TOP)));
        EXPECT_EQ(written[15], std::to_string(panelValue(ATTR_LEFT)));
        EXPECT_EQ(written[16], std::to_string(panelValue(ATTR_HEIGHT)));
        EXPECT_EQ(written[17], std::to_string(panelValue(ATTR_WIDTH)));
    }
}

// Paths of any length the system takes are read whole; only a line longer than any path is cut,
// and the rest of it skipped.
TEST_F(SettingsTest, LongPathsAreReadWholeAndLongerLinesCut) {
    useHome("ini-long");
    Settings s;
    s.set(3, "/" + std::string(400, 'd')).set(21, "__1 /" + std::string(300, 'R'));
    s.set(22, "__2 " + std::string(9000, 'S')).set(23, "__3 /NEXT.DAT");
    s.set(14, "1").set(15, std::string(400, '9'));
    std::string content = s.text();
    start(&content);

    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(std::string(excel_tra), "/" + std::string(400, 'd'));
    EXPECT_EQ(color[0], 1);  // the line after the long one
    EXPECT_EQ(std::string(nom[0]), "__1 /" + std::string(300, 'R'));
    EXPECT_EQ(std::string(nom[1]), "__2 " + std::string(sizeof nom[1] - 5, 'S'));
    EXPECT_EQ(std::string(nom[2]), "__3 /NEXT.DAT");
    EXPECT_EQ(menuName(fichier_menu[0]), "__1 /" + std::string(300, 'R'));
    EXPECT_EQ(panelValue(ATTR_LEFT), 50);  // a top far beyond any screen does not move the rest
}

TEST_F(SettingsTest, WindowsLineEndsAreRead) {
    useHome("ini-crlf");
    Settings s;
    s.set(14, "2");
    std::string content = s.text("\r\n");
    start(&content);

    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_STREQ(excel_tra, "/data/My Sheets");
    EXPECT_STREQ(nom[0], "__1 /HOME/A.DAT");
    EXPECT_EQ(langue, LANGUE_ALLEMAND);
    expectPlacement(40, 50, 300, 600);
}

// ---- exit ------------------------------------------------------------------------------------

TEST_F(SettingsTest, ExitWithTheMarkSetWritesAll24LinesBeforeAskingAndNoKeepsRunning) {
    useHome("exit-mark");
    Settings s;
    s.set(1, "1").set(14, "0");
    std::string content = s.text();
    start(&content);

    zplat_test::chooseMenuItem(menu, MENU_OPTIONS_ALLEMAND);
    color[3] = 0x123456;
    std::snprintf(nom[1], sizeof nom[1], "__2 /NEU.DAT");
    SetPanelPos(Fen_princ[PANEL_PRINC], 33, 44);
    SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_HEIGHT, 310);
    SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_WIDTH, 620);

    EXPECT_EQ(quit(2), 0);

    // Everything as it is now; an entry that is no File-menu item goes back as it was read.
    Settings after = s;
    after.set(7, std::to_string(0x123456)).set(14, "2");
    after.set(15, "33").set(16, "44").set(17, "310").set(18, "620").set(19, "0").set(22, "__2 /NEU.DAT");
    EXPECT_EQ(testenv::readFile(ini), after.text());
    EXPECT_FALSE(testenv::exists(ini + ".tmp"));

    const auto &shown = zplat_test::popups();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "generic");
    EXPECT_EQ(shown[0].title, quitter[LANGUE_ALLEMAND]);
    EXPECT_EQ(shown[0].message, confir1[LANGUE_ALLEMAND]);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"__Ja", "__Nein"}));

    // No: the dialogs that Yes discards are still there.
    int visible = -1;
    EXPECT_EQ(GetPanelAttribute(Fen_princ[PANEL_EXCEL], ATTR_VISIBLE, &visible), 0);
    EXPECT_EQ(GetPanelAttribute(Fen_princ[PANEL_INTERVALLE], ATTR_VISIBLE, &visible), 0);
}

struct MarkOffCase {
    const char *name;
    std::string before;  // the file at start-up
    std::string after;   // the file after the exit, with nom = "__1 /NEW.DAT", "", "", ""
};
void PrintTo(const MarkOffCase &c, std::ostream *os) { *os << c.name; }

std::vector<MarkOffCase> markOffCases() {
    Settings s;
    s.set(1, "1").set(14, "1");
    std::string recents = "__1 /NEW.DAT\n\n\n\n";
    std::string head = s.text("\n", 20);
    std::string crlfHead = s.text("\r\n", 20);
    Settings longNames = s;
    longNames.set(21, "__1 " + std::string(70, 'L')).set(22, "__2 " + std::string(70, 'M'));
    std::string noStars = s.text("\n", 19);
    return {
        {"plain", s.text(), "0\n" + head.substr(2) + recents},
        {"windows_line_ends", s.text("\r\n"), "0\n" + crlfHead.substr(3) + recents},
        // The old names were longer: nothing of them is left behind the new ones.
        {"shorter_names", longNames.text(), "0\n" + head.substr(2) + recents},
        // Without "***" the search stops at the end, and the names follow the last line.
        {"no_stars", noStars, "0\n" + noStars.substr(2) + recents},
        {"last_line_unfinished", noStars.substr(0, noStars.size() - 1), "0\n" + noStars.substr(2) + recents},
    };
}

class MarkOffExit : public SettingsTest, public ::testing::WithParamInterface<MarkOffCase> {};

// Line 1 and the recent files change; colours, language and placement stay as the file had them.
TEST_P(MarkOffExit, ChangesOnlyLine1AndTheRecentFiles) {
    useHome((std::string("exit-nomark-") + GetParam().name).c_str());
    start(&GetParam().before);
    if (checked(MENU_OPTIONS_ENREGIST2)) zplat_test::chooseMenuItem(menu, MENU_OPTIONS_ENREGIST2);
    ASSERT_EQ(checked(MENU_OPTIONS_ENREGIST2), 0);

    zplat_test::chooseMenuItem(menu, MENU_OPTIONS_ESPAGNOL);
    color[0] = 0xABCDEF;
    SetPanelPos(Fen_princ[PANEL_PRINC], 70, 80);
    std::snprintf(nom[0], sizeof nom[0], "__1 /NEW.DAT");
    for (int i = 1; i < NB_FICHIERS_RECENTS; ++i) nom[i][0] = '\0';

    EXPECT_EQ(quit(2), 0);

    EXPECT_EQ(testenv::readFile(ini), GetParam().after);
    ASSERT_EQ(zplat_test::popups().size(), 1u);
    EXPECT_EQ(zplat_test::popups()[0].title, quitter[LANGUE_ESPAGNOL]);
}

INSTANTIATE_TEST_SUITE_P(Files, MarkOffExit, ::testing::ValuesIn(markOffCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ExitWithoutTheMarkAndNoFileShowsError0ThenAsks) {
    useHome("exit-nofile");
    std::string content = Settings().set(14, "1").text();
    start(&content);
    std::remove(ini.c_str());

    quit(2);

    const auto &shown = zplat_test::popups();
    ASSERT_EQ(shown.size(), 2u);
    expectErrorBox(shown[0], ERR_INI_ABSENT, "File ZEPHIRAK.INI not found");
    EXPECT_EQ(shown[1].kind, "generic");
    EXPECT_FALSE(testenv::exists(ini));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_INI_ABSENT}, [&] { quit(2); }));
}

// Settings that cannot be kept are never lost without a word.
TEST_F(SettingsTest, ExitWithTheMarkAndAFileThatCannotBeWrittenSaysSoThenAsks) {
    useHome("exit-dir");
    std::string content = Settings().set(1, "1").set(14, "1").text();
    start(&content);
    std::remove(ini.c_str());
    std::filesystem::create_directory(ini);
    testenv::writeFile(ini + "/keep", "x");  // a directory that is not empty cannot be replaced

    quit(2);

    const auto &shown = zplat_test::popups();
    ASSERT_EQ(shown.size(), 2u);
    expectErrorBox(shown[0], ERR_ECRITURE_FICHIER, "Error writing file ");
    EXPECT_EQ(shown[1].kind, "generic");
    EXPECT_TRUE(std::filesystem::is_directory(ini));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_ECRITURE_FICHIER}, [&] { quit(2); }));
}

// A write that fails half-way (here: the file-size limit, as on a full disk) leaves the old file
// whole and is reported before the question.
TEST_F(SettingsTest, AFailedWriteKeepsTheOldFileAndIsReported) {
    useHome("exit-full");
    std::string content = Settings().set(1, "1").set(14, "1").text();
    start(&content);
    color[0] = 77;

    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    quit(2);
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(testenv::readFile(ini), content);
    EXPECT_FALSE(testenv::exists(ini + ".tmp"));
    const auto &shown = zplat_test::popups();
    ASSERT_EQ(shown.size(), 2u);
    expectErrorBox(shown[0], ERR_ECRITURE_FICHIER, "Error writing file ");
    EXPECT_EQ(shown[1].kind, "generic");
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_ECRITURE_FICHIER}, [&] {
        setrlimit(RLIMIT_FSIZE, &small);
        quit(2);
        setrlimit(RLIMIT_FSIZE, &old);
    }));
    std::signal(SIGXFSZ, oldHandler);
}

TEST_F(SettingsTest, YesEndsTheEventLoopWithZeroAndDiscardsTheDialogs) {
    useHome("exit-yes");
    std::string content = Settings().set(14, "1").text();
    start(&content);
    int excel = Fen_princ[PANEL_EXCEL], config = Fen_princ[PANEL_INTERVALLE];

    zplat_test::setRunReturnsAtOnce(false);
    zplat_test::queueButton(1);
    QTimer::singleShot(0, [] { sortir(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, EVENT_COMMIT, nullptr, 0, 0); });
    QTimer watchdog;  // ends the loop only if the quit did not
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
    watchdog.start(5000);
    int result = RunUserInterface();
    zplat_test::setRunReturnsAtOnce(true);

    EXPECT_EQ(result, 0);
    int visible = 0;
    EXPECT_NE(GetPanelAttribute(excel, ATTR_VISIBLE, &visible), 0);
    EXPECT_NE(GetPanelAttribute(config, ATTR_VISIBLE, &visible), 0);
}

TEST_F(SettingsTest, OnlyACommitQuits) {
    useHome("exit-event");
    std::string content = Settings().set(14, "1").text();
    start(&content);
    zplat_test::clearPopups();
    EXPECT_EQ(sortir(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, EVENT_LEFT_CLICK, nullptr, 0, 0), 0);
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(testenv::readFile(ini), content);
}

}  // namespace
