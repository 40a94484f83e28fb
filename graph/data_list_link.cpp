// Not built yet: filled by the work on the Data-list link.
#include "graph/graph.h"

int IndexTableau(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
