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
char directory[MAX_PATHNAME_LEN];
char rep_ini[MAX_PATHNAME_LEN + 16];
int TypeDonnees;
int inc;
char MeasAuto[NB_LIGNES_FICHIER][LONGUEUR_LIGNE];
char MeasMan[NB_LIGNES_FICHIER][LONGUEUR_LIGNE];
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
char nom[NB_FICHIERS_RECENTS][4 + MAX_PATHNAME_LEN];
int fichier_menu[NB_FICHIERS_RECENTS];
char excel_tra[MAX_PATHNAME_LEN];
char feuille[100];
int inc_feuille;
int flag_excel;
