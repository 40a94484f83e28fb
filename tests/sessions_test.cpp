// Sessions of a data log, the session display, the manual-measurement list and the switch of the
// graph tools; the import from the simulated meter at the end.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/text_tables.h"
#include "core/zephirak.h"
#include "fieldmeter_sim.h"
#include "files/files.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "rs232.h"
#include "scrollbar.h"
#include "support/app_probe.h"
#include "testing.h"
#include "toolbar.h"
#include "toolbar/toolbar_testing.h"
#include "ui/graph_control.h"
#include "userint.h"

using fieldmeter::Filter;
using fieldmeter::Kind;
using fieldmeter::Unit;

namespace {

// One meter record as three log lines: the AVG line carries the averaging interval, and the MAX
// and MIN lines carry their own clock times; avg, max and min are the values written on those
// lines.
struct Rec {
    int avgH, avgM;  // the averaging interval on the AVG line
    Unit unit;
    int maxH, maxM, minH, minM;
    double avg, max, min;
};

// Every record built here has MAX and MIN at 10:00 and the values 1.0, 2.0 and 0.5, so records
// made this way differ only in AVG interval and unit, which are the two things the session split
// looks at.
Rec rec(int avgH, int avgM, Unit unit = Unit::VoltPerMetre) {
    return {avgH, avgM, unit, 10, 0, 10, 0, 1.0, 2.0, 0.5};
}

std::vector<std::string> linesOf(const std::vector<Rec> &records) {
    std::vector<std::string> out;
    for (const Rec &r : records) {
        out.push_back(fieldmeter::recordLine(r.avgH, r.avgM, r.avg, r.unit, Kind::Avg, Filter::None));
        out.push_back(fieldmeter::recordLine(r.maxH, r.maxM, r.max, r.unit, Kind::Max, Filter::None));
        out.push_back(fieldmeter::recordLine(r.minH, r.minM, r.min, r.unit, Kind::Min, Filter::None));
    }
    return out;
}

// A data log as the import leaves it: the lines in MeasAuto, parsed.
void loadDataLog(const std::vector<std::string> &lines) {
    // Each line is cut to LONGUEUR_LIGNE by snprintf and stays zero-terminated.
    for (size_t i = 0; i < lines.size(); ++i)
        std::snprintf(MeasAuto[i], LONGUEUR_LIGNE, "%s", lines[i].c_str());
    // NombreMesure counts lines, not records: three per whole record.
    NombreMesure = int(lines.size());
    // TraitementDatalog parses the lines just stored, so MeasAuto and NombreMesure must be set
    // first; the data type is marked as programmed measurements only afterwards.
    TraitementDatalog();
    TypeDonnees = DONNEES_PGM;
}


// The graph control of the graph window, from which the tests read plots and axes.
zui::GraphControl *graph() {
    return dynamic_cast<zui::GraphControl *>(zui::controlOf(Fen_graph[Graph], PANEL_GRAPH_GRAPH));
}

// The x-axis label texts in axis order; the tests compare them with clock times such as "22:13".
std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto &it : graph()->axis(VAL_XAXIS).items) out.push_back(it.first.toStdString());
    return out;
}


// Looks up a toolbar button by its description in the current language; position starts at -1 and
// is returned as the lookup leaves it.
int buttonPosition(const TexteTraduit &description) {
    int position = -1;
    Toolbar_GetIndexFromDescription(gToolbar, description[langue], &position);
    return position;
}

// Dim state of the button found by description, read through the toolbar test hook.
bool buttonDimmed(const TexteTraduit &description) {
    return zplat_test::toolbarItemDimmed(gToolbar, buttonPosition(description));
}

// Sets a button's dim state directly, so a test can give it a known state before the code under
// test changes it.
void dimButton(const TexteTraduit &description, int dim) { Toolbar_DimItem(gToolbar, buttonPosition(description), dim); }

class Sessions : public ::testing::Test {
protected:
    // Each test starts the program, checks that the Next Session button exists, and clears the
    // data list and every plot. Zoom goes back to 1.0 with a scroll page of 40, the span one zoom
    // 1.0 view covers. With no alarm lines and the row counter inc at 0, each test starts from the
    // same display.
    void SetUp() override {
        ASSERT_EQ(probe::startProgram("sessions"), 0);
        ASSERT_GT(buttonPosition(sessionplus), 0) << "the toolbar is missing";
        DeleteListItem(Fen_graph[Data], PANEL_DATA_LISTE, 0, -1);
        DeleteGraphPlot(Fen_graph[Graph], PANEL_GRAPH_GRAPH, -1, VAL_IMMEDIATE_DRAW);
        InfoGraph.facteur_zoom = 1.0;
        InfoGraph.mode_alarme = ALARME_AUCUNE;
        ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, 0);
        ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE, 40);
        inc = 0;
    }
    // Leaves no data type set, so the next test does not start from this test's log.
    void TearDown() override { TypeDonnees = DONNEES_AUCUNE; }

    // Loads the records as the import would and splits them into sessions.
    void split(const std::vector<Rec> &records) {
        loadDataLog(linesOf(records));
        ComptageSessions();
    }
    // The NombreSession + 1 session bounds: session k runs from bound k-1 up to, but not
    // including, bound k. For example {0, 2, 3} means session 1 holds records 0 and 1, and session
    // 2 holds record 2.
    std::vector<int> bounds() const { return std::vector<int>(IndexSession, IndexSession + NombreSession + 1); }
};

