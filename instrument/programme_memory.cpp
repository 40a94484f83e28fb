// The instrument's programme memory: "*" is answered with twelve text lines, each listed in the
// Data window as it comes, without parsing.
#include <cstring>

#include "core/error_codes.h"
#include "core/zephirak.h"
#include "graph/graph.h"
#include "instrument/programme_memory.h"
#include "rs232.h"
#include "userint.h"

namespace {

const int NB_LIGNES = 12;
const int TAILLE_RECEPTION = 50;  // one line per read
const int FIN_LIGNE = '\r';

// What a line's meaningful text starts with; anything before it (the line feed that ends the
// previous line) is dropped.
bool debut_de_texte(char c) { return c == 'L' || c == ' ' || c == 'H' || c == 'D' || c == 'S'; }

}  // namespace

int Recu_Mem_Programme(void) {
    const int port = Mesure.port_com;
    const int liste = Fen_graph[Data];
    inc = 0;
    FlushInQ(port);

    int gauche = 0;
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_LEFT, &gauche);
    if (gauche != 0) Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);

    ComWrtByte(port, '*');
    for (int i = 0; i < NB_LIGNES; i++) {
        char recu[TAILLE_RECEPTION];
        int count = ComRdTerm(port, recu, TAILLE_RECEPTION, FIN_LIGNE);
        int erreur = ReturnRS232Err();
        // A line fills at most the 50 bytes of the read before its carriage return. One that
        // runs on is no programme line: an invalid message, as a time-out is.
        if (count == TAILLE_RECEPTION && erreur == 0) {
            char suite;
            const int n = ComRdTerm(port, &suite, 1, FIN_LIGNE);
            erreur = ReturnRS232Err();
            if (n > 0) return ERR_TIME_OUT;
            if (n < 0) count = n;
        }
        if (erreur == RS232_ERR_TIMEOUT) return ERR_TIME_OUT;
        // The meter unplugged: marked closed, so that the next exchange opens the port again.
        if (count < 0 && erreur != RS232_ERR_PORT_NOT_OPEN) {
            CloseCom(port);
            Port_Serie_Ouvert = 0;
            return ERR_TIME_OUT;
        }

        // On a port that is not open (its opening has shown error 20) the read gives a negative
        // count: nothing to trim, an empty row.
        int retire = 0;
        while (retire < count && !debut_de_texte(recu[retire])) retire++;
        if (retire == count - 1) return ERR_TIME_OUT;

        char ligne[TAILLE_RECEPTION + 1] = "";
        if (count > retire) {
            std::memcpy(ligne, recu + retire, size_t(count - retire));
            ligne[count - retire] = '\0';
        }
        InsertListItem(liste, PANEL_DATA_LISTE, i, ligne, ligne);
        SetCtrlIndex(liste, PANEL_DATA_LISTE, 0);
        ProcessDrawEvents();
        NombreMesure += 1;
        inc += 1;
    }
    return 0;
}
