// The help window: an HTML help file with its contents list on the left, built from the file's
// headings, and a search field above the list.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace zhelp {

class HelpWindow : public QWidget {
public:
    HelpWindow();

    // Reads the file and shows it; a file whose bytes have not changed keeps its view. False
    // when the file cannot be read: the window then says so.
    bool load(const QString &path);
    QString path() const { return path_; }

    // The start of the document, with the first heading chosen in the list.
    void showContents();
    // Puts the text in the search field and gives it the focus; a non-empty text is sought.
    void startSearch(const QString &text);
    // Selects the next occurrence of the text after the cursor, from the top again at the end.
    bool findNext(const QString &text);

    // The heading of the section that holds the text cursor ("" before the first heading).
    QString currentSection() const;
    // The headings, indented by two blanks a level below the top level of the file.
    std::vector<QString> contents() const;

private:
    struct Heading {
        QString text;
        int level;
        int position;  // of the heading's block in the document
        QTreeWidgetItem *item;
    };

    void buildContents();
    void goTo(int position);
    void filterContents(const QString &text);
    void selectSectionAt(int position);
    int sectionAt(int position) const;
    void openLink(const QUrl &url);

    QLineEdit *search_;
    QTreeWidget *list_;
    QTextBrowser *view_;
    QString path_;
    QByteArray bytes_;
    bool loaded_ = false;
    std::vector<Heading> headings_;
};

}  // namespace zhelp
