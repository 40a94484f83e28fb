/*
 * Draws a graph of curves with two axes and up to three cursors, and lets the user move the
 * cursors by mouse and arrow keys. GraphPlot keeps a copied curve and its finite bounds;
 * GraphControl owns the plots by handle, both axes and the cursors, and computes ranges, snapping
 * and cursor steps; GraphWidget lays out and paints from the control and turns input into cursor
 * moves and events. Each data change goes through addPlot or a setter, then changed(), then a
 * repaint in which layout() asks range() for the ranges. range() writes autoscaled limits back
 * into the axes, so painting, snapping and GetAxisScalingMode all see the same range.
 */
#include "graph_control.h"

#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>

#include "cp1252.h"
#include "../userint.h"

namespace zui {

namespace {

// Handles count up over the whole run, across every graph, so that a handle kept by the
// application never names a later plot.
int g_nextPlotHandle = 1;

// In pixels: the length of an axis tick, and how far from a cursor or outside the plot area a
// mouse press still counts.
const double kTickLength = 4.0;
const double kGrabDistance = 6.0;

// Picks 1, 2, 5 or 10 times a power of ten at or above span/targetTicks. Example: span 37 over 5
// ticks gives a raw 7.4, which rounds up to 10. A non-positive or non-finite span gives 1.
double niceStep(double span, int targetTicks) {
    if (!(span > 0) || !std::isfinite(span)) return 1.0;
    double raw = span / targetTicks;
    double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double f = raw / mag;
    double nice = f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 5.0 ? 5.0 : 10.0;
    return nice * mag;
}

// The range rounded out to whole steps. With room, it also keeps a margin above and below the
// values, so that no curve (a flat stretch above all) runs along the frame and vanishes into it.
void autoRange(double lo, double hi, bool room, double *min, double *max) {
    // A single value is widened by a tenth of its size, or by 1 at zero. Example with room: lo 0,
    // hi 100 gets a 5% margin to -5 and 105, a step of 20, and the range -20 to 120; without room
    // the step is 20 and the range stays 0 to 100.
    const double flat = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
    double below = lo, above = hi;
    if (lo == hi) {
        below -= flat;
        above += flat;
    } else if (room) {
        below -= (hi - lo) * 0.05;
        above += (hi - lo) * 0.05;
    }
    double step = niceStep(above - below, room ? 10 : 5);
    *min = std::floor(below / step) * step;
    *max = std::ceil(above / step) * step;
    if (room) {
        // With room, a rounded edge that lands exactly on a value moves out one more step, so the
        // margin is never zero.
        if (!(*min < lo)) *min -= step;
        if (!(*max > hi)) *max += step;
    }
    // Keeps min below max when rounding collapses the range.
    if (!(*min < *max)) *max = *min + step;
}

using Tick = GraphTick;

// An axis with items shows only the items whose value lies within the range, in item order and
// with their own labels; otherwise ticks fall on multiples of a nice step, at most 100 of them.
// Each tick's width is filled in later by layout().
std::vector<Tick> ticksOf(const GraphAxis &axis, double min, double max) {
    std::vector<Tick> out;
    double span = max - min;
    double eps = span * 1e-9;
    if (axis.itemsOnly) {
        for (const auto &it : axis.items) {
            if (it.second >= min - eps && it.second <= max + eps) out.push_back({it.second, it.first, 0.0});
        }
        return out;
    }
    double step = niceStep(span, 5);
    // The eps tolerance keeps a limit that sits on a step, lost to rounding, from dropping its
    // tick.
    double first = std::ceil((min - eps) / step) * step;
    for (int k = 0; k < 100; ++k) {
        double v = first + k * step;
        if (v > max + eps) break;
        // Rounding can leave a tiny value such as 1e-17 where the tick is zero; it is set to 0 so
        // the label reads "0".
        if (std::fabs(v) < step * 1e-9) v = 0.0;
        out.push_back({v, QString::number(v, 'g', 7), 0.0});
    }
    return out;
}

// True when the painter draws onto a device at a higher scale than 1 (a screen at twice the scale).
bool scaledUp(const QPainter &p) {
    const QTransform &t = p.deviceTransform();
    // The length of each transform column is the scale along that axis, so a rotation alone does
    // not count as scaling up.
    return std::hypot(t.m11(), t.m12()) > 1.0 + 1e-9 || std::hypot(t.m21(), t.m22()) > 1.0 + 1e-9;
}

// Every line of the graph is one logical pixel wide (the fat line two), so that it keeps its
// weight on a screen at a higher scale; a cosmetic pen of width 0 would stay one device pixel.
QPen linePen(const QPainter &p, const QColor &colour, Qt::PenStyle style = Qt::SolidLine, double width = 1.0) {
    QPen pen(colour, width, style);
    // A pen wider than a device pixel adds a square end to every dash, which eats the gaps; with
    // flat ends the dots and dashes keep the proportions they have at scale 1.
    if (style != Qt::SolidLine && scaledUp(p)) pen.setCapStyle(Qt::FlatCap);
    return pen;
}

Qt::PenStyle penStyleOf(int lineStyle) {
    switch (lineStyle) {
    case VAL_DASH: return Qt::DashLine;
    case VAL_DOT: return Qt::DotLine;
    case VAL_DASH_DOT: return Qt::DashDotLine;
    case VAL_DASH_DOT_DOT: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Clips the segment a-b to r (Liang-Barsky); false when nothing of it is inside.
bool clipSegment(const QRectF &r, QPointF &a, QPointF &b, bool *aMoved) {
    // Liang-Barsky: the segment is a + t(b - a) for t in [0, 1], and each side of r narrows the
    // part of t that stays inside.
    double x0 = a.x(), y0 = a.y(), dx = b.x() - x0, dy = b.y() - y0;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - r.left(), r.right() - x0, y0 - r.top(), r.bottom() - y0};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this side lies wholly outside when its start is on the outer side.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
        } else {
            double t = q[i] / p[i];
            if (p[i] < 0.0) {
                if (t > t1) return false;
                if (t > t0) t0 = t;
            } else {
                if (t < t0) return false;
                if (t < t1) t1 = t;
            }
        }
    }
    *aMoved = t0 > 0.0;
    QPointF na(x0 + t0 * dx, y0 + t0 * dy), nb(x0 + t1 * dx, y0 + t1 * dy);
    a = na;
    b = nb;
    return true;
}

// Markers have a 3-pixel radius around c and use the caller's pen; the brush is reset at the end
// so later shapes are not filled.
void drawMarker(QPainter &p, const QPointF &c, int style, const QColor &colour, bool scaled) {
    const double r = 3.0;
    QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // Scaled up, the sides of a square drawn as lines cost a fraction of its outline stroked.
    const QLineF sides[4] = {{box.topLeft(), box.topRight()},
                             {box.topRight(), box.bottomRight()},
                             {box.bottomRight(), box.bottomLeft()},
                             {box.bottomLeft(), box.topLeft()}};
    switch (style) {
    case VAL_EMPTY_SQUARE:
    case VAL_SOLID_SQUARE:
        p.setBrush(style == VAL_SOLID_SQUARE ? QBrush(colour) : QBrush(Qt::NoBrush));
        // At scale 1 the stroked rectangle is kept for its pixels; scaled up, the fill and four
        // lines stand for it.
        if (!scaled) {
            p.drawRect(box);
            break;
        }
        if (style == VAL_SOLID_SQUARE) p.fillRect(box, colour);
        p.drawLines(sides, 4);
        break;
    case VAL_EMPTY_CIRCLE: p.setBrush(Qt::NoBrush); p.drawEllipse(box); break;
    case VAL_SOLID_CIRCLE: p.setBrush(colour); p.drawEllipse(box); break;
    case VAL_CROSS:
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        break;
    case VAL_X:
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.bottomLeft(), box.topRight());
        break;
    case VAL_SIMPLE_DOT: p.drawPoint(c); break;
    default: break;
    }
    p.setBrush(Qt::NoBrush);
}