// ---- splitting --------------------------------------------------------------------------------

TEST_F(Sessions, ANewSessionStartsWhereTheAvgTimeOrUnitChanges) {
    // Each case lists the records and the bounds the split must give.
    struct Case {
        const char *what;
        std::vector<Rec> records;
        std::vector<int> bounds;
    } cases[] = {
        {"00:15 00:15 00:30", {rec(0, 15), rec(0, 15), rec(0, 30)}, {0, 2, 3}},
        {"same time, other unit", {rec(0, 15), rec(0, 15, Unit::AmperePerMetre)}, {0, 1, 2}},
        {"other hour, same minutes", {rec(0, 15), rec(1, 15)}, {0, 1, 2}},
        {"one run", {rec(0, 5), rec(0, 5), rec(0, 5)}, {0, 3}},
        {"no record: one empty session", {}, {0, 0}},
    };
    // NumeroSession is set to 7 before each split to show that the split always goes back to
    // session 1.
    for (const Case &c : cases) {
        NumeroSession = 7;
        split(c.records);
        EXPECT_EQ(bounds(), c.bounds) << c.what;
        EXPECT_EQ(NumeroSession, 1) << c.what;
    }

    // Only whole records count: a trailing line starts no record.
    std::vector<std::string> lines = linesOf({rec(0, 15), rec(0, 30)});
    // Dropping the MIN line of the second record leaves five lines; the incomplete record is not
    // counted, so one session of one record remains.
    lines.pop_back();
    loadDataLog(lines);
    ComptageSessions();
    EXPECT_EQ(bounds(), (std::vector<int>{0, 1}));
}

TEST_F(Sessions, TheBoundsNeverRunPastTheirTable) {
    // 640 records, each with its own AVG time: 640 sessions would need 641 bounds.
    std::vector<Rec> all;
    // k / 60 and k % 60 give every record a different AVG interval, from 00:00 to 10:39, so each
    // record would start a session of its own.
    for (int k = 0; k < NB_ENREGISTREMENTS; ++k) all.push_back(rec(k / 60, k % 60));
    split(all);
    // With 640 records the table holds one bound fewer than 641, so 639 sessions are made.
    EXPECT_EQ(NombreSession, NB_ENREGISTREMENTS - 1);
    // Bounds run one per record up to 638, and the final bound is 640, so the last session holds
    // records 638 and 639.
    EXPECT_EQ(IndexSession[NB_ENREGISTREMENTS - 2], NB_ENREGISTREMENTS - 2);
    EXPECT_EQ(IndexSession[NB_ENREGISTREMENTS - 1], NB_ENREGISTREMENTS);
    // The last session keeps the two records that had no bound of their own.
    NumeroSession = NombreSession;
    AffichageSession();
    // Two records, three rows each: 6 rows.
    EXPECT_EQ(probe::dataRows(), 6);

    // A file of more lines than the tables hold: the split stops at the tables' end.
    std::vector<std::string> lines = linesOf(std::vector<Rec>(1000, rec(0, 15)));
    loadDataLog(lines);
    ComptageSessions();
    EXPECT_EQ(bounds(), (std::vector<int>{0, NB_ENREGISTREMENTS}));
}

// ---- showing a session ------------------------------------------------------------------------

