/*
 * Draws a horizontal scroll bar by hand and connects it to the panel's callbacks. ScrollBarControl
 * holds the value, range and page size, and ScrollBarWidget turns clicks, drags and keys into
 * proposed values. Every proposal goes through offer, where the callback can refuse it or destroy
 * the control. The widget keeps a pointer back to its control, and the control's destructor clears
 * that pointer through detach. The plain calls at the end find a bar by panel and control number,
 * and turn a graph control into a bar.
 */
#include "scrollbar_control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

#include "graph_control.h"
#include "../scrollbar.h"
#include "../userint.h"

namespace zui {

namespace {
// Delay before the first repeat of a held arrow or track; after that the timer runs at
// kRepeatIntervalMs.
const int kRepeatDelayMs = 400;
const int kRepeatIntervalMs = 60;
// Shortest thumb, in pixels; a track narrower than this gives its whole width to the thumb.
const int kMinThumb = 8;

// A raised or sunken button face, pixel for pixel as qDrawWinButton draws it at scale 1. Its edges
// stay one logical pixel wide on a screen at a higher scale, where Qt's helper draws them one
// device pixel wide, half the weight of the graph's lines above the bar.
void drawButton(QPainter &p, const QRect &r, const QPalette &pal, bool sunken) {
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (w < 2 || h < 2) return;
    const QColor outerTopLeft = sunken ? pal.shadow().color() : pal.light().color();
    const QColor outerBottomRight = sunken ? pal.light().color() : pal.shadow().color();
    const QColor innerTopLeft = sunken ? pal.dark().color() : pal.button().color();
    const QColor innerBottomRight = sunken ? pal.button().color() : pal.dark().color();
    // The top and left lines stop one pixel short, so the bottom and right lines cover the
    // corners. For a 20×10 button the top line spans 19 pixels and the bottom line spans 20.
    p.fillRect(QRect(x, y, 1, h - 1), outerTopLeft);
    p.fillRect(QRect(x, y, w - 1, 1), outerTopLeft);
    p.fillRect(QRect(x, y + h - 1, w, 1), outerBottomRight);
    p.fillRect(QRect(x + w - 1, y, 1, h), outerBottomRight);
    if (w > 4 && h > 4) {
        p.fillRect(QRect(x + 1, y + 1, 1, h - 3), innerTopLeft);
        p.fillRect(QRect(x + 1, y + 1, w - 3, 1), innerTopLeft);
        p.fillRect(QRect(x + 1, y + h - 2, w - 2, 1), innerBottomRight);
        p.fillRect(QRect(x + w - 2, y + 1, 1, h - 2), innerBottomRight);
    }
    // For a button only 2 to 4 pixels wide or high this rectangle is empty, and no face is filled.
    p.fillRect(QRect(x + 2, y + 2, w - 4, h - 4), pal.brush(QPalette::Button));
}
}  // namespace

// ---- control --------------------------------------------------------------------------------

ScrollBarControl::ScrollBarControl(Panel *panel, int id) : Control(panel, id) {
    view_ = new ScrollBarWidget(this);
    setWidget(view_);
}

ScrollBarControl::~ScrollBarControl() {
    // Every widget handler returns early when control_ is null, so after detach the widget no
    // longer calls into this control.
    if (view_) view_->detach();
}

// The value is kept inside [min, max]. Moving a limit refuses a range that would cross and pulls
// the value back in: with 0..100 and value 80, setting max to 50 gives value 50.
int ScrollBarControl::setBarAttribute(int attribute, int v) {
    switch (attribute) {
    case ATTR_SB_VALUE: value_ = std::clamp(v, min_, max_); break;
    case ATTR_SB_PAGE_SIZE:
        if (v < 1) return UIE_BAD_VALUE;
        page_ = v;
        break;
    case ATTR_SB_MIN:
        if (v > max_) return UIE_BAD_VALUE;
        min_ = v;
        value_ = std::max(value_, min_);
        break;
    case ATTR_SB_MAX:
        if (v < min_) return UIE_BAD_VALUE;
        max_ = v;
        value_ = std::min(value_, max_);
        break;
    case ATTR_SB_WIDTH:
        if (v < 0) return UIE_BAD_VALUE;
        // Width and height go to the generic control attribute and return from here, without the
        // repaint below.
        return Control::setAttribute(ATTR_WIDTH, v);
    case ATTR_SB_HEIGHT:
        if (v < 0) return UIE_BAD_VALUE;
        return Control::setAttribute(ATTR_HEIGHT, v);
    case ATTR_SB_PROPORTIONAL_THUMB: proportional_ = v != 0; break;
    default: return UIE_BAD_ATTRIBUTE;
    }
    if (view_) view_->update();
    return 0;
}

int ScrollBarControl::getBarAttribute(int attribute, int *v) const {
    switch (attribute) {
    case ATTR_SB_VALUE: *v = value_; return 0;
    case ATTR_SB_PAGE_SIZE: *v = page_; return 0;
    case ATTR_SB_MIN: *v = min_; return 0;
    case ATTR_SB_MAX: *v = max_; return 0;
    case ATTR_SB_WIDTH: *v = width_; return 0;
    case ATTR_SB_HEIGHT: *v = height_; return 0;
    case ATTR_SB_PROPORTIONAL_THUMB: *v = int(proportional_); return 0;
    default: return UIE_BAD_ATTRIBUTE;
    }
}

// A proposal that clamps to the current value fires nothing. For example, value 10, max 12 and a
// page step to 15 fires 12. A nonzero return from the callback refuses the change, and the value
// is stored only when the callback accepts it.
bool ScrollBarControl::offer(int code, int proposed, bool *alive) {
    *alive = true;
    proposed = std::clamp(proposed, min_, max_);
    if (proposed == value_) return false;
    // Taken before the callback, because the callback may discard the control; an expired token
    // means nothing of it may be touched.
    std::weak_ptr<int> token = life_;
    int refused = fire(code, proposed, 0);
    if (token.expired()) {
        *alive = false;
        return false;
    }
    if (refused != 0) return false;
    value_ = proposed;
    if (view_) view_->update();
    return true;
}

// Returns false when the callback destroyed the control.
bool ScrollBarControl::endScroll() {
    std::weak_ptr<int> token = life_;
    fire(EVENT_SB_END_SCROLL, value_, 0);
    return !token.expired();
}

// ---- widget ---------------------------------------------------------------------------------

ScrollBarWidget::ScrollBarWidget(ScrollBarControl *control) : control_(control) {
    setFocusPolicy(Qt::StrongFocus);
    // Repeats until stopped; the first tick comes after the delay given at start, and repeat
    // shortens the interval.
    repeat_.setSingleShot(false);
    QObject::connect(&repeat_, &QTimer::timeout, this, [this] { repeat(); });
}

void ScrollBarWidget::detach() {
    control_ = nullptr;
    repeat_.stop();
    held_ = NONE;
}

QRect ScrollBarWidget::decArrow() const {
    // Each arrow is a square as tall as the bar, but at most half the width. With width 100 and
    // height 16 the arrows cover 0–15 and 84–99.
    int a = std::min(height(), width() / 2);
    return QRect(0, 0, a, height());
}

QRect ScrollBarWidget::incArrow() const {
    int a = std::min(height(), width() / 2);
    return QRect(width() - a, 0, a, height());
}

QRect ScrollBarWidget::track() const {
    QRect d = decArrow(), i = incArrow();
    // The track lies between the arrows, 68 pixels from x 16 in that example, and never has a
    // negative width.
    return QRect(d.right() + 1, 0, std::max(0, i.left() - d.right() - 1), height());
}

// Without a proportional thumb the thumb is as long as the track is high. With one it is track ×
// page / (range + page): 68 × 25 / 125 gives 13.
int ScrollBarWidget::thumbLength() const {
    QRect t = track();
    int len = t.height();
    if (control_ && control_->proportional()) {
        double span = double(control_->maximum() - control_->minimum()) + control_->pageSize();
        len = span > 0 ? int(t.width() * control_->pageSize() / span) : t.width();
    }
    return std::clamp(len, std::min(kMinThumb, t.width()), t.width());
}

// Maps the value linearly over the track's free space, rounding. With free 55, range 0..100 and
// value 50, 27.5 + 0.5 gives left 16 + 28 = 44.
QRect ScrollBarWidget::thumb() const {
    QRect t = track();
    int len = thumbLength();
    int free = t.width() - len;
    int range = control_->maximum() - control_->minimum();
    int left = t.left();
    if (range > 0 && free > 0)
        left += int(double(control_->value() - control_->minimum()) * free / range + 0.5);
    return QRect(left, 0, len, height());
}

// Turns a thumb left edge into a value, clamping to the track. Left 60 gives (60−16)/55 = 0.8, so
// the value is 80.
int ScrollBarWidget::positionAt(int thumbLeft) const {
    QRect t = track();
    int free = t.width() - thumbLength();
    int range = control_->maximum() - control_->minimum();
    if (free <= 0 || range <= 0) return control_->minimum();
    double f = double(thumbLeft - t.left()) / free;
    return control_->minimum() + int(std::clamp(f, 0.0, 1.0) * range + 0.5);
}

void ScrollBarWidget::paintEvent(QPaintEvent *) {
    if (!control_) return;
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Midlight));
    auto arrow = [&](const QRect &r, bool left, bool down) {
        drawButton(p, r, pal, down);
        int cx = r.center().x(), cy = r.center().y(), s = std::max(2, r.height() / 4);
        QPolygon tri;
        if (left) tri << QPoint(cx - s / 2, cy) << QPoint(cx + s / 2, cy - s) << QPoint(cx + s / 2, cy + s);
        else tri << QPoint(cx + s / 2, cy) << QPoint(cx - s / 2, cy - s) << QPoint(cx - s / 2, cy + s);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Mid));
        p.drawPolygon(tri);
    };
    arrow(decArrow(), true, held_ == ARROW_DEC);
    arrow(incArrow(), false, held_ == ARROW_INC);
    // The thumb is drawn only when there is track to move in and the range is not empty.
    if (track().width() > 0 && control_->maximum() > control_->minimum())
        drawButton(p, thumb(), pal, false);
}

