// File > Print: the Data list as text through the print dialog, the Graph and Display windows as
// pictures in landscape. Every job goes into a PDF that is read back with poppler's tools.
#include <gtest/gtest.h>

#include <QImage>
#include <QStringDecoder>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "rs232.h"
#include "support/app_probe.h"
#include "support/child_process.h"
#include "support/error_boxes.h"
#include "support/test_env.h"
#include "testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

using namespace fieldmeter;

namespace {

std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    pclose(pipe);
    return out;
}

std::string utf8(const std::string &cp1252) {
    QStringDecoder decode("windows-1252");
    QString text = decode(QByteArray::fromStdString(cp1252));
    return text.toStdString();
}

// The lines of the PDF's text, placed in columns of the 10-point fixed-pitch font (6 points a
// character), trailing blanks and empty lines dropped. The page's margin shows as the same
// leading blanks on every line; the documents here each have a line that starts at the margin.
std::vector<std::string> pdfLines(const std::string &pdf) {
    std::vector<std::string> lines;
    std::istringstream in(run("pdftotext -layout -fixed 6 '" + pdf + "' -"));
    std::string line;
    size_t margin = std::string::npos;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '\f') line.erase(0, 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
        if (line.empty()) continue;
        margin = std::min(margin, line.find_first_not_of(' '));
        lines.push_back(line);
    }
    for (auto &l : lines) l.erase(0, margin);
    return lines;
}

struct PageSize {
    double width = 0, height = 0;
    int pages = 0;
};

PageSize pdfPage(const std::string &pdf) {
    PageSize size;
    std::istringstream in(run("pdfinfo '" + pdf + "'"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Page size:", 0) == 0) std::sscanf(line.c_str(), "Page size: %lf x %lf", &size.width, &size.height);
        if (line.rfind("Pages:", 0) == 0) std::sscanf(line.c_str(), "Pages: %d", &size.pages);
    }
    return size;
}

// pdfimages -list: one line per image after the two heading lines; the sixth column is its colour.
std::vector<std::string> pdfImageColours(const std::string &pdf) {
    std::vector<std::string> colours;
    std::istringstream in(run("pdfimages -list '" + pdf + "'"));
    std::string line;
    for (int skip = 0; skip < 2 && std::getline(in, line); ++skip) {}
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string f[6];
        for (auto &field : f) fields >> field;
        if (!f[5].empty()) colours.push_back(f[5]);
    }
    return colours;
}


