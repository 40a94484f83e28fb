// The language switch (menu texts, toolbar, help file), the Options menu, and the toolbar
// control itself: positions, lookups, dimming, buttons and the chained panel callback.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "toolbar.h"
#include "toolbar/toolbar_testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

namespace {

// Pairs a menu or item ID with its translated text table, which the loops below index by language
// as (*text)[l].
struct Named {
    int id;
    const TexteTraduit *text;
};

// These are the menu bar titles the language switch renames; they are read through ATTR_MENU_NAME
// rather than ATTR_ITEM_NAME.
const Named kTitles[] = {{MENU_FICHIER, &barre_fichier},   {MENU_PARAMETRE, &barre_parametre},
                         {MENU_EDITION, &barre_edition},   {MENU_OPTIONS, &barre_options},
                         {MENU_AFFICHAGE, &barre_affichag}, {MENU_FENETRE, &barre_fenetre}};

// These are the items whose names must change with the language; the plain numbers are item IDs as
// the menu bar uses them.
const Named kItems[] = {
    {3, &item_nouveau},      {4, &item_ouvrir},       {5, &item_enregist},   {7, &item_lancer},
    {8, &item_stop},         {10, &item_Importer},    {12, &item_Mespgm},    {13, &item_Mesman},
    {15, &item_imprimer},    {18, &item_quitter},     {20, &item_ConnexChp}, {25, &item_MemPGM},
    {26, &item_CourbeTps},   {28, &item_alarme},      {30, &item_copgra},    {31, &item_rengra},
    {35, &item_langue},      {43, &item_enregist2},   {48, &item_reticule},  {49, &item_curseur},
    {50, &item_legende},     {51, &item_couleur},     {53, &item_zoomplus},  {54, &item_zoommoins},
    {45, &item_sessionplus}, {46, &item_sessionmoins}, {56, &item_cascade},  {57, &item_mosaique},
    {60, &item_contenu},     {61, &item_index},       {63, &item_aproposd},
};

// The buttons: position, description, the menu item they run.
struct Button {
    int position;
    const TexteTraduit *text;
    int item;
};
// There are sixteen buttons, and their positions count the separators of kLayout too: button 8
// sits after the separators at 6 and 7, and button 24 comes last.
const Button kButtons[] = {
    {1, &ouvrir, 4},     {2, &enregist, 5},   {3, &lance, 7},       {4, &stop, 8},
    {5, &imprimer, 15},  {8, &inserer, 33},   {11, &reticule, 48},  {12, &curseur, 49},
    {13, &legende, 50},  {15, &zoommoins, 54}, {16, &zoomplus, 53}, {18, &sessionmoins, 46},
    {19, &sessionplus, 45}, {21, &cascade, 56}, {22, &mosaique, 57}, {24, &aide, 60},
};
// One character per toolbar position: 'B' is a button on show and '|' a separator; the later tests
// use a lowercase 'b' for a button that holds its place but is not shown.
const char kLayout[] = "BBBBB||B||BBB|BB|BB|BB|B";

// Indexed by language: startIn writes helpText(l) into kHelpFiles[l], and the tests expect that
// text in zephirak.hlp after switching to language l.
const char *const kHelpFiles[NB_LANGUES] = {"Zepfr.hhh", "Zepgb.hhh", "Zepal.hhh", "Zepes.hhh", "Zepit.hhh"};

std::string name(int id, int attribute = ATTR_ITEM_NAME) { return probe::menuName(id, attribute); }

// Starts at -1 so that an attribute GetMenuBarAttribute does not write shows up as -1 rather than
// passing as a real value.
int menuAttr(int id, int attribute) {
    int v = -1;
    GetMenuBarAttribute(menu, id, attribute, &v);
    return v;
}

// Walks positions 1 to the item count and adds one kind character each, for comparison with
// kLayout.
std::string layout() {
    std::string s;
    for (int p = 1; p <= zplat_test::toolbarItemCount(gToolbar); ++p) s += zplat_test::toolbarItemKind(gToolbar, p);
    return s;
}

// The lookup writes -1 for a description it does not hold, as the ToolbarControl lookups expect;
// the 0 here stays only if it writes nothing.
int positionOf(const char *description) {
    int position = 0;
    Toolbar_GetIndexFromDescription(gToolbar, description, &position);
    return position;
}

class ProgramTest : public ::testing::Test {
protected:
    // Starts the program in a fresh directory with a good settings file in `language` and
    // stand-ins for the five help files.
    void startIn(const char *dirName, int language, const char *missingPicture = nullptr,
                 const char *oldHelp = nullptr) {
        home = probe::prepareHome(dirName);
        // Only the home directory and the language vary between tests; every other value of the
        // settings text is fixed.
        std::string ini = "0\n1\n" + home + "\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n" + std::to_string(language) +
                          "\n25\n5\n350\n580\n0\n***\n\n\n\n\n";
        testenv::writeFile(home + "/zephirak.ini", ini);
        // All five help sources exist, each with text naming its index, so the copied file shows
        // which language was used.
        for (int l = 0; l < NB_LANGUES; ++l) testenv::writeFile(home + "/" + kHelpFiles[l], helpText(l));
        // Removing one picture after prepareHome makes the start-up meet a button whose picture
        // cannot load.
        if (missingPicture) std::remove((home + "/toolbar/" + missingPicture).c_str());
        // An existing zephirak.hlp lets the test see the start-up replace it.
        if (oldHelp) testenv::writeFile(home + "/zephirak.hlp", oldHelp);
        // An ASSERT in a void function returns from startIn only, so the test body still runs
        // after a failed start.
        ASSERT_EQ(probe::runProgram(), 0);
    }
    static std::string helpText(int l) { return "<html><body>help " + std::to_string(l) + "</body></html>\n"; }
    std::string help() { return testenv::readFile(home + "/zephirak.hlp"); }
    std::string home;
};

TEST_F(ProgramTest, EachLanguageRenamesTheMenusAndRebuildsTheToolbar) {
    startIn("lang-all", LANGUE_ANGLAIS);
    // Texts the switch must leave alone.
    const int kept[] = {MENU_PARAMETRE_COM2, MENU_PARAMETRE_COM1, MENU_OPTIONS_EXCEL, 37, 38, 39, 40, 41,
                        Fen_menu[Graph], Fen_menu[Data], Fen_menu[Afficheur]};
    // Item IDs 37 to 41 are on the kept list: their names stay as they were in every language, and
    // only their check marks move.
    std::vector<std::string> keptBefore;
    for (int id : kept) keptBefore.push_back(name(id));
    // The help menu's title is likewise expected to survive every switch.
    std::string helpTitle = name(MENU_AIDE, ATTR_MENU_NAME);
    // A mixed dimmed state for the new buttons to mirror.
    SetMenuBarAttribute(menu, MENU_FICHIER_OUVRIR, ATTR_DIMMED, 1);
    SetMenuBarAttribute(menu, MENU_FENETRE_MOSAIQUE, ATTR_DIMMED, 1);
    // Run is undimmed explicitly, so after the loop buttons 1 and 22 must be dimmed and button 3
    // not.
    SetMenuBarAttribute(menu, MENU_FICHIER_LANCER, ATTR_DIMMED, 0);

    // Each of the five languages is chosen once, and the list ends on the start language.
    for (int l : {LANGUE_ALLEMAND, LANGUE_FRANCAIS, LANGUE_ESPAGNOL, LANGUE_ITALIEN, LANGUE_ANGLAIS}) {
        SCOPED_TRACE("language " + std::to_string(l));
        zplat_test::clearPopups();
        // The language items are consecutive from MENU_OPTIONS_FRANCAIS in language order, so
        // adding l picks language l, and the switch must raise no popup.
        zplat_test::chooseMenuItem(menu, MENU_OPTIONS_FRANCAIS + l);
        EXPECT_TRUE(zplat_test::popups().empty());
        EXPECT_EQ(langue, l);
        // The items 37 + k carry the check marks, and exactly the chosen language's item is
        // checked.
        for (int k = 0; k < NB_LANGUES; ++k) EXPECT_EQ(menuAttr(37 + k, ATTR_CHECKED), k == l ? 1 : 0);

        for (const Named &t : kTitles) EXPECT_EQ(name(t.id, ATTR_MENU_NAME), (*t.text)[l]) << "menu " << t.id;
        for (const Named &t : kItems) EXPECT_EQ(name(t.id), (*t.text)[l]) << "item " << t.id;
        for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(name(kept[i]), keptBefore[i]);
        EXPECT_EQ(name(MENU_AIDE, ATTR_MENU_NAME), helpTitle);

        EXPECT_EQ(layout(), kLayout);
        for (const Button &b : kButtons) {
            // Each rebuilt button's tooltip is its description in the new language, the
            // description lookup finds it at its position, and its dimmed state copies that of the
            // menu item it runs.
            EXPECT_EQ(zplat_test::toolbarToolTip(gToolbar, b.position), (*b.text)[l]) << "button " << b.position;
            EXPECT_EQ(positionOf((*b.text)[l]), b.position);
            EXPECT_EQ(zplat_test::toolbarItemDimmed(gToolbar, b.position), menuAttr(b.item, ATTR_DIMMED) == 1)
                << "button " << b.position;
        }
        // The help file is copied again on every switch, not only at start-up.
        EXPECT_EQ(help(), helpText(l));
    }
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, 1));
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, 22));
    EXPECT_FALSE(zplat_test::toolbarItemDimmed(gToolbar, 3));
}

