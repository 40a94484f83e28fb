// Not built yet: opening a measurement file (ouverture_fichier), filled by the work on opening files.
#include "files/files.h"

void ouverture_fichier(char *path) {}