// A page of the PDF as grey pixels (0 black, 255 white), rendered by poppler.
struct Page {
    int width = 0, height = 0, dpi = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Page renderPage(const std::string &pdf, int dpi) {
    Page page;
    page.dpi = dpi;
    const std::string out = pdf + ".page";
    run("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " '" + pdf + "' '" + out + "'");
    FILE *f = std::fopen((out + ".pgm").c_str(), "rb");
    if (!f) return page;
    int maxval = 0;
    if (std::fscanf(f, "P5 %d %d %d", &page.width, &page.height, &maxval) == 3 && maxval == 255) {
        std::fgetc(f);
        page.pixels.resize(size_t(page.width) * size_t(page.height));
        if (std::fread(page.pixels.data(), 1, page.pixels.size(), f) != page.pixels.size()) page.pixels.clear();
    }
    std::fclose(f);
    if (page.pixels.empty()) page.width = page.height = 0;
    return page;
}

// Whether every pixel of the PDF's first page, rendered in colour by poppler, is a grey.
bool onlyGreys(const std::string &pdf) {
    const std::string out = pdf + ".colour";
    run("pdftoppm -singlefile -r 50 '" + pdf + "' '" + out + "'");
    FILE *f = std::fopen((out + ".ppm").c_str(), "rb");
    if (!f) return false;
    int width = 0, height = 0, maxval = 0;
    bool greys = std::fscanf(f, "P6 %d %d %d", &width, &height, &maxval) == 3 && maxval == 255 && width > 0;
    std::fgetc(f);
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    greys = greys && std::fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
    std::fclose(f);
    for (size_t i = 0; greys && i < rgb.size(); i += 3)
        greys = std::max({rgb[i], rgb[i + 1], rgb[i + 2]}) - std::min({rgb[i], rgb[i + 1], rgb[i + 2]}) <= 2;
    return greys;
}

// What something adds to a print: the pixels that differ from the print without it.
struct Added {
    int pixels = 0;
    int dark = 0;         // of which are dark (the darker half of the scale)
    int onWhite = 0;      // of which were white without it
};

Added addedBetween(const Page &without, const Page &with) {
    Added a;
    if (without.pixels.size() != with.pixels.size()) return a;
    for (size_t i = 0; i < with.pixels.size(); ++i) {
        if (std::abs(int(with.pixels[i]) - int(without.pixels[i])) <= 64) continue;
        ++a.pixels;
        if (with.pixels[i] < 128) ++a.dark;
        if (without.pixels[i] >= 240) ++a.onWhite;
    }
    return a;
}

// The share of the page's pixels that are dark.
double darkShare(const Page &page) {
    if (page.pixels.empty()) return 1.0;
    size_t dark = std::count_if(page.pixels.begin(), page.pixels.end(), [](uint8_t v) { return v < 128; });
    return double(dark) / double(page.pixels.size());
}

// Millimetres between the paper's edges and whatever is printed, nearest side first.
double inkMarginMm(const Page &page) {
    int left = page.width, right = -1, top = page.height, bottom = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.at(x, y) < 240) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return 0.0;
    const int nearest = std::min({left, top, page.width - 1 - right, page.height - 1 - bottom});
    return nearest * 25.4 / page.dpi;
}

// The least distance, in millimetres, between a word of the PDF's text and an edge of its page.
double textMarginMm(const std::string &pdf) {
    std::istringstream in(run("pdftotext -bbox '" + pdf + "' -"));
    std::string line;
    double width = 0, height = 0, least = 1e9;
    while (std::getline(in, line)) {
        if (line.find("<page ") != std::string::npos) {
            std::sscanf(line.c_str() + line.find("width="), "width=\"%lf\" height=\"%lf\"", &width, &height);
        } else if (line.find("<word ") != std::string::npos) {
            double x0, y0, x1, y1;
            if (std::sscanf(line.c_str() + line.find("xMin="), "xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                            &x0, &y0, &x1, &y1) == 4)
                least = std::min({least, x0, y0, width - x1, height - y1});
        }
    }
    return least * 25.4 / 72.0;
}

QImage onScreen(int panel) { return zui::panelOf(panel)->frame()->grab().toImage(); }

int panelHeight(int panel) {
    int h = -1;
    GetPanelAttribute(panel, ATTR_HEIGHT, &h);
    return h;
}
int panelWidth(int panel) {
    int w = -1;
    GetPanelAttribute(panel, ATTR_WIDTH, &w);
    return w;
}

void activate(int window) { zplat_test::chooseMenuItem(menu, Fen_menu[window]); }
void print() { zplat_test::chooseMenuItem(menu, MENU_FICHIER_IMPRIMER); }

void fillList(const std::vector<std::string> &rows) {
    DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
    for (const auto &r : rows) InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, r.c_str(), r.c_str());
    inc = (int)rows.size();
    NombreMesure = inc > 0 ? inc : 1;
}

// File > Print with the Data window active; returns the dialog's handle.
int openDialog() {
    activate(Data);
    EXPECT_EQ(fen_activ, Data);
    print();
    return Fen_princ[PANEL_PRINT];
}

void press(int dialog, int control) {
    zui::Control *c = zui::controlOf(dialog, control);
    ASSERT_NE(c, nullptr);
    c->fire(EVENT_COMMIT);
}

// The text print, confirmed in the dialog.
void printList() {
    int dialog = openDialog();
    ASSERT_GT(dialog, 0);
    press(dialog, PANEL_PRINT_IMPRIMER);
}

// Rows of a real-time list, all of one length.
std::vector<std::string> timedRows(int count) {
    std::vector<std::string> rows;
    char row[80];
    for (int i = 0; i < count; ++i) {
        std::snprintf(row, sizeof row, "N\xB0%4d 12:%02d:%02d %-40s 1.23 V/m", i + 1, i / 60 % 60, i % 60, "row");
        rows.push_back(row);
    }
    return rows;
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("printing"), 0);
        zplat_test::clearPopups();
        home = std::getenv("ZEPHIRAK_HOME");
        pdf = home + "/print.pdf";
        setenv("ZEPHIRAK_PRINT_PDF", pdf.c_str(), 1);
        // The windows are on show, as after the main window's first resize.
        Gestion_fenetre(menu, MENU_FENETRE_CASCADE, 0, Fen_princ[PANEL_PRINC]);
    }
    void TearDown() override {
        unsetenv("ZEPHIRAK_PRINT_PDF");
        CloseCom(1);
        Port_Serie_Ouvert = 0;
        unsetenv("ZEPHIRAK_COM1");
    }

