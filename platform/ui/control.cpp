/*
 * Shared ground for every panel control. Numbers from panel files and attribute values are turned
 * into clamped ints, doubles or CP1252 text, and a frame is fitted onto the screens. A registry
 * maps kind names to factories that build controls. The Control base class keeps position, size,
 * visibility and dimmed state, and mirrors them onto the widget and an optional caption label.
 * Subclasses build their widget and hand it over with setWidget in their own constructor. They
 * override setValue, getValue, hasCaption or the attribute methods, and fall back to the base
 * switch for the generic attributes.
 */
#include <QHash>
#include <QJsonValue>
#include <QLabel>
#include <QRegion>

#include <algorithm>
#include <climits>

#include "cp1252.h"
#include "ui_internal.h"
#include "../userint.h"

namespace zui {

// NaN is the only value for which d == d is false, and it gives 0. Values past the int range
// saturate; the rest truncate toward zero, so 2.9 gives 2 and -2.9 gives -2.
int saturatedInt(double d) {
    if (!(d == d)) return 0;
    if (d >= double(INT_MAX)) return INT_MAX;
    if (d <= double(INT_MIN)) return INT_MIN;
    return int(d);
}

// Positions may be negative down to -kMaxExtent; sizes are never below 0.
int clampPosition(int v) { return std::clamp(v, -kMaxExtent, kMaxExtent); }
int clampSize(int v) { return std::clamp(v, 0, kMaxExtent); }

// The frame comes back unchanged when the union of the screens covers its title strip and the
// frame's height fits the chosen screen. Otherwise the frame is shrunk to the screen that overlaps
// the title most and moved inside it. For example, a screen 0,0 of 1920x1080 and a frame at left
// 1800, 400 wide: the room is 1920 - 400 = 1520, so left is clamped to 1520.
QRect placeOnScreens(const QRect &frame, int titleHeight, const std::vector<QRect> &screens) {
    if (screens.empty()) return frame;
    // The strip is at least 1x1, so a zero-sized frame still has an area to test against the
    // screens.
    const QRect title(frame.left(), frame.top(), std::max(frame.width(), 1), std::max(titleHeight, 1));
    auto overlap = [](const QRect &a, const QRect &b) {
        const QRect both = a & b;
        // Areas are multiplied in 64 bits, so large rectangles cannot overflow int.
        return qint64(both.width()) * both.height();
    };
    // The comparison is strict, so on a tie, or when no screen touches the title, the earlier
    // screen wins.
    const QRect *area = &screens.front();
    QRegion shown;
    for (const QRect &s : screens) {
        shown += s;
        if (overlap(s, title) > overlap(*area, title)) area = &s;
    }
    // A title that spans two screens passes, because only the union has to cover it.
    if (QRegion(title).subtracted(shown).isEmpty() && frame.height() <= area->height()) return frame;
    QRect placed = frame;
    placed.setWidth(std::min(frame.width(), area->width()));
    placed.setHeight(std::min(frame.height(), area->height()));
    // Whole on the screen, title bar included (a screen smaller than that gets its top left).
    const int across = std::max(placed.width(), title.width()), down = std::max(placed.height(), title.height());
    // A negative room, from a screen smaller than the frame, pins the value to the screen's top or
    // left edge.
    auto within = [](int v, int low, int room) { return std::clamp(v, low, low + std::max(room, 0)); };
    placed.moveLeft(within(frame.left(), area->left(), area->width() - across));
    placed.moveTop(within(frame.top(), area->top(), area->height() - down));
    return placed;
}

// A missing or non-numeric JSON value takes the fallback, which is clamped as well.
int filePosition(const QJsonValue &v, int fallback) {
    return clampPosition(v.isDouble() ? saturatedInt(v.toDouble()) : fallback);
}

int fileSize(const QJsonValue &v, int fallback) {
    return clampSize(v.isDouble() ? saturatedInt(v.toDouble()) : fallback);
}

// Text goes through atoi, which reads only leading digits: "12px" gives 12, and "abc" gives 0.
int asInt(const AttrValue &v) {
    if (auto p = std::get_if<int>(&v)) return *p;
    if (auto p = std::get_if<double>(&v)) return saturatedInt(*p);
    return std::atoi(std::get<std::string>(v).c_str());
}

// Text that does not parse as a number gives 0.
double asDouble(const AttrValue &v) {
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<int>(&v)) return *p;
    return std::strtod(std::get<std::string>(v).c_str(), nullptr);
}

// %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06".
std::string asText(const AttrValue &v) {
    if (auto p = std::get_if<std::string>(&v)) return *p;
    if (auto p = std::get_if<int>(&v)) return std::to_string(*p);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", std::get<double>(v));
    return buf;
}

