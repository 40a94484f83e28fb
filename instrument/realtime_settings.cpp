// The real-time curve settings dialog: its stop-mode boxes, the validation that makes File > Run
// available, and the Setup menu's commands that open the dialogs or list the programme memory.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "instrument/instrument.h"
#include "instrument/programme_memory.h"
#include "instrument/realtime_settings.h"
#include "toolbar.h"
#include "userint.h"
#include "utility.h"

namespace {

// Sets or clears the dimmed state of one control of the panel.
void dimmer(int panel, int controle, int dim) { SetCtrlAttribute(panel, controle, ATTR_DIMMED, dim); }

// The same for a list of controls, in the order given.
void dimmer(int panel, std::initializer_list<int> controles, int dim) {
    for (int c : controles) dimmer(panel, c, dim);
}

// The value of a checkbox, read into an int that starts at 0.
int case_cochee(int panel, int controle) {
    int valeur = 0;
    GetCtrlVal(panel, controle, &valeur);
    return valeur;
}

// A description that names no button must not dim anything: position -1 would be the first one.
void bouton(const TexteTraduit &description, int dim) {
    // The check is position > 0, so a button found at position 0 is left as it is as well.
    int position = -1;
    Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position);
    if (position > 0) Toolbar_DimItem(gToolbar, position, dim);
}

// On: every control of the interval and of both stop modes is dimmed, since that mode fixes them
// all. Off: the interval and monitoring come back.
void mode_six_minutes(int panel) {
    if (case_cochee(panel, PANEL_INTERVALLE_MOYENNE)) {
        SetCtrlVal(panel, PANEL_INTERVALLE_MOYENNE, 1);
        dimmer(panel, {PANEL_INTERVALLE_INTERVAL, PANEL_INTERVALLE_DUREE, PANEL_INTERVALLE_CHOIX_DUREE,
                       PANEL_INTERVALLE_FIN, PANEL_INTERVALLE_CHOIX_FIN, PANEL_INTERVALLE_SURV,
                       PANEL_INTERVALLE_TEXTE_SURV},
               1);
    } else {
        SetCtrlVal(panel, PANEL_INTERVALLE_MOYENNE, 0);
        dimmer(panel, {PANEL_INTERVALLE_INTERVAL, PANEL_INTERVALLE_SURV, PANEL_INTERVALLE_TEXTE_SURV}, 0);
        // Only the stop mode whose box is on gets its controls back; the other stays dimmed.
        if (case_cochee(panel, PANEL_INTERVALLE_CHOIX_DUREE))
            dimmer(panel, {PANEL_INTERVALLE_DUREE, PANEL_INTERVALLE_CHOIX_DUREE}, 0);
        if (case_cochee(panel, PANEL_INTERVALLE_CHOIX_FIN))
            dimmer(panel, {PANEL_INTERVALLE_FIN, PANEL_INTERVALLE_CHOIX_FIN}, 0);
    }
}

// Boxes 8 and 9 are a pair: after a click on either exactly one is on, and monitoring is off.
void choix_duree(int panel, int duree) {
    // The clicked box already holds its new state, so only the other box is set here.
    SetCtrlVal(panel, PANEL_INTERVALLE_CHOIX_FIN, duree ? 0 : 1);
    SetCtrlVal(panel, PANEL_INTERVALLE_SURV, 0);
    // A duration run dims the end time and enables monitoring and the duration field; an end-time
    // run does the reverse.
    if (duree) {
        dimmer(panel, PANEL_INTERVALLE_FIN, 1);
        dimmer(panel, {PANEL_INTERVALLE_SURV, PANEL_INTERVALLE_TEXTE_SURV, PANEL_INTERVALLE_DUREE}, 0);
    } else {
        dimmer(panel, {PANEL_INTERVALLE_SURV, PANEL_INTERVALLE_TEXTE_SURV, PANEL_INTERVALLE_DUREE}, 1);
        dimmer(panel, {PANEL_INTERVALLE_CHOIX_FIN, PANEL_INTERVALLE_FIN}, 0);
    }
}

