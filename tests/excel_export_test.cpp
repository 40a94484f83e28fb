// The Excel dialog, the link to the spreadsheet stand-in and the workbook export, with the
// saved workbooks read back from their zip and XML (and, where installed, through LibreOffice).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QLocale>
#include <QStringDecoder>
#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QXmlStreamReader>

#include <zip.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "core/core.h"
#include "core/error_codes.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "export/export.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "sheet/sheet_testing.h"
#include "support/app_probe.h"
#include "support/error_boxes.h"
#include "support/real_dialogs.h"
#include "support/test_env.h"
#include "testing.h"
#include "ui/ui_internal.h"
#include "userint.h"
#include "utility.h"

namespace fs = std::filesystem;
using namespace fieldmeter;

namespace {

// Sheet 1 of a saved workbook: each cell as a number's text, or a text in quotes (UTF-8).
typedef std::vector<std::vector<std::string>> Grid;

QByteArray zipEntry(const std::string &path, const char *name) {
    return QByteArray::fromStdString(testenv::zipEntry(path, name));
}

Grid readSheet(const std::string &path) {
    Grid grid;
    QXmlStreamReader r(zipEntry(path, "xl/worksheets/sheet1.xml"));
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != u"c") continue;
        const QString ref = r.attributes().value("r").toString();
        const QString type = r.attributes().value("t").toString();
        int col = 0, i = 0;
        while (i < ref.size() && ref[i].isLetter()) col = col * 26 + (ref[i++].unicode() - 'A' + 1);
        int row = ref.mid(i).toInt();
        std::string value;
        while (!(r.isEndElement() && r.name() == u"c") && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"v") value = r.readElementText().toStdString();
            if (r.isStartElement() && r.name() == u"t") value = "\"" + r.readElementText().toStdString() + "\"";
        }
        EXPECT_TRUE(type.isEmpty() || type == u"inlineStr") << ref.toStdString();
        if (int(grid.size()) < row) grid.resize(size_t(row));
        auto &cells = grid[size_t(row - 1)];
        if (int(cells.size()) < col) cells.resize(size_t(col));
        cells[size_t(col - 1)] = value;
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return grid;
}

std::string utf8(const char *cp1252) {
    QStringDecoder dec("windows-1252");
    return QString(dec.decode(QByteArrayView(cp1252, qsizetype(std::strlen(cp1252))))).toStdString();
}

std::string q(const std::string &text) { return "\"" + text + "\""; }

// The workbook at `path` with one part more.
void addPart(const std::string &path, const char *name, const QByteArray &bytes) {
    int err = 0;
    zip_t *za = zip_open(path.c_str(), 0, &err);
    ASSERT_NE(za, nullptr);
    zip_source_t *src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    ASSERT_GE(zip_file_add(za, name, src, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(za), 0);
}
std::string num(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest).toStdString(); }

// A file as a write would change it: its bytes, its time of change and its inode (a whole-file
// save puts a new file in its place).
std::tuple<std::string, long long, ino_t> fileState(const std::string &path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return {testenv::readFile(path), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, st.st_ino};
}

// Dated long ago, so that a write in the same second shows in its time.
void dateBack(const std::string &path) {
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A real-time row as Stop leaves it: "N°" and the number in four, a blank, then the reading's row.
std::string realtimeRow(int number, const char *time, double value, const char *kind, const char *unitText) {
    char row[128];
    std::snprintf(row, sizeof row, "N\xB0%4d %s  %5.1f   %s  %s", number, time, value, kind, unitText);
    return row;
}

class ExcelExport : public ::testing::Test {
protected:
    std::string home, work;
    int dlg = 0;

    void SetUp() override {
        ASSERT_EQ(probe::startProgram("excel"), 0);
        char dir[MAX_PATHNAME_LEN];
        GetProjectDir(dir);
        home = dir;
        work = home + "/work";
        fs::create_directories(work);
        dlg = Fen_princ[PANEL_EXCEL];
        zplat_test::clearPopups();
    }

    void openDialog() {
        Gestion_options(menu, MENU_OPTIONS_EXCEL, nullptr, Fen_princ[PANEL_PRINC]);
        SetCtrlVal(dlg, PANEL_EXCEL_TRAVAIL, work.c_str());
    }
    void press(int control) {
        if (control == PANEL_EXCEL_EXPORTER) exporter_excel(dlg, control, EVENT_COMMIT, nullptr, 0, 0);
        else lancer_excel(dlg, control, EVENT_COMMIT, nullptr, 0, 0);
    }
    void run() {
        openDialog();
        press(PANEL_EXCEL_LANCER);
        ASSERT_EQ(flag_excel, 1);
        zplat_test::clearPopups();
    }
    int dimmed(int control) {
        int v = -1;
        GetCtrlAttribute(dlg, control, ATTR_DIMMED, &v);
        return v;
    }
    // Run, working directory, Browse, Export, Quit.
    std::vector<int> buttons() {
        return {dimmed(PANEL_EXCEL_LANCER), dimmed(PANEL_EXCEL_TRAVAIL), dimmed(PANEL_EXCEL_PARCOURIR),
                dimmed(PANEL_EXCEL_EXPORTER), dimmed(PANEL_EXCEL_QUITTER)};
    }
    // A button pressed as the user presses it.
    void click(int control) {
        auto *b = qobject_cast<QAbstractButton *>(zui::controlOf(dlg, control)->widget());
        ASSERT_NE(b, nullptr);
        b->click();
    }
    bool dialogShown() {
        int v = 0;
        GetPanelAttribute(dlg, ATTR_VISIBLE, &v);
        return v != 0;
    }
    void showRealtime(const std::vector<std::string> &rows, const std::vector<double> &values, const char *unitText) {
        DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
        for (size_t k = 0; k < rows.size(); ++k) {
            InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, rows[k].c_str(), rows[k].c_str());
            pointY[COURBE_TEMPS_REEL][k] = values[k];
        }
        NombreMesure = int(rows.size());
        std::snprintf(UniteMesure, sizeof UniteMesure, "%s", unitText);
        TypeDonnees = DONNEES_SURV;
    }
};

const std::vector<int> RUNNING = {1, 1, 1, 0, 0};
const std::vector<int> NOT_STARTED = {0, 0, 0, 1, 0};

// ---- Run, Browse, Quit and closing the link ------------------------------------------------