TEST_F(ProgramTest, RunAndStopAreFoundAtTheirPositionsAfterAStart) {
    startIn("lang-runstop", LANGUE_ALLEMAND);
    // The lookups use the German texts because the program started in German.
    EXPECT_EQ(positionOf(lance[LANGUE_ALLEMAND]), 3);
    EXPECT_EQ(positionOf(stop[LANGUE_ALLEMAND]), 4);
    // Dimmed by the start-up through those lookups.
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, 3));
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, 4));
    EXPECT_FALSE(zplat_test::toolbarItemDimmed(gToolbar, 1));
}

TEST_F(ProgramTest, TheErrorBoxFollowsTheLanguageChosen) {
    startIn("lang-error", LANGUE_ANGLAIS);
    zplat_test::chooseMenuItem(menu, MENU_OPTIONS_ALLEMAND);
    zplat_test::clearPopups();
    Popup_erreur(ERR_TIME_OUT);
    ASSERT_EQ(zplat_test::popups().size(), 1u);
    // After the switch the box comes in German, and its title carries the error number, 20 for
    // ERR_TIME_OUT.
    EXPECT_EQ(zplat_test::popups()[0].title, "Fehler n\xB0 20");
    EXPECT_EQ(zplat_test::popups()[0].message, "Kommunikationfehler oder Time Out\n");
}

