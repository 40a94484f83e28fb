// Not built yet: filled by the work on the acquisition timer.
#include "instrument/instrument.h"

int TimerCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
