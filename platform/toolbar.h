// Toolbar control: picture buttons and separators in a row under a panel's menu bar, each button
// bound to a menu item. Positions are 1-based and separators count.
#pragma once

#include "callbacks.h"

enum { TOOLBAR_ITEM_SEPARATOR = 0, TOOLBAR_ITEM_COMMAND_BUTTON = 1 };
enum { TOOLBAR_CALLBACK_MENU_ITEM = 1, TOOLBAR_CALLBACK_NONE = 2 };
enum { TOOLBAR_ATTR_STYLE = 1 };
enum { TOOLBAR_ERR_PICTURE = -94 };

// A new empty toolbar on `panel`, tied to its menu bar; *toolbar receives its handle (> 0).
int Toolbar_New(int panel, int menuBar, const char *title, int top, int left, int stretch,
                int showTips, int *toolbar);
// Frees a toolbar and its items; the zero handle is accepted and does nothing.
int Toolbar_Discard(int toolbar);
// position 0 appends. Returns >= 0, or TOOLBAR_ERR_PICTURE when the picture cannot be loaded:
// the button is then not shown, but its place is kept so that the positions of the others hold.
int Toolbar_InsertItem(int toolbar, int position, int itemType, int active, const char *description,
                       int callbackType, int menuItem, CtrlCallbackPtr callback, void *callbackData,
                       const char *imageFile);
int Toolbar_SetAttribute(int toolbar, int attribute, int value);
int Toolbar_Display(int toolbar);
// *position: the first item whose description equals the text exactly, or -1.
int Toolbar_GetIndexFromDescription(int toolbar, const char *description, int *position);
// position -1 is the first item and 0 the last.
int Toolbar_DimItem(int toolbar, int position, int dim);
