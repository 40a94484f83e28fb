// The graph control and the scroll bar made from one, through the layer's calls, with synthetic
// mouse and key events where the user is involved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scrollbar.h"
#include "support/test_env.h"
#include "ui/graph_control.h"
#include "ui/scrollbar_control.h"
#include "userint.h"

namespace {

struct Event {
    int event;
    int data1;
    int stored;  // the bar's value, or cursor 1's point, as the callback saw it
};
std::vector<Event> g_events;
int g_refuse = 0;  // action code the scroll-bar callback refuses

int GraphEvents(int panel, int control, int event, void *, int d1, int) {
    int plot, point;
    GetGraphCursorIndex(panel, control, 1, &plot, &point);
    g_events.push_back({event, d1, point});
    return 0;
}

int BarEvents(int panel, int control, int event, void *, int d1, int) {
    int v = -1;
    ScrollBar_GetAttribute(panel, control, ATTR_SB_VALUE, &v);
    g_events.push_back({event, d1, v});
    return event == g_refuse ? 1 : 0;
}

const CallbackEntry kCallbacks[] = {CtrlCallbackEntry("GraphEvents", GraphEvents)};

const char *kPanelFile = R"({"panels": [{"id": 1, "title": "G", "top": 10, "left": 10, "height": 340, "width": 620,
  "controls": [
    {"id": 2, "kind": "graph", "top": 300, "left": 0, "height": 30, "width": 600},
    {"id": 3, "kind": "graph", "top": 0, "left": 0, "height": 280, "width": 600, "callback": "GraphEvents"},
    {"id": 4, "kind": "graph", "top": 0, "left": 0, "height": 50, "width": 50}
  ]}]})";

const int BAR = 2, GRAPH = 3, OTHER = 4;

void send(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
    QMouseEvent ev(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}
void press(QWidget *w, QPointF pos) { send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton); }
void moveTo(QWidget *w, QPointF pos) { send(w, QEvent::MouseMove, pos, Qt::LeftButton); }
void release(QWidget *w, QPointF pos) { send(w, QEvent::MouseButtonRelease, pos, Qt::NoButton); }
void key(QWidget *w, int k) {
    QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

class GraphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string home = testenv::freshHome("graph_control");
        testenv::writeFile(home + "/graph.uir", kPanelFile);
        InitRunTime(0, nullptr, kCallbacks, 1);
    }
    void SetUp() override {
        panel = LoadPanel(0, "graph.uir", 1);
        ASSERT_GT(panel, 0);
        DisplayPanel(panel);
        QApplication::processEvents();
        g_events.clear();
        g_refuse = 0;
    }
    void TearDown() override { DiscardPanel(panel); }

    zui::GraphControl *graph(int id = GRAPH) { return dynamic_cast<zui::GraphControl *>(zui::controlOf(panel, id)); }
    zui::GraphWidget *view() { return graph()->view(); }
    int plotY(const std::vector<double> &y, int id = GRAPH) {
        return PlotY(panel, id, (void *)y.data(), int(y.size()), VAL_DOUBLE, VAL_THIN_LINE, VAL_EMPTY_SQUARE,
                     VAL_SOLID, 1, VAL_RED);
    }
    std::vector<int> codes() const {
        std::vector<int> c;
        for (const Event &e : g_events) c.push_back(e.event);
        return c;
    }

    int panel = 0;
};

