#include "workbook_file.h"

#include <algorithm>

#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "../utility.h"

namespace zsheet {

namespace {

// The shipped template is a few kilobytes and an export of 4000 rows about one megabyte. A file,
// and all that its parts unpack to, past this is refused before any part is read: a larger one
// would hold up every export and stay in memory between them.
const zip_uint64_t MaxPackageSize = 4u * 1024 * 1024;
// Held in memory, a row, a cell, an attribute or a shared string takes up to a hundred times the
// bytes that spell it: past this many in all, the workbook is refused too. An export of 4000 rows
// has some 24000.
const size_t MaxItems = 50000;

const char OFFICE_DOCUMENT[] = "/officeDocument";
const char SHARED_STRINGS[] = "/sharedStrings";

// Directory of a part name ("xl/workbook.xml" -> "xl/").
std::string partDir(const std::string &part) {
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target resolved against the directory of the part that holds it.
std::string resolve(const std::string &baseDir, const QString &target) {
    std::string t = target.toStdString();
    std::string joined = !t.empty() && t[0] == '/' ? t.substr(1) : baseDir + t;
    std::vector<std::string> segs;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        std::string seg = joined.substr(start, end - start);
        if (seg == "..") {
            if (!segs.empty()) segs.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segs.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (size_t i = 0; i < segs.size(); ++i) out += (i ? "/" : "") + segs[i];
    return out;
}

// A part's name is a path inside the package. One that climbs out of it, starts at the root or
// holds a backslash would be copied into every workbook saved from this one, for an unzipper to
// write outside its folder.
bool safePartName(const std::string &name) {
    if (name[0] == '/' || name.find('\\') != std::string::npos) return false;
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string relsOf(const std::string &part) {
    std::string dir = partDir(part);
    return dir + "_rels/" + part.substr(dir.size()) + ".rels";
}

struct Relationship {
    QString id, type, target;
};

std::vector<Relationship> readRelationships(const QByteArray &xml) {
    std::vector<Relationship> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"Relationship") {
            const auto a = r.attributes();
            out.push_back({a.value("Id").toString(), a.value("Type").toString(), a.value("Target").toString()});
        }
    }
    return out;
}

// The text of the <t> elements below the current element (a shared string or an inline
// string), leaving out phonetic runs; the reader ends on the element's end.
QString readStringItem(QXmlStreamReader &r) {
    QString text;
    int depth = 1;
    while (depth > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"t") {
                text += r.readElementText();
            } else if (r.name() == u"rPh") {
                r.skipCurrentElement();
            } else {
                ++depth;
            }
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    return text;
}

QString numberText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// XML written straight into one byte array, byte for byte as QXmlStreamWriter writes it (the same
// escapes, "<x/>" for an element without content), at a fraction of its cost per token: a
// 4000-row sheet is some 20000 cells.
class XmlOut {
public:
    explicit XmlOut(QByteArray &out) : out_(out) {}

    void startDocument() { out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"; }
    void endDocument() {
        while (!open_.empty()) end();
        out_ += '\n';
    }
    void start(const QByteArray &name) {
        closeTag();
        out_ += '<';
        out_ += name;
        open_.push_back(name);
        tagOpen_ = true;
    }
    void attribute(QByteArrayView name, QByteArrayView utf8) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        escape(utf8, true);
        out_ += '"';
    }
    void attributeText(QByteArrayView name, const QString &value) { attribute(name, QByteArrayView(value.toUtf8())); }
    void attributes(const QXmlStreamAttributes &attrs) {
        for (const QXmlStreamAttribute &a : attrs) attributeText(a.qualifiedName().toUtf8(), a.value().toString());
    }
    void text(const QString &text) {
        closeTag();
        escape(text.toUtf8(), false);
    }
    void textElement(const QByteArray &name, const QString &value) {
        start(name);
        text(value);
        end();
    }
    void processingInstruction(const QString &target, const QString &data) {
        closeTag();
        out_ += "<?";
        out_ += target.toUtf8();
        out_ += ' ';
        out_ += data.toUtf8();
        out_ += "?>";
    }
    void end() {
        if (tagOpen_) {
            out_ += "/>";
            tagOpen_ = false;
        } else {
            out_ += "</";
            out_ += open_.back();
            out_ += '>';
        }
        open_.pop_back();
    }

private:
    void closeTag() {
        if (tagOpen_) out_ += '>';
        tagOpen_ = false;
    }
    // Attribute values also escape the blanks that a reader would turn into spaces.
    void escape(QByteArrayView utf8, bool attribute) {
        qsizetype from = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char *entity = nullptr;
            switch (utf8[i]) {
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '&': entity = "&amp;"; break;
            case '"': entity = "&quot;"; break;
            case '\t': entity = attribute ? "&#9;" : nullptr; break;
            case '\n': entity = attribute ? "&#10;" : nullptr; break;
            case '\r': entity = attribute ? "&#13;" : nullptr; break;
            default: break;
            }
            if (!entity) continue;
            out_ += utf8.sliced(from, i - from);
            out_ += entity;
            from = i + 1;
        }
        out_ += utf8.sliced(from);
    }

    QByteArray &out_;
    std::vector<QByteArray> open_;
    bool tagOpen_ = false;
};

}  // namespace

QString xmlSafe(const QString &text) {
    auto unsafe = [](QChar c) {
        ushort u = c.unicode();
        return !(u >= 0x20 ? (u != 0xFFFE && u != 0xFFFF) : (u == '\t' || u == '\n' || u == '\r'));
    };
    // Almost every text has none: it is kept as it is, without a copy.
    if (std::none_of(text.begin(), text.end(), unsafe)) return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!unsafe(c)) out += c;
    return out;
}

