// The Edit menu (copy and rename the active child window), the Help menu and the About box.
#include <cstdio>

#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "help.h"
#include "inet.h"
#include "userint.h"
#include "utility.h"

namespace {

// The maker's web page, opened by the link of the About box.
const char ADRESSE_FABRICANT[] = "https://www.zephirak-meters.example/";

const char PANEL_FILE[] = "ZEPHIRAK.UIR";
// SetMouseCursor styles.
const int CURSEUR_MAIN = 14;
const int CURSEUR_NORMAL = -1;
const int LONGUEUR_TITRE = 100;

void copier_fenetre(void) {
    int bitmap = 0;
    if (GetPanelDisplayBitmap(Fen_graph[fen_activ], VAL_FULL_PANEL, MakeRect(0, 0, -1, -1), &bitmap) < 0)
        return;
    ClipboardPutBitmap(bitmap);
    DiscardBitmap(bitmap);
}

void renommer_fenetre(void) {
    char titre[LONGUEUR_TITRE + 1] = "";
    int bouton = GenericMessagePopup(renommer[langue], commande[langue], "__OK", annuler[langue], "", titre,
                                     LONGUEUR_TITRE, 0, VAL_GENERIC_POPUP_INPUT_STRING, 1, 2);
    if (bouton != 1) return;
    SetPanelAttribute(Fen_graph[fen_activ], ATTR_TITLE, titre);
    SetMenuBarAttribute(menu, Fen_menu[fen_activ], ATTR_ITEM_NAME, titre);
}

// The date of the program file, day/month/year. On Linux the program has no ".exe"; when
// neither name can be read the field stays empty rather than show a date that is not the
// program's.
void date_programme(char *texte, size_t taille) {
    char chemin[sizeof directory + 16];
    int mois = 0, jour = 0, annee = 0;
    texte[0] = '\0';
    std::snprintf(chemin, sizeof chemin, "%s/zephirak.exe", directory);
    if (GetFileDate(chemin, &mois, &jour, &annee) < 0) {
        std::snprintf(chemin, sizeof chemin, "%s/zephirak", directory);
        if (GetFileDate(chemin, &mois, &jour, &annee) < 0) return;
    }
    std::snprintf(texte, taille, "%02d/%02d/%d", jour, mois, annee);
}

void a_propos(void) {
    int pres = LoadPanel(Fen_princ[PANEL_PRINC], PANEL_FILE, PANEL_PRES);
    // Without the box there would be nothing to close it with, and the menus would stay dimmed.
    if (pres < 1) return;
    Fen_princ[PANEL_PRES] = pres;
    traduc_pres();
    SetCtrlAttribute(pres, PANEL_PRES_DEMARRAGE, ATTR_VISIBLE, 0);
    ctrl_menu(1);
    char date[40];
    date_programme(date, sizeof date);
    SetCtrlVal(pres, PANEL_PRES_DATE, date);
    InstallPopup(pres);
    SetMouseCursor(CURSEUR_MAIN);
}

}  // namespace

void Gestion_edition(int menuBar, int menuItem, void *callbackData, int panel) {
    switch (menuItem) {
    case MENU_EDITION_COPGRA:
        copier_fenetre();
        break;
    case MENU_EDITION_RENGRA:
        renommer_fenetre();
        break;
    default:
        break;
    }
    SetActivePanel(Fen_graph[fen_activ]);
}

void Gestion_aide(int menuBar, int menuItem, void *callbackData, int panel) {
    char fichier_aide[sizeof directory + 16];
    std::snprintf(fichier_aide, sizeof fichier_aide, "%s/zephirak.hlp", directory);
    switch (menuItem) {
    case MENU_AIDE_CONTENU:
        SystemHelp(fichier_aide, HELP_CONTENTS, 1, nullptr);
        break;
    case MENU_AIDE_INDEX:
        SystemHelp(fichier_aide, HELP_PARTIALKEY, 0, "");
        break;
    case MENU_AIDE_APROPOS:
        a_propos();
        break;
    default:
        break;
    }
    SetActivePanel(Fen_graph[fen_activ]);
}

int Presentation(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_LEFT_CLICK) return 0;
    switch (control) {
    case PANEL_PRES_LIEN:
        SetCtrlAttribute(panel, PANEL_PRES_LIEN, ATTR_TEXT_COLOR, VAL_WHITE);
        ProcessDrawEvents();
        InetLaunchDefaultWebBrowser(ADRESSE_FABRICANT);
        Delay(2.0);
        break;
    case PANEL_PRES_FERMER:
        RemovePopup(0);
        DiscardPanel(panel);
        ctrl_menu(0);
        SetMouseCursor(CURSEUR_NORMAL);
        break;
    default:
        break;
    }
    return 0;
}