TEST_F(ExcelExport, RunStartsExcelOnTheTemplateAndTheDialogKeepsItsStateBetweenOpenings) {
    openDialog();
    EXPECT_EQ(buttons(), NOT_STARTED);
    press(PANEL_EXCEL_LANCER);
    EXPECT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(probe::ctrlText(dlg, PANEL_EXCEL_MESSAGE), "EXCEL Ready !\n");
    EXPECT_EQ(flag_excel, 1);
    EXPECT_STREQ(excel_tra, work.c_str());
    EXPECT_EQ(buttons(), RUNNING);
    EXPECT_TRUE(zsheet_test::applicationVisible());
    EXPECT_EQ(zsheet_test::openWorkbooks(), 1);
    EXPECT_NE(ExcelWorkbookHandle, 0);
    char cwd[MAX_PATHNAME_LEN];
    GetDir(cwd);
    EXPECT_EQ(std::string(cwd), home);

    press(PANEL_EXCEL_QUITTER);
    EXPECT_FALSE(dialogShown());
    Gestion_options(menu, MENU_OPTIONS_EXCEL, nullptr, Fen_princ[PANEL_PRINC]);
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(buttons(), RUNNING);
    EXPECT_EQ(zsheet_test::runningApplications(), 1);
}

TEST_F(ExcelExport, RunFailuresChangeNothingButTheirMessage) {
    struct Case {
        const char *name;
        bool missingDir, startFails;
        int error;
        const char *message;
    };
    for (const Case &c : {Case{"no working directory", true, false, ERR_REPERTOIRE_TRAVAIL, "Message"},
                          Case{"Excel does not start", false, true, ERR_LANCEMENT_EXCEL, "Running EXCEL...\n"}}) {
        SCOPED_TRACE(c.name);
        zplat_test::clearPopups();
        openDialog();
        SetCtrlVal(dlg, PANEL_EXCEL_MESSAGE, "Message");
        if (c.missingDir) SetCtrlVal(dlg, PANEL_EXCEL_TRAVAIL, (home + "/nowhere").c_str());
        zsheet_test::setStartFails(c.startFails);
        press(PANEL_EXCEL_LANCER);
        zsheet_test::setStartFails(false);
        EXPECT_TRUE(probe::errorBoxesShown({c.error}));
        EXPECT_EQ(probe::ctrlText(dlg, PANEL_EXCEL_MESSAGE), c.message);
        EXPECT_EQ(flag_excel, 0);
        EXPECT_EQ(buttons(), NOT_STARTED);
        EXPECT_EQ(zsheet_test::runningApplications(), 0);
        EXPECT_TRUE(probe::errorBoxesAgain({c.error}, [&] {
            zsheet_test::setStartFails(c.startFails);
            press(PANEL_EXCEL_LANCER);
            zsheet_test::setStartFails(false);
        }));
    }
}

TEST_F(ExcelExport, BrowseTakesTheChosenDirectoryAndACancelChangesNothing) {
    openDialog();
    std::snprintf(excel_tra, sizeof excel_tra, "/before");
    zplat_test::queuePath(0, "/ignored");
    press(PANEL_EXCEL_PARCOURIR);
    EXPECT_STREQ(excel_tra, "/before");
    EXPECT_EQ(probe::ctrlText(dlg, PANEL_EXCEL_TRAVAIL), work);

    zplat_test::queuePath(1, home);
    press(PANEL_EXCEL_PARCOURIR);
    EXPECT_EQ(std::string(excel_tra), home);
    EXPECT_EQ(probe::ctrlText(dlg, PANEL_EXCEL_TRAVAIL), home);
    ASSERT_EQ(zplat_test::popups().size(), 2u);
    EXPECT_EQ(zplat_test::popups()[1].kind, "dir");
}

// The dialog's buttons act on their own press only: any other event, and a press that the Run
// and Browse callback gets from another control, starts nothing and shows nothing.
TEST_F(ExcelExport, TheButtonsActOnTheirPressOnly) {
    const int otherEvents[] = {EVENT_VAL_CHANGED,  EVENT_LEFT_CLICK, EVENT_LEFT_DOUBLE_CLICK, EVENT_RIGHT_CLICK,
                               EVENT_RIGHT_DOUBLE_CLICK, EVENT_KEYPRESS, EVENT_GOT_FOCUS, EVENT_LOST_FOCUS};
    auto send = [&](int control, int event) {
        CtrlCallbackPtr callback = zplat_test::ctrlCallback(dlg, control);
        ASSERT_NE(callback, nullptr) << control;
        callback(dlg, control, event, nullptr, 0, 0);
    };
    auto nothingHappened = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(zplat_test::popups().empty());
        EXPECT_TRUE(dialogShown());
        EXPECT_EQ(inc_feuille, 0);
        EXPECT_FALSE(fs::exists(work + "/Zep01.xls"));
        EXPECT_EQ(Fen_princ[PANEL_PROGRESS], 0);
    };
    showRealtime({realtimeRow(1, "10:00:00", 1.0, "", "V/m")}, {1.0}, "V/m");
    openDialog();
    const std::string before = excel_tra;
    zplat_test::queuePath(1, home);  // for a Browse that acted
    for (int event : otherEvents)
        for (int control : {PANEL_EXCEL_LANCER, PANEL_EXCEL_PARCOURIR, PANEL_EXCEL_QUITTER}) send(control, event);
    for (int control : {PANEL_EXCEL_EXPORTER, PANEL_EXCEL_FEUILLE, PANEL_EXCEL_TRAVAIL, PANEL_EXCEL_MESSAGE})
        lancer_excel(dlg, control, EVENT_COMMIT, nullptr, 0, 0);
    nothingHappened("before Run");
    EXPECT_EQ(flag_excel, 0);
    EXPECT_EQ(zsheet_test::runningApplications(), 0);
    EXPECT_EQ(std::string(excel_tra), before);
    EXPECT_EQ(buttons(), NOT_STARTED);

    // A click of the mouse is a left click, then the press: Browse asks once.
    QWidget *browse = zui::controlOf(dlg, PANEL_EXCEL_PARCOURIR)->widget();
    const QPointF inside(4, 4);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, inside, browse->mapToGlobal(inside), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(browse, &e);
    }
    ASSERT_EQ(zplat_test::popups().size(), 1u);
    EXPECT_EQ(zplat_test::popups()[0].kind, "dir");
    EXPECT_EQ(std::string(excel_tra), home);
    zplat_test::clearPopups();

    SetCtrlVal(dlg, PANEL_EXCEL_TRAVAIL, work.c_str());
    send(PANEL_EXCEL_LANCER, EVENT_COMMIT);
    ASSERT_EQ(buttons(), RUNNING);
    for (int event : otherEvents) send(PANEL_EXCEL_EXPORTER, event);
    nothingHappened("after Run");
    send(PANEL_EXCEL_EXPORTER, EVENT_COMMIT);
    EXPECT_TRUE(fs::exists(work + "/Zep01.xls"));
}

