// The packed measurement file (".fmd"): a 33-byte header with the record count at bytes 29-32,
// then 7-byte records, each decoded into the instrument line the line parser reads.
#include <cstdio>
#include <cstring>

#include "core/zephirak.h"
#include "files/files.h"
#include "utility.h"

namespace {

constexpr int TAILLE_ENTETE = 33;
constexpr int TAILLE_ENREGISTREMENT = 7;

// Value codes 13 to 15 stand for nothing.
void ajoute_caractere(char *ligne, int code) {
    static const char caracteres[] = "0123456789.- ";
    if (code < 13) std::strncat(ligne, &caracteres[code], 1);
}

// Hours and minutes of 0 to 99 take two digits; a byte that needs more would shift the rest of
// the line, so it is written as "**" (which reads back as 0).
void ajoute_nombre(char *ligne, signed char valeur, char apres) {
    char texte[8];
    if (valeur >= -9 && valeur <= 99) std::snprintf(texte, sizeof texte, "%02d%c", int(valeur), apres);
    else std::snprintf(texte, sizeof texte, "**%c", apres);
    std::strcat(ligne, texte);
}

}  // namespace

void Decompression(const unsigned char *record, int index) {
    if (index < 0 || index >= NB_POINTS_MAX) return;
    const unsigned b0 = record[0], b1 = record[1], b2 = record[2], b3 = record[3];

    // At most 3 + 3 + 3 + 3 + 7 + 5 + 5 + 2 + 6 = 37 bytes.
    char ligne[LONGUEUR_LIGNE] = "";
    std::strcpy(ligne, (b0 & 0x01) ? "DT " : "   ");
    ajoute_nombre(ligne, static_cast<signed char>(record[4]), ':');
    ajoute_nombre(ligne, static_cast<signed char>(record[5]), ' ');
    std::strcat(ligne, (b0 & 0x02) ? "MR " : "   ");
    std::strcat(ligne, (b0 & 0x04) ? "SMOOTH " : (b0 & 0x08) ? "  PEAK " : "       ");
    if (!(b0 & 0x80)) {
        switch ((b0 >> 4) & 0x07) {
        case 4: std::strcat(ligne, "MEAS "); break;
        case 2: std::strcat(ligne, "AVG  "); break;
        case 1: std::strcat(ligne, "MAX  "); break;
        case 0: std::strcat(ligne, "MIN  "); break;
        default: break;
        }
    }
    ajoute_caractere(ligne, b1 & 0x0F);
    ajoute_caractere(ligne, b2 >> 4);
    ajoute_caractere(ligne, b2 & 0x0F);
    ajoute_caractere(ligne, b3 >> 4);
    ajoute_caractere(ligne, b3 & 0x0F);
    std::strcat(ligne, "  ");
    switch (b1 >> 4) {
    case 0: std::strcat(ligne, "V/m"); break;
    case 1: std::strcat(ligne, "A/m"); break;
    case 2: std::strcat(ligne, "\xB5W/cm\xB2"); break;
    default: break;
    }
    std::memcpy(MeasAuto[index], ligne, LONGUEUR_LIGNE);
}

int lecture_fichier_compresse(const char *path) {
    // A FIFO or a device chosen by name is refused, not waited on.
    FILE *f = OpenRegularStream(path, "rb", -1);
    if (!f) return LECTURE_IMPOSSIBLE;

    // A read that failed is a file that cannot be read; one that ends early is no file of ours.
    auto fin_courte = [f]() {
        const bool erreur = std::ferror(f) != 0;
        std::fclose(f);
        NombreMesure = 0;
        return erreur ? LECTURE_IMPOSSIBLE : LECTURE_REFUSEE;
    };
    unsigned char entete[TAILLE_ENTETE];
    if (std::fread(entete, 1, sizeof entete, f) != sizeof entete) return fin_courte();
    const unsigned long nombre = entete[29] + 256ul * entete[30] + 65536ul * entete[31] + 16777216ul * entete[32];
    // The store holds NB_POINTS_MAX lines. A larger count is said as such when the file holds
    // every record it counts; one that holds fewer is no file of ours.
    if (nombre > NB_POINTS_MAX) {
        const long taille = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
        const bool entier =
            taille >= 0 && (unsigned long long)taille >= TAILLE_ENTETE + TAILLE_ENREGISTREMENT * 1ull * nombre;
        std::fclose(f);
        return entier ? LECTURE_TROP_LONGUE : LECTURE_REFUSEE;
    }

    const int n = int(nombre);
    for (int i = 0; i < n; i++) {
        unsigned char record[TAILLE_ENREGISTREMENT];
        // A file shorter than its count says is refused rather than shown in part.
        if (std::fread(record, 1, sizeof record, f) != sizeof record) return fin_courte();
        Decompression(record, i);
    }
    NombreMesure = n;
    std::fclose(f);
    return LECTURE_COMPLETE;
}
