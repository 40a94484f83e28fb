// zephirak-bench: the program's speed figures as a user meets them, each beside its goal and the
// raw cost of the same work. The program runs in this process on a real X display (an Xvfb of
// the goal's screen size with a window manager, started and stopped here), against the simulated
// meter in a process of its own, so that the CPU counted is the program's alone: every thread of
// this process, Qt's workers included. A command is timed from the user's click to its last
// repaint on the display; a real-time tick at the run's cadence of one reading a second, and its
// goals set against a floor timed in alternating rounds with it: a bare window that asks a
// simulated meter for a reading as the tick does and draws the same pixels.
//
//     zephirak-bench [--runs N] [--quick] [--offscreen] [--only import|cpu|tick|export|stop]
//
// Internal modes, for the processes it starts itself:
//     zephirak-bench --meter DIVISOR LINES PACED   the simulated meter; prints "PATH BYTES LINES"
//     zephirak-bench --first-export                one first export in a fresh process, in ms
#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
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

extern char **environ;

namespace fs = std::filesystem;
using namespace fieldmeter;

namespace {

using Clock = std::chrono::steady_clock;

// The screen of the goal: the Graph window maximized in a 1260 x 960 main window is 1251 x 870.
const int kScreenWidth = 1600, kScreenHeight = 1000;
const int kMainWidth = 1260, kMainHeight = 960;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}
// Every thread of the process: the program's own and Qt's.
double processCpu() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }
double mainThreadCpu() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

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

void row(const std::string &measure, const char *goal, const std::string &value, bool met, const std::string &beside) {
    std::printf("%-58s %-22s %-30s %-6s %s\n", measure.c_str(), goal, value.c_str(), met ? "met" : "MISSED",
                beside.c_str());
    std::fflush(stdout);
}

void note(const std::string &measure, const std::string &value, const std::string &beside = "") {
    std::printf("%-58s %-22s %-30s %-6s %s\n", measure.c_str(), "", value.c_str(), "", beside.c_str());
    std::fflush(stdout);
}

std::string fmt(const char *f, double a, double b = 0, double c = 0, double d = 0) {
    char s[160];
    std::snprintf(s, sizeof s, f, a, b, c, d);
    return s;
}

std::string spread(const Stats &s, const char *unit, const char *digits = "%.1f") {
    std::string f = std::string(digits) + " " + unit + " [" + digits + "-" + digits + "]";
    return fmt(f.c_str(), s.median, s.min, s.max);
}

// A child process with its standard input and output on pipes.
struct Child {
    pid_t pid = -1;
    int in = -1, out = -1;
};

bool spawn(const std::vector<std::string> &args, Child *c, bool quiet) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
    if (quiet) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int rc = posix_spawnp(&c->pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        c->pid = -1;
        return false;
    }
    c->in = toChild[1];
    c->out = fromChild[0];
    return true;
}

// One line of the child's output, waiting at most `seconds`.
std::string readLine(int fd, double seconds) {
    std::string line;
    auto t0 = Clock::now();
    while (msSince(t0) < seconds * 1000.0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char ch;
        if (read(fd, &ch, 1) != 1) break;
        if (ch == '\n') return line;
        line += ch;
    }
    return line;
}

void endChild(Child &c) {
    if (c.in >= 0) close(c.in);
    if (c.out >= 0) close(c.out);
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        waitpid(c.pid, nullptr, 0);
    }
    c = Child{};
}

// ---- the display ----------------------------------------------------------------------------

// An Xvfb of the goal's size with openbox on it, as a user runs the program; gone at exit.
struct Display {
    Child server, wm;
    std::string name, description;

