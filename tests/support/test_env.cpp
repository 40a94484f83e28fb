/*
 * Helpers shared by the tests: directories and files under the build directory, a zip entry
 * reader, and two ways to start the program's layer with its test hooks set.
 */
#include "test_env.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <zip.h>

#include "core/callback_table.h"
#include "core/core.h"
#include "testing.h"
#include "userint.h"

namespace fs = std::filesystem;

namespace testenv {

std::string buildDir() {
    // The build copies the run-time files beside the test executables.
    const char *b = std::getenv("ZEPHIRAK_BUILD_DIR");
    if (b) return b;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path().string() : exe.parent_path().string();
}

std::string freshHome(const char *name) {
    // The process id in the name keeps concurrent test programs apart; anything left there by an
    // earlier run is removed first.
    fs::path dir = fs::path(buildDir()) / "test-homes" / (std::string(name) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("ZEPHIRAK_HOME", dir.c_str(), 1);
    return dir.string();
}

void copyRuntimeFiles(const std::string &home) {
    fs::path b(buildDir());
    // A file missing from the build is skipped, not reported.
    for (const char *f : {"ZEPHIRAK.UIR", "zep.xl", "Zepfr.hhh", "Zepgb.hhh", "Zepal.hhh", "Zepes.hhh", "Zepit.hhh"}) {
        if (fs::exists(b / f)) fs::copy_file(b / f, fs::path(home) / f, fs::copy_options::overwrite_existing);
    }
    if (fs::exists(b / "toolbar"))
        fs::copy(b / "toolbar", fs::path(home) / "toolbar",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string readFile(const std::string &path) {
    // Binary mode keeps every byte; a file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool exists(const std::string &path) { return fs::exists(path); }

std::vector<std::string> names(const std::string &dir) {
    std::vector<std::string> found;
    std::error_code ec;
    // A missing folder gives an empty list instead of an exception.
    for (const auto &e : fs::directory_iterator(dir, ec)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> temporaries(const std::string &dir) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto &e : fs::recursive_directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // More than five characters, so a name that is only the suffix is not counted; only names
        // are returned, not their paths.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".tmp~") == 0) found.push_back(name);
    }
    return found;
}

std::string zipEntry(const std::string &path, const char *name) {
    int err = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!za) return std::string();
    std::string out;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0) {
        out.resize(size_t(st.size));
        zip_file_t *f = zip_fopen(za, name, 0);
        // A short read or an entry that cannot be opened clears the text, so an empty result also
        // stands for a missing or unreadable entry.
        if (!f || zip_fread(f, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
        if (f) zip_fclose(f);
    }
    // Closes the archive without writing anything to it.
    zip_discard(za);
    return out;
}

void initLayer() {
    InitRunTime(0, nullptr, zephirak_callbacks, zephirak_callback_count);
    zplat_test::setResponderActive(true);
    zplat_test::setDelayScale(0);
    zplat_test::clearPopups();
    zplat_test::clearQueues();
}

int runProgram() {
    // The event loop returns at once, so zephirak_main comes back after its start-up.
    zplat_test::setRunReturnsAtOnce(true);
    zplat_test::setResponderActive(true);
    zplat_test::setDelayScale(0);
    zplat_test::setDrawRateLimit(true);
    zplat_test::clearPopups();
    zplat_test::clearQueues();
    // Writable storage for the program name, since argv entries are non-const, and a null entry
    // ends the list.
    char arg0[] = "zephirak";
    char *argv[] = {arg0, nullptr};
    return zephirak_main(1, argv);
}

// Sixty seconds, after which SIGALRM's default action ends the process; the destructor cancels it.
// A process has one alarm, so a guard made while another lives restarts the count, and the first
// to end cancels both.
HangGuard::HangGuard() { alarm(60); }
HangGuard::~HangGuard() { alarm(0); }

}  // namespace testenv

// In a sanitizer build every report fails the test or fuzz input that made it, and what system
// libraries keep for the life of the process is no leak of the program's. The tests' own
// environment cannot carry these: the discovered tests get only their first variable. gcc names
// an address-sanitizer build with a macro, clang (the fuzz build) with a feature test.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHIRAK_ASAN_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZEPHIRAK_ASAN_BUILD)
// Undefined behaviour stops the process at its first report, with a stack trace.
extern "C" const char *__ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
// Leaks from libfontconfig are not reported.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
