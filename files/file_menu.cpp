// Not built yet: filled by the work on the File menu.
#include "files/files.h"

void Gestion_fichier(int menuBar, int menuItem, void *callbackData, int panel) {}
void ctrl_menu(int dim) {}
