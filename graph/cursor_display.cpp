// Graph cursor 1: selects the Data-list row of the point it sits on and shows that point in the
// Display window as the meter's own display would. While a cursor is dragged only the legend's
// read-outs follow; the Display window changes when the cursor is let go.
#include <cstdio>
#include <cstring>

#include "core/zephirak.h"
#include "formatio.h"
#include "graph/cursor_display.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "userint.h"

// "%f[w5]": the value in a field of five characters, as many decimals as fit. An integer part
// longer than the field is shown whole rather than cut.
void texte_valeur(char *texte, size_t taille, double valeur) {
    char tout[64];
    std::snprintf(tout, sizeof tout, "%f", valeur);
    const char *point = std::strchr(tout, '.');
    size_t entiere = point ? size_t(point - tout) : std::strlen(tout);
    if (entiere >= 5) {
        std::snprintf(texte, taille, "%5.0f", valeur);
        return;
    }
    tout[5] = '\0';
    size_t n = std::strlen(tout);
    if (n > 0 && tout[n - 1] == '.') tout[n - 1] = '\0';
    std::snprintf(texte, taille, "%5s", tout);
}

void heure_point_surv(char *texte, size_t taille, int point) {
    const int t = (int)(point * Mesure.intervalle_s + heu_depart * 3600 + min_depart * 60 + sec_depart);
    const int h = (int)(t / 3600.0);
    const int m = (int)(t - 3600.0 * h) / 60;
    const int s = t - 3600 * h - 60 * m;
    std::snprintf(texte, taille, "%02d:%02d:%02d", h % 24, m, s);
}

namespace {

void signe(int controle, int visible) { SetCtrlAttribute(Fen_graph[Afficheur], controle, ATTR_VISIBLE, visible); }

void signes_courbe(int avg, int max, int min) {
    signe(PANEL_AFFICHEUR_AVG, avg);
    signe(PANEL_AFFICHEUR_AVG2, avg);
    signe(PANEL_AFFICHEUR_MAX, max);
    signe(PANEL_AFFICHEUR_MIN, min);
}

void textes(const char *valeur, const char *unite, const char *heure) {
    const int panneau = Fen_graph[Afficheur];
    SetCtrlVal(panneau, PANEL_AFFICHEUR_VALEUR, valeur);
    SetCtrlVal(panneau, PANEL_AFFICHEUR_UNITE, unite);
    SetCtrlVal(panneau, PANEL_AFFICHEUR_HEURE, heure);
}

// Point i of a session curve is record K - 1 - i of the session on show (last record first).
// Returns -1 for a point that has no record in the tables.
int enregistrement_session(int point) {
    if (NumeroSession < 0 || NumeroSession >= NB_ENREGISTREMENTS) return -1;
    int r = IndexSession[NumeroSession] - 1 - point;
    return r >= 0 && r < NB_ENREGISTREMENTS ? r : -1;
}

// The point under cursor 1 into the Display window and the list's selection. Returns the filter
// to show, or -1 when the signs SMOOTH and PEAK are to stay as they are.
int afficher_point(int trace, int point) {
    const int liste = Fen_graph[Data];
    char valeur[32], heure[32];
    const EnregistrementMesure *tables[3] = {TabAVG, TabMAX, TabMIN};

    for (int k = COURBE_AVG; k <= COURBE_MIN; k++) {
        if (trace != Mesure.traces[k]) continue;
        int r = enregistrement_session(point);
        if (r < 0) return -1;
        const EnregistrementMesure &e = tables[k][r];
        SetCtrlIndex(liste, PANEL_DATA_LISTE, 3 * point + k);
        texte_valeur(valeur, sizeof valeur, e.valeur);
        std::snprintf(heure, sizeof heure, "%02d:%02d", e.heures, e.minutes);
        textes(valeur, e.unite, heure);
        signes_courbe(k == COURBE_AVG, k == COURBE_MAX, k == COURBE_MIN);
        return e.filtre;
    }

    if (trace == Mesure.traces[COURBE_TEMPS_REEL] && point <= NB_POINTS_MAX) {
        SetCtrlIndex(liste, PANEL_DATA_LISTE, point);
        texte_valeur(valeur, sizeof valeur, pointY[COURBE_TEMPS_REEL][point]);
        heure_point_surv(heure, sizeof heure, point);
        textes(valeur, UniteMesure, heure);
        signes_courbe(0, 0, 0);
        char ligne[512] = "";
        GetValueFromIndex(liste, PANEL_DATA_LISTE, point, ligne);
        if (FindPattern(ligne, 0, -1, "SMOOTH", 0, 0) != -1) return FILTRE_SMOOTH;
        if (FindPattern(ligne, 0, -1, "PEAK", 0, 0) != -1) return FILTRE_PEAK;
        return FILTRE_AUCUN;
    }

    // An alarm line: no record, no filter.
    return -1;
}

}  // namespace

int ValCurseur(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_COMMIT && event != EVENT_VAL_CHANGED) return 0;

    if (event == EVENT_COMMIT && TypeDonnees != DONNEES_AUCUNE) {
        int trace = -1, point = -1;
        GetGraphCursorIndex(panel, PANEL_GRAPH_GRAPH, 1, &trace, &point);
        // On no point nothing changes, not even the legend.
        if (trace == -1 || point == -1) return 0;
        int filtre = afficher_point(trace, point);
        if (filtre >= 0) {
            signe(PANEL_AFFICHEUR_SMOOTH, filtre == FILTRE_SMOOTH);
            signe(PANEL_AFFICHEUR_PEAK, filtre == FILTRE_PEAK);
        }
    }

    if (InfoGraph.largeur_legende != 0) maj_valeurs_curseurs();
    return 0;
}

void memo_curseur(int panel, double *x2, double *y2, double *x3, double *y3) {
    int curseurs = 0;
    GetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &curseurs);
    if (curseurs <= 1) return;
    GetGraphCursor(panel, PANEL_GRAPH_GRAPH, 2, x2, y2);
    GetGraphCursor(panel, PANEL_GRAPH_GRAPH, 3, x3, y3);
}

void restor_curseur(int panel, double x2, double y2, double x3, double y3) {
    int curseurs = 0;
    GetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &curseurs);
    if (curseurs <= 1) return;
    SetGraphCursor(panel, PANEL_GRAPH_GRAPH, 2, x2, y2);
    SetGraphCursor(panel, PANEL_GRAPH_GRAPH, 3, x3, y3);
}
