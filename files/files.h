// File menu, measurement files and printing.
#pragma once

// The main window's plain title.
extern char titrepanel[];

void Gestion_fichier(int menuBar, int menuItem, void *callbackData, int panel);
void ctrl_menu(int dim);
int Print(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

// Opens a ".dat" or ".fmd" measurement file and shows it by its kind; begins with its own New.
// The path is the file system's bytes and keeps its letter case; the title shows the file's
// name as text, in upper case. A file that does not open (missing: error 18; unreadable: 23;
// more lines than the store: 33; no end, no data or not a measurement file: 7) leaves the
// windows as New left them, the plain title and the recent-file list as they were.
void ouverture_fichier(char *path);
// What the opener makes of a path, its letter case aside: ".fmd" anywhere is a packed file, and
// Open takes only a path that holds ".dat" or ".fmd".
bool chemin_compresse(const char *path);
bool chemin_ouvrable(const char *path);

// The File-menu commands that the callback hands on: Save (item 5, only with rows in the Data
// list), Print (item 15), Run (item 7) and Stop (item 8).
void commande_enregistrer(void);
void commande_imprimer(void);
void commande_lancer(void);
void commande_stop(void);

// Readers of the measurement files, called by ouverture_fichier. They fill MeasAuto from 0 and
// leave the count in NombreMesure.
enum {
    LECTURE_IMPOSSIBLE = -1,  // the file could not be opened (or is no regular file) or a read failed
    LECTURE_SANS_FIN = 0,     // read, but the end was not found: nothing is to be shown
    LECTURE_COMPLETE = 1,     // read to its end ("FIN" of a text file, every packed record)
    LECTURE_REFUSEE = 2,      // a packed file whose header does not match its records
    LECTURE_TROP_LONGUE = 3,  // more lines or records than the store holds: not shown
};
// A ".dat" file: lines up to "FIN", at most NB_LIGNES_FICHIER of them, each cut to
// LONGUEUR_LIGNE - 1 bytes; "\r\n" and "\n" both end a line. Only a line that is "FIN" and
// nothing else ends the file, and a carriage return is dropped only just before the line feed
// (Save writes a row "FIN", and a row that ends in a carriage return, with a zero byte after it).
int lecture_fichier_texte(const char *path);
// A ".fmd" file: a 33-byte header whose bytes 29-32 give the record count, then 7-byte records.
// Fewer records than the count refuses the file; a count above NB_POINTS_MAX in a file that
// holds them all is too long.
int lecture_fichier_compresse(const char *path);
// One 7-byte packed record as an instrument line in MeasAuto[index].
void Decompression(const unsigned char *record, int index);

// Moves a path that has just been opened to the head of the recent-file list (nom) and rebuilds
// the list's File-menu items. Paths are compared byte for byte, as the file system names files:
// m.dat and M.dat are two files.
void memo_fichier(char *path);
// Makes the File-menu item of recent entry k (index 0 to 3), just above item 17; its text shows
// the path as text. Returns the item's id.
int item_fichier_recent(int k);

// Real-time Run and Stop. MesureEnCours is 1 from Run until Stop has given the menus back.
extern int MesureEnCours;
// Turns the fixed end time into Mesure.duree_s and, when valid, NombrePointFin intervals.
// Returns 0, ERR_FIN_ENREGISTREMENT (end time is now) or ERR_NOMBRE_POINTS (over 4000 intervals);
// sets HeureFinFixee to FIN_HEURE or FIN_AUCUNE.
int CalculVerifTempsSurv(void);
// Prefixes the first NombreMesure rows of the Data list with "N°" and the number in four places,
// and selects the last.
void NumerotationMesure(void);