    bool start() {
        for (int n = 25; n < 100; ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
            // -displayfd 1: Xvfb writes the display number to our pipe once it takes connections.
            if (!spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", screen, "-nolisten", "tcp", "-displayfd", "1"},
                       &server, true)) {
                description = "Xvfb is not installed";
                return false;
            }
            if (readLine(server.out, 10.0) == std::to_string(n)) {
                name = ":" + std::to_string(n);
                description = "Xvfb " + name + " " + screen;
                break;
            }
            endChild(server);  // the number was taken meanwhile
        }
        if (name.empty()) {
            if (description.empty()) description = "no free display for Xvfb";
            return false;
        }
        setenv("DISPLAY", name.c_str(), 1);
        if (spawn({"openbox"}, &wm, true)) {
            usleep(700 * 1000);  // lets it take the screen before the first window maps
            description += ", openbox";
        } else {
            description += ", no window manager (openbox is not installed)";
        }
        return true;
    }

    void stop() {
        endChild(wm);
        endChild(server);
    }

    // CPU seconds the X server has used so far.
    double serverCpu() const {
        if (server.pid <= 0) return 0.0;
        std::ifstream in("/proc/" + std::to_string(server.pid) + "/stat");
        std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t p = s.rfind(')');
        if (p == std::string::npos) return 0.0;
        std::vector<std::string> f;
        size_t i = p + 2;
        while (i < s.size()) {
            size_t j = s.find(' ', i);
            if (j == std::string::npos) j = s.size();
            f.push_back(s.substr(i, j - i));
            i = j + 1;
        }
        if (f.size() < 13) return 0.0;
        return (std::atof(f[11].c_str()) + std::atof(f[12].c_str())) / double(sysconf(_SC_CLK_TCK));
    }
};

Display g_display;

void stopDisplay() { g_display.stop(); }

void onSignal(int sig) {
    g_display.stop();
    _exit(128 + sig);
}

// ---- the meter, in a process of its own ------------------------------------------------------

// The record memory of a full meter: 640 data-log records in four sessions (1920 lines), then
// 1920 manual measurements. `divisor` keeps that part of each.
std::vector<std::string> dump(int divisor) {
    const int perSession = 160 / divisor, manual = NB_ENREGISTREMENTS_MAN / divisor;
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

int meterMain(int divisor, int lines, bool paced) {
    signal(SIGTERM, SIG_DFL);
    std::vector<std::string> memory = dump(std::max(1, divisor));
    if (lines > 0 && size_t(lines) < memory.size()) memory.resize(size_t(lines));
    Simulator sim;
    sim.setMemory(memory);
    Reading r = sim.reading();
    r.value = 42.0;
    sim.setReading(r);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulated meter: %s\n", error.c_str());
        return 1;
    }
    const size_t bytes = sim.replyTo('!').size();
    if (paced) sim.setByteRate(kRealByteRate);
    std::printf("%s %zu %zu\n", sim.path().c_str(), bytes, memory.size());
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    sim.stop();
    return 0;
}

struct Meter {
    Child child;
    size_t bytes = 0, lines = 0;
    std::string path;  // its pseudo-terminal

    // A new meter holding that part of a full memory, on a terminal of its own.
    bool start(int divisor, int keepLines, bool paced) {
        stop();
        const std::string self = fs::canonical("/proc/self/exe").string();
        if (!spawn({self, "--meter", std::to_string(divisor), std::to_string(keepLines), paced ? "1" : "0"}, &child,
                   false))
            return false;
        char name[512] = "";
        std::string line = readLine(child.out, 10.0);
        if (std::sscanf(line.c_str(), "%511s %zu %zu", name, &bytes, &lines) != 3) return false;
        path = name;
        return true;
    }
    void stop() {
        endChild(child);
        path.clear();
    }

    // The program's COM1 on a new meter.
    bool plug(int divisor, int keepLines, bool paced) {
        unplug();
        if (!start(divisor, keepLines, paced)) return false;
        setenv("ZEPHIRAK_COM1", path.c_str(), 1);
        Mesure.port_com = 1;
        return true;
    }
    void unplug() {
        if (Port_Serie_Ouvert) CloseCom(1);
        Port_Serie_Ouvert = 0;
        stop();
    }
};

// ---- the program ----------------------------------------------------------------------------

// What the event loop does after a command: the repaints, flushed to the display and drawn by it.
void settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    QGuiApplication::sync();
    QApplication::processEvents();
}

void click(int item) { zplat_test::chooseMenuItem(menu, item); }

void clickButton(int panel, int control) {
    if (zui::Control *c = zui::controlOf(panel, control)) c->userClick();
}

zui::GraphControl *graph() {
    return dynamic_cast<zui::GraphControl *>(zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_GRAPH));
}
int graphPaints() { return graph()->view()->paintCount(); }

std::string graphSize() {
    QWidget *v = graph()->widget();
    return std::to_string(v->width()) + "x" + std::to_string(v->height());
}

// A box that a measured command showed means the figure is not the command's usual road.
void reportBoxes(const char *what) {
    for (const auto &b : zplat_test::popups())
        std::fprintf(stderr, "%s showed a box: %s %s\n", what, b.title.c_str(), b.message.c_str());
    zplat_test::clearPopups();
}

void clearList() { DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1); }

// ---- import ---------------------------------------------------------------------------------

