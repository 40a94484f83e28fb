// One real-time reading: the "?" exchange with the meter, the "&" status at its cadence, the
// checks of the reply and the Display window. What the reading then does with the value (list,
// curve, alarms) is in realtime_curve.cpp.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/error_codes.h"
#include "core/zephirak.h"
#include "formatio.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "userint.h"

int CapteurANT;

namespace {

const int LONGUEUR_REPONSE = 50;
const int LONGUEUR_ETAT = 70;
const int FIN_REPONSE = 4;  // EOT
const int CODE_ANTENNE = 255;

// Position of the tag in the first `taille` bytes, regardless of case, or -1. A zero byte (line
// noise) would end a string search there, so each stretch between zeros is searched.
int cherche(const char *octets, int taille, const char *motif) {
    for (int i = 0; i < taille; i += (int)std::strlen(octets + i) + 1) {
        int p = FindPattern(octets + i, 0, -1, motif, 0, 0);
        if (p != -1) return i + p;
    }
    return -1;
}

bool contient(const char *octets, int taille, const char *motif) { return cherche(octets, taille, motif) != -1; }

void fermer_port(int port) {
    CloseCom(port);
    Port_Serie_Ouvert = 0;
}

// Blanks, then a decimal number as the value field writes it (sign, digits, a point, an
// exponent), then blanks, to the end of the `n` bytes; or blanks alone, which read as no value.
bool champ_en_forme(const char *champ, int n) {
    int i = 0;
    while (i < n && champ[i] == ' ') i++;
    if (i == n) return true;
    const int debut = i;
    if (champ[i] == '+' || champ[i] == '-') i++;
    bool chiffres = false;
    while (i < n && champ[i] >= '0' && champ[i] <= '9') { i++; chiffres = true; }
    if (i < n && champ[i] == '.') {
        i++;
        while (i < n && champ[i] >= '0' && champ[i] <= '9') { i++; chiffres = true; }
    }
    if (!chiffres) return false;
    if (i < n && (champ[i] == 'e' || champ[i] == 'E')) {
        i++;
        if (i < n && (champ[i] == '+' || champ[i] == '-')) i++;
        if (i == n || champ[i] < '0' || champ[i] > '9') return false;
        while (i < n && champ[i] >= '0' && champ[i] <= '9') i++;
    }
    const int fin = i;
    while (i < n && champ[i] == ' ') i++;
    if (i != n) return false;
    // A figure beyond a double is no reading either.
    const char *nombre = champ + debut + (champ[debut] == '+' ? 1 : 0);
    double v = 0.0;
    const auto lu = std::from_chars(nombre, champ + fin, v, std::chars_format::general);
    return lu.ec == std::errc() && lu.ptr == champ + fin && std::isfinite(v);
}

// What the meter sends when asked for a reading: "DT" when busy, "ER1" for the switch, or the
// reading, whose value field (columns 25-32 after the leading byte) is there whole and holds a
// number or blanks. Noise, another program's traffic, a line that is not a reply or one cut
// before the end of its value has none of these forms: a reply that stops short of the field
// would read as 0, or as the first digits of the value, and that is no reading. The unit
// letter is not tested: an unknown one keeps the run's unit.
bool forme_de_lecture(const char *tampon, int lus) {
    if (contient(tampon, lus, "DT")) return true;
    if (lus >= 3 && std::strncmp(tampon, "ER1", 3) == 0) return true;
    const char *reponse = tampon;
    if (lus > 0 && reponse[0] != '\r') {
        reponse++;
        lus--;
    }
    if (lus >= 3 && std::strncmp(reponse, "ER1", 3) == 0) return true;
    if (lus < 25 + 8) return false;
    return champ_en_forme(reponse + 25, 8);
}

enum Reponse {
    REPONSE_LUE,
    PAS_DE_REPONSE,  // the time-out ended the read, or what came is no reply
    ECHEC_LECTURE,   // the read failed: a port that is not open, or a line that hung up
};

// Sends "?" and reads the reply into a zeroed area, its count into *lus. A reply ends with its
// EOT within the 50 bytes of the read; one that fills them is whole only if the EOT comes next.
Reponse demande(int port, char *reponse, int *lus) {
    std::memset(reponse, 0, LONGUEUR_REPONSE + 1);
    FlushInQ(port);
    ComWrtByte(port, '?');
    *lus = ComRdTerm(port, reponse, LONGUEUR_REPONSE, FIN_REPONSE);
    if (ReturnRS232Err() == RS232_ERR_TIMEOUT) return PAS_DE_REPONSE;
    if (*lus < 0) return ECHEC_LECTURE;
    if (*lus == LONGUEUR_REPONSE) {
        char suite;
        const int n = ComRdTerm(port, &suite, 1, FIN_REPONSE);
        const int erreur = ReturnRS232Err();
        if (n < 0 && erreur != RS232_ERR_TIMEOUT) return ECHEC_LECTURE;
        if (n != 0 || erreur != 0) return PAS_DE_REPONSE;
    }
    return forme_de_lecture(reponse, *lus) ? REPONSE_LUE : PAS_DE_REPONSE;
}

// The whole number in the 6 characters that start `decalage` bytes after the tag.
int champ(const char *etat, int position, int decalage) {
    char texte[7];
    std::memcpy(texte, etat + position + decalage, 6);
    texte[6] = '\0';
    return std::atoi(texte);
}

int echange_etat(int port) {
    // Room past the 70 bytes, so that a tag near the end reads zeros, not beyond the area.
    char etat[LONGUEUR_ETAT + 16];
    std::memset(etat, 0, sizeof etat);
    ComWrtByte(port, '&');
    // The count and a time-out are not looked at: the tags decide. A line that hung up is gone,
    // though: marked closed, so that the next Run opens the port again.
    if (ComRd(port, etat, LONGUEUR_ETAT) < 0 && ReturnRS232Err() != RS232_ERR_TIMEOUT) {
        fermer_port(port);
        return ERR_TIME_OUT;
    }

    int bat = cherche(etat, LONGUEUR_ETAT, "BAT");
    if (bat == -1) {
        fermer_port(port);
        return ERR_TIME_OUT;
    }
    SetCtrlAttribute(Fen_graph[Afficheur], PANEL_AFFICHEUR_BATTERIE, ATTR_VISIBLE, champ(etat, bat, 6) < 10 ? 1 : 0);

    int capt = cherche(etat, LONGUEUR_ETAT, "CAPT");
    if (capt == -1) return ERR_TIME_OUT;
    CapteurANT = champ(etat, capt, 6) == CODE_ANTENNE ? 1 : 0;
    return 0;
}

bool etat_du(void) {
    if (Mesure.intervalle_s <= 5.0) return NombreMesure == 0;
    return NombreMesure % 4 == 0;
}

// Columns 25-32, read as the record lines' values are; a field without a number reads 0.
double valeur_lue(const char *reponse) {
    char champ_valeur[9];
    std::memcpy(champ_valeur, reponse + 25, 8);
    champ_valeur[8] = '\0';
    return ValeurDecimale(champ_valeur);
}

// 0, or ERR_CHANGEMENT_COMMUTATEUR when the unit left the run's one.
int unite(char lettre) {
    const char *texte = nullptr;
    switch (lettre) {
    case 'V': texte = "V/m"; break;
    case 'A': texte = "A/m"; break;
    case 'u': texte = "\xB5W/cm\xB2"; break;
    default: return 0;
    }
    if (NombreMesure != 0 && std::strcmp(UniteMesure, texte) != 0) return ERR_CHANGEMENT_COMMUTATEUR;
    std::strcpy(UniteMesure, texte);
    return 0;
}

void affiche(const char *valeur, const char *heure, int filtre) {
    const int panneau = Fen_graph[Afficheur];
    SetCtrlVal(panneau, PANEL_AFFICHEUR_VALEUR, CapteurANT == 1 ? "ANT" : valeur);
    SetCtrlVal(panneau, PANEL_AFFICHEUR_UNITE, UniteMesure);
    SetCtrlVal(panneau, PANEL_AFFICHEUR_HEURE, heure);
    SetCtrlAttribute(panneau, PANEL_AFFICHEUR_SMOOTH, ATTR_VISIBLE, filtre == FILTRE_SMOOTH ? 1 : 0);
    SetCtrlAttribute(panneau, PANEL_AFFICHEUR_PEAK, ATTR_VISIBLE, filtre == FILTRE_PEAK ? 1 : 0);
}

}  // namespace

