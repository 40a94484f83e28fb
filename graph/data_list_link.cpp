// The Data list's half of the list-graph link: the selected row's measurement goes to graph
// cursor 1 (when it has a curve) and into the Display window.
#include <cstdio>
#include <cstring>

#include "core/zephirak.h"
#include "formatio.h"
#include "graph/cursor_display.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "userint.h"

namespace {

// Shows or hides one sign in the Display window.
void signe(int controle, int visible) { SetCtrlAttribute(Fen_graph[Afficheur], controle, ATTR_VISIBLE, visible); }

void textes_enregistrement(const EnregistrementMesure &e, char *valeur, char *unite, char *heure) {
    texte_valeur(valeur, 32, e.valeur);
    std::snprintf(unite, 32, "%s", e.unite);
    std::snprintf(heure, 32, "%02d:%02d", e.heures, e.minutes);
}

// Any filter value other than SMOOTH or PEAK reads as none.
int filtre_enregistrement(const EnregistrementMesure &e) {
    return e.filtre == FILTRE_SMOOTH || e.filtre == FILTRE_PEAK ? e.filtre : FILTRE_AUCUN;
}

}  // namespace

// Follows a selection change in the Data list, moving graph cursor 1 and filling the Display
// window according to the kind of data on show.
int IndexTableau(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_VAL_CHANGED) return 0;
    const int liste = Fen_graph[Data];
    int r = -1;
    GetCtrlIndex(liste, PANEL_DATA_LISTE, &r);
    if (r < 0) return 0;

    char valeur[32], unite[32], heure[32];
    int filtre = FILTRE_AUCUN;

    switch (TypeDonnees) {
    case DONNEES_PGM: {
        // Session rows come in threes, one per curve, for each point. For example, row 7 gives
        // point 2 on curve 1, the MAX table.
        const int k = r % 3, i = r / 3;
        // The list holds only the session's rows; a row past the tables has nothing to show.
        if (NumeroSession < 0 || NumeroSession >= NB_ENREGISTREMENTS) return 0;
        // Points run from the session's last record backwards.
        const int e = IndexSession[NumeroSession] - 1 - i;
        if (e < 0 || e >= NB_ENREGISTREMENTS) return 0;
        SetGraphCursorIndex(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, Mesure.traces[k], i);
        const EnregistrementMesure *tables[3] = {TabAVG, TabMAX, TabMIN};
        const EnregistrementMesure &m = tables[k][e];
        textes_enregistrement(m, valeur, unite, heure);
        signe(PANEL_AFFICHEUR_AVG, k == COURBE_AVG);
        signe(PANEL_AFFICHEUR_AVG2, k == COURBE_AVG);
        signe(PANEL_AFFICHEUR_MAX, k == COURBE_MAX);
        signe(PANEL_AFFICHEUR_MIN, k == COURBE_MIN);
        filtre = filtre_enregistrement(m);
        break;
    }
    case DONNEES_MAN: {
        // A row past the manual table has no record.
        if (r >= NB_LIGNES_FICHIER) return 0;
        const EnregistrementMesure &m = TabMAN[r];
        textes_enregistrement(m, valeur, unite, heure);
        signe(PANEL_AFFICHEUR_AVG, 0);
        filtre = filtre_enregistrement(m);
        break;
    }
    case DONNEES_SURV: {
        if (r > NB_POINTS_MAX) return 0;
        // In real-time data the row index is the point index on the real-time curve.
        SetGraphCursorIndex(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, Mesure.traces[COURBE_TEMPS_REEL], r);
        texte_valeur(valeur, sizeof valeur, pointY[COURBE_TEMPS_REEL][r]);
        std::snprintf(unite, sizeof unite, "%s", UniteMesure);
        heure_point_surv(heure, sizeof heure, r);
        signe(PANEL_AFFICHEUR_AVG, 0);
        signe(PANEL_AFFICHEUR_AVG2, 0);
        signe(PANEL_AFFICHEUR_MAX, 0);
        signe(PANEL_AFFICHEUR_MIN, 0);
        char ligne[512] = "";
        // The filter of a real-time reading is known only from the row's text.
        GetValueFromIndex(liste, PANEL_DATA_LISTE, r, ligne);
        if (FindPattern(ligne, 0, -1, "SMOOTH", 0, 0) != -1) filtre = FILTRE_SMOOTH;
        else if (FindPattern(ligne, 0, -1, "PEAK", 0, 0) != -1) filtre = FILTRE_PEAK;
        break;
    }
    default: return 0;
    }

    const int afficheur = Fen_graph[Afficheur];
    SetCtrlVal(afficheur, PANEL_AFFICHEUR_VALEUR, valeur);
    SetCtrlVal(afficheur, PANEL_AFFICHEUR_UNITE, unite);
    SetCtrlVal(afficheur, PANEL_AFFICHEUR_HEURE, heure);
    signe(PANEL_AFFICHEUR_SMOOTH, filtre == FILTRE_SMOOTH);
    signe(PANEL_AFFICHEUR_PEAK, filtre == FILTRE_PEAK);

    // The legend's read-outs are refreshed only when the legend strip exists.
    if (InfoGraph.largeur_legende != 0) maj_valeurs_curseurs();
    return 0;
}
