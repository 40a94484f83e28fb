// Shared set-up for tests: a fresh program directory per case and the layer's test hooks.
#pragma once
#include <string>
#include <vector>

namespace testenv {
// A new empty directory under the build's temp area; ZEPHIRAK_HOME points at it.
std::string freshHome(const char *name);
// Copies the run-time files of the build (panel file, help files, toolbar pictures, template)
// into the directory.
void copyRuntimeFiles(const std::string &home);
std::string buildDir();
std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &bytes);
bool exists(const std::string &path);
// The names in a folder, sorted: what a save may have added or taken away.
std::vector<std::string> names(const std::string &dir);
// The names in a folder and below it that end as a save's temporary file does (".tmp~").
std::vector<std::string> temporaries(const std::string &dir);
// The bytes of one entry of a zip archive (a workbook); empty when it cannot be read.
std::string zipEntry(const std::string &path, const char *name);
// Registers the program's callbacks, turns the pop-up responder on and Delay off.
void initLayer();
// Starts the program in the directory ZEPHIRAK_HOME names, up to its event loop (which returns
// at once), with the pop-up responder on and Delay off. Returns zephirak_main's result.
int runProgram();
// While it lives, a hang ends the test program with a failure (SIGALRM after a minute) rather
// than holding the whole run until its time-out.
struct HangGuard {
    HangGuard();
    ~HangGuard();
};
}  // namespace testenv
