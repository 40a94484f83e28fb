/*
 * Holds the state behind the test hooks. Answers for blocking pop-ups wait in first-in, first-out
 * queues that the layer's take functions pop from the front. Pop-ups, help calls and addresses are
 * appended to lists until a clear function empties them. Optional probe functions are called when
 * set and skipped when empty. The clock, delay scale, serial scale and draw-rate flag sit outside
 * the unnamed namespace, so other units can reach them.
 */
#include "testing.h"

#include <deque>
#include <utility>

namespace zplat_test {
namespace {
bool g_active = false;
std::deque<std::pair<int, std::string>> g_buttons;
std::deque<std::pair<int, std::string>> g_paths;
std::deque<int> g_colours;
std::vector<PopupRecord> g_popups;
std::vector<HelpCall> g_helpCalls;
std::vector<std::string> g_urls;
std::function<std::string()> g_stateProbe;
std::deque<std::string> g_temporaryNames;
std::function<void(int, int)> g_valueProbe;
bool g_modeChangesRefused = false;
std::function<void(const char *)> g_renameProbe;
}  // namespace

int g_beeps = 0;
int beepCount() { return g_beeps; }

// g_clockH of -1 means no clock has been set; advanceClock then leaves it alone.
int g_clockH = -1, g_clockM = 0, g_clockS = 0;
double g_delayScale = 1.0;
double g_serialTimeScale = 1.0;
bool g_drawRateLimit = true;

void setResponderActive(bool on) { g_active = on; }
bool responderActive() { return g_active; }
void queueButton(int b) { g_buttons.emplace_back(b, std::string()); }
void queueButtonWithText(int b, const std::string &t) { g_buttons.emplace_back(b, t); }
void queuePath(int r, const std::string &p) { g_paths.emplace_back(r, p); }
void queueColour(int c) { g_colours.push_back(c); }
// An empty queue returns false and leaves *c untouched.
bool takeColour(int *c) {
    if (g_colours.empty()) return false;
    *c = g_colours.front();
    g_colours.pop_front();
    return true;
}
bool takeButton(int *b, std::string *t) {
    if (g_buttons.empty()) return false;
    *b = g_buttons.front().first;
    // The text goes out only when t is given; the entry is popped either way.
    if (t) *t = g_buttons.front().second;
    g_buttons.pop_front();
    return true;
}
bool takePath(int *r, std::string *p) {
    if (g_paths.empty()) return false;
    *r = g_paths.front().first;
    *p = g_paths.front().second;
    g_paths.pop_front();
    return true;
}
const std::vector<PopupRecord> &popups() { return g_popups; }
void clearPopups() { g_popups.clear(); }
// Only the answer queues are emptied, not the records or the queued temporary names.
void clearQueues() {
    g_buttons.clear();
    g_paths.clear();
    g_colours.clear();
}
void setPopupStateProbe(std::function<std::string()> probe) { g_stateProbe = std::move(probe); }
void record(const PopupRecord &r) {
    g_popups.push_back(r);
    // The state is taken at recording time and replaces whatever state r carried.
    if (g_stateProbe) g_popups.back().state = g_stateProbe();
}
void setValueProbe(std::function<void(int, int)> probe) { g_valueProbe = std::move(probe); }
void valueSet(int panel, int control) {
    if (g_valueProbe) g_valueProbe(panel, control);
}
const std::vector<HelpCall> &helpCalls() { return g_helpCalls; }
const std::vector<std::string> &launchedUrls() { return g_urls; }
void recordHelpCall(const HelpCall &c) { g_helpCalls.push_back(c); }
void recordLaunchedUrl(const std::string &url) { g_urls.push_back(url); }
void clearHelpAndBrowser() {
    g_helpCalls.clear();
    g_urls.clear();
}

void setClock(int h, int m, int s) {
    g_clockH = h;
    g_clockM = m;
    g_clockS = s;
}
void advanceClock(int seconds) {
    if (g_clockH < 0) return;
    // Wraps around the day: 23:59:50 plus 15 gives 86405, which becomes 5, so 00:00:05. For
    // 00:00:05 minus 10, % keeps the sign of -5, and adding 86400 gives 86395, so 23:59:55.
    long t = g_clockH * 3600L + g_clockM * 60L + g_clockS + seconds;
    t %= 86400L;
    if (t < 0) t += 86400L;
    g_clockH = int(t / 3600);
    g_clockM = int(t / 60 % 60);
    g_clockS = int(t % 60);
}
void setTemporaryNames(const std::vector<std::string> &names) {
    // Any names still queued are dropped.
    g_temporaryNames.assign(names.begin(), names.end());
}
bool takeTemporaryName(char *part) {
    if (g_temporaryNames.empty()) return false;
    const std::string name = g_temporaryNames.front();
    g_temporaryNames.pop_front();
    // At most eight characters are copied, with no terminator. A shorter name is still used up,
    // leaves the rest of part as it was, and returns false.
    name.copy(part, 8);
    return name.size() == 8;
}

void setModeChangesRefused(bool on) { g_modeChangesRefused = on; }
bool modeChangesRefused() { return g_modeChangesRefused; }
void setRenameProbe(std::function<void(const char *)> probe) { g_renameProbe = std::move(probe); }
void renameProbe(const char *temporary) {
    if (g_renameProbe) g_renameProbe(temporary);
}

void setDelayScale(double s) { g_delayScale = s; }
void setSerialTimeScale(double s) { g_serialTimeScale = s; }
void setDrawRateLimit(bool on) { g_drawRateLimit = on; }

}  // namespace zplat_test
