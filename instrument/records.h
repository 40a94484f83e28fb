// Measurement records: one parsed instrument line, and the four record tables the parsers fill.
//
// An instrument line is at most 59 characters in a 60-byte slot of MeasAuto or MeasMan, ended
// by a zero byte. The parsers read these columns (from 0) and nothing else:
//   3-4    hours, 6-7 minutes (atoi of the two characters)
//   19-22  "MEAS" on a manual-measurement line (tested by the import only)
//   24-29  the value, kept as text and read as a decimal number
//   31     the unit, up to the next blank or the end of the line
//   "AVG", "MAX", "MIN" (the kind) and "SMOOTH", "PEAK" (the filter) anywhere, case ignored.
// A line shorter than a column simply lacks that field (empty text, 0); nothing is read past a
// slot's zero byte or past its 60 bytes.
//
// The data log is a run of three-line records, AVG, MAX, MIN: record r is MeasAuto lines 3r to
// 3r + 2, and NombreMesure / 3 records. Session code reads TabAVG/TabMAX/TabMIN[0 .. R - 1] with
// R = NombreMesure / 3; an import keeps NombreMesure at most 3 * NB_ENREGISTREMENTS, but a file
// may bring more lines, so bound R by NB_ENREGISTREMENTS before indexing.
#pragma once

#include "core/constants.h"

#define FILTRE_AUCUN 0
#define FILTRE_SMOOTH 1
#define FILTRE_PEAK 2

// Columns of an instrument line.
#define COLONNE_HEURES 3
#define COLONNE_MINUTES 6
#define COLONNE_TYPE 19
#define COLONNE_VALEUR 24
#define LARGEUR_VALEUR 6
#define COLONNE_UNITE 31

typedef struct {
    char unite[10];         // from column 31 to the next blank; a longer unit is cut to 9
    char texte_valeur[14];  // columns 24-29 as they stand
    double valeur;          // texte_valeur as a number; 0.0 when it holds none
    int filtre;             // FILTRE_SMOOTH if "SMOOTH" is in the line, else FILTRE_PEAK if "PEAK"
    int heures;             // atoi of columns 3-4
    int minutes;            // atoi of columns 6-7
    int minutes_jour;       // heures * 60 + minutes
} EnregistrementMesure;

// Filled from index 0 at each parse; records past the count parsed keep what an earlier parse
// left. A parse fills at most the size of each table: lines of a kind whose table is full are
// skipped.
extern EnregistrementMesure TabAVG[NB_ENREGISTREMENTS];
extern EnregistrementMesure TabMAX[NB_ENREGISTREMENTS];
extern EnregistrementMesure TabMIN[NB_ENREGISTREMENTS];
// One manual record per line a file can hold, so that every listed row has its value.
extern EnregistrementMesure TabMAN[NB_LIGNES_FICHIER];

// A value field read as a decimal number: blanks, an optional sign, digits with an optional
// point and an optional exponent; what follows is ignored. 0.0 for a field without such a
// number ("0x10" reads 0, "inf" and "nan" are no numbers) or with one beyond a double.
double ValeurDecimale(const char *texte);

// Lines 0 .. NombreMesure - 1 of MeasAuto into TabAVG, TabMAX and TabMIN: every line that holds
// "AVG" fills the next TabAVG record, "MIN" the next TabMIN record, "MAX" the next TabMAX record
// (one line may fill several; a line with none of the words fills nothing).
void TraitementDatalog(void);
// MeasMan[i] into TabMAN[i] for i < NombreMesureManuel (the kind word is not tested), then the
// Data-list link shows the selected row in the Display window.
void TraitementMesMan(void);
