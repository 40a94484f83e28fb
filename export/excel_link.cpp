// Not built yet: filled by the work on the Excel link.
#include "export/export.h"

int lancer_excel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }

// Not built yet: filled by the work on the Excel link.
int Fermeture_Excel(void) { return 0; }
