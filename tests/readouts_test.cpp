// The legend's cursor read-outs and their time formats, and the Data list driving graph cursor 1
// and the Display window.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/zephirak.h"
#include "graph/cursor_display.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "support/app_probe.h"
#include "testing.h"
#include "ui/ui_internal.h"
#include "userint.h"

namespace {

// ---- time formats -----------------------------------------------------------------------------

// Durations and minutes lose 24 hours once; the clock time of a real-time position wraps at
// midnight, however many days the run has lasted.
TEST(TimeFormats, DurationsLoseTwentyFourOnceAndClockTimesWrap) {
    // Every check is gathered first and compared at the end, so one wrong format does not hide the
    // others; `what` names the group in a failure message.
    struct Case {
        const char *what;
        std::string got, want;
    };
    // One buffer serves every format call; each Case copies it into a std::string straight away,
    // so the next call may overwrite it.
    char t[TAILLE_TEXTE_LECTURE];
    std::vector<Case> cases;
    // Minutes past 1439 lose one day: 1530 - 1440 = 90 gives 01:30, but 3000 - 1440 = 1560 gives
    // 26:00, not 02:00.
    auto minute = [&](int minutes, const char *want) {
        Format_Minute("X = ", minutes, t);
        cases.push_back({"minutes", t, want});
    };
    // Seconds become h:mm:ss with one day taken off past 24 h: 3725 s is 1:02:05, 25 h is 1:00:00,
    // yet 50 h is 26:00:00.
    auto duree = [&](int seconds, const char *want) {
        Format_Seconde_DX_Surv("dX = ", seconds, t);
        cases.push_back({"duration", t, want});
    };
    minute(570, "X = 09:30");
    minute(0, "X = 00:00");
    minute(1439, "X = 23:59");
    minute(1440, "X = 00:00");
    minute(1530, "X = 01:30");
    minute(3000, "X = 26:00");  // one subtraction only
    duree(3725, "dX = 1:02:05");
    duree(25 * 3600, "dX = 1:00:00");
    duree(59, "dX = 0:00:59");
    duree(23 * 3600 + 59 * 60 + 59, "dX = 23:59:59");
    duree(50 * 3600, "dX = 26:00:00");

    // Clock time is start + interval * x, cut to the second and wrapped at midnight as often as
    // needed: 23:59:50 + 5 * 4 s is 0:00:10, 0.5 * 3.5 = 1.75 s gives 8:30:16, 3600 * 50 s is
    // 2:00:00. The hour has no leading zero.
    struct { int h, m, s; double interval, x; const char *want; } seconds[] = {
        {10, 0, 0, 2.0, 10, "X1 = 10:00:20"},
        {23, 59, 50, 5.0, 4, "X1 = 0:00:10"},
        {23, 59, 50, 5.0, 1, "X1 = 23:59:55"},
        {8, 30, 15, 0.5, 3.5, "X1 = 8:30:16"},  // 1.75 s, truncated
        {0, 0, 0, 3600.0, 50, "X1 = 2:00:00"},
    };
    // Format_Seconde takes the start time and the interval from these globals, so they are set
    // before each call.
    for (const auto &c : seconds) {
        heu_depart = c.h;
        min_depart = c.m;
        sec_depart = c.s;
        Mesure.intervalle_s = c.interval;
        Format_Seconde("X1 = ", c.x, t);
        cases.push_back({"clock time", t, c.want});
    }
    // A value gets one decimal, then a space and the unit: 0.05 reads 0.1, and an empty unit still
    // leaves the trailing space.
    Format_Mesure("Y = ", 12.34, t, "V/m");
    cases.push_back({"value", t, "Y = 12.3 V/m"});
    Format_Mesure("dY = ", 0.05, t, "\xB5W/cm\xB2");
    cases.push_back({"value", t, "dY = 0.1 \xB5W/cm\xB2"});
    Format_Mesure("Y2 = ", 1234.56, t, "");
    cases.push_back({"value", t, "Y2 = 1234.6 "});

    for (const Case &c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// ---- the program ------------------------------------------------------------------------------

EnregistrementMesure record(double value, const char *unit, int h, int m, int filter) {
    // Zero-initialised, so fields not set here read 0; the unit is cut to the field's size, and
    // minutes_jour comes from h and m, 8:20 giving 500.
    EnregistrementMesure e{};
    std::snprintf(e.unite, sizeof e.unite, "%s", unit);
    e.valeur = value;
    e.filtre = filter;
    e.heures = h;
    e.minutes = m;
    e.minutes_jour = h * 60 + m;
    return e;
}

// A snapshot of the Display window: its value, unit and time texts and the visibility of six
// indicators, compared whole through the defaulted ==.
struct Display {
    std::string value, unit, time;
    int avg, avg2, max, min, smooth, peak;
    bool operator==(const Display &) const = default;
};

// Lets gtest print a failing Display readably; avg and avg2 are written side by side with no
// space.
std::ostream &operator<<(std::ostream &o, const Display &d) {
    return o << "'" << d.value << "' '" << d.unit << "' '" << d.time << "' avg " << d.avg << d.avg2 << " max "
             << d.max << " min " << d.min << " smooth " << d.smooth << " peak " << d.peak;
}

// Each test starts the program afresh and keeps the Graph panel's handle in `graph`.
class GraphReadouts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("readouts"), 0);
        graph = Fen_graph[Graph];
    }

