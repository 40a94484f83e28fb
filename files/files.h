// File menu, measurement files and printing.
#pragma once

// The main window's plain title.
extern char titrepanel[];

void Gestion_fichier(int menuBar, int menuItem, void *callbackData, int panel);
void ctrl_menu(int dim);
int Print(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

// Opens a ".dat" or ".fmd" measurement file and shows it by its kind; begins with its own New.
// The path is turned to upper case in place (it enters the recent-file list).
void ouverture_fichier(char *path);

// The File-menu commands that the callback hands on: Save (item 5, only with rows in the Data
// list), Print (item 15), Run (item 7) and Stop (item 8).
void commande_enregistrer(void);
void commande_imprimer(void);
void commande_lancer(void);
void commande_stop(void);
