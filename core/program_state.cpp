/*
 * Defines the program's shared globals and the routine that resets them. reset_program_state first
 * releases what an earlier start in the same process still holds: automation handles, the serial
 * port, the toolbar and the main panels. It then zeroes each global listed, including tables and
 * window geometry defined in other files, so start-up proceeds from zeroed state.
 */
#include <cstring>

#include "core/core.h"
#include "core/zephirak.h"
#include "excel.h"
#include "export/export.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "instrument/records.h"
#include "rs232.h"
#include "toolbar.h"
#include "userint.h"

ParametresMesure Mesure;
EtatGraph InfoGraph;

int langue;
int menu;
int gToolbar;
// Panel handles indexed by the PANEL_* ids; a value of 0 or less means the panel is not loaded.
int Fen_princ[NB_PANELS];
// Indices into Fen_graph and Fen_menu, set by zephirak_main after the reset.
int Data, Afficheur, Graph;
int Fen_graph[NB_FENETRES];
int Fen_menu[NB_FENETRES];
int fen_activ;
char directory[MAX_PATHNAME_LEN];
char rep_ini[MAX_PATHNAME_LEN + 16];
int TypeDonnees;
int inc;
// NB_LIGNES_FICHIER lines of LONGUEUR_LIGNE characters each, that is 4001 lines of 60.
char MeasAuto[NB_LIGNES_FICHIER][LONGUEUR_LIGNE];
char MeasMan[NB_LIGNES_FICHIER][LONGUEUR_LIGNE];
int NombreMesure;
int NombreMesureManuel;
// One row per COURBE_* curve, each holding NB_POINTS_MAX + 1 points.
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

namespace {

// Clears the whole object by its size, so whole arrays work too: for pointX that is 4 × 4001 × 8 =
// 128032 bytes. Use it only on plain data.
template <typename T>
void zero(T &variable) {
    std::memset(&variable, 0, sizeof variable);
}

// What an earlier start in this process left: a real end of the process would have freed it.
void release_previous_start(void) {
    // Children are cleared before their parents (range, worksheet, sheets, workbook, workbooks),
    // then the application is quit and its handle cleared.
    if (ExcelAppHandle != 0) {
        CAErrorInfo info;
        for (CAObjHandle *h : {&ExcelRangeHandle, &ExcelWorksheetHandle, &ExcelSheetsHandle, &ExcelWorkbookHandle,
                               &ExcelWorkbooksHandle})
            ClearObjHandle(h);
        Excel_AppQuit(ExcelAppHandle, &info);
        ClearObjHandle(&ExcelAppHandle);
    }
    if (Port_Serie_Ouvert) CloseCom(Mesure.port_com);
    // The toolbar hooks the main window's panel callback: it goes before the window.
    if (gToolbar != 0) Toolbar_Discard(gToolbar);
    // Children go with their parent; a handle already discarded is refused harmlessly.
    for (int panel : Fen_princ)
        if (panel > 0) DiscardPanel(panel);
}

}  // namespace

// Must run before any handle is stored: the release step reads the old handles, so it comes before
// the zeroing.
void reset_program_state(void) {
    release_previous_start();

    zero(Mesure);
    zero(InfoGraph);
    zero(langue);
    zero(menu);
    zero(gToolbar);
    zero(Fen_princ);
    zero(Data);
    zero(Afficheur);
    zero(Graph);
    zero(Fen_graph);
    zero(Fen_menu);
    zero(fen_activ);
    zero(directory);
    zero(rep_ini);
    zero(TypeDonnees);
    zero(inc);
    zero(MeasAuto);
    zero(MeasMan);
    zero(NombreMesure);
    zero(NombreMesureManuel);
    zero(pointX);
    zero(pointY);
    zero(UniteMesure);
    zero(heu_depart);
    zero(min_depart);
    zero(sec_depart);
    zero(heuFin);
    zero(minFin);
    zero(secFin);
    zero(HeureFinFixee);
    zero(NombrePointFin);
    zero(Roll);
    zero(Moyenne);
    zero(InfoRoll);
    zero(Port_Serie_Ouvert);
    zero(nom);
    zero(fichier_menu);
    zero(excel_tra);
    zero(feuille);
    zero(inc_feuille);
    zero(flag_excel);

    zero(rep);
    zero(TabAVG);
    zero(TabMAX);
    zero(TabMIN);
    zero(TabMAN);
    zero(IndexSession);
    zero(NombreSession);
    zero(NumeroSession);
    zero(TotalminuteSession);
    zero(CapteurANT);
    zero(TabMoyenne);
    zero(MesureEnCours);
    zero(color);
    zero(colo);
    zero(top);
    zero(left);
    zero(haut);
    zero(larg);
}
