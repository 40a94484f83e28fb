// Start-up: builds the user interface from the panel file, restores the settings and the
// language, sets up the child windows and the graph, then runs the event loop.
#include <cstdio>

#include "core/callback_table.h"
#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "graph/graph.h"
#include "scrollbar.h"
#include "toolbar.h"
#include "userint.h"
#include "utility.h"

static const char PANEL_FILE[] = "ZEPHIRAK.UIR";

// Without its panels the program cannot run: the message, and no window left behind.
static int arret_fatal(void) {
    // Only the splash is discarded here. Other panels loaded so far are released by
    // reset_program_state if the program starts again in this process.
    if (Fen_princ[PANEL_PRES] > 0) DiscardPanel(Fen_princ[PANEL_PRES]);
    SetWaitCursor(0);
    MessagePopup("", "FATAL RUNTIME ERROR\n\nFile ZEPHIRAK.UIR not found !\n");
    return 1;
}

// Dims the toolbar button whose current-language tooltip equals the given text. gToolbar must
// already have been built by the language switch.
static void dim_button(const TexteTraduit &description) {
    int position = -1;
    // A button that is not found is left alone (-1 would name the first item).
    if (Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position) == 0 && position > 0)
        Toolbar_DimItem(gToolbar, position, 1);
}

int zephirak_main(int argc, char *argv[]) {
    // Registers the callback table before any panel is loaded.
    InitRunTime(argc, argv, zephirak_callbacks, zephirak_callback_count);
    reset_program_state();

    // These are set after the reset that zeroed them; the values 0 to 2 fit NB_FENETRES.
    Data = 0;
    Afficheur = 1;
    Graph = 2;
    InfoRoll = 0;
    Port_Serie_Ouvert = 0;
    SetWaitCursor(1);

    // The splash comes first with its date hidden; the About box reuses this panel and shows the
    // date instead.
    Fen_princ[PANEL_PRES] = LoadPanel(0, PANEL_FILE, PANEL_PRES);
    if (Fen_princ[PANEL_PRES] < 1) return arret_fatal();
    SetCtrlAttribute(Fen_princ[PANEL_PRES], PANEL_PRES_DATE, ATTR_VISIBLE, 0);
    DisplayPanel(Fen_princ[PANEL_PRES]);
    Delay(1.0);

    Fen_princ[PANEL_PRINC] = LoadPanel(0, PANEL_FILE, PANEL_PRINC);
    if (Fen_princ[PANEL_PRINC] < 1) return arret_fatal();
    SetCtrlAttribute(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, ATTR_VISIBLE, 0);
    menu = GetPanelMenuBar(Fen_princ[PANEL_PRINC]);

    Fen_princ[PANEL_EXCEL] = LoadPanel(0, PANEL_FILE, PANEL_EXCEL);
    if (Fen_princ[PANEL_EXCEL] < 1) return arret_fatal();

    // rep_ini holds the longest directory and the name: the settings never go to another file.
    GetProjectDir(directory);
    std::snprintf(rep_ini, sizeof rep_ini, "%s/zephirak.ini", directory);

    // Needs the main panel, menu and rep_ini set above, because it moves the window, checks menu
    // items and may rewrite the settings file. It also leaves langue within 0 to 4.
    charge_config();

    // The interval dialog is a child of the main window; the alarm dialog is top-level.
    Fen_princ[PANEL_INTERVALLE] = LoadPanel(Fen_princ[PANEL_PRINC], PANEL_FILE, PANEL_INTERVALLE);
    Fen_princ[PANEL_ALARME] = LoadPanel(0, PANEL_FILE, PANEL_ALARME);
    if (Fen_princ[PANEL_INTERVALLE] < 1 || Fen_princ[PANEL_ALARME] < 1) return arret_fatal();

    // Applies the saved language as if its menu item were chosen: this sets the check mark and the
    // dialogs' language, builds the toolbar and copies the help file.
    Gestion_options(menu, MENU_OPTIONS_FRANCAIS + langue, 0, Fen_princ[PANEL_PRINC]);

    SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, "ZEPHIRAK");

    // The toolbar was built before Start and Stop were dimmed in the menu, so its redim pass
    // missed them; dim_button sets their buttons directly.
    SetMenuBarAttribute(menu, MENU_FICHIER_STOP, ATTR_DIMMED, 1);
    dim_button(stop);
    SetMenuBarAttribute(menu, MENU_FICHIER_LANCER, ATTR_DIMMED, 1);
    dim_button(lance);

    Fen_graph[Graph] = LoadPanel(Fen_princ[PANEL_PRINC], PANEL_FILE, PANEL_GRAPH);
    Fen_graph[Data] = LoadPanel(Fen_princ[PANEL_PRINC], PANEL_FILE, PANEL_DATA);
    Fen_graph[Afficheur] = LoadPanel(Fen_princ[PANEL_PRINC], PANEL_FILE, PANEL_AFFICHEUR);
    if (Fen_graph[Graph] < 1 || Fen_graph[Data] < 1 || Fen_graph[Afficheur] < 1) return arret_fatal();

    // Each menu id goes into Fen_menu at the same index as its window, which the Edit menu's
    // rename relies on.
    Fen_menu[Graph] = NewMenuItem(menu, MENU_FENETRE, "Graph", -1, 0, Gestion_fenetre, 0);
    Fen_menu[Data] = NewMenuItem(menu, MENU_FENETRE, "Data", -1, 0, Gestion_fenetre, 0);
    Fen_menu[Afficheur] = NewMenuItem(menu, MENU_FENETRE, "Display", -1, 0, Gestion_fenetre, 0);

    SetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, 1);

    // The splash is dropped only once everything is loaded. Its stale handle stays in Fen_princ
    // until the About box overwrites it.
    DiscardPanel(Fen_princ[PANEL_PRES]);
    DisplayPanel(Fen_princ[PANEL_PRINC]);

    InitGraph();

    // Starts with an empty document, as File > New would.
    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);

    SetWaitCursor(0);
    // Returns the value given to QuitUserInterface, which is 0 when sortir quits.
    return RunUserInterface();
}

// Resets the graph's display state: no legend width, zoom factor 1, no alarm and no thresholds
// drawn. It then sets up the graph's scroll bar.
void InitGraph(void) {
    InfoGraph.largeur_legende = 0;
    InfoGraph.facteur_zoom = 1.0;
    InfoGraph.mode_alarme = ALARME_AUCUNE;
    InfoGraph.bip = 0;
    InfoGraph.seuil_bas = 0.0;
    InfoGraph.seuil_haut = 0.0;
    InfoGraph.trace_seuil_bas = 0;
    InfoGraph.trace_seuil_haut = 0;

    ScrollBar_ConvertFromGraph(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ScrollBarCallback, 0);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_HEIGHT, 16);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_MIN, 0);
    // A range of 0 to 4000 with a page of 40 gives 100 pages over a full-length run.
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_MAX, NB_POINTS_MAX);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE, 40);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PROPORTIONAL_THUMB, 1);

    // Runs the bar's callback once by hand after its attributes are set, before the first user
    // event.
    ScrollBarCallback(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, 1, 0, 0, 0);
}