TEST_F(ProgramTest, TheToolbarSitsAboveTheChildWindowsAndFollowsTheWindowWidth) {
    startIn("lang-geometry", LANGUE_ANGLAIS);
    // Each value starts at -1 so that one toolbarGeometry leaves unwritten cannot pass by chance.
    int top = -1, left = -1, height = -1, width = -1;
    ASSERT_TRUE(zplat_test::toolbarGeometry(gToolbar, &top, &left, &height, &width));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(left, 0);
    EXPECT_GT(height, 24);
    EXPECT_LE(height, 70 - 19);  // the child windows' title bars start there
    EXPECT_EQ(width, 580);

    SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_WIDTH, 700);
    // The width is checked only after the size event is sent, because that event is how the
    // toolbar follows the panel.
    zplat_test::sendPanelEvent(Fen_princ[PANEL_PRINC], EVENT_PANEL_SIZE);
    zplat_test::toolbarGeometry(gToolbar, &top, &left, &height, &width);
    EXPECT_EQ(width, 700);
}

TEST_F(ProgramTest, AMissingPictureGivesError2OncePerBuildAndTheRestWorks) {
    startIn("lang-nopicture", LANGUE_ANGLAIS, "start.bmp");
    // Building the toolbar at start-up reports ERR_ICONE_BARRE for the removed start.bmp.
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ICONE_BARRE}));

    // The Run button is not on show; every other item keeps its position.
    EXPECT_EQ(layout(), "BBbBB||B||BBB|BB|BB|BB|B");
    // A hidden button cannot be pressed.
    EXPECT_FALSE(zplat_test::pressToolbarButton(gToolbar, 3));
    EXPECT_EQ(positionOf(stop[langue]), 4);
    EXPECT_EQ(positionOf(aide[langue]), 24);
    // Stop stays dimmed from the start-up and is still found at position 4, even though button 3
    // is hidden.
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(gToolbar, 4));
    Toolbar_DimItem(gToolbar, 4, 0);  // by position, as Run and Stop do
    EXPECT_FALSE(zplat_test::toolbarItemDimmed(gToolbar, 4));
    EXPECT_FALSE(zplat_test::toolbarItemDimmed(gToolbar, 5));

    // Another button still runs its menu item: the Excel dialog opens.
    zplat_test::clearPopups();
    // Button 8 runs item 33, and the test expects that to make the Excel panel visible;
    // RemovePopup(1) closes it again.
    EXPECT_TRUE(zplat_test::pressToolbarButton(gToolbar, 8));
    int visible = 0;
    GetPanelAttribute(Fen_princ[PANEL_EXCEL], ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    RemovePopup(1);

    zplat_test::chooseMenuItem(menu, MENU_OPTIONS_FRANCAIS);
    // Switching the language rebuilds the toolbar, so the missing picture is reported again, once
    // for this build.
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ICONE_BARRE}));
}

