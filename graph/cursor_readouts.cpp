// The legend strip's cursor read-outs: where cursor 1 sits, and while the variation cursors are
// on, where cursors 2 and 3 stand and how far apart they are. A place on the axis reads as a time
// of day, as the axis labels and the Display window show it; a distance in minutes or seconds
// loses 24 hours once.
#include <cmath>
#include <cstdio>

#include "core/zephirak.h"
#include "graph/cursor_display.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "userint.h"

static int une_journee(int h) { return h > 23 ? h - 24 : h; }

void Format_Minute(const char *prefix, int minutes, char *text) {
    int h = (int)(minutes / 60.0);
    int m = (int)(minutes - 60.0 * h);
    std::snprintf(text, TAILLE_TEXTE_LECTURE, "%s%02d:%02d", prefix, une_journee(h), m);
}

void Format_Seconde(const char *prefix, double x, char *text) {
    double t = Mesure.intervalle_s * x + (heu_depart * 3600 + min_depart * 60 + sec_depart);
    int h = (int)(t / 3600.0);
    int m = (int)((t - 3600 * h) / 60.0);
    int s = (int)(t - 3600.0 * h - 60.0 * m);
    std::snprintf(text, TAILLE_TEXTE_LECTURE, "%s%d:%02d:%02d", prefix, h % 24, m, s);
}

void Format_Seconde_DX_Surv(const char *prefix, int seconds, char *text) {
    int h = (int)(seconds / 3600.0);
    int m = (seconds - 3600 * h) / 60;
    int s = (int)(seconds - 3600.0 * h - 60.0 * m);
    std::snprintf(text, TAILLE_TEXTE_LECTURE, "%s%d:%02d:%02d", prefix, une_journee(h), m, s);
}

void Format_Mesure(const char *prefix, double value, char *text, const char *unit) {
    std::snprintf(text, TAILLE_TEXTE_LECTURE, "%s%.1f %s", prefix, value, unit);
}

namespace {

// The time of day at x of a session: a session may run over several midnights.
void heure_session(const char *prefix, double x, char *text) {
    const int jour = 24 * 60;
    Format_Minute(prefix, ((int)(TotalminuteSession + x) % jour + jour) % jour, text);
}

// The unit of the session on show: that of its last AVG record. Nothing when no session is.
const char *unite_session(void) {
    if (NumeroSession < 0 || NumeroSession >= NB_ENREGISTREMENTS) return "";
    int r = IndexSession[NumeroSession] - 1;
    return r >= 0 && r < NB_ENREGISTREMENTS ? TabAVG[r].unite : "";
}

void ecrire(int lecture, const char *text) {
    int id = InfoGraph.textes_legende[lecture];
    if (id != 0) SetCtrlVal(Fen_graph[Graph], id, text);
}

}  // namespace

int maj_valeurs_curseurs(void) {
    const int panel = Fen_graph[Graph];
    int trace = -1, point = -1;
    GetGraphCursorIndex(panel, PANEL_GRAPH_GRAPH, 1, &trace, &point);
    if (trace == -1 || point == -1) return 0;
    int curseurs = 1;
    GetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &curseurs);

    char x[TAILLE_TEXTE_LECTURE], y[TAILLE_TEXTE_LECTURE];
    // An alarm line has no X or Y of its own: the cursor-1 read-outs stay as they were.
    bool sur_courbe = point <= NB_POINTS_MAX;
    if (sur_courbe) {
        sur_courbe = false;
        for (int k = COURBE_AVG; k <= COURBE_MIN && !sur_courbe; k++) {
            if (trace != Mesure.traces[k]) continue;
            heure_session("X = ", pointX[k][point], x);
            Format_Mesure("Y = ", pointY[k][point], y, unite_session());
            sur_courbe = true;
        }
        if (!sur_courbe && trace == Mesure.traces[COURBE_TEMPS_REEL]) {
            Format_Seconde("X = ", point, x);
            Format_Mesure("Y = ", pointY[COURBE_TEMPS_REEL][point], y, UniteMesure);
            sur_courbe = true;
        }
    }
    if (sur_courbe) {
        ecrire(0, x);
        ecrire(1, y);
    }
    if (curseurs <= 1) return 0;

    double x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    char texte[TAILLE_TEXTE_LECTURE];
    const bool surv = TypeDonnees == DONNEES_SURV;
    const char *unite = surv ? UniteMesure : unite_session();

    GetGraphCursor(panel, PANEL_GRAPH_GRAPH, 2, &x2, &y2);
    if (surv) Format_Seconde("X1 = ", x2, texte);
    else heure_session("X1 = ", x2, texte);
    ecrire(2, texte);
    Format_Mesure("Y1 = ", y2, texte, unite);
    ecrire(5, texte);

    GetGraphCursor(panel, PANEL_GRAPH_GRAPH, 3, &x3, &y3);
    if (surv) Format_Seconde("X2 = ", x3, texte);
    else heure_session("X2 = ", x3, texte);
    ecrire(3, texte);
    Format_Mesure("Y2 = ", y3, texte, unite);
    ecrire(6, texte);

    // Whole x units: two cursors inside the same minute or reading are 0 apart.
    const double ecart = std::fabs(std::floor(x3) - std::floor(x2));
    if (surv) Format_Seconde_DX_Surv("dX = ", (int)(ecart * Mesure.intervalle_s), texte);
    else Format_Minute("dX = ", (int)ecart, texte);
    ecrire(4, texte);
    Format_Mesure("dY = ", std::fabs(y3 - y2), texte, unite);
    ecrire(7, texte);
    return 0;
}
