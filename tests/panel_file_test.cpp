// The shipped panel file against the numbers and callback names the program uses, and the
// refusal of a panel file that is missing, broken or names a callback the program lacks.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/ids.h"
#include "export/export.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/test_env.h"
#include "testing.h"
#include "userint.h"

namespace {

// Loaded by name relative to ZEPHIRAK_HOME, so changing that variable changes which file LoadPanel
// reads.
const char kFile[] = "ZEPHIRAK.UIR";

class PanelFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // ZEPHIRAK_HOME is pointed at the build directory before the layer is initialised, once
        // for the whole suite.
        useBuildDir();
        testenv::initLayer();
    }
    // The build copies the panel file into the build directory.
    static void useBuildDir() { setenv("ZEPHIRAK_HOME", testenv::buildDir().c_str(), 1); }

    void SetUp() override {
        // The main panel and its menu bar are loaded fresh for each test; every child panel is
        // loaded under this handle.
        main_ = LoadPanel(0, kFile, PANEL_PRINC);
        ASSERT_GT(main_, 0);
        bar_ = GetPanelMenuBar(main_);
        ASSERT_GT(bar_, 0);
    }
    void TearDown() override {
        // Other panels are discarded before the main one, children before their parent.
        for (int h : loaded_) DiscardPanel(h);
        if (main_ > 0) DiscardPanel(main_);
    }

    // Loads a panel the way the program does: child windows and child dialogs under the main window.
    int load(int id, bool childOfMain) {
        // Parent 0 loads a top-level panel; otherwise the panel is loaded under main_.
        int h = LoadPanel(childOfMain ? main_ : 0, kFile, id);
        // Only successful loads are recorded, so TearDown never discards a failed handle.
        if (h > 0) loaded_.push_back(h);
        return h;
    }
    int intAttr(int panel, int control, int attribute) {
        // Stays -1 if the get fails. Callers that ignore the value rely on the EXPECT on the
        // return code to prove that the control exists.
        int v = -1;
        EXPECT_EQ(GetCtrlAttribute(panel, control, attribute, &v), 0) << "control " << control;
        return v;
    }

    int main_ = 0;
    int bar_ = 0;
    std::vector<int> loaded_;
};

struct PanelIds {
    int panel;
    bool childOfMain;
    std::vector<int> controls;
};

// PANEL_PRES appears twice, once top-level and once under the main window, so both ways of loading
// it are checked.
const std::vector<PanelIds> kPanels = {
    {PANEL_AFFICHEUR, true,
     {PANEL_AFFICHEUR_UNITE, PANEL_AFFICHEUR_SMOOTH, PANEL_AFFICHEUR_PEAK, PANEL_AFFICHEUR_HEURE,
      PANEL_AFFICHEUR_AVG, PANEL_AFFICHEUR_VALEUR, PANEL_AFFICHEUR_MIN, PANEL_AFFICHEUR_AVG2, PANEL_AFFICHEUR_MAX,
      PANEL_AFFICHEUR_BATTERIE}},
    {PANEL_ALARME, false,
     {PANEL_ALARME_SEUIL_HAUT, PANEL_ALARME_SEUIL_BAS, PANEL_ALARME_BAS, PANEL_ALARME_HAUT, PANEL_ALARME_BIP,
      PANEL_ALARME_VALIDER, PANEL_ALARME_QUITTER}},
    {PANEL_COULEUR, true,
     {PANEL_COULEUR_OK, PANEL_COULEUR_ANNULER, PANEL_COULEUR_DEFAUT, PANEL_COULEUR_LISTE, PANEL_COULEUR_VALEUR}},
    {PANEL_DATA, true, {PANEL_DATA_LISTE}},
    {PANEL_EXCEL, false,
     {PANEL_EXCEL_LANCER, PANEL_EXCEL_EXPORTER, PANEL_EXCEL_QUITTER, PANEL_EXCEL_FEUILLE, PANEL_EXCEL_TRAVAIL,
      PANEL_EXCEL_PARCOURIR, PANEL_EXCEL_MESSAGE}},
    {PANEL_GRAPH, true, {PANEL_GRAPH_SCROLLBAR, PANEL_GRAPH_GRAPH}},
    {PANEL_INTERVALLE, true,
     {PANEL_INTERVALLE_VALIDER, PANEL_INTERVALLE_QUITTER, PANEL_INTERVALLE_DUREE, PANEL_INTERVALLE_INTERVAL,
      PANEL_INTERVALLE_MOYENNE, PANEL_INTERVALLE_SURV, PANEL_INTERVALLE_CHOIX_DUREE, PANEL_INTERVALLE_CHOIX_FIN,
      PANEL_INTERVALLE_FIN, PANEL_INTERVALLE_TEXTE_SURV, PANEL_INTERVALLE_WARNING, PANEL_INTERVALLE_TEXTE_MOYENNE}},
    {PANEL_PRINT, false, {PANEL_PRINT_IMPRIMER, PANEL_PRINT_QUITTER, PANEL_PRINT_MESSAGE}},
    {PANEL_PRES, false, {PANEL_PRES_DEMARRAGE, PANEL_PRES_DATE, PANEL_PRES_LIEN, PANEL_PRES_FERMER}},  // splash
    {PANEL_PRES, true, {PANEL_PRES_DEMARRAGE, PANEL_PRES_DATE, PANEL_PRES_LIEN, PANEL_PRES_FERMER}},   // About box
    {PANEL_PROGRESS, false, {PANEL_PROGRESS_JAUGE, PANEL_PROGRESS_TEXTE}},
};

