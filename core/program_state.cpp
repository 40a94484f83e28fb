#include "core/zephirak.h"

ParametresMesure Mesure;
EtatGraph InfoGraph;

int langue;
int menu;
int gToolbar;
int Fen_princ[NB_PANELS];
int Data, Afficheur, Graph;
int Fen_graph[NB_FENETRES];
int Fen_menu[NB_FENETRES];
int fen_activ;
char directory[300];
char rep_ini[200];
int TypeDonnees;
int inc;
char MeasAuto[NB_POINTS_MAX][LONGUEUR_LIGNE];
char MeasMan[NB_POINTS_MAX][LONGUEUR_LIGNE];
int NombreMesure;
int NombreMesureManuel;
double pointX[4][NB_POINTS_MAX + 1];
double pointY[4][NB_POINTS_MAX + 1];
char UniteMesure[12];
int heu_depart, min_depart, sec_depart;
int heuFin, minFin, secFin;
int HeureFinFixee;
int NombrePointFin;
int Roll;
int Moyenne;
int InfoRoll;
int Port_Serie_Ouvert;
char nom[NB_FICHIERS_RECENTS][80];
int fichier_menu[NB_FICHIERS_RECENTS];
char excel_tra[300];
char feuille[100];
int inc_feuille;
int flag_excel;
