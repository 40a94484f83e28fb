// The graph control: plots copied from the application's arrays, two scaled axes with optional
// label items, grid, and up to three cursors. Painting is lazy: every change only marks the
// widget for repainting.
#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "ui_internal.h"

namespace zui {

struct GraphPlot {
    int handle = 0;
    std::vector<double> x;  // empty: x of point i is i
    std::vector<double> y;
    int plotStyle = 0, pointStyle = 0, lineStyle = 0, pointFrequency = 1, colour = 0;
    bool xAscending = true;  // lets the painter skip points outside the visible x range
    bool hasBounds = false;  // at least one finite point
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;

    size_t size() const { return y.size(); }
    double xAt(size_t i) const { return x.empty() ? double(i) : x[i]; }
    void computeBounds();
};

struct GraphAxis {
    int mode = 1;  // VAL_AUTOSCALE
    double min = 0.0, max = 10.0;  // the manual range, or the last range autoscaling gave
    bool itemsOnly = false;
    std::vector<std::pair<QString, double>> items;
};

struct GraphTick {
    double value;
    QString text;
    double width = 0.0;  // of the text, in the graph's font
};

struct GraphCursor {
    double x = 0.0, y = 0.0;
    int plot = -1, point = -1;  // the point a snapping cursor sits on
    int mode = 0, style = 0, pointStyle = 0, colour = 0;
};

class GraphWidget;

class GraphControl : public Control {
public:
    GraphControl(Panel *panel, int id);
    ~GraphControl() override;

    int setAttribute(int attribute, const AttrValue &value) override;
    int getAttribute(int attribute, AttrValue &value) const override;
    void configure(const QJsonObject &spec) override;
    void setLabel(const QString &label) override;

    // Returns the new handle or a negative error.
    int addPlot(GraphPlot &&plot);
    int deletePlot(int handle, int refresh);
    GraphPlot *plot(int handle);
    const std::map<int, GraphPlot> &plots() const { return plots_; }

    int setScaling(int axis, int mode, double min, double max);
    int getScaling(int axis, int *mode, double *min, double *max) const;
    int insertItem(int axis, int index, const QString &label, double value);
    int deleteItems(int axis, int index, int count);
    const GraphAxis &axis(int a) const { return axes_[a]; }
    // The range on show, autoscaled ranges computed from the plots' bounds.
    void range(int axis, double *min, double *max) const;

    int numCursors() const { return numCursors_; }
    GraphCursor &cursor(int n) { return cursors_[n - 1]; }
    const GraphCursor &cursor(int n) const { return cursors_[n - 1]; }
    int setCursorIndex(int n, int plot, int point);
    int setCursorPosition(int n, double x, double y);
    void cursorPosition(int n, double *x, double *y) const;
    int setCursorAttribute(int n, int attribute, int value);
    // Puts a snapping cursor on the point nearest (x, y) on the screen; false when there is no point.
    bool snap(GraphCursor &c, double x, double y);
    // Moves cursor 1 by `step` points along its plot (the arrow keys).
    bool stepCursor(int n, int step);

    int gridColour() const { return gridColour_; }
    int plotBackColour() const { return plotBack_; }
    int frameColour() const { return frameColour_; }
    void setFrameColour(int colour) { frameColour_ = colour; changed(); }
    bool xGrid() const { return xGrid_; }
    bool yGrid() const { return yGrid_; }
    GraphWidget *view() const { return view_; }
    void changed();
    // Tells whether the control still exists after calling into the application.
    std::weak_ptr<int> lifeToken() const { return life_; }

private:
    void resnapCursors();
    bool dragging() const;

    GraphWidget *view_ = nullptr;
    std::map<int, GraphPlot> plots_;  // by handle, which is also the drawing order
    mutable GraphAxis axes_[2];
    GraphCursor cursors_[3];
    int numCursors_ = 1;
    int gridColour_ = 0x000000, plotBack_ = 0xC0C0C0, frameColour_ = 0xC0C0C0;
    int axisTextColour_ = 0x000000;
    bool xGrid_ = false, yGrid_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    friend class GraphWidget;
};

class GraphWidget : public QWidget {
public:
    explicit GraphWidget(GraphControl *control);

    // Plot-area mapping for the current ranges and size.
    QRectF plotArea() const;
    QPointF toPixel(double x, double y) const;
    void toGraph(const QPointF &p, double *x, double *y) const;
    int paintCount() const { return paintCount_; }
    void setTitle(const QString &t) { title_ = t; update(); }
    int draggedCursor() const { return dragging_; }
    void cancelDrag() { dragging_ = 0; }
    // The control is going away; the widget lingers until its deferred deletion.
    void detach() { control_ = nullptr; dragging_ = 0; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Everything a paint needs of the ranges, the ticks and the font, worked out once.
    struct Layout {
        QRectF area;
        double xmin, xmax, ymin, ymax;
        std::vector<GraphTick> xTicks, yTicks;
        double fontHeight = 0.0;
    };
    Layout layout() const;
    // The width of a label in the graph's font. Labels come back at every layout (several per
    // reading), and measuring a text shapes it.
    double textWidth(const QFontMetricsF &fm, const QString &text) const;
    void changeEvent(QEvent *e) override;
    void paintPlot(QPainter &p, const Layout &l, const GraphPlot &plot);
    void paintCursor(QPainter &p, const Layout &l, int n);
    int cursorNear(const QPointF &pos) const;
    bool dragTo(const QPointF &pos);
    bool fireEvent(int event, int cursor);

    GraphControl *control_;
    QString title_;
    int dragging_ = 0;  // cursor being dragged, 0 for none
    int paintCount_ = 0;
    mutable QHash<QString, double> textWidths_;
};

}  // namespace zui