    bool pdfWritten() { return std::filesystem::exists(pdf); }
    void removePdf() { std::filesystem::remove(pdf); }

    // Three manual measurements on the simulated meter, one in µW/cm², imported as the File
    // menu does.
    void importManual() {
        std::string error;
        ASSERT_TRUE(sim.start(&error)) << error;
        setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);
        Mesure.port_com = 1;
        sim.setMemory({
            recordLine(10, 5, 1.5, Unit::VoltPerMetre, Kind::Meas, Filter::None),
            recordLine(10, 6, 0.25, Unit::MicrowattPerSquareCm, Kind::Meas, Filter::Peak),
            recordLine(11, 30, 4.5, Unit::AmperePerMetre, Kind::Meas, Filter::Smooth),
        });
        zplat_test::chooseMenuItem(menu, MENU_FICHIER_MESMAN);
        ASSERT_EQ(probe::errorBoxes(), std::vector<int>{});
        ASSERT_EQ(probe::dataRows(), 3);
    }

    std::string home, pdf;
    Simulator sim;
};

TEST_F(Printing, DataListPrintsEveryRowAsTheListShowsIt) {
    importManual();
    int dialog = openDialog();
    ASSERT_GT(dialog, 0);
    char title[64] = "";
    GetPanelAttribute(dialog, ATTR_TITLE, title);
    EXPECT_STREQ(title, imprimer[langue]);
    EXPECT_EQ(probe::ctrlText(dialog, PANEL_PRINT_MESSAGE), printdef[langue]);
    EXPECT_FALSE(pdfWritten()) << "nothing goes to the printer before the confirmation";

    press(dialog, PANEL_PRINT_IMPRIMER);

    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(zui::panelOf(dialog), nullptr) << "the dialog is discarded";
    EXPECT_EQ(Fen_princ[PANEL_PRINT], 0);
    ASSERT_TRUE(pdfWritten());
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.push_back(utf8(probe::dataRow(i)));
    EXPECT_EQ(pdfLines(pdf), expected);
    // The number prefix and the unit come out as the list shows them.
    EXPECT_EQ(expected[0].rfind("N\xC2\xB0  1 ", 0), 0u) << expected[0];
    EXPECT_NE(expected[1].find("\xC2\xB5W/cm\xC2\xB2"), std::string::npos) << expected[1];
    PageSize page = pdfPage(pdf);
    EXPECT_LT(page.width, page.height) << "text is printed in portrait";
}

