// The alarm dialog: the low and high thresholds, their lines across the graph and the beep.
#include "core/zephirak.h"
#include "instrument/instrument.h"
#include "userint.h"

namespace {

int coche(int panel, int controle) {
    int valeur = 0;
    GetCtrlVal(panel, controle, &valeur);
    return valeur;
}

int ligne_seuil(double seuil) {
    return PlotLine(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 0.0, seuil, (double)NB_POINTS_MAX, seuil, VAL_BLACK);
}

// Both old threshold lines are deleted before any new one is drawn, so a threshold re-entered at a
// new value leaves no stale line on the graph.
void valider(int panel) {
    DeleteGraphPlot(Fen_graph[Graph], PANEL_GRAPH_GRAPH, InfoGraph.trace_seuil_bas, VAL_IMMEDIATE_DRAW);
    DeleteGraphPlot(Fen_graph[Graph], PANEL_GRAPH_GRAPH, InfoGraph.trace_seuil_haut, VAL_IMMEDIATE_DRAW);

    // An unchecked box removes only its own half of the mode. For example, ALARME_BASSE_HAUTE with
    // the low box unchecked becomes ALARME_HAUTE.
    if (coche(panel, PANEL_ALARME_BAS)) {
        GetCtrlVal(panel, PANEL_ALARME_SEUIL_BAS, &InfoGraph.seuil_bas);
        InfoGraph.mode_alarme = ALARME_BASSE;
        InfoGraph.trace_seuil_bas = ligne_seuil(InfoGraph.seuil_bas);
    } else if (InfoGraph.mode_alarme == ALARME_BASSE) {
        InfoGraph.mode_alarme = ALARME_AUCUNE;
    } else if (InfoGraph.mode_alarme == ALARME_BASSE_HAUTE) {
        InfoGraph.mode_alarme = ALARME_HAUTE;
    }

    if (coche(panel, PANEL_ALARME_HAUT)) {
        GetCtrlVal(panel, PANEL_ALARME_SEUIL_HAUT, &InfoGraph.seuil_haut);
        // The high threshold adds to a low one that is still set. Any other mode becomes
        // ALARME_HAUTE alone.
        InfoGraph.mode_alarme = InfoGraph.mode_alarme == ALARME_BASSE ? ALARME_BASSE_HAUTE : ALARME_HAUTE;
        InfoGraph.trace_seuil_haut = ligne_seuil(InfoGraph.seuil_haut);
    } else if (InfoGraph.mode_alarme == ALARME_HAUTE) {
        InfoGraph.mode_alarme = ALARME_AUCUNE;
    } else if (InfoGraph.mode_alarme == ALARME_BASSE_HAUTE) {
        InfoGraph.mode_alarme = ALARME_BASSE;
    }

    // Each handle stays with the line drawn at its value.
    if (InfoGraph.mode_alarme == ALARME_BASSE_HAUTE && InfoGraph.seuil_haut < InfoGraph.seuil_bas) {
        // For example, a low of 80 and a high of 50 become a low of 50 and a high of 80. The plot
        // handles are swapped with them.
        const double seuil = InfoGraph.seuil_bas;
        InfoGraph.seuil_bas = InfoGraph.seuil_haut;
        InfoGraph.seuil_haut = seuil;
        const int trace = InfoGraph.trace_seuil_bas;
        InfoGraph.trace_seuil_bas = InfoGraph.trace_seuil_haut;
        InfoGraph.trace_seuil_haut = trace;
    }

    GetCtrlVal(panel, PANEL_ALARME_BIP, &InfoGraph.bip);
    RemovePopup(0);
}

}  // namespace

// Only commit events act. A checkbox dims or enables its own threshold field, and both Validate
// and Quit close the popup.
int Alarmes(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case PANEL_ALARME_BAS:
        SetCtrlAttribute(panel, PANEL_ALARME_SEUIL_BAS, ATTR_DIMMED, coche(panel, PANEL_ALARME_BAS) ? 0 : 1);
        break;
    case PANEL_ALARME_HAUT:
        SetCtrlAttribute(panel, PANEL_ALARME_SEUIL_HAUT, ATTR_DIMMED, coche(panel, PANEL_ALARME_HAUT) ? 0 : 1);
        break;
    case PANEL_ALARME_VALIDER: valider(panel); break;
    case PANEL_ALARME_QUITTER: RemovePopup(0); break;
    default: break;
    }
    return 0;
}
