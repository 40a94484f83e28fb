// Instrument link and acquisition.
#pragma once

#include "instrument/records.h"

void Gestion_parametre(int menuBar, int menuItem, void *callbackData, int panel);
int intervalle(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Alarmes(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int TimerCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

// Serial link. Opens `port` at 1200 baud 8N1 with XON/XOFF and a 0.5 s time-out per read and
// write, and sets Port_Serie_Ouvert; a failed open shows error 20 and leaves it 0. Returns the
// result of the open (0, or a negative error code).
int Init_RS232(int port);

// Record-memory import ("!"): stores every line of the dump in MeasAuto or MeasMan and lists
// those of the kind asked for (DONNEES_PGM data log, DONNEES_MAN manual) in the Data list.
// Returns 0, ERR_TIME_OUT or ERR_POSITION_COMMUTATEUR. At most 3 * NB_ENREGISTREMENTS data-log
// and NB_ENREGISTREMENTS_MAN manual lines are kept, so that every kept line has its record.
// A time-out asks again, and the meter starts its memory again: once it answers, what this dump
// had stored and listed is dropped, so that a dump that then ends well is as a clean one.
// ERR_TIME_OUT after three time-outs in a row that got no further into the memory, or after a
// read that failed (the meter unplugged): the port is then closed and Port_Serie_Ouvert 0, and
// the rows listed so far stay.
int Recuperation_Data_Log(int type);

// A Data-list row: "N°", the number in a field of three and a blank, then the line. A number of
// four digits takes the blank as well, so the prefix stays six characters (what File > Save
// drops). row gets at most size - 1 bytes and a zero.
void FormatLigneListe(char *row, int size, int numero, const char *ligne);

// Sessions of a data log. Session s (from 1) holds records IndexSession[s - 1] to
// IndexSession[s] - 1 of TabAVG, TabMAX and TabMIN; IndexSession[0] is 0. At most
// NB_ENREGISTREMENTS - 1 sessions: past that, the remaining records stay in the last one.
extern int IndexSession[NB_ENREGISTREMENTS];
extern int NombreSession;
extern int NumeroSession;       // the session on show, from 1
extern int TotalminuteSession;  // minute of the day at x = 0 of the session on show
// Splits the parsed data log into sessions (a new one wherever the AVG time or unit changes)
// and sets NumeroSession to 1.
void ComptageSessions(void);
// Lists session NumeroSession as groups of AVG, MAX and MIN rows, last record first, and plots
// its three curves and the alarm lines.
void AffichageSession(void);
// TotalminuteSession from the earlier of record r's MAX and MIN times (two times more than 12
// hours apart lie either side of midnight: the later hour is the earlier).
void DetectionPremiereHeure(int r);

// Lists the NombreMesure manual lines of an opened file, copying them into MeasMan.
void AffichageMesureManuel(void);
// dim 1 dims, 0 enables the graph tools and their buttons; either way the graticule, the
// variation cursors and the legend strip end switched off.
void AutorisationLegende(int dim);

// Shows the NombreMesure lines of an opened real-time file as the real-time curve: the Data
// list, the curve, the unit, the start time, the interval and the time labels.
void TraceSurv(void);

// Real-time reading. CapteurANT is 1 while the last status gave the antenna probe (code 255);
// TabMoyenne holds the raw readings of the 6-minute running mean.
extern int CapteurANT;
extern double TabMoyenne[NB_MOYENNE];
// One reading of a run: "?" (and "&" when due), then the Display window, the Data-list row, the
// point of the real-time curve, the plot and the alarms. NombreMesure 0 is the first reading of a
// run. Returns 0, ERR_TIME_OUT, ERR_POSITION_COMMUTATEUR, ERR_CHANGEMENT_COMMUTATEUR or
// ERR_MESURES_AUTO; after an error nothing has been listed or plotted.
int RecuperationMesure(void);

// The steps of a reading that follow the checks of the reply (instrument/realtime_curve.cpp).
// The value with the 6-minute mean applied when Moyenne is set (the raw value is stored first).
double MoyenneGlissante(double valeur);
// Clears the graph's plots, fixes the time and x of reading NombreMesure (the first one also the
// start time and the X labels) and writes its time text "hh:mm:ss" (at least 40 bytes).
void PositionMesure(char *heure);
// The value rounded to one decimal; texte (at least 400 bytes) gets it as "%.1f".
double ArrondiMesure(double valeur, char *texte);
// Lists, stores and plots reading NombreMesure, slides the window when InfoRoll is set, draws the
// alarm lines, beeps and counts the point. filtre is FILTRE_AUCUN, FILTRE_SMOOTH or FILTRE_PEAK.
void AjoutMesure(const char *heure, double valeur, int filtre);
// Beeps that a reading of this value sounds under the alarm settings (the bip flag aside).
int BipsAlarme(double valeur);
