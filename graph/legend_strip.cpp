// Display > Legend: a strip 110 pixels wide along the Graph window's left edge with the cursor
// read-outs and, for a session, a key of the three curves. Every piece is a control made at run
// time; its id is kept in InfoGraph, 0 while it does not exist.
#include "core/zephirak.h"
#include "graph/graph.h"
#include "scrollbar.h"
#include "userint.h"

#define LARGEUR_LEGENDE 110

namespace {

int graphe(void) { return Fen_graph[Graph]; }

int boite(int style, int top, int left, int height, int width) {
    int id = NewCtrl(graphe(), style, "", top, left);
    SetCtrlAttribute(graphe(), id, ATTR_HEIGHT, height);
    SetCtrlAttribute(graphe(), id, ATTR_WIDTH, width);
    return id;
}

int texte(int top, int left) {
    int id = NewCtrl(graphe(), CTRL_TEXT_MSG, "", top, left);
    SetCtrlAttribute(graphe(), id, ATTR_SIZE_TO_TEXT, 0);
    return id;
}

void retire(int *id) {
    if (*id == 0) return;
    DiscardCtrl(graphe(), *id);
    *id = 0;
}

// AVG solid, MAX dashed, MIN dotted, as the curves are drawn; all end at pixel 99.
// n swatches in a row at top, every pas pixels from the left 40: made, sized, then coloured.
void echantillons(int p, int *ids, int n, int top, int pas, int largeur, int couleur) {
    for (int k = 0; k < n; k++) ids[k] = NewCtrl(p, CTRL_SQUARE_BOX, "", top, 40 + pas * k);
    for (int k = 0; k < n; k++) {
        SetCtrlAttribute(p, ids[k], ATTR_HEIGHT, 5);
        SetCtrlAttribute(p, ids[k], ATTR_WIDTH, largeur);
    }
    for (int k = 0; k < n; k++) SetCtrlAttribute(p, ids[k], ATTR_FRAME_COLOR, couleur);
}

void cle_des_courbes(void) {
    const int p = graphe();
    InfoGraph.echantillon_avg = NewCtrl(p, CTRL_SQUARE_BOX, "", 6, 40);
    SetCtrlAttribute(p, InfoGraph.echantillon_avg, ATTR_HEIGHT, 5);
    SetCtrlAttribute(p, InfoGraph.echantillon_avg, ATTR_WIDTH, 60);
    SetCtrlAttribute(p, InfoGraph.echantillon_avg, ATTR_FRAME_COLOR, color[COULEUR_AVG]);
    InfoGraph.textes_legende[8] = texte(1, 5);
    SetCtrlVal(p, InfoGraph.textes_legende[8], "AVG");

    echantillons(p, InfoGraph.echantillon_max, 3, 20, 21, 18, color[COULEUR_MAX]);
    InfoGraph.textes_legende[9] = texte(15, 5);
    SetCtrlVal(p, InfoGraph.textes_legende[9], "MAX");

    echantillons(p, InfoGraph.echantillon_min, 7, 34, 9, 6, color[COULEUR_MIN]);
    InfoGraph.textes_legende[10] = texte(29, 5);
    SetCtrlVal(p, InfoGraph.textes_legende[10], "MIN");
}

void ouvrir(void) {
    InfoGraph.cadre_xy = boite(CTRL_FLAT_FRAME, 49, 3, 31, 104);
    // The real-time curve has no AVG, MAX or MIN curve to key.
    if (TypeDonnees != DONNEES_SURV) cle_des_courbes();
    affiche_legende();
    if (InfoGraph.textes_legende[0] == 0) {
        InfoGraph.textes_legende[0] = texte(50, 5);
        InfoGraph.textes_legende[1] = texte(64, 5);
    }
}

void fermer(void) {
    const int p = graphe();
    InfoGraph.largeur_legende = 0;
    retire(&InfoGraph.textes_legende[0]);
    retire(&InfoGraph.textes_legende[1]);
    retire(&InfoGraph.cadre_xy);
    retire(&InfoGraph.echantillon_avg);
    retire(&InfoGraph.textes_legende[8]);
    for (int &id : InfoGraph.echantillon_max) retire(&id);
    retire(&InfoGraph.textes_legende[9]);
    for (int &id : InfoGraph.echantillon_min) retire(&id);
    retire(&InfoGraph.textes_legende[10]);

    int w = 0;
    GetCtrlAttribute(p, PANEL_GRAPH_GRAPH, ATTR_WIDTH, &w);
    SetCtrlAttribute(p, PANEL_GRAPH_GRAPH, ATTR_LEFT, 0);
    SetCtrlAttribute(p, PANEL_GRAPH_GRAPH, ATTR_WIDTH, w + LARGEUR_LEGENDE);
    SetCtrlAttribute(p, PANEL_GRAPH_SCROLLBAR, ATTR_LEFT, 0);
    ScrollBar_SetAttribute(p, PANEL_GRAPH_SCROLLBAR, ATTR_SB_WIDTH, w + LARGEUR_LEGENDE);
}

}  // namespace

