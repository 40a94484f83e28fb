// The Display menu's callback; toolbar buttons and other code run its items through it too.
#include "core/zephirak.h"
#include "graph/graph.h"
#include "userint.h"

// graph/session_menu.cpp, graph/graticule_cursors.cpp, graph/legend_strip.cpp,
// graph/colour_dialog.cpp, graph/zoom.cpp

void Gestion_affichage(int menuBar, int menuItem, void *callbackData, int panel) {
    switch (menuItem) {
    case MENU_AFFICHAGE_SESSIONPLUS: session_suivante(); break;
    case MENU_AFFICHAGE_SESSIONMOINS: session_precedente(); break;
    case MENU_AFFICHAGE_RETICULE: bascule_reticule(); break;
    case MENU_AFFICHAGE_CURSEUR: bascule_curseurs(); break;
    case MENU_AFFICHAGE_LEGENDE: bascule_legende(); break;
    case MENU_AFFICHAGE_COULEUR: ouvre_couleurs(); break;
    case MENU_AFFICHAGE_ZOOMPLUS: zoom_avant(); break;
    case MENU_AFFICHAGE_ZOOMMOINS: zoom_arriere(); break;
    default: break;
    }
    SetActivePanel(Fen_graph[fen_activ]);
}
