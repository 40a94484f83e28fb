// Not built yet: filled by the work on the dialog texts.
#include "core/core.h"

void traduc_couleur(void) {}
void traduc_excel(void) {}
void traduc_pres(void) {}
void traduc_intervalle(void) {}
void traduc_alarme(void) {}
void traduc_print(void) {}