TEST_F(PanelFile, EveryPanelLoadsWithEveryControlTheProgramAddresses) {
    // The main panel is not in kPanels, so its two addressed controls are checked here on main_.
    for (int c : {PANEL_PRINC_QUITTER, PANEL_PRINC_TIMER}) intAttr(main_, c, ATTR_VISIBLE);
    for (const auto &p : kPanels) {
        SCOPED_TRACE("panel " + std::to_string(p.panel));
        int h = load(p.panel, p.childOfMain);
        ASSERT_GT(h, 0);
        // The value read is discarded; the check is that intAttr's get succeeds for each control.
        for (int c : p.controls) intAttr(h, c, ATTR_VISIBLE);
    }
}

struct MenuIds {
    int menu;
    // Menu 0 stands for the menu bar's top level.
    std::vector<int> items;
};

// Each item sits in the menu (or submenu) whose callback must serve it.
const std::vector<MenuIds> kMenus = {
    {0, {MENU_FICHIER, MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS, MENU_AFFICHAGE, MENU_FENETRE, MENU_AIDE}},
    {MENU_FICHIER,
     {MENU_FICHIER_NOUVEAU, MENU_FICHIER_OUVRIR, MENU_FICHIER_ENREGIST, MENU_FICHIER_LANCER, MENU_FICHIER_STOP,
      MENU_FICHIER_IMPORTER, MENU_FICHIER_IMPRIMER, MENU_FICHIER_RECENTS, MENU_FICHIER_QUITTER}},
    {MENU_FICHIER_IMPORTER, {MENU_FICHIER_MESPGM, MENU_FICHIER_MESMAN}},
    {MENU_PARAMETRE,
     {MENU_PARAMETRE_CONNEXCHP, MENU_PARAMETRE_MEMPGM, MENU_PARAMETRE_COURBETPS, MENU_PARAMETRE_ALARME}},
    {MENU_PARAMETRE_CONNEXCHP, {MENU_PARAMETRE_COM1, MENU_PARAMETRE_COM2}},
    {MENU_EDITION, {MENU_EDITION_COPGRA, MENU_EDITION_RENGRA}},
    {MENU_OPTIONS, {MENU_OPTIONS_EXCEL, MENU_OPTIONS_LANGUE, MENU_OPTIONS_ENREGIST2}},
    {MENU_OPTIONS_LANGUE,
     {MENU_OPTIONS_FRANCAIS, MENU_OPTIONS_ANGLAIS, MENU_OPTIONS_ALLEMAND, MENU_OPTIONS_ESPAGNOL,
      MENU_OPTIONS_ITALIEN}},
    {MENU_AFFICHAGE,
     {MENU_AFFICHAGE_SESSIONPLUS, MENU_AFFICHAGE_SESSIONMOINS, MENU_AFFICHAGE_RETICULE, MENU_AFFICHAGE_CURSEUR,
      MENU_AFFICHAGE_LEGENDE, MENU_AFFICHAGE_COULEUR, MENU_AFFICHAGE_ZOOMPLUS, MENU_AFFICHAGE_ZOOMMOINS}},
    {MENU_FENETRE, {MENU_FENETRE_CASCADE, MENU_FENETRE_MOSAIQUE}},
    {MENU_AIDE, {MENU_AIDE_CONTENU, MENU_AIDE_INDEX, MENU_AIDE_APROPOS}},
};