// File > Import the datalog > Programmed measurements: File > New, the dump listed as it comes,
// the records parsed and session 1 drawn.
double importOnce() {
    auto t0 = Clock::now();
    click(MENU_FICHIER_MESPGM);
    settle();
    double ms = msSince(t0);
    if (TypeDonnees != DONNEES_PGM) std::fprintf(stderr, "import: kind %d\n", TypeDonnees);
    reportBoxes("import");
    return ms;
}

// The same bytes through the same serial layer and terminal, in blocks of 4 KB.
double rawReadOnce(size_t bytes) {
    if (!Port_Serie_Ouvert) Init_RS232(1);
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

void benchImport(Meter &meter, int runs) {
    const int divisors[3] = {4, 2, 1};
    Stats s[3];
    size_t lines[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        if (!meter.plug(divisors[k], 0, false)) return;
        lines[k] = meter.lines;
        importOnce();  // warm-up
        s[k] = statsOf(repeat(runs, importOnce));
    }
    Stats raw = statsOf(repeat(runs, [&] { return rawReadOnce(meter.bytes); }));
    const double rate = double(lines[2]) / (s[2].median / 1000.0);
    row(fmt("unpaced File > Import, full memory (%.0f lines, %.0f B)", double(lines[2]), double(meter.bytes)),
        ">= 20000 lines/s", fmt("%.0f lines/s", rate) + ", " + spread(s[2], "ms"), rate >= 20000.0,
        fmt("raw 4 KB reads of the same bytes %.1f ms: import = %.1f x raw", raw.median, s[2].median / raw.median));
    note(fmt("  growth: 1/4, 1/2, full (%.0f, %.0f, %.0f lines)", double(lines[0]), double(lines[1]), double(lines[2])),
         fmt("%.1f / %.1f / %.1f ms", s[0].median, s[1].median, s[2].median),
         fmt("x4 lines takes x%.1f the time", s[2].median / s[0].median));
    meter.unplug();
}

void benchPacedCpu(Meter &meter, int runs, int lines) {
    if (!meter.plug(1, lines, true)) return;
    const double lineSeconds = double(meter.bytes) / kRealByteRate;
    std::vector<double> pct, mainPct, serverPct, wall;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        double c0 = processCpu(), m0 = mainThreadCpu(), x0 = g_display.serverCpu();
        click(MENU_FICHIER_MESPGM);
        settle();
        double seconds = msSince(t0) / 1000.0;
        wall.push_back(seconds);
        pct.push_back(100.0 * (processCpu() - c0) / seconds);
        mainPct.push_back(100.0 * (mainThreadCpu() - m0) / seconds);
        serverPct.push_back(100.0 * (g_display.serverCpu() - x0) / seconds);
        reportBoxes("paced import");
    }
    meter.unplug();
    row(fmt("CPU of the whole process, paced 1200-baud File > Import (%.0f lines)", double(lines)), "<= 1 % of wall time",
        spread(statsOf(pct), "%", "%.2f"), statsOf(pct).median <= 1.0,
        fmt("main thread %.2f %%; X server %.2f %%; import took %.2f s for %.2f s of bytes", statsOf(mainPct).median,
            statsOf(serverPct).median, statsOf(wall).median, lineSeconds));
}

// ---- real-time tick -------------------------------------------------------------------------

// A run whose sliding window over `intervals` readings a second is full: intervals + 1 points
// and rows. The ticks come from the bench, through the layer as the run's timer sends them.
void fullWindow(int intervals) {
    Mesure.intervalle_s = 1.0;
    NombrePointFin = 5;
    Roll = 0;
    Moyenne = 0;
    HeureFinFixee = FIN_DUREE;
    Gestion_fichier(menu, MENU_FICHIER_LANCER, 0, 0);  // as Setup > Real-time curve then Run leave it
    SetCtrlAttribute(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER, ATTR_ENABLED, 0);
    NombrePointFin = intervals;
    Roll = 1;
    InfoRoll = 1;
    clearList();
    char text[64];
    for (int i = 0; i <= intervals; ++i) {
        pointY[COURBE_TEMPS_REEL][i] = 50.0 + 40.0 * std::sin(i * 0.05) + (i % 7);
        pointX[COURBE_TEMPS_REEL][i] = double(i);
        std::snprintf(text, sizeof text, "%02d:%02d:%02d   %5.1f            V/m", i / 3600 % 24, i / 60 % 60, i % 60,
                      pointY[COURBE_TEMPS_REEL][i]);
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, text, text);
    }
    NombreMesure = inc = intervals + 1;
    settle();
}

