// The manual measurements of an opened file in the Data window, and the switch of the graph
// tools between data with curves and data without.
#include <cstring>

#include "core/text_tables.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "toolbar.h"
#include "userint.h"

void AffichageMesureManuel(void) {
    DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
    ProcessDrawEvents();
    inc = 0;
    // A saved line already carries its "µ": no unit change here.
    for (int i = 0; i < NombreMesure && i < NB_LIGNES_FICHIER; i++) {
        char row[LONGUEUR_LIGNE + 16];
        FormatLigneListe(row, (int)sizeof row, i + 1, MeasAuto[i]);
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, row, row);
        std::memcpy(MeasMan[i], MeasAuto[i], LONGUEUR_LIGNE);
        ProcessDrawEvents();
        inc += 1;
    }
    ValCurseur(Fen_graph[Graph], PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
}

static void discard(int *control) {
    if (*control == 0) return;
    DiscardCtrl(Fen_graph[Graph], *control);
    *control = 0;
}

void AutorisationLegende(int dim) {
    const int graph = Fen_graph[Graph];

    // The real-time curve has no AVG, MAX or MIN curve to key.
    if (TypeDonnees == DONNEES_SURV) {
        discard(&InfoGraph.textes_legende[8]);
        discard(&InfoGraph.echantillon_avg);
        discard(&InfoGraph.textes_legende[9]);
        for (int k = 0; k < 3; k++) discard(&InfoGraph.echantillon_max[k]);
        discard(&InfoGraph.textes_legende[10]);
        for (int k = 0; k < 7; k++) discard(&InfoGraph.echantillon_min[k]);
    }

    static const struct {
        int item;
        const TexteTraduit *bouton;
    } outils[] = {
        {MENU_AFFICHAGE_LEGENDE, &legende},   {MENU_AFFICHAGE_RETICULE, &reticule},
        {MENU_AFFICHAGE_CURSEUR, &curseur},   {MENU_AFFICHAGE_ZOOMPLUS, &zoomplus},
        {MENU_AFFICHAGE_ZOOMMOINS, &zoommoins},
    };
    for (const auto &o : outils) {
        SetMenuBarAttribute(menu, o.item, ATTR_DIMMED, dim);
        int position = -1;
        // A failed lookup leaves position -1, which the toolbar takes for its first button.
        if (Toolbar_GetIndexFromDescription(gToolbar, (*o.bouton)[langue], &position) == 0 && position > 0)
            Toolbar_DimItem(gToolbar, position, dim);
    }

    DefaultPanel(Fen_graph[Afficheur]);

    SetAxisScalingMode(graph, PANEL_GRAPH_GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 300.0);
    SetAxisScalingMode(graph, PANEL_GRAPH_GRAPH, VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0.0, 300.0);

    // Switched off whatever dim is, through the Display items that own them.
    int grille = 0, curseurs = 0, gauche = 0;
    GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_XGRID_VISIBLE, &grille);
    if (grille != 0) Gestion_affichage(menu, MENU_AFFICHAGE_RETICULE, 0, 0);
    GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &curseurs);
    if (curseurs > 1) Gestion_affichage(menu, MENU_AFFICHAGE_CURSEUR, 0, 0);
    GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_LEFT, &gauche);
    if (gauche != 0) Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
}