TEST_F(ExcelExport, QuitAfterRunLeavesTheTemplateUnwrittenWarnsAndEndsExcel) {
    dateBack(home + "/zep.xl");
    const auto templ = fileState(home + "/zep.xl");
    run();
    zplat_test::queueButton(1);  // "really quit?"
    sortir(0, 0, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_TRUE(probe::errorBoxesShown({ERR_FERMETURE_EXCEL}));
    EXPECT_EQ(zplat_test::popups().back().message, "Warning !  EXCEL will be closed\n");
    EXPECT_EQ(zsheet_test::runningApplications(), 0);
    EXPECT_EQ(zsheet_test::liveHandles(), 0);
    for (CAObjHandle h : {ExcelAppHandle, ExcelWorkbooksHandle, ExcelWorkbookHandle, ExcelSheetsHandle,
                          ExcelWorksheetHandle, ExcelRangeHandle})
        EXPECT_EQ(h, 0);
    // Nothing changed it: not written again.
    EXPECT_EQ(fileState(home + "/zep.xl"), templ);
    // Started again in the same folder, in German, and quit the same way.
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_FERMETURE_EXCEL}, [&] {
        probe::runProgram();
        Gestion_options(menu, MENU_OPTIONS_ALLEMAND, nullptr, Fen_princ[PANEL_PRINC]);
        dlg = Fen_princ[PANEL_EXCEL];
        run();
        zplat_test::queueButton(1);
        sortir(0, 0, EVENT_COMMIT, nullptr, 0, 0);
    }));
}

// With the real dialogs and the event loop running: File > Exit, Yes, and the warning that Excel
// will be closed is shown and waits for its OK before the program ends.
TEST_F(ExcelExport, QuitFromTheMenuShowsTheWarningBeforeTheProgramEnds) {
    run();
    zplat_test::setRunReturnsAtOnce(false);
    int result = -1;
    {
        probe::RealDialogs user;
        user.press("Yes");
        QTimer::singleShot(0, [] { zplat_test::chooseMenuItem(menu, MENU_FICHIER_QUITTER); });
        QTimer watchdog;  // ends the loop only if the quit did not
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
        watchdog.start(10000);
        result = RunUserInterface();
        EXPECT_EQ(user.unexpected, 0);
        EXPECT_EQ(user.messages, std::vector<std::string>{"Warning !  EXCEL will be closed\n"});
    }
    zplat_test::setRunReturnsAtOnce(true);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(zsheet_test::runningApplications(), 0);
}

TEST_F(ExcelExport, QuitWithoutRunLeavesExcelAlone) {
    zplat_test::queueButton(1);
    sortir(0, 0, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_TRUE(probe::errorBoxes().empty());
    EXPECT_EQ(zsheet_test::liveHandles(), 0);
}

// Closing the link writes no workbook that nothing changed: an export edited in another program
// since it was written stays as the user left it, whether the link is closed by the program or
// at File > Exit; the warning still shows.
TEST_F(ExcelExport, AnExportEditedElsewhereStaysAsEditedWhenTheLinkCloses) {
    const struct {
        const char *closing;
        std::function<void()> close;
    } cases[] = {
        {"the link closed", [] { Fermeture_Excel(); }},
        {"File > Exit", [] {
             zplat_test::queueButton(1);  // "really quit?"
             sortir(0, 0, EVENT_COMMIT, nullptr, 0, 0);
         }},
    };
    showRealtime({realtimeRow(1, "10:00:00", 1.0, "", "V/m")}, {1.0}, "V/m");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.closing);
        run();
        const std::string exported = work + "/" + probe::ctrlText(dlg, PANEL_EXCEL_FEUILLE);
        press(PANEL_EXCEL_EXPORTER);
        ASSERT_EQ(readSheet(exported).size(), 2u);
        testenv::writeFile(exported, "edited elsewhere");
        dateBack(exported);
        const auto edited = fileState(exported);
        zplat_test::clearPopups();
        c.close();
        EXPECT_TRUE(probe::errorBoxesShown({ERR_FERMETURE_EXCEL}));
        EXPECT_EQ(zsheet_test::runningApplications(), 0);
        EXPECT_EQ(fileState(exported), edited);
        fs::remove(exported);
        probe::runProgram();
        dlg = Fen_princ[PANEL_EXCEL];
        showRealtime({realtimeRow(1, "10:00:00", 1.0, "", "V/m")}, {1.0}, "V/m");
    }
}

// The layer's save writes the workbook only when a cell was written since it was opened or last
// written.
TEST_F(ExcelExport, TheWorkbookSaveWritesOnlyAChangedWorkbook) {
    const std::string path = work + "/book.xlsx";
    testenv::writeFile(path, testenv::readFile(home + "/zep.xl"));
    CAObjHandle app = 0, books = 0, book = 0, sheets = 0, sheet = 0, range = 0;
    CAErrorInfo info;
    ASSERT_EQ(Excel_NewApp(nullptr, 0, 0, 0, &app), 0);
    ASSERT_EQ(Excel_GetProperty(app, &info, Excel_AppWorkbooks, CAVT_OBJHANDLE, &books), 0);
    const CAVariant none = CA_DefaultValueVariant();
    ASSERT_EQ(Excel_WorkbooksOpen(books, &info, path.c_str(), none, none, none, none, none, none, none, none, none,
                                  none, none, none, &book),
              0);
    ASSERT_EQ(Excel_GetProperty(app, &info, Excel_AppSheets, CAVT_OBJHANDLE, &sheets), 0);
    ASSERT_EQ(Excel_SheetsItem(sheets, &info, CA_VariantInt(1), &sheet), 0);
    CAVariant a1;
    CA_VariantSetCString(&a1, "A1");
    ASSERT_EQ(Excel_WorksheetRange(sheet, &info, a1, none, &range), 0);
    // The file edited elsewhere, then saved: kept, with nothing written since the workbook was
    // opened (first round) or saved (second); a cell written, then saved: written.
    Grid cells;
    for (int row = 1; row <= 2; ++row) {
        SCOPED_TRACE(row == 1 ? "since it was opened" : "since it was saved");
        testenv::writeFile(path, "edited elsewhere");
        dateBack(path);
        const auto edited = fileState(path);
        EXPECT_EQ(Excel_WorkbookSave(book, &info), 0);
        EXPECT_EQ(fileState(path), edited);
        ASSERT_EQ(Excel_RangeSetItem(range, &info, CA_VariantInt(row), CA_VariantInt(1), CA_VariantInt(row)), 0);
        EXPECT_EQ(Excel_WorkbookSave(book, &info), 0);
        cells.push_back({std::to_string(row)});
        EXPECT_EQ(readSheet(path), cells);
    }

    Excel_AppQuit(app, &info);
    for (CAObjHandle h : {range, sheet, sheets, book, books, app}) CA_DiscardObjHandle(h);
    EXPECT_EQ(zsheet_test::liveHandles(), 0);
}

