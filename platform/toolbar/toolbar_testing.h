// Test hooks of the toolbar control: what the row shows, as the user would see it.
#pragma once
#include <string>

namespace zplat_test {

// Number of items, separators and buttons without their picture included; -1 for no toolbar.
int toolbarItemCount(int toolbar);
// 'B' a button on show, 'b' a button whose picture could not be loaded (not on show),
// '|' a separator, ' ' no item at that 1-based position.
char toolbarItemKind(int toolbar, int position);
// The tooltip of the button on show at that position (CP1252), "" otherwise.
std::string toolbarToolTip(int toolbar, int position);
// Whether the button at that position cannot be pressed (the dimmed state for other items).
bool toolbarItemDimmed(int toolbar, int position);
// Clicks the button as the user would; false when there is no button on show or it is dimmed.
bool pressToolbarButton(int toolbar, int position);
// The row's geometry in the panel's client area; true when it is on show.
bool toolbarGeometry(int toolbar, int *top, int *left, int *height, int *width);

}  // namespace zplat_test
