// Graph cursor 1 and the Display window: which row and which signs a point gives, real-time
// times past midnight, dragging, and the variation cursors kept across a re-layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "graph/cursor_display.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "testing.h"
#include "ui/graph_control.h"
#include "userint.h"

namespace {

// This is the Display window as the tests compare it: three texts plus whether each of six signs
// is visible. The defaulted == lets EXPECT_EQ compare whole states at once.
struct Display {
    std::string value, unit, time;
    int avg, avg2, max, min, smooth, peak;
    bool operator==(const Display &) const = default;
};

// Prints a Display in failure messages. avg and avg2 are printed with no space between them, so
// both visible reads as "avg 11".
std::ostream &operator<<(std::ostream &o, const Display &d) {
    return o << "'" << d.value << "' '" << d.unit << "' '" << d.time << "' avg " << d.avg << d.avg2 << " max "
             << d.max << " min " << d.min << " smooth " << d.smooth << " peak " << d.peak;
}

// The Display window's controls.
std::string text(int control) { return probe::ctrlText(Fen_graph[Afficheur], control); }
int shown(int control) { return probe::ctrlVisible(Fen_graph[Afficheur], control); }

Display display() {
    return {text(PANEL_AFFICHEUR_VALEUR), text(PANEL_AFFICHEUR_UNITE), text(PANEL_AFFICHEUR_HEURE),
            shown(PANEL_AFFICHEUR_AVG),   shown(PANEL_AFFICHEUR_AVG2),  shown(PANEL_AFFICHEUR_MAX),
            shown(PANEL_AFFICHEUR_MIN),   shown(PANEL_AFFICHEUR_SMOOTH), shown(PANEL_AFFICHEUR_PEAK)};
}

// Starts at -2 so that a call which writes nothing shows up as a row no list has.
int selectedRow() {
    int r = -2;
    GetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, &r);
    return r;
}

// Builds a zeroed record. snprintf cuts the unit to the field's size, and minutes_jour counts
// minutes from midnight, so 10:15 gives 615.
EnregistrementMesure record(double value, const char *unit, int h, int m, int filter) {
    EnregistrementMesure e{};
    std::snprintf(e.unite, sizeof e.unite, "%s", unit);
    e.valeur = value;
    e.filtre = filter;
    e.heures = h;
    e.minutes = m;
    e.minutes_jour = h * 60 + m;
    return e;
}

class CursorDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("cursor_display"), 0);
        graph = Fen_graph[Graph];
    }

    void addRow(const char *r) { InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, r, r); }

    // Session 2 holds records 3 to 5; its points run from record 5 to record 3.
    void showSession() {
        IndexSession[0] = 0;
        IndexSession[1] = 3;
        IndexSession[2] = 6;
        NombreSession = 2;
        NumeroSession = 2;
        TabAVG[5] = record(12.34, "V/m", 10, 15, FILTRE_AUCUN);
        TabMAX[5] = record(20.5, "V/m", 10, 20, FILTRE_AUCUN);
        TabMIN[5] = record(0.5, "V/m", 10, 25, FILTRE_AUCUN);
        TabAVG[4] = record(7.25, "A/m", 9, 5, FILTRE_SMOOTH);
        TabMAX[4] = record(8.0, "A/m", 9, 6, FILTRE_SMOOTH);
        TabMIN[4] = record(6.5, "A/m", 9, 7, FILTRE_SMOOTH);
        TabAVG[3] = record(1.0, "\xB5W/cm\xB2", 8, 0, FILTRE_PEAK);
        TabMAX[3] = record(3.0, "\xB5W/cm\xB2", 8, 1, FILTRE_PEAK);
        TabMIN[3] = record(0.25, "\xB5W/cm\xB2", 8, 2, FILTRE_PEAK);
        const EnregistrementMesure *tables[3] = {TabAVG, TabMAX, TabMIN};
        // Trace k plots table k in the order AVG, MAX, MIN. Setting x = 10 i + k keeps the curves
        // apart (AVG at 0, 10, 20; MAX at 1, 11, 21; MIN at 2, 12, 22). Point i takes record 5 -
        // i, so point 0 is record 5.
        for (int k = 0; k < 3; ++k) {
            double x[3], y[3];
            for (int i = 0; i < 3; ++i) {
                x[i] = 10.0 * i + k;
                y[i] = tables[k][5 - i].valeur;
            }
            Mesure.traces[k] = PlotXY(graph, PANEL_GRAPH_GRAPH, x, y, 3, VAL_DOUBLE, VAL_DOUBLE, VAL_THIN_LINE, 0,
                                      k, 1, 0);
        }
        // There are nine rows, three per record in the order AVG, MAX, MIN. The row of a point is
        // therefore 3 × point + curve: the MIN of point 0 is row 2, and the MAX of point 2 is row
        // 7.
        for (int i = 0; i < 9; ++i) {
            char r[32];
            std::snprintf(r, sizeof r, "row %d", i);
            addRow(r);
        }
        TypeDonnees = DONNEES_PGM;
    }

    // A real-time run from 23:59:50 every 5 s.
    void showRun(const std::vector<double> &values, const std::vector<const char *> &rows) {
        for (size_t i = 0; i < values.size(); ++i) {
            pointX[COURBE_TEMPS_REEL][i] = 5.0 * double(i);
            pointY[COURBE_TEMPS_REEL][i] = values[i];
        }
        Mesure.traces[COURBE_TEMPS_REEL] = PlotY(graph, PANEL_GRAPH_GRAPH, pointY[COURBE_TEMPS_REEL],
                                                 int(values.size()), VAL_DOUBLE, VAL_THIN_LINE, 0, 0, 1, 0);
        for (const char *r : rows) addRow(r);
        std::snprintf(UniteMesure, sizeof UniteMesure, "V/m");
        heu_depart = 23;
        min_depart = 59;
        sec_depart = 50;
        Mesure.intervalle_s = 5.0;
        TypeDonnees = DONNEES_SURV;
    }

    // Moves cursor 1 and then calls the graph callback with EVENT_COMMIT, as a release would. The
    // callback acts on whatever point cursor 1 sits on at that moment.
    void putCursor(int plot, int point) {
        ASSERT_EQ(SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, plot, point), 0);
        ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    }

    int graph = 0;
};