TEST_F(ProgramTest, ExcelItemProposesTheNextWorkbookInTheCurrentLanguage) {
    startIn("options-excel", LANGUE_ITALIEN);
    int excel = Fen_princ[PANEL_EXCEL];
    char title[100] = "";
    GetPanelAttribute(excel, ATTR_TITLE, title);
    struct {
        int control;
        const TexteTraduit *text;
    } labels[] = {{PANEL_EXCEL_LANCER, &lancer},     {PANEL_EXCEL_EXPORTER, &exporte},
                  {PANEL_EXCEL_QUITTER, &quitter},   {PANEL_EXCEL_FEUILLE, &nom_feuil},
                  {PANEL_EXCEL_MESSAGE, &message},   {PANEL_EXCEL_PARCOURIR, &parcour},
                  {PANEL_EXCEL_TRAVAIL, &travail}};

    // inc_feuille counts the exports done, and the proposed name is Zep followed by done + 1 in at
    // least two digits: 0 gives Zep01.xls, 3 gives Zep04.xls, and 99 gives Zep100.xls, since %02d
    // widens to three digits.
    for (int done : {0, 3, 99}) {
        SCOPED_TRACE("exports done: " + std::to_string(done));
        inc_feuille = done;
        zplat_test::chooseMenuItem(menu, MENU_OPTIONS_EXCEL);
        // Sixteen bytes hold the longest name, "Zep100.xls", and its zero byte.
        char expected[16];
        std::snprintf(expected, sizeof expected, "Zep%02d.xls", done + 1);
        // feuille holds the proposed name, the FEUILLE field shows it, and the TRAVAIL field shows
        // the home directory.
        EXPECT_STREQ(feuille, expected);
        char value[300] = "";
        GetCtrlVal(excel, PANEL_EXCEL_FEUILLE, value);
        EXPECT_STREQ(value, expected);
        GetCtrlVal(excel, PANEL_EXCEL_TRAVAIL, value);
        EXPECT_EQ(std::string(value), home);
        int visible = 0;
        GetPanelAttribute(excel, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 1);
        // The Excel panel is closed so that the next choice opens it afresh.
        RemovePopup(1);
    }
    // feuille keeps the last proposal after the panel is closed.
    EXPECT_STREQ(feuille, "Zep100.xls");
    for (const auto &l : labels) {
        char label[200] = "";
        GetCtrlAttribute(excel, l.control, ATTR_LABEL_TEXT, label);
        EXPECT_STREQ(label, (*l.text)[LANGUE_ITALIEN]) << "control " << l.control;
    }
    char titleAfter[100] = "";
    GetPanelAttribute(excel, ATTR_TITLE, titleAfter);
    // The labels follow Italian, while the panel title stays what it was before the choices.
    EXPECT_STREQ(titleAfter, title);
    // inc_feuille is global and outlives this test, so it is put back to 0.
    inc_feuille = 0;
}

