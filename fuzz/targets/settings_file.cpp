// The settings file as the program reads it at start-up (charge_config) and rewrites it at
// File > Exit (sortir, answered No so that the program goes on).
#include <string>

#include "core/core.h"
#include "core/zephirak.h"
#include "files/files.h"
#include "support/fuzz_program.h"
#include "testing.h"
#include "userint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzprog::start();
    // The recent-file items of the last input go, as at a new start.
    for (int i = 0; i < NB_FICHIERS_RECENTS; ++i)
        if (fichier_menu[i] > 0) DiscardMenuItem(menu, fichier_menu[i]);
    fuzzprog::put("zephirak.ini", data, size);
    charge_config();
    zplat_test::queueButton(2);
    sortir(Fen_princ[PANEL_PRINC], PANEL_PRINC_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    fuzzprog::settle();
    return 0;
}
