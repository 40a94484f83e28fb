// Test hooks of the spreadsheet stand-in.
#pragma once

namespace zsheet_test {

// When on, starting a new application fails as a missing spreadsheet program would.
void setStartFails(bool fails);
// Handles not yet discarded.
int liveHandles();
// Cells written into any workbook since start.
long cellsWritten();
int runningApplications();
int openWorkbooks();
// Whether the newest running application was made visible.
bool applicationVisible();

}  // namespace zsheet_test
