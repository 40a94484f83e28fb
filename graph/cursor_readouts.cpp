// Not built yet: the legend strip's cursor read-outs (maj_valeurs_curseurs), filled by the work on
// cursor read-outs and time formats.
#include "graph/cursor_display.h"

int maj_valeurs_curseurs(void) { return 0; }
