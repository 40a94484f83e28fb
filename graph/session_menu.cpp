// Display > Next Session and Previous Session: step through the sessions of a data log, the
// items and their buttons dimmed at either end.
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "toolbar.h"
#include "userint.h"

// A failed lookup leaves position -1, which the toolbar takes for its first button.
static void dim_item(int item, const TexteTraduit &description, int dim) {
    SetMenuBarAttribute(menu, item, ATTR_DIMMED, dim);
    int position = -1;
    if (Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position) == 0 && position > 0)
        Toolbar_DimItem(gToolbar, position, dim);
}

// The dimming keeps the items inside 1 .. NombreSession; a direct call past an end does nothing.
void session_suivante(void) {
    if (NumeroSession >= NombreSession) return;
    SetWaitCursor(1);
    NumeroSession += 1;
    AffichageSession();
    // After the display, which enables Next for a data log of several sessions.
    if (NumeroSession == NombreSession) dim_item(MENU_AFFICHAGE_SESSIONPLUS, sessionplus, 1);
    dim_item(MENU_AFFICHAGE_SESSIONMOINS, sessionmoins, 0);
    IndexTableau(Fen_graph[Data], PANEL_DATA_LISTE, EVENT_VAL_CHANGED, 0, 0, 0);
    SetWaitCursor(0);
}

void session_precedente(void) {
    if (NumeroSession <= 1) return;
    SetWaitCursor(1);
    NumeroSession -= 1;
    AffichageSession();
    if (NumeroSession == 1) dim_item(MENU_AFFICHAGE_SESSIONMOINS, sessionmoins, 1);
    dim_item(MENU_AFFICHAGE_SESSIONPLUS, sessionplus, 0);
    IndexTableau(Fen_graph[Data], PANEL_DATA_LISTE, EVENT_VAL_CHANGED, 0, 0, 0);
    SetWaitCursor(0);
}
