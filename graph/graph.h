// Graph windows: child windows, scroll bar, cursor and Display window, Display menu, colours.
#pragma once

#include "core/constants.h"
#include "graph/cursor_display.h"

// Colour slots 0x00RRGGBB: the committed ones and the colour dialog's working copy.
extern int color[NB_COULEURS];
extern int colo[NB_COULEURS];

// Tiled geometry of the child windows by window index, before the margins.
extern int top[NB_FENETRES], left[NB_FENETRES], haut[NB_FENETRES], larg[NB_FENETRES];

void Gestion_fenetre(int menuBar, int menuItem, void *callbackData, int panel);
void Calcul_coordonnees_fenetre(int width, int height);
int repere_fenetre(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CallbackFenPrinc(int panel, int event, void *callbackData, int eventData1, int eventData2);

int ScrollBarCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ValCurseur(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int IndexTableau(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// Display > Zoom In and Zoom Out.
void zoom_avant(void);
void zoom_arriere(void);
void Gestion_affichage(int menuBar, int menuItem, void *callbackData, int panel);
int couleurs(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
