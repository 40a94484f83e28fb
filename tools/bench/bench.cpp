// zephirak-bench: the program's speed figures, each beside its goal and beside the raw cost of
// the same work. Runs the whole program offscreen in this process against the simulated meter on
// a pseudo-terminal, as the tests do. Started by ./bench from a Release build.
//
//     zephirak-bench [--runs N] [--quick] [--only import|cpu|tick|export|renumber]
//     zephirak-bench --first-export     (internal: one first export in a fresh process, in ms)
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/core.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "sheet/workbook_file.h"
#include "support/app_probe.h"
#include "support/test_env.h"
#include "testing.h"
#include "ui/graph_control.h"
#include "ui/ui_internal.h"
#include "userint.h"
#include "utility.h"

namespace fs = std::filesystem;
using namespace fieldmeter;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// CPU of this thread only: the simulator serves the terminal from a thread of its own.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

struct Stats {
    double median = 0, min = 0, max = 0;
};

Stats statsOf(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    s.min = v.front();
    s.max = v.back();
    return s;
}

std::vector<double> repeat(int runs, const std::function<double()> &once) {
    std::vector<double> out;
    for (int i = 0; i < runs; ++i) out.push_back(once());
    return out;
}

void row(const char *measure, const char *goal, const std::string &value, bool met, const std::string &beside) {
    std::printf("%-54s %-24s %-32s %-6s %s\n", measure, goal, value.c_str(), met ? "met" : "MISSED", beside.c_str());
}

void note(const std::string &measure, const std::string &value, const std::string &beside = "") {
    std::printf("%-54s %-24s %-32s %-6s %s\n", measure.c_str(), "", value.c_str(), "", beside.c_str());
}

std::string fmt(const char *f, double a, double b = 0, double c = 0) {
    char s[128];
    std::snprintf(s, sizeof s, f, a, b, c);
    return s;
}

// The record memory of a full meter: 640 data-log records in four sessions (1920 lines), then
// 1920 manual measurements. `tenth` keeps a tenth of each.
std::vector<std::string> fullDump(bool tenth = false) {
    const int perSession = tenth ? 16 : 160, manual = tenth ? 192 : NB_ENREGISTREMENTS_MAN;
    std::vector<std::string> lines;
    const Unit units[4] = {Unit::VoltPerMetre, Unit::AmperePerMetre, Unit::MicrowattPerSquareCm, Unit::VoltPerMetre};
    for (int s = 0; s < 4; ++s) {
        std::vector<Record> rs;
        for (int k = 0; k < perSession; ++k) rs.push_back({1.0 + (k % 37) * 0.7, 2.0 + (k % 23) * 1.1, 0.2 + (k % 5) * 0.1});
        auto part = sessionLines(2 + 5 * s, 7 * s, 1 + s, rs, units[s], s % 2 ? Filter::Peak : Filter::Smooth);
        lines.insert(lines.end(), part.begin(), part.end());
    }
    for (int k = 0; k < manual; ++k)
        lines.push_back(recordLine(k / 60 % 24, k % 60, 0.5 + (k % 91) * 0.37, units[k % 3], Kind::Meas,
                                   k % 3 == 0 ? Filter::Smooth : Filter::None));
    return lines;
}

size_t dumpBytes(Simulator &sim) { return sim.replyTo('!').size(); }

void clearList() { DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1); }

void openPort() {
    Mesure.port_com = 1;
    if (!Port_Serie_Ouvert) Init_RS232(1);
}

// ---- import ---------------------------------------------------------------------------------

double importOnce(int lines) {
    clearList();
    openPort();
    auto t0 = Clock::now();
    int r = Recuperation_Data_Log(DONNEES_PGM);
    QApplication::processEvents();  // the last repaint, as the event loop does it
    double ms = msSince(t0);
    if (r != 0 || NombreMesure * 2 != lines) std::fprintf(stderr, "import: result %d, %d rows\n", r, NombreMesure);
    return ms;
}

// The same bytes through the same serial layer and terminal, in blocks of 4 KB.
double rawReadOnce(size_t bytes) {
    openPort();
    FlushInQ(1);
    std::vector<char> buf(4096);
    auto t0 = Clock::now();
    ComWrtByte(1, '!');
    size_t got = 0;
    while (got < bytes) {
        int n = ComRd(1, buf.data(), int(std::min<size_t>(buf.size(), bytes - got)));
        if (n <= 0) break;
        got += size_t(n);
    }
    double ms = msSince(t0);
    if (got != bytes) std::fprintf(stderr, "raw read: %zu of %zu bytes\n", got, bytes);
    return ms;
}

