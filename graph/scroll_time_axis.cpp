// Not built yet: filled by the work on the scroll bar and time axis.
#include "graph/graph.h"

int ScrollBarCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
