// Not built yet: filled by the work on the Setup menu.
#include "instrument/instrument.h"

void Gestion_parametre(int menuBar, int menuItem, void *callbackData, int panel) {}
int intervalle(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