TEST_F(Printing, QuitClosesTheDialogWithoutPrinting) {
    importManual();
    int dialog = openDialog();
    ASSERT_GT(dialog, 0);
    press(dialog, PANEL_PRINT_QUITTER);
    EXPECT_EQ(zui::panelOf(dialog), nullptr);
    EXPECT_EQ(Fen_princ[PANEL_PRINT], 0);
    EXPECT_FALSE(pdfWritten());
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});

    // It is loaded again on the next use.
    dialog = openDialog();
    ASSERT_GT(dialog, 0);
    EXPECT_NE(zui::panelOf(dialog), nullptr);
    press(dialog, PANEL_PRINT_QUITTER);
}

TEST_F(Printing, NothingHeldOffersNoDialog) {
    fillList({});
    NombreMesure = 0;
    EXPECT_EQ(openDialog(), 0);
    EXPECT_FALSE(pdfWritten());
}

// After File > New the store still holds lines while the list is empty: the dialog is offered
// and the print-out holds no row.
TEST_F(Printing, EmptyListWithLinesHeldPrintsNoRow) {
    importManual();
    zplat_test::chooseMenuItem(menu, MENU_FICHIER_NOUVEAU);
    ASSERT_EQ(probe::dataRows(), 0);
    ASSERT_NE(NombreMesure, 0);
    printList();
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    ASSERT_TRUE(pdfWritten());
    EXPECT_EQ(pdfLines(pdf), std::vector<std::string>{});
}

// Printers clip what lies near the paper's edge: the text keeps a margin of at least 10 mm on
// every side of every page, rows wider than the page included.
TEST_F(Printing, TextKeepsClearOfThePaperEdges) {
    std::vector<std::string> rows;
    char row[200];
    for (int i = 0; i < 150; ++i) {
        std::snprintf(row, sizeof row, "N\xB0%4d %s", i + 1, std::string(i % 10 == 0 ? 120 : 40, 'W').c_str());
        rows.push_back(row);
    }
    fillList(rows);
    printList();
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_GE(pdfPage(pdf).pages, 3);
    EXPECT_GE(textMarginMm(pdf), 10.0);
}

TEST_F(Printing, TextCrossesToThePrinterAsCp1252) {
    // 0x80 and 0x92 differ between CP1252 and Latin-1.
    fillList({"N\xB0  1 0.25 \xB5W/cm\xB2", "      d\x92""aria \x80"});
    printList();
    EXPECT_EQ(pdfLines(pdf), (std::vector<std::string>{"N\xC2\xB0  1 0.25 \xC2\xB5W/cm\xC2\xB2",
                                                       "      d\xE2\x80\x99""aria \xE2\x82\xAC"}));
}

// A long real-time list does not fit one buffer: it goes out in several print-outs, each
// ending at a whole row. The PDF keeps the last one, which must end with the last row and
// follow on from the row where the first one stopped.
TEST_F(Printing, ListLongerThanTheBufferIsPrintedInWholeRows) {
    const std::vector<std::string> rows = timedRows(4000);
    const size_t perRow = rows[0].size() + 1;
    fillList(rows);
    printList();
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    std::vector<std::string> printed = pdfLines(pdf);
    ASSERT_FALSE(printed.empty());
    const size_t first = rows.size() - printed.size();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first * perRow, 150000u) << "the first print-out fits the buffer with its zero";
    EXPECT_GE((first + 1) * perRow, 150000u) << "the first print-out takes every row that fits";
    for (size_t i = 0; i < printed.size(); ++i) ASSERT_EQ(printed[i], utf8(rows[first + i])) << i;
}

