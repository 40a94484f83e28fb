// Not built yet: filled by the work on the child windows.
#include "graph/graph.h"

void Gestion_fenetre(int menuBar, int menuItem, void *callbackData, int panel) {}
void Calcul_coordonnees_fenetre(int width, int height) {}
int repere_fenetre(int panel, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
int CallbackFenPrinc(int panel, int event, void *callbackData, int eventData1, int eventData2) { return 0; }
