// Graph cursor 1 and the Display window: which row and which signs a point gives, real-time
// times past midnight, dragging, and the variation cursors kept across a re-layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/zephirak.h"
#include "graph/cursor_display.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "testing.h"
#include "ui/graph_control.h"
#include "userint.h"

namespace {

struct Display {
    std::string value, unit, time;
    int avg, avg2, max, min, smooth, peak;
    bool operator==(const Display &) const = default;
};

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

int selectedRow() {
    int r = -2;
    GetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, &r);
    return r;
}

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
        for (int k = 0; k < 3; ++k) {
            double x[3], y[3];
            for (int i = 0; i < 3; ++i) {
                x[i] = 10.0 * i + k;
                y[i] = tables[k][5 - i].valeur;
            }
            Mesure.traces[k] = PlotXY(graph, PANEL_GRAPH_GRAPH, x, y, 3, VAL_DOUBLE, VAL_DOUBLE, VAL_THIN_LINE, 0,
                                      k, 1, 0);
        }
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

INSTANTIATE_TEST_SUITE_P(
    Points, CursorOnSession,
    ::testing::Values(
        // Point 0 is the session's last record.
        SessionCase{"MinOfLastRecord", COURBE_MIN, 0, 2, {"0.500", "V/m", "10:25", 0, 0, 0, 1, 0, 0}},
        SessionCase{"AvgOfSmoothRecord", COURBE_AVG, 1, 3, {"7.250", "A/m", "09:05", 1, 1, 0, 0, 1, 0}},
        SessionCase{"MaxOfPeakRecord", COURBE_MAX, 2, 7, {"3.000", "\xB5W/cm\xB2", "08:01", 0, 0, 1, 0, 0, 1}},
        SessionCase{"AvgOfPlainRecord", COURBE_AVG, 0, 0, {"12.34", "V/m", "10:15", 1, 1, 0, 0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CursorDisplay, RealTimePointReadsItsClockTimePastMidnightAndItsRowsFilter) {
    showRun({1.5, 2.5, 3.5, 4.5, 5.5, 6.5},
            {" 23:59:50 1.5 V/m", " 23:59:55 2.5 PEAK V/m", " 00:00:00 3.5 V/m", " 00:00:05 4.5 SMOOTH PEAK V/m",
             " 00:00:10 5.5 smooth V/m", " 00:00:15 6.5 V/m"});
    // Signs that a real-time point hides.
    for (int s : {PANEL_AFFICHEUR_AVG, PANEL_AFFICHEUR_AVG2, PANEL_AFFICHEUR_MAX, PANEL_AFFICHEUR_MIN})
        SetCtrlAttribute(Fen_graph[Afficheur], s, ATTR_VISIBLE, 1);

    const int plot = Mesure.traces[COURBE_TEMPS_REEL];
    putCursor(plot, 4);
    EXPECT_EQ(selectedRow(), 4);
    EXPECT_EQ(display(), (Display{"5.500", "V/m", "24:00:10", 0, 0, 0, 0, 1, 0}));

    struct { int point; const char *time; int smooth, peak; } cases[] = {
        {0, "23:59:50", 0, 0}, {1, "23:59:55", 0, 1}, {3, "24:00:05", 1, 0}, {5, "24:00:15", 0, 0}};
    for (const auto &c : cases) {
        putCursor(plot, c.point);
        EXPECT_EQ(selectedRow(), c.point);
        EXPECT_EQ(text(PANEL_AFFICHEUR_HEURE), c.time);
        EXPECT_EQ(shown(PANEL_AFFICHEUR_SMOOTH), c.smooth) << c.point;
        EXPECT_EQ(shown(PANEL_AFFICHEUR_PEAK), c.peak) << c.point;
    }
}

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
    showSession();
    putCursor(Mesure.traces[COURBE_AVG], 1);
    const Display before = display();
    ASSERT_EQ(selectedRow(), 3);

    int line = PlotLine(graph, PANEL_GRAPH_GRAPH, 0.0, 50.0, 4000.0, 50.0, 0);
    putCursor(line, 0);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(display(), before);

    SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, Mesure.traces[COURBE_MIN], 0);
    TypeDonnees = DONNEES_AUCUNE;
    ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(display(), before);

    TypeDonnees = DONNEES_PGM;
    DeleteGraphPlot(graph, PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
    ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(display(), before);
}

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
    auto send = [view](QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
        QMouseEvent ev(type, pos, view->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(view, &ev);
    };
    send(QEvent::MouseButtonPress, view->toPixel(0.0, 10.0), Qt::LeftButton);
    send(QEvent::MouseMove, view->toPixel(2.0, 30.0), Qt::LeftButton);
    send(QEvent::MouseMove, view->toPixel(3.0, 40.0), Qt::LeftButton);
    int plot = 0, point = 0;
    GetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, &plot, &point);
    ASSERT_EQ(point, 3) << "the cursor follows the mouse";
    EXPECT_EQ(display(), atStart);
    EXPECT_EQ(selectedRow(), 0);

    send(QEvent::MouseButtonRelease, view->toPixel(3.0, 40.0), Qt::NoButton);
    EXPECT_EQ(text(PANEL_AFFICHEUR_VALEUR), "40.00");
    EXPECT_EQ(text(PANEL_AFFICHEUR_HEURE), "24:00:05");
    EXPECT_EQ(selectedRow(), 3);
}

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