// One step for the held part. A false return stops the repeat: nothing is held, the thumb has
// reached the mouse, or the callback destroyed the control. A step refused, or one already at a
// limit, still returns true.
bool ScrollBarWidget::stepHeld() {
    if (!control_) return false;
    bool alive = true;
    int v = control_->value(), line = 1, page = control_->pageSize();
    switch (held_) {
    case ARROW_DEC: control_->offer(EVENT_SB_LINE_DEC, v - line, &alive); break;
    case ARROW_INC: control_->offer(EVENT_SB_LINE_INC, v + line, &alive); break;
    case TRACK_DEC:
        // The track repeats until the thumb reaches the mouse.
        if (thumb().left() <= mouse_.x()) return false;
        control_->offer(EVENT_SB_PAGE_DEC, v - page, &alive);
        break;
    case TRACK_INC:
        if (thumb().right() >= mouse_.x()) return false;
        control_->offer(EVENT_SB_PAGE_INC, v + page, &alive);
        break;
    default: return false;
    }
    return alive;
}

void ScrollBarWidget::repeat() {
    // A dragged thumb follows mouse moves and never repeats.
    if (!control_ || held_ == NONE || held_ == THUMB) {
        repeat_.stop();
        return;
    }
    repeat_.setInterval(kRepeatIntervalMs);
    if (!stepHeld()) repeat_.stop();
}