TEST_F(GraphTest, PlotHandlesAreNeverReusedAndDeletesTakeOneOrAll) {
    int a = plotY({1, 2}), b = plotY({3, 4});
    int other = plotY({5}, OTHER);
    ASSERT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_GT(other, b);  // one count for every graph

    EXPECT_EQ(DeleteGraphPlot(panel, GRAPH, a, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(graph()->plots().size(), 1u);
    EXPECT_EQ(graph()->plots().count(b), 1u);
    EXPECT_LT(DeleteGraphPlot(panel, GRAPH, a, VAL_IMMEDIATE_DRAW), 0);  // gone already
    EXPECT_LT(SetPlotAttribute(panel, GRAPH, a, ATTR_TRACE_COLOR, VAL_BLUE), 0);
    EXPECT_EQ(SetPlotAttribute(panel, GRAPH, b, ATTR_TRACE_COLOR, VAL_BLUE), 0);
    EXPECT_EQ(graph()->plot(b)->colour, VAL_BLUE);

    int c = plotY({6});
    EXPECT_GT(c, other);
    EXPECT_EQ(DeleteGraphPlot(panel, GRAPH, -1, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_TRUE(graph()->plots().empty());
    EXPECT_EQ(graph(OTHER)->plots().size(), 1u);
    EXPECT_GT(plotY({7}), c);

    // Bad arguments make no plot.
    double y[2] = {1, 2};
    EXPECT_LT(PlotY(panel, GRAPH, y, 2, 2, VAL_THIN_LINE, 0, 0, 1, 0), 0);   // not doubles
    EXPECT_LT(PlotY(panel, GRAPH, y, -1, VAL_DOUBLE, VAL_THIN_LINE, 0, 0, 1, 0), 0);
    EXPECT_LT(PlotY(panel, BAR + 100, y, 2, VAL_DOUBLE, VAL_THIN_LINE, 0, 0, 1, 0), 0);
    EXPECT_LT(DeleteGraphPlot(panel, GRAPH, -1, 7), 0);
    EXPECT_EQ(graph()->plots().size(), 1u);
}

TEST_F(GraphTest, PlottingAndDeletingOnlyScheduleARepaint) {
    QApplication::processEvents();
    int before = view()->paintCount();
    std::vector<double> x(640), y(640);
    for (int i = 0; i < 640; ++i) {
        x[i] = i;
        y[i] = std::sin(i * 0.1);
        DeleteGraphPlot(panel, GRAPH, -1, VAL_IMMEDIATE_DRAW);
        for (int k = 0; k < 3; ++k)
            PlotXY(panel, GRAPH, x.data(), y.data(), i + 1, VAL_DOUBLE, VAL_DOUBLE, VAL_THIN_LINE, 0, k, 1, 0);
    }
    EXPECT_EQ(view()->paintCount(), before);
    QApplication::processEvents();
    EXPECT_EQ(view()->paintCount(), before + 1);

    // Deleting without a draw leaves the picture alone.
    DeleteGraphPlot(panel, GRAPH, -1, VAL_NO_DRAW);
    QApplication::processEvents();
    EXPECT_EQ(view()->paintCount(), before + 1);
}

TEST_F(GraphTest, AxisScalingReadsBackTheRangeOnShow) {
    int mode;
    double lo, hi;
    // Manual: exactly the range given.
    ASSERT_EQ(SetAxisScalingMode(panel, GRAPH, VAL_XAXIS, VAL_MANUAL, 3960.0, 4000.0), 0);
    GetAxisScalingMode(panel, GRAPH, VAL_XAXIS, &mode, &lo, &hi);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(lo, 3960.0);
    EXPECT_EQ(hi, 4000.0);
    EXPECT_LT(SetAxisScalingMode(panel, GRAPH, VAL_XAXIS, VAL_MANUAL, 40.0, 40.0), 0);
    EXPECT_LT(SetAxisScalingMode(panel, GRAPH, 5, VAL_MANUAL, 0.0, 1.0), 0);
    GetAxisScalingMode(panel, GRAPH, VAL_XAXIS, &mode, &lo, &hi);
    EXPECT_EQ(lo, 3960.0);

    // Autoscale with nothing to fit keeps the last range, then fits the plots.
    SetAxisScalingMode(panel, GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 300.0);
    SetAxisScalingMode(panel, GRAPH, VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0.0, 300.0);
    GetAxisScalingMode(panel, GRAPH, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_EQ(mode, VAL_AUTOSCALE);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 300.0);

    // The left axis rounds out to round numbers with room on both sides: no curve, not even a
    // flat stretch at the lowest or highest value, lies on the frame.
    struct Case {
        std::vector<double> y;
        double lo, hi;
    } cases[] = {
        {{2.0, 7.5, 3.0}, 1.0, 8.0},
        {{-12.0, 130.0}, -20.0, 140.0},
        {{0.5, 0.8, 1.2}, 0.4, 1.3},
        {{1.0, 1.0, 1.0, 0.2, 1.0}, 0.1, 1.1},  // flat at its highest
        {{5.0, 5.0}, 4.5, 5.5},                 // a flat run
        {{0.0, 0.0, 0.0}, -1.0, 1.0},
    };
    for (const Case &c : cases) {
        DeleteGraphPlot(panel, GRAPH, -1, VAL_DELAYED_DRAW);
        plotY(c.y);
        GetAxisScalingMode(panel, GRAPH, VAL_LEFT_YAXIS, nullptr, &lo, &hi);
        const double ymin = *std::min_element(c.y.begin(), c.y.end());
        const double ymax = *std::max_element(c.y.begin(), c.y.end());
        SCOPED_TRACE(::testing::Message() << "values " << ymin << " to " << ymax);
        EXPECT_LT(lo, ymin);
        EXPECT_GT(hi, ymax);
        // Round numbers, and the room a step at most.
        EXPECT_NEAR(lo, c.lo, 0.1 * (c.hi - c.lo) + 1e-9);
        EXPECT_NEAR(hi, c.hi, 0.1 * (c.hi - c.lo) + 1e-9);
    }
    // The X axis of a y-only plot runs over the point numbers.
    SetAxisScalingMode(panel, GRAPH, VAL_XAXIS, VAL_AUTOSCALE, 0, 0);
    plotY(std::vector<double>(4000, 1.0));
    GetAxisScalingMode(panel, GRAPH, VAL_XAXIS, nullptr, &lo, &hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 4000.0);
}

TEST_F(GraphTest, AxisItemsReplaceTheNumbersOfTheirAxis) {
    const zui::GraphAxis &x = graph()->axis(VAL_XAXIS);
    EXPECT_FALSE(x.itemsOnly);
    EXPECT_EQ(InsertAxisItem(panel, GRAPH, VAL_XAXIS, -1, "10:00:20", 10.0), 0);
    EXPECT_EQ(InsertAxisItem(panel, GRAPH, VAL_XAXIS, -1, "10:00:40", 20.0), 0);
    EXPECT_EQ(InsertAxisItem(panel, GRAPH, VAL_XAXIS, 0, "10:00:00", 0.0), 0);
    EXPECT_LT(InsertAxisItem(panel, GRAPH, VAL_XAXIS, 9, "x", 0.0), 0);
    ASSERT_EQ(x.items.size(), 3u);
    EXPECT_TRUE(x.itemsOnly);
    EXPECT_EQ(x.items[0].first, "10:00:00");
    EXPECT_EQ(x.items[2].second, 20.0);
    // CP1252 text arrives as Unicode.
    InsertAxisItem(panel, GRAPH, VAL_XAXIS, -1, "\xB5W", 30.0);
    EXPECT_EQ(x.items[3].first, QString::fromUtf8("\u00B5W"));

    EXPECT_EQ(DeleteAxisItem(panel, GRAPH, VAL_XAXIS, 1, 2), 0);
    ASSERT_EQ(x.items.size(), 2u);
    EXPECT_EQ(x.items[1].second, 30.0);
    EXPECT_LT(DeleteAxisItem(panel, GRAPH, VAL_XAXIS, 3, -1), 0);
    EXPECT_EQ(DeleteAxisItem(panel, GRAPH, VAL_XAXIS, 0, -1), 0);
    EXPECT_TRUE(x.items.empty());
    EXPECT_TRUE(x.itemsOnly);  // an emptied axis shows no numbers either
    EXPECT_FALSE(graph()->axis(VAL_LEFT_YAXIS).itemsOnly);
}

// The plot area leaves room for the widest label of the y axis as the graph's font of the moment
// draws it: after a change of font the labels are measured again.
TEST_F(GraphTest, TheLabelsAreMeasuredAgainInANewFont) {
    const QString widest = "300 V/m";
    SetAxisScalingMode(panel, GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 300.0);
    InsertAxisItem(panel, GRAPH, VAL_LEFT_YAXIS, -1, "0", 0.0);
    InsertAxisItem(panel, GRAPH, VAL_LEFT_YAXIS, -1, "300 V/m", 300.0);
    const double before = view()->plotArea().left();
    const double widthBefore = QFontMetricsF(view()->font()).horizontalAdvance(widest);
    QFont larger = view()->font();
    larger.setPointSizeF(larger.pointSizeF() * 3);
    view()->setFont(larger);
    const double widthAfter = QFontMetricsF(larger).horizontalAdvance(widest);
    ASSERT_GT(widthAfter, widthBefore + 10);
    EXPECT_DOUBLE_EQ(view()->plotArea().left() - before, widthAfter - widthBefore);
}

TEST_F(GraphTest, CursorOneSnapsToTheNearestPointAndCursorsTwoAndThreeAreFree) {
    SetAxisScalingMode(panel, GRAPH, VAL_XAXIS, VAL_MANUAL, 0.0, 10.0);
    SetAxisScalingMode(panel, GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 10.0);
    int plot, point;
    double x, y;
    GetGraphCursorIndex(panel, GRAPH, 1, &plot, &point);
    EXPECT_EQ(plot, -1);  // no plot, no point
    EXPECT_EQ(point, -1);

    int a = plotY({1, 5, 3, 8});
    int line = PlotLine(panel, GRAPH, 0.0, 9.0, 10.0, 9.0, VAL_BLACK);
    GetGraphCursorIndex(panel, GRAPH, 1, &plot, &point);
    EXPECT_EQ(plot, a);  // a plot on an empty graph takes the cursor
    EXPECT_EQ(point, 0);

    struct Case {
        double x, y;
        int plot, point;
    } cases[] = {{1.1, 4.8, a, 1}, {2.9, 3.4, a, 2}, {9.5, 8.9, line, 1}, {3.2, 8.3, a, 3}};
    for (const Case &c : cases) {
        SetGraphCursor(panel, GRAPH, 1, c.x, c.y);
        GetGraphCursorIndex(panel, GRAPH, 1, &plot, &point);
        EXPECT_EQ(plot, c.plot) << c.x;
        EXPECT_EQ(point, c.point) << c.x;
    }
    GetGraphCursor(panel, GRAPH, 1, &x, &y);
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(y, 8.0);

    EXPECT_EQ(SetGraphCursorIndex(panel, GRAPH, 1, a, 2), 0);
    GetGraphCursorIndex(panel, GRAPH, 1, &plot, &point);
    EXPECT_EQ(point, 2);
    EXPECT_LT(SetGraphCursorIndex(panel, GRAPH, 1, a, 4), 0);
    EXPECT_LT(SetGraphCursorIndex(panel, GRAPH, 1, a + 100, 0), 0);
    EXPECT_LT(GetGraphCursor(panel, GRAPH, 2, &x, &y), 0);  // only one cursor yet

    // Deleting the cursor's plot moves it to what is left; deleting everything leaves it on none.
    DeleteGraphPlot(panel, GRAPH, a, VAL_IMMEDIATE_DRAW);
    GetGraphCursorIndex(panel, GRAPH, 1, &plot, &point);
    EXPECT_EQ(plot, line);
    DeleteGraphPlot(panel, GRAPH, -1, VAL_IMMEDIATE_DRAW);
    GetGraphCursorIndex(panel, GRAPH, 1, &plot, &point);
    EXPECT_EQ(plot, -1);
    EXPECT_EQ(point, -1);

    ASSERT_EQ(SetCtrlAttribute(panel, GRAPH, ATTR_NUM_CURSORS, 3), 0);
    EXPECT_LT(SetCtrlAttribute(panel, GRAPH, ATTR_NUM_CURSORS, 4), 0);
    int n = 0;
    GetCtrlAttribute(panel, GRAPH, ATTR_NUM_CURSORS, &n);
    EXPECT_EQ(n, 3);
    plotY({1, 5, 3, 8});
    SetGraphCursor(panel, GRAPH, 2, 1.3, 2.2);
    GetGraphCursor(panel, GRAPH, 2, &x, &y);
    EXPECT_EQ(x, 1.3);
    EXPECT_EQ(y, 2.2);
    GetGraphCursorIndex(panel, GRAPH, 2, &plot, &point);
    EXPECT_EQ(plot, -1);
    EXPECT_EQ(SetCursorAttribute(panel, GRAPH, 2, ATTR_CROSS_HAIR_STYLE, 18), 0);
    EXPECT_EQ(SetCursorAttribute(panel, GRAPH, 3, ATTR_CURSOR_COLOR, 0x123456), 0);
    EXPECT_EQ(graph()->cursor(3).colour, 0x123456);
    EXPECT_LT(SetCursorAttribute(panel, GRAPH, 2, ATTR_CROSS_HAIR_STYLE, 99), 0);
}

TEST_F(GraphTest, DraggingACursorReportsChangesThenACommit) {
    SetAxisScalingMode(panel, GRAPH, VAL_XAXIS, VAL_MANUAL, 0.0, 10.0);
    SetAxisScalingMode(panel, GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 10.0);
    int a = plotY({1, 5, 3, 8, 2});
    SetGraphCursorIndex(panel, GRAPH, 1, a, 0);
    QWidget *w = view();

    press(w, view()->toPixel(0.0, 1.0));
    moveTo(w, view()->toPixel(1.2, 4.0));
    moveTo(w, view()->toPixel(1.1, 4.5));  // still nearest point 1: no change to report
    moveTo(w, view()->toPixel(3.0, 7.0));
    release(w, view()->toPixel(3.0, 7.0));
    ASSERT_EQ(codes(), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_VAL_CHANGED, EVENT_COMMIT}));
    EXPECT_EQ(g_events[0].stored, 1);  // the cursor has already moved when the event comes
    EXPECT_EQ(g_events[1].stored, 3);
    EXPECT_EQ(g_events[2].stored, 3);
    EXPECT_EQ(g_events[2].data1, 1);  // cursor number

    // The arrow keys step cursor 1 along its plot, up to its ends.
    g_events.clear();
    key(w, Qt::Key_Right);
    key(w, Qt::Key_Right);
    int plot, point;
    GetGraphCursorIndex(panel, GRAPH, 1, &plot, &point);
    EXPECT_EQ(point, 4);
    EXPECT_EQ(codes(), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    key(w, Qt::Key_Left);
    GetGraphCursorIndex(panel, GRAPH, 1, &plot, &point);
    EXPECT_EQ(point, 3);

    // A free cursor is taken by its line and follows the mouse within the axes.
    SetCtrlAttribute(panel, GRAPH, ATTR_NUM_CURSORS, 3);
    SetGraphCursor(panel, GRAPH, 2, 6.0, 6.0);
    SetGraphCursor(panel, GRAPH, 3, 9.0, 1.0);
    g_events.clear();
    press(w, view()->toPixel(6.0, 2.0));
    moveTo(w, view()->toPixel(7.5, 2.5));
    moveTo(w, view()->toPixel(14.0, 2.5));
    release(w, view()->toPixel(14.0, 2.5));
    double x, y;
    GetGraphCursor(panel, GRAPH, 2, &x, &y);
    EXPECT_NEAR(x, 10.0, 1e-9);
    EXPECT_NEAR(y, 2.5, 0.1);
    GetGraphCursor(panel, GRAPH, 3, &x, &y);
    EXPECT_EQ(x, 9.0);
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.back().event, EVENT_COMMIT);
    EXPECT_EQ(g_events.back().data1, 2);
    GetGraphCursorIndex(panel, GRAPH, 1, &plot, &point);
    EXPECT_EQ(point, 3);  // cursor 1 stayed
}

TEST_F(GraphTest, GraphAttributesHoldTheDisplayAids) {
    struct Case {
        int attribute, value;
    } cases[] = {{ATTR_XGRID_VISIBLE, 1}, {ATTR_YGRID_VISIBLE, 1}, {ATTR_GRID_COLOR, 0x0000FF},
                 {ATTR_PLOT_BGCOLOR, 0x102030}, {ATTR_LEFT, 110}, {ATTR_WIDTH, 490}};
    for (const Case &c : cases) {
        EXPECT_EQ(SetCtrlAttribute(panel, GRAPH, c.attribute, c.value), 0);
        int v = -1;
        GetCtrlAttribute(panel, GRAPH, c.attribute, &v);
        EXPECT_EQ(v, c.value) << c.attribute;
    }
    EXPECT_EQ(view()->geometry(), QRect(110, 0, 490, 280));
    // The plot background is painted with the colour given.
    QImage img(view()->size(), QImage::Format_RGB32);
    view()->render(&img);
    QPointF inside = view()->plotArea().center() + QPointF(3.5, 3.5);
    EXPECT_EQ(img.pixelColor(inside.toPoint()), QColor(0x10, 0x20, 0x30));
}

TEST_F(GraphTest, EveryPixelGetsTheFrameOrThePlotColour) {
    const QColor frame(0xC0, 0xC0, 0xC0), plot(0x10, 0x20, 0x30), unpainted(Qt::magenta);
    SetCtrlAttribute(panel, GRAPH, ATTR_PLOT_BGCOLOR, 0x102030);
    struct Case {
        int width, height;
        double ymin, ymax;
        const char *title;
    } cases[] = {{600, 280, 0.0, 1.0, ""}, {333, 151, -12345.0, 99999.0, "Graph"}, {97, 61, 0.25, 0.75, "G"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SetCtrlAttribute(panel, GRAPH, ATTR_WIDTH, c.width);
        SetCtrlAttribute(panel, GRAPH, ATTR_HEIGHT, c.height);
        SetCtrlAttribute(panel, GRAPH, ATTR_LABEL_TEXT, c.title);
        SetAxisScalingMode(panel, GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, c.ymin, c.ymax);
        QImage img(view()->size(), QImage::Format_RGB32);
        img.fill(unpainted);
        view()->render(&img);
        int left = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) left += img.pixelColor(x, y) == unpainted;
        EXPECT_EQ(left, 0) << "pixels the paint left as they were";
        // The plot colour reaches the outline on every side; beyond it lies the frame colour.
        const QRectF a = view()->plotArea();
        const QPoint centre = a.center().toPoint();
        for (QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
            QPoint p = centre;
            while (img.rect().contains(p) && img.pixelColor(p) == plot) p += step;
            ASSERT_TRUE(img.rect().contains(p));
            EXPECT_EQ(img.pixelColor(p), QColor(Qt::black)) << "outline at " << p.x() << "," << p.y();
        }
        EXPECT_EQ(img.pixelColor(QPointF(a.right() + 3, a.top() - 2).toPoint()), frame);
        EXPECT_EQ(img.pixelColor(img.width() - 1, img.height() - 1), frame);
    }
}

// Also on a screen at twice the scale, where every line is two device pixels wide.
TEST_F(GraphTest, TimedRedrawOf4000PointsTakesAFewMilliseconds) {
    std::vector<double> y(4000);
    for (int i = 0; i < 4000; ++i) y[i] = 50.0 + 40.0 * std::sin(i * 0.05) + (i % 7);
    SetAxisScalingMode(panel, GRAPH, VAL_XAXIS, VAL_MANUAL, 0.0, 4000.0);
    SetCtrlAttribute(panel, GRAPH, ATTR_XGRID_VISIBLE, 1);
    SetCtrlAttribute(panel, GRAPH, ATTR_YGRID_VISIBLE, 1);
    struct Style {
        const char *name;
        int plotStyle, lineStyle;
    } styles[] = {{"thin line", VAL_THIN_LINE, VAL_SOLID},
                  {"connected points", VAL_CONNECTED_POINTS, VAL_SOLID},
                  {"dotted line", VAL_THIN_LINE, VAL_DOT}};
    for (int scale : {1, 2}) {
        QImage img(view()->size() * scale, QImage::Format_RGB32);
        img.setDevicePixelRatio(scale);
        for (const Style &s : styles) {
            double best = 1e9;
            for (int round = 0; round < 5; ++round) {
                QElapsedTimer t;
                t.start();
                // One real-time tick: everything deleted, the curve and two alarm lines plotted, one paint.
                DeleteGraphPlot(panel, GRAPH, -1, VAL_IMMEDIATE_DRAW);
                PlotY(panel, GRAPH, y.data(), int(y.size()), VAL_DOUBLE, s.plotStyle, VAL_EMPTY_SQUARE, s.lineStyle,
                      1, VAL_RED);
                PlotLine(panel, GRAPH, 0.0, 20.0, 4000.0, 20.0, VAL_BLACK);
                PlotLine(panel, GRAPH, 0.0, 80.0, 4000.0, 80.0, VAL_BLACK);
                view()->render(&img);
                best = std::min(best, t.nsecsElapsed() / 1e6);
            }
            std::printf("4000-point tick and redraw at scale %d, best of 5: %s %.2f ms\n", scale, s.name, best);
            EXPECT_LT(best, 20.0) << s.name << " at scale " << scale;
            // The curve is on the picture.
            QPoint p = view()->toPixel(2000.0, y[2000]).toPoint() * scale;
            bool red = false;
            for (int dy = -3 * scale; dy <= 3 * scale; ++dy)
                red = red || img.pixelColor(p + QPoint(0, dy)) == QColor(Qt::red);
            EXPECT_TRUE(red) << s.name << " at scale " << scale;
        }
    }
}

// The longest run of `colour` among the `reach` device pixels on either side of `at` along `step`.
int runOf(const QImage &img, QPoint at, QPoint step, const QColor &colour, int reach) {
    int best = 0, run = 0;
    for (int k = -reach; k <= reach; ++k) {
        QPoint q = at + k * step;
        run = img.rect().contains(q) && img.pixelColor(q) == colour ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// Curves, grid, cursors and frame are one logical pixel wide, the fat line two, at scale 1 as on a
// screen at twice the scale, and dots and dashes keep their length in logical pixels.
TEST_F(GraphTest, LinesKeepTheirWidthInLogicalPixelsAtEveryScale) {
    SetAxisScalingMode(panel, GRAPH, VAL_XAXIS, VAL_MANUAL, 0.0, 40.0);
    SetAxisScalingMode(panel, GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 10.0);  // grid lines at every 2
    SetCtrlAttribute(panel, GRAPH, ATTR_XGRID_VISIBLE, 1);
    SetCtrlAttribute(panel, GRAPH, ATTR_YGRID_VISIBLE, 1);
    SetCtrlAttribute(panel, GRAPH, ATTR_GRID_COLOR, 0x808000);
    const int solid = 0xFF0000, dotted = 0x00FF00, fat = 0xFF00FF, dashed = 0x0000FF;
    struct Curve {
        double y;
        int plotStyle, lineStyle, colour;
    } curves[] = {{3.0, VAL_THIN_LINE, VAL_SOLID, solid},
                  {5.0, VAL_THIN_LINE, VAL_DOT, dotted},
                  {7.0, VAL_FAT_LINE, VAL_SOLID, fat},
                  {9.0, VAL_THIN_LINE, VAL_DASH, dashed}};
    for (const Curve &c : curves) {
        double x[2] = {0.0, 40.0}, y[2] = {c.y, c.y};
        PlotXY(panel, GRAPH, x, y, 2, VAL_DOUBLE, VAL_DOUBLE, c.plotStyle, VAL_NO_POINT, c.lineStyle, 1, c.colour);
    }
    SetCtrlAttribute(panel, GRAPH, ATTR_NUM_CURSORS, 3);
    const int cursor1 = 0x00FFFF, cursor2 = 0xFFFF00, cursor3 = 0x800080;
    SetCursorAttribute(panel, GRAPH, 1, ATTR_CURSOR_COLOR, cursor1);
    SetCursorAttribute(panel, GRAPH, 2, ATTR_CURSOR_COLOR, cursor2);
    SetCursorAttribute(panel, GRAPH, 2, ATTR_CROSS_HAIR_STYLE, VAL_DASHED_LONG_CROSS);
    SetCursorAttribute(panel, GRAPH, 3, ATTR_CURSOR_COLOR, cursor3);
    PlotLine(panel, GRAPH, 0.0, 8.0, 1.0, 8.0, VAL_BLACK);  // for cursor 1 to snap to, off the curves
    SetGraphCursor(panel, GRAPH, 1, 1.0, 8.0);
    SetGraphCursor(panel, GRAPH, 2, 17.3, 0.7);
    SetGraphCursor(panel, GRAPH, 3, 31.7, 1.3);

    // Where each line is crossed (x, y in graph units), and its width and run along it in logical
    // pixels (0: not measured).
    struct Line {
        const char *what;
        double x, y;
        bool horizontal;
        int colour;
        int width, longestRun;
    } lines[] = {
        {"solid curve", 24.5, 3.0, true, solid, 1, 0},
        {"dotted curve", 24.5, 5.0, true, dotted, 1, 1},
        {"fat line", 24.5, 7.0, true, fat, 2, 0},
        {"dashed curve", 24.5, 9.0, true, dashed, 1, 4},
        {"vertical grid line", 10.0, 4.5, false, 0x808000, 1, 0},
        {"horizontal grid line", 24.5, 6.0, true, 0x808000, 1, 0},
        {"cursor 1", 1.0, 4.5, false, cursor1, 1, 0},
        {"cursor 1, across", 24.5, 8.0, true, cursor1, 1, 0},
        {"cursor 2, dashed", 17.3, 4.5, false, cursor2, 1, 4},
        {"cursor 2, dashed across", 24.5, 0.7, true, cursor2, 1, 4},
        {"cursor 3", 31.7, 4.5, false, cursor3, 1, 0},
        {"cursor 3, across", 24.5, 1.3, true, cursor3, 1, 0},
    };
    for (int scale : {1, 2}) {
        QImage img(view()->size() * scale, QImage::Format_RGB32);
        img.setDevicePixelRatio(scale);
        view()->render(&img);
        for (const Line &l : lines) {
            SCOPED_TRACE(std::string(l.what) + " at scale " + std::to_string(scale));
            const QPoint at = (view()->toPixel(l.x, l.y) * scale).toPoint();
            const QPoint across = l.horizontal ? QPoint(0, 1) : QPoint(1, 0);
            const QPoint along = l.horizontal ? QPoint(1, 0) : QPoint(0, 1);
            // Over two patterns of a dotted or dashed line, the widest place and the longest dot or dash.
            int width = 0, run = 0;
            for (int k = -6 * scale; k <= 6 * scale; ++k)
                width = std::max(width, runOf(img, at + k * along, across, zui::rgb(l.colour), 4 * scale));
            for (int k = -4 * scale; k <= 4 * scale; ++k)
                run = std::max(run, runOf(img, at + k * across, along, zui::rgb(l.colour), 6 * scale));
            EXPECT_EQ(width, l.width * scale);
            if (l.longestRun) EXPECT_EQ(run, l.longestRun * scale);
        }
        // The plot area's frame.
        const QRectF a = view()->plotArea();
        EXPECT_EQ(runOf(img, (QPointF(a.left() + 5, a.top()) * scale).toPoint(), QPoint(0, 1), Qt::black, 4 * scale),
                  scale);
    }
}

// ---- scroll bar -----------------------------------------------------------------------------

class ScrollBarTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        ASSERT_EQ(ScrollBar_ConvertFromGraph(panel, BAR, BarEvents, nullptr), 0);
        // As the program sets it up at start.
        ScrollBar_SetAttribute(panel, BAR, ATTR_SB_HEIGHT, 16);
        ScrollBar_SetAttribute(panel, BAR, ATTR_SB_MIN, 0);
        ScrollBar_SetAttribute(panel, BAR, ATTR_SB_MAX, 4000);
        ScrollBar_SetAttribute(panel, BAR, ATTR_SB_PAGE_SIZE, 40);
        ScrollBar_SetAttribute(panel, BAR, ATTR_SB_PROPORTIONAL_THUMB, 1);
        QApplication::processEvents();
        g_events.clear();
    }
    zui::ScrollBarWidget *bar() {
        return dynamic_cast<zui::ScrollBarControl *>(zui::controlOf(panel, BAR))->view();
    }
    int value() {
        int v = -1;
        ScrollBar_GetAttribute(panel, BAR, ATTR_SB_VALUE, &v);
        return v;
    }
    void click(QPoint p) {
        press(bar(), p);
        release(bar(), p);
    }
    std::vector<Event> events() const { return g_events; }
};

bool operator==(const Event &a, const Event &b) {
    return a.event == b.event && a.data1 == b.data1 && a.stored == b.stored;
}
void PrintTo(const Event &e, std::ostream *os) { *os << "{" << e.event << "," << e.data1 << "," << e.stored << "}"; }

TEST_F(ScrollBarTest, TakesTheGraphsPlaceAndAttributes) {
    int v = 0;
    GetCtrlAttribute(panel, BAR, ATTR_TOP, &v);
    EXPECT_EQ(v, 300);
    GetCtrlAttribute(panel, BAR, ATTR_HEIGHT, &v);
    EXPECT_EQ(v, 16);
    EXPECT_LT(PlotY(panel, BAR, nullptr, 0, VAL_DOUBLE, 0, 0, 0, 1, 0), 0);  // no longer a graph
    EXPECT_LT(ScrollBar_ConvertFromGraph(panel, BAR, BarEvents, nullptr), 0);
    EXPECT_LT(ScrollBar_SetAttribute(panel, GRAPH + 10, ATTR_SB_VALUE, 1), 0);

    // The window layout and the legend strip move and size it.
    EXPECT_EQ(SetCtrlAttribute(panel, BAR, ATTR_LEFT, 109), 0);
    EXPECT_EQ(ScrollBar_SetAttribute(panel, BAR, ATTR_SB_WIDTH, 491), 0);
    EXPECT_EQ(bar()->geometry(), QRect(109, 300, 491, 16));

    // Values from code stay within the range and call nothing.
    struct Case {
        int attribute, set, expect;
    } cases[] = {{ATTR_SB_VALUE, 3990, 3990}, {ATTR_SB_VALUE, 5000, 4000}, {ATTR_SB_VALUE, -3, 0},
                 {ATTR_SB_PAGE_SIZE, 4000, 4000}, {ATTR_SB_MAX, 4000, 4000}};
    for (const Case &c : cases) {
        ScrollBar_SetAttribute(panel, BAR, c.attribute, c.set);
        ScrollBar_GetAttribute(panel, BAR, c.attribute, &v);
        EXPECT_EQ(v, c.expect);
    }
    EXPECT_TRUE(g_events.empty());
}

// The edges of the arrow buttons and the thumb, raised or pressed, are two lines of one logical
// pixel each on every side, at scale 1 as on a screen at twice the scale: a raised button is lit
// from its top left, a pressed one from its bottom right.
TEST_F(ScrollBarTest, ButtonEdgesAreTwoLinesOfOneLogicalPixelOnEverySideAtEveryScale) {
    ScrollBar_SetAttribute(panel, BAR, ATTR_SB_VALUE, 2000);
    press(bar(), bar()->decArrow().center());  // held down: sunken
    const QPalette &pal = bar()->palette();
    const QRgb light = pal.light().color().rgb(), shadow = pal.shadow().color().rgb(),
               dark = pal.dark().color().rgb(), face = pal.button().color().rgb();
    ASSERT_EQ(QSet<QRgb>({light, shadow, dark, face}).size(), 4)
        << "the edge colours tell the lines apart";
    enum Side { LEFT, RIGHT, TOP, BOTTOM };
    const char *sideName[] = {"left", "right", "top", "bottom"};
    struct Edge {
        const char *what;
        QRect button;
        Side side;
        QRgb outer, inner;  // an inner line in the face's colour shows no border with the face
    } edges[] = {
        {"pressed arrow", bar()->decArrow(), LEFT, shadow, dark},
        {"pressed arrow", bar()->decArrow(), TOP, shadow, dark},
        {"pressed arrow", bar()->decArrow(), RIGHT, light, face},
        {"pressed arrow", bar()->decArrow(), BOTTOM, light, face},
        {"raised arrow", bar()->incArrow(), LEFT, light, face},
        {"raised arrow", bar()->incArrow(), TOP, light, face},
        {"raised arrow", bar()->incArrow(), RIGHT, shadow, dark},
        {"raised arrow", bar()->incArrow(), BOTTOM, shadow, dark},
        {"thumb", bar()->thumb(), LEFT, light, face},
        {"thumb", bar()->thumb(), TOP, light, face},
        {"thumb", bar()->thumb(), RIGHT, shadow, dark},
        {"thumb", bar()->thumb(), BOTTOM, shadow, dark},
    };
    for (int scale : {1, 2}) {
        QImage img(bar()->size() * scale, QImage::Format_RGB32);
        img.setDevicePixelRatio(scale);
        bar()->render(&img);
        for (const Edge &e : edges) {
            SCOPED_TRACE(std::string(e.what) + ", " + sideName[e.side] + " edge at scale " + std::to_string(scale));
            // From the edge's outermost device pixel inwards: left and right edges across the
            // middle, top and bottom ones two pixels in from the left, clear of the arrow.
            const QRect b(e.button.topLeft() * scale, e.button.size() * scale);
            const int midY = e.button.center().y() * scale, nearX = (e.button.left() + 2) * scale;
            const QPoint start = e.side == LEFT    ? QPoint(b.left(), midY)
                                 : e.side == RIGHT ? QPoint(b.right(), midY)
                                 : e.side == TOP   ? QPoint(nearX, b.top())
                                                   : QPoint(nearX, b.bottom());
            const QPoint inwards = e.side == LEFT ? QPoint(1, 0)
                                   : e.side == RIGHT ? QPoint(-1, 0)
                                   : e.side == TOP   ? QPoint(0, 1)
                                                     : QPoint(0, -1);
            auto colourAt = [&](int depth) { return img.pixel(start + depth * inwards); };
            auto runFrom = [&](int depth) {
                const QRgb c = colourAt(depth);
                int n = 0;
                while (n <= 4 * scale && colourAt(depth + n) == c) ++n;
                return n;
            };
            EXPECT_EQ(colourAt(0), e.outer) << "outer line";
            EXPECT_EQ(runFrom(0), scale) << "outer line";
            EXPECT_EQ(colourAt(scale), e.inner) << "inner line";
            if (e.inner != face) EXPECT_EQ(runFrom(scale), scale) << "inner line";
        }
    }
    release(bar(), bar()->decArrow().center());
}

TEST_F(ScrollBarTest, ArrowsStepByOneAndNotifyBeforeTheMove) {
    QPoint inc = bar()->incArrow().center(), dec = bar()->decArrow().center();
    click(inc);
    // Code 2 sees the old position with the proposed one; code 6 comes after, with it stored.
    EXPECT_EQ(events(), (std::vector<Event>{{EVENT_SB_LINE_INC, 1, 0}, {EVENT_SB_END_SCROLL, 1, 1}}));
    g_events.clear();
    click(dec);
    click(dec);  // at the minimum: nothing to move, only the end of the action
    EXPECT_EQ(events(), (std::vector<Event>{{EVENT_SB_LINE_DEC, 0, 1}, {EVENT_SB_END_SCROLL, 0, 0},
                                            {EVENT_SB_END_SCROLL, 0, 0}}));
    EXPECT_EQ(value(), 0);

    // Holding the arrow repeats the step.
    g_events.clear();
    press(bar(), inc);
    bar()->repeat();
    bar()->repeat();
    release(bar(), inc);
    EXPECT_EQ(value(), 3);
    EXPECT_EQ(events().back(), (Event{EVENT_SB_END_SCROLL, 3, 3}));

    // A refused step leaves the bar where it was.
    g_events.clear();
    g_refuse = EVENT_SB_LINE_INC;
    click(inc);
    EXPECT_EQ(value(), 3);
    EXPECT_EQ(events(), (std::vector<Event>{{EVENT_SB_LINE_INC, 4, 3}, {EVENT_SB_END_SCROLL, 3, 3}}));
}

TEST_F(ScrollBarTest, TrackClicksStepByAPageAndStopAtTheEnds) {
    QRect t = bar()->thumb();
    QPoint right(bar()->incArrow().left() - 2, 8);
    click(right);
    EXPECT_EQ(events(), (std::vector<Event>{{EVENT_SB_PAGE_INC, 40, 0}, {EVENT_SB_END_SCROLL, 40, 40}}));
    EXPECT_GT(bar()->thumb().left(), t.left());

    ScrollBar_SetAttribute(panel, BAR, ATTR_SB_VALUE, 3990);
    g_events.clear();
    click(QPoint(bar()->incArrow().left() - 1, 8));
    // The step is cut at the maximum; once there, the thumb covers the track's end.
    EXPECT_EQ(events().front(), (Event{EVENT_SB_PAGE_INC, 4000, 3990}));
    EXPECT_EQ(value(), 4000);

    g_events.clear();
    QPoint left(bar()->decArrow().right() + 2, 8);
    press(bar(), left);
    for (int i = 0; i < 200; ++i) bar()->repeat();  // held: pages back until the thumb reaches the mouse
    release(bar(), left);
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(events().back(), (Event{EVENT_SB_END_SCROLL, 0, 0}));
    for (size_t i = 0; i + 1 < g_events.size(); ++i) EXPECT_EQ(g_events[i].event, EVENT_SB_PAGE_DEC);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenEnds) {
    QRect t = bar()->thumb();
    QPoint grab = t.center();
    press(bar(), grab);
    moveTo(bar(), grab + QPoint(100, 0));
    moveTo(bar(), grab + QPoint(200, 0));
    release(bar(), grab + QPoint(200, 0));
    ASSERT_EQ(g_events.size(), 3u);
    EXPECT_EQ(g_events[0].event, EVENT_SB_THUMB_TRACK);
    EXPECT_EQ(g_events[0].stored, 0);
    EXPECT_EQ(g_events[1].event, EVENT_SB_THUMB_TRACK);
    EXPECT_GT(g_events[1].data1, g_events[0].data1);
    EXPECT_EQ(g_events[1].stored, g_events[0].data1);  // the stored value is one notification behind
    EXPECT_EQ(g_events[2], (Event{EVENT_SB_END_SCROLL, g_events[1].data1, g_events[1].data1}));

    // Dragged past the end, the bar stops at its maximum.
    g_events.clear();
    press(bar(), bar()->thumb().center());
    moveTo(bar(), QPoint(bar()->width() + 300, 8));
    release(bar(), QPoint(bar()->width() + 300, 8));
    EXPECT_EQ(value(), 4000);
}

TEST_F(ScrollBarTest, KeysMoveTheBarAndEndTheirAction) {
    key(bar(), Qt::Key_Right);
    key(bar(), Qt::Key_PageDown);
    key(bar(), Qt::Key_Home);
    key(bar(), Qt::Key_Home);  // nothing moves: no notification at all
    EXPECT_EQ(events(), (std::vector<Event>{{EVENT_SB_LINE_INC, 1, 0},
                                            {EVENT_SB_END_SCROLL, 1, 1},
                                            {EVENT_SB_PAGE_INC, 41, 1},
                                            {EVENT_SB_END_SCROLL, 41, 41},
                                            {EVENT_SB_THUMB_TRACK, 0, 41},
                                            {EVENT_SB_END_SCROLL, 0, 0}}));
}

}  // namespace