TEST_F(PanelFile, EveryMenuItemSitsInItsMenu) {
    for (const auto &m : kMenus) {
        std::vector<int> shown = zplat_test::menuItems(bar_, m.menu);
        for (int item : m.items) {
            SCOPED_TRACE("menu " + std::to_string(m.menu) + ", item " + std::to_string(item));
            int dimmed = -1;
            // Success of the get proves the item exists somewhere in the bar. The find on the next
            // line proves it sits directly under the expected parent.
            EXPECT_EQ(GetMenuBarAttribute(bar_, item, ATTR_DIMMED, &dimmed), 0);
            EXPECT_NE(std::find(shown.begin(), shown.end(), item), shown.end());
        }
    }
}

// Each panel, control and menu is bound to the routine of the name the program gives it.
struct PanelBinding {
    int panel;
    bool childOfMain;
    // nullptr means the panel is expected to have no panel callback.
    PanelCallbackPtr callback;
    std::vector<std::pair<int, CtrlCallbackPtr>> controls;
};

const std::vector<PanelBinding> kPanelBindings = {
    {PANEL_AFFICHEUR, true, repere_fenetre, {}},
    {PANEL_ALARME, false, nullptr,
     {{PANEL_ALARME_BAS, Alarmes}, {PANEL_ALARME_HAUT, Alarmes}, {PANEL_ALARME_VALIDER, Alarmes},
      {PANEL_ALARME_QUITTER, Alarmes}}},
    {PANEL_COULEUR, true, nullptr,
     {{PANEL_COULEUR_OK, couleurs}, {PANEL_COULEUR_ANNULER, couleurs}, {PANEL_COULEUR_DEFAUT, couleurs},
      {PANEL_COULEUR_LISTE, couleurs}, {PANEL_COULEUR_VALEUR, couleurs}}},
    {PANEL_DATA, true, repere_fenetre, {{PANEL_DATA_LISTE, IndexTableau}}},
    {PANEL_EXCEL, false, nullptr,
     {{PANEL_EXCEL_LANCER, lancer_excel}, {PANEL_EXCEL_QUITTER, lancer_excel}, {PANEL_EXCEL_PARCOURIR, lancer_excel},
      {PANEL_EXCEL_EXPORTER, exporter_excel}}},
    {PANEL_GRAPH, true, repere_fenetre, {{PANEL_GRAPH_GRAPH, ValCurseur}}},
    {PANEL_INTERVALLE, true, nullptr,
     {{PANEL_INTERVALLE_VALIDER, intervalle}, {PANEL_INTERVALLE_QUITTER, intervalle},
      {PANEL_INTERVALLE_MOYENNE, intervalle}, {PANEL_INTERVALLE_CHOIX_DUREE, intervalle},
      {PANEL_INTERVALLE_CHOIX_FIN, intervalle}}},
    {PANEL_PRINT, false, nullptr, {{PANEL_PRINT_IMPRIMER, Print}, {PANEL_PRINT_QUITTER, Print}}},
    {PANEL_PRINC, false, CallbackFenPrinc, {{PANEL_PRINC_QUITTER, sortir}, {PANEL_PRINC_TIMER, TimerCallback}}},
    {PANEL_PRES, false, nullptr, {{PANEL_PRES_LIEN, Presentation}, {PANEL_PRES_FERMER, Presentation}}},
    {PANEL_PROGRESS, false, nullptr, {}},
};

