// The workbook file of the spreadsheet stand-in: cells written, saved and read back, and the
// rest of the sheet part copied from the template as it stands.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sheet/workbook_file.h"
#include "support/test_env.h"

namespace {

const char SHEET[] = "xl/worksheets/sheet1.xml";

QByteArray zipEntry(const std::string &path, const char *name) {
    return QByteArray::fromStdString(testenv::zipEntry(path, name));
}

// A copy of the program's template with these parts replaced.
std::string templateWithParts(const std::string &dir, const std::vector<std::pair<const char *, QByteArray>> &parts) {
    const std::string path = dir + "/template.xlsx";
    testenv::writeFile(path, testenv::readFile(testenv::buildDir() + "/zep.xl"));
    int err = 0;
    zip_t *za = zip_open(path.c_str(), 0, &err);
    EXPECT_NE(za, nullptr);
    if (!za) return path;
    for (const auto &[name, bytes] : parts) {
        zip_source_t *src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        EXPECT_GE(zip_file_add(za, name, src, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(za), 0);
    return path;
}

// A copy of the program's template whose sheet part is `sheet`.
std::string templateWithSheet(const std::string &dir, const QByteArray &sheet) {
    return templateWithParts(dir, {{SHEET, sheet}});
}

uint32_t le32(const std::string &b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
void putLe32(std::string &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (8 * i));
}

// The archive with the part `name` saying it unpacks to `size` bytes, in its local header and in
// the archive's directory; its bytes are left as they are.
void declareSize(const std::string &path, const char *name, uint32_t size) {
    std::string b = testenv::readFile(path);
    const std::string wanted = name;
    const struct {
        const char *signature;
        size_t nameLength, nameAt, sizeAt;
    } headers[] = {{"PK\x03\x04", 26, 30, 22}, {"PK\x01\x02", 28, 46, 24}};
    int changed = 0;
    for (const auto &h : headers)
        for (size_t at = b.find(h.signature); at != std::string::npos; at = b.find(h.signature, at + 4)) {
            const size_t length = uint8_t(b[at + h.nameLength]) | size_t(uint8_t(b[at + h.nameLength + 1])) << 8;
            if (b.compare(at + h.nameAt, length, wanted) != 0 || length != wanted.size()) continue;
            putLe32(b, at + h.sizeAt, size);
            ++changed;
        }
    EXPECT_EQ(changed, 2) << name;
    testenv::writeFile(path, b);
}

// The archive made `count` bytes longer, between its parts and its directory: the parts read as
// before.
void padBeforeDirectory(const std::string &path, size_t count) {
    std::string b = testenv::readFile(path);
    const size_t end = b.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    const uint32_t directory = le32(b, end + 16);
    b.insert(directory, count, '\0');
    putLe32(b, end + count + 16, directory + uint32_t(count));
    testenv::writeFile(path, b);
}

// The part as a list of tokens, leaving out the cells and the dimension, which a save writes anew.
std::vector<std::string> tokensBesideTheCells(const QByteArray &xml) {
    std::vector<std::string> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"sheetData" || r.name() == u"dimension") {
                r.skipCurrentElement();
                continue;
            }
            std::string t = "<" + r.qualifiedName().toString().toStdString();
            for (const auto &ns : r.namespaceDeclarations())
                t += " xmlns:" + ns.prefix().toString().toStdString() + "=" + ns.namespaceUri().toString().toStdString();
            for (const auto &a : r.attributes())
                t += " " + a.qualifiedName().toString().toStdString() + "=" + a.value().toString().toStdString();
            out.push_back(t);
        } else if (r.isEndElement()) {
            out.push_back("</" + r.qualifiedName().toString().toStdString());
        } else if (r.isCharacters() && !r.isWhitespace()) {
            out.push_back("text " + r.text().toString().toStdString());
        } else if (r.isProcessingInstruction()) {
            out.push_back("<?" + r.processingInstructionTarget().toString().toStdString() + " " +
                          r.processingInstructionData().toString().toStdString());
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// The cell of a workbook read back, checked for its type and its text or number; none when it is
// missing.
const zsheet::Cell *expectCell(const zsheet::WorkbookFile &book, int row, int column, zsheet::Cell::Type type,
                               double number, const QString &text) {
    const zsheet::Cell *cell = book.cell(row, column);
    EXPECT_NE(cell, nullptr) << zsheet::cellReference(row, column).toStdString();
    if (!cell) return nullptr;
    EXPECT_EQ(cell->type, type);
    if (type == zsheet::Cell::Text) EXPECT_EQ(cell->text, text);
    else EXPECT_EQ(cell->number, number);
    return cell;
}

class WorkbookFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::freshHome("workbook_file"); }
    std::string dir;
};

TEST_F(WorkbookFileTest, CellsComeBackAsWritten) {
    struct Case {
        int row, column;
        zsheet::Cell::Type type;
        double number;
        QString text;
    };
    const std::vector<Case> cases = {
        {1, 1, zsheet::Cell::Text, 0, "Heure"},
        {1, 2, zsheet::Cell::Text, 0, "a<b & c>d \"q\" 'a'"},
        {1, 3, zsheet::Cell::Text, 0, "  blanks before and after  "},
        {1, 4, zsheet::Cell::Text, 0, "tab\tand\nline feed"},
        {1, 5, zsheet::Cell::Text, 0, QString::fromUtf8("\xC2\xB5W/cm\xC2\xB2 N\xC2\xB0 \xE2\x80\x99 \xF0\x9D\x84\x9E")},
        {2, 1, zsheet::Cell::Number, 4000, {}},
        {2, 2, zsheet::Cell::Number, -399.9, {}},
        {2, 3, zsheet::Cell::Number, 1e21, {}},
        {2, 4, zsheet::Cell::Number, 1.25e-7, {}},
        {2, 5, zsheet::Cell::Boolean, 1, {}},
        {2, 6, zsheet::Cell::Boolean, 0, {}},
        {3, 27, zsheet::Cell::Number, 27, {}},
        {4000, 703, zsheet::Cell::Text, 0, "far away"},
    };
    zsheet::WorkbookFile book;
    std::string error;
    ASSERT_TRUE(book.load(testenv::buildDir() + "/zep.xl", &error)) << error;
    for (const Case &c : cases) {
        if (c.type == zsheet::Cell::Text) book.setText(c.row, c.column, c.text);
        else if (c.type == zsheet::Cell::Boolean) book.setBoolean(c.row, c.column, c.number != 0);
        else book.setNumber(c.row, c.column, c.number);
    }
    book.setNumber(5, 1, NAN);  // no number a sheet can hold: the error it shows
    book.setText(5, 2, "");
    const std::string path = dir + "/cells.xlsx";
    ASSERT_TRUE(book.save(path, &error)) << error;

    zsheet::WorkbookFile back;
    ASSERT_TRUE(back.load(path, &error)) << error;
    for (const Case &c : cases) {
        SCOPED_TRACE(zsheet::cellReference(c.row, c.column).toStdString());
        expectCell(back, c.row, c.column, c.type, c.number, c.text);
    }
    ASSERT_NE(back.cell(5, 1), nullptr);
    EXPECT_EQ(back.cell(5, 1)->type, zsheet::Cell::Error);
    EXPECT_EQ(back.cell(5, 1)->text, "#NUM!");
    EXPECT_EQ(back.cell(5, 2), nullptr);
}

TEST_F(WorkbookFileTest, EverythingButTheCellsIsCopiedAsItStands) {
    const QByteArray source = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<?mso-application progid="Excel.Sheet"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac">
  <!-- left out on saving -->
  <sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>
  <dimension ref="A1:C3"/>
  <sheetViews><sheetView workbookViewId="0"><selection activeCell="B2" sqref="B2"/></sheetView></sheetViews>
  <sheetData>
    <row r="1" spans="1:3" ht="20" customHeight="1" x14ac:dyDescent="0.25"><c r="A1" s="1"><v>5</v></c><c r="C1"><f>A1*2</f><v>10</v></c></row>
    <row r="3"><c r="A3" t="str"><f t="shared" ref="A3:A4" si="0">"x"&amp;"&lt;y&gt;"</f><v>x&lt;y&gt;</v></c></row>
  </sheetData>
  <conditionalFormatting sqref="A1"><cfRule type="cellIs" dxfId="0" priority="1" operator="greaterThan"><formula>"a&#9;b"</formula></cfRule></conditionalFormatting>
  <mergeCells count="1"><mergeCell ref="D5:E6"/></mergeCells>
  <pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>
  <headerFooter><oddHeader>&amp;L&quot;Tab&#9;&quot;&amp;R&lt;page&gt;</oddHeader></headerFooter>
</worksheet>
)";
    zsheet::WorkbookFile book;
    std::string error;
    ASSERT_TRUE(book.load(templateWithSheet(dir, source), &error)) << error;
    book.setText(2, 2, "new");
    const std::string path = dir + "/copied.xlsx";
    ASSERT_TRUE(book.save(path, &error)) << error;
    const QByteArray saved = zipEntry(path, SHEET);
    EXPECT_EQ(tokensBesideTheCells(saved), tokensBesideTheCells(source));