// The ticks of a block: each one's wall time and CPU in ms, and the paints it made.
struct TickSamples {
    std::vector<double> wall, cpu, paints;

    void add(const TickSamples &o) {
        wall.insert(wall.end(), o.wall.begin(), o.wall.end());
        cpu.insert(cpu.end(), o.cpu.begin(), o.cpu.end());
        paints.insert(paints.end(), o.paints.begin(), o.paints.end());
    }
};

struct TickFigures {
    Stats wall, cpu, paints;
};

TickFigures figuresOf(const TickSamples &s) { return {statsOf(s.wall), statsOf(s.cpu), statsOf(s.paints)}; }

// What a tick is made of: what starts it, and the paints counted of what it draws.
struct Ticker {
    std::function<void()> deliver;
    std::function<int()> paints;
};

// One tick, from its start to its last repaint flushed to the display.
void tickOnce(const Ticker &t, TickSamples &s) {
    const int p0 = t.paints();
    const double c0 = processCpu();
    auto t0 = Clock::now();
    t.deliver();
    settle();
    s.wall.push_back(msSince(t0));
    s.cpu.push_back(1000.0 * (processCpu() - c0));
    s.paints.push_back(t.paints() - p0);
}

// `ticks` ticks a second apart, the event loop running between them as it does for the user.
TickSamples ticksAtCadence(const Ticker &t, int ticks) {
    TickSamples s;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        tickOnce(t, s);
        if (int(s.wall.size()) >= ticks) loop.quit();
    });
    timer.start();
    loop.exec();
    return s;
}

TickSamples ticksBackToBack(const Ticker &t, int ticks) {
    TickSamples s;
    for (int i = 0; i < ticks; ++i) tickOnce(t, s);
    return s;
}

// The program's tick, as the run's timer delivers it.
const Ticker kProgramTick{[] { zplat_test::timerTick(Fen_princ[PANEL_PRINC], PANEL_PRINC_TIMER); }, graphPaints};

// The floor's line to a simulated meter of its own, in plain code: the terminal set as the
// serial layer sets the program's port (raw, 8N1 at 1200 baud, XON/XOFF, non-blocking), and a
// reading asked and read as the program's tick does it.
class FloorLine {
public:
    FloorLine() = default;
    FloorLine(const FloorLine &) = delete;
    FloorLine &operator=(const FloorLine &) = delete;
    ~FloorLine() {
        if (fd_ >= 0) ::close(fd_);
    }

    bool open(const std::string &path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return false;
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return false;
        cfmakeraw(&t);
        t.c_iflag |= IXON | IXOFF;
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cc[VMIN] = 1;  // an empty queue reads as EAGAIN, not as end of file
        t.c_cc[VTIME] = 0;
        cfsetispeed(&t, B1200);
        cfsetospeed(&t, B1200);
        if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
        tcflush(fd_, TCIOFLUSH);
        return true;
    }

    // "?", then its reply read up to the EOT within 0.5 s: the value the reply carries, or NAN.
    double ask() {
        tcflush(fd_, TCIFLUSH);
        const char request = '?';
        if (::write(fd_, &request, 1) != 1) return NAN;
        char reply[64];
        size_t n = 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(500);
        for (;;) {
            const ssize_t r = ::read(fd_, reply + n, sizeof reply - n);
            if (r > 0) {
                const void *eot = std::memchr(reply + n, 4, size_t(r));
                n += size_t(r);
                if (eot) {
                    n = size_t(static_cast<const char *>(eot) - reply);
                    break;
                }
                if (n == sizeof reply) return NAN;
                continue;
            }
            if (r < 0 && errno == EINTR) continue;
            if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return NAN;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, int(left)) <= 0) return NAN;
        }
        // A lead byte, then the body with the value right-aligned in its columns 25-32.
        if (n < 1 + 33) return NAN;
        const char *field = reply + 1 + 25, *end = field + 8;
        while (field < end && *field == ' ') ++field;
        if (field < end && *field == '+') ++field;
        while (end > field && end[-1] == ' ') --end;
        double v = NAN;
        const auto got = std::from_chars(field, end, v);
        return got.ec == std::errc() && got.ptr == end ? v : NAN;
    }

private:
    int fd_ = -1;
};

