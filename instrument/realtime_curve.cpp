// What a real-time reading does with its value: the 6-minute mean, the time of the reading and
// the X labels, the Data-list row, the curve with its sliding window, the alarm lines and beeps.
#include <cstdio>
#include <cstdlib>

#include "analysis.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "userint.h"
#include "utility.h"

double TabMoyenne[NB_MOYENNE];

namespace {

const int R = COURBE_TEMPS_REEL;

// The window over NB_POINTS_MAX intervals holds one point more than the curve rows: the new
// reading waits here while the oldest point is dropped.
double x_sup, y_sup;

double &point_x(int i) { return i <= NB_POINTS_MAX ? pointX[R][i] : x_sup; }
double &point_y(int i) { return i <= NB_POINTS_MAX ? pointY[R][i] : y_sup; }

// Drops element 0 of the first `count` values of a curve row (count may reach the extra place).
void decale(double *rangee, double sup, int count) {
    if (count <= NB_POINTS_MAX + 1) {
        Shift(rangee, count, -1, rangee);
        return;
    }
    Shift(rangee, NB_POINTS_MAX + 1, -1, rangee);
    rangee[NB_POINTS_MAX] = sup;
}

int debut_s(void) { return heu_depart * 3600 + min_depart * 60 + sec_depart; }

void texte_heure(char *texte, size_t taille, int h, int m, int s) { std::snprintf(texte, taille, "%02d:%02d:%02d", h, m, s); }

// Five labels over the visible range, `base` the time of day in seconds at x = 0.
void etiquettes(double base) {
    const int graph = Fen_graph[Graph];
    double xmin = 0.0, xmax = 0.0;
    GetAxisScalingMode(graph, PANEL_GRAPH_GRAPH, VAL_XAXIS, 0, &xmin, &xmax);
    DeleteAxisItem(graph, PANEL_GRAPH_GRAPH, VAL_XAXIS, 0, -1);
    const double pas = (xmax - xmin) / 4;
    const double at[5] = {xmin, xmin + pas, xmin + (xmax - xmin) / 2, xmin + 3 * pas, xmax};
    for (double x : at) {
        const int t = (int)(base + x * Mesure.intervalle_s);
        const int h = t / 3600;
        const int m = (t - 3600 * h) / 60;
        const int s = t - 3600 * h - 60 * m;
        char texte[40];
        texte_heure(texte, sizeof texte, h % 24, m, s);
        InsertAxisItem(graph, PANEL_GRAPH_GRAPH, VAL_XAXIS, -1, texte, (int)x);
    }
}

}  // namespace

double MoyenneGlissante(double valeur) {
    if (Moyenne != 1) return valeur;
    // The 6-minute mode keeps n within the buffer; a count beyond it must not write past it.
    const int n = NombreMesure < NB_MOYENNE ? NombreMesure : NB_MOYENNE - 1;
    TabMoyenne[n] = valeur;
    double somme = 0.0;
    for (int i = 0; i <= n; i++) somme += TabMoyenne[i];
    const double moyenne = somme / (n + 1);
    if (n == NB_MOYENNE - 1) Shift(TabMoyenne, NB_MOYENNE, -1, TabMoyenne);
    return moyenne;
}

void PositionMesure(char *heure) {
    DeleteGraphPlot(Fen_graph[Graph], PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
    const int n = NombreMesure;
    if (n == 0) {
        CVI_GetSystemTime(&heu_depart, &min_depart, &sec_depart);
        texte_heure(heure, 40, heu_depart, min_depart, sec_depart);
        etiquettes(debut_s());
        pointX[R][0] = 0.0;
        return;
    }
    point_x(n) = point_x(n - 1) + Mesure.intervalle_s;
    const int t = (int)(debut_s() + point_x(n));
    int h = t / 3600;
    const int m = (t - 3600 * h) / 60;
    const int s = t - 3600 * h - 60 * m;
    h %= 24;  // a run of several days, as a time of day
    texte_heure(heure, 40, h, m, s);
}

double ArrondiMesure(double valeur, char *texte) {
    std::snprintf(texte, 400, "%.1f", valeur);
    return std::strtod(texte, nullptr);
}

int BipsAlarme(double valeur) {
    const int mode = InfoGraph.mode_alarme;
    int bips = 0;
    if (valeur > InfoGraph.seuil_haut && (mode == ALARME_HAUTE || mode == ALARME_BASSE_HAUTE)) bips++;
    if (valeur < InfoGraph.seuil_bas && (mode == ALARME_BASSE || mode == ALARME_BASSE_HAUTE)) bips++;
    return bips;
}

void AjoutMesure(const char *heure, double valeur, int filtre) {
    const int graph = Fen_graph[Graph];
    const int liste = Fen_graph[Data];
    const int n = NombreMesure;

    // At most 52 characters, so that the number Stop puts in front still fits a line slot.
    char ligne[LONGUEUR_LIGNE - 7];
    const char *type = filtre == FILTRE_SMOOTH ? "SMOOTH" : filtre == FILTRE_PEAK ? "PEAK" : "";
    std::snprintf(ligne, sizeof ligne, "%s  %5.1f   %-7s  %s", heure, valeur, type, UniteMesure);
    InsertListItem(liste, PANEL_DATA_LISTE, -1, ligne, ligne);
    SetCtrlIndex(liste, PANEL_DATA_LISTE, n);
    ProcessDrawEvents();

    point_y(n) = valeur;
    if (40.0 / InfoGraph.facteur_zoom < n + 1) Gestion_affichage(menu, MENU_AFFICHAGE_ZOOMMOINS, 0, 0);

    if (InfoRoll == 1) {
        NombreMesure--;
        inc--;
        DeleteListItem(liste, PANEL_DATA_LISTE, 0, 1);
        decale(pointY[R], y_sup, NombreMesure + 2);
        decale(pointX[R], x_sup, NombreMesure + 2);
        etiquettes((double)(((int)(debut_s() + pointX[R][0])) % (24 * 3600)));
    }

    Mesure.traces[R] = PlotY(graph, PANEL_GRAPH_GRAPH, pointY[R], NombreMesure + 1, VAL_DOUBLE, VAL_THIN_LINE,
                             VAL_EMPTY_SQUARE, VAL_SOLID, 1, color[COULEUR_TEMPS_REEL]);
    const int mode = InfoGraph.mode_alarme;
    if (mode == ALARME_BASSE || mode == ALARME_BASSE_HAUTE)
        InfoGraph.trace_seuil_bas =
            PlotLine(graph, PANEL_GRAPH_GRAPH, 0.0, InfoGraph.seuil_bas, 4000.0, InfoGraph.seuil_bas, VAL_BLACK);
    if (mode == ALARME_HAUTE || mode == ALARME_BASSE_HAUTE)
        InfoGraph.trace_seuil_haut =
            PlotLine(graph, PANEL_GRAPH_GRAPH, 0.0, InfoGraph.seuil_haut, 4000.0, InfoGraph.seuil_haut, VAL_BLACK);
    if (InfoGraph.bip)
        for (int b = BipsAlarme(valeur); b > 0; b--) CVI_Beep();

    NombreMesure++;
    inc++;
}