// A missing template is met at the first export: the close fails, the link is closed without a
// warning, and Run works again once the template is back.
TEST_F(ExcelExport, MissingTemplateFailsTheFirstExportAndRunRecovers) {
    const std::string templ = testenv::readFile(home + "/zep.xl");
    fs::remove(home + "/zep.xl");
    run();
    EXPECT_EQ(probe::ctrlText(dlg, PANEL_EXCEL_MESSAGE), "EXCEL Ready !\n");
    EXPECT_EQ(ExcelWorkbookHandle, 0);

    // An existing target is kept when the export fails after the user agreed to replace it.
    testenv::writeFile(work + "/Zep01.xls", "old");
    showRealtime({realtimeRow(1, "10:00:00", 1.0, "", "V/m")}, {1.0}, "V/m");
    zplat_test::queueButton(1);
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_EXCEL}));
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_ECRITURE_EXCEL}, [&] {
        run();
        zplat_test::queueButton(1);
        press(PANEL_EXCEL_EXPORTER);
    }));
    EXPECT_EQ(buttons(), NOT_STARTED);
    EXPECT_EQ(flag_excel, 1);
    EXPECT_EQ(inc_feuille, 0);
    EXPECT_EQ(zsheet_test::runningApplications(), 0);
    EXPECT_EQ(zsheet_test::liveHandles(), 0);
    EXPECT_EQ(testenv::readFile(work + "/Zep01.xls"), "old");

    testenv::writeFile(home + "/zep.xl", templ);
    zplat_test::clearPopups();
    press(PANEL_EXCEL_LANCER);
    EXPECT_EQ(buttons(), RUNNING);
    zplat_test::queueButton(1);
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_TRUE(probe::errorBoxes().empty());
    EXPECT_EQ(readSheet(work + "/Zep01.xls").size(), 2u);

    // Quit after the failed close with no Run since says nothing about Excel.
    Fermeture_Excel();
    zplat_test::clearPopups();
    Fermeture_Excel();
    EXPECT_TRUE(zplat_test::popups().empty());
}

// A template too large to read, or with a part named outside it, is a bad one: whether it is so
// at Run or becomes so after an export, the export ends in its error with the target as it was.
TEST_F(ExcelExport, ABadTemplateFailsTheExportAndKeepsTheTarget) {
    const std::string templ = home + "/zep.xl";
    const std::string good = testenv::readFile(templ);
    showRealtime({realtimeRow(1, "10:00:00", 1.0, "", "V/m")}, {1.0}, "V/m");

    addPart(templ, "xl/media/large.bin", QByteArray(5 << 20, '\0'));
    testenv::writeFile(work + "/Zep01.xls", "old");
    run();
    zplat_test::queueButton(1);
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_EXCEL}));
    EXPECT_EQ(testenv::readFile(work + "/Zep01.xls"), "old");
    EXPECT_EQ(buttons(), NOT_STARTED);

    testenv::writeFile(templ, good);
    zplat_test::clearPopups();
    press(PANEL_EXCEL_LANCER);
    zplat_test::queueButton(1);
    press(PANEL_EXCEL_EXPORTER);
    ASSERT_TRUE(probe::errorBoxes().empty());
    const std::string exported = testenv::readFile(work + "/Zep01.xls");
    addPart(templ, "../evil.xml", "<x/>");
    SetCtrlVal(dlg, PANEL_EXCEL_FEUILLE, "Zep01.xls");
    zplat_test::clearPopups();
    zplat_test::queueButton(1);
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_EXCEL}));
    EXPECT_EQ(testenv::readFile(work + "/Zep01.xls"), exported);
    EXPECT_EQ(inc_feuille, 1);
}

// The same met as a user meets it: Options > Excel, Run and Export clicked, the boxes answered
// in the real dialogs. A template too large at Run, or one given a part named outside it after
// an export: the error, the target as it was, the dialog back before Run; with the template
// mended, Run and Export write the workbook.
TEST_F(ExcelExport, ABadTemplateMetThroughTheDialogLeavesTheWayOpen) {
    const std::string templ = home + "/zep.xl";
    const std::string good = testenv::readFile(templ);
    showRealtime({realtimeRow(1, "10:00:00", 1.0, "", "V/m")}, {1.0}, "V/m");
    std::snprintf(excel_tra, sizeof excel_tra, "%s", work.c_str());
    const struct {
        const char *what;
        const char *part;
        QByteArray bytes;
    } cases[] = {
        {"too large", "xl/media/large.bin", QByteArray(5 << 20, '\0')},
        {"a part named outside it", "../evil.xml", "<x/>"},
    };
    const std::string error = probe::errorMessage(ERR_ECRITURE_EXCEL, langue);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        addPart(templ, c.part, c.bytes);
        probe::RealDialogs user;
        zplat_test::chooseMenuItem(menu, MENU_OPTIONS_EXCEL);
        ASSERT_TRUE(dialogShown());
        if (!dimmed(PANEL_EXCEL_LANCER)) click(PANEL_EXCEL_LANCER);
        const std::string target = work + "/" + probe::ctrlText(dlg, PANEL_EXCEL_FEUILLE);
        testenv::writeFile(target, "old");
        user.press("Yes");  // replace the old file
        click(PANEL_EXCEL_EXPORTER);
        EXPECT_EQ(user.messages, std::vector<std::string>{error});
        EXPECT_EQ(user.unexpected, 0);
        EXPECT_EQ(testenv::readFile(target), "old");
        EXPECT_TRUE(dialogShown());
        EXPECT_EQ(buttons(), NOT_STARTED);

        testenv::writeFile(templ, good);
        click(PANEL_EXCEL_LANCER);
        user.press("Yes");
        click(PANEL_EXCEL_EXPORTER);
        EXPECT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.unexpected, 0);
        EXPECT_EQ(readSheet(target).size(), 2u);
        EXPECT_FALSE(dialogShown());
        EXPECT_EQ(buttons(), RUNNING);
    }
}