// The colour is packed as 0xRRGGBB; bits above the lowest 24 are ignored.
QColor rgb(int c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
int fromQColor(const QColor &c) { return (c.red() << 16) | (c.green() << 8) | c.blue(); }

// The function-local static is built on first use, so it exists whenever registerControlKind is
// first called.
static QHash<QString, ControlFactory> &factories() {
    static QHash<QString, ControlFactory> f;
    return f;
}

// Registering a kind that is already there replaces its factory.
void registerControlKind(const QString &kind, ControlFactory factory) { factories()[kind] = std::move(factory); }

// An unknown kind gives nullptr, and the caller must handle that.
Control *makeControl(const QString &kind, Panel *panel, int id, const QJsonObject &spec) {
    auto it = factories().find(kind);
    if (it == factories().end()) return nullptr;
    return (*it)(panel, id, spec);
}

Control::Control(Panel *panel, int id) : panel_(panel), id_(id) {}

Control::~Control() {
    // A callback may discard its own panel from inside the widget's event: delete later, and
    // silence the widget now, or the rest of that event (the release after a press) would call
    // back into this control once it is gone. Blocked rather than disconnected: Qt's own
    // connections (its style-sheet caches listen for destroyed()) must stay, or what they hold
    // for the widget is never freed.
    if (caption_) { caption_->hide(); caption_->deleteLater(); }
    if (widget_) {
        widget_->blockSignals(true);
        widget_->hide();
        widget_->deleteLater();
    }
}

// This must be called from the derived constructor's body, where the virtual hasCaption already
// resolves to the subclass. The stored geometry is applied before show, so the widget never
// appears at 0,0. A caption is made at most once, and it is made even when w is null.
void Control::setWidget(QWidget *w) {
    widget_ = w;
    if (w) {
        w->setParent(panel_->client());
        w->setProperty("zcontrol", id_);
        applyGeometry();
        w->show();
    }
    if (hasCaption() && !caption_) {
        caption_ = new QLabel(panel_->client());
        caption_->show();
    }
}

void Control::configure(const QJsonObject &) {}

// The caption is resized to its new text, then moved back above the widget.
void Control::setLabel(const QString &label) {
    label_ = label;
    if (caption_) {
        caption_->setText(menuText(label));
        caption_->adjustSize();
        applyGeometry();
    }
}

void Control::setGeometry(int top, int left, int height, int width) {
    top_ = clampPosition(top);
    left_ = clampPosition(left);
    height_ = clampSize(height);
    width_ = clampSize(width);
    applyGeometry();
}

// The caption's bottom edge sits one pixel above the control. For example, top 50 with a caption
// 16 high puts the caption at y 33.
void Control::applyGeometry() {
    if (widget_) widget_->setGeometry(left_, top_, width_, height_);
    if (caption_) {
        caption_->adjustSize();
        caption_->move(left_, top_ - caption_->height() - 1);
    }
}

void Control::applyVisible() {
    if (widget_) widget_->setVisible(visible_);
    // An empty label hides the caption even when the control is visible.
    if (caption_) caption_->setVisible(visible_ && !label_.isEmpty());
}

void Control::applyDimmed() {
    if (widget_) widget_->setEnabled(!dimmed_);
    if (caption_) caption_->setEnabled(!dimmed_);
}

// Generic attributes. Subclasses test their own first and fall through to here; any other
// attribute gives UIE_BAD_ATTRIBUTE.
int Control::setAttribute(int attribute, const AttrValue &value) {
    switch (attribute) {
    case ATTR_VISIBLE: visible_ = asInt(value) != 0; applyVisible(); return 0;
    case ATTR_DIMMED: dimmed_ = asInt(value) != 0; applyDimmed(); return 0;
    case ATTR_LEFT: left_ = clampPosition(asInt(value)); applyGeometry(); return 0;
    case ATTR_TOP: top_ = clampPosition(asInt(value)); applyGeometry(); return 0;
    case ATTR_WIDTH: width_ = clampSize(asInt(value)); applyGeometry(); return 0;
    case ATTR_HEIGHT: height_ = clampSize(asInt(value)); applyGeometry(); return 0;
    // The label arrives as CP1252 bytes and is stored as a QString.
    case ATTR_LABEL_TEXT: setLabel(fromCp(asText(value))); return 0;
    case ATTR_CTRL_VAL: return setValue(value);
    default: return UIE_BAD_ATTRIBUTE;
    }
}

int Control::getAttribute(int attribute, AttrValue &value) const {
    switch (attribute) {
    case ATTR_VISIBLE: value = int(visible_); return 0;
    case ATTR_DIMMED: value = int(dimmed_); return 0;
    case ATTR_LEFT: value = left_; return 0;
    case ATTR_TOP: value = top_; return 0;
    case ATTR_WIDTH: value = width_; return 0;
    case ATTR_HEIGHT: value = height_; return 0;
    case ATTR_LABEL_TEXT: value = toCp(label_); return 0;
    case ATTR_CTRL_VAL: return getValue(value);
    default: return UIE_BAD_ATTRIBUTE;
    }
}

// Controls without a value reject ATTR_CTRL_VAL in both directions.
int Control::setValue(const AttrValue &) { return UIE_BAD_VALUE; }
int Control::getValue(AttrValue &) const { return UIE_BAD_VALUE; }

int Control::fire(int event, int eventData1, int eventData2) {
    // With no callback installed, every event is reported as handled with 0.
    if (!callback_) return 0;
    CallbackScope scope;
    return callback_(panel_->handle(), id_, event, callbackData_, eventData1, eventData2);
}

// The panel handle and id are copied first because the click callback may discard this control.
// The commit goes only to a control that controlOf still finds, so discarding it inside the click
// callback suppresses the commit.
void Control::userClick() {
    if (dimmed_) return;
    const int panel = panel_->handle(), id = id_;
    fire(EVENT_LEFT_CLICK);
    if (Control *still = controlOf(panel, id)) still->fire(EVENT_COMMIT);
}

void Control::userCommit() {
    // Unlike userClick, a hidden control gets no commit either.
    if (dimmed_ || !visible_) return;
    fire(EVENT_COMMIT);
}

}  // namespace zui