TEST_F(Sessions, ASessionIsListedAndPlottedFromItsLastRecordToItsFirst) {
    // Four records at 00:15, then three at 00:10 with their own times and values, give two
    // sessions: records 0–3 and records 4–6.
    std::vector<Rec> records = {rec(0, 15), rec(0, 15), rec(0, 15), rec(0, 15),
                                {0, 10, Unit::VoltPerMetre, 8, 20, 8, 25, 4.0, 4.5, 3.5},
                                {0, 10, Unit::VoltPerMetre, 8, 10, 8, 12, 5.0, 5.5, 4.5},
                                {0, 10, Unit::VoltPerMetre, 8, 1, 8, 2, 6.0, 6.5, 5.5}};
    split(records);
    ASSERT_EQ(bounds(), (std::vector<int>{0, 4, 7}));
    // Shows the second session, records 4, 5 and 6.
    NumeroSession = 2;
    AffichageSession();

    // Three records make nine rows, and inc follows the number of rows listed.
    ASSERT_EQ(probe::dataRows(), 9);
    EXPECT_EQ(inc, 9);
    // Rows are listed from the session's last record to its first, so list entry i shows record
    // order[i].
    const int order[3] = {6, 5, 4};
    for (int i = 0; i < 3; ++i) {
        char number[16];
        // The first row of each record is prefixed with its display number, right-aligned in three
        // columns and followed by a space.
        std::snprintf(number, sizeof number, "N\xB0%3d ", i + 1);
        EXPECT_EQ(probe::dataRow(3 * i), number + std::string(MeasAuto[3 * order[i]]));
        // The MAX and MIN rows are indented by six spaces, the width of the number prefix, so the
        // three lines stay aligned.
        EXPECT_EQ(probe::dataRow(3 * i + 1), "      " + std::string(MeasAuto[3 * order[i] + 1]));
        EXPECT_EQ(probe::dataRow(3 * i + 2), "      " + std::string(MeasAuto[3 * order[i] + 2]));
    }
    EXPECT_EQ(probe::dataRow(0).substr(0, 6), "N\xB0  1 ");
    // The list control's own value for entry 0 is the same text as the probe's row 0.
    char value[256] = "";
    GetValueFromIndex(Fen_graph[Data], PANEL_DATA_LISTE, 0, value);
    EXPECT_EQ(probe::dataRow(0), value);

    // Origin: record 6's earlier time, 08:01. The AVG times add up as durations.
    EXPECT_EQ(TotalminuteSession, 8 * 60 + 1);
    // AVG x values add up the 10-minute intervals: 10, 20, 30. MAX x values are clock times minus
    // 08:01: 08:01 → 0, 08:10 → 9, 08:20 → 19. MIN x values work the same way: 08:02 → 1, 08:12 →
    // 11, 08:25 → 24.
    struct Curve {
        int index, lineStyle, colour;
        std::vector<double> x, y;
    } curves[] = {
        {COURBE_AVG, VAL_SOLID, color[COULEUR_AVG], {10, 20, 30}, {6.0, 5.0, 4.0}},
        {COURBE_MAX, VAL_DASH, color[COULEUR_MAX], {0, 9, 19}, {6.5, 5.5, 4.5}},
        {COURBE_MIN, VAL_DOT, color[COULEUR_MIN], {1, 11, 24}, {5.5, 4.5, 3.5}},
    };
    ASSERT_EQ(graph()->plots().size(), 3u);
    for (const Curve &c : curves) {
        const zui::GraphPlot *p = graph()->plot(Mesure.traces[c.index]);
        ASSERT_NE(p, nullptr) << c.index;
        EXPECT_EQ(p->x, c.x) << c.index;
        EXPECT_EQ(p->y, c.y) << c.index;
        EXPECT_EQ(p->lineStyle, c.lineStyle) << c.index;
        EXPECT_EQ(p->colour, c.colour) << c.index;
        EXPECT_EQ(p->plotStyle, VAL_THIN_LINE) << c.index;
    }
    // The axis shows the session's clock times from its origin.
    const auto &items = graph()->axis(VAL_XAXIS).items;
    // Five labels 10 minutes apart span the 40 minutes of a zoom 1.0 view: 08:01 to 08:41.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].first.toStdString(), "08:01");
    EXPECT_EQ(items[4].first.toStdString(), "08:41");
}

// Each case gives one record's MAX and MIN times, the origin in minutes after midnight, and each
// curve's x value measured from that origin. For example, MAX 09:59 and MIN 10:05 give an origin
// of 599, MAX at 0 and MIN at 6.
TEST_F(Sessions, TheOriginIsTheEarlierOfTheFirstMaxAndMinTimes) {
    struct Case {
        int maxH, maxM, minH, minM, origin;
        double maxX, minX;
    } cases[] = {
        {10, 5, 10, 5, 605, 0, 0},   {10, 7, 10, 5, 605, 2, 0},  {9, 59, 10, 5, 599, 0, 6},
        {11, 0, 10, 59, 659, 1, 0},  {10, 59, 11, 0, 659, 0, 1},
        // Either side of midnight: the later hour is the earlier time, the other is on the next day.
        {23, 58, 0, 2, 1438, 0, 4}, {0, 2, 23, 58, 1438, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxH << ":" << c.maxM << " " << c.minH << ":" << c.minM);
        split({{0, 15, Unit::VoltPerMetre, c.maxH, c.maxM, c.minH, c.minM, 1, 2, 0.5}});
        AffichageSession();
        EXPECT_EQ(TotalminuteSession, c.origin);
        EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_MAX])->x, std::vector<double>{c.maxX});
        EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_MIN])->x, std::vector<double>{c.minX});
    }
}

