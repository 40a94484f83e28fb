/*
 * Answers the layer's real modal dialogs from queues the test fills beforehand: a 20 ms timer
 * calls answer(), which handles whichever modal widget is active, taking paths and button texts
 * from the fronts of their queues.
 */
#include "real_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "testing.h"

namespace probe {

// The responder is off for the object's life and back on in the destructor; the timer fires only
// while an event loop runs, as a modal dialog's does.
RealDialogs::RealDialogs() : timer_(new QTimer) {
    zplat_test::setResponderActive(false);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { answer(); });
    timer_->start(20);
}

RealDialogs::~RealDialogs() {
    timer_->stop();
    zplat_test::setResponderActive(true);
}

void RealDialogs::typePath(const std::string &utf8Path) { paths_.push_back(utf8Path); }

void RealDialogs::press(const std::string &button) { buttons_.push_back(button); }

void RealDialogs::answer() {
    QWidget *w = QApplication::activeModalWidget();
    // Nothing to do between dialogs or before one is shown.
    if (!w || !w->isVisible()) return;
    if (auto *files = qobject_cast<QFileDialog *>(w)) {
        if (paths_.empty()) {
            ++unexpected;
            files->reject();
            return;
        }
        // Typed into the name field, as a user does (selectFile leaves a field that has the focus).
        const QString path = QString::fromUtf8(paths_.front());
        paths_.pop_front();
        if (auto *edit = files->findChild<QLineEdit *>("fileNameEdit")) edit->setText(path);
        else files->selectFile(path);
        static_cast<QDialog *>(files)->accept();  // the dialog's own checks, as its Open button
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        messages.push_back(box->text().toStdString());
        box->accept();
        return;
    }
    auto *dialog = qobject_cast<QDialog *>(w);
    if (!dialog) return;
    if (!buttons_.empty()) {
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
            // Mnemonic ampersands are dropped before comparing; a question with no button of the
            // queued text is cancelled, and the text stays queued for the next one.
            if (b->text().remove('&') != QString::fromUtf8(buttons_.front())) continue;
            buttons_.pop_front();
            b->click();
            return;
        }
    }
    ++unexpected;
    dialog->reject();
}

}  // namespace probe
