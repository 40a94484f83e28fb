// The names the panel file binds its callbacks by.
#include "core/callback_table.h"

#include "core/core.h"
#include "export/export.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"

// Each entry pairs the name the panel file uses with the function bound to it. Menu entries take
// the four-argument menu-handler form of Gestion_options, and control entries take the
// six-argument event form of sortir.
const CallbackEntry zephirak_callbacks[] = {
    MenuCallbackEntry("Gestion_fichier", Gestion_fichier),
    MenuCallbackEntry("Gestion_parametre", Gestion_parametre),
    MenuCallbackEntry("Gestion_edition", Gestion_edition),
    MenuCallbackEntry("Gestion_options", Gestion_options),
    MenuCallbackEntry("Gestion_affichage", Gestion_affichage),
    MenuCallbackEntry("Gestion_fenetre", Gestion_fenetre),
    MenuCallbackEntry("Gestion_aide", Gestion_aide),
    PanelCallbackEntry("repere_fenetre", repere_fenetre),
    PanelCallbackEntry("CallbackFenPrinc", CallbackFenPrinc),
    CtrlCallbackEntry("Alarmes", Alarmes),
    CtrlCallbackEntry("couleurs", couleurs),
    CtrlCallbackEntry("lancer_excel", lancer_excel),
    CtrlCallbackEntry("exporter_excel", exporter_excel),
    CtrlCallbackEntry("intervalle", intervalle),
    CtrlCallbackEntry("Print", Print),
    CtrlCallbackEntry("Presentation", Presentation),
    CtrlCallbackEntry("IndexTableau", IndexTableau),
    CtrlCallbackEntry("ValCurseur", ValCurseur),
    CtrlCallbackEntry("TimerCallback", TimerCallback),
    CtrlCallbackEntry("sortir", sortir),
};

// The element count comes from the array's size, so adding or removing an entry needs no other
// change; with the 20 entries above it is 20. zephirak_main hands both to InitRunTime.
const int zephirak_callback_count = int(sizeof zephirak_callbacks / sizeof zephirak_callbacks[0]);