// A record timed before the one shown before it on its curve is on the next day; one timed the
// same is not: a MAX or MIN that stays put while the records run on is common at short intervals.
TEST_F(Sessions, ACurveGoesToTheNextDayOnlyWhereItsTimeGoesBack) {
    // Each run gives MAX and MIN times in display order together with the x values expected on
    // each curve.
    struct Hm {
        int h, m;
    };
    struct Run {
        const char *what;
        std::vector<Hm> max, min;  // in the order shown, the session's last record first
        std::vector<double> maxX, minX;
    } runs[] = {
        {"an earlier time", {{10, 0}, {9, 0}}, {{10, 0}, {9, 0}}, {0, 23 * 60}, {0, 23 * 60}},
        {"the same MAX twice", {{10, 0}, {10, 0}, {10, 5}}, {{10, 1}, {10, 2}, {10, 3}}, {0, 0, 5}, {1, 2, 3}},
        {"the same MIN three times", {{10, 1}, {10, 2}, {10, 3}}, {{10, 0}, {10, 0}, {10, 0}}, {1, 2, 3}, {0, 0, 0}},
        {"the same times either side of midnight", {{23, 50}, {0, 10}, {0, 10}}, {{23, 55}, {23, 55}, {0, 20}},
         {0, 20, 20}, {5, 5, 30}},
    };
    for (const Run &c : runs) {
        SCOPED_TRACE(c.what);
        std::vector<Rec> records;
        // Records are built in reverse, because display order starts from the session's last
        // record.
        for (size_t i = c.max.size(); i-- > 0;)
            records.push_back({0, 15, Unit::VoltPerMetre, c.max[i].h, c.max[i].m, c.min[i].h, c.min[i].m, 1, 2, 0.5});
        split(records);
        ASSERT_EQ(NombreSession, 1);
        AffichageSession();
        EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_MAX])->x, c.maxX);
        EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_MIN])->x, c.minX);
    }
}

// Loggers run overnight. A session from 22:10 to 00:50 stays one session, its three curves run
// forward, and the labels, the Display window and the cursor read-out give the same times of day;
// the same across a second midnight.
TEST_F(Sessions, ASessionThroughMidnightRunsForwardAndReadsItsTimesOfDay) {
    // Thirty records with distinct values; each call of night below takes only the first count of
    // them.
    std::vector<fieldmeter::Record> records;
    for (int k = 0; k < 30; ++k) records.push_back({10.0 + k, 20.0 + k, 1.0 + k * 0.25});
    // As the meter stores them, newest first: a record every 10 minutes from 22:10, MAX 3 and MIN
    // 6 minutes into it.
    auto night = [&](int count, int interval) {
        loadDataLog(fieldmeter::sessionLines(22, 10, interval,
                                             std::vector<fieldmeter::Record>(records.begin(), records.begin() + count),
                                             Unit::VoltPerMetre, Filter::None));
        ComptageSessions();
        AffichageSession();
    };
    night(16, 10);
    // A single session: crossing midnight does not start a new one.
    EXPECT_EQ(bounds(), (std::vector<int>{0, 16}));
    // The origin is the first MAX, 3 minutes into 22:10.
    EXPECT_EQ(TotalminuteSession, 22 * 60 + 13);
    std::vector<double> avg, max, min;
    // Relative to 22:13: AVG ends at 10 × (i + 1). MAX at 22:10 + 10i + 3 gives 10i. MIN, 6
    // minutes in, gives 10i + 3.
    for (int i = 0; i < 16; ++i) {
        avg.push_back(10.0 * (i + 1));
        max.push_back(10.0 * i);
        min.push_back(10.0 * i + 3);
    }
    EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_AVG])->x, avg);
    EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_MAX])->x, max);
    EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_MIN])->x, min);

    // Zoomed out, the axis runs on through midnight.
    Gestion_affichage(menu, MENU_AFFICHAGE_ZOOMMOINS, 0, 0);
    Gestion_affichage(menu, MENU_AFFICHAGE_ZOOMMOINS, 0, 0);
    EXPECT_EQ(labels(), (std::vector<std::string>{"22:13", "23:03", "23:53", "00:43", "01:33"}));

    // Turning the legend on creates textes_legende[0], the strip's cursor read-out, which readout
    // reads.
    Gestion_affichage(menu, MENU_AFFICHAGE_LEGENDE, 0, 0);
    ASSERT_NE(InfoGraph.textes_legende[0], 0);
    auto readout = [] { return probe::ctrlText(Fen_graph[Graph], InfoGraph.textes_legende[0]); };
    // Each point gives a session, a curve, a point index, and the scroll position where that
    // point's x value lies, with the time of day expected there.
    struct Point {
        int count, interval, curve, point, bar;
        const char *time;
    } points[] = {
        {16, 10, COURBE_MAX, 12, 120, "00:13"},  // 22:13 + 120 minutes
        {16, 10, COURBE_MIN, 15, 153, "00:46"},
        {16, 10, COURBE_MAX, 1, 10, "22:23"},
        // Hourly from 22:10: the 30th MAX is at 03:30, two midnights on.
        {30, 60, COURBE_MAX, 29, 29 * 60, "03:30"},
    };
    for (const Point &p : points) {
        SCOPED_TRACE(p.time);
        night(p.count, p.interval);
        // Each point resets zoom and page, because night only reloads the data. The scroll value
        // is then set to the point's x, and the end-of-scroll callback redraws the view from
        // there.
        InfoGraph.facteur_zoom = 1.0;
        ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE, 40);
        ScrollBar_SetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, p.bar);
        ScrollBarCallback(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, EVENT_SB_END_SCROLL, 0, 0, 0);
        // Cursor 1 is placed on the point, and the commit event makes ValCurseur update the
        // Display window and the read-out.
        ASSERT_EQ(SetGraphCursorIndex(Fen_graph[Graph], PANEL_GRAPH_GRAPH, 1, Mesure.traces[p.curve], p.point), 0);
        ValCurseur(Fen_graph[Graph], PANEL_GRAPH_GRAPH, EVENT_COMMIT, 0, 0, 0);
        // The point stands under the view's first label.
        EXPECT_EQ(graph()->plot(Mesure.traces[p.curve])->x[size_t(p.point)], double(p.bar));
        EXPECT_EQ(labels().front(), p.time);
        EXPECT_EQ(probe::ctrlText(Fen_graph[Afficheur], PANEL_AFFICHEUR_HEURE), p.time);
        EXPECT_EQ(readout(), std::string("X = ") + p.time);
        const std::vector<double> &x = graph()->plot(Mesure.traces[p.curve])->x;
        // A sorted x vector shows that the curve never steps back in time across either midnight.
        EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    }
}