    std::string text(int panel, int control) {
        // Starting empty, a control that gives no text reads "".
        char t[256] = "";
        GetCtrlVal(panel, control, t);
        return t;
    }
    int shown(int control) {
        // -1 tells a failed attribute read apart from a hidden (0) or visible (1) control.
        int v = -1;
        GetCtrlAttribute(Fen_graph[Afficheur], control, ATTR_VISIBLE, &v);
        return v;
    }
    Display display() {
        const int a = Fen_graph[Afficheur];
        return {text(a, PANEL_AFFICHEUR_VALEUR), text(a, PANEL_AFFICHEUR_UNITE), text(a, PANEL_AFFICHEUR_HEURE),
                shown(PANEL_AFFICHEUR_AVG), shown(PANEL_AFFICHEUR_AVG2), shown(PANEL_AFFICHEUR_MAX),
                shown(PANEL_AFFICHEUR_MIN), shown(PANEL_AFFICHEUR_SMOOTH), shown(PANEL_AFFICHEUR_PEAK)};
    }
    void addRow(const char *r) { InsertListItem(Fen_graph[Data], PANEL_DATA_LISTE, -1, r, r); }
    // -2 shows that GetGraphCursorIndex wrote nothing.
    std::pair<int, int> cursor1() {
        int plot = -2, point = -2;
        GetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, &plot, &point);
        return {plot, point};
    }
    // Legend read-out n, "" when the control does not exist.
    std::string readout(int n) {
        int id = InfoGraph.textes_legende[n];
        return id ? text(graph, id) : "";
    }
    // The eight read-outs in legend order: X, Y, X1, X2, dX, Y1, Y2, dY, as the expected vectors
    // below show.
    std::vector<std::string> readouts() {
        std::vector<std::string> r;
        for (int n = 0; n < 8; ++n) r.push_back(readout(n));
        return r;
    }

    // Session 2 of records 3 to 5 from 08:00, in V/m; its points run from record 5 to record 3.
    void showSession() {
        // IndexSession bounds the sessions, session 2 spanning indexes 3 to 5; TotalminuteSession
        // is its 08:00 start in minutes.
        IndexSession[0] = 0;
        IndexSession[1] = 3;
        IndexSession[2] = 6;
        NombreSession = 2;
        NumeroSession = 2;
        TotalminuteSession = 480;
        // Each record holds an AVG, MAX and MIN entry with its own filter, so each exercises one
        // indicator; TabMIN[3] takes 7, which is no named filter.
        TabAVG[5] = record(12.34, "V/m", 0, 15, FILTRE_AUCUN);
        TabMAX[5] = record(20.5, "V/m", 8, 20, FILTRE_AUCUN);
        TabMIN[5] = record(0.5, "V/m", 8, 25, FILTRE_AUCUN);
        TabAVG[4] = record(7.25, "V/m", 0, 15, FILTRE_SMOOTH);
        TabMAX[4] = record(8.0, "V/m", 8, 36, FILTRE_SMOOTH);
        TabMIN[4] = record(6.5, "V/m", 8, 37, FILTRE_SMOOTH);
        TabAVG[3] = record(1.0, "V/m", 0, 15, FILTRE_PEAK);
        TabMAX[3] = record(3.0, "V/m", 8, 51, FILTRE_PEAK);
        TabMIN[3] = record(0.25, "V/m", 8, 52, 7);
        const EnregistrementMesure *tables[3] = {TabAVG, TabMAX, TabMIN};
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 3; ++i) {
                // Point i of curve k takes record 5 - i. AVG points sit at 15, 30, 45; MAX and MIN
                // points at minutes since 08:00, TabMAX[5] at 8:20 giving 500 - 480 = 20.
                pointX[k][i] = k == 0 ? 15.0 * (i + 1) : tables[k][5 - i].minutes_jour - 480;
                pointY[k][i] = tables[k][5 - i].valeur;
            }
            // The handles go into Mesure.traces, where the code under test looks for each curve.
            Mesure.traces[k] = PlotXY(graph, PANEL_GRAPH_GRAPH, pointX[k], pointY[k], 3, VAL_DOUBLE, VAL_DOUBLE,
                                      VAL_THIN_LINE, 0, k, 1, 0);
        }
        // Nine rows interleave the curves: row r is point r / 3 of AVG, MAX or MIN by r % 3, so
        // row 4 is MAX point 1 and row 8 is MIN point 2.
        for (int i = 0; i < 9; ++i) {
            char r[32];
            std::snprintf(r, sizeof r, "row %d", i);
            addRow(r);
        }
        TypeDonnees = DONNEES_PGM;
    }

    // A real-time run from hh:mm:ss every `interval` seconds, in V/m.
    void showRun(int h, int m, int s, double interval, const std::vector<const char *> &rows) {
        // Reading i sits at interval * i seconds with the value 1.5 + i, so row 3 reads 4.5.
        for (size_t i = 0; i < rows.size(); ++i) {
            pointX[COURBE_TEMPS_REEL][i] = interval * double(i);
            pointY[COURBE_TEMPS_REEL][i] = 1.5 + double(i);
            addRow(rows[i]);
        }
        // PlotY places point i at x = i; the read-outs turn x into a time by the interval, x 10 at
        // 2 s giving 10:00:20.
        Mesure.traces[COURBE_TEMPS_REEL] = PlotY(graph, PANEL_GRAPH_GRAPH, pointY[COURBE_TEMPS_REEL],
                                                 int(rows.size()), VAL_DOUBLE, VAL_THIN_LINE, 0, 0, 1, 0);
        // The formats take the unit and the start time from these globals.
        std::snprintf(UniteMesure, sizeof UniteMesure, "V/m");
        heu_depart = h;
        min_depart = m;
        sec_depart = s;
        Mesure.intervalle_s = interval;
        TypeDonnees = DONNEES_SURV;
    }

    void select(int row) {
        // The callback is called directly with EVENT_VAL_CHANGED, as a change of row by the user
        // would call it.
        SetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, row);
        IndexTableau(Fen_graph[Data], PANEL_DATA_LISTE, EVENT_VAL_CHANGED, 0, 0, 0);
    }

    int graph = 0;
};