TEST_F(ProgramTest, SaveOnExitItemToggles) {
    startIn("options-mark", LANGUE_ANGLAIS);
    // Each choice flips ATTR_CHECKED: 0, then 1, then 0 again.
    EXPECT_EQ(menuAttr(MENU_OPTIONS_ENREGIST2, ATTR_CHECKED), 0);
    zplat_test::chooseMenuItem(menu, MENU_OPTIONS_ENREGIST2);
    EXPECT_EQ(menuAttr(MENU_OPTIONS_ENREGIST2, ATTR_CHECKED), 1);
    zplat_test::chooseMenuItem(menu, MENU_OPTIONS_ENREGIST2);
    EXPECT_EQ(menuAttr(MENU_OPTIONS_ENREGIST2, ATTR_CHECKED), 0);
}

// What a menu item shows beside its text: a check mark, an empty check box, or nothing.
enum Look { NOTHING, EMPTY_BOX, MARK };
// Reads the QAction behind the menu bar entry: a non-checkable action shows nothing, and a
// checkable one shows a mark or an empty box by its checked state.
Look lookOf(int item) {
    const QAction *action = zui::menuBarOf(menu)->entry(item)->action;
    if (!action->isCheckable()) return NOTHING;
    return action->isChecked() ? MARK : EMPTY_BOX;
}

// Checked and unchecked in turn, the item checked shows its mark and every other item of its menu
// shows nothing, like the plain items beside it, whether it was checked before or never.
TEST_F(ProgramTest, OnlyTheCheckedItemShowsACheckMark) {
    startIn("check-marks", LANGUE_ANGLAIS);
    struct Step {
        int choose, checked;  // the item chosen, then the one that carries the mark (0: none)
    };
    struct Case {
        const char *menu;
        std::vector<int> items;
        std::vector<Step> steps;
    } cases[] = {
        {"Options, languages",
         {37, 38, 39, 40, 41},
         {{MENU_OPTIONS_ALLEMAND, 39}, {MENU_OPTIONS_FRANCAIS, 37}, {MENU_OPTIONS_FRANCAIS, 37},
          {MENU_OPTIONS_ITALIEN, 41}}},
        {"Setup, ports",
         {MENU_PARAMETRE_COM1, MENU_PARAMETRE_COM2},
         {{MENU_PARAMETRE_COM2, MENU_PARAMETRE_COM2}, {MENU_PARAMETRE_COM1, MENU_PARAMETRE_COM1}}},
        {"Window",
         {Fen_menu[Data], Fen_menu[Afficheur], Fen_menu[Graph], MENU_FENETRE_CASCADE, MENU_FENETRE_MOSAIQUE},
         {{Fen_menu[Afficheur], Fen_menu[Afficheur]}, {Fen_menu[Data], Fen_menu[Data]},
          {Fen_menu[Graph], Fen_menu[Graph]}, {MENU_FENETRE_MOSAIQUE, Fen_menu[Graph]}}},
        {"Options, save settings on exit",
         {MENU_OPTIONS_ENREGIST2, MENU_OPTIONS_EXCEL},
         {{MENU_OPTIONS_ENREGIST2, MENU_OPTIONS_ENREGIST2}, {MENU_OPTIONS_ENREGIST2, 0},
          {MENU_OPTIONS_ENREGIST2, MENU_OPTIONS_ENREGIST2}}},
    };
    // The cases run in order on one program, so each starts from the state left by the earlier
    // ones. Choosing French twice keeps its mark, choosing Mosaique leaves Graph marked, and the
    // third save-on-exit step puts back the mark the second took off.
    for (const Case &c : cases) {
        for (size_t s = 0; s < c.steps.size(); ++s) {
            zplat_test::chooseMenuItem(menu, c.steps[s].choose);
            for (int item : c.items) {
                const bool checked = item == c.steps[s].checked;
                EXPECT_EQ(menuAttr(item, ATTR_CHECKED), int(checked)) << c.menu << ", step " << s << ", item " << item;
                // An unchecked item must show no empty box either: lookOf gives NOTHING, the same
                // as an item that was never checkable.
                EXPECT_EQ(lookOf(item), checked ? MARK : NOTHING) << c.menu << ", step " << s << ", item " << item;
            }
        }
    }
}