TEST_F(Sessions, TheZoomWidensARungWhenThePointsOutgrowTheSpan) {
    // Fifty 1-minute points do not fit the 40 minutes of zoom 1.0, so the display widens to zoom
    // 0.5, and the page becomes 40 / 0.5 = 80.
    split(std::vector<Rec>(50, rec(0, 1)));
    AffichageSession();
    EXPECT_EQ(InfoGraph.facteur_zoom, 0.5);
    int page = 0;
    ScrollBar_GetAttribute(Fen_graph[Graph], PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE, &page);
    EXPECT_EQ(page, 80);

    // 40 points fit the span of zoom 1.0 exactly.
    InfoGraph.facteur_zoom = 1.0;
    split(std::vector<Rec>(40, rec(0, 1)));
    AffichageSession();
    EXPECT_EQ(InfoGraph.facteur_zoom, 1.0);

    // The display never narrows the span.
    InfoGraph.facteur_zoom = 0.2;
    split(std::vector<Rec>(3, rec(0, 1)));
    AffichageSession();
    EXPECT_EQ(InfoGraph.facteur_zoom, 0.2);
}

// The thresholds are fixed, and each case gives the alarm mode with the lines it must draw.
TEST_F(Sessions, AlarmLinesFollowTheAlarmMode) {
    InfoGraph.seuil_bas = 1.5;
    InfoGraph.seuil_haut = 7.5;
    struct Case {
        int mode;
        bool low, high;
    } cases[] = {{ALARME_AUCUNE, false, false}, {ALARME_BASSE, true, false},
                 {ALARME_HAUTE, false, true}, {ALARME_BASSE_HAUTE, true, true}};
    // One session of two records serves every mode; only the alarm mode changes between cases.
    split({rec(0, 15), rec(0, 15)});
    for (const Case &c : cases) {
        InfoGraph.mode_alarme = c.mode;
        // Handles are cleared before each display, so a line that is not drawn shows up as handle
        // 0.
        InfoGraph.trace_seuil_bas = InfoGraph.trace_seuil_haut = 0;
        AffichageSession();
        // The three curves plus one plot for each alarm line that is drawn.
        EXPECT_EQ(graph()->plots().size(), 3u + c.low + c.high) << c.mode;
        struct Line {
            bool shown;
            int handle;
            double y;
        } lines[] = {{c.low, InfoGraph.trace_seuil_bas, 1.5}, {c.high, InfoGraph.trace_seuil_haut, 7.5}};
        for (const Line &l : lines) {
            if (!l.shown) {
                EXPECT_EQ(l.handle, 0) << c.mode;
                continue;
            }
            const zui::GraphPlot *p = graph()->plot(l.handle);
            ASSERT_NE(p, nullptr) << c.mode;
            // Each alarm line is horizontal at its threshold, drawn from x = 0 to 4000.
            EXPECT_EQ(p->x, (std::vector<double>{0.0, 4000.0}));
            EXPECT_EQ(p->y, (std::vector<double>{l.y, l.y}));
            EXPECT_EQ(p->colour, VAL_BLACK);
        }
    }
}

