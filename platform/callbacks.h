// Callback signatures of the run-time layer and the table of callback names that the panel file
// binds against.
#pragma once

// Menu, control and panel callbacks share one entry type, tagged by its kind. The constexpr
// builders below let a table of named entries be built at compile time, each entry holding just
// the one pointer of its kind. The panel file binds its callback names against that table.
typedef void (*MenuCallbackPtr)(int menuBar, int menuItem, void *callbackData, int panel);
typedef int (*CtrlCallbackPtr)(int panel, int control, int event, void *callbackData,
                               int eventData1, int eventData2);
typedef int (*PanelCallbackPtr)(int panel, int event, void *callbackData, int eventData1,
                                int eventData2);

enum CallbackKind { CALLBACK_MENU, CALLBACK_CTRL, CALLBACK_PANEL };

// Only the pointer matching kind is set; each builder leaves the other two null.
struct CallbackEntry {
    const char *name;
    CallbackKind kind;
    MenuCallbackPtr menu;
    CtrlCallbackPtr ctrl;
    PanelCallbackPtr panel;
};

constexpr CallbackEntry MenuCallbackEntry(const char *name, MenuCallbackPtr f) {
    return CallbackEntry{name, CALLBACK_MENU, f, nullptr, nullptr};
}
constexpr CallbackEntry CtrlCallbackEntry(const char *name, CtrlCallbackPtr f) {
    return CallbackEntry{name, CALLBACK_CTRL, nullptr, f, nullptr};
}
constexpr CallbackEntry PanelCallbackEntry(const char *name, PanelCallbackPtr f) {
    return CallbackEntry{name, CALLBACK_PANEL, nullptr, nullptr, f};
}
