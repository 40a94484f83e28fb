// Program-wide state: the shared records, the size constants and the variables that several
// subsystems share. Everything is zero at start and lives for the whole run.
#pragma once

#include "core/constants.h"
#include "core/ids.h"
#include "utility.h"

typedef struct {
    int port_com;
    int traces[4];
    double intervalle_s;
    double duree_s;
} ParametresMesure;

typedef struct {
    int mode_alarme;
    int bip;
    double seuil_bas;
    double seuil_haut;
    int trace_seuil_bas;
    int trace_seuil_haut;
    double x_curseur1_memo;
    double x_curseur2_memo;
    double y_curseur1_memo;
    double y_curseur2_memo;
    double zoom_memo;
    double facteur_zoom;
    int cadre_xy;
    int cadre_dx;
    int cadre_dy;
    int echantillon_avg;
    int echantillon_max[3];
    int echantillon_min[7];
    int largeur_legende;
    int top_memo, left_memo, haut_memo, larg_memo;
    int textes_legende[11];
} EtatGraph;

extern ParametresMesure Mesure;
extern EtatGraph InfoGraph;

extern int langue;
extern int menu;
extern int gToolbar;
extern int Fen_princ[NB_PANELS];
extern int Data, Afficheur, Graph;
extern int Fen_graph[NB_FENETRES];
extern int Fen_menu[NB_FENETRES];
extern int fen_activ;
// Paths are the file system's bytes and hold any path the system takes.
extern char directory[MAX_PATHNAME_LEN];
extern char rep_ini[MAX_PATHNAME_LEN + 16];
extern int TypeDonnees;
extern int inc;
extern char MeasAuto[NB_LIGNES_FICHIER][LONGUEUR_LIGNE];
extern char MeasMan[NB_LIGNES_FICHIER][LONGUEUR_LIGNE];
extern int NombreMesure;
extern int NombreMesureManuel;
extern double pointX[4][NB_POINTS_MAX + 1];
extern double pointY[4][NB_POINTS_MAX + 1];
extern char UniteMesure[12];
extern int heu_depart, min_depart, sec_depart;
extern int heuFin, minFin, secFin;
extern int HeureFinFixee;
extern int NombrePointFin;
extern int Roll;
extern int Moyenne;
extern int InfoRoll;
extern int Port_Serie_Ouvert;
// "__", the digit, a blank and the path.
extern char nom[NB_FICHIERS_RECENTS][4 + MAX_PATHNAME_LEN];
extern int fichier_menu[NB_FICHIERS_RECENTS];
extern char excel_tra[MAX_PATHNAME_LEN];
extern char feuille[100];
extern int inc_feuille;
extern int flag_excel;

// Start-up.
void InitGraph(void);
// Puts every program-wide variable back to the zero of a fresh process, after letting go of what
// an earlier start in this process still holds (its panels, the serial port, the Excel link).
void reset_program_state(void);