void bascule_legende(void) {
    const int p = graphe();
    int gauche = 0, curseurs = 1;
    double x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    GetCtrlAttribute(p, PANEL_GRAPH_GRAPH, ATTR_LEFT, &gauche);
    GetCtrlAttribute(p, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &curseurs);
    const bool variation = curseurs > 1;
    if (variation) {
        GetGraphCursor(p, PANEL_GRAPH_GRAPH, 2, &x2, &y2);
        GetGraphCursor(p, PANEL_GRAPH_GRAPH, 3, &x3, &y3);
    }

    if (gauche == 0) {
        ouvrir();
        if (variation) affiche_delta();
        ValCurseur(p, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    } else {
        fermer();
        if (variation) retire_delta();
    }

    // The graph has moved under the variation cursors: they go back where they stood.
    if (variation) {
        SetGraphCursor(p, PANEL_GRAPH_GRAPH, 2, x2, y2);
        SetGraphCursor(p, PANEL_GRAPH_GRAPH, 3, x3, y3);
        ValCurseur(p, PANEL_GRAPH_GRAPH, EVENT_VAL_CHANGED, 0, 0, 0);
    }
}

void affiche_legende(void) {
    if (InfoGraph.largeur_legende == LARGEUR_LEGENDE) return;
    InfoGraph.largeur_legende = LARGEUR_LEGENDE;
    const int p = graphe();
    int w = 0;
    GetCtrlAttribute(p, PANEL_GRAPH_GRAPH, ATTR_WIDTH, &w);
    // The bar starts one pixel left of the graph; both keep their right edge.
    SetCtrlAttribute(p, PANEL_GRAPH_GRAPH, ATTR_LEFT, LARGEUR_LEGENDE);
    SetCtrlAttribute(p, PANEL_GRAPH_SCROLLBAR, ATTR_LEFT, LARGEUR_LEGENDE - 1);
    if (w > LARGEUR_LEGENDE) {
        SetCtrlAttribute(p, PANEL_GRAPH_GRAPH, ATTR_WIDTH, w - LARGEUR_LEGENDE);
        ScrollBar_SetAttribute(p, PANEL_GRAPH_SCROLLBAR, ATTR_SB_WIDTH, w - LARGEUR_LEGENDE + 1);
    }
}

void affiche_delta(void) {
    InfoGraph.cadre_dx = boite(CTRL_FLAT_FRAME, 81, 3, 45, 104);
    InfoGraph.cadre_dy = boite(CTRL_FLAT_FRAME, 127, 3, 45, 104);
    static const int places[6] = {82, 96, 110, 128, 142, 156};
    for (int k = 0; k < 6; k++) InfoGraph.textes_legende[2 + k] = texte(places[k], 5);
}

void retire_delta(void) {
    retire(&InfoGraph.cadre_dx);
    retire(&InfoGraph.cadre_dy);
    for (int k = 2; k <= 7; k++) retire(&InfoGraph.textes_legende[k]);
}