TEST_F(Printing, GraphWindowPrintsAtOnceAsALandscapePicture) {
    activate(Graph);
    ASSERT_EQ(fen_activ, Graph);
    const int h = panelHeight(Fen_graph[Graph]), w = panelWidth(Fen_graph[Graph]);
    print();
    EXPECT_EQ(Fen_princ[PANEL_PRINT], 0) << "no dialog for a picture";
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    ASSERT_TRUE(pdfWritten());
    PageSize page = pdfPage(pdf);
    EXPECT_EQ(page.pages, 1);
    EXPECT_GT(page.width, page.height);
    EXPECT_EQ(pdfImageColours(pdf).size(), 1u) << "one picture";
    EXPECT_TRUE(onlyGreys(pdf)) << "in black and white";
    EXPECT_EQ(panelHeight(Fen_graph[Graph]), h);
    EXPECT_EQ(panelWidth(Fen_graph[Graph]), w);
}

TEST_F(Printing, DisplayWindowPrintsAsAPictureAndTheGraphIsLaidOutAgain) {
    activate(Afficheur);
    ASSERT_EQ(fen_activ, Afficheur);
    const int h = panelHeight(Fen_graph[Afficheur]), w = panelWidth(Fen_graph[Afficheur]);
    const int graphHeight = panelHeight(Fen_graph[Graph]);
    SetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_HEIGHT, 10);
    print();
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    ASSERT_TRUE(pdfWritten());
    PageSize page = pdfPage(pdf);
    EXPECT_GT(page.width, page.height);
    EXPECT_EQ(pdfImageColours(pdf).size(), 1u);
    EXPECT_EQ(panelHeight(Fen_graph[Afficheur]), h);
    EXPECT_EQ(panelWidth(Fen_graph[Afficheur]), w);
    int controlHeight = -1;
    GetCtrlAttribute(Fen_graph[Graph], PANEL_GRAPH_GRAPH, ATTR_HEIGHT, &controlHeight);
    EXPECT_EQ(controlHeight, graphHeight - 15);
}

// In black and white every curve, cursor and key of the Graph window comes out dark on white
// paper, whatever its colour on the screen (light colours used to print near-white on grey).
TEST_F(Printing, GraphWindowPrintsDarkOnWhite) {
    const int graph = Fen_graph[Graph];
    activate(Graph);
    SetAxisScalingMode(graph, PANEL_GRAPH_GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 10.0);
    // Cursor 1 stays where it is when curves come.
    SetCursorAttribute(graph, PANEL_GRAPH_GRAPH, 1, ATTR_CURSOR_MODE, VAL_FREE_FORM);
    std::vector<double> ramp(41);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 2.0 + 6.0 * double(i) / 40.0;
    auto curve = [&](int colour, int style) {
        return [&ramp, graph, colour, style] {
            PlotY(graph, PANEL_GRAPH_GRAPH, ramp.data(), int(ramp.size()), VAL_DOUBLE, VAL_THIN_LINE,
                  VAL_EMPTY_SQUARE, style, 1, colour);
        };
    };
    const struct {
        const char *what;
        std::function<void()> before, add;
    } items[] = {
        {"cyan solid curve", nullptr, curve(VAL_CYAN, VAL_SOLID)},
        {"green dotted curve", nullptr, curve(VAL_GREEN, VAL_DOT)},
        {"yellow dashed curve", nullptr, curve(VAL_YELLOW, VAL_DASH)},
        {"white curve", nullptr, curve(VAL_WHITE, VAL_SOLID)},
        {"yellow variation cursor", nullptr,
         [graph] {
             SetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, 2);
             SetCursorAttribute(graph, PANEL_GRAPH_GRAPH, 2, ATTR_CURSOR_MODE, VAL_FREE_FORM);
             SetCursorAttribute(graph, PANEL_GRAPH_GRAPH, 2, ATTR_CROSS_HAIR_STYLE, VAL_DASHED_LONG_CROSS);
             SetCursorAttribute(graph, PANEL_GRAPH_GRAPH, 2, ATTR_CURSOR_COLOR, VAL_YELLOW);
             SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, 20.0, 5.0);
         }},
        {"legend key",
         [graph] {
             bascule_legende();
             SetCtrlAttribute(graph, InfoGraph.echantillon_avg, ATTR_VISIBLE, 0);
         },
         [graph] { SetCtrlAttribute(graph, InfoGraph.echantillon_avg, ATTR_VISIBLE, 1); }},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.what);
        DeleteGraphPlot(graph, PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
        if (item.before) item.before();
        removePdf();
        print();
        const Page without = renderPage(pdf, 150);
        ASSERT_GT(without.width, without.height) << "landscape";
        item.add();
        const QImage screen = onScreen(graph);
        removePdf();
        print();
        const Page with = renderPage(pdf, 150);
        EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
        EXPECT_EQ(onScreen(graph), screen) << "the screen keeps its colours";

        const Added added = addedBetween(without, with);
        EXPECT_GT(added.pixels, 40) << "it shows on paper";
        EXPECT_GE(added.dark * 2, added.pixels) << "dark, not a faint line";
        EXPECT_GE(added.onWhite * 10, added.pixels * 9) << "on white paper";
        EXPECT_LT(darkShare(with), 0.1) << "the window's background prints white";
        EXPECT_GE(inkMarginMm(with), 10.0);
        SetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, 1);
        if (InfoGraph.largeur_legende != 0) bascule_legende();
    }
}

