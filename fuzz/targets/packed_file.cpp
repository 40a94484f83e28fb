// A packed measurement file (".fmd"), opened and shown as File > Open does it.
#include <string>
#include <vector>

#include "files/files.h"
#include "support/fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzzprog::put("input.fmd", data, size);
    std::vector<char> chemin(path.begin(), path.end());
    chemin.push_back('\0');
    ouverture_fichier(chemin.data());
    fuzzprog::settle();
    return 0;
}
