// The settings file "zephirak.ini" in the program's directory, read once at start-up and
// written at each File > Exit, and the quit routine. One value per line:
//   1 save on exit, 2 serial port, 3 Excel working directory, 4-13 the ten colours,
//   14 language, 15-18 main window top, left, height, width, 19 its zoom state, 20 "***",
//   21-24 the four recent files.
// Every write goes through the layer's whole-file save: beside the file, synced, renamed over it
// once complete (or, in a read-only folder, over the file in place once complete), so a crash
// or a full disk leaves the previous settings whole.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "files/files.h"
#include "graph/graph.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

// The main window's top, left, height, width and zoom state, in the order of lines 15 to 19.
int rep[5];

namespace {

const int LIGNE_MAX = 300;  // a line buffer; the rest of a longer line is skipped
// Far more than 24 lines of the longest paths: anything larger is no settings file, and a FIFO
// or a device is none either (it could hold the start-up for ever).
const long long TAILLE_MAX = 1 << 20;
const char FIN_REGLAGES[] = "***";

const int couleurs_defaut[NB_COULEURS] = {
    0x00FFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xC0C0C0, 0x000080, 0xC0C0C0, 0xFFFF00, 0xFF0000, 0x000000,
};

// Reads the next line into buf (size bytes, zero-terminated) without its "\n" or "\r\n"; the
// part that does not fit is skipped. false when the file has no more lines.
bool lire_ligne(FILE *f, char *buf, size_t size) {
    size_t n = 0;
    bool lu = false, coupe = false;
    int c;
    while ((c = std::getc(f)) != EOF) {
        lu = true;
        if (c == '\n') break;
        if (n + 1 < size) buf[n++] = char(c);
        else coupe = true;
    }
    if (!coupe && n > 0 && buf[n - 1] == '\r') --n;
    buf[n] = '\0';
    return lu;
}

// A whole line holding one decimal integer, blanks around it allowed. Numbers beyond the range
// of an int are taken as its nearest bound. The value is left alone when the line holds none.
bool lire_entier(FILE *f, int *valeur) {
    char ligne[LIGNE_MAX];
    if (!lire_ligne(f, ligne, sizeof ligne)) return false;
    char *fin = nullptr;
    errno = 0;
    long v = std::strtol(ligne, &fin, 10);
    if (fin == ligne) return false;
    while (*fin == ' ' || *fin == '\t') ++fin;
    if (*fin != '\0') return false;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    *valeur = int(v);
    return true;
}

void marques_port(void) {
    int com1 = Mesure.port_com == 1;
    SetMenuBarAttribute(menu, MENU_PARAMETRE_COM1, ATTR_CHECKED, com1);
    SetMenuBarAttribute(menu, MENU_PARAMETRE_COM2, ATTR_CHECKED, !com1);
}

struct Ecriture {
    ReplaceFile r;
    FILE *f = nullptr;
};

bool commencer(Ecriture &e) {
    e.f = BeginReplaceFile(rep_ini, &e.r);
    return e.f != nullptr;
}

// true when the whole content reached the disk and replaced the settings file.
bool terminer(Ecriture &e) {
    e.f = nullptr;
    return EndReplaceFile(&e.r) == 0;
}

void ecrire_reglages(FILE *f, int enregistrer) {
    std::fprintf(f, "%i\n", enregistrer);
    std::fprintf(f, "%i\n", Mesure.port_com);
    std::fprintf(f, "%s\n", excel_tra);
    for (int i = 0; i < NB_COULEURS; ++i) std::fprintf(f, "%i\n", color[i]);
    std::fprintf(f, "%i\n%i\n%i\n%i\n%i\n%i\n***\n", langue, rep[0], rep[1], rep[2], rep[3], rep[4]);
}

void ecrire_recents(FILE *f) { std::fprintf(f, "%s\n%s\n%s\n%s\n", nom[0], nom[1], nom[2], nom[3]); }

// With the save-on-exit mark off: line 1 becomes 0, the lines up to "***" stay as they are and
// the recent files follow them. Returns false when the new file could not be written.
bool enregistrer_recents(FILE *ancien) {
    Ecriture e;
    if (!commencer(e)) return false;
    std::fprintf(e.f, "%i\n", 0);
    char ligne[LIGNE_MAX];
    lire_ligne(ancien, ligne, sizeof ligne);
    // The lines are copied byte for byte; only the first LIGNE_MAX - 1 of each are compared.
    bool fin_ligne = true;
    for (;;) {
        size_t n = 0;
        bool lu = false;
        int c;
        while ((c = std::getc(ancien)) != EOF) {
            lu = true;
            std::putc(c, e.f);
            if (c == '\n') break;
            if (n + 1 < sizeof ligne) ligne[n++] = char(c);
        }
        if (!lu) break;
        fin_ligne = c == '\n';
        if (n > 0 && ligne[n - 1] == '\r') --n;
        ligne[n] = '\0';
        if (std::strcmp(ligne, FIN_REGLAGES) == 0 || c == EOF) break;
    }
    if (!fin_ligne) std::putc('\n', e.f);
    ecrire_recents(e.f);
    return terminer(e);
}

}  // namespace