// The floor under a tick: a bare window of the maximized graph's size on the same display,
// drawing what the graph draws of the curve (the plot colour filled, the curve's polyline in its
// colour, one logical pixel wide) and nothing more: no axes, labels, cursor, list or reading.
class FloorWindow : public QWidget {
public:
    explicit FloorWindow(zui::GraphControl &g) {
        setAttribute(Qt::WA_OpaquePaintEvent);  // as the graph: the fill is the only clearing
        // Shown without the focus, which would wake the program's windows.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle("floor");
        resize(g.view()->size());
        area_ = g.view()->plotArea();
        back_ = zui::rgb(g.plotBackColour());
        for (const auto &[h, plot] : g.plots())
            if (plot.size() > y_.size()) {
                y_ = plot.y;
                pen_ = QPen(zui::rgb(plot.colour), 1.0);
            }
        g.range(VAL_XAXIS, &xmin_, &xmax_);
        g.range(VAL_LEFT_YAXIS, &ymin_, &ymax_);
    }
    size_t points() const { return y_.size(); }
    int paints() const { return paints_; }
    // A reading: the window slides on by a point, as the program's curve does.
    void step(double value) {
        if (!y_.empty()) {
            std::rotate(y_.begin(), y_.begin() + 1, y_.end());
            y_.back() = value;
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        ++paints_;
        const double kx = area_.width() / (xmax_ - xmin_), ky = area_.height() / (ymax_ - ymin_);
        QPolygonF line;
        line.reserve(int(y_.size()));
        for (size_t i = 0; i < y_.size(); ++i)
            line << QPointF(area_.left() + (double(i) - xmin_) * kx, area_.bottom() - (y_[i] - ymin_) * ky);
        QPainter p(this);
        p.fillRect(rect(), back_);
        p.setPen(pen_);
        p.drawPolyline(line);
    }

private:
    QRectF area_;
    QColor back_;
    QPen pen_;
    std::vector<double> y_;
    double xmin_ = 0, xmax_ = 1, ymin_ = 0, ymax_ = 1;
    int paints_ = 0;
};

// The floor is shown only for its own ticks: over the program's window it would spare the
// program's flush the pixels it hides.
void showFloor(FloorWindow &w) {
    w.show();
    auto t0 = Clock::now();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && msSince(t0) < 5000.0) settle();
    settle();
}

void hideFloor(FloorWindow &w) {
    w.hide();
    settle();
}

// Program and floor timed in alternating rounds, a block of program ticks and then a block of
// floor ticks, so that both meet the same load on the machine; one block each cannot tell, since
// the load swings between them. A block starts with two ticks uncounted, which repaint what the
// other window uncovered.
struct Rounds {
    TickSamples program, floor;
    std::vector<double> ratios;  // each round's median tick, program over floor
};

Rounds alternate(FloorWindow &w, const Ticker &floorTick, int rounds,
                 const std::function<TickSamples(const Ticker &)> &block) {
    Rounds r;
    for (int i = 0; i < rounds; ++i) {
        ticksBackToBack(kProgramTick, 2);
        const TickSamples program = block(kProgramTick);
        showFloor(w);
        ticksBackToBack(floorTick, 2);
        const TickSamples floor = block(floorTick);
        hideFloor(w);
        r.ratios.push_back(statsOf(program.wall).median / statsOf(floor.wall).median);
        r.program.add(program);
        r.floor.add(floor);
    }
    return r;
}

std::string listOf(const std::vector<double> &v) {
    std::string s;
    for (double x : v) s += (s.empty() ? "" : " ") + fmt("%.2f", x);
    return s;
}

bool graphMaximized() {
    return graph()->widget()->height() > zui::panelOf(Fen_princ[PANEL_PRINC])->client()->height() / 2;
}

// The user maximizes the Graph window, or puts it back: a right double click on it, which brings
// it to the front.
void maximizeGraph(bool on) {
    if (on == graphMaximized()) return;
    zplat_test::sendPanelEvent(Fen_graph[Graph], EVENT_GOT_FOCUS);
    zplat_test::sendPanelEvent(Fen_graph[Graph], EVENT_RIGHT_DOUBLE_CLICK);
    settle();
    if (on != graphMaximized()) std::fprintf(stderr, "the Graph window did not %s\n", on ? "maximize" : "restore");
}

