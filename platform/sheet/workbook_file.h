// A workbook file in memory: the parts of an Office Open XML package as read, and the cells of
// its first sheet by row and column. Saving writes the package again with sheet 1 rewritten.
#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zsheet {

// What a cell read from a file may carry besides its value. The cells an export writes, tens of
// thousands, carry none, and are the smaller for it.
struct CellExtras {
    QString style;    // the "s" attribute the cell had, kept when its value changes
    QString formula;  // kept from the file until the cell is written
    QXmlStreamAttributes formulaAttributes;
};

struct Cell {
    enum Type : unsigned char { Number, Text, Boolean, Error };
    Type type = Number;
    double number = 0.0;
    QString text;  // Text, Error
    std::shared_ptr<const CellExtras> extras;

    const CellExtras &more() const;
};

struct Row {
    QXmlStreamAttributes attributes;          // height and the like, without "r" and "spans"
    std::vector<std::pair<int, Cell>> cells;  // by column, from 1, in order: one block per row
};

class WorkbookFile {
public:
    // Reads the package; false (with a reason) when it is not a workbook that has a sheet.
    bool load(const std::string &path, std::string *error);
    // Writes the package whole over `path` (beside it, then renamed over it); false when it
    // cannot be written.
    bool save(const std::string &path, std::string *error) const;

    void setNumber(int row, int column, double value);
    void setText(int row, int column, const QString &text);
    void setBoolean(int row, int column, bool value);
    void clear(int row, int column);
    const Cell *cell(int row, int column) const;

    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

private:
    Cell &cellFor(int row, int column);
    static Cell &cellIn(Row &row, int column);
    QByteArray sheetXml() const;

    std::vector<std::pair<std::string, QByteArray>> parts_;  // archive order
    std::string sheetPart_;
    std::map<int, Row> rows_;  // by row, from 1
};

// The text without the characters that XML 1.0 cannot carry (the controls but tab, line feed and
// carriage return; U+FFFE, U+FFFF), which would leave a sheet no spreadsheet program opens.
QString xmlSafe(const QString &text);

// "A1" -> row 1, column 1. False when the text is not one cell reference.
bool parseCellReference(const QString &ref, int *row, int *column);
QString cellReference(int row, int column);

}  // namespace zsheet
