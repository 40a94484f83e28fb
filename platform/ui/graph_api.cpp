// The graph calls of userint.h, on the graph control of graph_control.h.
#include "cp1252.h"
#include "graph_control.h"
#include "../userint.h"

using namespace zui;

namespace {

// Sets *error to UIE_BAD_PANEL, to UIE_BAD_CONTROL when the control is missing or is not a graph
// (the dynamic_cast fails), or to 0; each caller returns that code when the result is null.
GraphControl *graphOf(int panel, int control, int *error) {
    if (!panelOf(panel)) {
        *error = UIE_BAD_PANEL;
        return nullptr;
    }
    auto *g = dynamic_cast<GraphControl *>(controlOf(panel, control));
    *error = g ? 0 : UIE_BAD_CONTROL;
    return g;
}

// Each style must lie inside its contiguous enum range from graph_api.h, and a marker must appear
// at least every point.
bool validPlotStyles(int plotStyle, int pointStyle, int lineStyle, int pointFrequency) {
    return plotStyle >= VAL_THIN_LINE && plotStyle <= VAL_FAT_LINE && pointStyle >= VAL_EMPTY_SQUARE &&
           pointStyle <= VAL_NO_POINT && lineStyle >= VAL_SOLID && lineStyle <= VAL_DASH_DOT_DOT &&
           pointFrequency >= 1;
}

// The graph is resolved before the count and styles are checked, so a bad panel or control is
// reported ahead of a bad value. The data are copied into the GraphPlot, and the call answers the
// new plot handle.
int addPlot(int panel, int control, const double *x, const double *y, int n, int plotStyle,
            int pointStyle, int lineStyle, int pointFrequency, int colour) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    // A negative count passes the Plot calls' checks and is rejected here.
    if (n < 0) return UIE_BAD_VALUE;
    if (!validPlotStyles(plotStyle, pointStyle, lineStyle, pointFrequency)) return UIE_BAD_VALUE;
    GraphPlot p;
    // A null x leaves the x vector empty, which is how PlotY gets the index as its x.
    if (x) p.x.assign(x, x + n);
    p.y.assign(y, y + n);
    p.plotStyle = plotStyle;
    p.pointStyle = pointStyle;
    p.lineStyle = lineStyle;
    p.pointFrequency = pointFrequency;
    p.colour = colour;
    return g->addPlot(std::move(p));
}

}  // namespace

int PlotXY(int panel, int control, void *xArray, void *yArray, int numberOfPoints, int xDataType,
           int yDataType, int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int colour) {
    // Only double arrays are accepted, whatever the count.
    if (xDataType != VAL_DOUBLE || yDataType != VAL_DOUBLE) return UIE_BAD_VALUE;
    if (numberOfPoints > 0 && (!xArray || !yArray)) return UIE_BAD_VALUE;
    // With no points and a null array, the pointer is aimed at a static zero so that the copy in
    // addPlot gets a valid pointer with an empty range.
    static const double none = 0.0;
    const double *x = xArray ? static_cast<const double *>(xArray) : &none;
    const double *y = yArray ? static_cast<const double *>(yArray) : &none;
    return addPlot(panel, control, x, y, numberOfPoints, plotStyle, pointStyle, lineStyle,
                   pointFrequency, colour);
}

int PlotY(int panel, int control, void *yArray, int numberOfPoints, int yDataType, int plotStyle,
          int pointStyle, int lineStyle, int pointFrequency, int colour) {
    if (yDataType != VAL_DOUBLE) return UIE_BAD_VALUE;
    if (numberOfPoints > 0 && !yArray) return UIE_BAD_VALUE;
    static const double none = 0.0;
    const double *y = yArray ? static_cast<const double *>(yArray) : &none;
    return addPlot(panel, control, nullptr, y, numberOfPoints, plotStyle, pointStyle, lineStyle,
                   pointFrequency, colour);
}