TEST_F(Sessions, NextSessionIsEnabledOnlyWhenThereIsAnother) {
    // With a single session, the menu item and the button are left in whatever dim state they
    // started in, whether dimmed or not.
    split({rec(0, 15)});
    for (int before : {1, 0}) {
        SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONPLUS, ATTR_DIMMED, before);
        dimButton(sessionplus, before);
        AffichageSession();
        EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), before);
        EXPECT_EQ(buttonDimmed(sessionplus), before == 1);
    }

    // Two sessions: everything starts dimmed, so the test shows which items the display enables.
    split({rec(0, 15), rec(0, 30)});
    SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONPLUS, ATTR_DIMMED, 1);
    SetMenuBarAttribute(menu, MENU_AFFICHAGE_SESSIONMOINS, ATTR_DIMMED, 1);
    dimButton(sessionplus, 1);
    dimButton(sessionmoins, 1);
    NumeroSession = 2;
    AffichageSession();
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 0);
    EXPECT_FALSE(buttonDimmed(sessionplus));
    // Nothing is dimmed or enabled here but Next Session.
    EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONMOINS), 1);
    EXPECT_TRUE(buttonDimmed(sessionmoins));
}

TEST_F(Sessions, TimedFullSessionShowsWellUnderASecond) {
    std::vector<Rec> records;
    // All 640 records in one session with 1-minute intervals; the MAX and MIN times step through
    // the day and the values vary, so the plot is not flat.
    for (int k = 0; k < NB_ENREGISTREMENTS; ++k)
        records.push_back({0, 1, Unit::VoltPerMetre, k / 60, k % 60, k / 60, k % 60, 1.0 + k % 7, 2.0 + k % 5, 0.5});
    split(records);
    ASSERT_EQ(NombreSession, 1);
    // Shown in a window, as the user has it.
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, 0, Fen_princ[PANEL_PRINC]);
    QApplication::processEvents();

    auto t0 = std::chrono::steady_clock::now();
    AffichageSession();
    QApplication::processEvents();  // the last repaint, as the event loop would do it
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    EXPECT_EQ(probe::dataRows(), 3 * NB_ENREGISTREMENTS);
    EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_AVG])->size(), size_t(NB_ENREGISTREMENTS));
    EXPECT_EQ(InfoGraph.facteur_zoom, 0.05);  // 640 points: four rungs out, span 800
    EXPECT_LT(ms, 1000.0);
    std::printf("640-record session shown in %.1f ms\n", ms);
    // Stores the time as a property in the test report.
    RecordProperty("session_ms", int(ms));
}

// ---- manual measurements and the graph tools ---------------------------------------------------

TEST_F(Sessions, ManualLinesOfAFileAreListedAndCopied) {
    // Three manual measurement lines, the last in a unit written with non-ASCII bytes.
    const char *lines[3] = {" 008:12           MEAS    1.84 V/m", " 008:47           MEAS    3.10 V/m SMOOTH",
                            " 011:05           MEAS    0.07 \xB5W/cm\xB2"};
    for (int i = 0; i < 3; ++i) std::snprintf(MeasAuto[i], LONGUEUR_LIGNE, "%s", lines[i]);
    // MeasMan[3] lies past the three lines and must keep its text, which shows that only
    // NombreMesure lines are copied.
    std::snprintf(MeasMan[3], LONGUEUR_LIGNE, "untouched");
    NombreMesure = 3;
    // inc starts at 99 to show that listing sets it to the row count, 3, instead of adding to it.
    inc = 99;
    AffichageMesureManuel();
    ASSERT_EQ(probe::dataRows(), 3);
    EXPECT_EQ(inc, 3);
    for (int i = 0; i < 3; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "N\xB0%3d ", i + 1);
        EXPECT_EQ(probe::dataRow(i), number + std::string(lines[i]));
        // Each line read is also copied unchanged into MeasMan.
        EXPECT_STREQ(MeasMan[i], lines[i]);
    }
    EXPECT_STREQ(MeasMan[3], "untouched");
    // Listed as read: the unit keeps its bytes.
    EXPECT_NE(probe::dataRow(2).find("\xB5W/cm\xB2"), std::string::npos);
}

TEST_F(Sessions, TheGraphToolsAreDimmedAndEnabledWithTheirButtons) {
    // Each graph tool's menu item and its matching toolbar button.
    struct Tool {
        int item;
        const TexteTraduit *button;
    } tools[] = {{MENU_AFFICHAGE_LEGENDE, &legende},   {MENU_AFFICHAGE_RETICULE, &reticule},
                 {MENU_AFFICHAGE_CURSEUR, &curseur},   {MENU_AFFICHAGE_ZOOMPLUS, &zoomplus},
                 {MENU_AFFICHAGE_ZOOMMOINS, &zoommoins}};
    // Dims, undims and dims again, checking both directions and a repeat.
    for (int dim : {1, 0, 1}) {
        AutorisationLegende(dim);
        for (const Tool &t : tools) {
            EXPECT_EQ(probe::menuDimmed(t.item), dim) << t.item;
            EXPECT_EQ(buttonDimmed(*t.button), dim == 1) << t.item;
        }
        // No other button is touched.
        EXPECT_FALSE(zplat_test::toolbarItemDimmed(gToolbar, buttonPosition(ouvrir)));
    }
    // The left axis is back to autoscaling.
    int mode = -1;
    // Manual scaling of the left axis from 5 to 6 is undone by AutorisationLegende, which brings
    // back autoscaling.
    SetAxisScalingMode(Fen_graph[Graph], PANEL_GRAPH_GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 5.0, 6.0);
    AutorisationLegende(0);
    GetAxisScalingMode(Fen_graph[Graph], PANEL_GRAPH_GRAPH, VAL_LEFT_YAXIS, &mode, 0, 0);
    EXPECT_EQ(mode, VAL_AUTOSCALE);
}