bool parseCellReference(const QString &ref, int *row, int *column) {
    qsizetype i = 0;
    long col = 0, r = 0;
    if (i < ref.size() && ref[i] == '$') ++i;
    qsizetype letters = i;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > WorkbookFile::MaxColumns) return false;
        ++i;
    }
    if (i == letters) return false;
    if (i < ref.size() && ref[i] == '$') ++i;
    qsizetype digits = i;
    while (i < ref.size() && ref[i].isDigit() && ref[i].unicode() < 128) {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > WorkbookFile::MaxRows) return false;
        ++i;
    }
    if (i == digits || i != ref.size() || r < 1) return false;
    *row = int(r);
    *column = int(col);
    return true;
}

QString cellReference(int row, int column) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

bool WorkbookFile::load(const std::string &path, std::string *error) {
    parts_.clear();
    rows_.clear();
    sheetPart_.clear();

    // The archive's directory is read whole when it is opened: the file is bounded first.
    const int fd = OpenRegularFile(path.c_str(), 0, (long long)MaxPackageSize);
    if (fd < 0) {
        *error = errno == EFBIG ? "workbook too large: " + path : "cannot open " + path;
        return false;
    }
    int zerr = 0;
    zip_t *za = zip_fdopen(fd, 0, &zerr);
    if (!za) {
        close(fd);
        *error = "cannot open " + path;
        return false;
    }
    auto refuse = [&](const std::string &why) {
        zip_discard(za);
        parts_.clear();
        *error = why;
        return false;
    };

    // Every name and the sizes the parts declare, before any part is read.
    struct Entry {
        zip_uint64_t index, size;
        std::string name;
    };
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        std::string name = st.name;
        if (name.empty()) continue;
        if (!safePartName(name)) return refuse("bad part name in " + path + ": " + name);
        if (name.back() == '/') continue;
        if (!(st.valid & ZIP_STAT_SIZE)) return refuse("cannot read " + name);
        if (st.size > MaxPackageSize - total) return refuse("workbook too large: " + path);
        total += st.size;
        entries.push_back({zip_uint64_t(i), st.size, std::move(name)});
    }
    // A part is read to the size it declared and no further: one byte more, and it lied.
    // Reading to its end also has its checksum checked.
    for (Entry &e : entries) {
        QByteArray data(qsizetype(e.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(za, e.index, 0);
        char beyond;
        const bool whole = f && zip_fread(f, data.data(), e.size) == zip_int64_t(e.size) &&
                           zip_fread(f, &beyond, 1) == 0;
        if (f) zip_fclose(f);
        if (!whole) return refuse("cannot read " + e.name);
        parts_.emplace_back(std::move(e.name), std::move(data));
    }
    zip_discard(za);

    auto part = [&](const std::string &name) -> const QByteArray * {
        for (const auto &p : parts_)
            if (p.first == name) return &p.second;
        return nullptr;
    };

    // Package -> workbook -> its first sheet and its shared strings.
    std::string workbookPart;
    if (const QByteArray *rels = part("_rels/.rels"))
        for (const Relationship &rel : readRelationships(*rels))
            if (rel.type.endsWith(OFFICE_DOCUMENT)) workbookPart = resolve("", rel.target);
    const QByteArray *workbook = workbookPart.empty() ? nullptr : part(workbookPart);
    if (!workbook) {
        *error = "no workbook part in " + path;
        return false;
    }
    QString firstSheetId;
    {
        QXmlStreamReader r(*workbook);
        while (!r.atEnd() && firstSheetId.isEmpty()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"sheet")
                for (const QXmlStreamAttribute &a : r.attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty()) firstSheetId = a.value().toString();
        }
    }
    std::string sharedPart;
    if (const QByteArray *rels = part(relsOf(workbookPart)))
        for (const Relationship &rel : readRelationships(*rels)) {
            // A sheet without an id names no relationship, not one that lacks an id too.
            if (!firstSheetId.isEmpty() && rel.id == firstSheetId)
                sheetPart_ = resolve(partDir(workbookPart), rel.target);
            if (rel.type.endsWith(SHARED_STRINGS)) sharedPart = resolve(partDir(workbookPart), rel.target);
        }
    const QByteArray *sheet = sheetPart_.empty() ? nullptr : part(sheetPart_);
    if (!sheet) {
        *error = "no first sheet in " + path;
        return false;
    }

    size_t items = 0;
    auto tooMany = [&](size_t more) {
        items += more;
        if (items <= MaxItems) return false;
        rows_.clear();
        parts_.clear();
        *error = "workbook too large: " + path;
        return true;
    };

    std::vector<QString> shared;
    if (const QByteArray *ss = sharedPart.empty() ? nullptr : part(sharedPart)) {
        QXmlStreamReader r(*ss);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"si") {
                if (tooMany(1)) return false;
                shared.push_back(readStringItem(r));
            }
        }
    }

    // The cells of sheet 1, as numbers, texts, truth values and errors.
    QXmlStreamReader r(*sheet);
    int rowNumber = 0, nextColumn = 1;
    Row *row = nullptr;
    bool root = true;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        // Another kind of part has no place for the cells: a save would lose them.
        if (root && r.name() != u"worksheet") {
            *error = "no first sheet in " + path;
            return false;
        }
        root = false;
        if (r.name() == u"row") {
            const auto a = r.attributes();
            bool ok = false;
            int n = a.value("r").toInt(&ok);
            rowNumber = ok && n >= 1 && n <= MaxRows ? n : rowNumber + 1;
            if (rowNumber > MaxRows) break;
            nextColumn = 1;
            row = &rows_[rowNumber];
            for (const QXmlStreamAttribute &at : a)
                if (at.qualifiedName() != u"r" && at.qualifiedName() != u"spans") row->attributes.append(at);
            if (tooMany(1 + size_t(row->attributes.size()))) return false;
        } else if (r.name() == u"c" && row) {
            const auto a = r.attributes();
            int cr = 0, cc = 0;
            if (!(a.hasAttribute("r") && parseCellReference(a.value("r").toString(), &cr, &cc) && cr == rowNumber))
                cc = nextColumn;
            nextColumn = cc + 1;
            const QString t = a.value("t").toString();
            Cell cell;
            CellExtras extras;
            extras.style = a.value("s").toString();
            QString v;
            bool hasValue = false;
            while (!r.atEnd()) {
                r.readNext();
                if (r.isEndElement() && r.name() == u"c") break;
                if (!r.isStartElement()) continue;
                if (r.name() == u"v") {
                    v = r.readElementText();
                    hasValue = true;
                } else if (r.name() == u"is") {
                    v = readStringItem(r);
                    hasValue = true;
                } else if (r.name() == u"f") {
                    extras.formulaAttributes = r.attributes();
                    extras.formula = r.readElementText();
                } else {
                    r.skipCurrentElement();
                }
            }
            if (t == u"s") {
                bool ok = false;
                size_t idx = size_t(v.toLongLong(&ok));
                cell.type = Cell::Text;
                cell.text = ok && idx < shared.size() ? shared[idx] : QString();
            } else if (t == u"inlineStr" || t == u"str") {
                cell.type = Cell::Text;
                cell.text = v;
            } else if (t == u"b") {
                cell.type = Cell::Boolean;
                cell.number = v.trimmed() == u"1" ? 1 : 0;
            } else if (t == u"e") {
                cell.type = Cell::Error;
                cell.text = v;
            } else {
                cell.type = Cell::Number;
                cell.number = v.toDouble();
            }
            const bool more = !extras.style.isEmpty() || !extras.formula.isEmpty();
            if (!hasValue && !more) continue;
            if (tooMany(1 + (more ? size_t(extras.formulaAttributes.size()) : 0))) return false;
            if (more) cell.extras = std::make_shared<const CellExtras>(std::move(extras));
            cellIn(*row, cc) = std::move(cell);
        }
    }
    if (r.hasError()) {
        *error = "bad sheet XML in " + path + ": " + r.errorString().toStdString();
        return false;
    }
    return true;
}

