// Graph control calls (plots, axes, cursors), included at the end of userint.h.
// Graph attributes (grid, background, cursors, trace colour) are in userint.h's attribute list.
#pragma once

// Axes
enum { VAL_XAXIS = 0, VAL_LEFT_YAXIS = 1 };
// Axis scaling modes
enum { VAL_MANUAL = 0, VAL_AUTOSCALE = 1 };
// Redraw after DeleteGraphPlot. Both drawing modes only mark the graph for repainting (it is
// repainted by the event loop or ProcessDrawEvents); VAL_NO_DRAW leaves the old picture on show
// until something else repaints the graph.
enum { VAL_NO_DRAW = 0, VAL_IMMEDIATE_DRAW = 1, VAL_DELAYED_DRAW = 2 };
// Data types of plot arrays
enum { VAL_DOUBLE = 4 };
// Plot styles
enum { VAL_THIN_LINE = 0, VAL_CONNECTED_POINTS = 1, VAL_SCATTER = 2, VAL_FAT_LINE = 3 };
// Point styles (plots and cursors)
enum {
    VAL_EMPTY_SQUARE = 0,
    VAL_SOLID_SQUARE = 1,
    VAL_EMPTY_CIRCLE = 2,
    VAL_SOLID_CIRCLE = 3,
    VAL_CROSS = 4,
    VAL_X = 5,
    VAL_SIMPLE_DOT = 6,
    VAL_NO_POINT = 7,
};
// Line styles
enum { VAL_SOLID = 0, VAL_DASH = 1, VAL_DOT = 2, VAL_DASH_DOT = 3, VAL_DASH_DOT_DOT = 4 };
// Cursor modes (ATTR_CURSOR_MODE): cursor 1 snaps by default, cursors 2 and 3 are free.
enum { VAL_FREE_FORM = 0, VAL_SNAP_TO_POINT = 1 };
// Cross-hair styles (ATTR_CROSS_HAIR_STYLE). 18 is the look of the variation cursors: a long
// cross in dashes, told apart from cursor 1's solid one.
enum {
    VAL_LONG_CROSS = 0,
    VAL_VERTICAL_LINE = 1,
    VAL_HORIZONTAL_LINE = 2,
    VAL_NO_CROSS = 3,
    VAL_SHORT_CROSS = 4,
    VAL_DASHED_LONG_CROSS = 18,
};

// The Plot calls return a plot handle (> 0, never reused in a run) or a negative error.
// Only VAL_DOUBLE arrays are taken; the data are copied.
int PlotXY(int panel, int control, void *xArray, void *yArray, int numberOfPoints, int xDataType,
           int yDataType, int plotStyle, int pointStyle, int lineStyle, int pointFrequency,
           int colour);
// x of point i is i.
int PlotY(int panel, int control, void *yArray, int numberOfPoints, int yDataType, int plotStyle,
          int pointStyle, int lineStyle, int pointFrequency, int colour);
int PlotLine(int panel, int control, double x1, double y1, double x2, double y2, int colour);
// plotHandle -1 deletes every plot.
int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh);
// ATTR_TRACE_COLOR (1230) or ATTR_TRACE_STYLE (1231, a plot style).
int SetPlotAttribute(int panel, int control, int plotHandle, int attribute, int value);

// Manual scaling shows exactly [min, max] (min < max); autoscaling fits the plots and ignores
// min and max. GetAxisScalingMode answers the range on show in either mode; mode, min or max
// may be null.
int SetAxisScalingMode(int panel, int control, int axis, int axisScaling, double min, double max);
int GetAxisScalingMode(int panel, int control, int axis, int *axisScaling, double *min, double *max);
// index -1 appends. Once an axis has been given items (or had them deleted) it shows its items
// and no numbers.
int InsertAxisItem(int panel, int control, int axis, int index, const char *itemLabel, double itemValue);
// numberOfItems -1 deletes from index to the end.
int DeleteAxisItem(int panel, int control, int axis, int index, int numberOfItems);

// Cursors are numbered from 1 to the graph's ATTR_NUM_CURSORS. A snapping cursor sits on a point
// of a plot whenever the graph has one; GetGraphCursorIndex answers -1, -1 for a cursor on no
// point and for a free cursor.
int SetGraphCursorIndex(int panel, int control, int cursorNumber, int plotHandle, int pointIndex);
int GetGraphCursorIndex(int panel, int control, int cursorNumber, int *plotHandle, int *pointIndex);
int SetGraphCursor(int panel, int control, int cursorNumber, double x, double y);
int GetGraphCursor(int panel, int control, int cursorNumber, double *x, double *y);
// ATTR_CURSOR_MODE, ATTR_CROSS_HAIR_STYLE, ATTR_CURSOR_POINT_STYLE, ATTR_CURSOR_COLOR; cursors 1 to 3.
int SetCursorAttribute(int panel, int control, int cursorNumber, int attribute, int value);
