// File menu, measurement files and printing.
#pragma once

void Gestion_fichier(int menuBar, int menuItem, void *callbackData, int panel);
void ctrl_menu(int dim);
int Print(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
