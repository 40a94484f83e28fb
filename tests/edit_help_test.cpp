// The Edit and Help menus, the About box, and the help window behind them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>

#include <cstdio>
#include <ctime>
#include <string>
#include <utime.h>
#include <vector>

#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "help.h"
#include "support/test_env.h"
#include "testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

namespace {

std::string menuName(int item) {
    char name[300] = "";
    GetMenuBarAttribute(menu, item, ATTR_ITEM_NAME, name);
    return name;
}

std::string panelTitle(int panel) {
    char title[300] = "";
    GetPanelAttribute(panel, ATTR_TITLE, title);
    return title;
}

// Reads the value, not the label, into a char buffer; only valid for text controls.
std::string ctrlText(int panel, int control) {
    char text[300] = "";
    GetCtrlVal(panel, control, text);
    return text;
}

int ctrlInt(int panel, int control, int attribute) {
    int v = -1;
    GetCtrlAttribute(panel, control, attribute, &v);
    return v;
}

const int kMenus[] = {MENU_FICHIER, MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS, MENU_AFFICHAGE, MENU_FENETRE, MENU_AIDE};

// Counts the seven top-level menus that are dimmed: 7 while a modal box is open, 0 once it is
// closed.
int dimmedMenus() {
    int n = 0;
    for (int m : kMenus) {
        int d = 0;
        GetMenuBarAttribute(menu, m, ATTR_DIMMED, &d);
        n += d != 0;
    }
    return n;
}

// Sets both access and modification time to local noon of the given day; tm_isdst = -1 lets mktime
// settle daylight saving, and noon keeps the date from shifting when an hour is added or lost.
void setFileDate(const std::string &path, int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    utimbuf times{std::mktime(&tm), std::mktime(&tm)};
    // On failure this ASSERT only leaves the helper; the caller keeps running with the old date.
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

class EditHelp : public ::testing::Test {
protected:
    // Each test gets its own home with the runtime files copied in, and the platform test switches
    // are set before main runs, so start-up already runs under them.
    void SetUp() override {
        home = testenv::freshHome("edithelp");
        testenv::copyRuntimeFiles(home);
        zplat_test::setRunReturnsAtOnce(true);
        zplat_test::setResponderActive(true);
        zplat_test::setDelayScale(0);
        char arg0[] = "zephirak";
        char *argv[] = {arg0, nullptr};
        ASSERT_EQ(zephirak_main(1, argv), 0);
        // The windows are tiled so that each graph window has a defined size and place before the
        // test starts.
        Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
        QApplication::processEvents();
        // Start-up may have recorded popups, queued answers and help calls; clearing them makes
        // the counts below start from zero.
        zplat_test::clearPopups();
        zplat_test::clearQueues();
        zplat_test::clearHelpAndBrowser();
    }
    void activate(int window) {
        SetActivePanel(Fen_graph[window]);
        // Confirms that SetActivePanel updates fen_activ, which the Edit items act on.
        ASSERT_EQ(fen_activ, window);
    }
    int openAbout() {
        Gestion_aide(menu, MENU_AIDE_APROPOS, 0, Fen_princ[PANEL_PRINC]);
        return Fen_princ[PANEL_PRES];
    }
    std::string home;
};

TEST_F(EditHelp, RenameChangesTheActiveWindowAndItsWindowMenuEntryOnly) {
    activate(Data);
    // Queues button 1 (OK) with the text to enter, for the next generic popup.
    zplat_test::queueButtonWithText(1, "Site A - north wall");
    Gestion_edition(menu, MENU_EDITION_RENGRA, 0, Fen_princ[PANEL_PRINC]);

    ASSERT_EQ(zplat_test::popups().size(), 1u);
    const zplat_test::PopupRecord &q = zplat_test::popups().back();
    EXPECT_EQ(q.kind, "generic");
    EXPECT_EQ(q.title, "Rename Window");
    // The message is compared exactly, including its trailing spaces.
    EXPECT_EQ(q.message, "Enter a new title ....                   ");
    EXPECT_EQ(q.buttons, (std::vector<std::string>{"__OK", "__Cancel"}));

    EXPECT_EQ(panelTitle(Fen_graph[Data]), "Site A - north wall");
    EXPECT_EQ(menuName(Fen_menu[Data]), "Site A - north wall");
    EXPECT_EQ(panelTitle(Fen_graph[Graph]), "Graph");
    EXPECT_EQ(menuName(Fen_menu[Graph]), "Graph");
    EXPECT_EQ(panelTitle(Fen_graph[Afficheur]), "Display");
    EXPECT_EQ(menuName(Fen_menu[Afficheur]), "Display");
    EXPECT_EQ(fen_activ, Data);
}

// Only the first popup gets a queued answer; the second runs with none queued, which is answered
// as Esc, and both must come back as 2.
TEST_F(EditHelp, RenameAnsweredCancelOrEscChangesNothing) {
    activate(Data);
    // Cancel with a title typed, and Esc (the box's own answer when nothing is pressed).
    zplat_test::queueButtonWithText(2, "Typed then cancelled");
    Gestion_edition(menu, MENU_EDITION_RENGRA, 0, Fen_princ[PANEL_PRINC]);
    Gestion_edition(menu, MENU_EDITION_RENGRA, 0, Fen_princ[PANEL_PRINC]);
    ASSERT_EQ(zplat_test::popups().size(), 2u);
    for (const auto &p : zplat_test::popups()) EXPECT_EQ(p.answer, 2);
    EXPECT_EQ(panelTitle(Fen_graph[Data]), "Data");
    EXPECT_EQ(menuName(Fen_menu[Data]), "Data");
}

TEST_F(EditHelp, CopyWindowPutsThePictureOfTheGraphWindowOnTheClipboard) {
    activate(Graph);
    // Cleared first, so any image found afterwards can only come from the copy.
    QGuiApplication::clipboard()->clear();
    Gestion_edition(menu, MENU_EDITION_COPGRA, 0, Fen_princ[PANEL_PRINC]);

    QImage picture = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(picture.isNull());
    QWidget *frame = zui::panelOf(Fen_graph[Graph])->frame();
    // The picture covers the whole frame, title bar included, not just the client area.
    EXPECT_EQ(picture.size(), frame->size());

    // The title bar, the graph's plot area and the scroll bar under it are all in the picture.
    int titleBar = 0, plotBack = 0, graphHeight = 0, barTop = 0, barHeight = 0;
    GetPanelAttribute(Fen_graph[Graph], ATTR_TITLEBAR_COLOR, &titleBar);
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_PLOT_BGCOLOR, &plotBack);
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_HEIGHT, &graphHeight);
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_TOP, &barTop);
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_HEIGHT, &barHeight);
    // The client area's offset inside the frame is used to find points in the picture.
    QPoint client = zui::panelOf(Fen_graph[Graph])->client()->mapTo(frame, QPoint(0, 0));
    // The alpha bits are masked off so the comparison is with the 24-bit colour value; this
    // samples halfway down the title bar.
    EXPECT_EQ(picture.pixelColor(3, client.y() / 2).rgb() & 0xFFFFFF, unsigned(titleBar));
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, client.y() + graphHeight / 2).rgb() & 0xFFFFFF,
              unsigned(plotBack));
    // The bar's arrow buttons are drawn dark on the light bar.
    QImage bar = picture.copy(client.x(), client.y() + barTop, picture.width() - 2 * client.x(), barHeight);
    int dark = 0;
    // Counts dark pixels in the leftmost 20 columns, where the left arrow button lies; more than 4
    // means the arrow was drawn.
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < 20 && x < bar.width(); ++x) dark += bar.pixelColor(x, y).lightness() < 80;
    EXPECT_GT(dark, 4);
}