void benchTick(Meter &meter, int ticks, int rounds, bool quick) {
    if (!meter.plug(1, 0, false)) return;
    // The floor asks a meter of its own: the same simulator in another process, on another
    // pseudo-terminal, since the program holds its port alone.
    Meter floorMeter;
    FloorLine floorLine;
    if (!floorMeter.start(1, 1, false) || !floorLine.open(floorMeter.path)) {
        std::fprintf(stderr, "the floor's simulated meter did not start\n");
        meter.unplug();
        floorMeter.stop();
        return;
    }
    const int sizes[2] = {1000, 2000};
    TickFigures grow[2];
    for (int k = 0; k < 2; ++k) {
        fullWindow(sizes[k]);
        maximizeGraph(true);
        ticksBackToBack(kProgramTick, 5);  // the first ticks after Run lay the window out
        grow[k] = figuresOf(ticksAtCadence(kProgramTick, std::max(3, ticks / 2)));
        click(MENU_FICHIER_STOP);
    }
    fullWindow(NB_POINTS_MAX);
    maximizeGraph(true);
    const std::string maxSize = graphSize();
    ticksBackToBack(kProgramTick, 5);

    FloorWindow floorWindow(*graph());
    int unanswered = 0;
    const Ticker floorTick{[&] {
                               const double value = floorLine.ask();
                               if (std::isnan(value)) ++unanswered;
                               else floorWindow.step(value);
                           },
                           [&] { return floorWindow.paints(); }};
    const int perRound = std::max(2, (ticks + rounds - 1) / rounds);
    const int backToBack = quick ? 50 : 100;
    const Rounds cadence =
        alternate(floorWindow, floorTick, rounds, [&](const Ticker &t) { return ticksAtCadence(t, perRound); });
    const Rounds b2b =
        alternate(floorWindow, floorTick, rounds, [&](const Ticker &t) { return ticksBackToBack(t, backToBack); });
    if (unanswered) std::fprintf(stderr, "the floor's meter did not answer %d requests\n", unanswered);
    maximizeGraph(false);
    const std::string tiledSize = graphSize();
    TickFigures tiled = figuresOf(ticksAtCadence(kProgramTick, std::max(3, ticks / 3)));
    click(MENU_FICHIER_STOP);
    meter.unplug();
    floorMeter.stop();

    const TickFigures full = figuresOf(cadence.program), floorAt = figuresOf(cadence.floor);
    const TickFigures fast = figuresOf(b2b.program), floorFast = figuresOf(b2b.floor);
    if (floorAt.paints.min != 1 || floorAt.paints.max != 1 || floorFast.paints.min != 1 || floorFast.paints.max != 1)
        std::fprintf(stderr, "the floor did not paint once a tick\n");
    const Stats atRatio = statsOf(cadence.ratios), fastRatio = statsOf(b2b.ratios);
    const std::string ofRounds = ", median of " + std::to_string(rounds) + " round" + (rounds == 1 ? "" : "s");
    row("real-time tick at 1 s, 4001 points, maximized " + maxSize, "<= 5 ms or 1.5 x floor",
        spread(full.wall, "ms", "%.2f"), full.wall.median <= 5.0 || atRatio.median <= 1.5,
        "floor " + spread(floorAt.wall, "ms", "%.2f") + ": " + spread(atRatio, "x floor", "%.2f") + ofRounds +
            fmt("; CPU %.2f ms [%.2f-%.2f]", full.cpu.median, full.cpu.min, full.cpu.max) +
            fmt("; graph paints per reading %.0f [%.0f-%.0f]", full.paints.median, full.paints.min, full.paints.max));
    row("real-time tick back to back, 4001 points, maximized", "<= 1.25 x floor", spread(fast.wall, "ms", "%.2f"),
        fastRatio.median <= 1.25,
        "floor " + spread(floorFast.wall, "ms", "%.2f") + ": " + spread(fastRatio, "x floor", "%.2f") + ofRounds +
            fmt("; CPU %.2f ms; graph paints per reading %.0f", fast.cpu.median, fast.paints.median));
    note("  floor: a bare " + std::to_string(floorWindow.width()) + "x" + std::to_string(floorWindow.height()) +
             " window, the exchange included",
         spread(floorAt.wall, "ms", "%.2f") + " at 1 s",
         "\"?\" to a simulated meter in its own process, read to the EOT on a raw pseudo-terminal, then the fill and " +
             fmt("the %.0f-point line; back to back %.2f ms; CPU at 1 s %.2f ms, back to back %.2f ms",
                 double(floorWindow.points()), floorFast.wall.median, floorAt.cpu.median, floorFast.cpu.median));
    note("  rounds: " + std::to_string(rounds) + ", each program ticks then floor ticks",
         fmt("%.0f + %.0f at 1 s, %.0f + %.0f b2b", perRound, perRound, backToBack, backToBack),
         "ratios at 1 s: " + listOf(cadence.ratios) + "; back to back: " + listOf(b2b.ratios));
    note("  growth at 1 s: 1001 / 2001 / 4001 points",
         fmt("%.2f / %.2f / %.2f ms", grow[0].wall.median, grow[1].wall.median, full.wall.median),
         fmt("x4 points takes x%.1f the time", full.wall.median / grow[0].wall.median));
    note("  at 1 s, 4001 points, tiled " + tiledSize, spread(tiled.wall, "ms", "%.2f"),
         fmt("CPU %.2f ms; graph paints per reading %.0f", tiled.cpu.median, tiled.paints.median));
}

