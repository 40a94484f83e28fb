// Not built yet: File > Print (commande_imprimer), filled by the work on printing.
#include "files/files.h"

void commande_imprimer(void) {}
