// Not built yet: File > Run and File > Stop (commande_lancer, commande_stop), filled by the work
// on real-time Run and Stop.
#include "files/files.h"

void commande_lancer(void) {}
void commande_stop(void) {}