const CellExtras &Cell::more() const {
    static const CellExtras none;
    return extras ? *extras : none;
}

namespace {

// Where the cell of that column is or would go in its row.
template <class R>
auto placeOf(R &row, int column) {
    return std::lower_bound(row.cells.begin(), row.cells.end(), column,
                            [](const std::pair<int, Cell> &c, int col) { return c.first < col; });
}

template <class R>
auto findCell(R &row, int column) {
    auto it = placeOf(row, column);
    return it != row.cells.end() && it->first == column ? it : row.cells.end();
}

// A cell is written only with its style: a new value drops its formula.
void keepOnlyStyle(Cell &c) {
    if (!c.extras) return;
    if (c.extras->style.isEmpty()) c.extras.reset();
    else if (!c.extras->formula.isEmpty() || !c.extras->formulaAttributes.isEmpty())
        c.extras = std::make_shared<const CellExtras>(CellExtras{c.extras->style, {}, {}});
}

}  // namespace

Cell &WorkbookFile::cellIn(Row &row, int column) {
    // Rows are written left to right: a new cell most often goes last.
    if (row.cells.empty()) row.cells.reserve(8);
    if (row.cells.empty() || row.cells.back().first < column) return row.cells.emplace_back(column, Cell{}).second;
    auto it = placeOf(row, column);
    if (it == row.cells.end() || it->first != column) it = row.cells.insert(it, {column, Cell{}});
    return it->second;
}