void ScrollBarWidget::mousePressEvent(QMouseEvent *e) {
    if (!control_ || e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    // Saved so that track repeats can compare the thumb with where the press was.
    mouse_ = e->position().toPoint();
    QRect th = thumb();
    if (decArrow().contains(mouse_)) held_ = ARROW_DEC;
    else if (incArrow().contains(mouse_)) held_ = ARROW_INC;
    else if (th.contains(mouse_)) held_ = THUMB;
    else held_ = mouse_.x() < th.left() ? TRACK_DEC : TRACK_INC;
    update();
    if (held_ == THUMB) {
        // Keeps the grabbed point of the thumb under the cursor while dragging.
        grabOffset_ = mouse_.x() - th.left();
        return;
    }
    stepHeld();
    // Checked again because the step's callback may have destroyed the control, which clears
    // control_ and held_ through detach.
    if (control_ && held_ != NONE) repeat_.start(kRepeatDelayMs);
}

void ScrollBarWidget::mouseMoveEvent(QMouseEvent *e) {
    if (!control_ || held_ == NONE) return;
    mouse_ = e->position().toPoint();
    // For arrows and track a move only updates mouse_, which the repeat compares with the thumb.
    if (held_ != THUMB) return;
    bool alive;
    control_->offer(EVENT_SB_THUMB_TRACK, positionAt(mouse_.x() - grabOffset_), &alive);
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent *e) {
    if (!control_ || e->button() != Qt::LeftButton || held_ == NONE) return;
    repeat_.stop();
    held_ = NONE;
    update();
    // The end of a scroll is reported on every release of a held part, even when the value did not
    // change.
    control_->endScroll();
}

void ScrollBarWidget::keyPressEvent(QKeyEvent *e) {
    // Keys are passed on while the mouse holds a part of the bar.
    if (!control_ || held_ != NONE) {
        QWidget::keyPressEvent(e);
        return;
    }
    int v = control_->value(), page = control_->pageSize();
    int code, target;
    switch (e->key()) {
    case Qt::Key_Left: case Qt::Key_Up: code = EVENT_SB_LINE_DEC; target = v - 1; break;
    case Qt::Key_Right: case Qt::Key_Down: code = EVENT_SB_LINE_INC; target = v + 1; break;
    case Qt::Key_PageUp: code = EVENT_SB_PAGE_DEC; target = v - page; break;
    case Qt::Key_PageDown: code = EVENT_SB_PAGE_INC; target = v + page; break;
    // Home and End jump to a limit and report it as a thumb track.
    case Qt::Key_Home: code = EVENT_SB_THUMB_TRACK; target = control_->minimum(); break;
    case Qt::Key_End: code = EVENT_SB_THUMB_TRACK; target = control_->maximum(); break;
    default: QWidget::keyPressEvent(e); return;
    }
    bool alive;
    // The end of a scroll follows only a change that was accepted and left the control alive.
    if (control_->offer(code, target, &alive) && alive) control_->endScroll();
}

}  // namespace zui

