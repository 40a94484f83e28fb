// The dialogs' titles, labels and fixed texts in the current language, set just before each
// dialog is shown. Everything else keeps the panel file's text.
#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "userint.h"

namespace {

// Sets a control's label to the current language's entry of a translated text. langue must already
// lie within the table's languages.
void label(int panel, int control, const TexteTraduit &text) {
    SetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, text[langue]);
}

}  // namespace

// Rewrites each of the NB_COULEURS list entries in place and keeps each entry's value equal to its
// index i, so a choice still maps to colour slot i (COULEUR_AVG is 0 … COULEUR_RETICULE is 9).
void traduc_couleur(void) {
    int p = Fen_princ[PANEL_COULEUR];
    SetPanelAttribute(p, ATTR_TITLE, couleur[langue]);
    label(p, PANEL_COULEUR_ANNULER, annuler);
    label(p, PANEL_COULEUR_DEFAUT, defaut);
    for (int i = 0; i < NB_COULEURS; ++i) ReplaceListItem(p, PANEL_COULEUR_LISTE, i, titres[i][langue], i);
}

// Sets labels only: the Options menu fills the sheet-name field itself right after this runs.
void traduc_excel(void) {
    int p = Fen_princ[PANEL_EXCEL];
    label(p, PANEL_EXCEL_LANCER, lancer);
    label(p, PANEL_EXCEL_EXPORTER, exporte);
    label(p, PANEL_EXCEL_QUITTER, quitter);
    label(p, PANEL_EXCEL_FEUILLE, nom_feuil);
    label(p, PANEL_EXCEL_MESSAGE, message);
    label(p, PANEL_EXCEL_PARCOURIR, parcour);
    label(p, PANEL_EXCEL_TRAVAIL, travail);
}

// The About box keeps the panel file's texts in every language.
void traduc_pres(void) {}

// The three fixed texts are set as control values rather than labels, hence SetCtrlVal in place of
// label().
void traduc_intervalle(void) {
    int p = Fen_princ[PANEL_INTERVALLE];
    SetPanelAttribute(p, ATTR_TITLE, titre_enregi[langue]);
    label(p, PANEL_INTERVALLE_INTERVAL, interval);
    label(p, PANEL_INTERVALLE_DUREE, duree);
    label(p, PANEL_INTERVALLE_FIN, fin_enregis);
    SetCtrlVal(p, PANEL_INTERVALLE_TEXTE_SURV, mode_surv[langue]);
    SetCtrlVal(p, PANEL_INTERVALLE_TEXTE_MOYENNE, mode_moyenne[langue]);
    SetCtrlVal(p, PANEL_INTERVALLE_WARNING, warning[langue]);
    label(p, PANEL_INTERVALLE_QUITTER, quitter);
}

void traduc_alarme(void) {
    int p = Fen_princ[PANEL_ALARME];
    SetPanelAttribute(p, ATTR_TITLE, alarme[langue]);
    label(p, PANEL_ALARME_QUITTER, quitter);
}

void traduc_print(void) {
    int p = Fen_princ[PANEL_PRINT];
    SetPanelAttribute(p, ATTR_TITLE, imprimer[langue]);
    SetCtrlVal(p, PANEL_PRINT_MESSAGE, printdef[langue]);
    label(p, PANEL_PRINT_QUITTER, quitter);
}