// The Display window, light on dark on the screen, prints as dark text on white, not as a
// black page; and the screen keeps its colours after the print.
TEST_F(Printing, DisplayWindowPrintsDarkTextOnWhite) {
    const int display = Fen_graph[Afficheur];
    activate(Afficheur);
    SetCtrlVal(display, PANEL_AFFICHEUR_VALEUR, "");
    print();
    const Page without = renderPage(pdf, 100);
    const QImage screen = onScreen(display);
    SetCtrlVal(display, PANEL_AFFICHEUR_VALEUR, "88.88");
    const QImage screenWithValue = onScreen(display);
    removePdf();
    print();
    const Page with = renderPage(pdf, 100);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    ASSERT_GT(with.width, with.height);

    EXPECT_LT(darkShare(with), 0.1) << "no black page";
    const Added value = addedBetween(without, with);
    EXPECT_GT(value.pixels, 200) << "the value shows on paper";
    EXPECT_GE(value.dark * 2, value.pixels) << "in dark print";
    EXPECT_GE(value.onWhite * 10, value.pixels * 9) << "on white";
    EXPECT_GE(inkMarginMm(with), 10.0);
    EXPECT_EQ(onScreen(display), screenWithValue) << "the screen keeps its colours";
    EXPECT_NE(screen, screenWithValue);
}

TEST_F(Printing, EachKindOfPrintKeepsItsOrientation) {
    fillList({"N\xB0  1 one"});
    activate(Graph);
    print();
    EXPECT_GT(pdfPage(pdf).width, pdfPage(pdf).height);
    removePdf();
    printList();
    EXPECT_LT(pdfPage(pdf).width, pdfPage(pdf).height) << "text after a picture";
    removePdf();
    activate(Graph);
    print();
    EXPECT_GT(pdfPage(pdf).width, pdfPage(pdf).height) << "picture after text";
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
}

// A job that cannot reach its printer is told; the window keeps its size and the dialog closes.
TEST_F(Printing, FailedPrintIsReported) {
    setenv("ZEPHIRAK_PRINT_PDF", "/nonexistent-dir/print.pdf", 1);
    activate(Afficheur);
    const int h = panelHeight(Fen_graph[Afficheur]), w = panelWidth(Fen_graph[Afficheur]);
    print();
    EXPECT_TRUE(probe::errorBoxesShown({ERR_OPERATION_INTERDITE}));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_OPERATION_INTERDITE}, [&] { print(); }));
    EXPECT_EQ(panelHeight(Fen_graph[Afficheur]), h);
    EXPECT_EQ(panelWidth(Fen_graph[Afficheur]), w);

    zplat_test::clearPopups();
    fillList({"N\xB0  1 one"});
    int dialog = openDialog();
    ASSERT_GT(dialog, 0);
    press(dialog, PANEL_PRINT_IMPRIMER);
    EXPECT_EQ(zui::panelOf(dialog), nullptr);
    EXPECT_TRUE(probe::errorBoxesShown({ERR_OPERATION_INTERDITE}));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_OPERATION_INTERDITE}, [&] {
        const int again = openDialog();
        ASSERT_GT(again, 0);
        press(again, PANEL_PRINT_IMPRIMER);
    }));
}