struct SessionCase {
    const char *name;
    int curve, point;
    int row;
    Display display;
};

void PrintTo(const SessionCase &c, std::ostream *os) { *os << c.name; }

class CursorOnSession : public CursorDisplay, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(CursorOnSession, SelectsTheRowAndShowsTheRecordWithItsSigns) {
    showSession();
    const SessionCase &c = GetParam();
    putCursor(Mesure.traces[c.curve], c.point);
    EXPECT_EQ(selectedRow(), c.row);
    EXPECT_EQ(display(), c.display);
}

// Each expected Display lists value, unit and time, then the signs avg, avg2, max, min, smooth,
// peak. An AVG point turns on both avg signs, MAX and MIN turn on their own, and the record's
// filter adds SMOOTH or PEAK. Session times read HH:MM.
INSTANTIATE_TEST_SUITE_P(
    Points, CursorOnSession,
    ::testing::Values(
        // Point 0 is the session's last record.
        SessionCase{"MinOfLastRecord", COURBE_MIN, 0, 2, {"0.500", "V/m", "10:25", 0, 0, 0, 1, 0, 0}},
        SessionCase{"AvgOfSmoothRecord", COURBE_AVG, 1, 3, {"7.250", "A/m", "09:05", 1, 1, 0, 0, 1, 0}},
        SessionCase{"MaxOfPeakRecord", COURBE_MAX, 2, 7, {"3.000", "\xB5W/cm\xB2", "08:01", 0, 0, 1, 0, 0, 1}},
        SessionCase{"AvgOfPlainRecord", COURBE_AVG, 0, 0, {"12.34", "V/m", "10:15", 1, 1, 0, 0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

// Past midnight the time goes on at 00, as the rows and the axis labels show it.
TEST_F(CursorDisplay, RealTimePointReadsItsTimeOfDayPastMidnightAndItsRowsFilter) {
    // Row 1 carries PEAK, row 4 a lower-case smooth, and row 3 both words. The expected signs show
    // that lower case counts as smooth, and that on row 3 SMOOTH is shown and PEAK is not.
    showRun({1.5, 2.5, 3.5, 4.5, 5.5, 6.5},
            {" 23:59:50 1.5 V/m", " 23:59:55 2.5 PEAK V/m", " 00:00:00 3.5 V/m", " 00:00:05 4.5 SMOOTH PEAK V/m",
             " 00:00:10 5.5 smooth V/m", " 00:00:15 6.5 V/m"});
    // Signs that a real-time point hides.
    for (int s : {PANEL_AFFICHEUR_AVG, PANEL_AFFICHEUR_AVG2, PANEL_AFFICHEUR_MAX, PANEL_AFFICHEUR_MIN})
        SetCtrlAttribute(Fen_graph[Afficheur], s, ATTR_VISIBLE, 1);

    const int plot = Mesure.traces[COURBE_TEMPS_REEL];
    // Point 4 is 23:59:50 + 20 s = 00:00:10. Real-time times read HH:MM:SS, and the avg, max and
    // min signs set visible above are hidden again.
    putCursor(plot, 4);
    EXPECT_EQ(selectedRow(), 4);
    EXPECT_EQ(display(), (Display{"5.500", "V/m", "00:00:10", 0, 0, 0, 0, 1, 0}));

    struct { int point; const char *time; int smooth, peak; } cases[] = {
        {0, "23:59:50", 0, 0}, {1, "23:59:55", 0, 1}, {3, "00:00:05", 1, 0}, {5, "00:00:15", 0, 0}};
    for (const auto &c : cases) {
        putCursor(plot, c.point);
        EXPECT_EQ(selectedRow(), c.point);
        EXPECT_EQ(text(PANEL_AFFICHEUR_HEURE), c.time);
        EXPECT_EQ(shown(PANEL_AFFICHEUR_SMOOTH), c.smooth) << c.point;
        EXPECT_EQ(shown(PANEL_AFFICHEUR_PEAK), c.peak) << c.point;
    }
}

// The value fills a field of five characters. 0.5 and 3.0 get three decimals. 123.456 gives 123.4,
// not 123.5, so extra digits are cut, not rounded. 1234.5 is padded to " 1234", and 123456, wider
// than the field, is kept whole.
TEST_F(CursorDisplay, ValueFillsAFieldOfFiveCharacters) {
    const std::vector<double> values = {12.34, 0.5, 123.456, 1234.5, 123456.0, 3.0};
    const char *expected[] = {"12.34", "0.500", "123.4", " 1234", "123456", "3.000"};
    showRun(values, {"a", "b", "c", "d", "e", "f"});
    for (size_t i = 0; i < values.size(); ++i) {
        putCursor(Mesure.traces[COURBE_TEMPS_REEL], int(i));
        EXPECT_EQ(text(PANEL_AFFICHEUR_VALEUR), expected[i]) << values[i];
    }
}

// A cursor on an alarm line, on no point, or a commit with nothing on show changes nothing.
TEST_F(CursorDisplay, AlarmLineNoPointAndNothingOnShowLeaveEverythingAsItWas) {
    // The baseline is AVG point 1, on row 3. Each of the three cases below commits, and each must
    // leave the row and the Display as they were.
    showSession();
    putCursor(Mesure.traces[COURBE_AVG], 1);
    const Display before = display();
    ASSERT_EQ(selectedRow(), 3);

    // This horizontal line at y 50, from x 0 to 4000, is a plot that is none of the session's
    // traces.
    int line = PlotLine(graph, PANEL_GRAPH_GRAPH, 0.0, 50.0, 4000.0, 50.0, 0);
    putCursor(line, 0);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(display(), before);

    // The cursor moves to MIN point 0 without a commit. With TypeDonnees at none, the commit that
    // follows must not show it.
    SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, Mesure.traces[COURBE_MIN], 0);
    TypeDonnees = DONNEES_AUCUNE;
    ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(display(), before);

    TypeDonnees = DONNEES_PGM;
    // With every plot deleted, the cursor is on no point.
    DeleteGraphPlot(graph, PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
    ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(display(), before);
}

// With the legend open and nothing on show, a commit rewrites read-out 0 but neither the row nor
// the Display. With TotalminuteSession at 0, x 22.0 is written as 00:22.
TEST_F(CursorDisplay, NothingOnShowWithTheLegendOpenRefreshesOnlyTheReadOuts) {
    showSession();
    TotalminuteSession = 0;
    putCursor(Mesure.traces[COURBE_AVG], 1);
    const Display before = display();
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
    ASSERT_NE(InfoGraph.textes_legende[0], 0);
    SetCtrlVal(graph, InfoGraph.textes_legende[0], "old");

    TypeDonnees = DONNEES_AUCUNE;
    pointX[COURBE_MIN][2] = 22.0;
    SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, Mesure.traces[COURBE_MIN], 2);
    ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(probe::ctrlText(graph, InfoGraph.textes_legende[0]), "X = 00:22");
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(display(), before);
}

// The graph's callback acts on a cursor's move, which rewrites the legend's read-outs, and on its
// release, which shows the point and selects its row as well; any other event changes nothing.
TEST_F(CursorDisplay, OnlyAMoveAndAReleaseOfTheCursorAct) {
    showRun({1.5, 2.5, 3.5, 4.5, 5.5, 6.5}, {"a", "b", "c", "d", "e PEAK", "f"});
    Gestion_affichage(menu, MENU_AFFICHAGE_CURSEUR, 0, 0);  // all eight read-outs
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
    const int plot = Mesure.traces[COURBE_TEMPS_REEL];
    putCursor(plot, 0);
    const Display atStart = display();
    ASSERT_EQ(atStart.time, "23:59:50");
    ASSERT_EQ(selectedRow(), 0);
    // readouts collects the eight legend read-outs, and markReadouts sets them all to "old" so
    // that any rewrite shows.
    auto readouts = [&] {
        std::vector<std::string> r;
        for (int n = 0; n < 8; ++n) r.push_back(probe::ctrlText(graph, InfoGraph.textes_legende[n]));
        return r;
    };
    const std::vector<std::string> old(8, "old");
    auto markReadouts = [&] {
        for (int n = 0; n < 8; ++n) SetCtrlVal(graph, InfoGraph.textes_legende[n], "old");
    };
    // Cursor 1 goes to point 4 without telling anyone: an event that acts shows it.
    ASSERT_EQ(SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, plot, 4), 0);
    markReadouts();

    // Cursor 1 now sits on point 4, yet none of these eight events may change the Display, the row
    // or the read-outs.
    for (int event : {EVENT_NONE, EVENT_LEFT_CLICK, EVENT_LEFT_DOUBLE_CLICK, EVENT_RIGHT_CLICK,
                      EVENT_RIGHT_DOUBLE_CLICK, EVENT_KEYPRESS, EVENT_GOT_FOCUS, EVENT_LOST_FOCUS}) {
        ValCurseur(graph, PANEL_GRAPH_GRAPH, event, 0, 0, 0);
        EXPECT_EQ(display(), atStart) << "event " << event;
        EXPECT_EQ(selectedRow(), 0) << "event " << event;
        EXPECT_EQ(readouts(), old) << "event " << event;
    }

    // A move rewrites the read-outs only. The legend writes X as 0:00:10, with a single hour digit
    // unlike the Display's 00:00:10, and writes Y with its unit.
    ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_VAL_CHANGED, 0, 0, 0);
    EXPECT_EQ(display(), atStart);
    EXPECT_EQ(selectedRow(), 0);
    const std::vector<std::string> moved = readouts();
    EXPECT_EQ(moved[0], "X = 0:00:10");
    EXPECT_EQ(moved[1], "Y = 5.5 V/m");
    for (int n = 2; n < 8; ++n) EXPECT_NE(moved[n], "old") << "read-out " << n;

    // Marking the read-outs again shows that the release rewrites them too, with the same values.
    // The release also shows point 4, whose row "e PEAK" turns on the PEAK sign.
    markReadouts();
    ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(display(), (Display{"5.500", "V/m", "00:00:10", 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(selectedRow(), 4);
    EXPECT_EQ(readouts(), moved);
}

// Tile gives the Graph window a real size, and the y axis is fixed at 0 to 70, so the pixels from
// toPixel stay put during the drag.
TEST_F(CursorDisplay, DraggingChangesTheDisplayOnlyOnRelease) {
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    QApplication::processEvents();
    showRun({10, 20, 30, 40, 50, 60}, {"a", "b", "c", "d", "e", "f"});
    SetAxisScalingMode(graph, PANEL_GRAPH_GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 70.0);
    putCursor(Mesure.traces[COURBE_TEMPS_REEL], 0);
    QApplication::processEvents();
    const Display atStart = display();
    ASSERT_EQ(atStart.value, "10.00");

    auto *control = dynamic_cast<zui::GraphControl *>(zui::controlOf(graph, PANEL_GRAPH_GRAPH));
    ASSERT_NE(control, nullptr);
    zui::GraphWidget *view = control->view();
    // The acting button is always left. held gives the buttons still down after the event, so the
    // release passes none.
    auto send = [view](QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
        QMouseEvent ev(type, pos, view->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(view, &ev);
    };
    // Press on point 0 at (0, 10), then drag across points 2 and 3. Cursor 1 follows to point 3,
    // but the Display and the row wait for the release.
    send(QEvent::MouseButtonPress, view->toPixel(0.0, 10.0), Qt::LeftButton);
    send(QEvent::MouseMove, view->toPixel(2.0, 30.0), Qt::LeftButton);
    send(QEvent::MouseMove, view->toPixel(3.0, 40.0), Qt::LeftButton);
    int plot = 0, point = 0;
    GetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, &plot, &point);
    ASSERT_EQ(point, 3) << "the cursor follows the mouse";
    EXPECT_EQ(display(), atStart);
    EXPECT_EQ(selectedRow(), 0);

    // The release shows point 3: 40 in five characters, at 23:59:50 + 15 s = 00:00:05.
    send(QEvent::MouseButtonRelease, view->toPixel(3.0, 40.0), Qt::NoButton);
    EXPECT_EQ(text(PANEL_AFFICHEUR_VALEUR), "40.00");
    EXPECT_EQ(text(PANEL_AFFICHEUR_HEURE), "00:00:05");
    EXPECT_EQ(selectedRow(), 3);
}

// A click takes the point nearest on the screen. On a session of 40 minutes with values up to
// 300 V/m in a wide and short window a minute is some 35 pixels and a volt per metre less than
// one, so the nearest point on the screen is not the nearest in data units.
TEST_F(CursorDisplay, AClickTakesThePointNearestOnTheScreen) {
    // Four records every 10 minutes from 08:00, newest first as the meter stores them: MIN at
    // x 0, 10, 20, 30, MAX at 4, 14, 24, 34, AVG at 10, 20, 30, 40.
    const double avg[4] = {200, 150, 230, 140}, max[4] = {290, 280, 295, 285}, min[4] = {10, 20, 15, 25};
    for (int i = 0; i < 4; ++i) {
        // Slot r = 3 - i puts the 08:00 record last. Each record fills three lines, AVG, MAX and
        // MIN, which gives the 12 lines set in NombreMesure.
        const int r = 3 - i, m = 10 * i;
        using fieldmeter::recordLine;
        std::snprintf(MeasAuto[3 * r], LONGUEUR_LIGNE, "%s",
                      recordLine(0, 10, avg[i], fieldmeter::Unit::VoltPerMetre, fieldmeter::Kind::Avg,
                                 fieldmeter::Filter::None).c_str());
        std::snprintf(MeasAuto[3 * r + 1], LONGUEUR_LIGNE, "%s",
                      recordLine(8, m + 4, max[i], fieldmeter::Unit::VoltPerMetre, fieldmeter::Kind::Max,
                                 fieldmeter::Filter::None).c_str());
        std::snprintf(MeasAuto[3 * r + 2], LONGUEUR_LIGNE, "%s",
                      recordLine(8, m, min[i], fieldmeter::Unit::VoltPerMetre, fieldmeter::Kind::Min,
                                 fieldmeter::Filter::None).c_str());
    }
    NombreMesure = 12;
    TypeDonnees = DONNEES_PGM;
    // These three calls fill pointX, pointY, the traces and the list rows from the lines in
    // MeasAuto.
    TraitementDatalog();
    ComptageSessions();
    AffichageSession();
    // Wide and short, as the Graph window maximized on a wide screen.
    SetPanelAttribute(graph, ATTR_WIDTH, 1500);
    SetPanelAttribute(graph, ATTR_HEIGHT, 260);
    // The size callback lays the graph out for the new size before the panel is shown.
    repere_fenetre(graph, EVENT_PANEL_SIZE, 0, 0, 0);
    DisplayPanel(graph);
    QApplication::processEvents();

    auto *control = dynamic_cast<zui::GraphControl *>(zui::controlOf(graph, PANEL_GRAPH_GRAPH));
    ASSERT_NE(control, nullptr);
    zui::GraphWidget *view = control->view();
    const QRectF area = view->plotArea();
    double ymin = 0, ymax = 0;
    GetAxisScalingMode(graph, PANEL_GRAPH_GRAPH, VAL_LEFT_YAXIS, 0, &ymin, &ymax);
    // Guards the premise of the test: over 40 minutes, pixels per minute must exceed 20 times the
    // pixels per V/m across the y range.
    ASSERT_GT(area.width() / 40.0, 20 * area.height() / (ymax - ymin)) << "a minute is many volts per metre wide";

    // Each click gives the point expected on the screen and the point nearest in data units. At
    // (10.3, 278), MAX at (14, 280) is 4.2 units away and AVG at (10, 200) is 78. On screen,
    // though, 3.7 minutes is about 130 pixels against under 78 for 78 V/m, so the click takes AVG
    // point 0.
    struct Click {
        double x, y;
        int curve, point;     // nearest on the screen
        int dataCurve, dataPoint;  // nearest in data units
        const char *value;
    } clicks[] = {
        {10.3, 278.0, COURBE_AVG, 0, COURBE_MAX, 1, "200.0"},
        {29.6, 290.0, COURBE_AVG, 2, COURBE_MAX, 3, "230.0"},
        {14.4, 210.0, COURBE_MAX, 1, COURBE_AVG, 0, "280.0"},
    };
    for (const Click &c : clicks) {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
        // The case tells the two apart: in data units another point is nearer.
        double best = 1e300;
        int bestCurve = -1, bestPoint = -1;
        for (int k = COURBE_AVG; k <= COURBE_MIN; ++k)
            for (int i = 0; i < 4; ++i) {
                const double d = std::hypot(pointX[k][i] - c.x, pointY[k][i] - c.y);
                if (d < best) best = d, bestCurve = k, bestPoint = i;
            }
        ASSERT_EQ(std::make_pair(bestCurve, bestPoint), std::make_pair(c.dataCurve, c.dataPoint));

        const QPointF at = view->toPixel(c.x, c.y);
        // A press and a release at the same pixel make a plain click.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent ev(type, at, view->mapToGlobal(at), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view, &ev);
        }
        int plot = -1, point = -1;
        GetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, &plot, &point);
        EXPECT_EQ(std::make_pair(plot, point), std::make_pair(Mesure.traces[c.curve], c.point));
        // The row follows 3 × point + curve, so MAX point 1 is row 4.
        EXPECT_EQ(selectedRow(), 3 * c.point + c.curve);
        EXPECT_EQ(text(PANEL_AFFICHEUR_VALEUR), c.value);
    }
}

// With a single cursor, memo_curseur writes nothing, as the -1 to -4 sentinels show.
// restor_curseur then neither adds cursors nor moves cursor 1.
TEST_F(CursorDisplay, VariationCursorsAreKeptOnlyWhenTheGraphHasThem) {
    double x2 = -1, y2 = -2, x3 = -3, y3 = -4;
    memo_curseur(graph, &x2, &y2, &x3, &y3);
    EXPECT_EQ(x2, -1);
    EXPECT_EQ(y2, -2);
    EXPECT_EQ(x3, -3);
    EXPECT_EQ(y3, -4);
    // Nothing to put back: the graph keeps its one cursor where it was.
    double x1 = -1, y1 = -1;
    ASSERT_EQ(GetGraphCursor(graph, PANEL_GRAPH_GRAPH, 1, &x1, &y1), 0);
    restor_curseur(graph, 5, 6, 7, 8);
    int cursors = 0;
    GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &cursors);
    EXPECT_EQ(cursors, 1);
    double x = -1, y = -1;
    GetGraphCursor(graph, PANEL_GRAPH_GRAPH, 1, &x, &y);
    EXPECT_EQ(x, x1);
    EXPECT_EQ(y, y1);

    // With three cursors, memo_curseur reads cursors 2 and 3. After they are moved, restor_curseur
    // puts them back at the saved places.
    SetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, 3);
    SetAxisScalingMode(graph, PANEL_GRAPH_GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 100.0);
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, 5.0, 20.0);
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, 15.0, 60.0);
    memo_curseur(graph, &x2, &y2, &x3, &y3);
    EXPECT_DOUBLE_EQ(x2, 5.0);
    EXPECT_DOUBLE_EQ(y2, 20.0);
    EXPECT_DOUBLE_EQ(x3, 15.0);
    EXPECT_DOUBLE_EQ(y3, 60.0);

    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, 1.0, 1.0);
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, 2.0, 2.0);
    restor_curseur(graph, x2, y2, x3, y3);
    GetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, &x, &y);
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, 20.0);
    GetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, &x, &y);
    EXPECT_DOUBLE_EQ(x, 15.0);
    EXPECT_DOUBLE_EQ(y, 60.0);
}

}  // namespace
