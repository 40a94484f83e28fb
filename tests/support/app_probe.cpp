/*
 * Helpers that start the program inside the test process and read back what it shows. startProgram
 * is freshHome, then copyRuntimeFiles unless told not to, then runProgram. prepareHome and
 * runProgram are those two halves, for tests that change files in between. The readers ask the
 * live UI through the program's own calls and pre-fill their outputs with -1, "?" or "", so a
 * failed query shows up instead of reading as a real 0 or empty text. errorBoxes turns message
 * pop-ups back into error codes by comparing them with the current language's error table.
 */
#include "app_probe.h"

#include <cstdlib>

#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "test_env.h"
#include "testing.h"
#include "userint.h"

namespace probe {

int startProgram(const char *name, bool withRuntimeFiles) {
    std::string home = testenv::freshHome(name);
    if (withRuntimeFiles) testenv::copyRuntimeFiles(home);
    return runProgram();
}

std::string prepareHome(const char *name) {
    std::string home = testenv::freshHome(name);
    testenv::copyRuntimeFiles(home);
    return home;
}

int runProgram() { return testenv::runProgram(); }

std::vector<int> errorBoxes() {
    std::vector<int> codes;
    for (const auto &p : zplat_test::popups()) {
        if (p.kind != "message") continue;
        for (int c = 0; c < NB_ERREURS; ++c)
            if (p.message == std::string(erreur[c][langue]) + "\n") codes.push_back(c);
    }
    return codes;
}

int dataRows() {
    int n = -1;
    GetNumListItems(Fen_graph[Data], PANEL_DATA_LISTE, &n);
    return n;
}

std::string dataRow(int index) {
    char text[256] = "?";
    GetLabelFromIndex(Fen_graph[Data], PANEL_DATA_LISTE, index, text);
    return text;
}

int menuDimmed(int item) {
    int d = -1;
    GetMenuBarAttribute(menu, item, ATTR_DIMMED, &d);
    return d;
}

int menuChecked(int item) {
    int c = -1;
    GetMenuBarAttribute(menu, item, ATTR_CHECKED, &c);
    return c;
}

int ctrlVisible(int panel, int control) {
    int v = -1;
    GetCtrlAttribute(panel, control, ATTR_VISIBLE, &v);
    return v;
}

std::string ctrlText(int panel, int control) {
    char text[512] = "";
    GetCtrlVal(panel, control, text);
    return text;
}

std::string menuName(int id) { return menuName(id, ATTR_ITEM_NAME); }

std::string menuName(int id, int attribute) {
    // The buffer is as large as one row of nom, so a name longer than that row is read into a
    // buffer that size.
    char text[sizeof nom[0]] = "";
    GetMenuBarAttribute(menu, id, attribute, text);
    return text;
}

::testing::AssertionResult connectMeter(fieldmeter::Simulator &sim) {
    std::string error;
    if (!sim.start(&error)) return ::testing::AssertionFailure() << "the simulated meter: " << error;
    // The tests call this before Init_RS232(1), so the port the program opens is the simulator's
    // terminal.
    setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);
    return ::testing::AssertionSuccess();
}

void releasePort() {
    // Port_Serie_Ouvert is cleared by hand after CloseCom, and the variable is removed so that no
    // later test opens the simulator's path.
    CloseCom(1);
    Port_Serie_Ouvert = 0;
    unsetenv("ZEPHIRAK_COM1");
}

}  // namespace probe
