// Not built yet: filled by the work on the Options menu.
#include "core/core.h"

void Gestion_options(int menuBar, int menuItem, void *callbackData, int panel) {}
