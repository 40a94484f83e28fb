// Starting the whole program in a test and reading what it shows.
#pragma once
#include <string>
#include <vector>

namespace probe {
// A fresh program directory with the run-time files, the pop-up responder on, Delay off, and
// the program started up to its event loop (which returns at once). Returns zephirak_main's result.
int startProgram(const char *name, bool withRuntimeFiles = true);
// The error codes of the error boxes shown so far, in order (matched in the current language).
std::vector<int> errorBoxes();
// Rows of the Data list.
int dataRows();
std::string dataRow(int index);
int menuDimmed(int item);
int menuChecked(int item);
int ctrlVisible(int panel, int control);
std::string ctrlText(int panel, int control);
}  // namespace probe
