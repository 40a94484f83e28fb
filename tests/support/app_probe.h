// Starting the whole program in a test and reading what it shows.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fieldmeter {
class Simulator;
}

namespace probe {
// A fresh program directory with the run-time files, the pop-up responder on, Delay off, and
// the program started up to its event loop (which returns at once). Returns zephirak_main's result.
int startProgram(const char *name, bool withRuntimeFiles = true);
// The two halves of startProgram, for a test that puts files in the directory first:
// a fresh directory with the run-time files (its path), and the start in the current directory.
std::string prepareHome(const char *name);
int runProgram();
// The error codes of the error boxes shown so far, in order (matched in the current language).
std::vector<int> errorBoxes();
// Rows of the Data list. A row that is not there reads "?", not as an empty row.
int dataRows();
std::string dataRow(int index);
int menuDimmed(int item);
int menuChecked(int item);
int ctrlVisible(int panel, int control);
std::string ctrlText(int panel, int control);
// A menu bar text: an item's name, or with ATTR_MENU_NAME a menu's title.
std::string menuName(int id);
std::string menuName(int id, int attribute);

// The simulated meter: starts it and points COM1 at its terminal.
::testing::AssertionResult connectMeter(fieldmeter::Simulator &sim);
// Closes the program's COM1, marks the port closed and forgets the COM1 terminal.
void releasePort();
}  // namespace probe
