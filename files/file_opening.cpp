// Opening a measurement file: File > New, the text or packed reader, the kind told by the first
// line (data log, manual measurements or a real-time recording) and its display, the recent-file
// list and the window title.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "formatio.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "userint.h"
#include "utility.h"

namespace {

bool contient(const char *texte, const char *motif) { return FindPattern(texte, 0, -1, motif, 0, 0) != -1; }

// A file written by Save holds the session from its last record to its first: the three-line
// groups are put back in the order of an import, each group's inner order kept. Lines past the
// last whole group (the rows of an import cut short) stay where they are.
void remise_en_ordre(int n) {
    n -= n % 3;
    for (int i = 0; i < (n / 3) / 2; i++)
        for (int j = 0; j < 3; j++) {
            char tampon[LONGUEUR_LIGNE];
            std::memcpy(tampon, MeasAuto[3 * i + j], LONGUEUR_LIGNE);
            std::memcpy(MeasAuto[3 * i + j], MeasAuto[n - 3 - 3 * i + j], LONGUEUR_LIGNE);
            std::memcpy(MeasAuto[n - 3 - 3 * i + j], tampon, LONGUEUR_LIGNE);
        }
}

void affichage_par_type(void) {
    if (contient(MeasAuto[0], "AVG")) {
        TypeDonnees = DONNEES_PGM;
        AutorisationLegende(0);
        remise_en_ordre(NombreMesure);
        TraitementDatalog();
        ComptageSessions();
        AffichageSession();
    } else if (contient(MeasAuto[0], "MEAS")) {
        TypeDonnees = DONNEES_MAN;
        AutorisationLegende(1);
        int gauche = 0;
        GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_LEFT, &gauche);
        if (gauche != 0) Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
        AffichageMesureManuel();
        NombreMesureManuel = NombreMesure;
        TraitementMesMan();
    } else {
        TypeDonnees = DONNEES_SURV;
        AutorisationLegende(0);
        TraceSurv();
    }
}

// Why a file that was read is not opened, as the error to show; 0 when it opens. A file opens
// when the display listed at least one row: every file of data does (a real-time or manual line
// is a row, a data-log record three), so a file that lists none holds no data.
int refus(int lecture, int lignes) {
    if (lecture == LECTURE_IMPOSSIBLE) return ERR_OUVERTURE_FICHIER;
    // More rows than a file of this program holds: said, rather than shown in part.
    if (lecture == LECTURE_TROP_LONGUE) return ERR_NOMBRE_POINTS;
    if (lecture != LECTURE_COMPLETE || lignes == 0) return ERR_FORMAT_FICHIER;
    return 0;
}

}  // namespace

bool chemin_compresse(const char *path) { return contient(path, ".fmd"); }

bool chemin_ouvrable(const char *path) { return contient(path, ".dat") || chemin_compresse(path); }

void ouverture_fichier(char *path) {
    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);

    long taille = 0;
    if (GetFileInfo(path, &taille) == 0) {
        Popup_erreur(ERR_FICHIER_INTROUVABLE);
        return;
    }

    SetWaitCursor(1);
    DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
    NombreMesure = 0;

    const int lecture = chemin_compresse(path) ? lecture_fichier_compresse(path) : lecture_fichier_texte(path);
    const bool affiche = lecture == LECTURE_COMPLETE && NombreMesure > 0;
    if (affiche) affichage_par_type();

    SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONMOINS, ATTR_DIMMED, 1);
    SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONPLUS, ATTR_DIMMED, 1);

    int lignes = 0;
    GetNumListItems(Fen_graph[Data], PANEL_DATA_LISTE, &lignes);
    inc = lignes;

    // A file that does not open is said so, and is not taken for one that did: the title stays
    // the plain one and the recent-file list keeps its files. What its display began to show
    // goes again, as after File > New.
    if (const int code = refus(lecture, lignes)) {
        if (affiche) Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);
        SetWaitCursor(0);
        Popup_erreur(code);
        return;
    }

    memo_fichier(path);

    // The title names the file as text, in capitals; the path itself keeps its bytes and its
    // letters, which name the file here.
    const int barre = FindPattern(path, 0, -1, "/", 0, 1);
    char nom_fichier[MAX_PATHNAME_LEN];
    PathToText(path + barre + 1, nom_fichier, sizeof nom_fichier);
    char titre[sizeof nom_fichier + 16];
    std::snprintf(titre, sizeof titre, "%s - %s", titrepanel, nom_fichier);
    StringUpperCase(titre);
    SetPanelAttribute(Fen_princ[PANEL_PRINC], ATTR_TITLE, titre);

    SetWaitCursor(0);
}