// ---- the export -------------------------------------------------------------------------

TEST_F(ExcelExport, NothingOnShowIsRefusedBeforeAnyQuestion) {
    run();
    testenv::writeFile(work + "/Zep01.xls", "old");
    TypeDonnees = DONNEES_AUCUNE;
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_TRUE(probe::errorBoxesShown({ERR_TYPE_FICHIER}));
    EXPECT_EQ(zplat_test::popups().size(), 1u);
    EXPECT_EQ(buttons(), RUNNING);
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_TYPE_FICHIER}, [&] { press(PANEL_EXCEL_EXPORTER); }));
}

TEST_F(ExcelExport, RealTimeLayoutWithTheKindFromTheRowAndTheUnitOfTheRun) {
    run();
    showRealtime({realtimeRow(1, "23:59:58", 1.5, "SMOOTH", "V/m"), realtimeRow(2, "00:00:00", 12.3, "peak", "V/m"),
                  realtimeRow(3, "00:00:02", 0.0, "", "V/m"), realtimeRow(4, "00:00:04", 2.0, "smooth PEAK", "V/m")},
                 {1.5, 12.3, 0.0, 2.0}, "\xB5W/cm\xB2");
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_TRUE(zplat_test::popups().empty());

    const std::string unitUtf8 = "\xC2\xB5W/cm\xC2\xB2";
    EXPECT_EQ(readSheet(work + "/Zep01.xls"),
              (Grid{{q("N\xC2\xB0"), q("Time"), q("Measurement"), q("Type"), q("Unit")},
                    {"1", q("23:59:58"), "1.5", q("SMOOTH"), q(unitUtf8)},
                    {"2", q("00:00:00"), "12.3", q("PEAK"), q(unitUtf8)},
                    {"3", q("00:00:02"), "0", "", q(unitUtf8)},
                    {"4", q("00:00:04"), "2", q("SMOOTH"), q(unitUtf8)}}));

    // Back in the running state, the next name proposed, the progress pop-up gone.
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(buttons(), RUNNING);
    EXPECT_EQ(probe::ctrlText(dlg, PANEL_EXCEL_MESSAGE), "Sheet ready.\n");
    EXPECT_EQ(probe::ctrlText(dlg, PANEL_EXCEL_FEUILLE), "Zep02.xls");
    EXPECT_STREQ(feuille, "Zep02.xls");
    EXPECT_EQ(inc_feuille, 1);
    EXPECT_EQ(Fen_princ[PANEL_PROGRESS], 0);
    EXPECT_EQ(zsheet_test::openWorkbooks(), 1);
}

TEST_F(ExcelExport, RealTimeWithoutReadingsWritesTheHeadingsOnly) {
    run();
    showRealtime({}, {}, "V/m");
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_EQ(readSheet(work + "/Zep01.xls"),
              (Grid{{q("N\xC2\xB0"), q("Time"), q("Measurement"), q("Type"), q("Unit")}}));
}

// A replayed row or a meter's unit can hold bytes that XML cannot carry: they are left out of
// the cells, and the sheet stays one that a spreadsheet program reads.
TEST_F(ExcelExport, BytesThatXmlCannotCarryAreLeftOutOfTheCells) {
    run();
    showRealtime({realtimeRow(1, "1\x01:00:00", 1.5, "SMOOTH", "V/m"), realtimeRow(2, "10:00:\x1F" "5", 2.5, "", "V/m")},
                 {1.5, 2.5}, "\x02V/m\x1B");
    press(PANEL_EXCEL_EXPORTER);
    ASSERT_TRUE(zplat_test::popups().empty());
    EXPECT_EQ(readSheet(work + "/Zep01.xls"),
              (Grid{{q("N\xC2\xB0"), q("Time"), q("Measurement"), q("Type"), q("Unit")},
                    {"1", q("1:00:00"), "1.5", q("SMOOTH"), q("V/m")},
                    {"2", q("10:00:5"), "2.5", "", q("V/m")}}));
}

// A replayed file can bring "nan" or "inf" in its value field: the cell must be an error cell,
// not a number cell holding text, or the workbook does not open.
TEST_F(ExcelExport, ValueThatIsNoNumberIsWrittenAsAnErrorCell) {
    run();
    showRealtime({realtimeRow(1, "10:00:00", 0.0, "", "V/m"), realtimeRow(2, "10:00:05", 0.0, "", "V/m"),
                  realtimeRow(3, "10:00:10", 2.5, "", "V/m")},
                 {std::nan(""), HUGE_VAL, 2.5}, "V/m");
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_EQ(probe::errorBoxes(), std::vector<int>{});
    std::map<std::string, std::pair<std::string, std::string>> cells;  // reference: type, value
    QXmlStreamReader r(zipEntry(work + "/Zep01.xls", "xl/worksheets/sheet1.xml"));
    std::string ref;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"c") {
            ref = r.attributes().value("r").toString().toStdString();
            cells[ref].first = r.attributes().value("t").toString().toStdString();
        }
        if (r.isStartElement() && r.name() == u"v") cells[ref].second = r.readElementText().toStdString();
    }
    ASSERT_FALSE(r.hasError());
    EXPECT_EQ(cells["C2"], (std::pair<std::string, std::string>{"e", "#NUM!"}));
    EXPECT_EQ(cells["C3"], (std::pair<std::string, std::string>{"e", "#NUM!"}));
    EXPECT_EQ(cells["C4"], (std::pair<std::string, std::string>{"", "2.5"}));
}