// Into a file, a print is saved as every file is. In a sticky folder that every user may write,
// another user's link at the PDF's name is not followed: the file it names stays as it was and
// the print is told as failed. The user's own link is followed and stays a link. Nothing is left
// beside the PDF.
TEST_F(Printing, IntoAFileAnotherUsersLinkIsNotFollowed) {
    const std::string shared = home + "/shared", link = shared + "/print.pdf", target = home + "/target.pdf";
    std::filesystem::create_directory(shared);
    chmod(shared.c_str(), 01777);
    fillList({"N\xB0  1 one"});
    const bool root = geteuid() == 0;
    struct Case {
        const char *name;
        bool othersLink, text;
    } cases[] = {{"another user's link, a picture", true, false},
                 {"another user's link, the list as text", true, true},
                 {"a link of the user's own, a picture", false, false},
                 {"a link of the user's own, the list as text", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersLink && !root) continue;
        std::filesystem::remove(link);
        testenv::writeFile(target, "kept");
        ASSERT_EQ(symlink("../target.pdf", link.c_str()), 0);
        if (c.othersLink) ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
        setenv("ZEPHIRAK_PRINT_PDF", link.c_str(), 1);
        zplat_test::clearPopups();
        if (c.text) {
            printList();
        } else {
            activate(Graph);
            print();
        }
        if (c.othersLink) {
            EXPECT_TRUE(probe::errorBoxesShown({ERR_OPERATION_INTERDITE}));
            EXPECT_EQ(testenv::readFile(target), "kept");
        } else {
            EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
            EXPECT_EQ(pdfPage(target).pages, 1);
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(testenv::names(shared), std::vector<std::string>{"print.pdf"});
    }
    if (!root) GTEST_SKIP() << "giving a link to another user takes root";
}

// ---- a print that cannot take the file's place ---------------------------------------------------

const char LIMITED[] = "ZEPHIRAK_PRINT_SIZE_LIMIT_CHECK";

// Under a limit on the size of a file that each print-out passes, a print fails whole: the error
// box, and the earlier PDF byte for byte with nothing left beside it, for a list of one page, of
// several pages, of more than one print-out, and for a picture. It runs in a child process that
// starts with the system's own SIGXFSZ, as a program started from a shell does.
TEST_F(Printing, APrintPastAFileSizeLimitKeepsTheEarlierPdf) {
    if (!std::getenv(LIMITED)) {
        child::runAgain(home + "/size_limit.log", LIMITED, "Printing.APrintPastAFileSizeLimitKeepsTheEarlierPdf");
        return;
    }
    fillList(timedRows(300));
    printList();
    ASSERT_EQ(probe::errorBoxes(), std::vector<int>{});
    ASSERT_GE(pdfPage(pdf).pages, 2) << "a valid earlier print";
    const std::string earlier = testenv::readFile(pdf);

    const struct {
        const char *name;
        int rows;  // -1: the Graph window's picture
    } cases[] = {{"a list of three rows", 3},
                 {"a list of several pages", 300},
                 {"a list longer than the buffer", 4000},
                 {"the Graph window", -1}};
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    const rlimit small{2048, was.rlim_max};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rows >= 0) fillList(timedRows(c.rows));
        zplat_test::clearPopups();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        if (c.rows >= 0) {
            printList();
        } else {
            activate(Graph);
            print();
        }
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);
        EXPECT_TRUE(probe::errorBoxesShown({ERR_OPERATION_INTERDITE}));
        const std::string now = testenv::readFile(pdf);
        EXPECT_TRUE(now == earlier) << "the PDF holds " << now.size() << " bytes in place of " << earlier.size();
        EXPECT_EQ(testenv::temporaries(home), std::vector<std::string>{});
    }

    // Without the limit the same list goes through.
    zplat_test::clearPopups();
    const std::vector<std::string> rows = timedRows(3);
    fillList(rows);
    printList();
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    EXPECT_EQ(pdfLines(pdf), (std::vector<std::string>{utf8(rows[0]), utf8(rows[1]), utf8(rows[2])}));
}

