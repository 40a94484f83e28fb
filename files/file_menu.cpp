// The File menu: New, Open, the two imports from the instrument, Exit and the recent-file
// entries; Save, Print, Run and Stop are handed on. Also dims or restores the whole menu bar.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "formatio.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "scrollbar.h"
#include "toolbar.h"
#include "userint.h"

char titrepanel[] = "ZEPHIRAK";

namespace {

// A description that names no button must not dim anything: position -1 would be the first one.
void dim_button(const TexteTraduit &description) {
    int position = -1;
    Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position);
    if (position > 0) Toolbar_DimItem(gToolbar, position, 1);
}

// Clears the view for new data; the line stores, their counts and the sessions stay.
void nouveau(void) {
    const int panneau = Fen_graph[Afficheur];
    for (int signe : {PANEL_AFFICHEUR_SMOOTH, PANEL_AFFICHEUR_PEAK, PANEL_AFFICHEUR_AVG, PANEL_AFFICHEUR_AVG2,
                      PANEL_AFFICHEUR_MAX, PANEL_AFFICHEUR_MIN, PANEL_AFFICHEUR_BATTERIE})
        SetCtrlAttribute(panneau, signe, ATTR_VISIBLE, 0);

    DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
    inc = 0;
    DeleteGraphPlot(Fen_graph[Graph], PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
    SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, titrepanel);

    SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONMOINS, ATTR_DIMMED, 1);
    dim_button(sessionplus);
    SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONPLUS, ATTR_DIMMED, 1);
    dim_button(sessionmoins);

    TypeDonnees = DONNEES_AUCUNE;
    AutorisationLegende(1);
    ProcessDrawEvents();
    TotalminuteSession = 0;
    ScrollBarCallback(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, EVENT_SB_LINE_DEC, 0, 0, 0);

    InfoGraph.facteur_zoom = 1.0;
    InfoGraph.zoom_memo = 1.0;
    SetAxisScalingMode(Fen_graph[Graph], PANEL_GRAPH_GRAPH, VAL_XAXIS, VAL_MANUAL, 0.0, 40.0);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, 0);
    ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE,
                           (int)std::ceil(40.0 / InfoGraph.facteur_zoom));
}

void ouvrir_fichier(int panel) {
    char chemin[MAX_PATHNAME_LEN] = "";
    int choix = FileSelectPopup("", "*.dat", "*.dat", ouvrir[langue], VAL_OK_BUTTON, 0, 0, 1, 0, chemin);
    // A path too long to be taken whole is refused rather than cut into another file's name.
    if (choix == VAL_PATH_TOO_LONG) Popup_erreur(ERR_NOM_FICHIER);
    // Only an existing file goes on: cancel and a newly typed name end the command.
    if (choix != 1) return;
    if (chemin_ouvrable(chemin)) {
        Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, panel);
        ouverture_fichier(chemin);
    } else {
        Popup_erreur(ERR_TYPE_FICHIER);
    }
}

void importer_datalog(int panel) {
    SetWaitCursor(1);
    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, panel);
    // The kind is set before the exchange, so it stays set when the import fails.
    TypeDonnees = DONNEES_PGM;
    NumeroSession = 1;
    if (Port_Serie_Ouvert == 0) Init_RS232(Mesure.port_com);
    int code = Recuperation_Data_Log(TypeDonnees);
    if (code != 0) {
        Popup_erreur(code);
    } else {
        TraitementDatalog();
        ComptageSessions();
        AutorisationLegende(0);
        AffichageSession();
    }
    SetWaitCursor(0);
}

void importer_manuelles(int panel) {
    SetWaitCursor(1);
    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, panel);
    TypeDonnees = DONNEES_MAN;
    // Opened again even when open: the port starts with its settings and empty queues.
    Init_RS232(Mesure.port_com);
    int code = Recuperation_Data_Log(TypeDonnees);
    if (code != 0) {
        Popup_erreur(code);
    } else {
        TraitementMesMan();
        AutorisationLegende(1);
        ValCurseur(Fen_graph[Graph], PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
        inc = NombreMesureManuel;
    }
    SetWaitCursor(0);
}

// An entry is "__", its digit, a blank and the path. The path is taken from the entry the item
// was made for, not from the item's name: the name shows the path as text, and text cannot
// name every file.
void fichier_recent(int menuItem) {
    for (int k = 0; k < NB_FICHIERS_RECENTS; ++k) {
        if (fichier_menu[k] == 0 || fichier_menu[k] != menuItem) continue;
        if (std::strlen(nom[k]) <= 4) return;
        char chemin[sizeof nom[k]];
        std::strcpy(chemin, nom[k] + 4);
        // A packed file's entry opens it as Open would; an entry of neither kind (a hand-edited
        // settings file) opens nothing.
        if (chemin_ouvrable(chemin)) ouverture_fichier(chemin);
        return;
    }
}

}  // namespace

void Gestion_fichier(int menuBar, int menuItem, void *callbackData, int panel) {
    switch (menuItem) {
    case MENU_FICHIER_NOUVEAU: nouveau(); break;
    case MENU_FICHIER_OUVRIR: ouvrir_fichier(panel); break;
    case MENU_FICHIER_ENREGIST:
        // Nothing to save: not even the focus moves.
        if (inc == 0) return;
        commande_enregistrer();
        break;
    case MENU_FICHIER_LANCER: commande_lancer(); break;
    case MENU_FICHIER_STOP: commande_stop(); break;
    case MENU_FICHIER_MESPGM: importer_datalog(panel); break;
    case MENU_FICHIER_MESMAN: importer_manuelles(panel); break;
    case MENU_FICHIER_IMPRIMER: commande_imprimer(); break;
    case MENU_FICHIER_QUITTER: sortir(panel, PANEL_PRINC_QUITTER, EVENT_COMMIT, 0, 0, 0); break;
    default: fichier_recent(menuItem); break;
    }
    SetActivePanel(Fen_graph[fen_activ]);
}

void ctrl_menu(int dim) {
    for (int m : {MENU_FICHIER, MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS, MENU_AFFICHAGE, MENU_FENETRE, MENU_AIDE})
        SetMenuBarAttribute(menu, m, ATTR_DIMMED, dim);
}
