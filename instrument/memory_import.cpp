// The record-memory dump ("!"): read line by line, sorted into the two line stores, and the lines
// of the kind asked for listed in the Data window as they arrive.
#include <cstdio>
#include <cstring>

#include "core/error_codes.h"
#include "core/zephirak.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "userint.h"

namespace {

const int TAILLE_RECEPTION = 50;  // one line per read
const int FIN_LIGNE = '\n';

// Lines kept of each kind: as many as the record tables hold, so that every listed row has its
// record (the Data-list link and the sessions count on it). Later lines of a full kind are read
// and dropped; the dump still runs to its end, so lines of the other kind that follow are kept.
const int LIGNES_PGM_MAX = 3 * NB_ENREGISTREMENTS;
const int LIGNES_MAN_MAX = NB_ENREGISTREMENTS_MAN;
// A meter that never ends its dump must not hold the program: past this many lines the dump
// is given up as an invalid message, with the rows listed so far kept.
const int LIGNES_DUMP_MAX = 2 * NB_POINTS_MAX;
// A time-out restarts the dump from the meter's first line. The dump goes on as long as each
// restart gets further into the memory than every earlier one; the third time-out in a row
// without that ends it with the port closed.
const int ATTENTES_SANS_PROGRES_MAX = 3;
// Reads spent on the rest of a line that filled the receive buffer. A meter line and its line
// end fit in two reads; line noise may make a line longer. A line still going after these reads
// counts as a time-out, so a line that never ends costs about two seconds a restart at 1200
// baud, and three restarts at most.
const int LECTURES_RESTE_MAX = 4;

bool contient_er2(const char *octets, int n) {
    for (int i = 0; i + 3 <= n; ++i) {
        if ((octets[i] == 'E' || octets[i] == 'e') && (octets[i + 1] == 'R' || octets[i + 1] == 'r') &&
            octets[i + 2] == '2')
            return true;
    }
    return false;
}

enum Lecture {
    LIGNE,    // a line, or the end line (count at most 1)
    ATTENTE,  // the time-out ended the read
    ECHEC,    // the read failed: the meter is unplugged or the line hung up
};

// How a read ended, from the error it left. A port that is not open fails at once as well; its
// opening has already reported the error, and the dump ends there as at an end line.
Lecture issue(int erreur) {
    if (erreur == RS232_ERR_TIMEOUT) return ATTENTE;
    if (erreur < 0 && erreur != RS232_ERR_PORT_NOT_OPEN) return ECHEC;
    return LIGNE;
}

// One read of the dump. A line that fills the buffer has not ended there: its start is kept and
// the rest is read away up to the line feed, so that the next read begins a line and one long
// line is never taken for two. The window is repainted between those reads.
int lire_ligne(int port, char *buffer, Lecture *etat) {
    int count = ComRdTerm(port, buffer, TAILLE_RECEPTION, FIN_LIGNE);
    *etat = issue(ReturnRS232Err());
    for (int lectures = 0, n = count; *etat == LIGNE && n == TAILLE_RECEPTION; ++lectures) {
        if (lectures == LECTURES_RESTE_MAX) {
            *etat = ATTENTE;
            break;
        }
        ProcessDrawEvents();
        char reste[TAILLE_RECEPTION];
        n = ComRdTerm(port, reste, TAILLE_RECEPTION, FIN_LIGNE);
        *etat = issue(ReturnRS232Err());
    }
    return count;
}

void lister(char *ligne, int position) {
    char *u = ligne;
    while (*u && *u != 'u' && *u != 'U') ++u;
    if (*u) *u = '\xB5';

    char row[LONGUEUR_LIGNE + 16];
    FormatLigneListe(row, int(sizeof row), position + 1, ligne);
    InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, position, row, row);
    SetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, position);
    // inc counts the rows on show, so that Save finds them when the import fails half-way.
    ++inc;
    ProcessDrawEvents();
}

