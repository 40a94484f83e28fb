/*
 * Opens an address in the default browser through QDesktopServices. Under the test responder the
 * address is only recorded. Empty or invalid addresses return -1.
 */
#include <QDesktopServices>
#include <QUrl>

#include <string>

#include "../inet.h"
#include "../testing.h"
#include "../ui/cp1252.h"

int InetLaunchDefaultWebBrowser(const char *url) {
    std::string address = url ? url : "";
    if (address.empty()) return -1;
    if (zplat_test::responderActive()) {
        zplat_test::recordLaunchedUrl(address);
        return 0;
    }
    QUrl target = QUrl::fromUserInput(zui::fromCp(address));
    if (!target.isValid()) return -1;
    return QDesktopServices::openUrl(target) ? 0 : -1;
}
