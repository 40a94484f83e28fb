// Parsing instrument lines into measurement records.
#include "instrument/records.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/zephirak.h"
#include "graph/graph.h"
#include "userint.h"

EnregistrementMesure TabAVG[NB_ENREGISTREMENTS];
EnregistrementMesure TabMAX[NB_ENREGISTREMENTS];
EnregistrementMesure TabMIN[NB_ENREGISTREMENTS];
EnregistrementMesure TabMAN[NB_LIGNES_FICHIER];

namespace {

// A slot's text ends at its zero byte, or at the slot's end if a producer left none.
int longueur_ligne(const char *ligne) {
    const void *zero = std::memchr(ligne, 0, LONGUEUR_LIGNE);
    return zero ? int(static_cast<const char *>(zero) - ligne) : LONGUEUR_LIGNE;
}

char majuscule(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Case-blind search of an upper-case ASCII word in the first `longueur` bytes.
bool contient(const char *ligne, int longueur, const char *mot) {
    const int n = int(std::strlen(mot));
    for (int i = 0; i + n <= longueur; ++i) {
        int k = 0;
        while (k < n && majuscule(ligne[i + k]) == mot[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

// Up to `nombre` characters from column `colonne`, as far as the line goes.
void extraire(const char *ligne, int longueur, int colonne, int nombre, char *dest) {
    int n = 0;
    if (colonne < longueur) n = longueur - colonne < nombre ? longueur - colonne : nombre;
    if (n > 0) std::memcpy(dest, ligne + colonne, size_t(n));
    dest[n] = '\0';
}

int deux_chiffres(const char *ligne, int longueur, int colonne) {
    char texte[3];
    extraire(ligne, longueur, colonne, 2, texte);
    return std::atoi(texte);
}

}  // namespace

// The value field read as a decimal number: blanks, an optional sign, digits with an optional
// point and an optional exponent; what follows is ignored. A field without such a number, or
// with one beyond the range of a double, gives 0.0. Independent of the C locale, which Qt sets
// from the environment (a French one would want a comma).
double ValeurDecimale(const char *texte) {
    const char *p = texte;
    while (*p == ' ' || *p == '\t') ++p;
    bool negatif = false;
    if (*p == '+' || *p == '-') negatif = *p++ == '-';
    const char *debut = p;
    const char *q = p;
    bool chiffres = false;
    while (*q >= '0' && *q <= '9') { ++q; chiffres = true; }
    if (*q == '.') {
        ++q;
        while (*q >= '0' && *q <= '9') { ++q; chiffres = true; }
    }
    if (!chiffres) return 0.0;
    if (*q == 'e' || *q == 'E') {
        const char *e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            q = e;
        }
    }
    double v = 0.0;
    auto r = std::from_chars(debut, q, v, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
    return negatif ? -v : v;
}

namespace {

void analyse_ligne(const char *ligne, EnregistrementMesure *e) {
    const int longueur = longueur_ligne(ligne);

    extraire(ligne, longueur, COLONNE_VALEUR, LARGEUR_VALEUR, e->texte_valeur);
    e->valeur = ValeurDecimale(e->texte_valeur);

    int fin = COLONNE_UNITE;
    while (fin < longueur && ligne[fin] != ' ') ++fin;
    const int taille_unite = int(sizeof e->unite) - 1;
    int n = fin - COLONNE_UNITE;
    extraire(ligne, longueur, COLONNE_UNITE, n < taille_unite ? n : taille_unite, e->unite);

    e->heures = deux_chiffres(ligne, longueur, COLONNE_HEURES);
    e->minutes = deux_chiffres(ligne, longueur, COLONNE_MINUTES);
    e->minutes_jour = e->heures * 60 + e->minutes;

    if (contient(ligne, longueur, "SMOOTH")) e->filtre = FILTRE_SMOOTH;
    else if (contient(ligne, longueur, "PEAK")) e->filtre = FILTRE_PEAK;
    else e->filtre = FILTRE_AUCUN;
}

int borne(int n, int max) {
    return n < 0 ? 0 : (n > max ? max : n);
}

}  // namespace

void TraitementDatalog(void) {
    int a = 0, n = 0, x = 0;
    const int lignes = borne(NombreMesure, NB_LIGNES_FICHIER);
    for (int l = 0; l < lignes; ++l) {
        const char *ligne = MeasAuto[l];
        const int longueur = longueur_ligne(ligne);
        if (a < NB_ENREGISTREMENTS && contient(ligne, longueur, "AVG")) analyse_ligne(ligne, &TabAVG[a++]);
        if (n < NB_ENREGISTREMENTS && contient(ligne, longueur, "MIN")) analyse_ligne(ligne, &TabMIN[n++]);
        if (x < NB_ENREGISTREMENTS && contient(ligne, longueur, "MAX")) analyse_ligne(ligne, &TabMAX[x++]);
    }
}

void TraitementMesMan(void) {
    const int lignes = borne(NombreMesureManuel, NB_LIGNES_FICHIER);
    for (int i = 0; i < lignes; ++i) analyse_ligne(MeasMan[i], &TabMAN[i]);
    IndexTableau(Fen_graph[Data], PANEL_DATA_LISTE, EVENT_VAL_CHANGED, 0, 0, 0);
}