TEST_F(ExcelExport, OverwriteQuestionYesReplacesTheFileNoLeavesIt) {
    run();
    showRealtime({realtimeRow(1, "10:00:00", 3.0, "", "V/m")}, {3.0}, "V/m");
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        testenv::writeFile(work + "/Zep01.xls", "old");
        zplat_test::clearPopups();
        // No is the Esc button: left unanswered, the question takes it.
        if (answer == 1) zplat_test::queueButton(answer);
        openDialog();
        press(PANEL_EXCEL_EXPORTER);
        ASSERT_EQ(zplat_test::popups().size(), 1u);
        const auto &box = zplat_test::popups()[0];
        EXPECT_EQ(box.title, "EXCEL Sheet");
        EXPECT_EQ(box.message, "Sheet already exist !    Overwrite Data ?\n");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{cmdOui[langue][1], cmdOui[langue][0]}));
        EXPECT_EQ(box.answer, answer);
        if (answer == 2) {
            EXPECT_EQ(testenv::readFile(work + "/Zep01.xls"), "old");
            EXPECT_TRUE(dialogShown());
            EXPECT_EQ(buttons(), RUNNING);
            EXPECT_EQ(inc_feuille, 0);
        } else {
            EXPECT_EQ(readSheet(work + "/Zep01.xls")[1], (std::vector<std::string>{"1", q("10:00:00"), "3", "", q("V/m")}));
            EXPECT_EQ(inc_feuille, 1);
        }
    }
    // Nothing is left beside the target.
    for (const auto &e : fs::directory_iterator(work)) EXPECT_EQ(e.path().filename(), "Zep01.xls");
}

TEST_F(ExcelExport, ATypedNameIsUsedAsTypedAndTheCounterStillProposesTheNext) {
    run();
    showRealtime({realtimeRow(1, "10:00:00", 3.0, "", "V/m")}, {3.0}, "V/m");
    SetCtrlVal(dlg, PANEL_EXCEL_FEUILLE, "mine");
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_TRUE(fs::exists(work + "/mine"));
    EXPECT_EQ(readSheet(work + "/mine").size(), 2u);
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_TRUE(fs::exists(work + "/Zep02.xls"));
    EXPECT_EQ(probe::ctrlText(dlg, PANEL_EXCEL_FEUILLE), "Zep03.xls");
    // Each export closed the workbook before: only the last one is held.
    EXPECT_EQ(zsheet_test::openWorkbooks(), 1);
}

// A save that fails (the working folder gone) ends as a failed close of the workbook does: error
// 12 alone, the link closed without writing the rows into the template, the progress pop-up
// gone and the dialog open as before Run, so that another folder can be chosen and the next Run
// starts a new link.
TEST_F(ExcelExport, ASaveThatFailsClosesTheLinkAndAnotherFolderCanBeChosen) {
    const std::string templ = home + "/zep.xl";
    dateBack(templ);
    const auto clean = fileState(templ);
    showRealtime({realtimeRow(1, "10:00:00", 3.0, "", "V/m")}, {3.0}, "V/m");
    auto failedExport = [&] {
        fs::create_directories(work);
        openDialog();
        press(PANEL_EXCEL_LANCER);
        ASSERT_EQ(buttons(), RUNNING);
        fs::remove_all(work);
        press(PANEL_EXCEL_EXPORTER);
    };
    failedExport();
    EXPECT_TRUE(probe::errorBoxesShown({ERR_ECRITURE_EXCEL}));
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(buttons(), NOT_STARTED);
    EXPECT_EQ(Fen_princ[PANEL_PROGRESS], 0);
    EXPECT_NE(probe::ctrlText(dlg, PANEL_EXCEL_MESSAGE), "Sheet ready.\n");
    EXPECT_EQ(inc_feuille, 0);
    EXPECT_EQ(zsheet_test::runningApplications(), 0);
    EXPECT_EQ(zsheet_test::liveHandles(), 0);
    EXPECT_EQ(fileState(templ), clean);
    EXPECT_TRUE(probe::errorBoxesAgain({ERR_ECRITURE_EXCEL}, failedExport));

    const std::string other = home + "/other";
    fs::create_directories(other);
    zplat_test::clearPopups();
    zplat_test::queuePath(1, other);
    press(PANEL_EXCEL_PARCOURIR);
    press(PANEL_EXCEL_LANCER);
    EXPECT_EQ(buttons(), RUNNING);
    EXPECT_EQ(zsheet_test::runningApplications(), 1);
    press(PANEL_EXCEL_EXPORTER);
    EXPECT_TRUE(probe::errorBoxes().empty());
    EXPECT_EQ(readSheet(other + "/Zep01.xls")[1], (std::vector<std::string>{"1", q("10:00:00"), "3", "", q("V/m")}));
    EXPECT_EQ(inc_feuille, 1);
    zplat_test::clearPopups();
    Fermeture_Excel();
    EXPECT_TRUE(probe::errorBoxesShown({ERR_FERMETURE_EXCEL}));
    EXPECT_EQ(fileState(templ), clean);
}

// The progress pop-up while the rows are written: at each row that brings the percentage higher,
// the gauge and its text "p %", up to 100 with the last row; nothing for no rows. The pop-up is
// on show meanwhile.
TEST_F(ExcelExport, TheProgressPopUpFollowsTheRowsUpToAHundredWithTheLast) {
    struct Shown {
        int percent;
        std::string text;
        long row;  // the data row about to be written, from 0
        bool operator==(const Shown &o) const { return percent == o.percent && text == o.text && row == o.row; }
    };
    std::vector<Shown> shown;
    long cellsBefore = 0;
    int columns = 0;
    zplat_test::setValueProbe([&](int panel, int control) {
        if (panel == 0 || panel != Fen_princ[PANEL_PROGRESS]) return;
        int onShow = 0;
        GetPanelAttribute(panel, ATTR_VISIBLE, &onShow);
        EXPECT_TRUE(onShow);
        // Row k starts once its "N°", the headings and k rows, `columns` cells each, are written.
        const long row = (zsheet_test::cellsWritten() - cellsBefore) / columns - 1;
        if (control == PANEL_PROGRESS_JAUGE) {
            double gauge = -1;
            GetCtrlVal(panel, control, &gauge);
            shown.push_back({int(gauge), "", row});
        } else if (control == PANEL_PROGRESS_TEXTE) {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back().row, row);
            shown.back().text = probe::ctrlText(panel, control);
        }
    });
    auto realTime = [&](int n) {
        std::vector<std::string> rows;
        std::vector<double> values;
        for (int k = 0; k < n; ++k) {
            rows.push_back(realtimeRow(k + 1, "10:00:00", 1.0, "", "V/m"));
            values.push_back(1.0);
        }
        showRealtime(rows, values, "V/m");
        columns = 5;
    };
    auto dataLog = [&](int n) {
        IndexSession[0] = 0;
        IndexSession[1] = n;
        NumeroSession = 1;
        TypeDonnees = DONNEES_PGM;
        columns = 8;
    };
    auto manual = [&](int n) {
        DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
        for (int k = 0; k < n; ++k) InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, "row", "row");
        NombreMesureManuel = n;
        TypeDonnees = DONNEES_MAN;
        columns = 4;
    };
    auto at = [](std::vector<std::pair<int, long>> percents) {
        std::vector<Shown> out;
        for (const auto &[p, row] : percents) out.push_back({p, std::to_string(p) + " %", row});
        return out;
    };
    const std::vector<Shown> thirds = at({{33, 0}, {66, 1}, {100, 2}});
    const struct {
        const char *layout;
        std::function<void(int)> show;
        int rows;
        std::vector<Shown> expected;
    } cases[] = {
        {"real time", realTime, 0, {}},
        {"real time", realTime, 1, at({{100, 0}})},
        {"real time", realTime, 3, thirds},
        {"real time", realTime, 7, at({{14, 0}, {28, 1}, {42, 2}, {57, 3}, {71, 4}, {85, 5}, {100, 6}})},
        {"data log", dataLog, 3, thirds},
        {"manual", manual, 3, thirds},
    };
    run();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.layout) + ", " + std::to_string(c.rows) + " rows");
        c.show(c.rows);
        shown.clear();
        cellsBefore = zsheet_test::cellsWritten();
        press(PANEL_EXCEL_EXPORTER);
        ASSERT_TRUE(zplat_test::popups().empty());
        EXPECT_EQ(shown, c.expected);
    }

    // Past a hundred rows each percentage shows once, in order, the first at the row that reaches
    // it and 100 at the last.
    realTime(250);
    shown.clear();
    cellsBefore = zsheet_test::cellsWritten();
    press(PANEL_EXCEL_EXPORTER);
    zplat_test::setValueProbe(nullptr);
    ASSERT_EQ(shown.size(), 100u);
    for (int p = 1; p <= 100; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(shown[size_t(p - 1)].percent, p);
        EXPECT_EQ(shown[size_t(p - 1)].text, std::to_string(p) + " %");
    }
    EXPECT_EQ(shown.front().row, 2);
    EXPECT_EQ(shown[1].row, 4);
    EXPECT_EQ(shown.back().row, 249);
}

