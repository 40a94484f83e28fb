// The texts of Qt's own dialogs (file and colour dialogs, standard buttons) in the program's
// language, from the Qt translations the system has installed.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

#include "ui_internal.h"
#include "../userint.h"

namespace {

std::unique_ptr<QTranslator> &installed() {
    static std::unique_ptr<QTranslator> t;
    return t;
}

}  // namespace

int SetDialogLanguage(const char *language) {
    if (!QCoreApplication::instance()) return zui::UIE_GENERAL;
    std::unique_ptr<QTranslator> &current = installed();
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    const QString code = QString::fromLatin1(language ? language : "");
    // Qt's own texts are English: nothing to load.
    if (code.isEmpty() || code == QLatin1String("en")) return 0;
    auto next = std::make_unique<QTranslator>();
    if (!next->load(QLatin1String("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return zui::UIE_FILE_NOT_FOUND;
    QCoreApplication::installTranslator(next.get());
    current = std::move(next);
    return 0;
}
