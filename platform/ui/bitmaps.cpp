// Pictures of panels and the clipboard. A bitmap handle names one picture until it is discarded;
// handles are never reused in a run.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <map>

#include "ui_internal.h"
#include "../userint.h"

using namespace zui;

namespace {

// The whole panel: frame, title bar and everything inside.
const int SCOPE_FULL_PANEL = 1;

std::map<int, QImage> &bitmaps() {
    static auto *m = new std::map<int, QImage>;
    return *m;
}
int g_nextBitmap = 1;

}  // namespace

Rect MakeRect(int top, int left, int height, int width) { return Rect{top, left, height, width}; }

int GetPanelDisplayBitmap(int panel, int scope, Rect rect, int *bitmap) {
    if (bitmap) *bitmap = 0;
    Panel *p = panelOf(panel);
    if (!p || !p->frame()) return UIE_BAD_PANEL;
    if (scope != SCOPE_FULL_PANEL || !bitmap) return UIE_BAD_VALUE;
    QImage whole = p->frame()->grab().toImage();
    if (whole.isNull()) return UIE_GENERAL;
    // A height or width of -1 reaches to the panel's edge.
    int height = rect.height < 0 ? whole.height() - rect.top : rect.height;
    int width = rect.width < 0 ? whole.width() - rect.left : rect.width;
    QRect area = QRect(rect.left, rect.top, width, height).intersected(whole.rect());
    if (area.isEmpty()) return UIE_BAD_VALUE;
    int handle = g_nextBitmap++;
    bitmaps()[handle] = area == whole.rect() ? whole : whole.copy(area);
    *bitmap = handle;
    return 0;
}

int ClipboardPutBitmap(int bitmap) {
    auto it = bitmaps().find(bitmap);
    if (it == bitmaps().end()) return UIE_BAD_VALUE;
    QClipboard *clip = QGuiApplication::clipboard();
    if (!clip) return UIE_GENERAL;
    clip->setImage(it->second);
    return 0;
}

int DiscardBitmap(int bitmap) {
    return bitmaps().erase(bitmap) ? 0 : UIE_BAD_VALUE;
}
