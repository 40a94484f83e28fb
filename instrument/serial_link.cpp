// The serial port of the field meter: opened on first need with fixed settings.
#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "instrument/instrument.h"
#include "rs232.h"

namespace {
const long VITESSE = 1200;
const int PARITE = 0;
const int BITS_DONNEES = 8;
const int BITS_STOP = 1;
const int FILE_ENTREE = 512;
const int FILE_SORTIE = 512;
const double ATTENTE_S = 0.5;
}  // namespace

int Init_RS232(int port) {
    Port_Serie_Ouvert = 1;
    int resultat = OpenComConfig(port, "", VITESSE, PARITE, BITS_DONNEES, BITS_STOP, FILE_ENTREE, FILE_SORTIE);
    if (resultat != 0) {
        CloseCom(port);
        Popup_erreur(ERR_TIME_OUT);
        Port_Serie_Ouvert = 0;
    }
    // After a failed open these report errors that nobody needs.
    SetXMode(port, 1);
    FlushInQ(port);
    FlushOutQ(port);
    SetComTime(port, ATTENTE_S);
    return resultat;
}