// Numbers are taken as they are; a string with a leading '#' is read as hexadecimal, and base 0
// also accepts "0x", decimal and octal. A missing key, any other type or a bad string gives
// fallback, so configure keeps the colour it had.
int colourOf(const QJsonValue &v, int fallback) {
    if (v.isDouble()) return v.toInt();
    if (v.isString()) {
        QString s = v.toString();
        if (s.startsWith('#')) s = "0x" + s.mid(1);
        bool ok = false;
        int c = s.toInt(&ok, 0);
        return ok ? c : fallback;
    }
    return fallback;
}

}  // namespace

// ---- plot -----------------------------------------------------------------------------------

void GraphPlot::computeBounds() {
    // A point counts for the bounds only when both x and y are finite; hasBounds stays false when
    // no point does.
    hasBounds = false;
    xAscending = true;
    double prevX = -std::numeric_limits<double>::infinity();
    xMin = yMin = std::numeric_limits<double>::infinity();
    xMax = yMax = -std::numeric_limits<double>::infinity();
    for (size_t i = 0, n = size(); i < n; ++i) {
        double xi = xAt(i), yi = y[i];
        // A non-finite x clears xAscending, so paintPlot will not binary-search this curve.
        if (!std::isfinite(xi)) {
            xAscending = false;
            continue;
        }
        // Only a strictly smaller x breaks the order, so repeated x values still count as
        // ascending.
        if (xi < prevX) xAscending = false;
        prevX = xi;
        // A non-finite y leaves the order check intact but adds nothing to the bounds.
        if (!std::isfinite(yi)) continue;
        hasBounds = true;
        xMin = std::min(xMin, xi);
        xMax = std::max(xMax, xi);
        yMin = std::min(yMin, yi);
        yMax = std::max(yMax, yi);
    }
}

// ---- control --------------------------------------------------------------------------------

GraphControl::GraphControl(Panel *panel, int id) : Control(panel, id) {
    // Cursor 1 snaps to points; cursors 2 and 3 keep their default mode, and all three start as a
    // long cross with an empty square.
    cursors_[0].mode = VAL_SNAP_TO_POINT;
    cursors_[0].colour = 0x000000;
    cursors_[1].colour = 0xFFFF00;
    cursors_[2].colour = 0xFF0000;
    for (auto &c : cursors_) {
        c.style = VAL_LONG_CROSS;
        c.pointStyle = VAL_EMPTY_SQUARE;
    }
    // The cursors are set up before the widget exists, since the widget reads them when it paints.
    view_ = new GraphWidget(this);
    setWidget(view_);
}

GraphControl::~GraphControl() {
    // The widget is deleted later by the base; it must not reach back into this control.
    if (view_) view_->detach();
}

// Only schedules a repaint; the paint itself happens later in the event loop.
void GraphControl::changed() {
    if (view_) view_->update();
}

void GraphControl::setLabel(const QString &label) {
    label_ = label;
    if (view_) view_->setTitle(label);
}