// ---- read-outs --------------------------------------------------------------------------------

TEST_F(GraphReadouts, ReadOutsOfASessionAndOfARealTimeCurve) {
    // `point` is cursor 1's index on the curve; cursors 2 and 3 sit freely at (x2, y2) and (x3,
    // y3).
    struct Case {
        const char *what;
        bool realTime;
        int point;
        double x2, y2, x3, y3;
        std::vector<std::string> want;
    } cases[] = {
        {"session, AVG point at X 90", false, 5, 3.9, 10.0, 4.2, 12.5,
         {"X = 09:30", "Y = 12.3 V/m", "X1 = 08:03", "X2 = 08:04", "dX = 00:01", "Y1 = 10.0 V/m", "Y2 = 12.5 V/m",
          "dY = 2.5 V/m"}},
        {"session, cursors swapped and past midnight", false, 0, 1000.5, 7.0, 10.2, 2.0,
         {"X = 08:00", "Y = 0.0 V/m", "X1 = 00:40", "X2 = 08:10", "dX = 16:30", "Y1 = 7.0 V/m", "Y2 = 2.0 V/m",
          "dY = 5.0 V/m"}},
        {"session, a variation cursor two days on", false, 0, 3000.0, 7.0, 10.2, 2.0,
         {"X = 08:00", "Y = 0.0 V/m", "X1 = 10:00", "X2 = 08:10", "dX = 25:50", "Y1 = 7.0 V/m", "Y2 = 2.0 V/m",
          "dY = 5.0 V/m"}},
        {"real time", true, 3, 10.0, 1.0, 4.2, 1.0,
         {"X = 10:00:06", "Y = 4.5 V/m", "X1 = 10:00:20", "X2 = 10:00:08", "dX = 0:00:12", "Y1 = 1.0 V/m",
          "Y2 = 1.0 V/m", "dY = 0.0 V/m"}},
        {"real time, cursors in one reading", true, 0, 3.9, 2.0, 3.2, 1.0,
         {"X = 10:00:00", "Y = 1.5 V/m", "X1 = 10:00:07", "X2 = 10:00:06", "dX = 0:00:00", "Y1 = 2.0 V/m",
          "Y2 = 1.0 V/m", "dY = 1.0 V/m"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Plots and rows are cleared each time so handles and rows of the last case do not carry
        // over.
        DeleteGraphPlot(graph, PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
        DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
        if (c.realTime) {
            showRun(10, 0, 0, 2.0, {"a", "b", "c", "d", "e"});
        } else {
            showSession();
            // The AVG curve of this case: points at 0, 90, 15.
            pointX[COURBE_AVG][0] = 0;
            pointY[COURBE_AVG][0] = 0;
            pointX[COURBE_AVG][5] = 90;
            pointY[COURBE_AVG][5] = 12.34;
            // Six points drawn again, under a new handle in Mesure.traces[COURBE_AVG]; point 0 at
            // (0, 0) gives case 2's X = 08:00 and Y = 0.0 V/m.
            Mesure.traces[COURBE_AVG] = PlotXY(graph, PANEL_GRAPH_GRAPH, pointX[COURBE_AVG], pointY[COURBE_AVG], 6,
                                               VAL_DOUBLE, VAL_DOUBLE, VAL_THIN_LINE, 0, 0, 1, 0);
        }
        // Both menu items toggle, so each is chosen only while the extra cursors or the legend are
        // still off; after the first case they stay on.
        int cursors = 0;
        GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &cursors);
        if (cursors == 1) Gestion_affichage(menu, MENU_AFFICHAGE_CURSEUR, 0, 0);
        if (InfoGraph.largeur_legende == 0) Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
        const int plot = c.realTime ? Mesure.traces[COURBE_TEMPS_REEL] : Mesure.traces[COURBE_AVG];
        ASSERT_EQ(SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, plot, c.point), 0);
        SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, c.x2, c.y2);
        SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, c.x3, c.y3);
        // A cursor being dragged refreshes the read-outs.
        ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_VAL_CHANGED, 0, 0, 0);
        EXPECT_EQ(readouts(), c.want);
    }
}

