// Sessions of a data log: splitting the records into recording runs, and showing one run as
// rows in the Data window and as the AVG, MAX and MIN curves of the graph.
#include <cstdio>
#include <cstring>

#include "core/text_tables.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "scrollbar.h"
#include "toolbar.h"
#include "userint.h"

int IndexSession[NB_ENREGISTREMENTS];
int NombreSession;
int NumeroSession;
int TotalminuteSession;

static bool meme_session(const EnregistrementMesure &a, const EnregistrementMesure &b) {
    return a.heures == b.heures && a.minutes == b.minutes && std::strcmp(a.unite, b.unite) == 0;
}

void ComptageSessions(void) {
    // A file may bring more lines than the tables have records.
    int R = NombreMesure / 3;
    if (R > NB_ENREGISTREMENTS) R = NB_ENREGISTREMENTS;
    if (R < 0) R = 0;

    IndexSession[0] = 0;
    NombreSession = 0;
    NumeroSession = 1;
    for (int k = 1; k < R; k++) {
        if (meme_session(TabAVG[k], TabAVG[k - 1])) continue;
        // The table holds the bounds of NB_ENREGISTREMENTS - 1 sessions; once they are used up
        // the remaining records join the last session rather than writing past the table.
        if (NumeroSession >= NB_ENREGISTREMENTS - 1) break;
        NombreSession += 1;
        IndexSession[NumeroSession] = k;
        NumeroSession += 1;
    }
    IndexSession[NumeroSession] = R;
    NombreSession += 1;
    NumeroSession = 1;
}

static const int MINUTES_JOUR = 24 * 60;

void DetectionPremiereHeure(int r) {
    if (r < 0 || r >= NB_ENREGISTREMENTS) return;
    const EnregistrementMesure &mx = TabMAX[r], &mn = TabMIN[r];
    bool min_avant = mn.heures < mx.heures || (mn.heures == mx.heures && mn.minutes < mx.minutes);
    // Both times lie within the record's averaging interval: more than half a day apart on the
    // clock, they lie either side of midnight and the later hour is the earlier time.
    const int ecart = mx.minutes_jour - mn.minutes_jour;
    if (ecart > MINUTES_JOUR / 2 || ecart < -MINUTES_JOUR / 2) min_avant = !min_avant;
    TotalminuteSession = min_avant ? mn.minutes_jour : mx.minutes_jour;
}

namespace {

// The x of a MAX or MIN curve, minutes after the origin. Loggers run overnight: a time earlier
// than the one before it on the same curve is on the next day, so the curve runs forward.
struct JoursCourbe {
    int jour = 0;   // minutes of the days passed
    int avant = 0;  // the previous time of day
    double suivant(int minutes_jour, bool premier) {
        if (premier) jour = minutes_jour < TotalminuteSession ? MINUTES_JOUR : 0;
        else if (minutes_jour < avant) jour += MINUTES_JOUR;
        avant = minutes_jour;
        return double(jour + minutes_jour - TotalminuteSession);
    }
};

}  // namespace

static void ajoute_ligne(const char *row) {
    InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, row, row);
    ProcessDrawEvents();
    inc += 1;
}

static void active_bouton(const TexteTraduit &description) {
    int position = -1;
    if (Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position) == 0 && position > 0)
        Toolbar_DimItem(gToolbar, position, 0);
}