void GraphControl::configure(const QJsonObject &spec) {
    // Out-of-range cursor counts are clamped here, whereas ATTR_NUM_CURSORS rejects them.
    if (spec.contains("cursors")) numCursors_ = std::clamp(spec.value("cursors").toInt(), 0, 3);
    if (spec.contains("xGrid")) xGrid_ = spec.value("xGrid").toVariant().toBool();
    if (spec.contains("yGrid")) yGrid_ = spec.value("yGrid").toVariant().toBool();
    gridColour_ = colourOf(spec.value("gridColor"), gridColour_);
    plotBack_ = colourOf(spec.value("plotBackColor"), plotBack_);
    frameColour_ = colourOf(spec.value("frameColor"), frameColour_);
    cursors_[0].colour = colourOf(spec.value("cursorColor"), cursors_[0].colour);
    const char *keys[2] = {"xAxis", "yAxis"};
    for (int a = 0; a < 2; ++a) {
        QJsonObject ax = spec.value(keys[a]).toObject();
        if (ax.isEmpty()) continue;
        // A missing min or max defaults to the current one, and the pair is applied only when min
        // < max; otherwise both limits stay as they were.
        double lo = ax.value("min").toDouble(axes_[a].min), hi = ax.value("max").toDouble(axes_[a].max);
        if (lo < hi) {
            axes_[a].min = lo;
            axes_[a].max = hi;
        }
        // Any scaling string other than "manual" means autoscale.
        if (ax.contains("scaling"))
            axes_[a].mode = ax.value("scaling").toString() == "manual" ? VAL_MANUAL : VAL_AUTOSCALE;
    }
    changed();
}

int GraphControl::setAttribute(int attribute, const AttrValue &value) {
    switch (attribute) {
    case ATTR_GRID_COLOR: gridColour_ = asInt(value); break;
    case ATTR_PLOT_BGCOLOR: plotBack_ = asInt(value); break;
    case ATTR_XGRID_VISIBLE: xGrid_ = asInt(value) != 0; break;
    case ATTR_YGRID_VISIBLE: yGrid_ = asInt(value) != 0; break;
    case ATTR_NUM_CURSORS: {
        int n = asInt(value);
        if (n < 0 || n > 3) return UIE_BAD_VALUE;
        numCursors_ = n;
        // The drag is cancelled so the cursor being dragged cannot end up beyond the new count.
        if (dragging()) view_->cancelDrag();
        break;
    }
    // Unhandled attributes go to the base class, which decides for itself about repainting.
    default: return Control::setAttribute(attribute, value);
    }
    changed();
    return 0;
}

int GraphControl::getAttribute(int attribute, AttrValue &value) const {
    switch (attribute) {
    case ATTR_GRID_COLOR: value = gridColour_; return 0;
    case ATTR_PLOT_BGCOLOR: value = plotBack_; return 0;
    case ATTR_XGRID_VISIBLE: value = int(xGrid_); return 0;
    case ATTR_YGRID_VISIBLE: value = int(yGrid_); return 0;
    case ATTR_NUM_CURSORS: value = numCursors_; return 0;
    default: return Control::getAttribute(attribute, value);
    }
}

bool GraphControl::dragging() const { return view_ && view_->draggedCursor() != 0; }

int GraphControl::addPlot(GraphPlot &&plot) {
    // The handle comes from the counter shared by all graphs. computeBounds runs before the plot
    // is stored, so range() and snap() already see its bounds.
    plot.handle = g_nextPlotHandle++;
    plot.computeBounds();
    int h = plot.handle;
    plots_.emplace(h, std::move(plot));
    // A snapping cursor that sits on no plot moves onto the new data.
    resnapCursors();
    changed();
    return h;
}

int GraphControl::deletePlot(int handle, int refresh) {
    if (refresh != VAL_NO_DRAW && refresh != VAL_IMMEDIATE_DRAW && refresh != VAL_DELAYED_DRAW)
        return UIE_BAD_VALUE;
    // -1 empties the graph; an unknown handle is rejected and changes nothing.
    if (handle == -1) {
        plots_.clear();
    } else {
        if (!plots_.erase(handle)) return UIE_BAD_VALUE;
    }
    for (auto &c : cursors_) {
        // Cursors on a deleted plot are detached, and resnapCursors then puts each snapping one on
        // the nearest remaining point to its last position.
        if (c.plot != -1 && !plots_.count(c.plot)) c.plot = c.point = -1;
    }
    resnapCursors();
    // VAL_NO_DRAW skips the repaint, leaving the old picture on show.
    if (refresh != VAL_NO_DRAW) changed();
    return 0;
}

GraphPlot *GraphControl::plot(int handle) {
    auto it = plots_.find(handle);
    return it == plots_.end() ? nullptr : &it->second;
}

void GraphControl::resnapCursors() {
    for (auto &c : cursors_) {
        // Cursors already on a point stay there; only unattached snapping cursors look for one.
        if (c.mode == VAL_SNAP_TO_POINT && c.plot == -1) snap(c, c.x, c.y);
    }
}

int GraphControl::setScaling(int axis, int mode, double min, double max) {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return UIE_BAD_VALUE;
    if (mode == VAL_MANUAL) {
        // Manual limits must be finite with min < max. Autoscale keeps the stored limits, which
        // range() uses while no plot has bounds.
        if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return UIE_BAD_VALUE;
        axes_[axis].min = min;
        axes_[axis].max = max;
    } else if (mode != VAL_AUTOSCALE) {
        return UIE_BAD_VALUE;
    }
    axes_[axis].mode = mode;
    changed();
    return 0;
}