// ---- export ---------------------------------------------------------------------------------

std::string workDir() {
    char dir[1024];
    GetProjectDir(dir);
    return std::string(dir) + "/work";
}

void showRealtimeRows(int rows) {
    clearList();
    char text[80];
    for (int k = 0; k < rows; ++k) {
        std::snprintf(text, sizeof text, "N\xB0%4d %02d:%02d:%02d  %5.1f   %s  V/m", k + 1, k / 3600 % 24, k / 60 % 60,
                      k % 60, k / 10.0, k % 2 ? "PEAK   " : "SMOOTH ");
        InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, text, text);
        pointY[COURBE_TEMPS_REEL][k] = k / 10.0;
    }
    NombreMesure = rows;
    inc = rows;
    std::snprintf(UniteMesure, sizeof UniteMesure, "V/m");
    TypeDonnees = DONNEES_SURV;
    settle();
}

// Options > Excel, the working folder typed, then the dialog's Run button.
void startExcel() {
    fs::create_directories(workDir());
    click(MENU_OPTIONS_EXCEL);
    SetCtrlVal(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_TRAVAIL, workDir().c_str());
    clickButton(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_LANCER);
    settle();
}

// Options > Excel, then a click on Export, to the last repaint once the dialog has gone.
double exportOnce() {
    click(MENU_OPTIONS_EXCEL);
    settle();
    auto t0 = Clock::now();
    clickButton(Fen_princ[PANEL_EXCEL], PANEL_EXCEL_EXPORTER);
    settle();
    double ms = msSince(t0);
    reportBoxes("export");
    return ms;
}

int firstExportChild() {
    showRealtimeRows(NB_POINTS_MAX);
    startExcel();
    double ms = exportOnce();
    std::printf("%.3f\n", ms);
    return 0;
}

// Runs this program again for a first export in a fresh process, on the same display.
double firstExportInChild() {
    Child c;
    if (!spawn({fs::canonical("/proc/self/exe").string(), "--first-export"}, &c, true)) return NAN;
    close(c.in);
    c.in = -1;
    double ms = NAN;
    for (std::string line; !(line = readLine(c.out, 60.0)).empty();) {
        char *end = nullptr;
        double v = std::strtod(line.c_str(), &end);
        if (end != line.c_str()) ms = v;
    }
    close(c.out);
    c.out = -1;
    waitpid(c.pid, nullptr, 0);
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

std::string libreOfficeBeside(int runs) {
    std::string lastFile;
    for (const auto &e : fs::directory_iterator(workDir()))
        if (e.path().extension() == ".xls") lastFile = e.path().string();
    const std::string scratch = workDir() + "/lo";
    fs::create_directories(scratch);
    const std::string csv = scratch + "/cells.csv";
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) return "LibreOffice not installed";
    if (lastFile.empty() || !sheetAsCsv(lastFile, csv)) return "no exported workbook to compare with";
    const std::string profile = scratch + "/profile";
    libreOfficeOnce(csv, profile, scratch);  // makes its profile
    Stats lo = statsOf(repeat(std::max(3, runs / 2), [&] { return libreOfficeOnce(csv, profile, scratch); }));
    return fmt("LibreOffice headless csv -> xlsx of the same cells: %.0f ms", lo.median);
}

