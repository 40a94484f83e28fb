// Display > Graticule and Variation cursors. Both keep their state in the graph control: the
// x-axis grid, and the number of cursors (1 off, 3 on).
#include "core/zephirak.h"
#include "graph/graph.h"
#include "userint.h"

void bascule_reticule(void) {
    const int panel = Fen_graph[Graph];
    int grille = 0;
    GetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_XGRID_VISIBLE, &grille);
    // The y grid follows the x grid, whatever it showed.
    const int nouvelle = grille == 0 ? 1 : 0;
    SetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_XGRID_VISIBLE, nouvelle);
    SetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_YGRID_VISIBLE, nouvelle);
}

void bascule_curseurs(void) {
    const int panel = Fen_graph[Graph];
    int curseurs = 1;
    GetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &curseurs);
    if (curseurs == 1) {
        SetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, 3);
        SetCursorAttribute(panel, PANEL_GRAPH_GRAPH, 2, ATTR_CROSS_HAIR_STYLE, VAL_DASHED_LONG_CROSS);
        SetCursorAttribute(panel, PANEL_GRAPH_GRAPH, 3, ATTR_CROSS_HAIR_STYLE, VAL_DASHED_LONG_CROSS);
        SetCursorAttribute(panel, PANEL_GRAPH_GRAPH, 2, ATTR_CURSOR_COLOR, color[COULEUR_CURSEUR1]);
        SetCursorAttribute(panel, PANEL_GRAPH_GRAPH, 3, ATTR_CURSOR_COLOR, color[COULEUR_CURSEUR2]);
        // The saved x scaled by the zoom of then over the zoom of now; y as saved.
        const double echelle = InfoGraph.zoom_memo / InfoGraph.facteur_zoom;
        SetGraphCursor(panel, PANEL_GRAPH_GRAPH, 2, InfoGraph.x_curseur1_memo * echelle, InfoGraph.y_curseur1_memo);
        SetGraphCursor(panel, PANEL_GRAPH_GRAPH, 3, InfoGraph.x_curseur2_memo * echelle, InfoGraph.y_curseur2_memo);
        if (InfoGraph.largeur_legende > 0) affiche_delta();
        ValCurseur(panel, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    } else {
        GetGraphCursor(panel, PANEL_GRAPH_GRAPH, 2, &InfoGraph.x_curseur1_memo, &InfoGraph.y_curseur1_memo);
        GetGraphCursor(panel, PANEL_GRAPH_GRAPH, 3, &InfoGraph.x_curseur2_memo, &InfoGraph.y_curseur2_memo);
        InfoGraph.zoom_memo = InfoGraph.facteur_zoom;
        SetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, 1);
        if (InfoGraph.largeur_legende > 0) retire_delta();
    }
}
