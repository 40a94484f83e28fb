// Size constants, indices and enumerations shared by the whole application.
#pragma once

#define NB_LANGUES 5
#define NB_COULEURS 10
#define NB_FENETRES 3
#define NB_PANELS 30
#define NB_FICHIERS_RECENTS 4
#define NB_POINTS_MAX 4000
// Lines of a measurement file: the rows of the longest real-time run, NB_POINTS_MAX intervals
// and the first reading. The line stores and the manual table hold as many.
#define NB_LIGNES_FICHIER (NB_POINTS_MAX + 1)
#define LONGUEUR_LIGNE 60
#define NB_ENREGISTREMENTS 640
#define NB_ENREGISTREMENTS_MAN 1920
#define NB_MOYENNE 182
#define NB_ERREURS 37

// Languages
#define LANGUE_FRANCAIS 0
#define LANGUE_ANGLAIS 1
#define LANGUE_ALLEMAND 2
#define LANGUE_ESPAGNOL 3
#define LANGUE_ITALIEN 4

// Curves
#define COURBE_AVG 0
#define COURBE_MAX 1
#define COURBE_MIN 2
#define COURBE_TEMPS_REEL 3

// What the windows hold
#define DONNEES_AUCUNE 0
#define DONNEES_PGM 1
#define DONNEES_MAN 2
#define DONNEES_SURV 3

// Alarm modes
#define ALARME_AUCUNE 0
#define ALARME_BASSE 1
#define ALARME_BASSE_HAUTE 10
#define ALARME_HAUTE 11

// End-of-recording modes
#define FIN_AUCUNE 0
#define FIN_HEURE 1
#define FIN_DUREE 2

// Colour slots
#define COULEUR_AVG 0
#define COULEUR_MAX 1
#define COULEUR_MIN 2
#define COULEUR_TEMPS_REEL 3
#define COULEUR_FOND_GRAPH 4
#define COULEUR_TITRE_ACTIF 5
#define COULEUR_FOND_FENETRE 6
#define COULEUR_CURSEUR1 7
#define COULEUR_CURSEUR2 8
#define COULEUR_RETICULE 9
#define COULEUR_TOUTES 10