struct DateCase {
    const char *file;  // program file made in the home, "" for none
    int year, month, day;
    const char *shown;
};

TEST_F(EditHelp, AboutBoxShowsTheProgramDateDayFirst) {
    const DateCase cases[] = {
        {"zephirak.exe", 2026, 3, 5, "05/03/2026"},
        {"zephirak", 2025, 12, 24, "24/12/2025"},  // the Linux program, without ".exe"
        {"", 0, 0, 0, ""},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.file);
        // Both names are removed before each case, so only that case's file can supply the date.
        for (const char *f : {"zephirak.exe", "zephirak"}) std::remove((home + "/" + f).c_str());
        // An empty name leaves no program file, and the date field must then be empty.
        if (*c.file) {
            std::string path = home + "/" + c.file;
            testenv::writeFile(path, "program");
            setFileDate(path, c.year, c.month, c.day);
        }
        int about = openAbout();
        ASSERT_GT(about, 0);
        EXPECT_EQ(ctrlText(about, PANEL_PRES_DATE), c.shown);
        // Closed with a left click, which is the event the close control acts on.
        Presentation(about, PANEL_PRES_FERMER, EVENT_LEFT_CLICK, nullptr, 0, 0);
    }
}

TEST_F(EditHelp, AboutBoxDimsTheMenusUntilItsCloseControlIsClicked) {
    int about = openAbout();
    ASSERT_GT(about, 0);
    // The start-up control is hidden when the box is opened from the menu, and the date is shown.
    EXPECT_EQ(ctrlInt(about, PANEL_PRES_DEMARRAGE, ATTR_VISIBLE), 0);
    EXPECT_EQ(ctrlInt(about, PANEL_PRES_DATE, ATTR_VISIBLE), 1);
    EXPECT_EQ(dimmedMenus(), 7);

    // Only a left click counts: the close button's commit does nothing.
    Presentation(about, PANEL_PRES_FERMER, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(dimmedMenus(), 7);

    // A real press on the close button, through the panel file's binding.
    QWidget *close = zui::controlOf(about, PANEL_PRES_FERMER)->widget();
    QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, close->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(close, &press);
    QApplication::processEvents();

    int visible = 0;
    // A negative return from GetPanelAttribute shows that the panel handle is no longer valid.
    EXPECT_LT(GetPanelAttribute(about, ATTR_VISIBLE, &visible), 0);  // discarded
    EXPECT_EQ(dimmedMenus(), 0);
}

TEST_F(EditHelp, LinkTurnsWhiteAndOpensTheMakersPage) {
    int about = openAbout();
    ASSERT_GT(about, 0);
    EXPECT_NE(ctrlInt(about, PANEL_PRES_LIEN, ATTR_TEXT_COLOR), VAL_WHITE);
    Presentation(about, PANEL_PRES_LIEN, EVENT_LEFT_CLICK, nullptr, 0, 0);
    EXPECT_EQ(ctrlInt(about, PANEL_PRES_LIEN, ATTR_TEXT_COLOR), VAL_WHITE);
    // The click launches exactly one URL, through the launch hook, rather than opening it here.
    EXPECT_EQ(zplat_test::launchedUrls(), (std::vector<std::string>{"https://www.zephirak-meters.example/"}));
    EXPECT_EQ(dimmedMenus(), 7);  // the box stays open

    // Opened again, the box shows the link in its own colour.
    Presentation(about, PANEL_PRES_FERMER, EVENT_LEFT_CLICK, nullptr, 0, 0);
    about = openAbout();
    EXPECT_NE(ctrlInt(about, PANEL_PRES_LIEN, ATTR_TEXT_COLOR), VAL_WHITE);
    Presentation(about, PANEL_PRES_FERMER, EVENT_LEFT_CLICK, nullptr, 0, 0);
}

TEST_F(EditHelp, ContentsFollowTheLanguageChosen) {
    const std::string helpFile = home + "/zephirak.hlp";
    // The help file path does not change with the language; only the section shown on opening
    // does.
    Gestion_aide(menu, MENU_AIDE_CONTENU, 0, Fen_princ[PANEL_PRINC]);
    ASSERT_EQ(zplat_test::helpCalls().size(), 1u);
    EXPECT_EQ(zplat_test::helpCalls()[0].file, helpFile);
    EXPECT_EQ(zplat_test::helpCalls()[0].command, HELP_CONTENTS);
    EXPECT_EQ(zplat_test::helpWindowFile(), helpFile);
    EXPECT_TRUE(zplat_test::helpWindowVisible());
    EXPECT_EQ(zplat_test::helpWindowSection(), "ZEPHIRAK Help");

    Gestion_options(menu, MENU_OPTIONS_ALLEMAND, 0, Fen_princ[PANEL_PRINC]);
    Gestion_aide(menu, MENU_AIDE_CONTENU, 0, Fen_princ[PANEL_PRINC]);
    ASSERT_EQ(zplat_test::helpCalls().size(), 2u);
    EXPECT_EQ(zplat_test::helpCalls()[1].file, helpFile);
    EXPECT_EQ(zplat_test::helpCalls()[1].command, HELP_CONTENTS);
    EXPECT_EQ(zplat_test::helpWindowSection(), "ZEPHIRAK-Hilfe");

    // Index asks for a partial key search with context 0 and an empty key.
    Gestion_aide(menu, MENU_AIDE_INDEX, 0, Fen_princ[PANEL_PRINC]);
    ASSERT_EQ(zplat_test::helpCalls().size(), 3u);
    EXPECT_EQ(zplat_test::helpCalls()[2].command, HELP_PARTIALKEY);
    EXPECT_EQ(zplat_test::helpCalls()[2].context, 0ul);
    EXPECT_EQ(zplat_test::helpCalls()[2].key, "");
}

TEST_F(EditHelp, HelpWindowSearchFindsTheSectionOfTheText) {
    std::string english = home + "/Zepgb.hhh";
    // A partial key opens the window at the section where the key is found.
    ASSERT_EQ(SystemHelp(english.c_str(), HELP_PARTIALKEY, 0, "dialout"), 0);
    EXPECT_EQ(zplat_test::helpWindowSection(), "Serial port devices on Linux");
    zplat_test::helpWindowSearch("ZEP.XL");  // any letter case
    EXPECT_EQ(zplat_test::helpWindowSection(), "Exporting to the workbook");
    // A search with no match leaves the section as it was.
    zplat_test::helpWindowSearch("no such words anywhere");
    EXPECT_EQ(zplat_test::helpWindowSection(), "Exporting to the workbook");

    std::string missing = home + "/absent.hlp";
    // A missing file returns a negative value, but the window still takes the file name, with
    // empty contents.
    EXPECT_LT(SystemHelp(missing.c_str(), HELP_CONTENTS, 1, nullptr), 0);
    EXPECT_EQ(zplat_test::helpWindowFile(), missing);
    EXPECT_TRUE(zplat_test::helpWindowContents().empty());
    // A command value outside the ones handled returns a negative value and leaves the window's
    // file untouched.
    EXPECT_LT(SystemHelp(english.c_str(), 0x101, 0, "x"), 0);  // not a command of ours
    EXPECT_EQ(zplat_test::helpWindowFile(), missing);
}

// "dialout" is written once, early in the file: found from a later place only by starting again
// at the top, and found again when searched from itself.
TEST_F(EditHelp, HelpWindowSearchStartsAgainFromTheTopAtTheEndOfTheText) {
    std::string english = home + "/Zepgb.hhh";
    // Starts at a section after the one that holds "dialout", so finding it depends on the search
    // starting again from the top.
    ASSERT_EQ(SystemHelp(english.c_str(), HELP_PARTIALKEY, 0, "zep.xl"), 0);
    ASSERT_EQ(zplat_test::helpWindowSection(), "Exporting to the workbook");
    zplat_test::helpWindowSearch("dialout");
    EXPECT_EQ(zplat_test::helpWindowSection(), "Serial port devices on Linux");
    // Moves away, then searches the word in upper case and again in lower case; the second search
    // starts from the match itself and must land on the same section.
    zplat_test::helpWindowSearch("Languages and settings");
    zplat_test::helpWindowSearch("DIALOUT");
    zplat_test::helpWindowSearch("dialout");
    EXPECT_EQ(zplat_test::helpWindowSection(), "Serial port devices on Linux");
}

TEST_F(EditHelp, TheFiveHelpFilesShareOneOutline) {
    // Reduces each heading to its count of leading spaces, so files in different languages can be
    // compared by their shape alone.
    auto outline = [](const std::vector<std::string> &contents) {
        std::string shape;
        for (const std::string &h : contents) shape += std::to_string(h.find_first_not_of(' ')) + ",";
        return shape;
    };
    std::string english = home + "/Zepgb.hhh";
    ASSERT_EQ(SystemHelp(english.c_str(), HELP_CONTENTS, 1, nullptr), 0);
    std::vector<std::string> reference = zplat_test::helpWindowContents();
    // The English file has 30 headings; the other files must give the same indentation at each
    // position.
    ASSERT_EQ(reference.size(), 30u);
    EXPECT_EQ(reference[1], "  Connecting the meter");
    EXPECT_EQ(reference[6], "  Importing the data log and manual measurements");
    const struct {
        const char *file;
        const char *heading;  // of the second section, to see the text decoded
    } others[] = {
        {"Zepfr.hhh", "  Importation du datalog et des mesures manuelles"},
        {"Zepal.hhh", "  Import des Datalogs und der manuellen Messungen"},
        {"Zepes.hhh", "  Importación del datalog y de las medidas manuales"},
        {"Zepit.hhh", "  Importazione del datalog e delle misure manuali"},
    };
    for (const auto &o : others) {
        SCOPED_TRACE(o.file);
        ASSERT_EQ(SystemHelp((home + "/" + o.file).c_str(), HELP_CONTENTS, 1, nullptr), 0);
        std::vector<std::string> contents = zplat_test::helpWindowContents();
        EXPECT_EQ(outline(contents), outline(reference));
        ASSERT_GT(contents.size(), 6u);
        // The accented headings confirm that each file's text was decoded, beyond matching in
        // shape.
        EXPECT_EQ(contents[6], o.heading);
    }
}

}  // namespace
