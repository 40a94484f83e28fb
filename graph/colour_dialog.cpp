// The ten colour slots and Display > Colors: a modal dialog that edits a working copy `colo`,
// shows every change at once, and commits it to `color` on OK.
#include "core/core.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "graph/graph.h"
#include "userint.h"

int color[NB_COULEURS];
int colo[NB_COULEURS];

// What the Default button loads: the start-up defaults but for MAX green and MIN blue.
static const int COULEURS_DEFAUT[NB_COULEURS] = {0x00FFFF, 0x00FF00, 0x0000FF, 0xFF0000, 0xC0C0C0,
                                                 0x000080, 0xC0C0C0, 0xFFFF00, 0xFF0000, 0x000000};

void ouvre_couleurs(void) {
    const int p = LoadPanel(Fen_princ[PANEL_PRINC], "ZEPHIRAK.UIR", PANEL_COULEUR);
    // Without its dialog the command does nothing: the menus must not stay dimmed.
    if (p < 0) return;
    Fen_princ[PANEL_COULEUR] = p;
    traduc_couleur();
    SetCtrlVal(p, PANEL_COULEUR_VALEUR, color[0]);
    for (int i = 0; i < NB_COULEURS; i++) colo[i] = color[i];
    ctrl_menu(1);
    InstallPopup(p);
}

// The selected slot; the list offers only the ten.
static int slot_choisi(int panel) {
    int k = 0;
    GetCtrlVal(panel, PANEL_COULEUR_LISTE, &k);
    return k >= 0 && k < NB_COULEURS ? k : -1;
}

int couleurs(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    switch (control) {
    case PANEL_COULEUR_LISTE:
        if (event == EVENT_VAL_CHANGED || event == EVENT_GOT_FOCUS) {
            int k = slot_choisi(panel);
            if (k >= 0) SetCtrlVal(panel, PANEL_COULEUR_VALEUR, colo[k]);
        }
        break;
    case PANEL_COULEUR_VALEUR:
        if (event == EVENT_VAL_CHANGED) {
            int k = slot_choisi(panel);
            if (k < 0) break;
            GetCtrlVal(panel, PANEL_COULEUR_VALEUR, &colo[k]);
            maj_couleurs(k);
        }
        break;
    case PANEL_COULEUR_OK:
        if (event == EVENT_COMMIT) {
            for (int i = 0; i < NB_COULEURS; i++) color[i] = colo[i];
            RemovePopup(0);
            DiscardPanel(panel);
            ctrl_menu(0);
        }
        break;
    case PANEL_COULEUR_ANNULER:
        if (event == EVENT_COMMIT) {
            for (int i = 0; i < NB_COULEURS; i++) colo[i] = color[i];
            maj_couleurs(COULEUR_TOUTES);
            couleurs(panel, PANEL_COULEUR_OK, EVENT_COMMIT, 0, 0, 0);
        }
        break;
    case PANEL_COULEUR_DEFAUT:
        if (event == EVENT_COMMIT) {
            for (int i = 0; i < NB_COULEURS; i++) colo[i] = COULEURS_DEFAUT[i];
            couleurs(panel, PANEL_COULEUR_LISTE, EVENT_VAL_CHANGED, 0, 0, 0);
            maj_couleurs(COULEUR_TOUTES);
        }
        break;
    default: break;
    }
    return 0;
}

static void couleur_slot(int k) {
    const int graphe = Fen_graph[Graph];
    const int c = colo[k];
    switch (k) {
    case COULEUR_AVG:
    case COULEUR_MAX:
    case COULEUR_MIN:
    case COULEUR_TEMPS_REEL:
        if (Mesure.traces[k] > 0) SetPlotAttribute(graphe, PANEL_GRAPH_GRAPH, Mesure.traces[k], ATTR_TRACE_COLOR, c);
        if (k == COULEUR_AVG && InfoGraph.echantillon_avg != 0)
            SetCtrlAttribute(graphe, InfoGraph.echantillon_avg, ATTR_FRAME_COLOR, c);
        if (k == COULEUR_MAX)
            for (int id : InfoGraph.echantillon_max)
                if (id != 0) SetCtrlAttribute(graphe, id, ATTR_FRAME_COLOR, c);
        if (k == COULEUR_MIN)
            for (int id : InfoGraph.echantillon_min)
                if (id != 0) SetCtrlAttribute(graphe, id, ATTR_FRAME_COLOR, c);
        break;
    case COULEUR_FOND_GRAPH: SetCtrlAttribute(graphe, PANEL_GRAPH_GRAPH, ATTR_PLOT_BGCOLOR, c); break;
    case COULEUR_TITRE_ACTIF: SetPanelAttribute(Fen_graph[fen_activ], ATTR_TITLEBAR_COLOR, c); break;
    case COULEUR_FOND_FENETRE: SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_BACKCOLOR, c); break;
    case COULEUR_CURSEUR1:
    case COULEUR_CURSEUR2: {
        // Cursors 2 and 3 exist only while the variation cursors are on; they take the committed
        // colours when they come on.
        int curseurs = 1;
        GetCtrlAttribute(graphe, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &curseurs);
        if (curseurs > 1)
            SetCursorAttribute(graphe, PANEL_GRAPH_GRAPH, k == COULEUR_CURSEUR1 ? 2 : 3, ATTR_CURSOR_COLOR, c);
        break;
    }
    case COULEUR_RETICULE: SetCtrlAttribute(graphe, PANEL_GRAPH_GRAPH, ATTR_GRID_COLOR, c); break;
    default: break;
    }
}

void maj_couleurs(int k) {
    if (k == COULEUR_TOUTES) {
        for (int i = 0; i < NB_COULEURS; i++) couleur_slot(i);
    } else if (k >= 0 && k < NB_COULEURS) {
        couleur_slot(k);
    }
}
