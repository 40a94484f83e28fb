// The dialogs' texts in each language other than English: what the program sets from its text
// tables when a dialog opens, and what it leaves as the panel file has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "testing.h"
#include "userint.h"

namespace {

// Reads the panel title into a buffer that starts empty, so the result is "" whenever the call
// writes nothing into it.
std::string title(int panel) {
    char text[300] = "";
    GetPanelAttribute(panel, ATTR_TITLE, text);
    return text;
}

// Same pattern as title(), for a control's label attribute rather than its value.
std::string label(int panel, int control) {
    char text[300] = "";
    GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, text);
    return text;
}

// One text of a dialog: a label, the value of a text control, or (control 0) the panel's title.
struct Text {
    // Zero means the panel title; otherwise this is a control id on the panel.
    int control;
    // True reads the control's value text through probe::ctrlText; false reads its label.
    bool value;
    // The translation table; the text expected is (*table)[langue].
    const TexteTraduit *table;
};

std::string textOf(int panel, const Text &t) {
    if (t.control == 0) return title(panel);
    return t.value ? probe::ctrlText(panel, t.control) : label(panel, t.control);
}

// Texts of the real-time dialog that must come from the tables on opening: its title, three
// labels, three value texts and Quit.
const std::vector<Text> kRealTime = {
    {0, false, &titre_enregi},
    {PANEL_INTERVALLE_INTERVAL, false, &interval},
    {PANEL_INTERVALLE_DUREE, false, &duree},
    {PANEL_INTERVALLE_FIN, false, &fin_enregis},
    {PANEL_INTERVALLE_TEXTE_SURV, true, &mode_surv},
    {PANEL_INTERVALLE_TEXTE_MOYENNE, true, &mode_moyenne},
    {PANEL_INTERVALLE_WARNING, true, &warning},
    {PANEL_INTERVALLE_QUITTER, false, &quitter},
};
// In the alarm dialog only the title and Quit are translated; its other labels are in kKeptAlarm.
const std::vector<Text> kAlarm = {{0, false, &alarme}, {PANEL_ALARME_QUITTER, false, &quitter}};
const std::vector<Text> kColour = {
    {0, false, &couleur}, {PANEL_COULEUR_ANNULER, false, &annuler}, {PANEL_COULEUR_DEFAUT, false, &defaut}};
const std::vector<Text> kPrint = {
    {0, false, &imprimer}, {PANEL_PRINT_MESSAGE, true, &printdef}, {PANEL_PRINT_QUITTER, false, &quitter}};

// The labels that stay in every language: validate and OK buttons and check boxes.
const std::vector<int> kKeptRealTime = {PANEL_INTERVALLE_VALIDER, PANEL_INTERVALLE_MOYENNE, PANEL_INTERVALLE_SURV,
                                        PANEL_INTERVALLE_CHOIX_DUREE, PANEL_INTERVALLE_CHOIX_FIN};
// These labels are compared with a freshly loaded panel, not with a table, so a translation
// written onto them would fail.
const std::vector<int> kKeptAlarm = {PANEL_ALARME_VALIDER, PANEL_ALARME_BAS, PANEL_ALARME_HAUT, PANEL_ALARME_BIP};
const std::vector<int> kKeptColour = {PANEL_COULEUR_OK};
const std::vector<int> kKeptPrint = {PANEL_PRINT_IMPRIMER};

// The parameter is a LANGUE_ value, and it also serves as the offset from MENU_OPTIONS_FRANCAIS to
// that language's Options item.
class DialogTexts : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("dialog_texts"), 0);
        ASSERT_EQ(langue, LANGUE_ANGLAIS);
        // The dialogs loaded at start-up are shown once in English first.
        openRealTime();
        openAlarm();
        // Closes the two dialogs just opened, so the language is switched with none of them on
        // show.
        RemovePopup(1);
        // This assumes the language items follow MENU_OPTIONS_FRANCAIS in LANGUE_ order; the
        // assertion that follows catches a mismatch.
        Gestion_options(menu, MENU_OPTIONS_FRANCAIS + GetParam(), 0, Fen_princ[PANEL_PRINC]);
        ASSERT_EQ(langue, GetParam());
    }
    void TearDown() override { RemovePopup(1); }

    void openRealTime() { Gestion_parametre(menu, MENU_PARAMETRE_COURBETPS, 0, Fen_princ[PANEL_PRINC]); }
    void openAlarm() { Gestion_parametre(menu, MENU_PARAMETRE_ALARME, 0, Fen_princ[PANEL_PRINC]); }

    // Indexes by the program's current langue; SetUp has asserted that it equals the test
    // parameter.
    void expectTexts(int panel, const std::vector<Text> &texts) {
        for (const Text &t : texts) EXPECT_EQ(textOf(panel, t), (*t.table)[langue]) << "control " << t.control;
    }
    // The labels as the panel file has them, read from a fresh copy of the panel.
    void expectKept(int panel, int resource, const std::vector<int> &controls) {
        // The dialog under test may have been rewritten by the program, so the reference labels
        // come from a second copy of the same resource; if the load fails, the ASSERT leaves only
        // this helper, with nothing to discard.
        int fresh = LoadPanel(0, "ZEPHIRAK.UIR", resource);
        ASSERT_GT(fresh, 0);
        for (int c : controls) EXPECT_EQ(label(panel, c), label(fresh, c)) << "control " << c;
        DiscardPanel(fresh);
    }
};