    // The template's cells keep their style, formulas and row height; the dimension covers them all.
    zsheet::WorkbookFile back;
    ASSERT_TRUE(back.load(path, &error)) << error;
    ASSERT_NE(back.cell(1, 1), nullptr);
    EXPECT_EQ(back.cell(1, 1)->more().style, "1");
    EXPECT_EQ(back.cell(1, 1)->number, 5);
    ASSERT_NE(back.cell(1, 3), nullptr);
    EXPECT_EQ(back.cell(1, 3)->more().formula, "A1*2");
    ASSERT_NE(back.cell(3, 1), nullptr);
    EXPECT_EQ(back.cell(3, 1)->more().formula, "\"x\"&\"<y>\"");
    EXPECT_EQ(back.cell(3, 1)->text, "x<y>");
    EXPECT_EQ(back.cell(2, 2)->text, "new");
    EXPECT_TRUE(saved.contains(R"(<row r="1" ht="20" customHeight="1" x14ac:dyDescent="0.25">)"));
    EXPECT_TRUE(saved.contains(R"(<dimension ref="A1:C3"/>)"));
}

// A cell written over a template's keeps its style and loses its formula, and every cell, wherever
// it is written from, takes its column's place in its row: the sheet lists a row's cells in order,
// each once.
TEST_F(WorkbookFileTest, AWrittenCellKeepsItsStyleDropsItsFormulaAndTakesItsPlaceInTheRow) {
    const QByteArray source = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <sheetData>
    <row r="1"><c r="A1" s="1"><v>5</v></c><c r="C1"><f>A1*2</f><v>10</v></c><c r="E1" s="2" t="str"><f>"e"</f><v>e</v></c></row>
  </sheetData>
</worksheet>
)";
    zsheet::WorkbookFile book;
    std::string error;
    ASSERT_TRUE(book.load(templateWithSheet(dir, source), &error)) << error;
    book.setNumber(1, 3, 7);     // over a formula
    book.setText(1, 5, "t");     // over a styled formula
    book.setNumber(1, 2, 3);     // between two cells
    book.setNumber(1, 1, 9);     // over the first, styled
    book.setText(2, 4, "d");     // a new row, right to left
    book.setText(2, 2, "b");
    book.setNumber(2, 4, 4);     // written again
    const std::string path = dir + "/written.xlsx";
    ASSERT_TRUE(book.save(path, &error)) << error;

    std::vector<std::string> order;
    QXmlStreamReader r(zipEntry(path, SHEET));
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"c")
            order.push_back(r.attributes().value("r").toString().toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"A1", "B1", "C1", "E1", "B2", "D2"}));

    zsheet::WorkbookFile back;
    ASSERT_TRUE(back.load(path, &error)) << error;
    const struct {
        int row, column;
        zsheet::Cell::Type type;
        double number;
        const char *text, *style;
    } cells[] = {
        {1, 1, zsheet::Cell::Number, 9, "", "1"}, {1, 2, zsheet::Cell::Number, 3, "", ""},
        {1, 3, zsheet::Cell::Number, 7, "", ""},  {1, 5, zsheet::Cell::Text, 0, "t", "2"},
        {2, 2, zsheet::Cell::Text, 0, "b", ""},   {2, 4, zsheet::Cell::Number, 4, "", ""},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(zsheet::cellReference(c.row, c.column).toStdString());
        const zsheet::Cell *cell = expectCell(back, c.row, c.column, c.type, c.number, c.text);
        if (!cell) continue;
        EXPECT_EQ(cell->more().style.toStdString(), c.style);
        EXPECT_EQ(cell->more().formula.toStdString(), "");
    }
}

