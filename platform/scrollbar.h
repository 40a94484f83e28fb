// Horizontal scroll bar made from a graph control of a panel.
#pragma once

#include "callbacks.h"

// Integer attributes of the bar.
enum {
    ATTR_SB_VALUE = 1,              // position, within min..max
    ATTR_SB_PAGE_SIZE = 2,          // step of a click in the track; thumb length when proportional
    ATTR_SB_MIN = 3,
    ATTR_SB_MAX = 4,
    ATTR_SB_WIDTH = 6,              // pixels
    ATTR_SB_HEIGHT = 7,             // pixels
    ATTR_SB_PROPORTIONAL_THUMB = 9, // 0 or 1
};

// Action codes, passed as the callback's event.
enum {
    EVENT_SB_LINE_DEC = 1,
    EVENT_SB_LINE_INC = 2,
    EVENT_SB_PAGE_DEC = 3,
    EVENT_SB_PAGE_INC = 4,
    EVENT_SB_THUMB_TRACK = 5,
    EVENT_SB_END_SCROLL = 6,
};

// The graph control becomes a scroll bar in the same place. For codes 1 to 5 the callback is
// called as (panel, control, code, callbackData, proposed position, 0) before the bar moves, and
// the bar takes the proposed position only when the callback returns 0; a step that cannot move
// the bar (at an end) is not notified. Code 6 follows once the user's action is over (mouse
// released, or a key press that moved the bar) with the final position already stored and as
// eventData1. Setting attributes from code calls nothing. Before the conversion, the width and
// height may already be set: they are the graph control's, which the bar then takes.
int ScrollBar_ConvertFromGraph(int panel, int control, CtrlCallbackPtr callback, void *callbackData);
int ScrollBar_SetAttribute(int panel, int control, int attribute, int value);
int ScrollBar_GetAttribute(int panel, int control, int attribute, int *value);
