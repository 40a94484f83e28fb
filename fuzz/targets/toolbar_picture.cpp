// A toolbar picture as the toolbar loads it when it is built again at a language change. The
// input's first byte picks one of the sixteen pictures and the rest is its file; the picture the
// program ships is put back afterwards.
#include <string>

#include "core/core.h"
#include "core/zephirak.h"
#include "support/fuzz_program.h"
#include "support/test_env.h"

namespace {

const char *const kPictures[] = {"open.bmp",   "save.bmp",   "start.bmp",    "stop.bmp",   "print.bmp", "excel.bmp",
                                 "grati.bmp",  "curseur.bmp", "legend.bmp", "zmoins.bmp", "zplus.bmp", "Sesmoins.bmp",
                                 "Sesplus.bmp", "cascade.bmp", "tile.bmp",  "help.bmp"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const std::string name = std::string("toolbar/") + kPictures[data[0] % 16];
    const std::string path = fuzzprog::start() + "/" + name;
    const std::string shipped = testenv::readFile(path);
    fuzzprog::put(name.c_str(), data + 1, size - 1);
    changement_langue();
    testenv::writeFile(path, shipped);
    fuzzprog::settle();
    return 0;
}
