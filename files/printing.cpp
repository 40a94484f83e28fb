// Not built yet: filled by the work on printing.
#include "files/files.h"

int Print(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