void benchImport(Simulator &sim, int runs) {
    std::vector<std::string> full = fullDump(), tenth = fullDump(true);
    sim.setByteRate(0);

    sim.setMemory(tenth);
    importOnce(int(tenth.size()));  // warm-up
    Stats small = statsOf(repeat(runs, [&] { return importOnce(int(tenth.size())); }));

    sim.setMemory(full);
    const size_t bytes = dumpBytes(sim);
    importOnce(int(full.size()));
    Stats big = statsOf(repeat(runs, [&] { return importOnce(int(full.size())); }));
    Stats raw = statsOf(repeat(runs, [&] { return rawReadOnce(bytes); }));

    const double rate = full.size() / (big.median / 1000.0);
    char measure[96];
    std::snprintf(measure, sizeof measure, "unpaced import of a full dump (%zu lines, %zu B)", full.size(), bytes);
    row(measure, ">= 20000 lines/s",
        fmt("%.0f lines/s (%.0f ms)", rate, big.median) + fmt(" [%.0f-%.0f]", big.min, big.max), rate >= 20000.0,
        fmt("raw 4 KB reads %.1f ms: import = %.1f x raw", raw.median, big.median / raw.median));
    note(fmt("  a tenth of it (%.0f lines)", double(tenth.size())), fmt("%.1f ms", small.median),
         fmt("x10 lines takes x%.1f the time", big.median / small.median));
}

void benchPacedCpu(Simulator &sim, int runs, int lines) {
    std::vector<std::string> full = fullDump();
    std::vector<std::string> part(full.begin(), full.begin() + lines);
    sim.setMemory(part);
    sim.setByteRate(kRealByteRate);
    const double lineSeconds = double(dumpBytes(sim)) / kRealByteRate;
    std::vector<double> pct, wall;
    for (int i = 0; i < runs; ++i) {
        clearList();
        openPort();
        auto t0 = Clock::now();
        double c0 = threadCpuSeconds();
        Recuperation_Data_Log(DONNEES_PGM);
        double cpu = threadCpuSeconds() - c0;
        wall.push_back(msSince(t0) / 1000.0);
        pct.push_back(100.0 * cpu / lineSeconds);
    }
    sim.setByteRate(0);
    Stats s = statsOf(pct);
    char measure[96];
    std::snprintf(measure, sizeof measure, "CPU at 1200 baud, import (%d lines, %.1f s of line)", lines, lineSeconds);
    row(measure, "<= 1 % of line time", fmt("%.2f %% [%.2f-%.2f]", s.median, s.min, s.max), s.median <= 1.0,
        fmt("import took %.2f s for %.2f s of bytes", statsOf(wall).median, lineSeconds));
}

// ---- real-time tick -------------------------------------------------------------------------

zui::GraphControl *graph() {
    return dynamic_cast<zui::GraphControl *>(zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_GRAPH));
}

// A run whose sliding window is full at the widest setting: 4001 points and rows.
void fullWindow(Simulator &sim) {
    Mesure.intervalle_s = 2.0;
    NombrePointFin = 5;
    Roll = 0;
    Moyenne = 0;
    HeureFinFixee = FIN_DUREE;
    Gestion_fichier(menu, MENU_FICHIER_LANCER, 0, 0);
    NombrePointFin = NB_POINTS_MAX;
    Roll = 1;
    InfoRoll = 1;
    clearList();
    char text[64];
    for (int i = 0; i <= NB_POINTS_MAX; ++i) {
        pointY[COURBE_TEMPS_REEL][i] = 50.0 + 40.0 * std::sin(i * 0.05) + (i % 7);
        pointX[COURBE_TEMPS_REEL][i] = 2.0 * i;
        std::snprintf(text, sizeof text, "%02d:%02d:%02d  %5.1f           V/m", i / 1800 % 24, i / 30 % 60, 2 * i % 60,
                      pointY[COURBE_TEMPS_REEL][i]);
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, text, text);
    }
    NombreMesure = inc = NB_POINTS_MAX + 1;
    Reading r = sim.reading();
    r.value = 42.0;
    sim.setReading(r);
}

double tickOnce() {
    auto t0 = Clock::now();
    TimerCallback(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, EVENT_TIMER_TICK, 0, 0, 0);
    QApplication::processEvents();  // the repaint, as the event loop does it after the tick
    return msSince(t0);
}