// The count bytes of one read: a stray first byte dropped, the carriage return before the line
// feed dropped, then stored by kind.
void traiter_ligne(const char *recu, int count, int type, int *nb_pgm, int *nb_man) {
    const int debut = (recu[0] != ' ' && recu[0] != 'D') ? 1 : 0;
    char texte[LONGUEUR_LIGNE];
    const int n = count - 1 - debut;  // count <= TAILLE_RECEPTION < LONGUEUR_LIGNE
    std::memcpy(texte, recu + debut, size_t(n));
    texte[n] = '\0';
    const int longueur = int(std::strlen(texte));

    if (longueur >= COLONNE_TYPE + 4 && std::memcmp(texte + COLONNE_TYPE, "MEAS", 4) == 0) {
        if (*nb_man >= LIGNES_MAN_MAX) return;
        char *slot = MeasMan[*nb_man];
        std::memcpy(slot, texte, size_t(longueur) + 1);
        if (type == DONNEES_MAN) {
            lister(slot, *nb_man);
            ++NombreMesureManuel;
            ++NombreMesure;
        }
        ++*nb_man;
    } else {
        if (*nb_pgm >= LIGNES_PGM_MAX) return;
        char *slot = MeasAuto[*nb_pgm];
        std::memcpy(slot, texte, size_t(longueur) + 1);
        if (type == DONNEES_PGM) {
            lister(slot, *nb_pgm);
            ++NombreMesure;
        }
        ++*nb_pgm;
    }
}

// A restarted dump comes again from the meter's first line: what this dump stored and listed so
// far goes, so that its lines are neither listed twice nor parsed out of step.
void recommencer(int *nb_pgm, int *nb_man, int type) {
    const int listees = type == DONNEES_MAN ? *nb_man : *nb_pgm;
    *nb_pgm = 0;
    *nb_man = 0;
    NombreMesure = 0;
    NombreMesureManuel = 0;
    if (listees > 0) {
        DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, listees);
        inc -= listees;
    }
}

}  // namespace

void FormatLigneListe(char *row, int size, int numero, const char *ligne) {
    if (size <= 0) return;
    if (numero >= 1000) std::snprintf(row, size_t(size), "N\xB0%d%s", numero, ligne);
    else std::snprintf(row, size_t(size), "N\xB0%3d %s", numero, ligne);
}

int Recuperation_Data_Log(int type) {
    const int port = Mesure.port_com;
    char buffer[TAILLE_RECEPTION];
    int nb_pgm = 0, nb_man = 0;
    int lignes = 0;
    // Lines handled since the last "!", and the most any earlier "!" gave.
    int lignes_essai = 0, meilleur_essai = 0;
    int attentes_sans_progres = 0;
    // A restart's lines replace the earlier ones only once the meter answers it: a meter that
    // stays silent, or a port that does not open again, leaves the rows received so far.
    bool relance = false;
    // The silence came inside a line: asked again, the meter first sends the rest of that line,
    // up to its line feed, and only then its memory from the first line.
    bool reste_attendu = false;

    FlushInQ(port);
    ComWrtByte(port, '!');
    NombreMesure = 0;
    NombreMesureManuel = 0;

    for (;;) {
        Lecture etat;
        const int count = lire_ligne(port, buffer, &etat);
        if (etat == ECHEC) {
            // Marked closed, so that the next import opens the port again.
            CloseCom(port);
            Port_Serie_Ouvert = 0;
            return ERR_TIME_OUT;
        }
        // Tested on every read, a restarted one too: a meter that answers the restart with ER2
        // and then stays silent would otherwise restart for ever, storing "ER2" each time.
        if (contient_er2(buffer, count)) return ERR_POSITION_COMMUTATEUR;
        if (etat == ATTENTE) {
            if (count > 0) reste_attendu = true;
            if (lignes_essai > meilleur_essai) {
                meilleur_essai = lignes_essai;
                attentes_sans_progres = 1;
            } else {
                ++attentes_sans_progres;
            }
            if (attentes_sans_progres == ATTENTES_SANS_PROGRES_MAX) {
                CloseCom(port);
                Port_Serie_Ouvert = 0;
                return ERR_TIME_OUT;
            }
            // The meter starts its memory again; Init_RS232 has flushed both queues.
            CloseCom(port);
            Init_RS232(port);
            ComWrtByte(port, '!');
            lignes_essai = 0;
            relance = true;
            continue;
        }
        // Neither a line nor the end, whatever its length; nor progress of the restart.
        if (reste_attendu) {
            reste_attendu = false;
            continue;
        }
        if (relance && ReturnRS232Err() >= 0) {
            recommencer(&nb_pgm, &nb_man, type);
            lignes = 0;
            relance = false;
        }
        if (count <= 1) return 0;  // the end line, or a read on a port that is not open
        traiter_ligne(buffer, count, type, &nb_pgm, &nb_man);
        ++lignes_essai;
        if (++lignes == LIGNES_DUMP_MAX) {
            CloseCom(port);
            Port_Serie_Ouvert = 0;
            return ERR_TIME_OUT;
        }
    }
}
