/*
 * Shows an HTML help file in a text browser, with a tree of its headings on the left and a search
 * field above the tree. load decodes the file and then calls buildContents, which walks the
 * document's blocks and fills headings_ with each heading's text, level, position and tree item,
 * in document order. sectionAt, selectSectionAt, filterContents and contents all read headings_,
 * so they must not run against a document whose headings have not been rebuilt. Clicking a heading
 * scrolls to it, typing filters the tree, Enter searches, and every move of the cursor selects the
 * matching heading in the tree.
 */
#include "help_window.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "../inet.h"
#include "../ui/cp1252.h"

namespace zhelp {

namespace {
// A help file is tens of kilobytes; this is no help file.
const long long TailleAideMax = 64ll << 20;
}  // namespace

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    resize(860, 600);
    auto *split = new QSplitter(this);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split);

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 0, 4);
    leftLayout->setSpacing(4);
    search_ = new QLineEdit;
    search_->setClearButtonEnabled(true);
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    list_ = new QTreeWidget;
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(true);
    leftLayout->addWidget(search_);
    leftLayout->addWidget(list_, 1);

    view_ = new QTextBrowser;
    // Links are handled here: anchors inside the file, web addresses in the browser.
    view_->setOpenLinks(false);

    split->addWidget(left);
    split->addWidget(view_);
    // Index 1 is the view, so extra width goes to the text while the list keeps its 260 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 600});

    // Both handlers read the block position that buildContents stored under Qt::UserRole;
    // itemActivated also covers activation from the keyboard.
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        goTo(item->data(0, Qt::UserRole).toInt());
    });
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        goTo(item->data(0, Qt::UserRole).toInt());
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &t) { filterContents(t); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { findNext(search_->text()); });
    connect(view_, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { openLink(url); });
}