TEST_F(PanelFile, EachPanelAndControlCallsItsRoutine) {
    for (const auto &b : kPanelBindings) {
        SCOPED_TRACE("panel " + std::to_string(b.panel));
        // PANEL_PRINC is already loaded by SetUp, so main_ is reused rather than loaded a second
        // time.
        int h = b.panel == PANEL_PRINC ? main_ : load(b.panel, b.childOfMain);
        ASSERT_GT(h, 0);
        // Function pointers are compared, so each callback name in the file must resolve to this
        // very routine.
        EXPECT_EQ(zplat_test::panelCallback(h), b.callback);
        for (auto [control, callback] : b.controls)
            EXPECT_EQ(zplat_test::ctrlCallback(h, control), callback) << "control " << control;
    }
}

TEST_F(PanelFile, EachMenuAndItsItemsCallTheMenusRoutine) {
    const std::pair<int, MenuCallbackPtr> kMenuRoutines[] = {
        {MENU_FICHIER, Gestion_fichier},     {MENU_PARAMETRE, Gestion_parametre}, {MENU_EDITION, Gestion_edition},
        {MENU_OPTIONS, Gestion_options},     {MENU_AFFICHAGE, Gestion_affichage}, {MENU_FENETRE, Gestion_fenetre},
        {MENU_AIDE, Gestion_aide},
    };
    // A submenu's items are served by the routine of the menu that holds the submenu.
    const std::pair<int, int> kSubmenus[] = {
        {MENU_FICHIER_IMPORTER, MENU_FICHIER},
        {MENU_PARAMETRE_CONNEXCHP, MENU_PARAMETRE},
        {MENU_OPTIONS_LANGUE, MENU_OPTIONS},
    };
    // A submenu is first replaced by the menu holding it, then looked up. For example,
    // MENU_OPTIONS_LANGUE becomes MENU_OPTIONS, which gives Gestion_options. An id in neither
    // table yields nullptr, which the ASSERT below stops on.
    auto routineOf = [&](int menuId) -> MenuCallbackPtr {
        for (auto [sub, holder] : kSubmenus)
            if (sub == menuId) menuId = holder;
        for (auto [m, routine] : kMenuRoutines)
            if (m == menuId) return routine;
        return nullptr;
    };
    for (const auto &m : kMenus) {
        // Entry 0 is the bar itself, which has no routine to check.
        if (m.menu == 0) continue;
        const MenuCallbackPtr routine = routineOf(m.menu);
        ASSERT_NE(routine, nullptr) << "menu " << m.menu;
        EXPECT_EQ(zplat_test::menuCallback(bar_, m.menu), routine) << "menu " << m.menu;
        for (int item : m.items)
            EXPECT_EQ(zplat_test::menuCallback(bar_, item), routine) << "menu " << m.menu << ", item " << item;
    }
}

TEST_F(PanelFile, RecentFilesGoJustAboveExit) {
    // The new item is inserted before MENU_FICHIER_RECENTS, carrying the same "__1 " label form
    // the recent list uses.
    int id = NewMenuItem(bar_, MENU_FICHIER, "__1 C:/DATA/A.DAT", MENU_FICHIER_RECENTS, 0, nullptr, nullptr);
    ASSERT_GT(id, 0);
    std::vector<int> file = zplat_test::menuItems(bar_, MENU_FICHIER);
    // If the item is missing, at equals file.size(), and the ASSERT on the next line fails before
    // any out-of-range index is read.
    size_t at = size_t(std::find(file.begin(), file.end(), id) - file.begin());
    ASSERT_LT(at + 2, file.size());
    EXPECT_EQ(file[at + 1], MENU_FICHIER_RECENTS);
    EXPECT_EQ(file[at + 2], MENU_FICHIER_QUITTER);
}

// Start-up sets the check mark of the stored language without clearing the others.
TEST_F(PanelFile, NoLanguageStartsChecked) {
    // The loop walks the ids numerically, so it relies on the five language items having
    // consecutive ids from MENU_OPTIONS_FRANCAIS to MENU_OPTIONS_ITALIEN.
    for (int item = MENU_OPTIONS_FRANCAIS; item <= MENU_OPTIONS_ITALIEN; ++item) {
        int checked = -1;
        EXPECT_EQ(GetMenuBarAttribute(bar_, item, ATTR_CHECKED, &checked), 0);
        EXPECT_EQ(checked, 0) << "item " << item;
    }
}