int RecuperationMesure(void) {
    const int port = Mesure.port_com;
    char tampon[LONGUEUR_REPONSE + 1];

    // A reply that is none counts as a time-out: the link restarts once.
    int lus = 0;
    Reponse r = demande(port, tampon, &lus);
    if (r == PAS_DE_REPONSE) {
        fermer_port(port);
        Init_RS232(Mesure.port_com);
        r = demande(port, tampon, &lus);
        if (r == PAS_DE_REPONSE) {
            fermer_port(port);
            return ERR_TIME_OUT;
        }
    }
    // A port that failed (or failed to reopen) reads nothing: that is no reading of 0.
    if (r == ECHEC_LECTURE) {
        fermer_port(port);
        return ERR_TIME_OUT;
    }

    if (etat_du()) {
        int code = echange_etat(port);
        if (code != 0) return code;
    }

    if (contient(tampon, lus, "DT")) return ERR_MESURES_AUTO;

    if (std::strncmp(tampon, "ER1", 3) == 0) return ERR_POSITION_COMMUTATEUR;
    // Any first byte but a carriage return goes, a zero byte of line noise as well.
    char *reponse = tampon;
    if (lus > 0 && reponse[0] != '\r') {
        reponse++;
        lus--;
    }
    if (std::strncmp(reponse, "ER1", 3) == 0) return ERR_POSITION_COMMUTATEUR;

    // Past the reply the area is zero: a reply that ends with its value has no unit letter.
    double valeur = MoyenneGlissante(valeur_lue(reponse));
    int code = unite(reponse[33]);
    if (code != 0) return code;

    int filtre = FILTRE_AUCUN;
    if (contient(reponse, lus, "SMOOTH"))
        filtre = FILTRE_SMOOTH;
    else if (contient(reponse, lus, "PEAK"))
        filtre = FILTRE_PEAK;

    char heure[40];
    PositionMesure(heure);
    char texte[400];
    valeur = ArrondiMesure(valeur, texte);
    affiche(texte, heure, filtre);
    AjoutMesure(heure, valeur, filtre);
    return 0;
}
