// User-interface library of the run-time layer: panels from the panel file, controls, menus,
// pop-ups, list boxes, the graph control, timers, printing and the clipboard.
// All text crossing this interface is CP1252 bytes; paths are the file system's bytes.
#pragma once

#include <cstddef>

#include "callbacks.h"

// Texts written into a caller's buffer stay within it. A call given an array takes its size from
// the array's type; a call given a pointer takes the buffer's size in bytes, its zero included. A
// text that does not fit is cut to size - 1 bytes and zero-ended, and the call returns
// VAL_TEXT_CUT, so that the caller can tell a cut text from a whole one.
enum { VAL_TEXT_CUT = -13 };

// ---- events ---------------------------------------------------------------------------------
enum {
    EVENT_NONE = 0,
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_LEFT_CLICK = 3,
    EVENT_LEFT_DOUBLE_CLICK = 4,
    EVENT_RIGHT_CLICK = 5,
    EVENT_RIGHT_DOUBLE_CLICK = 6,
    EVENT_KEYPRESS = 7,
    EVENT_GOT_FOCUS = 8,
    EVENT_LOST_FOCUS = 9,
    EVENT_CLOSE = 11,
    EVENT_PANEL_SIZE = 12,
    EVENT_PANEL_MOVE = 13,
    EVENT_TIMER_TICK = 15,
};

// ---- attributes (panels, controls, menus) ---------------------------------------------------
enum {
    ATTR_DIMMED = 500,
    ATTR_VISIBLE = 530,
    ATTR_LEFT = 531,
    ATTR_TOP = 532,
    ATTR_WIDTH = 533,
    ATTR_HEIGHT = 540,
    ATTR_FRAME_COLOR = 550,       // fill colour of a box control
    ATTR_BACKCOLOR = 570,         // panel background
    ATTR_TITLE = 573,
    ATTR_TITLE_COLOR = 575,       // title text colour of a panel
    ATTR_TITLEBAR_COLOR = 576,
    ATTR_WINDOW_ZOOM = 597,       // 0 normal, 1 minimized, 2 maximized
    ATTR_LABEL_TEXT = 641,
    ATTR_TEXT_COLOR = 680,
    ATTR_TEXT_BGCOLOR = 681,
    ATTR_TEXT_POINT_SIZE = 685,
    ATTR_TEXT_BOLD = 686,
    ATTR_SIZE_TO_TEXT = 687,      // a text message grows with its text
    ATTR_CHECKED = 1040,
    ATTR_ITEM_NAME = 1042,
    ATTR_MENU_NAME = 1060,
    ATTR_GRID_COLOR = 1080,
    ATTR_PLOT_BGCOLOR = 1081,
    ATTR_XGRID_VISIBLE = 1087,
    ATTR_YGRID_VISIBLE = 1094,
    ATTR_NUM_CURSORS = 1140,
    ATTR_CURSOR_MODE = 1200,
    ATTR_CROSS_HAIR_STYLE = 1201,
    ATTR_CURSOR_POINT_STYLE = 1202,
    ATTR_CURSOR_COLOR = 1203,
    ATTR_TRACE_COLOR = 1230,
    ATTR_TRACE_STYLE = 1231,
    ATTR_INTERVAL = 1270,
    ATTR_ENABLED = 1271,
    ATTR_CTRL_VAL = 1300,
    ATTR_MAX_ENTRY_LENGTH = 1310,
};

// NewCtrl styles
enum {
    CTRL_TEXT_MSG = 160,
    CTRL_SQUARE_BOX = 380,
    CTRL_RAISED_BOX = 381,
    CTRL_FLAT_FRAME = 382,
};

// Colours are 0x00RRGGBB.
enum {
    VAL_WHITE = 0xFFFFFF,
    VAL_BLACK = 0x000000,
    VAL_RED = 0xFF0000,
    VAL_GREEN = 0x00FF00,
    VAL_BLUE = 0x0000FF,
    VAL_YELLOW = 0xFFFF00,
    VAL_CYAN = 0x00FFFF,
    VAL_LT_GRAY = 0xC0C0C0,
    VAL_DK_BLUE = 0x000080,
};

// ---- start-up and the event loop ------------------------------------------------------------
// Creates the application object and records the table of callback names that the panel file
// binds against. Returns 0 on success.
int InitRunTime(int argc, char *argv[], const CallbackEntry *table, int count);
int RunUserInterface(void);
int QuitUserInterface(int returnCode);
// Repaints what changed since the last call, at most at screen rate; no user input is delivered.
int ProcessDrawEvents(void);
int ProcessSystemEvents(void);
int MakeApplicationActive(void);