const char AS_USER[] = "ZEPHIRAK_PRINT_AS_USER_CHECK";
// The user the check runs as: a uid that needs no account on the machine.
constexpr uid_t USER = 65534;
constexpr gid_t USER_GROUP = 65534;

// As USER, in a sticky folder that every user may write: USER may write root's PDF there but not
// put another file in its place, so a print over it is written and synced beside it and then
// refused the rename. That is a failed print: the error box, root's PDF as it was and nothing
// left beside it. A PDF of USER's own in the same folder is printed.
void checkPdfRefusedItsPlace(const std::string &home) {
    ASSERT_EQ(probe::runProgram(), 0);
    const std::string shared = home + "/shared", theirs = shared + "/theirs.pdf", mine = shared + "/mine.pdf";
    const std::string earlier = testenv::readFile(theirs);
    ASSERT_NE(earlier, "");
    const std::vector<std::string> before = testenv::names(shared);
    fillList({"N\xB0  1 one"});
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "the list as text" : "the Graph window");
        auto printOnce = [text] {
            if (text) {
                printList();
            } else {
                activate(Graph);
                print();
            }
        };
        zplat_test::clearPopups();
        setenv("ZEPHIRAK_PRINT_PDF", theirs.c_str(), 1);
        printOnce();
        EXPECT_TRUE(probe::errorBoxesShown({ERR_OPERATION_INTERDITE}));
        EXPECT_EQ(testenv::readFile(theirs), earlier);
        EXPECT_EQ(testenv::names(shared), before);

        zplat_test::clearPopups();
        setenv("ZEPHIRAK_PRINT_PDF", mine.c_str(), 1);
        printOnce();
        EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
        EXPECT_EQ(pdfPage(mine).pages, 1);
        std::filesystem::remove(mine);
    }
}

TEST(PrintIntoAFile, APdfRefusedTheFilesPlaceIsAFailedPrint) {
    if (std::getenv(AS_USER)) {
        checkPdfRefusedItsPlace(std::getenv("ZEPHIRAK_HOME"));
        return;
    }
    if (geteuid() != 0) GTEST_SKIP() << "another user's file takes root";
    const std::string work = child::workFolder(USER, USER_GROUP);
    ASSERT_NE(work, "");
    const std::string home = work + "/home", shared = home + "/shared", theirs = shared + "/theirs.pdf";
    std::filesystem::create_directories(home);
    testenv::copyRuntimeFiles(home);
    ASSERT_EQ(lchown(home.c_str(), USER, USER_GROUP), 0);
    for (const auto &e : std::filesystem::recursive_directory_iterator(home))
        ASSERT_EQ(lchown(e.path().c_str(), USER, USER_GROUP), 0);
    std::filesystem::create_directory(shared);
    chmod(shared.c_str(), 01777);
    testenv::writeFile(theirs, "root's earlier print");
    chmod(theirs.c_str(), 0666);
    child::runAs(USER, USER_GROUP, AS_USER, "PrintIntoAFile.APdfRefusedTheFilesPlaceIsAFailedPrint", home, work);
    EXPECT_EQ(testenv::readFile(theirs), "root's earlier print");
    std::filesystem::remove_all(work);
}

}  // namespace
