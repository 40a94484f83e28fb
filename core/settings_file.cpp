// Not built yet: filled by the work on the settings file and quit.
#include "core/core.h"

void charge_config(void) {}
void valeur_par_defaut(void) {}
int sortir(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