// ---- panels ---------------------------------------------------------------------------------
// Loads panel `resourceId` from the panel file (a bare name is looked up in the program's
// directory). Returns a handle > 0, or a negative error.
int LoadPanel(int parentPanel, const char *fileName, int resourceId);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);
// Puts every control of the panel back to the value it was loaded with.
int DefaultPanel(int panel);
int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, const char *value);
int GetPanelAttribute(int panel, int attribute, int *value);
int GetPanelAttribute(int panel, int attribute, char *value, int size);
template <std::size_t N>
int GetPanelAttribute(int panel, int attribute, char (&value)[N]) {
    return GetPanelAttribute(panel, attribute, value, int(N));
}
int SetPanelPos(int panel, int top, int left);
int SetActivePanel(int panel);
int GetActivePanel(void);
int InstallPopup(int panel);
int RemovePopup(int removeAll);

// ---- controls -------------------------------------------------------------------------------
int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const char *value);
int GetCtrlAttribute(int panel, int control, int attribute, int *value);
int GetCtrlAttribute(int panel, int control, int attribute, double *value);
int GetCtrlAttribute(int panel, int control, int attribute, char *value, int size);
template <std::size_t N>
int GetCtrlAttribute(int panel, int control, int attribute, char (&value)[N]) {
    return GetCtrlAttribute(panel, control, attribute, value, int(N));
}
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char *value);
int GetCtrlVal(int panel, int control, int *value);
int GetCtrlVal(int panel, int control, double *value);
int GetCtrlVal(int panel, int control, char *value, int size);
template <std::size_t N>
int GetCtrlVal(int panel, int control, char (&value)[N]) {
    return GetCtrlVal(panel, control, value, int(N));
}
int SetActiveCtrl(int panel, int control);
int NewCtrl(int panel, int style, const char *label, int top, int left);
int DiscardCtrl(int panel, int control);
int ResetTimer(int panel, int control);

// ---- list boxes -----------------------------------------------------------------------------
// index -1 appends. A list item's value is a text or an int, as the control's items are made.
int InsertListItem(int panel, int control, int index, const char *label, const char *value);
int InsertListItem(int panel, int control, int index, const char *label, int value);
int ReplaceListItem(int panel, int control, int index, const char *label, const char *value);
int ReplaceListItem(int panel, int control, int index, const char *label, int value);
// count -1 deletes from index to the end.
int DeleteListItem(int panel, int control, int index, int count);
int GetNumListItems(int panel, int control, int *count);
int SetCtrlIndex(int panel, int control, int index);
int GetCtrlIndex(int panel, int control, int *index);
int GetLabelFromIndex(int panel, int control, int index, char *label, int size);
template <std::size_t N>
int GetLabelFromIndex(int panel, int control, int index, char (&label)[N]) {
    return GetLabelFromIndex(panel, control, index, label, int(N));
}
int GetValueFromIndex(int panel, int control, int index, char *value, int size);
template <std::size_t N>
int GetValueFromIndex(int panel, int control, int index, char (&value)[N]) {
    return GetValueFromIndex(panel, control, index, value, int(N));
}
int GetValueFromIndex(int panel, int control, int index, int *value);
int ClearListCtrl(int panel, int control);

// ---- menus ----------------------------------------------------------------------------------
int GetPanelMenuBar(int panel);
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value);
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, const char *value);
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int *value);
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, char *value, int size);
template <std::size_t N>
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, char (&value)[N]) {
    return GetMenuBarAttribute(menuBar, menuOrItem, attribute, value, int(N));
}
// beforeItem -1 appends at the end of the menu. Returns the new item's id (never reused).
int NewMenuItem(int menuBar, int menu, const char *itemName, int beforeItem, int shortcutKey,
                MenuCallbackPtr callback, void *callbackData);
int DiscardMenuItem(int menuBar, int item);

// ---- pop-ups --------------------------------------------------------------------------------
int MessagePopup(const char *title, const char *message);
// Returns the number (1..3) of the button pressed. The question takes no text answer when
// responseBuffer is null; otherwise the answer holds at most maxResponseLength characters and
// never more than the buffer (bufferSize bytes, or the array's size) holds with its zero.
int GenericMessagePopup(const char *title, const char *message, const char *button1,
                        const char *button2, const char *button3, char *responseBuffer,
                        int bufferSize, int maxResponseLength, int alignment, int activeControl,
                        int enterButton, int escapeButton);
