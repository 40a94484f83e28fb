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
// A meter that never ends its dump, or goes silent again after every restart, must not hold
// the program: past these bounds the dump ends as at an end line, or as at the third time-out.
const int LIGNES_DUMP_MAX = 2 * NB_POINTS_MAX;
const int ATTENTES_DUMP_MAX = 5;
const int ATTENTES_DE_SUITE_MAX = 3;
// Reads spent on the rest of an overlong line before it counts as an invalid message.
const int LECTURES_RESTE_MAX = 10;

bool contient_er2(const char *octets, int n) {
    for (int i = 0; i + 3 <= n; ++i) {
        if ((octets[i] == 'E' || octets[i] == 'e') && (octets[i + 1] == 'R' || octets[i + 1] == 'r') &&
            octets[i + 2] == '2')
            return true;
    }
    return false;
}

// One read of the dump. A line that fills the buffer has not ended there: its start is kept and
// the rest is read away up to the line feed, so that the next read begins a line and one long
// line is never taken for two. *attente is set when the time-out ended the read.
int lire_ligne(int port, char *buffer, bool *attente) {
    int count = ComRdTerm(port, buffer, TAILLE_RECEPTION, FIN_LIGNE);
    int erreur = ReturnRS232Err();
    if (count == TAILLE_RECEPTION && erreur == 0) {
        char reste[TAILLE_RECEPTION];
        int n = TAILLE_RECEPTION;
        for (int lectures = 0; n == TAILLE_RECEPTION && erreur == 0 && lectures < LECTURES_RESTE_MAX; ++lectures) {
            n = ComRdTerm(port, reste, TAILLE_RECEPTION, FIN_LIGNE);
            erreur = ReturnRS232Err();
        }
        if (n == TAILLE_RECEPTION && erreur == 0) erreur = RS232_ERR_TIMEOUT;
    }
    *attente = erreur == RS232_ERR_TIMEOUT;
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
    int attentes_de_suite = 0, attentes = 0, lignes = 0;

    FlushInQ(port);
    ComWrtByte(port, '!');
    NombreMesure = 0;
    NombreMesureManuel = 0;

    for (;;) {
        bool attente = false;
        const int count = lire_ligne(port, buffer, &attente);
        // Tested on every read, a restarted one too: a meter that answers the restart with ER2
        // and then stays silent would otherwise restart for ever, storing "ER2" each time.
        if (contient_er2(buffer, count)) return ERR_POSITION_COMMUTATEUR;
        if (attente) {
            ++attentes;
            if (++attentes_de_suite == ATTENTES_DE_SUITE_MAX || attentes == ATTENTES_DUMP_MAX) {
                CloseCom(port);
                Port_Serie_Ouvert = 0;
                return ERR_TIME_OUT;
            }
            // The meter starts its memory again; Init_RS232 has flushed both queues.
            CloseCom(port);
            Init_RS232(port);
            ComWrtByte(port, '!');
            continue;
        }
        attentes_de_suite = 0;
        if (count <= 1) return 0;  // the end line, or a read on a port that failed
        traiter_ligne(buffer, count, type, &nb_pgm, &nb_man);
        if (++lignes == LIGNES_DUMP_MAX) return 0;
    }
}
