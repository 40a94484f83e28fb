// Test hooks of the run-time layer: a responder that answers the blocking pop-ups and records
// what they showed, a settable clock and a fast Delay. Texts are CP1252 bytes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "callbacks.h"

namespace zplat_test {

struct PopupRecord {
    std::string kind;     // "message", "generic", "file", "dir", "colour"
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    int answer = 0;
    std::string state;  // what the state probe returned as the pop-up was shown
};

// When active, blocking pop-ups never wait: they take the next queued answer, else a default
// (MessagePopup: 1; GenericMessagePopup: the Esc button; file and directory pop-ups: cancel).
void setResponderActive(bool on);
bool responderActive();
void queueButton(int button);                       // GenericMessagePopup
void queueButtonWithText(int button, const std::string &text);
void queuePath(int result, const std::string &path); // FileSelectPopup / DirSelectPopup
void queueColour(int colour);
bool takeColour(int *colour);
const std::vector<PopupRecord> &popups();
// Called as each blocking pop-up is shown, before it is answered: a test notes what the program
// looked like at that moment (e.g. whether a run was still going). An empty function removes it.
void setPopupStateProbe(std::function<std::string()> probe);
void clearPopups();
void clearQueues();
// Called after each value that SetCtrlVal gave a control, with its panel and control: a test
// reads what the control shows at that moment, on a panel that may be gone by the time the
// command returns. An empty function removes it.
void setValueProbe(std::function<void(int panel, int control)> probe);
void valueSet(int panel, int control);  // for the layer

// Clock used by CVI_GetSystemTime; -1 hours restores the real clock.
void setClock(int hours, int minutes, int seconds);
void advanceClock(int seconds);
// Delay waits scale * seconds (1.0 real time; 0 makes it return at once).
void setDelayScale(double scale);
// Serial reads and writes time out after scale * the seconds set (1.0 real time), so that a
// fuzzer reaches the program's time-outs without waiting half a second for each.
void setSerialTimeScale(double scale);

// ProcessDrawEvents repaints at most at screen rate. Off, every call may repaint, as each one of a
// run at a reading a second does.
void setDrawRateLimit(bool on);
// Delivers a tick of a timer control as its timer does (none inside a callback or a repaint).
int timerTick(int panel, int control);

// RunUserInterface returns 0 at once instead of running the loop (start-up tests).
void setRunReturnsAtOnce(bool on);
// The item ids of a menu, in the order shown.
std::vector<int> menuItems(int menuBar, int menu);
// The callbacks in place: a panel's, a control's, and the one that serves a menu-bar item or menu
// (its own, else that of the menu holding it). nullptr when there is none.
PanelCallbackPtr panelCallback(int panel);
CtrlCallbackPtr ctrlCallback(int panel, int control);
MenuCallbackPtr menuCallback(int menuBar, int id);
// Sends a user event to a panel or control as the widgets would (focus, right double click, size).
int sendPanelEvent(int panel, int event);
// Resizes a top-level panel's window as the user would (the panel hears EVENT_PANEL_SIZE).
void userResize(int panel, int height, int width);
// Triggers a menu item as the user would (nothing happens when it is dimmed).
void chooseMenuItem(int menuBar, int item);

// Help and web browser. Under the responder the browser is never started: the address is
// recorded instead. SystemHelp calls are recorded and the help window opens as usual.
struct HelpCall {
    std::string file;
    int command = 0;
    unsigned long context = 0;
    std::string key;
};
const std::vector<HelpCall> &helpCalls();
const std::vector<std::string> &launchedUrls();
void clearHelpAndBrowser();
// The file the help window shows (its path's bytes, "" before the first SystemHelp), the heading
// of the section that holds its text cursor (UTF-8, as the help file has it), whether it is on
// show.
std::string helpWindowFile();
std::string helpWindowSection();
bool helpWindowVisible();
// The headings of the contents list (UTF-8), in order, indented by two blanks a level below the first.
std::vector<std::string> helpWindowContents();
// Types into the help window's search field and presses Enter.
void helpWindowSearch(const std::string &text);

// Beeps sounded so far (CVI_Beep).
int beepCount();

// The random part of the next temporary file names of a whole-file save (eight letters or digits
// each), taken in turn before any is drawn at random again; an empty list draws at random.
void setTemporaryNames(const std::vector<std::string> &names);
// A whole-file save as on a file system that refuses every change of mode (EPERM), as FUSE shares
// and phones often do.
void setModeChangesRefused(bool on);
// Called just before a whole-file save renames its temporary file over the file, with the
// temporary's name: a test reads what another user could see of it then. Empty removes it.
void setRenameProbe(std::function<void(const char *temporary)> probe);

// Answer queues for internal use by the layer.
bool takeButton(int *button, std::string *text);
bool takePath(int *result, std::string *path);
void record(const PopupRecord &r);
void recordHelpCall(const HelpCall &c);
void recordLaunchedUrl(const std::string &url);
// The next queued part of a temporary name into `part` (eight characters); false when none is.
bool takeTemporaryName(char *part);
bool modeChangesRefused();
void renameProbe(const char *temporary);

}  // namespace zplat_test