inline int GenericMessagePopup(const char *title, const char *message, const char *button1,
                               const char *button2, const char *button3, std::nullptr_t,
                               int maxResponseLength, int alignment, int activeControl,
                               int enterButton, int escapeButton) {
    return GenericMessagePopup(title, message, button1, button2, button3, nullptr, 0, maxResponseLength,
                               alignment, activeControl, enterButton, escapeButton);
}
template <std::size_t N>
int GenericMessagePopup(const char *title, const char *message, const char *button1,
                        const char *button2, const char *button3, char (&responseBuffer)[N],
                        int maxResponseLength, int alignment, int activeControl, int enterButton,
                        int escapeButton) {
    return GenericMessagePopup(title, message, button1, button2, button3, responseBuffer, int(N),
                               maxResponseLength, alignment, activeControl, enterButton, escapeButton);
}
enum { VAL_GENERIC_POPUP_INPUT_STRING = 4 };
// Paths are the file system's bytes, in a buffer of `size` bytes or an array (MAX_PATHNAME_LEN
// bytes holds any path, utility.h). Returns 0 cancelled, 1 an existing file chosen, 2 a new file
// name given; negative on failure, VAL_PATH_TOO_LONG when the chosen path does not fit the
// buffer: a path is never cut, it would name another file.
enum { VAL_PATH_TOO_LONG = -12 };
int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec,
                    const char *fileTypeList, const char *title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char *pathName, int size);
template <std::size_t N>
int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec, const char *fileTypeList,
                    const char *title, int buttonLabel, int restrictDirectory, int restrictExtension,
                    int allowCancel, int allowMakeDirectory, char (&pathName)[N]) {
    return FileSelectPopup(defaultDirectory, defaultFileSpec, fileTypeList, title, buttonLabel, restrictDirectory,
                           restrictExtension, allowCancel, allowMakeDirectory, pathName, int(N));
}
enum { VAL_OK_BUTTON = 0, VAL_SAVE_BUTTON = 1, VAL_SELECT_BUTTON = 2, VAL_LOAD_BUTTON = 3 };
// Returns 1 when a directory was chosen, 0 cancelled, VAL_PATH_TOO_LONG as above.
int DirSelectPopup(const char *defaultDirectory, const char *title, int allowCancel,
                   int allowMakeDirectory, char *pathName, int size);
template <std::size_t N>
int DirSelectPopup(const char *defaultDirectory, const char *title, int allowCancel, int allowMakeDirectory,
                   char (&pathName)[N]) {
    return DirSelectPopup(defaultDirectory, title, allowCancel, allowMakeDirectory, pathName, int(N));
}
int SetWaitCursor(int on);
int SetMouseCursor(int style);
// The language of the layer's own dialog texts (file and colour dialogs, standard buttons), by
// its two-letter code ("fr", "de", ...); "en" or "" leaves them in English. Returns 0, or a
// negative error when the system has no translation for it (the texts then stay in English).
int SetDialogLanguage(const char *language);

// ---- pictures, clipboard, printing ----------------------------------------------------------
struct Rect { int top, left, height, width; };
enum { VAL_FULL_PANEL = 1 };
Rect MakeRect(int top, int left, int height, int width);
int GetPanelDisplayBitmap(int panel, int scope, Rect rect, int *bitmap);
int ClipboardPutBitmap(int bitmap);
int DiscardBitmap(int bitmap);
// Print attributes and their values.
enum {
    ATTR_ORIENTATION = 1300,
    ATTR_PRINT_AREA_HEIGHT = 1301,
    ATTR_PRINT_AREA_WIDTH = 1302,
    ATTR_XOFFSET = 1306,
    ATTR_YOFFSET = 1307,
    ATTR_COLOR_MODE = 1308,
};
enum { VAL_PORTRAIT = 1, VAL_LANDSCAPE = 2 };
enum { VAL_BW = 0 };
enum { VAL_USE_ENTIRE_PAPER = -1, VAL_CENTER_ON_PAGE = -1 };
int SetPrintAttributeEx(int attribute, int value);
int PrintPanel(int panel, const char *fileName, int scaling, int scope, int printDialog);
int PrintTextBuffer(const char *buffer, const char *fileName);

#include "ui/graph_api.h"
