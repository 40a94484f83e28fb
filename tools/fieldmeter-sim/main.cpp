// fieldmeter-sim: a simulated field meter on a pseudo-terminal, for running ZEPHIRAK without
// the instrument:
//     fieldmeter-sim --link /tmp/meter &
//     ZEPHIRAK_COM1=/tmp/meter ./zephirak
#include "fieldmeter_sim.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void usage(const char *argv0) {
    std::fprintf(stderr,
                 "usage: %s --link PATH [--paced] [--cut-inside LINE:REST]\n"
                 "  --link PATH  make PATH a symbolic link to the simulated meter's terminal\n"
                 "  --paced      send at the meter's real speed (1200 baud, ~120 bytes/s)\n"
                 "  --cut-inside LINE:REST\n"
                 "               the first record-memory dump stops REST bytes before the end of\n"
                 "               line LINE (from 0, its CR LF counted) and the meter stays silent;\n"
                 "               asked again, it sends those bytes, then its memory from the start\n",
                 argv0);
}

// A slowly wandering V/m reading stamped with the local time.
fieldmeter::Reading currentReading(double t) {
    // The time of day comes from the local clock on each call; t only moves the value.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    fieldmeter::Reading r;
    r.hour = tm.tm_hour;
    r.minute = tm.tm_min;
    r.second = tm.tm_sec;
    // The value stays between 1.05 and 2.95: a slow swing of 0.8 with a period of about 250 s,
    // plus a faster one of 0.15.
    r.value = 2.0 + 0.8 * std::sin(t / 40.0) + 0.15 * std::sin(t / 3.0);
    return r;
}

}  // namespace

int main(int argc, char **argv) {
    std::string link;
    bool paced = false;
    int cutLine = -1, cutRest = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The %c catches anything after REST, and sscanf then returns 3, so the option is refused.
        // Only LINE:REST with LINE >= 0 and REST > 0 is taken.
        char end = 0;
        if (a == "--link" && i + 1 < argc) {
            link = argv[++i];
        } else if (a == "--paced") {
            paced = true;
        } else if (a == "--cut-inside" && i + 1 < argc &&
                   std::sscanf(argv[i + 1], "%d:%d%c", &cutLine, &cutRest, &end) == 2 && cutLine >= 0 &&
                   cutRest > 0) {
            ++i;
        } else {
            usage(argv[0]);
            // Any unknown or malformed option prints the usage; only --help or -h exits with 0.
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }
    if (link.empty()) {
        usage(argv[0]);
        return 2;
    }

    // Signals are taken with sigtimedwait below; block them before the serving thread starts
    // so that it inherits the mask.
    sigset_t sigs;
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    sigaddset(&sigs, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);

    fieldmeter::Simulator sim;
    sim.setMemory(fieldmeter::demoMemory());
    sim.setProgramme(fieldmeter::demoProgramme());
    sim.setReading(currentReading(0));
    if (cutLine >= 0)
        sim.addFault(fieldmeter::Fault::silenceInside('!', cutLine, cutRest));
    // Without --paced, replies go out as fast as the terminal takes them.
    if (paced)
        sim.setByteRate(fieldmeter::kRealByteRate);
    std::string error;
    // Started before linking, because the terminal's path is known only after start.
    if (!sim.start(&error)) {
        std::fprintf(stderr, "fieldmeter-sim: %s\n", error.c_str());
        return 1;
    }

    // Replace an old link of ours, never a real file.
    struct stat st;
    // lstat looks at the link itself, not at what it points to.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "fieldmeter-sim: %s exists and is not a symbolic link\n",
                         link.c_str());
            return 1;
        }
        unlink(link.c_str());
    }
    if (symlink(sim.path().c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "fieldmeter-sim: cannot link %s: %s\n", link.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("fieldmeter-sim: %s -> %s%s\n", link.c_str(), sim.path().c_str(),
                paced ? " (1200 baud)" : "");
    std::fflush(stdout);

    const timespec tick{1, 0};
    double t = 0;
    for (;;) {
        // Returns a signal number when SIGINT, SIGTERM or SIGHUP arrives. Otherwise it times out
        // after a second and the reading is renewed.
        int sig = sigtimedwait(&sigs, nullptr, &tick);
        if (sig > 0)
            break;
        t += 1.0;
        sim.setReading(currentReading(t));
    }
    // Serving stops before the link is removed.
    sim.stop();
    unlink(link.c_str());
    return 0;
}