TEST_F(ProgramTest, HelpFileIsCopiedAtStartAndGoneWhenItsSourceIsMissing) {
    startIn("options-help", LANGUE_ALLEMAND, nullptr, "stale");
    // The stale zephirak.hlp given at start is replaced by the German source.
    EXPECT_EQ(help(), helpText(LANGUE_ALLEMAND));

    // The same language again copies again.
    testenv::writeFile(home + "/zephirak.hlp", "stale");
    zplat_test::chooseMenuItem(menu, MENU_OPTIONS_ALLEMAND);
    EXPECT_EQ(help(), helpText(LANGUE_ALLEMAND));

    std::remove((home + "/Zepit.hhh").c_str());
    zplat_test::chooseMenuItem(menu, MENU_OPTIONS_ITALIEN);
    // With Zepit.hhh removed, the switch to Italian leaves no zephirak.hlp behind, and the
    // language still changes.
    EXPECT_FALSE(testenv::exists(home + "/zephirak.hlp"));
    EXPECT_EQ(langue, LANGUE_ITALIEN);
}

// The texts File > Open's dialog shows (mnemonic marks left out), read while it is on show and
// then cancelled.
std::vector<std::string> fileDialogTexts() {
    std::vector<std::string> texts;
    bool seen = false;
    // The texts are read by this timer, every 10 ms, while chooseMenuItem is still running;
    // rejecting the dialog is what lets that call return.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible()) continue;
            // The '&' marks are removed so that mnemonics do not spoil an exact match.
            auto add = [&](QString t) { texts.push_back(t.remove(QLatin1Char('&')).toStdString()); };
            for (QLabel *l : dialog->findChildren<QLabel *>()) add(l->text());
            for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) add(b->text());
            for (QComboBox *box : dialog->findChildren<QComboBox *>())
                for (int i = 0; i < box->count(); ++i) add(box->itemText(i));
            seen = true;
            dialog->reject();
        }
    });
    poll.start(10);
    // The responder is off only for this one menu choice and is turned back on right after it.
    zplat_test::setResponderActive(false);
    zplat_test::chooseMenuItem(menu, MENU_FICHIER_OUVRIR);
    zplat_test::setResponderActive(true);
    // If no visible QFileDialog turned up, seen stays false and the list comes back empty.
    EXPECT_TRUE(seen) << "the file dialog was shown";
    return texts;
}