Cell &WorkbookFile::cellFor(int row, int column) {
    Cell &c = cellIn(rows_[row], column);
    keepOnlyStyle(c);
    return c;
}

void WorkbookFile::setNumber(int row, int column, double value) {
    Cell &c = cellFor(row, column);
    c.type = Cell::Number;
    c.number = value;
    c.text.clear();
}

void WorkbookFile::setText(int row, int column, const QString &text) {
    Cell &c = cellFor(row, column);
    c.type = Cell::Text;
    c.text = xmlSafe(text);
}

void WorkbookFile::setBoolean(int row, int column, bool value) {
    Cell &c = cellFor(row, column);
    c.type = Cell::Boolean;
    c.number = value ? 1 : 0;
    c.text.clear();
}

void WorkbookFile::clear(int row, int column) {
    auto r = rows_.find(row);
    if (r == rows_.end()) return;
    auto c = findCell(r->second, column);
    if (c == r->second.cells.end()) return;
    // A styled cell keeps its style, as a cleared cell in a spreadsheet does.
    if (c->second.more().style.isEmpty()) {
        r->second.cells.erase(c);
    } else {
        c->second.type = Cell::Text;
        c->second.text.clear();
        keepOnlyStyle(c->second);
    }
}

const Cell *WorkbookFile::cell(int row, int column) const {
    auto r = rows_.find(row);
    if (r == rows_.end()) return nullptr;
    auto c = findCell(r->second, column);
    return c == r->second.cells.end() ? nullptr : &c->second;
}

