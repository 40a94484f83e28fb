// Not built yet: filled by the work on the colour dialog.
#include "graph/graph.h"

int couleurs(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) { return 0; }

int color[NB_COULEURS];
int colo[NB_COULEURS];
