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
// TotalminuteSession from the earlier of record r's MAX and MIN times.
void DetectionPremiereHeure(int r);

// Lists the NombreMesure manual lines of an opened file, copying them into MeasMan.
void AffichageMesureManuel(void);
// dim 1 dims, 0 enables the graph tools and their buttons; either way the graticule, the
// variation cursors and the legend strip end switched off.
void AutorisationLegende(int dim);
