// Not built yet: filled by the work on the Display menu.
#include "graph/graph.h"

void Gestion_affichage(int menuBar, int menuItem, void *callbackData, int panel) {}