// Graticule, variation cursors and legend strip are switched off even when their items have
// just been dimmed, and the Display window is cleared.
TEST_F(Sessions, TheGraphToolsAreSwitchedOffWhateverDimIs) {
    const int graph = Fen_graph[Graph];
    for (int dim : {1, 0}) {
        // Undims the tools, then switches graticule, cursors and legend on through their menu
        // handlers; the asserts confirm they are on. The legend strip moves the graph's left edge
        // away from 0.
        AutorisationLegende(0);
        for (int item : {MENU_AFFICHAGE_RETICULE, MENU_AFFICHAGE_CURSEUR, MENU_AFFICHAGE_LEGENDE})
            Gestion_affichage(menu, item, 0, 0);
        int grid = 0, cursors = 0, left = 0;
        GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_XGRID_VISIBLE, &grid);
        GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &cursors);
        GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_LEFT, &left);
        ASSERT_NE(grid, 0);
        ASSERT_GT(cursors, 1);
        ASSERT_NE(left, 0);
        // A value in the Display window, which switching the tools off must replace with dashes.
        SetCtrlVal(Fen_graph[Afficheur], PANEL_AFFICHEUR_VALEUR, "12.34");

        AutorisationLegende(dim);

        GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_XGRID_VISIBLE, &grid);
        GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_NUM_CURSORS, &cursors);
        GetCtrlAttribute(graph, PANEL_GRAPH_GRAPH, ATTR_LEFT, &left);
        EXPECT_EQ(grid, 0) << dim;
        EXPECT_LE(cursors, 1) << dim;
        EXPECT_EQ(left, 0) << dim;
        char value[64] = "";
        GetCtrlVal(Fen_graph[Afficheur], PANEL_AFFICHEUR_VALEUR, value);
        EXPECT_STREQ(value, "-----") << dim;
    }
}

TEST_F(Sessions, RealTimeDataDiscardTheCurveKeyOfTheLegend) {
    const int panel = Fen_graph[Graph];
    // The curve key: three legend texts and the AVG sample, plus every MAX and MIN sample control,
    // 14 handles in all.
    std::vector<int *> key = {&InfoGraph.textes_legende[8], &InfoGraph.echantillon_avg, &InfoGraph.textes_legende[9],
                              &InfoGraph.textes_legende[10]};
    for (int &id : InfoGraph.echantillon_max) key.push_back(&id);
    for (int &id : InfoGraph.echantillon_min) key.push_back(&id);
    ASSERT_EQ(key.size(), 14u);
    // Some pieces exist, one does not.
    for (int *id : key) *id = NewCtrl(panel, CTRL_SQUARE_BOX, "", 1, 1);
    DiscardCtrl(panel, InfoGraph.echantillon_min[6]);
    InfoGraph.echantillon_min[6] = 0;
    // A snapshot of the handles, to check whether they are kept or cleared.
    const std::vector<int> made = [&] {
        std::vector<int> ids;
        for (int *id : key) ids.push_back(*id);
        return ids;
    }();

    // With programmed data the key is left in place, and every handle keeps its control.
    TypeDonnees = DONNEES_PGM;
    AutorisationLegende(0);
    for (size_t k = 0; k < key.size(); ++k) EXPECT_EQ(*key[k], made[k]);

    // With real-time data every key handle is set to 0 and each control is gone from the panel.
    TypeDonnees = DONNEES_SURV;
    AutorisationLegende(0);
    for (size_t k = 0; k < key.size(); ++k) {
        EXPECT_EQ(*key[k], 0) << k;
        if (made[k]) EXPECT_EQ(zui::controlOf(panel, made[k]), nullptr) << k;
    }
    // The cursor read-out of the strip is not part of the key.
    InfoGraph.textes_legende[0] = NewCtrl(panel, CTRL_TEXT_MSG, "", 50, 5);
    AutorisationLegende(0);
    EXPECT_NE(zui::controlOf(panel, InfoGraph.textes_legende[0]), nullptr);
    DiscardCtrl(panel, InfoGraph.textes_legende[0]);
    InfoGraph.textes_legende[0] = 0;
}

// ---- import from the meter ----------------------------------------------------------------------