// The mirror of choix_duree, seen from the end-time box; monitoring is unchecked either way.
void choix_fin(int panel, int fin) {
    SetCtrlVal(panel, PANEL_INTERVALLE_CHOIX_FIN, fin);
    SetCtrlVal(panel, PANEL_INTERVALLE_CHOIX_DUREE, fin ? 0 : 1);
    SetCtrlVal(panel, PANEL_INTERVALLE_SURV, 0);
    if (fin) {
        dimmer(panel, {PANEL_INTERVALLE_SURV, PANEL_INTERVALLE_TEXTE_SURV, PANEL_INTERVALLE_DUREE}, 1);
        dimmer(panel, {PANEL_INTERVALLE_CHOIX_FIN, PANEL_INTERVALLE_FIN}, 0);
    } else {
        dimmer(panel, PANEL_INTERVALLE_FIN, 1);
        dimmer(panel, {PANEL_INTERVALLE_SURV, PANEL_INTERVALLE_TEXTE_SURV, PANEL_INTERVALLE_DUREE}, 0);
    }
}

// Closes the dialog and then calls ctrl_menu(0).
void fermer(void) {
    RemovePopup(1);
    ctrl_menu(0);
}

// Intervals of a duration. The panel file keeps the interval above zero; should one reach zero,
// the count is taken as unbounded, which the 4000 limit refuses.
int nombre_intervalles(double duree, double intervalle_s) {
    // For example, 360 s at 2 s gives 180; 10 s at 3 s gives 3.33, truncated to 3 intervals.
    double q = intervalle_s > 0.0 ? duree / intervalle_s : HUGE_VAL;
    // The negated test also sends a NaN quotient to INT_MAX, so it too fails the point limit.
    if (!(q < (double)INT_MAX)) return INT_MAX;
    return (int)q;
}

// Each check that fails returns with the dialog still open and Run unchanged. The values read
// before that check stay in Mesure and the globals.
void valider(int panel) {
    if (case_cochee(panel, PANEL_INTERVALLE_MOYENNE)) {
        // The 6-minute mode fixes its own settings: 180 intervals of 2 s over 360 s, with the
        // sliding window and the mean.
        Mesure.intervalle_s = 2.0;
        Mesure.duree_s = 360.0;
        NombrePointFin = 180;
        Roll = 1;
        Moyenne = 1;
        HeureFinFixee = FIN_DUREE;
    } else {
        Moyenne = 0;
        GetCtrlVal(panel, PANEL_INTERVALLE_INTERVAL, &Mesure.intervalle_s);
        if (case_cochee(panel, PANEL_INTERVALLE_CHOIX_DUREE)) {
            GetCtrlVal(panel, PANEL_INTERVALLE_DUREE, &Mesure.duree_s);
            Roll = case_cochee(panel, PANEL_INTERVALLE_SURV) ? 1 : 0;
            HeureFinFixee = FIN_DUREE;
            NombrePointFin = nombre_intervalles(Mesure.duree_s, Mesure.intervalle_s);
            // Only this error resets the end mode. A failed duration check leaves FIN_DUREE set.
            if (NombrePointFin > NB_POINTS_MAX) {
                Popup_erreur(ERR_NOMBRE_POINTS);
                HeureFinFixee = FIN_AUCUNE;
                return;
            }
            // The duration must be strictly longer than one interval: 10 s at 10 s is refused. A
            // NaN value is refused as well.
            if (!(Mesure.duree_s > Mesure.intervalle_s)) {
                Popup_erreur(ERR_INTERVALLE_DUREE);
                return;
            }
        } else {
            char fin[256] = "";
            GetCtrlVal(panel, PANEL_INTERVALLE_FIN, fin);
            // Ends the string even if the control filled all 256 bytes.
            fin[sizeof fin - 1] = '\0';
            if (VerifValidite(fin) != 0) {
                Popup_erreur(ERR_FIN_ENREGISTREMENT);
                return;
            }
            HeureFinFixee = FIN_HEURE;
            Roll = 0;
            // VerifValidite has passed, so all three fields read. An end-time run never slides.
            std::sscanf(fin, "%d:%d:%d", &heuFin, &minFin, &secFin);
        }
    }

    // The dialog closes first. Then New clears the run, then Run is enabled and Stop dimmed, in
    // the menu and on the toolbar alike.
    fermer();
    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, Fen_princ[PANEL_PRINC]);
    SetMenuBarAttribute(menu, MENU_FICHIER_LANCER, ATTR_DIMMED, 0);
    bouton(lance, 0);
    SetMenuBarAttribute(menu, MENU_FICHIER_STOP, ATTR_DIMMED, 1);
    bouton(stop, 1);
}

