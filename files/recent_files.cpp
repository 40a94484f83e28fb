// The recent-file list: the four files opened last, newest first, as File-menu items just above
// item 17. An entry is "__", its digit, a blank and the path; 5 bytes or fewer is empty. Paths
// are kept and compared byte for byte: here a path in other letters names another file, so an
// upper-cased entry could never be opened again, and m.dat is not M.dat.
#include <cstdio>
#include <cstring>

#include "core/zephirak.h"
#include "files/files.h"
#include "formatio.h"
#include "userint.h"

namespace {

constexpr int TAILLE_ENTREE = (int)sizeof nom[0];
// "__", the digit and the blank come before the path.
constexpr int CHEMIN_MAX = TAILLE_ENTREE - 1 - 4;

bool remplie(int k) { return StringLength(nom[k]) > 5; }

bool meme_chemin(const char *path, int k) { return remplie(k) && CompareStrings(path, 0, nom[k], 4, 1) == 0; }

bool marquee(int k) {
    char marque[4] = {'_', '_', char('1' + k), '\0'};
    return FindPattern(nom[k], 0, 3, marque, 0, 0) != -1;
}

// Entry `to` becomes its own mark followed by entry `from` from its blank on; an entry without
// its mark moves nothing and leaves `to` empty.
void descend(int from, int to) {
    if (!marquee(from)) {
        nom[to][0] = '\0';
        return;
    }
    char texte[TAILLE_ENTREE];
    std::snprintf(texte, sizeof texte, "__%c%s", '1' + to, nom[from] + 3);
    std::memcpy(nom[to], texte, sizeof texte);
}

}  // namespace

int item_fichier_recent(int k) {
    // The mark as it stands, then the path as text.
    char texte[TAILLE_ENTREE];
    const size_t marque = strnlen(nom[k], 4);
    std::memcpy(texte, nom[k], marque);
    texte[marque] = '\0';
    if (marque == 4) PathToText(nom[k] + 4, texte + 4, TAILLE_ENTREE - 4);
    return NewMenuItem(menu, MENU_FICHIER, texte, MENU_FICHIER_RECENTS, 0, Gestion_fichier, 0);
}

void memo_fichier(char *path) {
    // Entries hold any path the dialog gives; a longer one could never have been opened.
    if (StringLength(path) == 0 || StringLength(path) > CHEMIN_MAX) return;
    if (meme_chemin(path, 0)) return;

    if (meme_chemin(path, 2)) {
        descend(1, 2);
    } else if (!meme_chemin(path, 1)) {
        if (marquee(2)) descend(2, 3);
        if (marquee(1)) descend(1, 2);
    }
    if (marquee(0)) descend(0, 1);
    // Only a list with gaps (from a hand-edited settings file) can keep the path further down.
    for (int k = 1; k < NB_FICHIERS_RECENTS; k++)
        if (meme_chemin(path, k)) nom[k][0] = '\0';
    std::snprintf(nom[0], sizeof nom[0], "__1 %s", path);

    for (int k = 0; k < NB_FICHIERS_RECENTS; k++) {
        if (fichier_menu[k] != 0) DiscardMenuItem(menu, fichier_menu[k]);
        fichier_menu[k] = 0;
    }
    for (int k = 0; k < NB_FICHIERS_RECENTS; k++)
        if (remplie(k)) fichier_menu[k] = item_fichier_recent(k);
}
