// The print dialog: its Print button sends every row of the Data list, as the list shows it,
// to the default printer as text; its Quit button closes it.
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "userint.h"

namespace {

const int TAILLE_TAMPON = 150000;

// Prints the rows in as many print-outs as the buffer needs: a row that would not fit with the
// zero after it goes to the next one, so nothing is written past the buffer and no row is lost.
// Returns 0, or the first failing print's result.
int imprimer_liste(void) {
    char *tampon = (char *)calloc(TAILLE_TAMPON, 1);
    if (tampon == NULL) return -1;
    SetPrintAttributeEx(ATTR_ORIENTATION, VAL_PORTRAIT);

    int code = 0;
    int position = 0;
    for (int i = 0; i < inc; i++) {
        char ligne[512] = "";
        GetLabelFromIndex(Fen_graph[Data], PANEL_DATA_LISTE, i, ligne);
        ligne[sizeof ligne - 1] = '\0';
        const int longueur = (int)strlen(ligne);
        if (position + longueur + 1 >= TAILLE_TAMPON) {
            code = PrintTextBuffer(tampon, "");
            memset(tampon, 0, position);
            position = 0;
            if (code != 0) break;
        }
        memcpy(tampon + position, ligne, longueur);
        tampon[position + longueur] = '\n';
        position += longueur + 1;
    }
    if (code == 0) code = PrintTextBuffer(tampon, "");
    free(tampon);
    return code;
}

}  // namespace

int Print(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case PANEL_PRINT_IMPRIMER: {
        const int code = imprimer_liste();
        Print(panel, PANEL_PRINT_QUITTER, EVENT_COMMIT, callbackData, 0, 0);
        // Told after the dialog is gone: a print that did not reach the printer must not pass for done.
        if (code < 0) Popup_erreur(ERR_OPERATION_INTERDITE);
        break;
    }
    case PANEL_PRINT_QUITTER:
        RemovePopup(Fen_princ[PANEL_PRINT]);
        DiscardPanel(Fen_princ[PANEL_PRINT]);
        Fen_princ[PANEL_PRINT] = 0;
        break;
    default: break;
    }
    return 0;
}