bool HelpWindow::load(const QString &path) {
    QFile file;
    // Only a regular file of a help file's size: a FIFO or a device would hold the program.
    if (!zui::openRegular(file, path, TailleAideMax)) {
        // The state is reset along with the view, so that a later readable file under the same
        // path is never taken for the unchanged one.
        path_ = path;
        bytes_.clear();
        loaded_ = false;
        headings_.clear();
        list_->clear();
        setWindowTitle(QFileInfo(path).fileName());
        view_->setPlainText(QString("The help file %1 cannot be read.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QByteArray data = file.readAll();
    // The same file with the same bytes keeps the reader's place; a copy of another language
    // under the same name is a new document.
    if (loaded_ && path == path_ && data == bytes_) return true;
    path_ = path;
    bytes_ = data;
    loaded_ = true;
    // Qt picks the decoder from a byte order mark or the meta charset; an invalid one means the
    // declared encoding is unknown to Qt, and the bytes are then read as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    QString html = decoder.isValid() ? QString(decoder.decode(data)) : QString::fromUtf8(data);
    view_->setHtml(html);
    QString title = view_->document()->metaInformation(QTextDocument::DocumentTitle).trimmed();
    setWindowTitle(title.isEmpty() ? QFileInfo(path).fileName() : title);
    {
        // Blocked so that clearing the field does not filter the old document's headings, which
        // are about to be rebuilt.
        const QSignalBlocker quiet(search_);
        search_->clear();
    }
    // Drops the red "not found" background left by an earlier search.
    search_->setPalette(QPalette());
    buildContents();
    return true;
}

// open is the chain of headings that can still take children. A new heading pops every entry of
// its level or deeper and hangs under what remains. For h1, h2, h3, h2, the second h2 pops h3 and
// h2 and becomes a child of h1. A skipped level, h1 then h3, makes h3 a direct child of h1.
void HelpWindow::buildContents() {
    list_->clear();
    headings_.clear();
    std::vector<std::pair<int, QTreeWidgetItem *>> open;  // level, item
    for (QTextBlock b = view_->document()->begin(); b.isValid(); b = b.next()) {
        int level = b.blockFormat().headingLevel();
        QString text = b.text().simplified();
        // Blocks that are not headings, and headings that are only blank, are left out of the
        // list.
        if (level <= 0 || text.isEmpty()) continue;
        while (!open.empty() && open.back().first >= level) open.pop_back();
        auto *item = open.empty() ? new QTreeWidgetItem(list_) : new QTreeWidgetItem(open.back().second);
        item->setText(0, text);
        item->setToolTip(0, text);
        item->setData(0, Qt::UserRole, b.position());
        open.emplace_back(level, item);
        headings_.push_back(Heading{text, level, b.position(), item});
    }
    list_->expandAll();
}

// setTextCursor alone would only bring the block somewhere into view, so the scroll bar is then
// set to the block's top.
void HelpWindow::goTo(int position) {
    QTextDocument *doc = view_->document();
    QTextCursor cursor(doc);
    cursor.setPosition(position);
    view_->setTextCursor(cursor);
    // The heading at the top of the view, not merely somewhere on it.
    QRectF r = doc->documentLayout()->blockBoundingRect(doc->findBlock(position));
    view_->verticalScrollBar()->setValue(int(r.top()));
    selectSectionAt(position);
}

// goTo(0) selects a heading only if one starts at position 0. The second scroll shows the very top
// even when the first block starts below it.
void HelpWindow::showContents() {
    goTo(0);
    view_->verticalScrollBar()->setValue(0);
}

// selectAll lets the next keystroke replace the text.
void HelpWindow::startSearch(const QString &text) {
    search_->setText(text);
    search_->setFocus();
    search_->selectAll();
    if (!text.isEmpty()) findNext(text);
}

// find searches forward from the current cursor and selects the match. A text found nowhere turns
// the field red, and a later hit restores the default palette.
bool HelpWindow::findNext(const QString &text) {
    if (text.isEmpty()) return false;
    bool found = view_->find(text);
    if (!found) {
        // From the top again; a text found nowhere leaves the reader where they were.
        QTextCursor before = view_->textCursor();
        view_->setTextCursor(QTextCursor(view_->document()));
        found = view_->find(text);
        if (!found) view_->setTextCursor(before);
    }
    QPalette pal;
    if (!found) pal.setColor(QPalette::Base, QColor(0xFF, 0xDD, 0xDD));
    search_->setPalette(pal);
    if (found) selectSectionAt(view_->textCursor().selectionStart());
    return found;
}

// headings_ is in document order, so the last heading at or before position wins. With headings at
// 0, 120 and 400, position 200 gives 1 and position 500 gives 2. With no heading at or before
// position, the result is -1.
int HelpWindow::sectionAt(int position) const {
    int found = -1;
    for (size_t i = 0; i < headings_.size() && headings_[i].position <= position; ++i) found = int(i);
    return found;
}

void HelpWindow::selectSectionAt(int position) {
    int i = sectionAt(position);
    const QSignalBlocker quiet(list_);
    // Blocked so that changing the selected item does not reach the list's handlers.
    list_->setCurrentItem(i < 0 ? nullptr : headings_[size_t(i)].item);
}

// For a found match, the section is decided by where the match begins.
QString HelpWindow::currentSection() const {
    int i = sectionAt(view_->textCursor().selectionStart());
    return i < 0 ? QString() : headings_[size_t(i)].text;
}

// The depth counts tree ancestors, not heading levels: h1 followed by h3 gives the h3 a depth of
// 1, so it is indented by two blanks.
std::vector<QString> HelpWindow::contents() const {
    std::vector<QString> out;
    for (const Heading &h : headings_) {
        int depth = 0;
        for (QTreeWidgetItem *p = h.item->parent(); p; p = p->parent()) ++depth;
        out.push_back(QString(depth * 2, ' ') + h.text);
    }
    return out;
}

void HelpWindow::filterContents(const QString &text) {
    search_->setPalette(QPalette());
    QTextDocument *doc = view_->document();
    // characterCount includes the final paragraph separator, which no cursor position goes past.
    int end = doc->characterCount() - 1;
    // Later headings first, so that a section's subsections are decided before it is.
    for (size_t i = headings_.size(); i-- > 0;) {
        QTreeWidgetItem *item = headings_[i].item;
        bool show = text.isEmpty();
        if (!show) {
            // A section's text runs only to the next heading, which may be its own subsection. A
            // parent shown only because of a match in a child is kept by the child check below.
            int stop = i + 1 < headings_.size() ? headings_[i + 1].position : end;
            QTextCursor section(doc);
            section.setPosition(headings_[i].position);
            section.setPosition(stop, QTextCursor::KeepAnchor);
            // selectedText turns paragraph breaks into U+2029, so the sought text cannot match
            // across two paragraphs.
            show = section.selectedText().contains(text, Qt::CaseInsensitive);
        }
        for (int c = 0; !show && c < item->childCount(); ++c) show = !item->child(c)->isHidden();
        item->setHidden(!show);
    }
}

// With setOpenLinks off, every link arrives here. Links that are only an anchor scroll inside the
// document, and web and mail links go to the browser as CP1252 bytes. Any other link is ignored.
void HelpWindow::openLink(const QUrl &url) {
    if (url.scheme().isEmpty() && !url.fragment().isEmpty()) {
        view_->scrollToAnchor(url.fragment());
        return;
    }
    QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https" || scheme == "mailto")
        InetLaunchDefaultWebBrowser(zui::toCp(url.toString()).c_str());
}

}  // namespace zhelp