TEST_P(DialogTexts, RealTimeAndAlarmDialogsOpenInTheLanguageChosen) {
    openRealTime();
    const int realTime = Fen_princ[PANEL_INTERVALLE];
    expectTexts(realTime, kRealTime);
    expectKept(realTime, PANEL_INTERVALLE, kKeptRealTime);
    RemovePopup(1);

    openAlarm();
    const int alarm = Fen_princ[PANEL_ALARME];
    expectTexts(alarm, kAlarm);
    expectKept(alarm, PANEL_ALARME, kKeptAlarm);
}

// Each list index must carry both the slot's translated name and the slot number as its value, so
// the list order is the slot order.
TEST_P(DialogTexts, ColourDialogNamesTheTenSlotsInSlotOrder) {
    Gestion_affichage(menu, MENU_AFFICHAGE_COULEUR, 0, 0);
    const int colours = Fen_princ[PANEL_COULEUR];
    expectTexts(colours, kColour);
    expectKept(colours, PANEL_COULEUR, kKeptColour);
    for (int i = 0; i < NB_COULEURS; ++i) {
        char text[100] = "";
        int value = -1;
        GetLabelFromIndex(colours, PANEL_COULEUR_LISTE, i, text);
        GetValueFromIndex(colours, PANEL_COULEUR_LISTE, i, &value);
        EXPECT_STREQ(text, titres[i][langue]) << "slot " << i;
        EXPECT_EQ(value, i);
    }
    // Calls the Cancel callback directly so the dialog closes without committing anything.
    couleurs(colours, PANEL_COULEUR_ANNULER, EVENT_COMMIT, 0, 0, 0);
}

TEST_P(DialogTexts, PrintDialogAsksInTheLanguageChosen) {
    // Print is only offered with the Data window active and at least one measurement, hence the
    // count of 1 with no records filled in.
    SetActivePanel(Fen_graph[Data]);
    NombreMesure = 1;
    Gestion_fichier(menu, MENU_FICHIER_IMPRIMER, 0, 0);
    const int print = Fen_princ[PANEL_PRINT];
    ASSERT_GT(print, 0);
    expectTexts(print, kPrint);
    expectKept(print, PANEL_PRINT, kKeptPrint);
    Print(print, PANEL_PRINT_QUITTER, EVENT_COMMIT, 0, 0, 0);
}

// Only the Run label is translated here; the title must match the panel file's, read from a fresh
// load.
TEST_P(DialogTexts, ExcelDialogKeepsThePanelFilesTitle) {
    Gestion_options(menu, MENU_OPTIONS_EXCEL, 0, Fen_princ[PANEL_PRINC]);
    EXPECT_EQ(label(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_LANCER), lancer[langue]);
    const int fresh = LoadPanel(0, "ZEPHIRAK.UIR", PANEL_EXCEL);
    ASSERT_GT(fresh, 0);
    EXPECT_EQ(title(Fen_princ[PANEL_EXCEL]), title(fresh));
    DiscardPanel(fresh);
}

std::string languageName(const ::testing::TestParamInfo<int> &info) {
    // Indexed by the parameter, so the array order must follow the LANGUE_ values.
    static const char *const names[NB_LANGUES] = {"French", "English", "German", "Spanish", "Italian"};
    return names[info.param];
}

// English is left out because the program starts in it and SetUp switches away from the start
// language.
INSTANTIATE_TEST_SUITE_P(OtherLanguages, DialogTexts,
                         ::testing::Values(LANGUE_FRANCAIS, LANGUE_ALLEMAND, LANGUE_ESPAGNOL, LANGUE_ITALIEN),
                         languageName);

}  // namespace