void AffichageSession(void) {
    if (NumeroSession < 1 || NumeroSession > NombreSession) return;
    const int s = NumeroSession;
    const int e = IndexSession[s];
    const int b = IndexSession[s - 1];
    const int graph = Fen_graph[Graph];

    for (int k = 0; k < 2000; k++) pointX[COURBE_AVG][k] = 0.0;

    DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
    ProcessDrawEvents();
    inc = 0;

    // Shown from the session's last record to its first: the AVG times are the averaging
    // intervals and add up as durations, the MAX and MIN times are times of day.
    double somme_avg = 0.0;
    JoursCourbe jours_max, jours_min;
    int i = 0;
    for (; e - i != b; i++) {
        const int r = e - 1 - i;
        char row[LONGUEUR_LIGNE + 16];
        FormatLigneListe(row, (int)sizeof row, i + 1, MeasAuto[3 * r]);
        ajoute_ligne(row);
        std::snprintf(row, sizeof row, "      %.*s", LONGUEUR_LIGNE, MeasAuto[3 * r + 1]);
        ajoute_ligne(row);
        std::snprintf(row, sizeof row, "      %.*s", LONGUEUR_LIGNE, MeasAuto[3 * r + 2]);
        ajoute_ligne(row);

        DeleteGraphPlot(graph, PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
        if (i == 0) DetectionPremiereHeure(r);

        somme_avg += TabAVG[r].minutes_jour;
        pointX[COURBE_AVG][i] = somme_avg;
        pointX[COURBE_MAX][i] = jours_max.suivant(TabMAX[r].minutes_jour, i == 0);
        pointX[COURBE_MIN][i] = jours_min.suivant(TabMIN[r].minutes_jour, i == 0);
        // The span widens a rung at a time while the points outgrow it.
        if (40.0 / InfoGraph.facteur_zoom < i + 1) Gestion_affichage(menu, MENU_AFFICHAGE_ZOOMMOINS, 0, 0);
        pointY[COURBE_AVG][i] = TabAVG[r].valeur;
        pointY[COURBE_MAX][i] = TabMAX[r].valeur;
        pointY[COURBE_MIN][i] = TabMIN[r].valeur;
    }

    const int n = i;
    Mesure.traces[COURBE_AVG] = PlotXY(graph, PANEL_GRAPH_GRAPH, pointX[COURBE_AVG], pointY[COURBE_AVG], n,
                                       VAL_DOUBLE, VAL_DOUBLE, VAL_THIN_LINE, VAL_EMPTY_SQUARE, VAL_SOLID, 1,
                                       color[COULEUR_AVG]);
    Mesure.traces[COURBE_MAX] = PlotXY(graph, PANEL_GRAPH_GRAPH, pointX[COURBE_MAX], pointY[COURBE_MAX], n,
                                       VAL_DOUBLE, VAL_DOUBLE, VAL_THIN_LINE, VAL_EMPTY_SQUARE, VAL_DASH, 1,
                                       color[COULEUR_MAX]);
    Mesure.traces[COURBE_MIN] = PlotXY(graph, PANEL_GRAPH_GRAPH, pointX[COURBE_MIN], pointY[COURBE_MIN], n,
                                       VAL_DOUBLE, VAL_DOUBLE, VAL_THIN_LINE, VAL_EMPTY_SQUARE, VAL_DOT, 1,
                                       color[COULEUR_MIN]);

    const int mode = InfoGraph.mode_alarme;
    if (mode == ALARME_BASSE || mode == ALARME_BASSE_HAUTE)
        InfoGraph.trace_seuil_bas = PlotLine(graph, PANEL_GRAPH_GRAPH, 0.0, InfoGraph.seuil_bas, 4000.0,
                                             InfoGraph.seuil_bas, VAL_BLACK);
    if (mode == ALARME_HAUTE || mode == ALARME_BASSE_HAUTE)
        InfoGraph.trace_seuil_haut = PlotLine(graph, PANEL_GRAPH_GRAPH, 0.0, InfoGraph.seuil_haut, 4000.0,
                                              InfoGraph.seuil_haut, VAL_BLACK);

    ScrollBarCallback(graph, PANEL_GRAPH_SCROLLBAR, EVENT_SB_LINE_DEC, 0, 0, 0);
    ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);

    if (NombreSession > 1) {
        SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONPLUS, ATTR_DIMMED, 0);
        active_bouton(sessionplus);
    }
}