// A text counts only on a whole-string match.
bool holds(const std::vector<std::string> &texts, const std::string &text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(ProgramTest, TheStandardDialogsFollowTheLanguage) {
    startIn("lang-dialogs", LANGUE_ANGLAIS);
    const struct {
        int language;
        const char *lookIn, *fileName, *cancel, *allFiles;
    } cases[] = {
        {LANGUE_ALLEMAND, "Suchen in:", "Dateiname:", "Abbrechen", "Alle Dateien (*)"},
        {LANGUE_FRANCAIS, "Voir dans :", "Nom de fichier :", "Annuler", "Tous les fichiers (*)"},
        {LANGUE_ESPAGNOL, "Ver en:", "Nombre de fichero:", "Cancelar", "Todos los ficheros (*)"},
        {LANGUE_ITALIEN, "Cerca in:", "Nome del file:", "Annulla", "Tutti i file (*)"},
        {LANGUE_ANGLAIS, "Look in:", "File name:", "Cancel", "All Files (*)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        zplat_test::chooseMenuItem(menu, MENU_OPTIONS_FRANCAIS + c.language);
        std::vector<std::string> texts = fileDialogTexts();
        std::string all;
        // The texts are joined only to show every one in a failure message.
        for (const auto &t : texts) all += "[" + t + "]";
        EXPECT_TRUE(holds(texts, c.lookIn)) << all;
        EXPECT_TRUE(holds(texts, c.fileName)) << all;
        EXPECT_TRUE(holds(texts, c.cancel)) << all;
        EXPECT_TRUE(holds(texts, c.allFiles)) << all;
    }
}

// ---- the toolbar control on a panel of its own ------------------------------------------------

struct ItemCall {
    // One call of RecordItem, holding the menu bar, item and panel passed to it.
    int menuBar, item, panel;
};
// Filled by the callbacks named in TB.UIR and emptied in each SetUp, so each test sees only its
// own calls.
std::vector<ItemCall> g_itemCalls;
std::vector<int> g_panelEvents;

void RecordItem(int menuBar, int item, void *, int panel) { g_itemCalls.push_back({menuBar, item, panel}); }
// Records only the event and always returns 0.
int RecordPanel(int, int event, void *, int, int) {
    g_panelEvents.push_back(event);
    return 0;
}

class ToolbarControl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string home = probe::prepareHome("toolbar-control");
        // Describes panel 1, whose callback is RecordPanel, with a menu bar whose menu 2 holds
        // items 3 and 4, both answering RecordItem; the names resolve through the table given to
        // InitRunTime.
        testenv::writeFile(home + "/TB.UIR", R"({"panels":[{"id":1,"title":"T","top":20,"left":20,"height":200,
            "width":400,"callback":"RecordPanel","menubar":{"menus":[{"id":2,"name":"M","callback":"RecordItem",
            "items":[{"id":3,"name":"A"},{"id":4,"name":"B"}]}]}}]})");
        static const CallbackEntry table[] = {MenuCallbackEntry("RecordItem", RecordItem),
                                              PanelCallbackEntry("RecordPanel", RecordPanel)};
        // 2 is the number of entries in table.
        InitRunTime(0, nullptr, table, 2);
        zplat_test::setResponderActive(true);
        // Loads the panel with ID 1 from the file, with 0 as parent; a handle above 0 means it
        // loaded.
        panel = LoadPanel(0, "TB.UIR", 1);
        ASSERT_GT(panel, 0);
        bar = GetPanelMenuBar(panel);
        g_itemCalls.clear();
        g_panelEvents.clear();
    }
    void TearDown() override { DiscardPanel(panel); }
    int newToolbar() {
        int tb = 0;
        // Toolbar_New returns 0 on success and writes a handle above 0.
        EXPECT_EQ(Toolbar_New(panel, bar, "", 0, 0, 1, 1, &tb), 0);
        EXPECT_GT(tb, 0);
        return tb;
    }
    // Position 0 appends, since the tests read the kinds back in insertion order; the button runs
    // menu item `item` of bar through the menu callback.
    int button(int tb, const char *description, int item, const char *picture = "toolbar/open.bmp") {
        return Toolbar_InsertItem(tb, 0, TOOLBAR_ITEM_COMMAND_BUTTON, 1, description, TOOLBAR_CALLBACK_MENU_ITEM,
                                  item, nullptr, nullptr, picture);
    }
    int separator(int tb) {
        return Toolbar_InsertItem(tb, 0, TOOLBAR_ITEM_SEPARATOR, 1, nullptr, TOOLBAR_CALLBACK_NONE, 0, nullptr,
                                  nullptr, nullptr);
    }
    int panel = 0, bar = 0;
};

TEST_F(ToolbarControl, PanelEventsPassThroughEveryChainedToolbarExactlyOnce) {
    int a = newToolbar();
    int b = newToolbar();
    zplat_test::sendPanelEvent(panel, EVENT_PANEL_SIZE);
    // With two toolbars on one panel, RecordPanel still sees the size event once.
    EXPECT_EQ(g_panelEvents, std::vector<int>{EVENT_PANEL_SIZE});

    Toolbar_Discard(a);  // the one behind the other
    zplat_test::sendPanelEvent(panel, EVENT_CLOSE);
    Toolbar_Discard(b);
    zplat_test::sendPanelEvent(panel, EVENT_PANEL_SIZE);
    // Discarding the earlier toolbar, then the later, each event still reaches RecordPanel exactly
    // once, also after both are gone.
    EXPECT_EQ(g_panelEvents, (std::vector<int>{EVENT_PANEL_SIZE, EVENT_CLOSE, EVENT_PANEL_SIZE}));
    // Discarding handle 0 returns 0.
    EXPECT_EQ(Toolbar_Discard(0), 0);
}

