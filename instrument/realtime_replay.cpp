// A saved real-time recording shown again as the real-time curve. Each line is a Data-list row
// of a run less its first 6 characters: a blank, the time hh:mm:ss at columns 1-8 and the value
// in columns 10-17.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/zephirak.h"
#include "formatio.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "userint.h"

namespace {

// Up to `count` characters of the line from column `from`; a shorter line gives fewer.
void colonnes(const char *ligne, int from, int count, char *out) {
    const int longueur = (int)strnlen(ligne, LONGUEUR_LIGNE);
    int n = 0;
    for (int i = from; i < longueur && n < count; i++) out[n++] = ligne[i];
    out[n] = '\0';
}

int nombre(const char *ligne, int from, int count) {
    char texte[16];
    colonnes(ligne, from, count, texte);
    return std::atoi(texte);
}

// hh:mm:ss at columns 1-8.
bool heure_lisible(const char *ligne) {
    char t[16];
    colonnes(ligne, 1, 8, t);
    if (std::strlen(t) != 8 || t[2] != ':' || t[5] != ':') return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

int secondes_du_jour(const char *ligne) {
    return nombre(ligne, 1, 2) * 3600 + nombre(ligne, 4, 2) * 60 + nombre(ligne, 7, 2);
}

}  // namespace

void TraceSurv(void) {
    const int graph = Fen_graph[Graph];
    // As many as the curve holds: a run of NB_POINTS_MAX intervals comes back whole.
    const int n = NombreMesure < NB_POINTS_MAX + 1 ? NombreMesure : NB_POINTS_MAX + 1;

    DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);

    for (int i = 0; i < n; i++) {
        const char *ligne = MeasAuto[i];
        char heure[16];
        colonnes(ligne, 1, 8, heure);

        if (i == 0) {
            if (FindPattern(ligne, 0, -1, "V/m", 0, 0) != -1) std::snprintf(UniteMesure, sizeof UniteMesure, "V/m");
            if (FindPattern(ligne, 0, -1, "\xB5W/cm\xB2", 0, 0) != -1)
                std::snprintf(UniteMesure, sizeof UniteMesure, "\xB5W/cm\xB2");
            if (FindPattern(ligne, 0, -1, "A/m", 0, 0) != -1) std::snprintf(UniteMesure, sizeof UniteMesure, "A/m");

            double xmin = 0.0, xmax = 0.0;
            GetAxisScalingMode(graph, PANEL_GRAPH_GRAPH, VAL_XAXIS, nullptr, &xmin, &xmax);
            DeleteAxisItem(graph, PANEL_GRAPH_GRAPH, VAL_XAXIS, 0, -1);
            InsertAxisItem(graph, PANEL_GRAPH_GRAPH, VAL_XAXIS, -1, heure, (int)xmin);

            heu_depart = nombre(ligne, 1, 2);
            min_depart = nombre(ligne, 4, 2);
            sec_depart = nombre(ligne, 7, 2);
            // One line, or a line without a time, gives no interval: the one set stands. A second
            // line past midnight counts from the day before; the same time twice would give no
            // time axis.
            if (n > 1 && heure_lisible(ligne) && heure_lisible(MeasAuto[1])) {
                int ecart = secondes_du_jour(MeasAuto[1]) - secondes_du_jour(ligne);
                if (ecart < 0) ecart += 24 * 3600;
                if (ecart > 0) Mesure.intervalle_s = ecart;
            }

            const double base = heu_depart * 3600 + min_depart * 60 + sec_depart;
            const double quart = (xmax - xmin) / 4;
            const double at[4] = {xmin + quart, xmin + (xmax - xmin) / 2, xmin + 3 * quart, xmax};
            for (double x : at) {
                const int t = (int)(base + x * Mesure.intervalle_s);
                const int h = t / 3600, m = (t - 3600 * h) / 60, s = t - 3600 * h - 60 * m;
                char texte[40];
                std::snprintf(texte, sizeof texte, "%02d:%02d:%02d", h % 24, m, s);
                InsertAxisItem(graph, PANEL_GRAPH_GRAPH, VAL_XAXIS, -1, texte, (int)x);
            }
        }

        pointX[COURBE_TEMPS_REEL][i] = secondes_du_jour(ligne);
        char valeur[16];
        colonnes(ligne, 10, 8, valeur);
        pointY[COURBE_TEMPS_REEL][i] = ValeurDecimale(valeur);

        // Numbers past 999 take the prefix's blank, so that Save, which drops 6 characters,
        // gives the line back unchanged.
        char row[LONGUEUR_LIGNE + 16];
        FormatLigneListe(row, (int)sizeof row, i + 1, ligne);
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, row, row);
    }

    DeleteGraphPlot(graph, PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
    Mesure.traces[COURBE_TEMPS_REEL] = PlotY(graph, PANEL_GRAPH_GRAPH, pointY[COURBE_TEMPS_REEL], n, VAL_DOUBLE,
                                             VAL_THIN_LINE, VAL_EMPTY_SQUARE, VAL_SOLID, 1, VAL_RED);
    SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, Mesure.traces[COURBE_TEMPS_REEL], 0);
    ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    ProcessDrawEvents();
}