// The longest read-outs, four-digit values in µW/cm² and times late in the day, fit their
// controls on one line, and the controls sit inside their fixed frames.
TEST_F(GraphReadouts, TheLongestReadOutsFitTheirFrames) {
    // Two readings from 23:59:00 at 1 s, so x 59 reads the late 23:59:59.
    showRun(23, 59, 0, 1.0, {"a", "b"});
    // Set after showRun, which wrote V/m.
    std::snprintf(UniteMesure, sizeof UniteMesure, "\xB5W/cm\xB2");
    pointY[COURBE_TEMPS_REEL][1] = 1234.5;
    Gestion_affichage(menu, MENU_AFFICHAGE_CURSEUR, 0, 0);
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
    ASSERT_EQ(SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, Mesure.traces[COURBE_TEMPS_REEL], 1), 0);
    // Cursors at y 1234.5 and 2469.0 make dY 1234.5, the widest value read-out.
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, 0.0, 1234.5);
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, 59.0, 2469.0);
    maj_valeurs_curseurs();
    ASSERT_EQ(readout(7), "dY = 1234.5 \xB5W/cm\xB2");

    // Top, left, height and width of a control, all zeros when there is none.
    auto box = [&](int id) {
        const zui::Control *c = zui::controlOf(graph, id);
        return c ? std::array<int, 4>{c->top(), c->left(), c->height(), c->width()} : std::array<int, 4>{};
    };
    // X and Y sit in the xy frame, X1, X2 and dX in the dx frame, Y1, Y2 and dY in the dy frame.
    const int frames[8] = {InfoGraph.cadre_xy, InfoGraph.cadre_xy, InfoGraph.cadre_dx, InfoGraph.cadre_dx,
                           InfoGraph.cadre_dx, InfoGraph.cadre_dy, InfoGraph.cadre_dy, InfoGraph.cadre_dy};
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(readout(n));
        const zui::Control *control = zui::controlOf(graph, InfoGraph.textes_legende[n]);
        ASSERT_NE(control, nullptr);
        auto *label = qobject_cast<QLabel *>(control->widget());
        ASSERT_NE(label, nullptr);
        const auto text = box(InfoGraph.textes_legende[n]), frame = box(frames[n]);
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), text[3]);
        EXPECT_LE(metrics.height(), 14) << "one line in each row of the frame";
        // The control lies strictly inside its frame from left to right.
        EXPECT_GT(text[1], frame[1]);
        EXPECT_LT(text[1] + text[3], frame[1] + frame[3]);
    }
}