// A manual file of more lines than the meter keeps: the workbook holds every row shown, each with
// the value the Data list shows.
TEST_F(ExcelExport, LongManualFileExportsEveryRow) {
    std::string file;
    const int n = 2500;
    for (int i = 0; i < n; ++i)
        file += recordLine(i / 60 % 24, i % 60, 0.01 * i, Unit::VoltPerMetre, Kind::Meas, Filter::None) + "\n";
    testenv::writeFile(home + "/man.dat", file + "FIN\n");
    char p[MAX_PATHNAME_LEN];
    std::snprintf(p, sizeof p, "%s/man.dat", home.c_str());
    ouverture_fichier(p);
    ASSERT_EQ(probe::dataRows(), n);
    run();
    press(PANEL_EXCEL_EXPORTER);
    ASSERT_TRUE(zplat_test::popups().empty());
    Grid g = readSheet(work + "/Zep01.xls");
    ASSERT_EQ(g.size(), size_t(n + 1));
    for (int row : {1920, n - 1}) {
        // The time and the value as the row shows them.
        const std::string shown = probe::dataRow(row);
        const std::string value = num(std::atof(shown.substr(6 + COLONNE_VALEUR, 6).c_str()));
        EXPECT_EQ(g[size_t(row + 1)],
                  (std::vector<std::string>{std::to_string(row + 1), q(shown.substr(9, 5)), value, q("V/m")}));
    }
}

TEST_F(ExcelExport, TimedFourThousandRowsWithinTensOfMilliseconds) {
    run();
    std::vector<std::string> rows;
    std::vector<double> values;
    for (int k = 0; k < NB_POINTS_MAX; ++k) {
        char t[16];
        std::snprintf(t, sizeof t, "%02d:%02d:%02d", (k / 3600) % 24, (k / 60) % 60, k % 60);
        values.push_back(k / 10.0);
        rows.push_back(realtimeRow(k + 1, t, k / 10.0, k % 2 ? "PEAK" : "SMOOTH", "V/m"));
    }
    showRealtime(rows, values, "V/m");
    auto t0 = std::chrono::steady_clock::now();
    press(PANEL_EXCEL_EXPORTER);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("4000-row export: %.1f ms\n", ms);
    RecordProperty("export_ms", int(ms));
    // Tens of milliseconds on an idle machine (the benchmark holds the goal); the bound only
    // catches a cost that grows out of all proportion, with room for a loaded machine.
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(ms, 2000.0);
#endif
    Grid g = readSheet(work + "/Zep01.xls");
    ASSERT_EQ(g.size(), size_t(NB_POINTS_MAX + 1));
    EXPECT_EQ(g[4000], (std::vector<std::string>{"4000", q("01:06:39"), "399.9", q("PEAK"), q("V/m")}));
}

// ---- through the real imports -------------------------------------------------------------

class ExcelImportExport : public ExcelExport {
protected:
    Simulator sim;
    void SetUp() override {
        ExcelExport::SetUp();
        std::string error;
        ASSERT_TRUE(sim.start(&error)) << error;
        setenv("ZEPHIRAK_COM1", sim.path().c_str(), 1);
        Mesure.port_com = 1;
    }
    void TearDown() override {
        CloseCom(1);
        Port_Serie_Ouvert = 0;
        sim.stop();
        unsetenv("ZEPHIRAK_COM1");
    }
    void import(int item) {
        Gestion_fichier(menu, item, nullptr, Fen_princ[PANEL_PRINC]);
        ASSERT_TRUE(probe::errorBoxes().empty());
    }
};