// True for a digit from '0' up to max.
bool chiffre(char c, char max) { return c >= '0' && c <= max; }

}  // namespace

// Acts only on commit events and always returns 0.
int intervalle(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case PANEL_INTERVALLE_VALIDER: valider(panel); break;
    case PANEL_INTERVALLE_QUITTER: fermer(); break;
    case PANEL_INTERVALLE_MOYENNE: mode_six_minutes(panel); break;
    case PANEL_INTERVALLE_CHOIX_DUREE: choix_duree(panel, case_cochee(panel, PANEL_INTERVALLE_CHOIX_DUREE)); break;
    case PANEL_INTERVALLE_CHOIX_FIN: choix_fin(panel, case_cochee(panel, PANEL_INTERVALLE_CHOIX_FIN)); break;
    default: break;
    }
    return 0;
}

// Accepts exactly "hh:mm:ss". "23:59:59" gives 0. "24:00:00" passes the digit checks, but hours 24
// fails the range test. "7:05:00" has 7 characters and fails at once.
int VerifValidite(const char *text) {
    if (std::strlen(text) != 8 || text[2] != ':' || text[5] != ':') return ERR_FIN_ENREGISTREMENT;
    if (!chiffre(text[0], '2') || !chiffre(text[1], '9') || !chiffre(text[3], '5') || !chiffre(text[4], '9') ||
        !chiffre(text[6], '5') || !chiffre(text[7], '9'))
        return ERR_FIN_ENREGISTREMENT;
    int heures = (text[0] - '0') * 10 + (text[1] - '0');
    int minutes = (text[3] - '0') * 10 + (text[4] - '0');
    int secondes = (text[6] - '0') * 10 + (text[7] - '0');
    if (heures > 23 || minutes > 59 || secondes > 59) return ERR_FIN_ENREGISTREMENT;
    return 0;
}

void memoire_programme(int panel) {
    SetWaitCursor(1);
    // New clears the list first, so the twelve lines fill rows 0 to 11.
    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, panel);
    // A port that fails to open has shown its error; the listing then reads nothing.
    if (Port_Serie_Ouvert == 0) Init_RS232(Mesure.port_com);
    // On a failure the rows already listed stay, and the error code is shown.
    int r = Recu_Mem_Programme();
    if (r != 0) Popup_erreur(r);
    SetWaitCursor(0);
}

// The end-time field is filled with the current time in "hh:mm:ss", a form VerifValidite accepts
// as it stands.
void configuration_temps_reel(void) {
    traduc_intervalle();
    int h = 0, m = 0, s = 0;
    CVI_GetSystemTime(&h, &m, &s);
    char maintenant[32];
    std::snprintf(maintenant, sizeof maintenant, "%02d:%02d:%02d", h, m, s);
    SetCtrlVal(Fen_princ[PANEL_INTERVALLE], PANEL_INTERVALLE_FIN, maintenant);
    InstallPopup(Fen_princ[PANEL_INTERVALLE]);
}

// Translates the alarm dialog's texts, then shows it.
void configuration_alarme(void) {
    traduc_alarme();
    InstallPopup(Fen_princ[PANEL_ALARME]);
}