void benchTick(Simulator &sim, int ticks) {
    openPort();
    fullWindow(sim);
    QWidget *view = graph()->widget();
    for (int i = 0; i < 20; ++i) tickOnce();
    Stats tiled = statsOf(repeat(ticks, tickOnce));
    const QSize tiledSize = view->size();

    // The user maximizes the Graph window: a right double click on it, which brings it to the front.
    zplat_test::sendPanelEvent(Fen_graph[Graph], EVENT_GOT_FOCUS);
    zplat_test::sendPanelEvent(Fen_graph[Graph], EVENT_RIGHT_DOUBLE_CLICK);
    QApplication::processEvents();
    for (int i = 0; i < 20; ++i) tickOnce();
    Stats max = statsOf(repeat(ticks, tickOnce));
    const QSize maxSize = view->size();
    zplat_test::sendPanelEvent(Fen_graph[Graph], EVENT_RIGHT_DOUBLE_CLICK);
    Gestion_fichier(menu, MENU_FICHIER_STOP, 0, 0);

    char measure[96];
    std::snprintf(measure, sizeof measure, "real-time tick, 4001-point window, maximized %dx%d", maxSize.width(),
                  maxSize.height());
    row(measure, "<= 2 ms", fmt("%.2f ms [%.2f-%.2f]", max.median, max.min, max.max), max.median <= 2.0,
        fmt("tiled %.0fx%.0f: %.2f ms", tiledSize.width(), tiledSize.height(), tiled.median) + " (reading over the terminal included)");
}

// ---- export ---------------------------------------------------------------------------------

std::string workDir() {
    char dir[1024];
    GetProjectDir(dir);
    return std::string(dir) + "/work";
}

void showRealtimeRows() {
    clearList();
    char text[80];
    for (int k = 0; k < NB_POINTS_MAX; ++k) {
        std::snprintf(text, sizeof text, "N\xB0%4d %02d:%02d:%02d  %5.1f   %s  V/m", k + 1, k / 3600 % 24, k / 60 % 60,
                      k % 60, k / 10.0, k % 2 ? "PEAK   " : "SMOOTH ");
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, text, text);
        pointY[COURBE_TEMPS_REEL][k] = k / 10.0;
    }
    NombreMesure = NB_POINTS_MAX;
    std::snprintf(UniteMesure, sizeof UniteMesure, "V/m");
    TypeDonnees = DONNEES_SURV;
}

void startExcel() {
    fs::create_directories(workDir());
    Gestion_options(menu, MENU_OPTIONS_EXCEL, nullptr, Fen_princ[PANEL_PRINC]);
    SetCtrlVal(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_TRAVAIL, workDir().c_str());
    lancer_excel(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_LANCER, EVENT_COMMIT, nullptr, 0, 0);
}

// One export through the dialog's Export button; the dialog is opened again for the next.
double exportOnce() {
    Gestion_options(menu, MENU_OPTIONS_EXCEL, nullptr, Fen_princ[PANEL_PRINC]);
    auto t0 = Clock::now();
    exporter_excel(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_EXPORTER, EVENT_COMMIT, nullptr, 0, 0);
    return msSince(t0);
}

int firstExportChild() {
    showRealtimeRows();
    startExcel();
    double ms = exportOnce();
    std::printf("%.3f\n", ms);
    return 0;
}

// Runs this program again for a first export in a fresh process.
double firstExportInChild() {
    const std::string cmd = "'" + fs::canonical("/proc/self/exe").string() + "' --first-export";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return NAN;
    double ms = NAN;
    char line[128];
    while (std::fgets(line, sizeof line, p)) {
        char *end = nullptr;
        double v = std::strtod(line, &end);
        if (end != line) ms = v;
    }
    pclose(p);
    return ms;
}

// The cells of an exported workbook as CSV, for LibreOffice to convert.
bool sheetAsCsv(const std::string &xlsx, const std::string &csv) {
    zsheet::WorkbookFile wb;
    std::string error;
    if (!wb.load(xlsx, &error)) return false;
    std::ofstream out(csv, std::ios::binary);
    for (int r = 1; r <= NB_POINTS_MAX + 1; ++r) {
        for (int c = 1; c <= 6; ++c) {
            if (c > 1) out << ',';
            if (const zsheet::Cell *cell = wb.cell(r, c)) {
                if (cell->type == zsheet::Cell::Number) out << QString::number(cell->number, 'g', 17).toStdString();
                else out << '"' << cell->text.toStdString() << '"';
            }
        }
        out << '\n';
    }
    return bool(out);
}

double libreOfficeOnce(const std::string &csv, const std::string &profile, const std::string &outDir) {
    std::string cmd = "soffice -env:UserInstallation=file://" + profile +
                      " --headless --convert-to xlsx --outdir '" + outDir + "' '" + csv + "' >/dev/null 2>&1";
    auto t0 = Clock::now();
    int rc = std::system(cmd.c_str());
    double ms = msSince(t0);
    return rc == 0 ? ms : NAN;
}