void GraphControl::range(int axis, double *min, double *max) const {
    // The method is const but writes the fitted limits into the axis, so axes_ must be mutable;
    // those limits stay until a later fit replaces them.
    GraphAxis &a = axes_[axis];
    if (a.mode == VAL_AUTOSCALE) {
        bool any = false;
        double lo = 0, hi = 0;
        for (const auto &[h, p] : plots_) {
            if (!p.hasBounds) continue;
            double pl = axis == VAL_XAXIS ? p.xMin : p.yMin;
            double ph = axis == VAL_XAXIS ? p.xMax : p.yMax;
            if (!any) {
                lo = pl;
                hi = ph;
                any = true;
            } else {
                lo = std::min(lo, pl);
                hi = std::max(hi, ph);
            }
        }
        // With nothing to fit, the last range stays.
        if (any) autoRange(lo, hi, axis == VAL_LEFT_YAXIS, &a.min, &a.max);
    }
    *min = a.min;
    *max = a.max;
}

int GraphControl::getScaling(int axis, int *mode, double *min, double *max) const {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return UIE_BAD_VALUE;
    double lo, hi;
    // The range is computed here, so in autoscale mode the answer is the range on show, not the
    // last limits set.
    range(axis, &lo, &hi);
    if (mode) *mode = axes_[axis].mode;
    if (min) *min = lo;
    if (max) *max = hi;
    return 0;
}

int GraphControl::insertItem(int axis, int index, const QString &label, double value) {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return UIE_BAD_VALUE;
    auto &items = axes_[axis].items;
    // -1 appends, and so does an index equal to the item count.
    if (index == -1) index = int(items.size());
    if (index < 0 || index > int(items.size())) return UIE_INDEX_OUT_OF_RANGE;
    items.insert(items.begin() + index, {label, value});
    // Once an item has been inserted, the axis shows only its items and no numbers.
    axes_[axis].itemsOnly = true;
    changed();
    return 0;
}

int GraphControl::deleteItems(int axis, int index, int count) {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return UIE_BAD_VALUE;
    auto &items = axes_[axis].items;
    if (index < 0 || index > int(items.size())) return UIE_INDEX_OUT_OF_RANGE;
    if (count < -1) return UIE_BAD_VALUE;
    // -1 means to the end, and a count that runs past the end stops there; a count of 0 deletes
    // nothing.
    int end = count == -1 ? int(items.size()) : std::min(int(items.size()), index + count);
    items.erase(items.begin() + index, items.begin() + end);
    // Deleting even every item keeps the axis in item mode, so it shows no labels at all.
    axes_[axis].itemsOnly = true;
    changed();
    return 0;
}

bool GraphControl::snap(GraphCursor &c, double x, double y) {
    double xmin, xmax, ymin, ymax;
    range(VAL_XAXIS, &xmin, &xmax);
    range(VAL_LEFT_YAXIS, &ymin, &ymax);
    // Without a widget, a 1 by 1 area is used so the distances can still be computed.
    QRectF area = view_ ? view_->plotArea() : QRectF(0, 0, 1, 1);
    // Distances are measured on the screen, so that both axes weigh as the user sees them.
    double kx = std::max(area.width(), 1.0) / (xmax - xmin);
    double ky = std::max(area.height(), 1.0) / (ymax - ymin);
    double best = std::numeric_limits<double>::infinity();
    int bestPlot = -1, bestPoint = -1;
    for (const auto &[h, p] : plots_) {
        for (size_t i = 0, n = p.size(); i < n; ++i) {
            double xi = p.xAt(i), yi = p.y[i];
            if (!std::isfinite(xi) || !std::isfinite(yi)) continue;
            double dx = (xi - x) * kx, dy = (yi - y) * ky;
            double d = dx * dx + dy * dy;
            // A strict comparison, so a tie goes to the first point found.
            if (d < best) {
                best = d;
                bestPlot = h;
                bestPoint = int(i);
            }
        }
    }
    // With no finite point on any plot, the cursor takes x and y as given and stays unattached.
    if (bestPlot == -1) {
        c.x = x;
        c.y = y;
        c.plot = c.point = -1;
        return false;
    }
    const GraphPlot &p = plots_.at(bestPlot);
    c.plot = bestPlot;
    c.point = bestPoint;
    c.x = p.xAt(size_t(bestPoint));
    c.y = p.y[size_t(bestPoint)];
    return true;
}

int GraphControl::setCursorIndex(int n, int plotHandle, int point) {
    if (n < 1 || n > numCursors_) return UIE_INDEX_OUT_OF_RANGE;
    GraphPlot *p = plot(plotHandle);
    if (!p) return UIE_BAD_VALUE;
    // The point must exist in the plot; its coordinates are copied whether or not they are finite.
    if (point < 0 || size_t(point) >= p->size()) return UIE_INDEX_OUT_OF_RANGE;
    GraphCursor &c = cursor(n);
    c.x = p->xAt(size_t(point));
    c.y = p->y[size_t(point)];
    // A free cursor only moves to the point and does not attach to it.
    if (c.mode == VAL_SNAP_TO_POINT) {
        c.plot = plotHandle;
        c.point = point;
    }
    changed();
    return 0;
}

