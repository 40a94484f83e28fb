// The three sheet layouts: one cell per call, row 1 the headings, then one row per datum.
#include <cstdio>
#include <cstring>

#include "core/text_tables.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "formatio.h"
#include "instrument/instrument.h"
#include "userint.h"

namespace {

// Longer than any Data-list row.
const int TAILLE_LIGNE = 512;

// Last whole percent shown on the progress panel; each layout sets it to 0 before its loop so that
// the gauge moves only when the percent rises.
int dernier_pourcent;

// Row and column count from 1 inside ExcelRangeHandle, and the error info is not checked.
void cellule(int ligne, int colonne, CAVariant valeur) {
    CAErrorInfo info;
    Excel_RangeSetItem(ExcelRangeHandle, &info, CA_VariantInt(ligne), CA_VariantInt(colonne), valeur);
}

void cellule_texte(int ligne, int colonne, const char *texte) {
    CAVariant v;
    CA_VariantSetCString(&v, texte);
    cellule(ligne, colonne, v);
}

void entetes(const TexteTraduit *const *tables, int nombre) {
    // Headings begin in column 2 and each table is indexed by langue; the caller fills column 1 of
    // row 1.
    for (int i = 0; i < nombre; ++i) cellule_texte(1, i + 2, (*tables[i])[langue]);
}

void progression(int k, int n) {
    // The percent reached once row k is done, so the last row gives 100. For n = 200: k = 0 gives
    // 0 and nothing is shown, k = 1 gives 1 and "1 %" is shown.
    int p = (k * 100 + 100) / n;
    if (p > dernier_pourcent) {
        char texte[16];
        dernier_pourcent = p;
        std::snprintf(texte, sizeof texte, "%i %%", p);
        SetCtrlVal(Fen_princ[PANEL_PROGRESS], PANEL_PROGRESS_JAUGE, p);
        SetCtrlVal(Fen_princ[PANEL_PROGRESS], PANEL_PROGRESS_TEXTE, texte);
    }
}

// Row k of the Data list; empty when the list has no such row. A longer row is cut to the
// buffer: the cells come from its first columns.
void ligne_liste(int k, char (&ligne)[TAILLE_LIGNE]) {
    // Cleared first, so a row the list lacks is read as an empty string.
    ligne[0] = '\0';
    GetLabelFromIndex(Fen_graph[Data], PANEL_DATA_LISTE, k, ligne);
}

// count characters of text from index start, fewer when the text is shorter.
void extrait(char *dest, int taille, const char *texte, int start, int count) {
    int longueur = int(std::strlen(texte));
    // Keeps the start inside the string: text "12:34" with start 9 gives start 5 and an empty
    // result.
    if (start > longueur) start = longueur;
    // At most count characters are taken, and never more than taille - 1.
    std::snprintf(dest, size_t(taille), "%.*s", count, texte + start);
}

}  // namespace

void EcritureExcelMes_Surv(void) {
    static const TexteTraduit *const tables[] = {&heure, &mesu, &Filtre, &unit};
    entetes(tables, 4);
    int n = NombreMesure;
    // Bounded by the curve's store.
    if (n > NB_POINTS_MAX + 1) n = NB_POINTS_MAX + 1;
    dernier_pourcent = 0;
    for (int k = 0; k < n; ++k) {
        char ligne[TAILLE_LIGNE];
        char temps[16];
        progression(k, n);
        ligne_liste(k, ligne);
        // Skips the row's first 7 characters, or all of them in a shorter row; the time is the
        // next 8.
        const char *reste = ligne + (std::strlen(ligne) > 7 ? 7 : std::strlen(ligne));
        extrait(temps, sizeof temps, reste, 0, 8);
        // FindPattern returns a negative index when the pattern is absent; SMOOTH is tested before
        // PEAK.
        const char *type = FindPattern(reste, 0, -1, "SMOOTH", 0, 0) >= 0 ? "SMOOTH"
                           : FindPattern(reste, 0, -1, "PEAK", 0, 0) >= 0 ? "PEAK"
                                                                           : "";
        // Data rows begin at row 2, under the headings, and are numbered from 1.
        cellule(k + 2, 1, CA_VariantInt(k + 1));
        cellule_texte(k + 2, 2, temps);
        cellule(k + 2, 3, CA_VariantDouble(pointY[COURBE_TEMPS_REEL][k]));
        cellule_texte(k + 2, 4, type);
        cellule_texte(k + 2, 5, UniteMesure);
    }
}

void EcritureExcelMes_Pgm(void) {
    static const TexteTraduit *const tables[] = {&heureMin, &mesuMIN, &heureMax, &mesuMAX, &mesuAVG, &Filtre, &unit};
    entetes(tables, 7);
    // Session 1 is the first valid one, because its start is read from IndexSession[NumeroSession
    // - 1].
    if (NumeroSession < 1 || NumeroSession >= NB_ENREGISTREMENTS) return;
    int fin = IndexSession[NumeroSession];
    // The session's records are those between the end of the session before it and fin.
    int n = fin - IndexSession[NumeroSession - 1];
    // Records outside the tables are not read.
    if (fin > NB_ENREGISTREMENTS || n < 0 || n > fin) return;
    dernier_pourcent = 0;
    for (int k = 0; k < n; ++k) {
        // Reads the session backwards: with fin = 10 and n = 4, r takes 9, 8, 7 and 6, so the
        // latest record lands in row 2.
        int r = fin - 1 - k;
        char temps_min[16], temps_max[16];
        progression(k, n);
        // Hours 7 and minutes 5 give "07:05".
        std::snprintf(temps_min, sizeof temps_min, "%02d:%02d", TabMIN[r].heures, TabMIN[r].minutes);
        std::snprintf(temps_max, sizeof temps_max, "%02d:%02d", TabMAX[r].heures, TabMAX[r].minutes);
        const char *type = TabAVG[r].filtre == FILTRE_SMOOTH ? "SMOOTH" : TabAVG[r].filtre == FILTRE_PEAK ? "PEAK" : "";
        cellule(k + 2, 1, CA_VariantInt(k + 1));
        cellule_texte(k + 2, 2, temps_min);
        cellule(k + 2, 3, CA_VariantDouble(TabMIN[r].valeur));
        cellule_texte(k + 2, 4, temps_max);
        cellule(k + 2, 5, CA_VariantDouble(TabMAX[r].valeur));
        cellule(k + 2, 6, CA_VariantDouble(TabAVG[r].valeur));
        cellule_texte(k + 2, 7, type);
        cellule_texte(k + 2, 8, TabAVG[r].unite);
    }
}

void EcritureExcelMes_Man(void) {
    static const TexteTraduit *const tables[] = {&heure, &mesu, &unit};
    entetes(tables, 3);
    int n = NombreMesureManuel;
    // Capped so that TabMAN is not read past NB_LIGNES_FICHIER rows.
    if (n > NB_LIGNES_FICHIER) n = NB_LIGNES_FICHIER;
    dernier_pourcent = 0;
    for (int k = 0; k < n; ++k) {
        char ligne[TAILLE_LIGNE];
        char temps[16];
        progression(k, n);
        ligne_liste(k, ligne);
        // The time is the 5 characters of the row from index 9 on.
        extrait(temps, sizeof temps, ligne, 9, 5);
        cellule(k + 2, 1, CA_VariantInt(k + 1));
        cellule_texte(k + 2, 2, temps);
        cellule(k + 2, 3, CA_VariantDouble(TabMAN[k].valeur));
        cellule_texte(k + 2, 4, TabMAN[k].unite);
    }
}
