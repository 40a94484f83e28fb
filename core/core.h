// Application core: start-up, settings, quit, errors, languages, toolbar, Options/Edit/Help.
#pragma once

// The program's start-up and event loop; `main` is this.
int zephirak_main(int argc, char *argv[]);

void Popup_erreur(int code);

// Settings file and quit.
extern int rep[5];  // the main window's top, left, height, width and zoom state
void charge_config(void);
void valeur_par_defaut(void);
int sortir(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

// Language switch, menu texts and toolbar.
void changement_langue(void);

// Menus of the core.
void Gestion_options(int menuBar, int menuItem, void *callbackData, int panel);
void Gestion_edition(int menuBar, int menuItem, void *callbackData, int panel);
void Gestion_aide(int menuBar, int menuItem, void *callbackData, int panel);
int Presentation(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

// Dialog texts.
void traduc_couleur(void);
void traduc_excel(void);
void traduc_pres(void);
void traduc_intervalle(void);
void traduc_alarme(void);
void traduc_print(void);
