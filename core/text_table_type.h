// One user-visible text in the five languages, CP1252 bytes, indexed by `langue`.
#pragma once
#include "core/constants.h"

typedef const char *TexteTraduit[NB_LANGUES];
