// What the user-interface side of the layer does when another part of it is about to block.
#pragma once

namespace zui {
// A callback is about to wait (a serial read): the repaint it asked for goes out first, so that
// what it listed so far is on screen while the meter sends the rest.
void drawBeforeWaiting();
}  // namespace zui