// The timer must start disabled in the file itself; intAttr reads ATTR_ENABLED straight from the
// loaded panel.
TEST_F(PanelFile, TimerStartsDisabled) { EXPECT_EQ(intAttr(main_, PANEL_PRINC_TIMER, ATTR_ENABLED), 0); }

TEST_F(PanelFile, ExcelDialogStartsWithOnlyExportDimmed) {
    int h = load(PANEL_EXCEL, false);
    ASSERT_GT(h, 0);
    const std::pair<int, int> kDimmed[] = {
        {PANEL_EXCEL_LANCER, 0},  {PANEL_EXCEL_EXPORTER, 1}, {PANEL_EXCEL_QUITTER, 0},   {PANEL_EXCEL_FEUILLE, 0},
        {PANEL_EXCEL_TRAVAIL, 0}, {PANEL_EXCEL_PARCOURIR, 0}, {PANEL_EXCEL_MESSAGE, 0},
    };
    // Every control is checked, so a control wrongly dimmed fails just as an undimmed export does.
    for (auto [control, dimmed] : kDimmed) EXPECT_EQ(intAttr(h, control, ATTR_DIMMED), dimmed) << "control " << control;
}

// The dialog relabels the ten rows and reads the selected row's value as the slot number.
TEST_F(PanelFile, ColourListHoldsTheTenSlotsWithTheFirstSelected) {
    int h = load(PANEL_COULEUR, true);
    ASSERT_GT(h, 0);
    int count = 0;
    ASSERT_EQ(GetNumListItems(h, PANEL_COULEUR_LISTE, &count), 0);
    // Exactly ten rows are required before their values are checked, so a shorter list stops here.
    ASSERT_EQ(count, 10);
    for (int i = 0; i < count; ++i) {
        int v = -1;
        EXPECT_EQ(GetValueFromIndex(h, PANEL_COULEUR_LISTE, i, &v), 0);
        // Each row's value must equal its index, 0 to 9.
        EXPECT_EQ(v, i);
    }
    int slot = -1;
    EXPECT_EQ(GetCtrlVal(h, PANEL_COULEUR_LISTE, &slot), 0);
    EXPECT_EQ(slot, 0);
}

TEST_F(PanelFile, RealTimeDialogStartsInOneStopModeWithAPositiveInterval) {
    int h = load(PANEL_INTERVALLE, true);
    ASSERT_GT(h, 0);
    int byDuration = -1, byEndTime = -1;
    ASSERT_EQ(GetCtrlVal(h, PANEL_INTERVALLE_CHOIX_DUREE, &byDuration), 0);
    ASSERT_EQ(GetCtrlVal(h, PANEL_INTERVALLE_CHOIX_FIN, &byEndTime), 0);
    // Exactly one of the two choices is on.
    EXPECT_EQ(byDuration + byEndTime, 1);
    // Each choice dims the other choice's field. If byDuration is 1, FIN is dimmed (1) and DUREE
    // is not (0).
    EXPECT_EQ(intAttr(h, PANEL_INTERVALLE_FIN, ATTR_DIMMED), byDuration);
    EXPECT_EQ(intAttr(h, PANEL_INTERVALLE_DUREE, ATTR_DIMMED), byEndTime);

    // The validation divides by the interval without testing it.
    double interval = 0.0;
    // Writing 0.0 and reading back shows whether the control's limits keep the interval above
    // zero.
    ASSERT_EQ(SetCtrlVal(h, PANEL_INTERVALLE_INTERVAL, 0.0), 0);
    ASSERT_EQ(GetCtrlVal(h, PANEL_INTERVALLE_INTERVAL, &interval), 0);
    EXPECT_GT(interval, 0.0);
}

