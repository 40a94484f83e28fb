// Not built yet: File > Save (commande_enregistrer), filled by the work on the text measurement file.
#include "files/files.h"

void commande_enregistrer(void) {}