class SessionImport : public Sessions {
protected:
    // The simulated meter is connected before the program starts. Serial port 1 is chosen and the
    // demo memory loaded, so each import reads the same data log.
    void SetUp() override {
        ASSERT_TRUE(probe::connectMeter(sim));
        Sessions::SetUp();
        Mesure.port_com = 1;
        sim.setMemory(fieldmeter::demoMemory());
    }
    // The base clean-up runs first, then the port is released and the simulator stopped.
    void TearDown() override {
        Sessions::TearDown();
        probe::releasePort();
        sim.stop();
    }
    // File > Import > Programmed measurements, step by step.
    void importDataLog() {
        // A new file clears earlier data before the type and session are set.
        Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, 0, 0);
        TypeDonnees = DONNEES_PGM;
        NumeroSession = 1;
        // The serial port is opened only if it is not open already.
        if (!Port_Serie_Ouvert) Init_RS232(Mesure.port_com);
        // Retrieval must return 0, or the steps after it have no data log to parse.
        ASSERT_EQ(Recuperation_Data_Log(TypeDonnees), 0);
        TraitementDatalog();
        ComptageSessions();
        // The graph tools are enabled before the session is shown.
        AutorisationLegende(0);
        AffichageSession();
    }
    void expectFirstSessionShown() {
        // The demo: 8 records at 00:15 in V/m, 12 at 00:05 in A/m, 6 at 00:30 in µW/cm².
        EXPECT_EQ(bounds(), (std::vector<int>{0, 8, 20, 26}));
        // Eight records of three rows each.
        ASSERT_EQ(probe::dataRows(), 24);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(probe::dataRow(3 * i).substr(0, 6), (std::string("N\xB0  ") + char('1' + i) + " "));
            EXPECT_NE(probe::dataRow(3 * i).find("AVG"), std::string::npos) << i;
            EXPECT_NE(probe::dataRow(3 * i + 1).find("MAX"), std::string::npos) << i;
            EXPECT_NE(probe::dataRow(3 * i + 2).find("MIN"), std::string::npos) << i;
        }
        // The oldest record first: the session starts at 09:00, its first MAX comes at 09:05.
        EXPECT_EQ(probe::dataRow(0), "N\xB0  1 " + std::string(MeasAuto[3 * 7]));
        EXPECT_EQ(TotalminuteSession, 9 * 60 + 5);
        // Traces 0, 1 and 2 are taken in the order AVG, MAX, MIN, with colours from consecutive
        // entries starting at COULEUR_AVG.
        const int styles[3] = {VAL_SOLID, VAL_DASH, VAL_DOT};
        for (int k = 0; k < 3; ++k) {
            const zui::GraphPlot *p = graph()->plot(Mesure.traces[k]);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->size(), 8u);
            EXPECT_EQ(p->lineStyle, styles[k]);
            EXPECT_EQ(p->colour, color[COULEUR_AVG + k]);
        }
        // The first AVG point ends one 15-minute interval after the origin, and the eighth MAX
        // point lies seven intervals on: 7 × 15 = 105.
        EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_AVG])->x.front(), 15.0);
        EXPECT_EQ(graph()->plot(Mesure.traces[COURBE_MAX])->x.back(), 7 * 15.0);
        EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_SESSIONPLUS), 0);
        EXPECT_FALSE(buttonDimmed(sessionplus));
        EXPECT_EQ(probe::menuDimmed(MENU_AFFICHAGE_ZOOMPLUS), 0);
    }
    fieldmeter::Simulator sim;
};

TEST_F(SessionImport, ADataLogOfThreeSessionsShowsTheFirst) {
    // With both alarms on, the two threshold lines are added to the three curves, making five
    // plots.
    InfoGraph.mode_alarme = ALARME_BASSE_HAUTE;
    InfoGraph.seuil_bas = 2.0;
    InfoGraph.seuil_haut = 3.0;
    importDataLog();
    expectFirstSessionShown();
    EXPECT_EQ(graph()->plots().size(), 5u);
    EXPECT_EQ(graph()->plot(InfoGraph.trace_seuil_haut)->y.front(), 3.0);
    EXPECT_EQ(graph()->plot(InfoGraph.trace_seuil_bas)->y.front(), 2.0);
}

TEST_F(SessionImport, TheFileMenuImportShowsTheFirstSession) {
    // A wider span left from earlier data goes back to zoom 1.0 first.
    InfoGraph.facteur_zoom = 0.1;
    // The File menu import runs every step that importDataLog runs one by one, and also resets the
    // zoom.
    Gestion_fichier(menu, MENU_FICHIER_MESPGM, 0, 0);
    EXPECT_EQ(TypeDonnees, DONNEES_PGM);
    EXPECT_EQ(NumeroSession, 1);
    expectFirstSessionShown();
    EXPECT_EQ(graph()->plots().size(), 3u);
    EXPECT_EQ(InfoGraph.facteur_zoom, 1.0);
    // At zoom 1.0 the labels are 10 minutes apart from the 09:05 origin.
    EXPECT_EQ(labels(), (std::vector<std::string>{"09:05", "09:15", "09:25", "09:35", "09:45"}));
}

}  // namespace
