// SystemHelp: one help window for the run, opened on the file each call names.
#include <QApplication>
#include <QPointer>

#include "help_window.h"
#include "../help.h"
#include "../testing.h"
#include "../ui/cp1252.h"

namespace {

// The QPointer turns null if the window is destroyed, so helpWindow then builds a new one.
QPointer<zhelp::HelpWindow> g_window;

zhelp::HelpWindow *helpWindow() {
    if (!g_window) g_window = new zhelp::HelpWindow;
    return g_window;
}

}  // namespace

int SystemHelp(const char *helpFile, int command, unsigned long context, const char *key) {
    std::string file = helpFile ? helpFile : "";
    std::string text = key ? key : "";
    // The call is recorded before the command is checked, so a test also sees unknown commands.
    if (zplat_test::responderActive()) zplat_test::recordHelpCall({file, command, context, text});
    if (command != HELP_CONTENTS && command != HELP_PARTIALKEY) return -2;
    // Without an application object no widget can exist, so the call fails with -1.
    if (!QApplication::instance()) return -1;
    zhelp::HelpWindow *w = helpWindow();
    // Each call reloads the file. When load fails, the window is still shown with its message, and
    // the call returns -1.
    bool ok = w->load(zui::fromPath(file));
    if (ok) {
        if (command == HELP_CONTENTS) w->showContents();
        else w->startSearch(zui::fromCp(text));
    }
    w->show();
    w->raise();
    w->activateWindow();
    return ok ? 0 : -1;
}

namespace zplat_test {

// The test queries return empty values, or false, until the window exists.
std::string helpWindowFile() { return g_window ? zui::toPath(g_window->path()) : std::string(); }

std::string helpWindowSection() {
    return g_window ? g_window->currentSection().toUtf8().toStdString() : std::string();
}

bool helpWindowVisible() { return g_window && g_window->isVisible(); }

std::vector<std::string> helpWindowContents() {
    std::vector<std::string> out;
    if (g_window)
        for (const QString &h : g_window->contents()) out.push_back(h.toUtf8().toStdString());
    return out;
}

void helpWindowSearch(const std::string &text) {
    if (g_window) g_window->startSearch(QString::fromUtf8(text.c_str()));
}

}  // namespace zplat_test
