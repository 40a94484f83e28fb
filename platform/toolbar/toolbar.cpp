// Not built yet: the toolbar comes with the language switch work.
#include "../toolbar.h"

int Toolbar_New(int, int, const char *, int, int, int, int, int *toolbar) { *toolbar = 0; return -1; }
int Toolbar_Discard(int) { return 0; }
int Toolbar_InsertItem(int, int, int, int, const char *, int, int, CtrlCallbackPtr, void *, const char *) { return -1; }
int Toolbar_SetAttribute(int, int, int) { return -1; }
int Toolbar_Display(int) { return -1; }
int Toolbar_GetIndexFromDescription(int, const char *, int *position) { *position = -1; return -1; }
int Toolbar_DimItem(int, int, int) { return -1; }
