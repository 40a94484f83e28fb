/*
 * Starts the whole program once per process, offscreen, in a fresh home directory with its
 * run-time files copied in; start caches that directory so later calls return it at once, put
 * writes an input's bytes there as a named file, and settle flushes posted events and deferred
 * deletions and clears the recorded pop-ups and queues.
 */
#include "fuzz_program.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>

#include "support/test_env.h"
#include "testing.h"

namespace fuzzprog {

const std::string &start() {
    static std::string home;
    if (!home.empty()) return home;
    // The last argument 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The run-time files are copied beside the executable by the build.
    if (!std::getenv("ZEPHIRAK_BUILD_DIR")) {
        const auto exe = std::filesystem::canonical("/proc/self/exe").parent_path();
        setenv("ZEPHIRAK_BUILD_DIR", exe.c_str(), 1);
    }
    home = testenv::freshHome("fuzz");
    testenv::copyRuntimeFiles(home);
    testenv::runProgram();
    settle();
    return home;
}

std::string put(const char *name, const uint8_t *data, size_t size) {
    const std::string path = start() + "/" + name;
    testenv::writeFile(path, std::string(reinterpret_cast<const char *>(data), size));
    return path;
}

void settle() {
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    zplat_test::clearPopups();
    zplat_test::clearQueues();
}

}  // namespace fuzzprog
