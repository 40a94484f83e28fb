// The scroll bar under the graph: turns the bar's position and page into the visible x range and
// writes the five time labels of the x axis.
#include <cstdio>

#include "core/zephirak.h"
#include "graph/graph.h"
#include "instrument/instrument.h"
#include "scrollbar.h"
#include "userint.h"

// Text of the label at x: hh:mm after the session origin, or hh:mm:ss of a real-time reading.
// Hours wrap at midnight. Returns false when nothing on show gives x a time.
static bool time_label(double x, char *text, size_t size) {
    if (TypeDonnees == DONNEES_SURV) {
        double t = x * Mesure.intervalle_s + (heu_depart * 3600 + min_depart * 60 + sec_depart);
        int h = (int)(t / 3600.0);
        int m = (int)(t - 3600.0 * h) / 60;
        int s = (int)(t - 3600.0 * h - 60.0 * m);
        std::snprintf(text, size, "%02d:%02d:%02d", h % 24, m, s);
        return true;
    }
    if (NumeroSession != 0) {
        double t = x + TotalminuteSession;
        int h = (int)(t / 60.0);
        int m = (int)(t - 60.0 * h);
        std::snprintf(text, size, "%02d:%02d", h % 24, m);
        return true;
    }
    return false;
}

int ScrollBarCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2) {
    if (event < EVENT_SB_LINE_DEC || event > EVENT_SB_END_SCROLL) return 0;

    // The stored position, not the proposed one: the axis lands on the final position at code 6.
    int value = 0, page = 0, maximum = 0;
    ScrollBar_GetAttribute(panel, PANEL_GRAPH_SCROLLBAR, ATTR_SB_VALUE, &value);
    ScrollBar_GetAttribute(panel, PANEL_GRAPH_SCROLLBAR, ATTR_SB_PAGE_SIZE, &page);
    ScrollBar_GetAttribute(panel, PANEL_GRAPH_SCROLLBAR, ATTR_SB_MAX, &maximum);
    if (value + page > maximum)
        SetAxisScalingMode(panel, PANEL_GRAPH_GRAPH, VAL_XAXIS, VAL_MANUAL, maximum - page, maximum);
    else
        SetAxisScalingMode(panel, PANEL_GRAPH_GRAPH, VAL_XAXIS, VAL_MANUAL, value, value + page);

    double xmin = 0.0, xmax = 0.0;
    GetAxisScalingMode(panel, PANEL_GRAPH_GRAPH, VAL_XAXIS, 0, &xmin, &xmax);
    DeleteAxisItem(panel, PANEL_GRAPH_GRAPH, VAL_XAXIS, 0, -1);

    const double quarter = (xmax - xmin) / 4;
    const double at[5] = {xmin, xmin + quarter, xmin + (xmax - xmin) / 2, xmin + 3 * quarter, xmax};
    for (double x : at) {
        char text[40];
        if (time_label(x, text, sizeof text))
            InsertAxisItem(panel, PANEL_GRAPH_GRAPH, VAL_XAXIS, -1, text, (int)x);
    }
    return 0;
}