// The parts of a few hundred bytes are stored, the sheet of an export deflated: each part reads
// back as it was written either way.
TEST_F(WorkbookFileTest, SmallPartsAreStoredAndTheSheetIsDeflated) {
    zsheet::WorkbookFile book;
    std::string error;
    ASSERT_TRUE(book.load(testenv::buildDir() + "/zep.xl", &error)) << error;
    for (int row = 1; row <= 1000; ++row)
        for (int column = 1; column <= 3; ++column) book.setNumber(row, column, row * 0.1 + column);
    const std::string path = dir + "/parts.xlsx";
    ASSERT_TRUE(book.save(path, &error)) << error;

    int err = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    int stored = 0;
    bool sheetSeen = false;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, zip_uint64_t(i), 0, &st), 0);
        SCOPED_TRACE(st.name);
        EXPECT_EQ(st.comp_method, st.size < 4096 ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << st.size << " bytes";
        stored += st.comp_method == ZIP_CM_STORE;
        if (std::string(st.name) == SHEET) {
            sheetSeen = true;
            EXPECT_GE(st.size, 4096u);
        }
    }
    zip_close(za);
    EXPECT_TRUE(sheetSeen);
    EXPECT_GE(stored, 3);
}

// A template whose first sheet is no worksheet part is refused: saved, the cells written into it
// would be lost while the export said it was done.
TEST_F(WorkbookFileTest, ATemplateWhoseFirstSheetIsNoWorksheetIsRefused) {
    const char *const WORKBOOK = "xl/workbook.xml";
    const char *const RELS = "xl/_rels/workbook.xml.rels";
    const std::string shipped = testenv::buildDir() + "/zep.xl";
    const QByteArray workbook = QByteArray::fromStdString(testenv::zipEntry(shipped, WORKBOOK));
    const QByteArray rels = QByteArray::fromStdString(testenv::zipEntry(shipped, RELS));
    ASSERT_TRUE(workbook.contains(R"( r:id="rId1")"));
    ASSERT_TRUE(rels.contains(R"(Id="rId2")"));
    ASSERT_TRUE(rels.contains(R"(Target="styles.xml")"));
    ASSERT_TRUE(rels.contains(R"(Target="worksheets/sheet1.xml")"));
    const struct {
        const char *what;
        std::vector<std::pair<const char *, QByteArray>> parts;
    } cases[] = {
        {"a sheet without an id, beside a relationship to a worksheet without one",
         {{WORKBOOK, QByteArray(workbook).replace(R"( r:id="rId1")", "")},
          {RELS, QByteArray(rels).replace(R"(Id="rId2")", "").replace(R"(Target="styles.xml")",
                                                                        R"(Target="worksheets/sheet1.xml")")}}},
        {"the sheet's relationship names the styles part",
         {{RELS, QByteArray(rels).replace(R"(Target="worksheets/sheet1.xml")", R"(Target="styles.xml")")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        zsheet::WorkbookFile book;
        std::string error;
        EXPECT_FALSE(book.load(templateWithParts(dir, c.parts), &error));
        EXPECT_NE(error.find("no first sheet"), std::string::npos) << error;
    }
}

// A saved sheet read as another program reads it, not through this reader: each cell under its
// row, by its own reference and with its style, once, in order, rows too; past column Z, over a
// template's styled cell, and with the rows written out of order.
TEST_F(WorkbookFileTest, EachSavedCellIsNamedByItsPlaceWithItsStyle) {
    const QByteArray source = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <sheetData><row r="2"><c r="Z2" s="3"><v>1</v></c><c r="AA2" s="4"><v>2</v></c></row></sheetData>
</worksheet>
)";
    zsheet::WorkbookFile book;
    std::string error;
    ASSERT_TRUE(book.load(templateWithSheet(dir, source), &error)) << error;
    book.setText(3, 53, "ba");
    book.setText(3, 26, "first");
    book.setText(3, 26, "z");
    book.setNumber(1, 703, 703);
    book.setNumber(1, 702, 702);
    book.setNumber(1, 1, 1);
    book.setNumber(2, 27, 27);
    book.setNumber(2, 52, 52);
    const std::string path = dir + "/places.xlsx";
    ASSERT_TRUE(book.save(path, &error)) << error;

    // Row, reference, style, type, value.
    std::vector<std::vector<std::string>> cells;
    std::string row;
    QXmlStreamReader r(zipEntry(path, SHEET));
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        const auto a = r.attributes();
        if (r.name() == u"row") row = a.value("r").toString().toStdString();
        if (r.name() == u"c")
            cells.push_back({row, a.value("r").toString().toStdString(), a.value("s").toString().toStdString(),
                             a.value("t").toString().toStdString()});
        if ((r.name() == u"v" || r.name() == u"t") && !cells.empty())
            cells.back().push_back(r.readElementText().toStdString());
    }
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{
                         {"1", "A1", "", "", "1"},
                         {"1", "ZZ1", "", "", "702"},
                         {"1", "AAA1", "", "", "703"},
                         {"2", "Z2", "3", "", "1"},
                         {"2", "AA2", "4", "", "27"},
                         {"2", "AZ2", "", "", "52"},
                         {"3", "Z3", "", "inlineStr", "z"},
                         {"3", "BA3", "", "inlineStr", "ba"},
                     }));
}

