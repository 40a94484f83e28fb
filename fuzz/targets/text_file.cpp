// A text measurement file (".dat"), opened and shown as File > Open does it: by its first line
// a data log, manual measurements or a real-time recording replayed as the real-time curve.
// Then File > Save writes what is on show back to a file.
#include <string>
#include <vector>

#include "core/zephirak.h"
#include "files/files.h"
#include "support/fuzz_program.h"
#include "testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzzprog::put("input.dat", data, size);
    std::vector<char> chemin(path.begin(), path.end());
    chemin.push_back('\0');
    ouverture_fichier(chemin.data());
    // The file dialog answers the save path; the overwrite question is not asked for a new name.
    zplat_test::queuePath(1, fuzzprog::start() + "/saved.dat");
    zplat_test::queueButton(1);
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, 0, 0);
    fuzzprog::settle();
    return 0;
}
