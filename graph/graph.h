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

// Cursor read-outs of the legend strip: prefix and time or value into `text`, which holds at
// least TAILLE_TEXTE_LECTURE bytes. Format_Seconde gives the time of day at a real-time position;
// Format_Minute and Format_Seconde_DX_Surv take 24 once from hours past 23.
#define TAILLE_TEXTE_LECTURE 64
void Format_Minute(const char *prefix, int minutes, char *text);
void Format_Seconde(const char *prefix, double x, char *text);
void Format_Seconde_DX_Surv(const char *prefix, int seconds, char *text);
void Format_Mesure(const char *prefix, double value, char *text, const char *unit);

// Display menu items.
void session_suivante(void);
void session_precedente(void);
void bascule_reticule(void);
void bascule_curseurs(void);
// The legend strip: item 50, room for the strip, and the two variation boxes.
void bascule_legende(void);
void affiche_legende(void);
void affiche_delta(void);
void retire_delta(void);
// The colour dialog: item 51, and one slot (or COULEUR_TOUTES) of `colo` onto the screen.
void ouvre_couleurs(void);
void maj_couleurs(int k);
