// Not built yet: filled by the work on the Edit and Help menus.
#include "core/core.h"

void Gestion_edition(int menuBar, int menuItem, void *callbackData, int panel) {}
void Gestion_aide(int menuBar, int menuItem, void *callbackData, int panel) {}
int Presentation(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
