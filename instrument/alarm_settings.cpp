// Not built yet: filled by the work on the alarm settings.
#include "instrument/instrument.h"

int Alarmes(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