int GraphControl::setCursorPosition(int n, double x, double y) {
    if (n < 1 || n > numCursors_) return UIE_INDEX_OUT_OF_RANGE;
    GraphCursor &c = cursor(n);
    if (c.mode == VAL_SNAP_TO_POINT) {
        // A snapping cursor lands on the nearest point, not on x and y exactly.
        snap(c, x, y);
    } else {
        c.x = x;
        c.y = y;
    }
    changed();
    return 0;
}

void GraphControl::cursorPosition(int n, double *x, double *y) const {
    const GraphCursor &c = cursor(n);
    *x = c.x;
    *y = c.y;
}

int GraphControl::setCursorAttribute(int n, int attribute, int value) {
    // Attributes apply to cursors 1 to 3 whatever the current cursor count.
    if (n < 1 || n > 3) return UIE_INDEX_OUT_OF_RANGE;
    GraphCursor &c = cursor(n);
    switch (attribute) {
    case ATTR_CURSOR_MODE:
        if (value != VAL_FREE_FORM && value != VAL_SNAP_TO_POINT) return UIE_BAD_VALUE;
        c.mode = value;
        // Switching to snapping attaches the cursor at the point nearest its position; switching
        // to free detaches it but keeps the position.
        if (value == VAL_SNAP_TO_POINT) snap(c, c.x, c.y);
        else c.plot = c.point = -1;
        break;
    case ATTR_CROSS_HAIR_STYLE:
        // Styles 0 to 4 and the dashed long cross are accepted.
        if ((value < VAL_LONG_CROSS || value > VAL_SHORT_CROSS) && value != VAL_DASHED_LONG_CROSS)
            return UIE_BAD_VALUE;
        c.style = value;
        break;
    case ATTR_CURSOR_POINT_STYLE:
        if (value < VAL_EMPTY_SQUARE || value > VAL_NO_POINT) return UIE_BAD_VALUE;
        c.pointStyle = value;
        break;
    case ATTR_CURSOR_COLOR: c.colour = value; break;
    default: return UIE_BAD_ATTRIBUTE;
    }
    changed();
    return 0;
}

bool GraphControl::stepCursor(int n, int step) {
    if (n < 1 || n > numCursors_) return false;
    GraphCursor &c = cursor(n);
    if (c.mode != VAL_SNAP_TO_POINT) return false;
    // An unattached snapping cursor is snapped rather than stepped; the result tells whether a
    // point was found.
    if (c.plot == -1) {
        bool moved = snap(c, c.x, c.y);
        changed();
        return moved;
    }
    // at() is used because deletePlot detaches cursors from deleted plots, so c.plot names a
    // stored plot.
    const GraphPlot &p = plots_.at(c.plot);
    int last = int(p.size()) - 1;
    int i = c.point;
    // Points without a value are stepped over.
    do {
        i += step;
    } while (i >= 0 && i <= last && !(std::isfinite(p.xAt(size_t(i))) && std::isfinite(p.y[size_t(i)])));
    if (i < 0 || i > last) return false;
    c.point = i;
    c.x = p.xAt(size_t(i));
    c.y = p.y[size_t(i)];
    changed();
    return true;
}

// ---- widget ---------------------------------------------------------------------------------

