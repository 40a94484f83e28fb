// Not built yet: filled by the work on the language switch.
#include "core/core.h"

void changement_langue(void) {}
