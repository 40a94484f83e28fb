// Blocking pop-ups. Under the test responder they answer at once from its queue and record what
// they showed.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

#include "cp1252.h"
#include "ui_internal.h"
#include "../testing.h"
#include "../userint.h"
#include "../utility.h"

using namespace zui;

namespace {

std::string str(const char *s) { return s ? std::string(s) : std::string(); }

// A chosen path goes to the application as the file system's bytes; one that does not fit a path
// buffer is refused rather than cut into the name of another file.
int pathOut(char *pathName, int size, const std::string &path, int result) {
    if (!pathName) return result;
    if (size < 1 || path.size() >= size_t(size)) return VAL_PATH_TOO_LONG;
    copyOut(pathName, size, path);
    return result;
}

QString fileFilter(const char *typeList) {
    QString t = fromCp(typeList).trimmed();
    if (t.isEmpty()) return QString();
    return QString("%1 (%2);;%3").arg(t, QString(t).replace(';', ' '), QFileDialog::tr("All Files (*)"));
}

// A title the window manager shows as it stands: Qt would put the program's name in place of an
// empty one.
QString shownTitle(const char *title) {
    QString t = fromCp(title);
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

// The window manager cuts a title wider than its box: the box is made wide enough for the title
// in a bold title font, with room left for the frame's icon and buttons.
int widthForTitle(const QString &title) {
    QFont f = QApplication::font();
    f.setBold(true);
    const int wanted = QFontMetrics(f).horizontalAdvance(title) + 140;
    QWidget *parent = dialogParent();
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

// Makes a box as wide as its title needs. A message box sizes itself from its grid layout,
// which therefore gets a strut of that width across its columns.
void fitTitle(QWidget &box, const QString &title) {
    const int width = widthForTitle(title);
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        auto *strut = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        grid->addItem(strut, grid->rowCount(), 0, 1, -1);
    } else {
        box.setMinimumWidth(width);
    }
}

// A box waits for the user, not the user for the program: it shows the ordinary pointer, and a
// command that goes on after it gets its wait cursor back.
class PointerWhileAnswered {
public:
    PointerWhileAnswered() {
        if (!QApplication::instance()) return;
        for (; QApplication::overrideCursor(); ++taken_) QApplication::restoreOverrideCursor();
    }
    ~PointerWhileAnswered() {
        for (int i = 0; i < taken_; ++i) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    PointerWhileAnswered(const PointerWhileAnswered &) = delete;
    PointerWhileAnswered &operator=(const PointerWhileAnswered &) = delete;

private:
    int taken_ = 0;
};

}  // namespace

int MessagePopup(const char *title, const char *message) {
    // The user answers the box, not what was done during an exchange before it.
    releaseHeldInput();
    PointerWhileAnswered pointer;
    if (zplat_test::responderActive()) {
        zplat_test::PopupRecord r{"message", str(title), str(message), {"OK"}, 1, {}};
        zplat_test::record(r);
        return 1;
    }
    CallbackScope scope;
    QMessageBox box(dialogParent());
    box.setWindowTitle(shownTitle(title));
    box.setText(fromCp(message));
    box.setStandardButtons(QMessageBox::Ok);
    fitTitle(box, box.windowTitle());
    box.exec();
    return 1;
}

int GenericMessagePopup(const char *title, const char *message, const char *button1,
                        const char *button2, const char *button3, char *responseBuffer,
                        int bufferSize, int maxResponseLength, int alignment, int activeControl,
                        int enterButton, int escapeButton) {
    (void)alignment;
    // The answer's length: what the caller allows and its buffer holds with the zero.
    const int longest = responseBuffer && bufferSize > 0 ? std::min(maxResponseLength, bufferSize - 1) : 0;
    releaseHeldInput();
    PointerWhileAnswered pointer;
    const char *labels[3] = {button1, button2, button3};
    if (zplat_test::responderActive()) {
        zplat_test::PopupRecord r{"generic", str(title), str(message), {}, 0, {}};
        for (const char *l : labels)
            if (l && *l) r.buttons.push_back(l);
        int answer = escapeButton;
        std::string text;
        if (!zplat_test::takeButton(&answer, &text)) answer = escapeButton;
        if (longest > 0) {
            if (int(text.size()) > longest) text.resize(size_t(longest));
            copyOut(responseBuffer, longest + 1, text);
        }
        r.answer = answer;
        zplat_test::record(r);
        return answer;
    }
    CallbackScope scope;
    QDialog dlg(dialogParent());
    dlg.setWindowTitle(shownTitle(title));
    auto *lay = new QVBoxLayout(&dlg);
    fitTitle(dlg, dlg.windowTitle());
    auto *msg = new QLabel(fromCp(message));
    lay->addWidget(msg);
    QLineEdit *edit = nullptr;
    if (longest > 0) {
        edit = new QLineEdit;
        edit->setMaxLength(longest);
        lay->addWidget(edit);
    }
    auto *box = new QDialogButtonBox;
    lay->addWidget(box);
    int result = escapeButton;
    QPushButton *buttons[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (!labels[i] || !*labels[i]) continue;
        buttons[i] = box->addButton(menuText(labels[i]), QDialogButtonBox::ActionRole);
        QObject::connect(buttons[i], &QPushButton::clicked, [&dlg, &result, i] {
            result = i + 1;
            dlg.accept();
        });
    }
    if (enterButton >= 1 && enterButton <= 3 && buttons[enterButton - 1])
        buttons[enterButton - 1]->setDefault(true);
    if (activeControl == VAL_GENERIC_POPUP_INPUT_STRING && edit) edit->setFocus();
    else if (activeControl >= 1 && activeControl <= 3 && buttons[activeControl - 1])
        buttons[activeControl - 1]->setFocus();
    if (edit) {
        QObject::connect(edit, &QLineEdit::returnPressed, [&] {
            if (enterButton >= 1 && enterButton <= 3 && buttons[enterButton - 1])
                buttons[enterButton - 1]->click();
        });
    }
    if (dlg.exec() != QDialog::Accepted) result = escapeButton;
    if (edit) copyOut(responseBuffer, longest + 1, toCp(edit->text()));
    return result;
}

int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec,
                    const char *fileTypeList, const char *title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char *pathName, int size) {
    (void)restrictDirectory;
    releaseHeldInput();
    PointerWhileAnswered pointer;
    (void)restrictExtension;
    (void)allowCancel;
    (void)allowMakeDirectory;
    if (zplat_test::responderActive()) {
        zplat_test::PopupRecord r{"file", str(title), str(defaultFileSpec), {}, 0, {}};
        int result = 0;
        std::string path;
        if (!zplat_test::takePath(&result, &path)) result = 0;
        if (result > 0) result = pathOut(pathName, size, path, result);
        r.answer = result;
        zplat_test::record(r);
        return result;
    }
    CallbackScope scope;
    QString dir = fromPath(defaultDirectory);
    if (dir.isEmpty()) dir = QDir::currentPath();
    QFileDialog dlg(dialogParent(), fromCp(title), dir, fileFilter(fileTypeList));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    bool saving = buttonLabel == VAL_SAVE_BUTTON;
    dlg.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    static const char *const acceptLabels[] = {"OK", "Save", "Select", "Load"};
    if (buttonLabel >= VAL_OK_BUTTON && buttonLabel <= VAL_LOAD_BUTTON)
        dlg.setLabelText(QFileDialog::Accept, acceptLabels[buttonLabel]);
    // A name that names no file yet may be typed whatever the button says: the result tells.
    dlg.setFileMode(QFileDialog::AnyFile);
    if (saving) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return 0;
    QString chosen = dlg.selectedFiles().first();
    return pathOut(pathName, size, toPath(chosen), QFileInfo::exists(chosen) ? 1 : 2);
}

int DirSelectPopup(const char *defaultDirectory, const char *title, int allowCancel,
                   int allowMakeDirectory, char *pathName, int size) {
    (void)allowCancel;
    releaseHeldInput();
    PointerWhileAnswered pointer;
    (void)allowMakeDirectory;
    if (zplat_test::responderActive()) {
        zplat_test::PopupRecord r{"dir", str(title), str(defaultDirectory), {}, 0, {}};
        int result = 0;
        std::string path;
        if (!zplat_test::takePath(&result, &path)) result = 0;
        if (result > 0) result = pathOut(pathName, size, path, result);
        r.answer = result;
        zplat_test::record(r);
        return result;
    }
    CallbackScope scope;
    QString dir = QFileDialog::getExistingDirectory(dialogParent(), fromCp(title), fromPath(defaultDirectory),
                                                    QFileDialog::DontUseNativeDialog);
    if (dir.isEmpty()) return 0;
    return pathOut(pathName, size, toPath(dir), 1);
}

static bool g_waitCursor = false;

int SetWaitCursor(int on) {
    if (!QApplication::instance()) return 0;
    if (on && !g_waitCursor) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!on && g_waitCursor) QApplication::restoreOverrideCursor();
    g_waitCursor = on != 0;
    return 0;
}

int SetMouseCursor(int style) {
    if (!QApplication::instance()) return 0;
    QWidget *w = dialogParent();
    if (!w) return 0;
    if (style < 0) w->unsetCursor();
    else w->setCursor(style == 14 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return 0;
}