void benchExport(int runs) {
    Stats first = statsOf(repeat(runs, firstExportInChild));
    row("4000-row export, first in a run, click to last repaint", "<= 100 ms every run", spread(first, "ms"),
        first.max <= 100.0, "each in a fresh process");

    startExcel();
    const int sizes[3] = {1000, 2000, NB_POINTS_MAX};
    Stats s[3];
    for (int k = 0; k < 3; ++k) {
        showRealtimeRows(sizes[k]);
        exportOnce();
        s[k] = statsOf(repeat(runs, exportOnce));
    }
    row("4000-row export, after the first", "<= 50 ms median", spread(s[2], "ms"), s[2].median <= 50.0,
        libreOfficeBeside(runs));
    note("  growth: 1000 / 2000 / 4000 rows", fmt("%.1f / %.1f / %.1f ms", s[0].median, s[1].median, s[2].median),
         fmt("x4 rows takes x%.1f the time", s[2].median / s[0].median));
}

// ---- Stop -----------------------------------------------------------------------------------

// File > Stop of a run whose window holds `intervals` + 1 rows: the rows numbered, the menus back.
double stopOnce(int intervals) {
    fullWindow(intervals);
    auto t0 = Clock::now();
    click(MENU_FICHIER_STOP);
    settle();
    return msSince(t0);
}

void benchStop(Meter &meter, int runs) {
    if (!meter.plug(1, 0, false)) return;
    Stats small = statsOf(repeat(runs, [] { return stopOnce(1000); }));
    Stats big = statsOf(repeat(runs, [] { return stopOnce(NB_POINTS_MAX); }));
    meter.unplug();
    const double ratio = big.median / small.median;
    row("File > Stop of a run of 4000 intervals (4001 rows)", "linear in the rows", spread(big, "ms"), ratio < 6.0,
        fmt("1001 rows: %.1f ms; x4 rows takes x%.1f the time", small.median, ratio));
}

// The offscreen platform says that it cannot raise windows, once per pop-up.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type == QtWarningMsg && text.contains("does not support")) return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The program as the tests start it (its own directory, pop-ups answered, Delay off), with the
// three windows tiled in a main window of the goal's size.
bool startTheProgram(const char *name) {
    qInstallMessageHandler(quietMessages);
    if (probe::startProgram(name) != 0) return false;
    zplat_test::userResize(Fen_princ[PANEL_PRINC], kMainHeight, kMainWidth);
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    settle();
    zplat_test::clearPopups();  // the first start's notice that the settings file was made
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 5 && std::string(argv[1]) == "--meter")
        return meterMain(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]) != 0);
    if (!std::getenv("ZEPHIRAK_BUILD_DIR")) {
        std::string dir = fs::path(fs::canonical("/proc/self/exe")).parent_path().string();
        setenv("ZEPHIRAK_BUILD_DIR", dir.c_str(), 1);
    }
    if (argc == 2 && std::string(argv[1]) == "--first-export") {
        if (!startTheProgram("bench-first-export")) return 1;
        return firstExportChild();
    }

    int runs = 7;
    bool quick = false, offscreen = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quick") quick = true;
        else if (a == "--offscreen") offscreen = true;
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--quick] [--offscreen] [--only import|cpu|tick|export|stop]\n",
                         argv[0]);
            return 2;
        }
    }
    if (quick) runs = std::min(runs, 3);

    std::string where;
    if (offscreen) {
        where = "offscreen, as asked (--offscreen): not what a user sees";
    } else if (g_display.start()) {
        std::atexit(stopDisplay);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, onSignal);
        where = g_display.description + ", QT_QPA_PLATFORM=xcb, started and stopped by the bench";
    } else {
        where = g_display.description + ": the figures are taken offscreen, not as a user sees them";
        offscreen = true;
    }
    setenv("QT_QPA_PLATFORM", offscreen ? "offscreen" : "xcb", 1);
    unsetenv("QT_SCALE_FACTOR");

    if (!startTheProgram("bench")) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("Display: %s\n", where.c_str());
    std::printf("Median of %d runs [min-max]; load average %.2f %.2f %.2f on %ld cores\n\n", runs, load[0], load[1],
                load[2], sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-58s %-22s %-30s %-6s %s\n", "measure", "goal", "measured", "", "beside it");
    auto wanted = [&](const char *name) { return only.empty() || only == name; };
    Meter meter;
    if (wanted("import")) benchImport(meter, runs);
    if (wanted("cpu")) benchPacedCpu(meter, quick ? 1 : 3, quick ? 12 : 30);
    if (wanted("tick")) benchTick(meter, quick ? 5 : 30, runs, quick);
    reportBoxes("the real-time run");
    if (wanted("export")) benchExport(runs);
    if (wanted("stop")) benchStop(meter, runs);
    reportBoxes("Stop");
    meter.unplug();

    getloadavg(load, 3);
    std::printf("\nload average at the end %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::fflush(stdout);
    return 0;
}
