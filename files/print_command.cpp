// File > Print: the Graph or Display window at once as a picture in landscape; for the Data
// window, the print dialog that asks before the list goes to the printer.
#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "graph/graph.h"
#include "userint.h"

namespace {


void imprimer_fenetre(void) {
    const int panneau = Fen_graph[fen_activ];
    int hauteur = 0, largeur = 0;
    GetPanelAttribute(panneau, ATTR_HEIGHT, &hauteur);
    GetPanelAttribute(panneau, ATTR_WIDTH, &largeur);

    SetPrintAttributeEx(ATTR_PRINT_AREA_WIDTH, -1);
    SetPrintAttributeEx(ATTR_PRINT_AREA_HEIGHT, -1);
    SetPrintAttributeEx(ATTR_COLOR_MODE, VAL_BW);
    SetPrintAttributeEx(ATTR_ORIENTATION, VAL_LANDSCAPE);
    SetPrintAttributeEx(ATTR_XOFFSET, -1);
    SetPrintAttributeEx(ATTR_YOFFSET, -1);
    const int code = PrintPanel(panneau, "", 1, 1, 1);

    SetPanelAttribute(panneau, ATTR_HEIGHT, hauteur);
    SetPanelAttribute(panneau, ATTR_WIDTH, largeur);
    repere_fenetre(Fen_graph[Graph], EVENT_PANEL_SIZE, 0, 0, 0);
    // A print that did not reach the printer must not pass for done.
    if (code < 0) Popup_erreur(ERR_OPERATION_INTERDITE);
}

}  // namespace

void commande_imprimer(void) {
    if (fen_activ != Data) {
        imprimer_fenetre();
    } else if (NombreMesure != 0) {
        const int dialogue = LoadPanel(0, "ZEPHIRAK.UIR", PANEL_PRINT);
        if (dialogue < 0) return;
        Fen_princ[PANEL_PRINT] = dialogue;
        traduc_print();
        InstallPopup(dialogue);
    }
}
