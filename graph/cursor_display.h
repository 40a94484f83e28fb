// Graph cursor 1 and the Display window; the variation cursors kept across a change of size.
#pragma once
#include <cstddef>

// A reading's value as the Display window shows it: a field of five characters ("%f[w5]").
void texte_valeur(char *texte, size_t taille, double valeur);
// The time of day of reading `point` of the real-time curve, "hh:mm:ss", counted from the start
// time by the interval; a run or a file through midnight goes on at 00.
void heure_point_surv(char *texte, size_t taille, int point);

// When the graph (control 3 of panel) has more than one cursor: reads cursors 2 and 3 into the
// four doubles, or puts them back there. With one cursor, nothing is read or written.
void memo_curseur(int panel, double *x2, double *y2, double *x3, double *y3);
void restor_curseur(int panel, double x2, double y2, double x3, double y3);

// Cursor read-outs of the legend strip.
int maj_valeurs_curseurs(void);
