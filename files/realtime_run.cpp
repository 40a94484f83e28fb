// File > Run and File > Stop: a real-time run from its first reading to the numbered rows, with
// the menus and the toolbar put into the run state and back.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "instrument/instrument.h"
#include "toolbar.h"
#include "userint.h"
#include "utility.h"

// Set to 1 once File > Run has started a run; commande_stop restores the menus and toolbar only
// while it is 1, then sets it back to 0.
int MesureEnCours;

namespace {

void item(int id, int dim) { SetMenuBarAttribute(menu, id, ATTR_DIMMED, dim); }

void items(std::initializer_list<int> ids, int dim) {
    for (int id : ids) item(id, dim);
}

void boutons(std::initializer_list<int> positions, int dim) {
    for (int p : positions) Toolbar_DimItem(gToolbar, p, dim);
}

void recents(int dim) {
    for (int i = 0; i < NB_FICHIERS_RECENTS; i++)
        if (fichier_menu[i] != 0) item(fichier_menu[i], dim);
}

void minuterie(int attribut, double valeur) {
    SetCtrlAttribute(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, attribut, valeur);
}

void minuterie(int attribut, int valeur) { SetCtrlAttribute(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, attribut, valeur); }

}  // namespace

// Counts the seconds from the clock to heuFin:minFin:secFin by stepping seconds, then minutes,
// then hours, wrapping at midnight: at 23:59:50 with an end of 00:00:10 the first loop takes 20
// steps, rolling minute and hour round to 00:00, so duree_s is 20 and, at a 2 s interval,
// NombrePointFin is 10.
int CalculVerifTempsSurv(void) {
    int h = 0, m = 0, s = 0;
    CVI_GetSystemTime(&h, &m, &s);
    // The stepping below ends only on a time of day that exists.
    if (heuFin < 0 || heuFin > 23 || minFin < 0 || minFin > 59 || secFin < 0 || secFin > 59 || h < 0 || h > 23 ||
        m < 0 || m > 59 || s < 0 || s > 59) {
        HeureFinFixee = FIN_AUCUNE;
        return ERR_FIN_ENREGISTREMENT;
    }
    int ns = 0, nm = 0, nh = 0;
    while (s != secFin) {
        s++;
        ns++;
        if (s == 60) {
            m++;
            s = 0;
        }
        if (m == 60) {
            h++;
            m = 0;
        }
        if (h == 24) h = 0;
    }
    while (m != minFin) {
        m++;
        nm++;
        if (m == 60) {
            h++;
            m = 0;
        }
        if (h == 24) h = 0;
    }
    while (h != heuFin) {
        h++;
        nh++;
        if (h == 24) h = 0;
    }
    Mesure.duree_s = 3600.0 * nh + 60.0 * nm + ns;

    // More than 4000 points is refused: an hour at a 0.5 s interval would give 7200.
    if (Mesure.duree_s / Mesure.intervalle_s > 4000.0) {
        HeureFinFixee = FIN_AUCUNE;
        return ERR_NOMBRE_POINTS;
    }
    // Zero only when the end time equals the clock's time.
    if (Mesure.duree_s == 0.0) {
        HeureFinFixee = FIN_AUCUNE;
        return ERR_FIN_ENREGISTREMENT;
    }
    // Truncates: 25 s at a 2 s interval gives 12 points.
    NombrePointFin = (int)(Mesure.duree_s / Mesure.intervalle_s);
    HeureFinFixee = FIN_HEURE;
    return 0;
}

// Puts "N°" and a four-wide number before each of the first NombreMesure rows of the Data list,
// row 3 becoming "N°   3 " and its old text, replacing each row at the same index, then selects
// the last row numbered.
void NumerotationMesure(void) {
    const int liste = Fen_graph[Data];
    int lignes = 0;
    GetNumListItems(liste, PANEL_DATA_LISTE, &lignes);
    // Never more rows than the list holds, whatever NombreMesure says.
    const int n = NombreMesure < lignes ? NombreMesure : lignes;
    for (int i = 0; i < n; i++) {
        char ancienne[512] = "";
        GetValueFromIndex(liste, PANEL_DATA_LISTE, i, ancienne);
        char nouvelle[LONGUEUR_LIGNE];
        std::snprintf(nouvelle, sizeof nouvelle, "N\xB0%4d %s", i + 1, ancienne);
        DeleteListItem(liste, PANEL_DATA_LISTE, i, 1);
        InsertListItem(liste, PANEL_DATA_LISTE, i, nouvelle, nouvelle);
    }
    if (n > 0) SetCtrlIndex(liste, PANEL_DATA_LISTE, n - 1);
}