// ---- calls ----------------------------------------------------------------------------------

using namespace zui;

namespace {
ScrollBarControl *barOf(int panel, int control, int *error) {
    if (!panelOf(panel)) {
        *error = UIE_BAD_PANEL;
        return nullptr;
    }
    auto *b = dynamic_cast<ScrollBarControl *>(controlOf(panel, control));
    *error = b ? 0 : UIE_BAD_CONTROL;
    return b;
}
}  // namespace

int ScrollBar_ConvertFromGraph(int panel, int control, CtrlCallbackPtr callback, void *callbackData) {
    Panel *p = panelOf(panel);
    if (!p) return UIE_BAD_PANEL;
    auto *g = dynamic_cast<GraphControl *>(p->control(control));
    if (!g) return UIE_BAD_CONTROL;
    // The graph's geometry, visibility and dimming are read before the bar is added in its place.
    int top = g->top(), left = g->left(), height = g->height(), width = g->width();
    bool visible = g->visible(), dimmed = g->dimmed();
    // The bar takes the graph's place and number; the graph itself goes.
    auto *bar = new ScrollBarControl(p, control);
    p->addControl(bar);
    bar->setGeometry(top, left, height, width);
    bar->setAttribute(ATTR_VISIBLE, int(visible));
    bar->setAttribute(ATTR_DIMMED, int(dimmed));
    bar->setBarCallback(callback, callbackData);
    return 0;
}

int ScrollBar_SetAttribute(int panel, int control, int attribute, int value) {
    int err;
    ScrollBarControl *b = barOf(panel, control, &err);
    if (b) return b->setBarAttribute(attribute, value);
    // The bar takes the graph control's place when it is made: a width or height given before
    // is the control's, so that a layout that ran first still holds.
    auto *g = dynamic_cast<GraphControl *>(controlOf(panel, control));
    // Before the conversion only width and height are taken, by the graph. Any other attribute
    // returns the error from barOf: a bad panel, or a bad control.
    if (!g || (attribute != ATTR_SB_WIDTH && attribute != ATTR_SB_HEIGHT)) return err;
    if (value < 0) return UIE_BAD_VALUE;
    return g->setAttribute(attribute == ATTR_SB_WIDTH ? ATTR_WIDTH : ATTR_HEIGHT, value);
}

int ScrollBar_GetAttribute(int panel, int control, int attribute, int *value) {
    int err;
    ScrollBarControl *b = barOf(panel, control, &err);
    if (!b) return err;
    // A bad panel or control is reported before a null output pointer.
    if (!value) return UIE_BAD_VALUE;
    return b->getBarAttribute(attribute, value);
}