TEST_F(PanelFile, AlarmThresholdsStartDimmedWithTheirBoxesOff) {
    int h = load(PANEL_ALARME, false);
    ASSERT_GT(h, 0);
    const std::pair<int, int> kBoxField[] = {{PANEL_ALARME_BAS, PANEL_ALARME_SEUIL_BAS},
                                             {PANEL_ALARME_HAUT, PANEL_ALARME_SEUIL_HAUT}};
    for (auto [box, field] : kBoxField) {
        int on = -1;
        ASSERT_EQ(GetCtrlVal(h, box, &on), 0);
        // A threshold field must be dimmed exactly when its box is off.
        EXPECT_EQ(intAttr(h, field, ATTR_DIMMED), on ? 0 : 1) << "field " << field;
    }
}

struct BadFile {
    const char *name;
    const char *content;  // nullptr: no file at all
    bool loads;
};

// The last case is well-formed and names only known callbacks. It must load, which shows the
// earlier refusals come from the content and not from the fresh home.
const BadFile kFiles[] = {
    {"missing", nullptr, false},
    {"empty", "", false},
    {"not JSON", "panels: [ { id: 1 } ]", false},
    {"JSON without a panel list", "[1, 2, 3]", false},
    {"unknown control callback",
     R"({"panels":[{"id":1,"controls":[{"id":2,"kind":"command","callback":"no_such_callback"}]}]})", false},
    {"unknown panel callback", R"({"panels":[{"id":1,"callback":"no_such_callback","controls":[]}]})", false},
    {"unknown menu callback",
     R"({"panels":[{"id":1,"controls":[],"menubar":{"menus":[{"id":2,"name":"M","callback":"no_such_callback","items":[{"id":3,"name":"I"}]}]}}]})",
     false},
    {"well-formed, known callbacks",
     R"({"panels":[{"id":1,"callback":"repere_fenetre","controls":[{"id":2,"kind":"command","callback":"sortir"}],"menubar":{"menus":[{"id":2,"name":"M","callback":"Gestion_fichier","items":[{"id":3,"name":"I"}]}]}}]})",
     true},
};

TEST_F(PanelFile, DefaultPanelPutsBackTheLoadedValues) {
    // Loaded directly rather than through load(), so it is discarded by hand at the end.
    int display = LoadPanel(main_, "ZEPHIRAK.UIR", PANEL_AFFICHEUR);
    ASSERT_GT(display, 0);
    // The value from the file is captured before it is changed, so DefaultPanel can be checked
    // against it. The unit is only checked to differ from the value set.
    char loaded[64] = "", now[64] = "";
    GetCtrlVal(display, PANEL_AFFICHEUR_VALEUR, loaded);
    SetCtrlVal(display, PANEL_AFFICHEUR_VALEUR, "12.34");
    SetCtrlVal(display, PANEL_AFFICHEUR_UNITE, "\xB5W/cm\xB2");
    ASSERT_EQ(DefaultPanel(display), 0);
    GetCtrlVal(display, PANEL_AFFICHEUR_VALEUR, now);
    EXPECT_STREQ(now, loaded);
    GetCtrlVal(display, PANEL_AFFICHEUR_UNITE, now);
    EXPECT_STRNE(now, "\xB5W/cm\xB2");
    DiscardPanel(display);
}

TEST_F(PanelFile, RefusesMissingOrBrokenFiles) {
    int n = 0;
    for (const auto &f : kFiles) {
        SCOPED_TRACE(f.name);
        // Each case gets its own numbered home so no file from an earlier case remains.
        std::string home = testenv::freshHome(("panel-file-" + std::to_string(n++)).c_str());
        if (f.content) testenv::writeFile(home + "/" + kFile, f.content);
        // Panel id 1 matches the id in each JSON case.
        int h = LoadPanel(0, kFile, 1);
        // Points ZEPHIRAK_HOME back at the build directory right after the load, so later SetUp
        // calls find the panel file the build copied there.
        useBuildDir();
        if (f.loads) {
            EXPECT_GT(h, 0);
            if (h > 0) DiscardPanel(h);
        } else {
            EXPECT_LT(h, 0);
        }
        // Each case's home is deleted once its load has been checked.
        std::filesystem::remove_all(home);
    }
}

}  // namespace
