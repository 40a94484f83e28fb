// A help file as the help window reads it: Help > Contents opens it (the copy "zephirak.hlp"),
// Help > Search for Help on opens its search, and the window's search field finds a text twice,
// the second time from the top again at the end. The input's first line is that text, the rest
// the file.
#include <string>

#include "core/core.h"
#include "core/zephirak.h"
#include "support/fuzz_program.h"
#include "testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t line = input.find('\n');
    const std::string text = line == std::string::npos ? std::string() : input.substr(0, line);
    const std::string file = line == std::string::npos ? input : input.substr(line + 1);
    fuzzprog::put("zephirak.hlp", reinterpret_cast<const uint8_t *>(file.data()), file.size());

    Gestion_aide(menu, MENU_AIDE_CONTENU, nullptr, Fen_princ[PANEL_PRINC]);
    Gestion_aide(menu, MENU_AIDE_INDEX, nullptr, Fen_princ[PANEL_PRINC]);
    zplat_test::helpWindowSearch(text);
    zplat_test::helpWindowSearch(text);
    zplat_test::helpWindowContents();
    zplat_test::helpWindowSection();
    zplat_test::clearHelpAndBrowser();
    fuzzprog::settle();
    return 0;
}
