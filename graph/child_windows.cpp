// The three child windows: Cascade, Tile, the Window-menu entries, the active window's marks,
// the maximize toggle and the layout of each window's controls.
#include "core/zephirak.h"
#include "graph/graph.h"
#include "scrollbar.h"
#include "userint.h"

// Lays out the three child windows inside the main window and keeps track of which one is active.
// Gestion_fenetre serves the Window menu: Cascade stacks the windows, Tile fills the shared
// top/left/haut/larg arrays through Calcul_coordonnees_fenetre and places each window from them,
// and any other item brings the chosen window forward. Each placement goes through place, which
// hides the panel, moves and sizes it, then sends EVENT_PANEL_SIZE to repere_fenetre so the
// controls follow. repere_fenetre is the child panels' callback: focus repaints title bars and
// menu checks, a right double-click toggles maximize, and a size event re-lays the controls.
// CallbackFenPrinc tiles again whenever the main window itself is resized.
int top[NB_FENETRES], left[NB_FENETRES], haut[NB_FENETRES], larg[NB_FENETRES];

static void main_window_size(int *height, int *width) {
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_HEIGHT, height);
    GetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_WIDTH, width);
}

// The panel stays hidden while it moves and resizes, and its controls are laid out before it is
// shown again.
static void place(int panel, int t, int l, int h, int w) {
    HidePanel(panel);
    SetPanelPos(panel, t, l);
    SetPanelAttribute(panel, ATTR_HEIGHT, h);
    SetPanelAttribute(panel, ATTR_WIDTH, w);
    repere_fenetre(panel, EVENT_PANEL_SIZE, 0, 0, 0);
    DisplayPanel(panel);
}

void Gestion_fenetre(int menuBar, int menuItem, void *callbackData, int panel) {
    int H = 0, W = 0;
    main_window_size(&H, &W);
    if (menuItem == MENU_FENETRE_CASCADE) {
        for (int i = 0; i < NB_FENETRES; i++)
            place(Fen_graph[i], 70 + 20 * i, 5 + 20 * i, H / 2, W / 2);
    } else if (menuItem == MENU_FENETRE_MOSAIQUE) {
        // Tiling uses the main window less 50 pixels of height, then shifts each window 70 down
        // and 5 right and shrinks it by 25 and 9. For example, W = 900 and H = 650 give a Data
        // window at 70,5 that is 275 high and 591 wide.
        Calcul_coordonnees_fenetre(W, H - 50);
        for (int i = 0; i < NB_FENETRES; i++)
            place(Fen_graph[i], top[i] + 70, left[i] + 5, haut[i] - 25, larg[i] - 9);
    } else {
        for (int i = 0; i < NB_FENETRES; i++) {
            SetMenuBarAttribute(menuBar, Fen_menu[i], ATTR_CHECKED, 0);
            if (menuItem != Fen_menu[i]) continue;
            // The chosen window comes forward even when it is the active one already: after
            // Cascade it lies under the Graph window, and activating it again changes nothing.
            DisplayPanel(Fen_graph[i]);
            SetActivePanel(Fen_graph[i]);
        }
        SetMenuBarAttribute(menuBar, menuItem, ATTR_CHECKED, 1);
    }
    // Whatever the menu item, the window recorded in fen_activ ends up active.
    SetActivePanel(Fen_graph[fen_activ]);
}

// The Data window takes the top-left two thirds and the Afficheur window the top-right third,
// while Graph spans the bottom half. Integer division can leave a pixel unused: a = 1000 gives
// widths 666 and 333.
void Calcul_coordonnees_fenetre(int a, int b) {
    top[Data] = 0;
    left[Data] = 0;
    haut[Data] = b / 2;
    larg[Data] = (2 * a) / 3;

    top[Afficheur] = 0;
    left[Afficheur] = (2 * a) / 3;
    haut[Afficheur] = b / 2;
    larg[Afficheur] = a / 3;

    top[Graph] = b / 2;
    left[Graph] = 0;
    haut[Graph] = b / 2;
    larg[Graph] = a;
}

