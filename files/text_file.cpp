// The text measurement file (".dat"): File > Save writes the Data list's rows, one line each
// less its 6-character number prefix, then "FIN"; the reader takes the lines back up to "FIN".
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "formatio.h"
#include "userint.h"
#include "utility.h"

namespace {

// Wide enough for any row the list writers make (prefix, a 59-byte line, slack).
constexpr int TAILLE_LIBELLE = 512;

// A row the reader would not give back as it stands goes out with a zero byte after its text: a
// row "FIN" would end the file, and the carriage return that ends a row would be taken for a
// Windows line end. The reader ends only at a line that is "FIN" and nothing else, drops a
// carriage return only just before the line feed, and keeps the zero, which ends the text.
void ecrire_ligne(FILE *f, const char *ligne) {
    const size_t n = std::strlen(ligne);
    std::fwrite(ligne, 1, n, f);
    if (std::strcmp(ligne, "FIN") == 0 || (n > 0 && ligne[n - 1] == '\r')) std::fputc('\0', f);
    std::fputc('\n', f);
}

// The lines go into a file beside the target, which replaces the target only once it is
// complete: a failed save leaves the previous file as it was.
bool ecrire_fichier(const char *chemin, int progression) {
    ReplaceFile fichier;
    FILE *f = BeginReplaceFile(chemin, &fichier);
    if (!f) return false;

    int affiche = 0;
    char libelle[TAILLE_LIBELLE];
    for (int i = 0; i < inc; i++) {
        const int p = (i * 50 + 50) / inc;
        if (p > affiche) {
            affiche = p;
            char texte[16];
            std::snprintf(texte, sizeof texte, "%i %%", p);
            SetCtrlVal(progression, PANEL_PROGRESS_JAUGE, p);
            SetCtrlVal(progression, PANEL_PROGRESS_TEXTE, texte);
        }
        libelle[0] = '\0';
        // A row that does not fit would go out cut: the save fails rather than lose its end.
        if (GetLabelFromIndex(Fen_graph[Data], PANEL_DATA_LISTE, i, libelle) == VAL_TEXT_CUT) {
            CancelReplaceFile(&fichier);
            return false;
        }
        CopyString(libelle, 0, libelle, 6, -1);
        ecrire_ligne(f, libelle);
    }
    std::fprintf(f, "FIN\n");
    return EndReplaceFile(&fichier) == 0;
}

}  // namespace

void commande_enregistrer(void) {
    if (inc == 0) return;

    char chemin[MAX_PATHNAME_LEN] = "";
    for (;;) {
        int choix = FileSelectPopup("", "*.dat", "*.dat", enregist[langue], VAL_OK_BUTTON, 0, 0, 1, 0, chemin);
        // A path too long to be taken whole is refused rather than cut into another file's name.
        if (choix == VAL_PATH_TOO_LONG) Popup_erreur(ERR_NOM_FICHIER);
        if (choix != 1 && choix != 2) return;
        // Open would read this text file as a packed one: refused before anything is written.
        if (chemin_compresse(chemin)) {
            Popup_erreur(ERR_TYPE_FICHIER);
            return;
        }
        // A name that Open would refuse takes the extension, as a save dialog adds its type's, and
        // the file chosen, when it exists, is left alone: what counts now is the name written.
        if (!chemin_ouvrable(chemin)) {
            if (std::strlen(chemin) + sizeof ".dat" > sizeof chemin) {
                Popup_erreur(ERR_NOM_FICHIER);
                return;
            }
            std::strcat(chemin, ".dat");
            long taille = 0;
            choix = GetFileInfo(chemin, &taille) ? 1 : 2;
        }
        if (choix == 2) break;
        // Default, Enter and Esc all answer No: back to the choice of file.
        if (GenericMessagePopup(enregist[langue], confir2[langue], cmdOui[langue][1], cmdOui[langue][0], "", nullptr,
                                0, 0, 2, 2, 2) == 1)
            break;
    }

    SetWaitCursor(1);
    Fen_princ[PANEL_PROGRESS] = LoadPanel(0, "ZEPHIRAK.UIR", PANEL_PROGRESS);
    InstallPopup(Fen_princ[PANEL_PROGRESS]);

    const bool ok = ecrire_fichier(chemin, Fen_princ[PANEL_PROGRESS]);

    RemovePopup(1);
    DiscardPanel(Fen_princ[PANEL_PROGRESS]);
    SetWaitCursor(0);
    // Reported once the progress pop-up is gone, so that the box is not hidden behind it.
    if (!ok) Popup_erreur(ERR_ECRITURE_FICHIER);
}

int lecture_fichier_texte(const char *path) {
    // A FIFO or a device chosen by name is refused, not waited on.
    FILE *f = OpenRegularStream(path, "rb", -1);
    if (!f) return LECTURE_IMPOSSIBLE;

    // One line past the store is read: "FIN" there ends a full file, anything else makes it too
    // long to be shown whole.
    bool fin = false, trop = false;
    char de_trop[LONGUEUR_LIGNE];
    while (!fin && !trop) {
        const bool plein = NombreMesure >= NB_LIGNES_FICHIER;
        char *ligne = plein ? de_trop : MeasAuto[NombreMesure];
        int n = 0;        // bytes kept, at most LONGUEUR_LIGNE - 1
        int longueur = 0; // bytes of the whole line, its line feed left out
        int dernier = 0;
        int c;
        while ((c = std::getc(f)) != EOF && c != '\n') {
            if (n < LONGUEUR_LIGNE - 1) ligne[n++] = char(c);
            ++longueur;
            dernier = c;
        }
        if (c == EOF && longueur == 0) break;
        // The carriage return of a Windows line end is no part of the line.
        if (dernier == '\r' && longueur <= LONGUEUR_LIGNE - 1) --n;
        ligne[n] = '\0';
        if (std::strcmp(ligne, "FIN") == 0 && longueur - (dernier == '\r') == 3) {
            fin = true;
            break;
        }
        if (plein) {
            trop = true;
            break;
        }
        NombreMesure += 1;
        if (c == EOF) break;
    }
    // A read that failed is a file that cannot be read, not one that ends there.
    const bool erreur = std::ferror(f) != 0;
    std::fclose(f);
    if (erreur) return LECTURE_IMPOSSIBLE;
    return fin ? LECTURE_COMPLETE : trop ? LECTURE_TROP_LONGUE : LECTURE_SANS_FIN;
}
