// The numbered error box, in the current language.
#include <cstdio>

#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "userint.h"

void Popup_erreur(int code) {
    // Codes come from constants and from routines of the table; anything else would read past it.
    if (code < 0 || code >= NB_ERREURS) return;
    char titre[32];
    char message[208];
    std::snprintf(titre, sizeof titre, "%s n\xB0 %i", titre_erreur[langue], code);
    std::snprintf(message, sizeof message, "%s\n", erreur[code][langue]);
    MessagePopup(titre, message);
}
