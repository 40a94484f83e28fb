/*
 * Holds its own copy of every numbered error box text, by code and language, and checks the
 * message pop-ups recorded by the test layer against it. errorTitle and errorMessage build the
 * expected title and message from kWord and kMessage. errorBoxesShown walks the recorded pop-ups
 * of kind "message" in order, pairs each with the next expected code, and builds a report of every
 * box, matched or not. errorBoxesAgain switches the program's language through the options
 * handler, clears the recorded pop-ups, runs the caller's action, checks its boxes in that
 * language and switches back.
 */
#include "error_boxes.h"

#include <algorithm>
#include <cstdio>

#include "core/constants.h"
#include "core/core.h"
#include "core/ids.h"
#include "core/zephirak.h"
#include "testing.h"

namespace probe {

namespace {

// The number of rows of kMessage, codes 0 to 36; errorBoxesShown refuses any code outside that
// range before it indexes the tables.
const int kCodes = 37;

// French, English, German, Spanish, Italian, in CP1252.
const char *const kWord[NB_LANGUES] = {"Erreur", "Error", "Fehler", "Error", "Errore"};

// Indexed by code, then by language in the order of kWord; the row comments give each code's
// constant. Texts are compared byte for byte, so trailing spaces and embedded line feeds are part
// of the expected box. A literal is split after a hex escape wherever the next letter is a hex
// digit, because a hex escape takes every hex digit that follows it.
const char *const kMessage[kCodes][NB_LANGUES] = {
    // 0 ERR_INI_ABSENT
    {"Fichier ZEPHIRAK.INI introuvable",
     "File ZEPHIRAK.INI not found",
     "Setup file ZEPHIRAK.INI nicht gefunden",
     "Fichero ZEPHIRAK.INI no encontrado",
     "Impossibile trovare il file ZEPHIRAK.INI"},
    // 1 ERR_TROP_FENETRES
    {"Impossible d'ouvrir d'autres Fen\xEAtres",
     "Cannot open more Windows",
     "Maximale Fensteranzahl \xFC" "berschissen",
     "Impossible abrir otras ventanas",
     "Impossibile aprire altre finestre"},
    // 2 ERR_ICONE_BARRE
    {"Ic\xF4ne de barre d'outils introuvable",
     "Toolbar icon not found",
     "Symbolleisten Icon nicht gefunden",
     "No se encuentra el icono de la barra de herramientas",
     "Impossibile trovare l\x92icona della barra strumenti"},
    // 3 ERR_TYPE_FICHIER
    {"Type de fichier invalide",
     "Invalid file type",
     "Ung\xFCltiger File Typ",
     "Tipo de fichero no v\xE1lido",
     "Tipo di file non valido"},
    // 4 ERR_AUCUN_GRAPHE
    {"Aucun graphe n'a \xE9t\xE9 s\xE9lectionn\xE9",
     "No Graph selected",
     "W\xE4hlen Sie einen Diagramm",
     "Seleccionar un gr\xE1" "fico",
     "Nessun grafico selezionato"},
    // 5 ERR_TYPE_GRAPHE
    {"Type de graphe invalide",
     "Invalid Graph type",
     "Ung\xFCltiger Diagramm Typ",
     "Tipo de gr\xE1" "fico no v\xE1lido",
     "Tipo di grafico non valido"},
    // 6 ERR_COMMUTATEUR_PAS_PRET
    {"Mauvaise position du commutateur",
     "The position of the rotary switch is not ready",
     "Falsche Schalterstellung",
     "Mala posici\xF3n del conmutator",
     "Posizione commutatore errata"},
    // 7 ERR_FORMAT_FICHIER
    {"Format de fichier invalide",
     "Invalid format file",
     "Ung\xFCltiges File Format",
     "Formato de fichero no v\xE1lido",
     "Formato file non valido"},
    // 8 ERR_REPERTOIRE_TRAVAIL
    {"R\xE9pertoire de travail introuvable",
     "Working directory not found",
     "Arbeitsverzeichnis nicht gefunden",
     "Directorio de trabajo inexistente",
     "Directory di lavoro introvabile"},
    // 9 ERR_LANCEMENT_EXCEL
    {"Impossible de lancer EXCEL",
     "Cannot launch EXCEL",
     "Fehler beim EXCEL starten",
     "Error en el lanzamiento de EXCEL",
     "Impossibile avviare EXCEL"},
    // 10 ERR_CONNEXION_EXCEL
    {"Impossible de se connecter au syst\xE8me EXCEL",
     "Cannot connect to EXCEL system",
     "Fehler beim Verbindungsaufbau zu EXCEL",
     "Error en la conexi\xF3n con del servidor EXCEL",
     "Impossibile collegarsi al sistema EXCEL"},
    // 11 ERR_LECTURE_EXCEL
    {"Erreur de lecture vers EXCEL",
     "Error reading EXCEL",
     "Fehler bei der Daten\xFC" "bertragung zum Blatt",
     "Error en la transferencia de los datos hacia la hoja",
     "Errore di lettura su EXCEL"},
    // 12 ERR_ECRITURE_EXCEL
    {"Erreur d'\xE9" "criture vers EXCEL",
     "Error writing to EXCEL",
     "Fehler bei der Daten\xFC" "bertragung zum Blatt",
     "Error en la transferencia de los datos hacia la hoja",
     "Errore di scrittura su EXCEL"},
    // 13 ERR_MACRO
    {"Erreur d'execution de Macro",
     "Macro execution error",
     "Fehler beim Macro starten",
     "Error en el lanzamiento del macro",
     "Errore di esecuzione macro"},
    // 14 ERR_AUCUNE_COURBE
    {"Aucune courbe dans ce graphe",
     "No waveform in this Graph",
     "Keine Kurven in diesem Diagramm",
     "Ninguna curva en el gr\xE1" "fico",
     "Nessuna curva sul grafico"},
    // 15 ERR_LONGUEUR_NOM
    {"Le nom de fichier doit comprendre 8 caract\xE8res",
     "Filename must be 8 characters long",
     "Filename ben\xF6tigt 8 Zeichen",
     "El nombre del fichero debe tener 8 caracteres",
     "Il nome del file deve contenere 8 caratteri"},
    // 16 ERR_DEUX_COURBES
    {"Il faut 2 courbes pour cette fonction",
     "Two waveforms required for this function",
     "Funktion ben\xF6tigt 2 Kurven",
     "Se necesitan dos curvas para esta funci\xF3n",
     "Per questa funzione servono 2 curve"},
    // 17 ERR_FERMETURE_EXCEL
    {"Attention !  Fermeture d'EXCEL",
     "Warning !  EXCEL will be closed",
     "Achtung !  EXCEL beenden",
     "Cuidado !  EXCEL cerrado",
     "Attenzione !  Chiusura di EXCEL"},
    // 18 ERR_FICHIER_INTROUVABLE
    {"Fichier introuvable",
     "No file found",
     "File nicht gefunden",
     "Fichero no encontrado",
     "File non trovato"},
    // 19 ERR_NOM_FICHIER
    {"Nom de fichier incorrect",
     "Bad Filename",
     "Falscher Filename",
     "Nombre de fichero incorrecto",
     "Nome di file errato"},
    // 20 ERR_TIME_OUT
    {"Message invalide ou Time Out",
     "Invalid message or Time Out",
     "Kommunikationfehler oder Time Out",
     "Mensaje no v\xE1lido o Time Out",
     "Messaggio non valido o Time Out"},
    // 21 ERR_SOURCE_SIGNAL
    {"Signal source introuvable",
     "Waveform source not found",
     "Kurve nicht gefunden",
     "No so encuentra la fuente de se\xF1" "al",
     "Impossibile trovare il segnale sorgente"},
    // 22 ERR_MESURE_INDISPONIBLE
    {"Mesure non disponible sur cet appareil",
     "Measure not available on this instrument",
     "Messung f\xFCr dieses Ger\xE4t nicht verf\xFCgbar",
     "Medida no disponible en este aparato",
     "Misura non disponibile su quest'apparecchio"},
    // 23 ERR_OUVERTURE_FICHIER
    {"Erreur d'ouverture de fichier",
     "Error openning file",
     "Fehler beim datei \xF6" "ffnen",
     "Error en la apertura del fichero",
     "Errore di apertura file"},
    // 24 ERR_ECRITURE_FICHIER
    {"Erreur d'\xE9" "criture vers un fichier",
     "Error writing file ",
     "Fehler beim file schreiben",
     "Error en la escritura del fichero",
     "Errore di scrittura su file"},
    // 25 ERR_INTERPRETATION
    {"Interpr\xE9tation incorrecte",
     "Error interpreting response",
     "\xDC" "bersetzungs Fehler",
     "Interpretaci\xF3n incorrecta",
     "Interpretazione errata"},
    // 26 ERR_VOIE_INACTIVE
    {"Voie inactive",
     "Channel not active",
     "Kanal inaktiv",
     "Canal inactivo",
     "Canale non attivo"},
    // 27 ERR_OPERATION_INTERDITE
    {"Op\xE9ration non autoris\xE9" "e",
     "Impossible to do this command",
     "Befehl unm\xF6glich",
     "Mando imposible",
     "Operazione non autorizzata"},
    // 28 ERR_FICHIER_EXISTANT
    {"Fichier d\xE9ja existant",
     "Existing file",
     "Datei existiert",
     "Fichero existente",
     "File gi\xE0 esistente"},
    // 29 ERR_AUCUN_CANAL
    {"Pas de canal actif",
     "No chanel enabled",
     "Alle Kan\xE4le sind geschlossen",
     "No hay canal activo",
     "Nessun canale attivo"},
    // 30 ERR_VITESSE_ACQUISITION
    {"Vitesse d'acquisition trop rapide",
     "Acquisition speed to fast",
     "Erfassungsgeschwindigkeit zu schnelle",
     "Velocidad de adquisici\xF3n demasiado r\xE1pida",
     "Velocit\xE0 di acquisizione troppo elevata"},
    // 31 ERR_POSITION_COMMUTATEUR
    {"La position du commutateur est incorrecte",
     "The switch position is incorrect",
     "Die Stellung des Funktionsschalters ist falsch",
     "La posici\xF3n del conmutador es incorrecta",
     "La posizione del commutatore \xE8 scorretta"},
    // 32 ERR_FIN_ENREGISTREMENT
    {"Fin d'enregistrement non valide",
     "End of recording not valid",
     "Ende der Aufzeichnung ung\xFCltig",
     "Fin de registro no v\xE1lido",
     "Fine registrazione non valida"},
    // 33 ERR_NOMBRE_POINTS
    {"Nombre de points sup\xE9rieur \xE0 4000 ",
     "Number of counts greater than 4000 ",
     "Anzahl der Punkte gr\xF6\xDF" "er als 4000 ",
     "N\xFAmero de puntos superior a 4000 ",
     "Numero di punti superiore a 4000 "},
    // 34 ERR_CHANGEMENT_COMMUTATEUR
    {"Changement de position du commutateur\nen cours de mesure",
     "Change of switch position\nduring measurement",
     "\xC4nderung der Stellung des Funktionsschalters\nw\xE4hrend der Messung",
     "Cambio de posici\xF3n del conmutador\nen curso de medida",
     "Cambiamento di posizione del commutatore\nin corso di misura"},
    // 35 ERR_INTERVALLE_DUREE
    {"L'intervalle est sup\xE9rieur ou \xE9gal \xE0 la dur\xE9" "e",
     "The interval is greater than or equal to the duration",
     "Das Intervall ist gr\xF6\xDF" "er oder gleich der Dauer",
     "El intervalo es superior o igual a la duraci\xF3n",
     "L'intervallo \xE8 superiore o uguale alla durata"},
    // 36 ERR_MESURES_AUTO
    {"L'appareil est en cours de mesures automatiques",
     "The instrument is currently taking automatic measurements",
     "Das Ger\xE4t f\xFChrt gerade automatische Messungen durch",
     "El aparato est\xE1 en curso de medias autom\xE1ticas",
     "L'apparecchio \xE8 in corso di misura automatica"},
};

// A CP1252 text readable in a failure message.
std::string shown(const std::string &text) {
    // Each byte is read as unsigned so that bytes from 0x80 up compare as large values and print
    // as two hex digits.
    std::string out;
    for (unsigned char c : text) {
        // Room for a four-character escape and its terminating zero.
        char hex[8];
        // A line feed becomes a backslash and n, printable ASCII stays as it is, and every other
        // byte becomes a backslash-x escape in upper-case hex; for example a, tab, b comes out as
        // a\x09b.
        if (c == '\n') out += "\\n";
        else if (c >= 0x20 && c < 0x7F) out += char(c);
        else out += (std::snprintf(hex, sizeof hex, "\\x%02X", c), hex);
    }
    // The whole text is quoted, so an empty text shows as two quotes and trailing spaces stay
    // visible.
    return "\"" + out + "\"";
}

// As Options > Language does it: the menus, the toolbar and the texts shown from then on.
void chooseLanguage(int language) {
    // Goes through the handler the menu item calls, so menus and toolbar change as well; the item
    // is found by adding the language number to the French item, which takes the language items to
    // follow it in language order.
    Gestion_options(menu, MENU_OPTIONS_FRANCAIS + language, nullptr, Fen_princ[PANEL_PRINC]);
}

}  // namespace

// The language's word, a separator and the code in decimal; neither code nor language is
// range-checked, so callers pass a code below kCodes and a language below NB_LANGUES.
std::string errorTitle(int code, int language) {
    return std::string(kWord[language]) + " n\xB0 " + std::to_string(code);
}

// The table text followed by the line feed the box shows after it; the same range rule as
// errorTitle holds.
std::string errorMessage(int code, int language) { return std::string(kMessage[code][language]) + "\n"; }

::testing::AssertionResult errorBoxesShown(const std::vector<int> &codes) {
    // Only pop-ups of kind "message" count; file choices and questions recorded among them are
    // skipped, and the order they were shown in is kept.
    std::vector<const zplat_test::PopupRecord *> boxes;
    for (const auto &p : zplat_test::popups())
        if (p.kind == "message") boxes.push_back(&p);
    // A count mismatch fails the check, but the loop still runs so the report lists every box. For
    // example, codes {19} against two boxes, the first of code 19: box 1 matches, box 2 is listed
    // with expected none.
    bool ok = boxes.size() == codes.size();
    std::string report;
    // Runs to the longer of the two lists: a box with no code is reported as expected none, a code
    // with no box as (none) against its expected text.
    for (size_t i = 0; i < std::max(boxes.size(), codes.size()); ++i) {
        report += "\n  box " + std::to_string(i + 1) + ": ";
        if (i < boxes.size()) report += shown(boxes[i]->title) + " " + shown(boxes[i]->message);
        else report += "(none)";
        // An extra box needs no further check: ok is already false from the count.
        if (i >= codes.size()) {
            report += ", expected none";
            continue;
        }
        const int code = codes[i];
        // A code outside the table ends the check at once with its own failure, without the report
        // built so far.
        if (code < 0 || code >= kCodes) return ::testing::AssertionFailure() << "no error code " << code;
        // Expected texts are built in the language in use now, langue.
        const std::string title = errorTitle(code, langue), message = errorMessage(code, langue);
        // Title and message must both match exactly; a matched box adds only its own line to the
        // report.
        if (i < boxes.size() && boxes[i]->title == title && boxes[i]->message == message) continue;
        ok = false;
        report += ", expected " + shown(title) + " " + shown(message);
    }
    // Success only when the counts agree and every box matched; the report goes out only with a
    // failure.
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error boxes in language " << langue << ":" << report;
}

::testing::AssertionResult errorBoxesAgain(const std::vector<int> &codes, const std::function<void()> &again) {
    // The language to go back to, whatever the result.
    const int saved = langue;
    // German is the second language unless it is the current one, then English, so the check
    // always runs in a language other than the current one.
    chooseLanguage(langue == LANGUE_ALLEMAND ? LANGUE_ANGLAIS : LANGUE_ALLEMAND);
    // Boxes from before are cleared, so only those raised by again are checked.
    zplat_test::clearPopups();
    again();
    ::testing::AssertionResult result = errorBoxesShown(codes);
    // The check is made before the language is chosen back, since errorBoxesShown builds its
    // expected texts from the language in use; the language is restored whether the check passed
    // or failed.
    chooseLanguage(saved);
    return result;
}

}  // namespace probe
