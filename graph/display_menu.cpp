// The Display menu's callback; toolbar buttons and other code run its items through it too.
#include "core/zephirak.h"
#include "graph/graph.h"
#include "userint.h"

// graph/zoom.cpp

void Gestion_affichage(int menuBar, int menuItem, void *callbackData, int panel) {
    switch (menuItem) {
    case MENU_AFFICHAGE_ZOOMPLUS: zoom_avant(); break;
    case MENU_AFFICHAGE_ZOOMMOINS: zoom_arriere(); break;
    // Sessions, graticule, variation cursors, legend and colours are not built yet.
    default: break;
    }
    SetActivePanel(Fen_graph[fen_activ]);
}