void valeur_par_defaut(void) {
    Mesure.port_com = 1;
    GetProjectDir(excel_tra);
    for (int i = 0; i < NB_COULEURS; ++i) color[i] = couleurs_defaut[i];
    langue = LANGUE_ANGLAIS;
    rep[0] = 25;
    rep[1] = 5;
    rep[2] = 350;
    rep[3] = 580;
    rep[4] = 0;
}

void charge_config(void) {
    for (int i = 0; i < NB_FICHIERS_RECENTS; ++i) fichier_menu[i] = 0;

    int enregistrer = 0;
    int lus = 0;  // values read from lines 14 to 19
    FILE *f = OpenRegularStream(rep_ini, "rb", TAILLE_MAX);
    if (f) {
        lire_entier(f, &enregistrer);
        lire_entier(f, &Mesure.port_com);
        // Port 1, or port 2 for any other value, as the check marks show it.
        if (Mesure.port_com != 1) Mesure.port_com = 2;
        marques_port();
        lire_ligne(f, excel_tra, sizeof excel_tra);
        for (int i = 0; i < NB_COULEURS; ++i) lire_entier(f, &color[i]);
        if (lire_entier(f, &langue)) ++lus;
        for (int i = 0; i < 5; ++i)
            if (lire_entier(f, &rep[i])) ++lus;
        char ligne[LIGNE_MAX];
        lire_ligne(f, ligne, sizeof ligne);  // "***"
        if (lus == 6)
            for (int i = 0; i < NB_FICHIERS_RECENTS; ++i) lire_ligne(f, nom[i], sizeof nom[i]);
        std::fclose(f);
    }

    if (!f || lus != 6 || langue < LANGUE_FRANCAIS || langue > LANGUE_ITALIEN) {
        CVI_DeleteFile(rep_ini);
        valeur_par_defaut();
        enregistrer = 0;
        marques_port();
        Popup_erreur(ERR_INI_ABSENT);
        // The recent files are left out: the next exit adds them.
        Ecriture e;
        if (commencer(e)) {
            ecrire_reglages(e.f, 0);
            terminer(e);
        }
    }

    int princ = Fen_princ[PANEL_PRINC];
    if (rep[4] != 0) {
        SetPanelAttribute(princ, ATTR_WINDOW_ZOOM, rep[4]);
    } else {
        SetPanelPos(princ, rep[0], rep[1]);
        SetPanelAttribute(princ, ATTR_HEIGHT, rep[2]);
        SetPanelAttribute(princ, ATTR_WIDTH, rep[3]);
    }

    SetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, enregistrer);

    for (int i = 0; i < NB_FICHIERS_RECENTS; ++i) {
        if (nom[i][0] == '_') fichier_menu[i] = item_fichier_recent(i);
    }

    SetMenuBarAttribute(menu, MENU_OPTIONS_FRANCAIS + langue, ATTR_CHECKED, 1);
}

int sortir(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event != EVENT_COMMIT) return 0;

    int enregistrer = 0;
    GetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, &enregistrer);
    if (enregistrer) {
        Ecriture e;
        // Settings that cannot be kept are reported, whether the file cannot be made or the
        // write fails half-way; the previous file stays.
        if (!commencer(e)) {
            Popup_erreur(ERR_ECRITURE_FICHIER);
        } else {
            int princ = Fen_princ[PANEL_PRINC];
            GetPanelAttribute(princ, ATTR_TOP, &rep[0]);
            GetPanelAttribute(princ, ATTR_LEFT, &rep[1]);
            GetPanelAttribute(princ, ATTR_HEIGHT, &rep[2]);
            GetPanelAttribute(princ, ATTR_WIDTH, &rep[3]);
            GetPanelAttribute(princ, ATTR_WINDOW_ZOOM, &rep[4]);
            ecrire_reglages(e.f, 1);
            ecrire_recents(e.f);
            if (!terminer(e)) Popup_erreur(ERR_ECRITURE_FICHIER);
        }
    } else {
        FILE *f = OpenRegularStream(rep_ini, "r+b", TAILLE_MAX);
        if (!f) {
            Popup_erreur(ERR_INI_ABSENT);
        } else {
            bool ok = enregistrer_recents(f);
            std::fclose(f);
            if (!ok) Popup_erreur(ERR_ECRITURE_FICHIER);
        }
    }

    int reponse = GenericMessagePopup(quitter[langue], confir1[langue], cmdOui[langue][1], cmdOui[langue][0], "",
                                      nullptr, 0, 0, 1, 1, 2);
    if (reponse != 1) return 0;

    QuitUserInterface(0);
    if (flag_excel == 1) Fermeture_Excel();
    if (Port_Serie_Ouvert == 1) CloseCom(Mesure.port_com);
    DiscardPanel(Fen_princ[PANEL_INTERVALLE]);
    DiscardPanel(Fen_princ[PANEL_EXCEL]);
    return 0;
}