void benchExport(int runs) {
    Stats first = statsOf(repeat(runs, firstExportInChild));

    showRealtimeRows();
    startExcel();
    exportOnce();
    Stats after = statsOf(repeat(runs, exportOnce));

    row("4000-row export, first in a run", "<= 100 ms", fmt("%.1f ms [%.1f-%.1f]", first.median, first.min, first.max),
        first.median <= 100.0, "each in a fresh process");
    std::string beside;
    std::string lastFile;
    for (const auto &e : fs::directory_iterator(workDir()))
        if (e.path().extension() == ".xls") lastFile = e.path().string();
    const std::string scratch = workDir() + "/lo";
    fs::create_directories(scratch);
    const std::string csv = scratch + "/cells.csv";
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        beside = "LibreOffice not installed";
    } else if (lastFile.empty() || !sheetAsCsv(lastFile, csv)) {
        beside = "no exported workbook to compare with";
    } else {
        const std::string profile = scratch + "/profile";
        libreOfficeOnce(csv, profile, scratch);  // makes its profile
        Stats lo = statsOf(repeat(std::max(3, runs / 2), [&] { return libreOfficeOnce(csv, profile, scratch); }));
        beside = fmt("LibreOffice headless csv -> xlsx of the same cells: %.0f ms", lo.median);
    }
    row("4000-row export, after the first", "<= 50 ms", fmt("%.1f ms [%.1f-%.1f]", after.median, after.min, after.max),
        after.median <= 50.0, beside);
}

// ---- Stop renumbering -----------------------------------------------------------------------

double renumberOnce(int rows) {
    clearList();
    char text[64];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d  %5.1f           V/m", i / 3600 % 24, i / 60 % 60, i % 60, i / 10.0);
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, text, text);
    }
    NombreMesure = rows;
    QApplication::processEvents();
    auto t0 = Clock::now();
    NumerotationMesure();
    QApplication::processEvents();
    return msSince(t0);
}

void benchRenumber(int runs) {
    const int sizes[3] = {1001, 2001, 4001};
    Stats s[3];
    for (int k = 0; k < 3; ++k) s[k] = statsOf(repeat(runs, [&] { return renumberOnce(sizes[k]); }));
    const double ratio = s[2].median / s[0].median;
    row("File > Stop renumbering 1001 / 2001 / 4001 rows", "linear (x4 for x4 rows)",
        fmt("%.1f / %.1f / %.1f ms", s[0].median, s[1].median, s[2].median), ratio < 6.0,
        fmt("4001 rows take x%.1f the time of 1001", ratio));
}

// The offscreen platform says that it cannot raise windows, once per pop-up.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type == QtWarningMsg && text.contains("does not support")) return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char **argv) {
    int runs = 7;
    bool quick = false, firstExport = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quick") quick = true;
        else if (a == "--first-export") firstExport = true;
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--quick] [--only import|cpu|tick|export|renumber]\n",
                         argv[0]);
            return 2;
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(quietMessages);
    if (!std::getenv("ZEPHIRAK_BUILD_DIR")) {
        std::string dir = fs::path(fs::canonical("/proc/self/exe")).parent_path().string();
        setenv("ZEPHIRAK_BUILD_DIR", dir.c_str(), 1);
    }
    // The program as the tests start it: its own directory, pop-ups answered, Delay off.
    if (probe::startProgram(firstExport ? "bench-first-export" : "bench") != 0) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    // The layout the user has after start-up: the three windows tiled.
    zplat_test::userResize(Fen_princ[PANEL_PRINC], 960, 1260);
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    QApplication::processEvents();
    if (firstExport) return firstExportChild();

    Simulator sim;
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulated meter: %s\n", error.c_str());
        return 1;
    }
    setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("Median of %d runs [min-max]; load average %.2f %.2f %.2f on %ld cores\n\n", runs, load[0], load[1],
                load[2], sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-54s %-24s %-32s %-6s %s\n", "measure", "goal", "measured", "", "beside it");
    auto wanted = [&](const char *name) { return only.empty() || only == name; };
    if (wanted("import")) benchImport(sim, runs);
    if (wanted("cpu")) benchPacedCpu(sim, quick ? 1 : 3, quick ? 12 : 30);
    if (wanted("tick")) benchTick(sim, quick ? 50 : 200);
    if (wanted("export")) benchExport(runs);
    if (wanted("renumber")) benchRenumber(runs);

    CloseCom(1);
    Port_Serie_Ouvert = 0;
    sim.stop();
    getloadavg(load, 3);
    std::printf("\nload average at the end %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return 0;
}
