// The workbook template "zep.xl" as the spreadsheet stand-in opens it: the Excel dialog's Run
// opens it, and each Export opens it again, writes the rows on show into sheet 1 and saves the
// new workbook, which must then read back with those rows. An input is the template's parts, each
// a line "--part NAME" followed by its bytes, zipped here so that the mutations reach the XML
// inside; an input that starts as a zip archive does is the file as it stands.
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "instrument/instrument.h"
#include "sheet/workbook_file.h"
#include "support/fuzz_program.h"
#include "testing.h"
#include "userint.h"

namespace {

struct Part {
    std::string name, bytes;
};

std::vector<Part> parts(const std::string &input) {
    static const std::string mark = "--part ";
    std::vector<Part> out;
    size_t at = input.compare(0, mark.size(), mark) == 0 ? 0 : input.find("\n" + mark);
    if (at == std::string::npos) return out;
    if (at > 0) ++at;
    while (at != std::string::npos) {
        const size_t nameEnd = input.find('\n', at);
        const std::string name = input.substr(at + mark.size(), nameEnd == std::string::npos ? std::string::npos
                                                                                             : nameEnd - at - mark.size());
        const size_t from = nameEnd == std::string::npos ? input.size() : nameEnd + 1;
        const size_t next = input.find("\n" + mark, from);
        out.push_back({name, input.substr(from, next == std::string::npos ? std::string::npos : next - from)});
        at = next == std::string::npos ? next : next + 1;
    }
    return out;
}

// The parts stored uncompressed in a zip archive at `path`; false when libzip takes none of it.
bool zipParts(const std::string &path, const std::vector<Part> &list) {
    int err = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const Part &p : list) {
        zip_source_t *src = zip_source_buffer(za, p.bytes.data(), p.bytes.size(), 0);
        const zip_int64_t idx = src ? zip_file_add(za, p.name.c_str(), src, ZIP_FL_OVERWRITE) : -1;
        if (idx < 0) {
            if (src) zip_source_free(src);
            continue;
        }
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return true;
}

// Three real-time rows on show, as a run leaves them.
void showRows() {
    DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
    const char *rows[] = {"N\xB0   1 10:00:00    1.5   SMOOTH  V/m", "N\xB0   2 10:00:02    2.5   PEAK  V/m",
                          "N\xB0   3 10:00:04  300.0     V/m"};
    for (int k = 0; k < 3; ++k) {
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, rows[k], rows[k]);
        pointY[COURBE_TEMPS_REEL][k] = 1.5 + k;
    }
    NombreMesure = 3;
    std::snprintf(UniteMesure, sizeof UniteMesure, "V/m");
    TypeDonnees = DONNEES_SURV;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Run goes into the working directory and back to the program's, as it does for the user;
    // the fuzzer's own relative paths need the directory it started in.
    const std::filesystem::path cwd = std::filesystem::current_path();
    const std::string home = fuzzprog::start();
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string templ = home + "/zep.xl";
    if (input.compare(0, 4, "PK\x03\x04", 4) == 0) {
        fuzzprog::put("zep.xl", data, size);
    } else if (!zipParts(templ, parts(input))) {
        std::remove(templ.c_str());
    }

    const int dlg = Fen_princ[PANEL_EXCEL];
    const std::string work = home + "/work";
    static bool opened = false;
    if (!opened) {
        std::filesystem::create_directories(work);
        Gestion_options(menu, MENU_OPTIONS_EXCEL, nullptr, Fen_princ[PANEL_PRINC]);
        SetCtrlVal(dlg, PANEL_EXCEL_TRAVAIL, work.c_str());
        opened = true;
    }
    // A failed export closed the link; Run opens it again, on this template.
    if (ExcelAppHandle == 0) lancer_excel(dlg, PANEL_EXCEL_LANCER, EVENT_COMMIT, nullptr, 0, 0);

    showRows();
    const std::string saved = work + "/Zep01.xls";
    std::remove(saved.c_str());
    SetCtrlVal(dlg, PANEL_EXCEL_FEUILLE, "Zep01.xls");
    exporter_excel(dlg, PANEL_EXCEL_EXPORTER, EVENT_COMMIT, nullptr, 0, 0);
    // The last input's template did not open: this export closed the link, as it does for the
    // user, who then presses Run again and exports from this template.
    if (ExcelAppHandle == 0) {
        lancer_excel(dlg, PANEL_EXCEL_LANCER, EVENT_COMMIT, nullptr, 0, 0);
        SetCtrlVal(dlg, PANEL_EXCEL_FEUILLE, "Zep01.xls");
        exporter_excel(dlg, PANEL_EXCEL_EXPORTER, EVENT_COMMIT, nullptr, 0, 0);
    }

    // What the export saved opens again, with the rows it wrote.
    if (std::filesystem::exists(saved)) {
        zsheet::WorkbookFile book;
        std::string error;
        if (!book.load(saved, &error)) {
            std::fprintf(stderr, "the saved workbook does not read back: %s\n", error.c_str());
            std::abort();
        }
        const zsheet::Cell *heading = book.cell(1, 1), *last = book.cell(4, 3);
        if (!heading || heading->text != QString::fromUtf8("N\u00B0") || !last || last->number != 3.5) {
            std::fprintf(stderr, "the saved workbook lost the rows written into it\n");
            std::abort();
        }
    }
    fuzzprog::settle();
    std::filesystem::current_path(cwd);
    return 0;
}