// Cursor 1 on no point leaves all eight; on an alarm line only the variation read-outs follow.
TEST_F(GraphReadouts, ReadOutsStayWhereCursorOneGivesNothing) {
    showSession();
    Gestion_affichage(menu, MENU_AFFICHAGE_CURSEUR, 0, 0);
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
    // "old" marks each read-out, so the checks show which ones a refresh rewrites.
    for (int n = 0; n < 8; ++n) SetCtrlVal(graph, InfoGraph.textes_legende[n], "old");
    const std::vector<std::string> old(8, "old");

    // A flat line at y 50 across the graph: cursor 1 on it gives no X or Y, while the free cursors
    // still give variations, x 1 and 3 reading 08:01 and 08:03.
    int line = PlotLine(graph, PANEL_GRAPH_GRAPH, 0.0, 50.0, 4000.0, 50.0, 0);
    ASSERT_EQ(SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, line, 0), 0);
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 2, 1.0, 2.0);
    SetGraphCursor(graph, PANEL_GRAPH_GRAPH, 3, 3.0, 4.0);
    maj_valeurs_curseurs();
    EXPECT_EQ(readouts(), (std::vector<std::string>{"old", "old", "X1 = 08:01", "X2 = 08:03", "dX = 00:02",
                                                    "Y1 = 2.0 V/m", "Y2 = 4.0 V/m", "dY = 2.0 V/m"}));

    for (int n = 0; n < 8; ++n) SetCtrlVal(graph, InfoGraph.textes_legende[n], "old");
    // With every plot gone, no read-out is rewritten.
    DeleteGraphPlot(graph, PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
    maj_valeurs_curseurs();
    EXPECT_EQ(readouts(), old);
}

