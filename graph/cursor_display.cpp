// Not built yet: filled by the work on the graph cursor and Display window.
#include "graph/graph.h"

int ValCurseur(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
void memo_curseur(void) {}
void restor_curseur(void) {}
