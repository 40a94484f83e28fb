// A panel file, each of the eleven panels loaded from it as the program loads them (top-level,
// and as a child of the main window), shown, shown as a pop-up and discarded.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "core/zephirak.h"
#include "support/fuzz_program.h"
#include "userint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzzprog::put("input.uir", data, size);
    // The layer keeps a file it has read until its time or size changes: every input gets a
    // time of its own.
    static long stamp = 1000000000;
    const timespec times[2] = {{++stamp, 0}, {stamp, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    for (int id = 1; id <= 11; ++id) {
        for (int parent : {0, Fen_princ[PANEL_PRINC]}) {
            const int panel = LoadPanel(parent, "input.uir", id);
            if (panel <= 0) continue;
            DisplayPanel(panel);
            InstallPopup(panel);
            RemovePopup(0);
            DiscardPanel(panel);
        }
    }
    fuzzprog::settle();
    return 0;
}
