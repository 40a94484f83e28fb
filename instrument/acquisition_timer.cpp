// The tick of a real-time run: the next reading, the switch to the sliding window, or the end.
#include "core/core.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "instrument/instrument.h"
#include "userint.h"

int TimerCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_TIMER_TICK) return 0;
    // A reading is not made to be entered twice, e.g. from a tick during its error box.
    static int en_cours = 0;
    if (en_cours) return 0;
    en_cours = 1;

    int code = 0;
    if (NombreMesure <= NombrePointFin) {
        code = RecuperationMesure();
    } else if (Roll) {
        InfoRoll = 1;
        code = RecuperationMesure();
    } else {
        Gestion_fichier(menu, MENU_FICHIER_STOP, 0, 0);
        en_cours = 0;
        return 0;
    }
    // The run is over, timer off and menus back, before the box shows.
    if (code != 0) {
        Gestion_fichier(menu, MENU_FICHIER_STOP, 0, 0);
        Popup_erreur(code);
    }
    en_cours = 0;
    return 0;
}
