// Display > Zoom In and Zoom Out: one step along the ladder of zoom factors, then the scroll bar,
// the x axis, its labels and the Display window follow.
#include <cmath>

#include "core/text_tables.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "scrollbar.h"
#include "toolbar.h"
#include "userint.h"

static const double ECHELLE[10] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0};

// A failed lookup leaves position -1, which the toolbar takes for its first button.
static void dim_button(const TexteTraduit &description, int dim) {
    int position = -1;
    if (Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position) == 0 && position > 0)
        Toolbar_DimItem(gToolbar, position, dim);
}

static void dim_item(int item, const TexteTraduit &description, int dim) {
    SetMenuBarAttribute(menu, item, ATTR_DIMMED, dim);
    dim_button(description, dim);
}

// The left edge of the view stays; only the span changes.
static void refresh_view(void) {
    double xmin = 0.0, xmax = 0.0;
    GetAxisScalingMode(Fen_graph[Graph], PANEL_GRAPH_GRAPH, VAL_XAXIS, 0, &xmin, &xmax);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, (int)xmin);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE,
                           (int)std::ceil(40.0 / InfoGraph.facteur_zoom));
    ScrollBarCallback(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, EVENT_SB_END_SCROLL, 0, 0, 0);
    ValCurseur(Fen_graph[Graph], PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
}

void zoom_avant(void) {
    if (!(InfoGraph.facteur_zoom < 10.0)) return;
    for (int k = 0; k < 9; k++) {
        if (InfoGraph.facteur_zoom == ECHELLE[k]) {
            InfoGraph.facteur_zoom = ECHELLE[k + 1];
            if (k == 0) dim_item(MENU_AFFICHAGE_ZOOMMOINS, zoommoins, 0);
            if (k == 8) dim_item(MENU_AFFICHAGE_ZOOMPLUS, zoomplus, 1);
            break;
        }
    }
    refresh_view();
}

void zoom_arriere(void) {
    if (!(InfoGraph.facteur_zoom > 0.01)) return;
    for (int k = 1; k < 10; k++) {
        if (InfoGraph.facteur_zoom == ECHELLE[k]) {
            InfoGraph.facteur_zoom = ECHELLE[k - 1];
            if (k == 1) dim_item(MENU_AFFICHAGE_ZOOMMOINS, zoommoins, 1);
            if (k == 9) dim_item(MENU_AFFICHAGE_ZOOMPLUS, zoomplus, 0);
            break;
        }
    }
    refresh_view();
}