// ---- Data-list link ---------------------------------------------------------------------------

TEST_F(GraphReadouts, SessionRowsMoveCursorOneAndFillTheDisplay) {
    showSession();
    struct Case {
        int row, curve, point;
        Display display;
    } cases[] = {
        {0, COURBE_AVG, 0, {"12.34", "V/m", "00:15", 1, 1, 0, 0, 0, 0}},
        {4, COURBE_MAX, 1, {"8.000", "V/m", "08:36", 0, 0, 1, 0, 1, 0}},
        {6, COURBE_AVG, 2, {"1.000", "V/m", "00:15", 1, 1, 0, 0, 0, 1}},
        {8, COURBE_MIN, 2, {"0.250", "V/m", "08:52", 0, 0, 0, 1, 0, 0}},  // an unknown filter counts as none
        {2, COURBE_MIN, 0, {"0.500", "V/m", "08:25", 0, 0, 0, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        select(c.row);
        EXPECT_EQ(cursor1(), std::make_pair(Mesure.traces[c.curve], c.point)) << c.row;
        EXPECT_EQ(display(), c.display) << c.row;
        // The cursor's own path shows the same point the same way.
        SetCtrlVal(Fen_graph[Afficheur], PANEL_AFFICHEUR_VALEUR, "");
        ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
        EXPECT_EQ(display(), c.display) << c.row;
    }
}

TEST_F(GraphReadouts, ClickingARowRunsTheLink) {
    showSession();
    auto *list = qobject_cast<QListWidget *>(zui::controlOf(Fen_graph[Data], PANEL_DATA_LISTE)->widget());
    ASSERT_NE(list, nullptr);
    // Qt's own row change reaches the link: row 5 is MIN point 1, TabMIN[4], 6.5.
    list->setCurrentRow(5);
    EXPECT_EQ(cursor1(), std::make_pair(Mesure.traces[COURBE_MIN], 1));
    EXPECT_EQ(display().value, "6.500");

    // With the legend open the read-outs follow the row.
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
    // Row 1 is MAX point 0, TabMAX[5] at 08:20 with 20.5.
    list->setCurrentRow(1);
    EXPECT_EQ(readout(0), "X = 08:20");
    EXPECT_EQ(readout(1), "Y = 20.5 V/m");
}

TEST_F(GraphReadouts, ManualRowsShowTheRecordAndLeaveTheCursor) {
    showSession();
    select(4);
    const auto before = cursor1();
    // The four indicators are shown first; the expected snapshots show a manual row hiding AVG and
    // leaving the other three.
    for (int s : {PANEL_AFFICHEUR_AVG, PANEL_AFFICHEUR_AVG2, PANEL_AFFICHEUR_MAX, PANEL_AFFICHEUR_MIN})
        SetCtrlAttribute(Fen_graph[Afficheur], s, ATTR_VISIBLE, 1);
    TabMAN[0] = record(0.75, "A/m", 14, 5, FILTRE_PEAK);
    TabMAN[1] = record(42.0, "\xB5W/cm\xB2", 23, 59, FILTRE_SMOOTH);
    // From here rows are read from TabMAN by row index, and cursor 1 is not moved.
    TypeDonnees = DONNEES_MAN;

    select(1);
    EXPECT_EQ(display(), (Display{"42.00", "\xB5W/cm\xB2", "23:59", 0, 1, 1, 1, 1, 0}));
    select(0);
    EXPECT_EQ(display(), (Display{"0.750", "A/m", "14:05", 0, 1, 1, 1, 0, 1}));
    EXPECT_EQ(cursor1(), before);
}

TEST_F(GraphReadouts, RealTimeRowsShowTheirTimeOfDayPastMidnightAndReadTheirFilter) {
    // A row's filter comes from its text: "smooth" in lower case counts, and "PEAK SMOOTH" shows
    // smooth only, as the cases expect.
    showRun(23, 59, 50, 10.0, {"r0", "r1 PEAK", "r2 smooth", "r3 PEAK SMOOTH", "r4"});
    for (int s : {PANEL_AFFICHEUR_AVG, PANEL_AFFICHEUR_AVG2, PANEL_AFFICHEUR_MAX, PANEL_AFFICHEUR_MIN})
        SetCtrlAttribute(Fen_graph[Afficheur], s, ATTR_VISIBLE, 1);
    struct Case {
        int row;
        const char *time;
        int smooth, peak;
    } cases[] = {{0, "23:59:50", 0, 0}, {1, "00:00:00", 0, 1}, {2, "00:00:10", 1, 0}, {3, "00:00:20", 1, 0}};
    for (const Case &c : cases) {
        select(c.row);
        EXPECT_EQ(cursor1(), std::make_pair(Mesure.traces[COURBE_TEMPS_REEL], c.row));
        Display d = display();
        // The value is compared with itself here; it is checked once, after the loop, on row 3:
        // 1.5 + 3 shown as 4.500.
        EXPECT_EQ(d, (Display{d.value, "V/m", c.time, 0, 0, 0, 0, c.smooth, c.peak})) << c.row;
    }
    EXPECT_EQ(display().value, "4.500");
}

// At an interval of a fraction of a second a reading falls between two seconds: its time is cut
// to the second, from the selected row as from the point under cursor 1, never rounded up.
TEST_F(GraphReadouts, RealTimeTimesAreCutToTheSecondAtAFractionalInterval) {
    showRun(9, 59, 57, 2.5, {"r0", "r1", "r2", "r3", "r4"});
    struct Case {
        int row;
        const char *time;
    } cases[] = {{0, "09:59:57"}, {1, "09:59:59"} /* 09:59:59.5 */, {2, "10:00:02"},
                 {3, "10:00:04"} /* 10:00:04.5 */, {4, "10:00:07"}};
    for (const Case &c : cases) {
        select(c.row);
        EXPECT_EQ(display().time, c.time) << "row " << c.row;
        // The time is cleared so the cursor's path must write it again.
        SetCtrlVal(Fen_graph[Afficheur], PANEL_AFFICHEUR_HEURE, "");
        ASSERT_EQ(SetGraphCursorIndex(graph, PANEL_GRAPH_GRAPH, 1, Mesure.traces[COURBE_TEMPS_REEL], c.row), 0);
        ValCurseur(graph, PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
        EXPECT_EQ(display().time, c.time) << "point " << c.row;
    }
}

TEST_F(GraphReadouts, NoRowNothingOnShowOrAnotherEventChangeNothing) {
    showSession();
    select(3);
    const Display before = display();
    const auto cursor = cursor1();

    // A commit, with another row selected.
    SetCtrlIndex(Fen_graph[Data], PANEL_DATA_LISTE, 8);
    IndexTableau(Fen_graph[Data], PANEL_DATA_LISTE, EVENT_COMMIT, 0, 0, 0);
    EXPECT_EQ(display(), before);
    EXPECT_EQ(cursor1(), cursor);

    // With no data type, the row leads nowhere.
    TypeDonnees = DONNEES_AUCUNE;
    IndexTableau(Fen_graph[Data], PANEL_DATA_LISTE, EVENT_VAL_CHANGED, 0, 0, 0);
    EXPECT_EQ(display(), before);
    EXPECT_EQ(cursor1(), cursor);

    TypeDonnees = DONNEES_PGM;
    // An empty list has no row to follow.
    DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
    IndexTableau(Fen_graph[Data], PANEL_DATA_LISTE, EVENT_VAL_CHANGED, 0, 0, 0);
    EXPECT_EQ(display(), before);
    EXPECT_EQ(cursor1(), cursor);
}

}  // namespace