void commande_lancer(void) {
    // With no end fixed there is nothing to run to.
    if (HeureFinFixee == FIN_AUCUNE) return;
    if (HeureFinFixee == FIN_HEURE) {
        int code = CalculVerifTempsSurv();
        // On a bad end time the error is shown and no reading is taken.
        if (code != 0) {
            Popup_erreur(code);
            item(MENU_FICHIER_LANCER, 1);
            item(MENU_FICHIER_STOP, 0);
            Toolbar_DimItem(gToolbar, BOUTON_LANCE, 1);
            Toolbar_DimItem(gToolbar, BOUTON_STOP, 0);
            return;
        }
    }
    if (Port_Serie_Ouvert == 0) Init_RS232(Mesure.port_com);
    TypeDonnees = DONNEES_SURV;
    MesureEnCours = 1;

    ctrl_menu(1);
    item(MENU_FICHIER, 0);
    items({MENU_FICHIER_NOUVEAU, MENU_FICHIER_OUVRIR, MENU_FICHIER_ENREGIST, MENU_FICHIER_IMPORTER}, 1);
    item(MENU_FICHIER_LANCER, 1);
    item(MENU_FICHIER_STOP, 0);
    items({MENU_FICHIER_IMPRIMER, MENU_FICHIER_QUITTER}, 1);
    recents(1);
    // Their buttons stay dimmed after Stop; so must the items, or Next Session would list a
    // session of an earlier import in place of the run's rows.
    items({MENU_AFFICHAGE_SESSIONMOINS, MENU_AFFICHAGE_SESSIONPLUS}, 1);

    boutons({BOUTON_OUVRIR, BOUTON_ENREGIST, BOUTON_LANCE}, 1);
    boutons({BOUTON_STOP}, 0);
    boutons({BOUTON_IMPRIMER, 6, BOUTON_INSERER, 9, 10, BOUTON_RETICULE, BOUTON_CURSEUR, BOUTON_LEGENDE}, 1);
    boutons({BOUTON_ZOOMMOINS, BOUTON_ZOOMPLUS, 17, BOUTON_SESSIONMOINS, BOUTON_SESSIONPLUS}, 1);
    boutons({BOUTON_CASCADE, BOUTON_MOSAIQUE}, 1);

    // Counters and rows of any earlier data are cleared before the first reading, and the emptied
    // list is drawn at once.
    NombreMesure = 0;
    inc = 0;
    DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
    ProcessDrawEvents();

    // The timer is restarted with the run's interval but enabled only after a good first reading.
    ResetTimer(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER);
    minuterie(ATTR_INTERVAL, Mesure.intervalle_s);

    AutorisationLegende(0);

    // A failed first reading goes through the File menu handler's Stop, then shows its error.
    int code = RecuperationMesure();
    if (code != 0) {
        Gestion_fichier(menu, MENU_FICHIER_STOP, 0, 0);
        Popup_erreur(code);
    } else {
        minuterie(ATTR_ENABLED, 1);
    }
}

void commande_stop(void) {
    // The timer goes off first so that no tick reads while the run is being closed.
    minuterie(ATTR_ENABLED, 0);
    InfoRoll = 0;

    // Only a run that took readings owns the start time and the rows: after a failed end-time
    // check or a failed first reading the list holds another kind of rows, or none.
    if (MesureEnCours == 1 && NombreMesure > 0) {
        // The start time is moved on by the first point's time offset and split back into hours,
        // minutes and seconds: 10:00:00 with an offset of 5 s gives 36005 s, so 10, 0 and 5.
        const double t = heu_depart * 3600 + min_depart * 60 + sec_depart + pointX[COURBE_TEMPS_REEL][0];
        heu_depart = (int)(t / 3600.0);
        min_depart = (int)(t - 3600.0 * heu_depart) / 60;
        sec_depart = (int)(t - 3600.0 * heu_depart - 60.0 * min_depart);
        NumerotationMesure();
    }

    // The run state is undone only for a run that started, and MesureEnCours is cleared last.
    if (MesureEnCours == 1) {
        ctrl_menu(0);
        items({MENU_FICHIER, MENU_FICHIER_NOUVEAU, MENU_FICHIER_OUVRIR, MENU_FICHIER_ENREGIST, MENU_FICHIER_IMPORTER,
               MENU_FICHIER_LANCER},
              0);
        item(MENU_FICHIER_STOP, 1);
        items({MENU_FICHIER_IMPRIMER, MENU_FICHIER_QUITTER}, 0);
        recents(0);
        boutons({BOUTON_OUVRIR, BOUTON_ENREGIST, BOUTON_LANCE}, 0);
        boutons({BOUTON_STOP}, 1);
        boutons({BOUTON_IMPRIMER, 6, BOUTON_INSERER, 9, 10, BOUTON_RETICULE, BOUTON_CURSEUR, BOUTON_LEGENDE}, 0);
        boutons({BOUTON_ZOOMMOINS, BOUTON_ZOOMPLUS, 17, BOUTON_CASCADE, BOUTON_MOSAIQUE}, 0);
        MesureEnCours = 0;
    }
}