std::string field(const std::string &row, size_t from, size_t count) {
    return row.size() > from ? row.substr(from, count) : std::string();
}
std::string trimmed(const std::string &s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Session 2 of 3, each cell checked against the session's rows in the Data list (AVG, MAX,
// MIN per record, in the order shown).
TEST_F(ExcelImportExport, DataLogSessionLayoutWritesTheSessionOnShowInListOrder) {
    std::vector<std::string> memory;
    auto add = [&](std::vector<std::string> lines) { memory.insert(memory.end(), lines.begin(), lines.end()); };
    add(sessionLines(8, 0, 15, {{1.0, 2.0, 0.5}, {1.1, 2.1, 0.6}}, Unit::VoltPerMetre, Filter::None));
    add(sessionLines(9, 0, 1, {{3.25, 4.5, 0.25}, {3.5, 4.75, 0.125}, {0.07, 0.09, 0.01}}, Unit::AmperePerMetre,
                     Filter::Peak));
    add(sessionLines(10, 0, 5, {{5.0, 6.0, 4.0}}, Unit::MicrowattPerSquareCm, Filter::Smooth));
    sim.setMemory(memory);
    import(MENU_FICHIER_MESPGM);
    ASSERT_EQ(NombreSession, 3);
    NumeroSession = 2;
    AffichageSession();
    const int n = probe::dataRows() / 3;
    ASSERT_EQ(n, IndexSession[2] - IndexSession[1]);

    run();
    press(PANEL_EXCEL_EXPORTER);
    ASSERT_TRUE(zplat_test::popups().empty());
    Grid g = readSheet(work + "/Zep01.xls");
    Grid expected = {{q("N\xC2\xB0"), q("Time MIN"), q("MIN Measurement"), q("Time MAX"), q("MAX Measurement"),
                      q("AVG Measurement"), q("Type"), q("Unit")}};
    for (int k = 0; k < n; ++k) {
        // A row is the six-character prefix and the instrument line.
        std::string avgRow = probe::dataRow(3 * k), maxRow = probe::dataRow(3 * k + 1), minRow = probe::dataRow(3 * k + 2);
        auto value = [](const std::string &row) { return num(std::atof(field(row, 6 + COLONNE_VALEUR, 6).c_str())); };
        std::string unitText = field(avgRow, 6 + COLONNE_UNITE, std::string::npos);
        unitText = unitText.substr(0, unitText.find(' '));
        expected.push_back({std::to_string(k + 1), q(field(minRow, 9, 5)), value(minRow), q(field(maxRow, 9, 5)),
                            value(maxRow), value(avgRow), q("PEAK"), q(unitText)});
    }
    EXPECT_EQ(g, expected);
    EXPECT_EQ(n, 3);

    // LibreOffice opens the workbook and reads the same cells.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice not installed";
    const std::string out = work + "/csv";
    const std::string cmd = "cd '" + work + "' && timeout 120 soffice -env:UserInstallation=file://" + work +
                            "/lo-profile --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' "
                            "--outdir '" + out + "' Zep01.xls >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string csv;
    for (const auto &row : expected) {
        // LibreOffice quotes the text cells and not the numbers, as the grid does.
        for (size_t c = 0; c < row.size(); ++c) csv += (c ? "," : "") + row[c];
        csv += "\n";
    }
    std::string got = testenv::readFile(out + "/Zep01.csv");
    for (size_t p; (p = got.find('\r')) != std::string::npos;) got.erase(p, 1);
    EXPECT_EQ(got, csv);
}

// The Type and Unit of a data-log row come from its AVG record, whatever filter and unit the MAX
// and MIN records of the row carry.
TEST_F(ExcelImportExport, DataLogTypeAndUnitComeFromTheAvgRecord) {
    const struct {
        Unit avgUnit;
        Filter avgFilter;
        Unit otherUnit;
        Filter otherFilter;
        std::string type, unit;
    } cases[] = {
        {Unit::VoltPerMetre, Filter::Peak, Unit::AmperePerMetre, Filter::Smooth, q("PEAK"), q("V/m")},
        {Unit::MicrowattPerSquareCm, Filter::None, Unit::VoltPerMetre, Filter::Peak, "", q("\xC2\xB5W/cm\xC2\xB2")},
        {Unit::AmperePerMetre, Filter::Smooth, Unit::MicrowattPerSquareCm, Filter::None, q("SMOOTH"), q("A/m")},
    };
    const std::vector<Record> records = {{1.0, 2.0, 0.5}, {1.5, 2.5, 0.75}};
    std::vector<std::string> memory;
    int hour = 8;
    for (const auto &c : cases) {
        // The AVG lines of one session, the MAX and MIN lines of the other.
        const auto avg = sessionLines(hour, 0, 15, records, c.avgUnit, c.avgFilter);
        const auto other = sessionLines(hour++, 0, 15, records, c.otherUnit, c.otherFilter);
        for (size_t i = 0; i < avg.size(); ++i) memory.push_back(i % 3 == 0 ? avg[i] : other[i]);
    }
    sim.setMemory(memory);
    import(MENU_FICHIER_MESPGM);
    ASSERT_EQ(NombreSession, 3);
    run();
    for (int s = 1; s <= 3; ++s) {
        const auto &c = cases[s - 1];
        SCOPED_TRACE(s);
        NumeroSession = s;
        AffichageSession();
        const std::string name = probe::ctrlText(dlg, PANEL_EXCEL_FEUILLE);
        press(PANEL_EXCEL_EXPORTER);
        ASSERT_TRUE(zplat_test::popups().empty());
        const Grid g = readSheet(work + "/" + name);
        ASSERT_EQ(g.size(), records.size() + 1);
        for (size_t row = 1; row < g.size(); ++row) {
            ASSERT_EQ(g[row].size(), 8u);
            EXPECT_EQ(g[row][6], c.type);
            EXPECT_EQ(g[row][7], c.unit);
        }
    }
}

TEST_F(ExcelImportExport, ManualLayoutTakesTheTimeFromTheListAndTheValueAndUnitFromTheRecords) {
    sim.setMemory({recordLine(8, 12, 1.84, Unit::VoltPerMetre, Kind::Meas, Filter::None),
                   recordLine(9, 5, 2.0, Unit::VoltPerMetre, Kind::Avg, Filter::None),
                   recordLine(8, 47, 3.1, Unit::MicrowattPerSquareCm, Kind::Meas, Filter::Smooth),
                   recordLine(23, 5, 0.07, Unit::AmperePerMetre, Kind::Meas, Filter::None)});
    import(MENU_FICHIER_MESMAN);
    ASSERT_EQ(NombreMesureManuel, 3);
    run();
    langue = 0;  // French headings
    press(PANEL_EXCEL_EXPORTER);
    Grid g = readSheet(work + "/Zep01.xls");
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0], (std::vector<std::string>{q("N\xC2\xB0"), q(utf8(heure[0])), q(utf8(mesu[0])),
                                              q(utf8(unit[0]))}));
    EXPECT_EQ(g[1], (std::vector<std::string>{"1", q("08:12"), "1.84", q("V/m")}));
    EXPECT_EQ(g[2], (std::vector<std::string>{"2", q("08:47"), "3.1", q("\xC2\xB5W/cm\xC2\xB2")}));
    EXPECT_EQ(g[3], (std::vector<std::string>{"3", q("23:05"), "0.07", q("A/m")}));
}

}  // namespace