// The template is read whole into memory: a package that would take more than a few megabytes,
// whatever its parts say of themselves, is refused, and for its size before any part is read; so
// is one with a part named outside it, which would be copied into every workbook saved from it.
TEST_F(WorkbookFileTest, ATemplateTooLargeOrWithAPartNamedOutsideItIsRefused) {
    // The bounds leave room for the largest workbook the program writes: 4000 readings.
    {
        zsheet::WorkbookFile book;
        std::string error;
        ASSERT_TRUE(book.load(testenv::buildDir() + "/zep.xl", &error)) << error;
        for (int row = 1; row <= 4001; ++row) {
            book.setNumber(row, 1, row);
            book.setText(row, 2, "23:59:59");
            book.setNumber(row, 3, row / 10.0);
            book.setText(row, 4, "SMOOTH");
            book.setText(row, 5, QString::fromUtf8("\xC2\xB5W/cm\xC2\xB2"));
        }
        ASSERT_TRUE(book.save(dir + "/largest.xlsx", &error)) << error;
        zsheet::WorkbookFile back;
        ASSERT_TRUE(back.load(dir + "/largest.xlsx", &error)) << error;
        ASSERT_NE(back.cell(4001, 5), nullptr);
    }

    // Items of each kind past the bound, each a few bytes: cells; shared strings beside an empty
    // sheet; a few rows, or a few cells with formulas, with many attributes each.
    const QByteArray sheetHead = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    const QByteArray sheetTail = "</sheetData></worksheet>";
    QByteArray manyCells = sheetHead + "<row>";
    for (int i = 0; i < 60000; ++i) manyCells += "<c><v>1</v></c>";
    manyCells += "</row>" + sheetTail;
    QByteArray manyStrings = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    for (int i = 0; i < 60000; ++i) manyStrings += "<si><t>a</t></si>";
    manyStrings += "</sst>";
    const QByteArray rels = zipEntry(testenv::buildDir() + "/zep.xl", "xl/_rels/workbook.xml.rels");
    ASSERT_TRUE(rels.contains("</Relationships>"));
    const QByteArray relsWithStrings = QByteArray(rels).replace(
        "</Relationships>",
        R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    QByteArray attributes;
    for (int i = 0; i < 600; ++i) attributes += " a" + QByteArray::number(i) + "=\"1\"";
    QByteArray rowsWithAttributes = sheetHead, formulasWithAttributes = sheetHead + "<row>";
    for (int i = 0; i < 100; ++i) {
        rowsWithAttributes += "<row" + attributes + "/>";
        formulasWithAttributes += "<c><f" + attributes + ">1</f></c>";
    }
    rowsWithAttributes += sheetTail;
    formulasWithAttributes += "</row>" + sheetTail;
    const QByteArray threeMegabytes(3 << 20, '\0');
    const std::vector<std::pair<const char *, QByteArray>> twoLargeParts = {{"xl/media/a.bin", threeMegabytes},
                                                                            {"xl/media/b.bin", threeMegabytes}};
    const struct {
        const char *what;
        std::vector<std::pair<const char *, QByteArray>> parts;
        std::function<void(const std::string &)> alter;
        const char *error;
    } cases[] = {
        {"two parts that unpack past the bound together", twoLargeParts, nullptr, "too large"},
        {"the same, its first part longer than it says: weighed before any part is read", twoLargeParts,
         [](const std::string &p) { declareSize(p, "[Content_Types].xml", 5000); }, "too large"},
        {"a part longer than it says", {{"xl/media/a.bin", QByteArray(100000, 'x')}},
         [](const std::string &p) { declareSize(p, "xl/media/a.bin", 10); }, "cannot read"},
        {"a part that says it is past the bound", {{"xl/media/a.bin", "x"}},
         [](const std::string &p) { declareSize(p, "xl/media/a.bin", 0xFFFFFFF0u); }, "too large"},
        {"a sheet of more cells than a workbook may hold, each a few bytes", {{SHEET, manyCells}}, nullptr,
         "too large"},
        {"more shared strings than a workbook may hold",
         {{"xl/_rels/workbook.xml.rels", relsWithStrings}, {"xl/sharedStrings.xml", manyStrings}}, nullptr,
         "too large"},
        {"rows of more attributes than a workbook may hold", {{SHEET, rowsWithAttributes}}, nullptr, "too large"},
        {"formulas of more attributes than a workbook may hold", {{SHEET, formulasWithAttributes}}, nullptr,
         "too large"},
        {"a file past the bound, whatever its parts unpack to", {},
         [](const std::string &p) { padBeforeDirectory(p, 5 << 20); }, "too large"},
        {"a part named from the parent folder", {{"../evil.xml", "<x/>"}}, nullptr, "bad part name"},
        {"a part named from a parent folder inside", {{"xl/../../evil.xml", "<x/>"}}, nullptr, "bad part name"},
        {"a part named from the root", {{"/tmp/evil.xml", "<x/>"}}, nullptr, "bad part name"},
        {"a part named with a backslash", {{"xl\\..\\evil.xml", "<x/>"}}, nullptr, "bad part name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = templateWithParts(dir, c.parts);
        if (c.alter) c.alter(path);
        zsheet::WorkbookFile book;
        std::string error;
        EXPECT_FALSE(book.load(path, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// What XML 1.0 cannot carry is left out of a text, and only that.
TEST(XmlSafe, LeavesOutWhatXmlCannotCarry) {
    const struct {
        const char16_t *text, *safe;
    } cases[] = {
        {u"12.5 V/m", u"12.5 V/m"},
        {u"\t\n\r", u"\t\n\r"},
        {u"\x01" u"a\x08" u"b\x0B\x0C" u"c\x1F", u"abc"},
        {u"\x02\x1B", u""},
        {u"\x7F\x85\xA0", u"\x7F\x85\xA0"},
        {u"\uFFFD\uFFFE\uFFFF", u"\uFFFD"},
        {u"\U0001D11E", u"\U0001D11E"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().toHex(' ').toStdString());
        EXPECT_EQ(zsheet::xmlSafe(text), QString::fromUtf16(c.safe));
    }
}

}  // namespace