TEST_F(ToolbarControl, AButtonRunsItsMenuItemsCallbackUnlessTheButtonIsDimmed) {
    int tb = newToolbar();
    EXPECT_GE(button(tb, "A", 3), 0);
    EXPECT_GE(button(tb, "B", 4), 0);
    Toolbar_Display(tb);

    // Button 2 was inserted second, so it runs item 4, and RecordItem receives the toolbar's menu
    // bar and panel.
    EXPECT_TRUE(zplat_test::pressToolbarButton(tb, 2));
    ASSERT_EQ(g_itemCalls.size(), 1u);
    EXPECT_EQ(g_itemCalls[0].menuBar, bar);
    EXPECT_EQ(g_itemCalls[0].item, 4);
    EXPECT_EQ(g_itemCalls[0].panel, panel);

    // A dimmed menu item leaves its button usable; a dimmed button does nothing.
    SetMenuBarAttribute(bar, 3, ATTR_DIMMED, 1);
    EXPECT_TRUE(zplat_test::pressToolbarButton(tb, 1));
    ASSERT_EQ(g_itemCalls.size(), 2u);
    EXPECT_EQ(g_itemCalls[1].item, 3);
    // Dimming the button by position is what blocks the press, so the call count stays at 2.
    Toolbar_DimItem(tb, 1, 1);
    EXPECT_FALSE(zplat_test::pressToolbarButton(tb, 1));
    EXPECT_EQ(g_itemCalls.size(), 2u);
    Toolbar_Discard(tb);
}

TEST_F(ToolbarControl, PositionsLookupsAndDimmingCountEveryItem) {
    int tb = newToolbar();
    EXPECT_GE(button(tb, "Run", 3), 0);
    EXPECT_GE(separator(tb), 0);
    EXPECT_GE(button(tb, "Zoom Arri\xE8re", 4), 0);
    // A picture that fails to load returns TOOLBAR_ERR_PICTURE, and so does no picture at all, yet
    // both items keep their places as hidden 'b' entries, which gives "B|BbbB".
    EXPECT_EQ(button(tb, "Gone", 4, "toolbar/no-such-picture.bmp"), TOOLBAR_ERR_PICTURE);
    EXPECT_EQ(button(tb, "Late", 4, nullptr), TOOLBAR_ERR_PICTURE);
    EXPECT_GE(button(tb, "Help", 4), 0);
    Toolbar_Display(tb);

    std::string kinds;
    for (int p = 1; p <= zplat_test::toolbarItemCount(tb); ++p) kinds += zplat_test::toolbarItemKind(tb, p);
    EXPECT_EQ(kinds, "B|BbbB");
    EXPECT_EQ(zplat_test::toolbarToolTip(tb, 3), "Zoom Arri\xE8re");

    struct {
        const char *text;
        int position;
    } lookups[] = {{"Run", 1}, {"Zoom Arri\xE8re", 3}, {"Gone", 4}, {"Help", 6},
                   {"run", -1}, {"Ru", -1}, {"", -1}, {"Nothing", -1}};
    // Lookups match the whole description exactly, case included: "run", the prefix "Ru" and ""
    // give -1, while the hidden "Gone" is still found at 4.
    for (const auto &l : lookups) {
        int position = 99;
        Toolbar_GetIndexFromDescription(tb, l.text, &position);
        EXPECT_EQ(position, l.position) << l.text;
    }

    Toolbar_DimItem(tb, -1, 1);  // the first item
    Toolbar_DimItem(tb, 0, 1);   // the last item
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(tb, 1));
    // Position 3 was not dimmed.
    EXPECT_FALSE(zplat_test::toolbarItemDimmed(tb, 3));
    EXPECT_TRUE(zplat_test::toolbarItemDimmed(tb, 6));
    Toolbar_DimItem(tb, 1, 0);
    EXPECT_FALSE(zplat_test::toolbarItemDimmed(tb, 1));
    // Position 7 is past the six items, so the call reports an error.
    EXPECT_NE(Toolbar_DimItem(tb, 7, 1), 0);
    Toolbar_Discard(tb);
}

}  // namespace