int PlotLine(int panel, int control, double x1, double y1, double x2, double y2, int colour) {
    const double x[2] = {x1, x2}, y[2] = {y1, y2};
    // A two-point thin solid line; the point style passed has no effect, because a VAL_THIN_LINE
    // plot draws no markers.
    return addPlot(panel, control, x, y, 2, VAL_THIN_LINE, VAL_EMPTY_SQUARE, VAL_SOLID, 1, colour);
}

int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    // The refresh mode and the handle are both validated by the control.
    return g->deletePlot(plotHandle, refresh);
}

int SetPlotAttribute(int panel, int control, int plotHandle, int attribute, int value) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    GraphPlot *p = g->plot(plotHandle);
    // An unknown handle is a bad value, not a bad attribute.
    if (!p) return UIE_BAD_VALUE;
    switch (attribute) {
    // The colour is stored as given, without a range check.
    case ATTR_TRACE_COLOR: p->colour = value; break;
    case ATTR_TRACE_STYLE:
        if (value < VAL_THIN_LINE || value > VAL_FAT_LINE) return UIE_BAD_VALUE;
        p->plotStyle = value;
        break;
    default: return UIE_BAD_ATTRIBUTE;
    }
    // Marks the graph for repainting only after a change was accepted.
    g->changed();
    return 0;
}

int SetAxisScalingMode(int panel, int control, int axis, int axisScaling, double min, double max) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    return g->setScaling(axis, axisScaling, min, max);
}

int GetAxisScalingMode(int panel, int control, int axis, int *axisScaling, double *min, double *max) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    return g->getScaling(axis, axisScaling, min, max);
}

int InsertAxisItem(int panel, int control, int axis, int index, const char *itemLabel, double itemValue) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    // A null label is taken as empty.
    return g->insertItem(axis, index, fromCp(itemLabel ? itemLabel : ""), itemValue);
}

int DeleteAxisItem(int panel, int control, int axis, int index, int numberOfItems) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    return g->deleteItems(axis, index, numberOfItems);
}

int SetGraphCursorIndex(int panel, int control, int cursorNumber, int plotHandle, int pointIndex) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    return g->setCursorIndex(cursorNumber, plotHandle, pointIndex);
}

int GetGraphCursorIndex(int panel, int control, int cursorNumber, int *plotHandle, int *pointIndex) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    // Checked against the cursor count that is live now, before the cursor is read.
    if (cursorNumber < 1 || cursorNumber > g->numCursors()) return UIE_INDEX_OUT_OF_RANGE;
    const GraphCursor &c = g->cursor(cursorNumber);
    // A handle and index are reported only for a snapping cursor that sits on a plot; a free
    // cursor answers -1, -1 even after SetGraphCursorIndex moved it onto a point.
    bool on = c.mode == VAL_SNAP_TO_POINT && c.plot != -1;
    if (plotHandle) *plotHandle = on ? c.plot : -1;
    if (pointIndex) *pointIndex = on ? c.point : -1;
    return 0;
}

int SetGraphCursor(int panel, int control, int cursorNumber, double x, double y) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    return g->setCursorPosition(cursorNumber, x, y);
}

int GetGraphCursor(int panel, int control, int cursorNumber, double *x, double *y) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    if (cursorNumber < 1 || cursorNumber > g->numCursors()) return UIE_INDEX_OUT_OF_RANGE;
    double cx, cy;
    g->cursorPosition(cursorNumber, &cx, &cy);
    // Either output may be null and is then skipped.
    if (x) *x = cx;
    if (y) *y = cy;
    return 0;
}

int SetCursorAttribute(int panel, int control, int cursorNumber, int attribute, int value) {
    int err;
    GraphControl *g = graphOf(panel, control, &err);
    if (!g) return err;
    // The attribute calls accept cursors 1 to 3 whatever ATTR_NUM_CURSORS is, so a cursor can be
    // styled before it is shown.
    return g->setCursorAttribute(cursorNumber, attribute, value);
}