// Only a panel that is one of the children updates fen_activ, but every Window-menu check is
// cleared first.
static void focus(int panel) {
    for (int i = 0; i < NB_FENETRES; i++) {
        int bar = 0;
        GetPanelAttribute(Fen_graph[i], ATTR_TITLEBAR_COLOR, &bar);
        // The previously active window is recognised only by its title bar carrying the active
        // colour.
        if (bar == color[COULEUR_TITRE_ACTIF]) {
            SetPanelAttribute(Fen_graph[i], ATTR_TITLEBAR_COLOR, color[COULEUR_FOND_FENETRE]);
            SetPanelAttribute(Fen_graph[i], ATTR_TITLE_COLOR, VAL_BLACK);
        }
        SetMenuBarAttribute(menu, Fen_menu[i], ATTR_CHECKED, 0);
        if (Fen_graph[i] == panel) {
            fen_activ = i;
            SetMenuBarAttribute(menu, Fen_menu[i], ATTR_CHECKED, 1);
            SetPanelAttribute(panel, ATTR_TITLEBAR_COLOR, color[COULEUR_TITRE_ACTIF]);
            SetPanelAttribute(panel, ATTR_TITLE_COLOR, VAL_WHITE);
        }
    }
    // The Graph window refreshes the Display window and the legend from cursor 1.
    if (panel == Fen_graph[Graph]) ValCurseur(panel, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
}

static void maximize_toggle(int panel) {
    focus(panel);
    int H = 0, W = 0, t = 0, l = 0, h = 0, w = 0;
    main_window_size(&H, &W);
    GetPanelAttribute(panel, ATTR_TOP, &t);
    GetPanelAttribute(panel, ATTR_LEFT, &l);
    GetPanelAttribute(panel, ATTR_HEIGHT, &h);
    GetPanelAttribute(panel, ATTR_WIDTH, &w);
    // A window counts as maximized only at exactly this geometry, so if it has been resized by
    // even one pixel, it is maximized again.
    if (t == 70 && l == 5 && h == H - 75 && w == W - 9) {
        // One set of saved coordinates in InfoGraph serves every window.
        SetPanelAttribute(panel, ATTR_TOP, InfoGraph.top_memo);
        SetPanelAttribute(panel, ATTR_LEFT, InfoGraph.left_memo);
        SetPanelAttribute(panel, ATTR_HEIGHT, InfoGraph.haut_memo);
        SetPanelAttribute(panel, ATTR_WIDTH, InfoGraph.larg_memo);
    } else {
        InfoGraph.top_memo = t;
        InfoGraph.left_memo = l;
        InfoGraph.haut_memo = h;
        InfoGraph.larg_memo = w;
        SetPanelAttribute(panel, ATTR_TOP, 70);
        SetPanelAttribute(panel, ATTR_LEFT, 5);
        SetPanelAttribute(panel, ATTR_HEIGHT, H - 75);
        SetPanelAttribute(panel, ATTR_WIDTH, W - 9);
    }
    repere_fenetre(panel, EVENT_PANEL_SIZE, 0, 0, 0);
}

static void layout(int panel) {
    int P = 0, Q = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &P);
    GetPanelAttribute(panel, ATTR_WIDTH, &Q);
    if (panel == Fen_graph[Data]) {
        SetCtrlAttribute(panel, PANEL_DATA_LISTE, ATTR_HEIGHT, P);
        SetCtrlAttribute(panel, PANEL_DATA_LISTE, ATTR_WIDTH, Q);
    } else if (panel == Fen_graph[Graph]) {
        double x2 = 0, y2 = 0, x3 = 0, y3 = 0;
        // Cursors 2 and 3 are read before the graph is resized and put back afterwards, so the
        // variation cursors keep their places.
        memo_curseur(panel, &x2, &y2, &x3, &y3);
        int L = InfoGraph.largeur_legende;
        int width = 0, height = 0;
        GetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_WIDTH, &width);
        // The graph is narrowed only while the panel is wider than the legend strip; for example,
        // Q = 600 and L = 150 give a graph and scrollbar 450 wide.
        if (Q - L > 0 && width != Q - L) {
            SetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_WIDTH, Q - L);
            ScrollBar_SetAttribute(panel, PANEL_GRAPH_SCROLLBAR, ATTR_SB_WIDTH, Q - L);
        }
        GetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_HEIGHT, &height);
        // The graph leaves 15 pixels at the bottom of the panel for the scrollbar.
        if (height != P - 15) {
            SetCtrlAttribute(panel, PANEL_GRAPH_GRAPH, ATTR_HEIGHT, P - 15);
            SetCtrlAttribute(panel, PANEL_GRAPH_SCROLLBAR, ATTR_TOP, P - 16);
        }
        restor_curseur(panel, x2, y2, x3, y3);
        ValCurseur(panel, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    }
}

int repere_fenetre(int panel, int event, void *callbackData, int eventData1, int eventData2) {
    switch (event) {
    case EVENT_GOT_FOCUS: focus(panel); break;
    case EVENT_RIGHT_DOUBLE_CLICK: maximize_toggle(panel); break;
    case EVENT_PANEL_SIZE: layout(panel); break;
    default: break;
    }
    return 0;
}

int CallbackFenPrinc(int panel, int event, void *callbackData, int eventData1, int eventData2) {
    // Resizing the main window always re-tiles, so a cascade arrangement is lost.
    if (event == EVENT_PANEL_SIZE) Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    return 0;
}