GraphWidget::GraphWidget(GraphControl *control) : control_(control) {
    // Strong focus lets a click give the widget the focus so the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel, with the frame outside the plot area and the plot colour
    // inside, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Computed afresh on each call from the ranges, ticks and font. The left margin fits the widest y
// label and a tick; the top holds the title and half a text line so the top y label is not cut;
// the right holds half the widest x label, at least 8, for a label centred on the right edge; the
// bottom holds one text line and a tick.
GraphWidget::Layout GraphWidget::layout() const {
    Layout l;
    control_->range(VAL_XAXIS, &l.xmin, &l.xmax);
    control_->range(VAL_LEFT_YAXIS, &l.ymin, &l.ymax);
    QFontMetricsF fm(font());
    l.fontHeight = fm.height();
    l.yTicks = ticksOf(control_->axis(VAL_LEFT_YAXIS), l.ymin, l.ymax);
    l.xTicks = ticksOf(control_->axis(VAL_XAXIS), l.xmin, l.xmax);
    double yLabelWidth = 0.0;
    // The assignment also stores each label's width in its tick, for centring it when painting.
    for (Tick &t : l.yTicks) yLabelWidth = std::max(yLabelWidth, t.width = textWidth(fm, t.text));
    double lastX = 0.0;
    for (Tick &t : l.xTicks) lastX = std::max(lastX, t.width = textWidth(fm, t.text));
    double titleH = title_.isEmpty() ? 0.0 : l.fontHeight + 2.0;
    double left = 4.0 + yLabelWidth + kTickLength + 2.0;
    double top = 4.0 + titleH + l.fontHeight / 2.0;
    double right = std::max(8.0, lastX / 2.0 + 2.0);
    double bottom = l.fontHeight + kTickLength + 4.0;
    // The area is at least 1 by 1, so the pixels-per-unit divisions never divide by a zero width.
    l.area = QRectF(left, top, std::max(1.0, width() - left - right), std::max(1.0, height() - top - bottom));
    return l;
}

double GraphWidget::textWidth(const QFontMetricsF &fm, const QString &text) const {
    auto it = textWidths_.constFind(text);
    if (it != textWidths_.constEnd()) return *it;
    // A sliding window labels new times at every reading: the oldest widths go now and then.
    if (textWidths_.size() >= 512) textWidths_.clear();
    return *textWidths_.insert(text, fm.horizontalAdvance(text));
}

void GraphWidget::changeEvent(QEvent *e) {
    // The cached widths belong to the old font.
    if (e->type() == QEvent::FontChange) textWidths_.clear();
    QWidget::changeEvent(e);
}

QRectF GraphWidget::plotArea() const { return layout().area; }

// Maps graph values to widget pixels, with y growing upwards; toGraph is its inverse. Both compute
// the layout again on each call.
QPointF GraphWidget::toPixel(double x, double y) const {
    Layout l = layout();
    return QPointF(l.area.left() + (x - l.xmin) * l.area.width() / (l.xmax - l.xmin),
                   l.area.bottom() - (y - l.ymin) * l.area.height() / (l.ymax - l.ymin));
}

void GraphWidget::toGraph(const QPointF &p, double *x, double *y) const {
    Layout l = layout();
    *x = l.xmin + (p.x() - l.area.left()) * (l.xmax - l.xmin) / l.area.width();
    *y = l.ymin + (l.area.bottom() - p.y()) * (l.ymax - l.ymin) / l.area.height();
}

// The pixels a fill of r covers: the raster engine rounds each edge to the nearest pixel.
static QRect filledPixels(const QRectF &r) {
    // QRect from two points includes both corners, hence the -1. Example: left 10.4 and right 50.6
    // round to 10 and 51, so the fill covers pixel columns 10 to 50.
    return QRect(QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
}

void GraphWidget::paintEvent(QPaintEvent *) {
    // A widget without a control paints nothing.
    if (!control_) return;
    ++paintCount_;
    const Layout l = layout();
    const QRectF &a = l.area;
    const double fh = l.fontHeight;
    QPainter p(this);
    // Each pixel once: the frame colour around the plot area, the plot colour inside it.
    const QRect inside = filledPixels(a);
    const QColor frame = rgb(control_->frameColour());
    // The frame colour goes only where the plot area is not, so that no pixel is painted twice.
    for (const QRect &r : QRegion(rect()).subtracted(QRegion(inside))) p.fillRect(r, frame);
    p.setPen(Qt::black);
    if (!title_.isEmpty())
        p.drawText(QRectF(0, 2, width(), fh), Qt::AlignHCenter | Qt::AlignTop, title_);
    p.fillRect(inside, rgb(control_->plotBackColour()));

    auto sx = [&](double x) { return a.left() + (x - l.xmin) * a.width() / (l.xmax - l.xmin); };
    auto sy = [&](double y) { return a.bottom() - (y - l.ymin) * a.height() / (l.ymax - l.ymin); };
    const std::vector<Tick> &xt = l.xTicks, &yt = l.yTicks;

    // Grid, curves and cursors are clipped to the plot area; the clip is lifted again for the
    // outline, ticks and labels outside it.
    p.save();
    p.setClipRect(a);
    p.setPen(linePen(p, rgb(control_->gridColour())));
    if (control_->xGrid())
        for (const Tick &t : xt) p.drawLine(QPointF(sx(t.value), a.top()), QPointF(sx(t.value), a.bottom()));
    if (control_->yGrid())
        for (const Tick &t : yt) p.drawLine(QPointF(a.left(), sy(t.value)), QPointF(a.right(), sy(t.value)));
    // Plots are painted in the order the plot container iterates them, later ones over earlier
    // ones, and the cursors over all of them.
    for (const auto &[h, plot] : control_->plots()) paintPlot(p, l, plot);
    for (int n = 1; n <= control_->numCursors(); ++n) paintCursor(p, l, n);
    p.restore();

    p.setPen(linePen(p, Qt::black));
    p.setBrush(Qt::NoBrush);
    const QLineF outline[4] = {{a.topLeft(), a.topRight()},
                               {a.topRight(), a.bottomRight()},
                               {a.bottomRight(), a.bottomLeft()},
                               {a.bottomLeft(), a.topLeft()}};
    // The outline is drawn after the curves, so a curve along an edge cannot hide the frame.
    p.drawLines(outline, 4);
    for (const Tick &t : xt) {
        double x = sx(t.value);
        p.drawLine(QPointF(x, a.bottom()), QPointF(x, a.bottom() + kTickLength));
        // Each x label is centred under its tick in a box 2 pixels wider than its measured width.
        p.drawText(QRectF(x - t.width / 2.0 - 1.0, a.bottom() + kTickLength + 1.0, t.width + 2.0, fh),
                   Qt::AlignCenter, t.text);
    }
    for (const Tick &t : yt) {
        double y = sy(t.value);
        p.drawLine(QPointF(a.left() - kTickLength, y), QPointF(a.left(), y));
        // Y labels are right-aligned in the strip left of the ticks.
        p.drawText(QRectF(0, y - fh / 2.0, a.left() - kTickLength - 2.0, fh), Qt::AlignRight | Qt::AlignVCenter,
                   t.text);
    }
}

void GraphWidget::paintPlot(QPainter &p, const Layout &l, const GraphPlot &plot) {
    size_t n = plot.size();
    if (n == 0) return;
    const QRectF &a = l.area;
    // Pixels per graph unit on each axis.
    const double kx = a.width() / (l.xmax - l.xmin), ky = a.height() / (l.ymax - l.ymin);
    // Only the visible stretch (and one point beyond each end) of an ascending curve is drawn.
    size_t i0 = 0, i1 = n;
    if (plot.xAscending) {
        if (plot.x.empty()) {
            // With implicit x the index is the x value. Example: x from 10.5 to 20.2 gives lo 9
            // and hi 23, so points 9 to 22 are drawn, beyond both edges of the view.
            double lo = std::floor(l.xmin) - 1.0, hi = std::ceil(l.xmax) + 2.0;
            // A negative lo starts at the first point; a non-positive hi leaves nothing to draw;
            // both are capped at the point count.
            i0 = lo <= 0.0 ? 0 : std::min(n, size_t(lo));
            i1 = hi <= 0.0 ? 0 : std::min(n, size_t(hi));
        } else {
            auto b = std::lower_bound(plot.x.begin(), plot.x.end(), l.xmin);
            auto e = std::upper_bound(plot.x.begin(), plot.x.end(), l.xmax);
            i0 = size_t(b - plot.x.begin());
            // The point before the first visible one is kept so the segment entering from the left
            // is drawn.
            i0 = i0 > 0 ? i0 - 1 : 0;
            // One point past the last visible one is kept so the segment leaving on the right is
            // drawn.
            i1 = std::min(n, size_t(e - plot.x.begin()) + 1);
        }
    }
    if (i0 >= i1) return;
    auto px = [&](size_t i) {
        return QPointF(a.left() + (plot.xAt(i) - l.xmin) * kx, a.bottom() - (plot.y[i] - l.ymin) * ky);
    };
    auto finite = [&](size_t i) { return std::isfinite(plot.xAt(i)) && std::isfinite(plot.y[i]); };
    QColor colour = rgb(plot.colour);
    // Every style but scatter draws lines; connected points and scatter draw markers.
    bool lines = plot.plotStyle != VAL_SCATTER;
    bool points = plot.plotStyle == VAL_CONNECTED_POINTS || plot.plotStyle == VAL_SCATTER;
    // Segments are clipped 2 pixels outside the plot area, so lines and markers at the edge are
    // cut by the painter's clip, not by this box.
    QRectF clip = a.adjusted(-2, -2, 2, 2);
    // A polyline one device pixel wide takes the painter's fast pass. On a screen at a higher scale
    // the pen is wider, and a long polyline stroked as one outline costs some ten times what the
    // same segments cost drawn apart; at scale 1 the pixels stay those of the polyline.
    const bool scaled = scaledUp(p);
    if (lines) {
        p.setPen(linePen(p, colour, penStyleOf(plot.lineStyle), plot.plotStyle == VAL_FAT_LINE ? 2.0 : 1.0));
        QPolygonF run;
        run.reserve(int(std::min<size_t>(i1 - i0, 1 << 16)));
        QVector<QLineF> segments;
        auto flush = [&] {
            // A run of two or more points is drawn as one polyline at scale 1, or as separate
            // segments when scaled up; a run of one point draws nothing.
            if (run.size() >= 2 && !scaled) p.drawPolyline(run);
            if (run.size() >= 2 && scaled) {
                segments.clear();
                for (int k = 0; k + 1 < run.size(); ++k) segments.append(QLineF(run[k], run[k + 1]));
                p.drawLines(segments);  // in one call, so that a dotted pattern runs on across the joins
            }
            run.clear();
        };
        // A window of a single finite point has no segment, so it is drawn as a dot.
        if (i1 - i0 == 1 && finite(i0)) {
            QPointF c = px(i0);
            if (clip.contains(c)) p.drawPoint(c);
        }
        for (size_t i = i0; i + 1 < i1; ++i) {
            // A non-finite value at either end leaves a gap in the curve.
            if (!finite(i) || !finite(i + 1)) {
                flush();
                continue;
            }
            QPointF s = px(i), e = px(i + 1);
            bool startMoved = false;
            if (!clipSegment(clip, s, e, &startMoved)) {
                flush();
                continue;
            }
            // A segment whose start was cut enters the box at a new place, so it cannot continue
            // the previous run.
            if (run.isEmpty() || startMoved) {
                flush();
                run << s;
            }
            run << e;
            // An end that was cut means the curve leaves the box, so the run ends here; the next
            // visible segment starts a new one.
            if (e != px(i + 1)) flush();
        }
        flush();
    }
    if (points) {
        p.setPen(linePen(p, colour));
        int every = std::max(1, plot.pointFrequency);
        for (size_t i = i0; i < i1; ++i) {
            // Markers fall on every pointFrequency-th index counted from the plot's first point,
            // not from the window start, so they keep their places as the view moves.
            if (i % size_t(every) != 0 || !finite(i)) continue;
            QPointF c = px(i);
            if (clip.contains(c)) drawMarker(p, c, plot.pointStyle, colour, scaled);
        }
    }
}

void GraphWidget::paintCursor(QPainter &p, const Layout &l, int n) {
    const GraphCursor &c = control_->cursor(n);
    double x, y;
    control_->cursorPosition(n, &x, &y);
    // A cursor at a non-finite position is not drawn.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const QRectF &a = l.area;
    QPointF pt(a.left() + (x - l.xmin) * a.width() / (l.xmax - l.xmin),
               a.bottom() - (y - l.ymin) * a.height() / (l.ymax - l.ymin));
    QColor colour = rgb(c.colour);
    p.setPen(linePen(p, colour, c.style == VAL_DASHED_LONG_CROSS ? Qt::DashLine : Qt::SolidLine));
    bool vertical = c.style == VAL_LONG_CROSS || c.style == VAL_DASHED_LONG_CROSS || c.style == VAL_VERTICAL_LINE;
    bool horizontal = c.style == VAL_LONG_CROSS || c.style == VAL_DASHED_LONG_CROSS || c.style == VAL_HORIZONTAL_LINE;
    // The long lines are drawn only while the cursor lies within the plot area on that axis.
    if (vertical && pt.x() >= a.left() && pt.x() <= a.right())
        p.drawLine(QPointF(pt.x(), a.top()), QPointF(pt.x(), a.bottom()));
    if (horizontal && pt.y() >= a.top() && pt.y() <= a.bottom())
        p.drawLine(QPointF(a.left(), pt.y()), QPointF(a.right(), pt.y()));
    // The short cross has 6-pixel arms around the point.
    if (c.style == VAL_SHORT_CROSS) {
        p.drawLine(QPointF(pt.x() - 6, pt.y()), QPointF(pt.x() + 6, pt.y()));
        p.drawLine(QPointF(pt.x(), pt.y() - 6), QPointF(pt.x(), pt.y() + 6));
    }
    p.setPen(linePen(p, colour));
    // The marker is drawn only when the point lies inside the plot area.
    if (a.contains(pt)) drawMarker(p, pt, c.pointStyle, colour, scaledUp(p));
}

// A horizontal line is measured vertically; a short cross or no cross by straight-line distance;
// the long crosses and the vertical line horizontally. Only cursors within kGrabDistance count; on
// a tie the higher number wins, and 0 means none.
int GraphWidget::cursorNear(const QPointF &pos) const {
    int best = 0;
    double bestD = kGrabDistance;
    for (int n = 1; n <= control_->numCursors(); ++n) {
        const GraphCursor &c = control_->cursor(n);
        double x, y;
        control_->cursorPosition(n, &x, &y);
        QPointF pt = toPixel(x, y);
        double d;
        switch (c.style) {
        case VAL_HORIZONTAL_LINE: d = std::fabs(pos.y() - pt.y()); break;
        case VAL_SHORT_CROSS:
        case VAL_NO_CROSS: d = std::hypot(pos.x() - pt.x(), pos.y() - pt.y()); break;
        default: d = std::fabs(pos.x() - pt.x()); break;
        }
        if (d <= bestD) {
            bestD = d;
            best = n;
        }
    }
    return best;
}

bool GraphWidget::dragTo(const QPointF &pos) {
    Layout l = layout();
    double x, y;
    toGraph(pos, &x, &y);
    // The position is clamped so that a dragged cursor cannot leave the range on show.
    x = std::clamp(x, l.xmin, l.xmax);
    y = std::clamp(y, l.ymin, l.ymax);
    GraphCursor &c = control_->cursor(dragging_);
    bool moved;
    if (c.mode == VAL_SNAP_TO_POINT) {
        int plot = c.plot, point = c.point;
        control_->snap(c, x, y);
        // A snapping cursor counts as moved only when it reaches another point, so dragging near
        // the same point fires no event.
        moved = c.plot != plot || c.point != point;
    } else {
        moved = c.x != x || c.y != y;
        c.x = x;
        c.y = y;
    }
    if (moved) update();
    return moved;
}

// False when the application discarded the control from inside its callback.
bool GraphWidget::fireEvent(int event, int cursor) {
    // The token expires once the control is destroyed, which tells the caller not to use the
    // control after the callback.
    std::weak_ptr<int> alive = control_->lifeToken();
    control_->fire(event, cursor, 0);
    return !alive.expired();
}

void GraphWidget::mousePressEvent(QMouseEvent *e) {
    if (!control_ || e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    QPointF pos = e->position();
    // A press counts only within the plot area widened by the grab distance.
    if (!plotArea().adjusted(-kGrabDistance, -kGrabDistance, kGrabDistance, kGrabDistance).contains(pos)) return;
    int n = cursorNear(pos);
    // A press away from every cursor brings cursor 1 to the mouse.
    if (n == 0 && control_->numCursors() >= 1) n = 1;
    if (n == 0) return;
    dragging_ = n;
    // The drag starts even when the first move changes nothing; EVENT_VAL_CHANGED fires only when
    // the cursor moved.
    if (dragTo(pos)) fireEvent(EVENT_VAL_CHANGED, n);
}

void GraphWidget::mouseMoveEvent(QMouseEvent *e) {
    // Moves matter only while the left button is held during a started drag.
    if (!control_ || !dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    if (dragTo(e->position())) fireEvent(EVENT_VAL_CHANGED, dragging_);
}

void GraphWidget::mouseReleaseEvent(QMouseEvent *e) {
    if (!control_ || e->button() != Qt::LeftButton || !dragging_) return;
    int n = dragging_;
    // The drag is cleared before the callback, so the control no longer reports a drag while it
    // runs.
    dragging_ = 0;
    // EVENT_COMMIT fires on release even when the cursor never moved.
    fireEvent(EVENT_COMMIT, n);
}

void GraphWidget::keyPressEvent(QKeyEvent *e) {
    int step = e->key() == Qt::Key_Left ? -1 : e->key() == Qt::Key_Right ? 1 : 0;
    // Other keys, and every key during a drag, go to the base class.
    if (!control_ || !step || dragging_) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The arrows step cursor 1 only; EVENT_COMMIT follows only when the cursor moved and the
    // control survived the EVENT_VAL_CHANGED callback.
    if (control_->stepCursor(1, step) && fireEvent(EVENT_VAL_CHANGED, 1)) fireEvent(EVENT_COMMIT, 1);
}

void registerGraphKinds() {
    // The factory ignores its JSON spec argument and only constructs the control.
    registerControlKind("graph", [](Panel *p, int id, const QJsonObject &) -> Control * {
        return new GraphControl(p, id);
    });
}

}  // namespace zui