// The sheet part as read, with its dimension and its cells written anew.
QByteArray WorkbookFile::sheetXml() const {
    QByteArray source;
    for (const auto &p : parts_)
        if (p.first == sheetPart_) source = p.second;

    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    for (const auto &[rn, row] : rows_) {
        if (row.cells.empty()) continue;
        if (!minRow) minRow = rn;
        maxRow = rn;
        int first = row.cells.begin()->first, last = row.cells.rbegin()->first;
        if (!minCol || first < minCol) minCol = first;
        if (last > maxCol) maxCol = last;
    }
    const QString dimension = !minRow ? QStringLiteral("A1")
                              : (minRow == maxRow && minCol == maxCol)
                                  ? cellReference(minRow, minCol)
                                  : cellReference(minRow, minCol) + ':' + cellReference(maxRow, maxCol);

    QByteArray out;
    out.reserve(source.size() + qsizetype(rows_.size()) * 240);
    XmlOut w(out);

    auto writeSheetData = [&]() {
        w.start(QByteArrayLiteral("sheetData"));
        std::vector<QByteArray> letters;  // column letters, made once
        for (const auto &[rn, row] : rows_) {
            if (row.cells.empty() && row.attributes.isEmpty()) continue;
            const QByteArray rowText = QByteArray::number(rn);
            w.start(QByteArrayLiteral("row"));
            w.attribute("r", rowText);
            w.attributes(row.attributes);
            for (const auto &[cn, c] : row.cells) {
                if (letters.size() <= size_t(cn)) letters.resize(size_t(cn) + 1);
                if (letters[size_t(cn)].isEmpty()) letters[size_t(cn)] = cellReference(1, cn).chopped(1).toUtf8();
                w.start(QByteArrayLiteral("c"));
                w.attribute("r", letters[size_t(cn)] + rowText);
                const CellExtras &more = c.more();
                if (!more.style.isEmpty()) w.attributeText("s", more.style);
                const bool emptyText = c.type == Cell::Text && c.text.isEmpty() && more.formula.isEmpty();
                if (c.type == Cell::Text && !emptyText) w.attribute("t", more.formula.isEmpty() ? "inlineStr" : "str");
                if (c.type == Cell::Boolean) w.attribute("t", "b");
                // A number a sheet cannot hold is written as the error it shows.
                if (c.type == Cell::Error || (c.type == Cell::Number && !std::isfinite(c.number)))
                    w.attribute("t", "e");
                if (!more.formula.isEmpty()) {
                    w.start(QByteArrayLiteral("f"));
                    w.attributes(more.formulaAttributes);
                    w.text(more.formula);
                    w.end();
                }
                if (c.type == Cell::Text && !emptyText) {
                    if (more.formula.isEmpty()) {
                        w.start(QByteArrayLiteral("is"));
                        w.start(QByteArrayLiteral("t"));
                        if (c.text != c.text.trimmed()) w.attribute("xml:space", "preserve");
                        w.text(c.text);
                        w.end();
                        w.end();
                    } else {
                        w.textElement(QByteArrayLiteral("v"), c.text);
                    }
                } else if (c.type == Cell::Number && std::isfinite(c.number)) {
                    w.textElement(QByteArrayLiteral("v"), numberText(c.number));
                } else if (c.type == Cell::Number) {
                    w.textElement(QByteArrayLiteral("v"), QStringLiteral("#NUM!"));
                } else if (c.type == Cell::Boolean) {
                    w.textElement(QByteArrayLiteral("v"), c.number != 0 ? QStringLiteral("1") : QStringLiteral("0"));
                } else if (c.type == Cell::Error) {
                    w.textElement(QByteArrayLiteral("v"), c.text);
                }
                w.end();
            }
            w.end();
        }
        w.end();
    };

    // Everything but the dimension and the cells is copied as it stands, prefixes included.
    QXmlStreamReader r(source);
    bool wroteCells = false;
    while (!r.atEnd()) {
        r.readNext();
        switch (r.tokenType()) {
        case QXmlStreamReader::StartDocument:
            w.startDocument();
            break;
        case QXmlStreamReader::StartElement:
            if (r.name() == u"sheetData") {
                writeSheetData();
                wroteCells = true;
                r.skipCurrentElement();
            } else if (r.name() == u"dimension") {
                w.start(r.qualifiedName().toUtf8());
                w.attributeText("ref", dimension);
                w.end();
                r.skipCurrentElement();
            } else {
                if (!wroteCells && (r.name() == u"sheetCalcPr" || r.name() == u"sheetProtection" ||
                                    r.name() == u"mergeCells" || r.name() == u"pageMargins")) {
                    // A sheet part always has its cells, before these.
                    writeSheetData();
                    wroteCells = true;
                }
                w.start(r.qualifiedName().toUtf8());
                for (const QXmlStreamNamespaceDeclaration &ns : r.namespaceDeclarations()) {
                    if (ns.prefix().isEmpty())
                        w.attributeText("xmlns", ns.namespaceUri().toString());
                    else
                        w.attributeText(("xmlns:" + ns.prefix().toString()).toUtf8(), ns.namespaceUri().toString());
                }
                w.attributes(r.attributes());
            }
            break;
        case QXmlStreamReader::EndElement:
            if (!wroteCells && r.name() == u"worksheet") {
                writeSheetData();
                wroteCells = true;
            }
            w.end();
            break;
        case QXmlStreamReader::Characters:
            if (!r.isWhitespace()) w.text(r.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            w.processingInstruction(r.processingInstructionTarget().toString(),
                                    r.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
    w.endDocument();
    return out;
}

// The bytes an in-memory package source holds after zip_close.
static bool sourceBytes(zip_source_t *src, QByteArray *out) {
    if (zip_source_open(src) != 0) return false;
    bool ok = zip_source_seek(src, 0, SEEK_END) == 0;
    const zip_int64_t size = ok ? zip_source_tell(src) : -1;
    ok = size >= 0 && zip_source_seek(src, 0, SEEK_SET) == 0;
    if (ok) {
        out->resize(qsizetype(size));
        ok = zip_source_read(src, out->data(), zip_uint64_t(size)) == size;
    }
    zip_source_close(src);
    return ok;
}

bool WorkbookFile::save(const std::string &path, std::string *error) const {
    if (parts_.empty()) {
        *error = "nothing to save";
        return false;
    }
    const QByteArray sheet = sheetXml();
    // The package is made in memory, then written whole by the layer's file replacement.
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    if (!memory) {
        *error = "cannot write " + path;
        return false;
    }
    zip_source_keep(memory);
    zip_t *za = zip_open_from_source(memory, ZIP_TRUNCATE, nullptr);
    if (!za) {
        zip_source_free(memory);
        *error = "cannot write " + path;
        return false;
    }
    bool ok = true;
    for (const auto &[name, data] : parts_) {
        const QByteArray &bytes = name == sheetPart_ ? sheet : data;
        // The buffers outlive zip_close, which reads them.
        zip_source_t *src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        zip_int64_t idx = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (idx < 0) {
            if (src) zip_source_free(src);
            ok = false;
            break;
        }
        // The fastest level: an export is written while the user waits; its size hardly matters.
        // A part of a few hundred bytes gains nothing, and each compressed part takes some
        // 400 KB of fresh memory for its compressor: it is stored.
        if (bytes.size() < 4096) zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
        else zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
    }
    if (ok && zip_close(za) != 0) ok = false;
    if (!ok) zip_discard(za);
    QByteArray package;
    ok = ok && sourceBytes(memory, &package);
    zip_source_free(memory);
    if (!ok) {
        *error = "cannot write " + path;
        return false;
    }

    ReplaceFile file;
    FILE *f = BeginReplaceFile(path.c_str(), &file);
    if (!f) {
        *error = "cannot write " + path;
        return false;
    }
    if (std::fwrite(package.constData(), 1, size_t(package.size()), f) != size_t(package.size())) {
        CancelReplaceFile(&file);
        *error = "cannot write " + path;
        return false;
    }
    if (EndReplaceFile(&file) != 0) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace zsheet
