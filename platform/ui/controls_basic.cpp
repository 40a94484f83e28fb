// The plain control kinds of the panel file: buttons, texts, numbers, check boxes, boxes,
// pictures, gauges, colour values and the timer.
#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontDatabase>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "cp1252.h"
#include "ui_internal.h"
#include "../testing.h"
#include "../userint.h"

namespace zui {

namespace {

// A number is taken as it is. A string is parsed with base 0, so "0xFF0000" reads as hex, "255" as
// decimal and a leading 0 as octal. A string that does not parse, and any other JSON type, gives
// the fallback.
int colourOf(const QJsonValue &v, int fallback) {
    if (v.isDouble()) return v.toInt();
    if (v.isString()) {
        bool ok = false;
        int c = v.toString().toInt(&ok, 0);
        return ok ? c : fallback;
    }
    return fallback;
}

// Sends EVENT_LEFT_CLICK for a press on any control's widget, as the documents' platform does.
class ClickFilter : public QObject {
public:
    ClickFilter(Control *c, QObject *parent) : QObject(parent), control_(c) {}
    // Only a left press counts, and it fires on the press, before any release. Returning false
    // lets the widget still get the event.
    bool eventFilter(QObject *, QEvent *ev) override {
        if (ev->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(ev)->button() == Qt::LeftButton) {
            control_->fire(EVENT_LEFT_CLICK);
        }
        return false;
    }

private:
    Control *control_;
};

// The filter is parented to the widget, so it is destroyed with it.
void watchClicks(Control *c, QWidget *w) { w->installEventFilter(new ClickFilter(c, w)); }

void applyFont(QWidget *w, const QJsonObject &spec) {
    QFont f = w->font();
    // "mono" replaces the whole font first, so pointSize and bold still apply on top of the fixed
    // face.
    if (spec.value("font").toString() == "mono") f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (spec.contains("pointSize")) f.setPointSize(spec.value("pointSize").toInt());
    if (spec.contains("bold")) f.setBold(spec.value("bold").toBool());
    w->setFont(f);
}

// ---- command button ---------------------------------------------------------------------------
class CommandButton : public Control {
public:
    // The press sends EVENT_LEFT_CLICK through the filter, and the clicked signal after the
    // release sends EVENT_COMMIT, so a click always comes before its commit.
    CommandButton(Panel *p, int id) : Control(p, id) {
        button_ = new QPushButton;
        // Enter presses the button that has the focus, as Space does.
        button_->setAutoDefault(true);
        setWidget(button_);
        watchClicks(this, button_);
        QObject::connect(button_, &QPushButton::clicked, [this] { fire(EVENT_COMMIT); });
    }
    // The label is the button's own text, and no caption is used.
    void setLabel(const QString &l) override {
        label_ = l;
        button_->setText(menuText(l));
    }
    void configure(const QJsonObject &spec) override { applyFont(button_, spec); }

private:
    QPushButton *button_;
};

// ---- text message -----------------------------------------------------------------------------
class TextMessage : public Control {
public:
    TextMessage(Panel *p, int id) : Control(p, id) {
        text_ = new QLabel;
        text_->setTextFormat(Qt::PlainText);
        text_->setWordWrap(true);
        setWidget(text_);
        watchClicks(this, text_);
    }
    // Colours change only when their keys are present, and a missing or unknown align means left.
    // paint always runs, so the style sheet is set even without colour keys.
    void configure(const QJsonObject &spec) override {
        applyFont(text_, spec);
        if (spec.contains("textColor")) textColour_ = colourOf(spec.value("textColor"), 0);
        if (spec.contains("backColor")) backColour_ = colourOf(spec.value("backColor"), -1);
        if (spec.contains("sizeToText")) sizeToText_ = spec.value("sizeToText").toBool();
        QString a = spec.value("align").toString();
        if (a == "center") text_->setAlignment(Qt::AlignCenter);
        else if (a == "right") text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        paint();
    }
    void setLabel(const QString &l) override {
        label_ = l;
        text_->setText(l);
        // With size-to-text on, every new label resizes the control.
        if (sizeToText_) fit();
    }
    // The value of a text message is its label.
    int setValue(const AttrValue &v) override {
        setLabel(fromCp(asText(v)));
        return 0;
    }
    int getValue(AttrValue &v) const override {
        v = toCp(label_);
        return 0;
    }
    // Texts made at run time sit in small fixed frames: a narrow face 11 pixels high puts some
    // twenty characters in a hundred pixels, one line in each 14-pixel row.
    void useRunTimeFont() {
        QFont f = text_->font();
        f.setStretch(QFont::Condensed);
        f.setPixelSize(11);
        text_->setFont(f);
    }
    int setAttribute(int a, const AttrValue &v) override {
        switch (a) {
        // repaint draws the new colour at once instead of waiting for the next paint event.
        case ATTR_TEXT_COLOR: textColour_ = asInt(v); paint(); text_->repaint(); return 0;
        case ATTR_TEXT_BGCOLOR: backColour_ = asInt(v); paint(); return 0;
        case ATTR_SIZE_TO_TEXT: sizeToText_ = asInt(v) != 0; if (sizeToText_) fit(); return 0;
        case ATTR_TEXT_POINT_SIZE: { QFont f = text_->font(); f.setPointSize(asInt(v)); text_->setFont(f); return 0; }
        case ATTR_TEXT_BOLD: { QFont f = text_->font(); f.setBold(asInt(v) != 0); text_->setFont(f); return 0; }
        default: return Control::setAttribute(a, v);
        }
    }
    int getAttribute(int a, AttrValue &v) const override {
        switch (a) {
        case ATTR_TEXT_COLOR: v = textColour_; return 0;
        case ATTR_TEXT_BGCOLOR: v = backColour_; return 0;
        case ATTR_SIZE_TO_TEXT: v = int(sizeToText_); return 0;
        default: return Control::getAttribute(a, v);
        }
    }

private:
    // A background of -1 sets no background colour. For example, text 0xFF0000 gives
    // "color:#ff0000;".
    void paint() {
        QString css = QString("color:%1;").arg(rgb(textColour_).name());
        if (backColour_ >= 0) css += QString("background-color:%1;").arg(rgb(backColour_).name());
        text_->setStyleSheet(css);
    }
    void fit() {
        // Flag 0 measures the label as written, line breaks included, so a two-line label gets two
        // lines of height; two pixels are added to the width.
        QSize s = text_->fontMetrics().size(0, label_);
        width_ = s.width() + 2;
        height_ = s.height();
        applyGeometry();
    }
    QLabel *text_;
    int textColour_ = 0x000000;
    int backColour_ = -1;
    bool sizeToText_ = false;
};

// ---- string -----------------------------------------------------------------------------------
class StringControl : public Control {
public:
    StringControl(Panel *p, int id) : Control(p, id) {
        edit_ = new QLineEdit;
        setWidget(edit_);
        // editingFinished comes on Enter or when the focus leaves. The modified flag limits the
        // commit to edits by the user, and clearing it stops a second focus loss from firing
        // again.
        QObject::connect(edit_, &QLineEdit::editingFinished, [this] {
            if (edit_->isModified()) {
                edit_->setModified(false);
                fire(EVENT_COMMIT);
            }
        });
    }
    bool hasCaption() const override { return true; }
    void configure(const QJsonObject &spec) override {
        applyFont(edit_, spec);
        if (spec.contains("maxLength")) edit_->setMaxLength(spec.value("maxLength").toInt());
        if (spec.value("readOnly").toBool()) edit_->setReadOnly(true);
    }
    int setValue(const AttrValue &v) override {
        edit_->setText(fromCp(asText(v)));
        // A value set by code is not reported as a user edit at the next focus loss.
        edit_->setModified(false);
        return 0;
    }
    int getValue(AttrValue &v) const override {
        v = toCp(edit_->text());
        return 0;
    }
    int setAttribute(int a, const AttrValue &v) override {
        if (a == ATTR_MAX_ENTRY_LENGTH) { edit_->setMaxLength(asInt(v)); return 0; }
        return Control::setAttribute(a, v);
    }
    int getAttribute(int a, AttrValue &v) const override {
        if (a == ATTR_MAX_ENTRY_LENGTH) { v = edit_->maxLength(); return 0; }
        return Control::getAttribute(a, v);
    }

private:
    QLineEdit *edit_;
};

// ---- text box (multi-line) --------------------------------------------------------------------
class TextBox : public Control {
public:
    TextBox(Panel *p, int id) : Control(p, id) {
        edit_ = new QPlainTextEdit;
        // The box is read-only, so the user cannot change the cached text_.
        edit_->setReadOnly(true);
        setWidget(edit_);
    }
    bool hasCaption() const override { return true; }
    void configure(const QJsonObject &spec) override { applyFont(edit_, spec); }
    // The box is read-only: the value is the text last set, byte for byte (the widget's plain
    // text turns a no-break space 0xA0 into a blank).
    int setValue(const AttrValue &v) override {
        text_ = asText(v);
        edit_->setPlainText(fromCp(text_));
        return 0;
    }
    int getValue(AttrValue &v) const override { v = text_; return 0; }

private:
    QPlainTextEdit *edit_;
    std::string text_;
};

// ---- numeric ----------------------------------------------------------------------------------
class NumericControl : public Control {
public:
    NumericControl(Panel *p, int id) : Control(p, id) {
        spin_ = new QDoubleSpinBox;
        spin_->setRange(-1e12, 1e12);
        // Without keyboard tracking, valueChanged comes when typing ends, not on each keystroke.
        spin_->setKeyboardTracking(false);
        setWidget(spin_);
        QObject::connect(spin_, &QDoubleSpinBox::valueChanged, [this](double) {
            if (!setting_) fire(EVENT_COMMIT);
        });
    }
    bool hasCaption() const override { return true; }
    void configure(const QJsonObject &spec) override {
        applyFont(spin_, spec);
        isInt_ = spec.value("dataType").toString() == "int";
        // An int control shows no decimals; otherwise the decimals come from "precision", and 2
        // when it is absent.
        spin_->setDecimals(isInt_ ? 0 : spec.value("precision").toInt(2));
        double lo = spec.contains("min") ? spec.value("min").toDouble() : -1e12;
        double hi = spec.contains("max") ? spec.value("max").toDouble() : 1e12;
        // setting_ silences the commit while a new range clamps the current value.
        setting_ = true;
        spin_->setRange(lo, hi);
        if (spec.contains("step")) spin_->setSingleStep(spec.value("step").toDouble());
        setting_ = false;
    }
    int setValue(const AttrValue &v) override {
        setting_ = true;
        // The spin box clamps to its range and rounds to its decimals, so the value read back can
        // differ from the value set.
        spin_->setValue(asDouble(v));
        setting_ = false;
        return 0;
    }
    int getValue(AttrValue &v) const override {
        // The value is rounded before conversion, so 2.5 gives 3 and -2.5 gives -3.
        if (isInt_) v = saturatedInt(std::round(spin_->value()));
        else v = spin_->value();
        return 0;
    }

private:
    QDoubleSpinBox *spin_;
    bool isInt_ = false;
    bool setting_ = false;
};

// ---- check box --------------------------------------------------------------------------------
class CheckBox : public Control {
public:
    CheckBox(Panel *p, int id) : Control(p, id) {
        box_ = new QCheckBox;
        setWidget(box_);
        // clicked comes only from the user, not from setChecked, so setValue fires no commit.
        QObject::connect(box_, &QCheckBox::clicked, [this](bool) { fire(EVENT_COMMIT); });
    }
    void configure(const QJsonObject &spec) override { applyFont(box_, spec); }
    void setLabel(const QString &l) override {
        label_ = l;
        box_->setText(menuText(l));
    }
    int setValue(const AttrValue &v) override { box_->setChecked(asInt(v) != 0); return 0; }
    int getValue(AttrValue &v) const override { v = int(box_->isChecked()); return 0; }

private:
    QCheckBox *box_;
};

// ---- boxes and frames (also made at run time) -------------------------------------------------
class BoxWidget : public QWidget {
public:
    bool filled = true;
    int colour = 0xC0C0C0;
    int frameColour = 0x000000;
    // A filled box has its colour and a fixed 0x404040 outline; a frame draws only an outline in
    // frameColour. Shrinking the rectangle by one keeps the outline inside the widget.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        if (filled) p.fillRect(rect(), rgb(colour));
        p.setPen(rgb(filled ? 0x404040 : frameColour));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

class BoxControl : public Control {
public:
    BoxControl(Panel *p, int id, bool filled) : Control(p, id) {
        box_ = new BoxWidget;
        box_->filled = filled;
        // A frame lets mouse presses through to the controls inside it.
        box_->setAttribute(Qt::WA_TransparentForMouseEvents, !filled);
        setWidget(box_);
        // The box is moved below its sibling widgets, so controls made before it stay on top.
        box_->lower();
    }
    void configure(const QJsonObject &spec) override {
        if (spec.contains("color")) box_->colour = colourOf(spec.value("color"), box_->colour);
    }
    int setAttribute(int a, const AttrValue &v) override {
        // Both colours are set, so the attribute works the same on a box and a frame.
        if (a == ATTR_FRAME_COLOR) {
            box_->colour = asInt(v);
            box_->frameColour = asInt(v);
            box_->update();
            return 0;
        }
        return Control::setAttribute(a, v);
    }
    int getAttribute(int a, AttrValue &v) const override {
        // The colour drawn: a box's fill, a frame's line.
        if (a == ATTR_FRAME_COLOR) { v = box_->filled ? box_->colour : box_->frameColour; return 0; }
        return Control::getAttribute(a, v);
    }

private:
    BoxWidget *box_;
};

// ---- picture ----------------------------------------------------------------------------------
class PictureControl : public Control {
public:
    PictureControl(Panel *p, int id) : Control(p, id) {
        pic_ = new QLabel;
        pic_->setAlignment(Qt::AlignCenter);
        setWidget(pic_);
        watchClicks(this, pic_);
    }
    void configure(const QJsonObject &spec) override {
        QString file = spec.value("picture").toString();
        if (!file.isEmpty()) {
            // The picture path is relative to projectDir(). It is scaled to the size the control
            // has when configure runs; a later resize does not rescale it.
            QPixmap pm(projectDir() + "/" + file);
            if (!pm.isNull()) pic_->setPixmap(pm.scaled(width_, height_, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }

private:
    QLabel *pic_;
};

// ---- gauge ------------------------------------------------------------------------------------
class GaugeControl : public Control {
public:
    GaugeControl(Panel *p, int id) : Control(p, id) {
        bar_ = new QProgressBar;
        bar_->setRange(0, 100);
        bar_->setValue(0);
        // The percentage is shown by a text control of the panel beside the bar.
        bar_->setTextVisible(false);
        setWidget(bar_);
    }
    bool hasCaption() const override { return true; }
    int setValue(const AttrValue &v) override {
        value_ = asDouble(v);
        // The bar shows 0 to 100, but value_ keeps the raw number: 150.7 draws a full bar and
        // reads back as 150.7.
        bar_->setValue(std::clamp(saturatedInt(value_), 0, 100));
        return 0;
    }
    int getValue(AttrValue &v) const override { v = value_; return 0; }

private:
    QProgressBar *bar_;
    double value_ = 0;
};

// ---- colour value -----------------------------------------------------------------------------
class ColourControl : public Control {
public:
    ColourControl(Panel *p, int id) : Control(p, id) {
        button_ = new QPushButton;
        setWidget(button_);
        QObject::connect(button_, &QPushButton::clicked, [this] {
            int chosen = 0;
            // While the test responder is active, the colour comes from takeColour, and false
            // means the choice was cancelled. A cancelled dialog also changes nothing and fires
            // nothing.
            if (zplat_test::responderActive()) {
                if (!zplat_test::takeColour(&chosen)) return;
            } else {
                QColor c = QColorDialog::getColor(rgb(colour_), button_->window());
                if (!c.isValid()) return;
                chosen = fromQColor(c);
            }
            colour_ = chosen;
            paint();
            // A chosen colour fires EVENT_COMMIT, then EVENT_VAL_CHANGED.
            fire(EVENT_COMMIT);
            fire(EVENT_VAL_CHANGED);
        });
        paint();
    }
    bool hasCaption() const override { return true; }
    // Only the lowest 24 bits are kept.
    int setValue(const AttrValue &v) override { colour_ = asInt(v) & 0xFFFFFF; paint(); return 0; }
    int getValue(AttrValue &v) const override { v = colour_; return 0; }

private:
    void paint() {
        button_->setStyleSheet(QString("background-color:%1; border:1px solid #404040;").arg(rgb(colour_).name()));
    }
    QPushButton *button_;
    int colour_ = 0;
};

// ---- timer ------------------------------------------------------------------------------------
class TimerControl : public Control {
public:
    TimerControl(Panel *p, int id) : Control(p, id) {
        timer_ = new QTimer;
        QObject::connect(timer_, &QTimer::timeout, [this] { tick(); });
        // A timer has no widget. It reads back as hidden, and the geometry and visibility
        // attributes are accepted and ignored.
        visible_ = false;
    }
    // The QTimer has no parent, so it is deleted here.
    ~TimerControl() override { delete timer_; }
    void configure(const QJsonObject &spec) override {
        // The interval is in seconds, 1.0 when the file gives none.
        interval_ = spec.value("interval").toDouble(1.0);
        // A timer control comes out of the panel file disabled unless the file says otherwise.
        enabled_ = spec.value("enabled").toBool(false);
        restart();
    }
    int setAttribute(int a, const AttrValue &v) override {
        switch (a) {
        case ATTR_INTERVAL: interval_ = asDouble(v); restart(); return 0;
        case ATTR_ENABLED: enabled_ = asInt(v) != 0; restart(); return 0;
        case ATTR_VISIBLE: case ATTR_DIMMED: case ATTR_TOP: case ATTR_LEFT: case ATTR_WIDTH: case ATTR_HEIGHT:
            return 0;
        default: return Control::setAttribute(a, v);
        }
    }
    int getAttribute(int a, AttrValue &v) const override {
        switch (a) {
        case ATTR_INTERVAL: v = interval_; return 0;
        case ATTR_ENABLED: v = int(enabled_); return 0;
        default: return Control::getAttribute(a, v);
        }
    }
    void restart() {
        timer_->stop();
        // Seconds become milliseconds, rounded and at least 1: 2.5 gives 2500, and 0.0004 rounds
        // to 0 and becomes 1. Stopping first makes a changed interval count again from now.
        if (enabled_) timer_->start(std::max(1, saturatedInt(std::round(interval_ * 1000.0))));
    }
    void tick() {
        // No tick lands inside a running callback or a draw-event pump: the platform's timer
        // events are only dispatched from the main loop.
        if (callbackDepth() > 0 || inDrawEvents()) return;
        TimerTickScope scope;
        fire(EVENT_TIMER_TICK);
    }

private:
    QTimer *timer_;
    double interval_ = 1.0;
    bool enabled_ = false;
};

}  // namespace

// Restarting makes the count start again from now. Any control that is not a timer gives
// UIE_BAD_CONTROL.
int resetTimerControl(Control *c) {
    auto t = dynamic_cast<TimerControl *>(c);
    if (!t) return UIE_BAD_CONTROL;
    t->restart();
    return 0;
}

// CTRL_TEXT_MSG gives a text message in the run-time font, and CTRL_FLAT_FRAME gives an outline.
// Any other style gives a filled box.
Control *makeBox(Panel *p, int id, int style) {
    if (style == CTRL_TEXT_MSG) {
        auto *t = new TextMessage(p, id);
        t->useRunTimeFont();
        return t;
    }
    return new BoxControl(p, id, style != CTRL_FLAT_FRAME);
}

void registerListKind();

void registerBuiltinKinds() {
    // The keys are the kind names of the panel file that makeControl looks up. These factories
    // ignore the spec.
    registerControlKind("command", [](Panel *p, int id, const QJsonObject &) { return new CommandButton(p, id); });
    registerControlKind("textmsg", [](Panel *p, int id, const QJsonObject &) { return new TextMessage(p, id); });
    registerControlKind("string", [](Panel *p, int id, const QJsonObject &) { return new StringControl(p, id); });
    registerControlKind("textbox", [](Panel *p, int id, const QJsonObject &) { return new TextBox(p, id); });
    registerControlKind("numeric", [](Panel *p, int id, const QJsonObject &) { return new NumericControl(p, id); });
    registerControlKind("checkbox", [](Panel *p, int id, const QJsonObject &) { return new CheckBox(p, id); });
    registerControlKind("box", [](Panel *p, int id, const QJsonObject &) { return new BoxControl(p, id, true); });
    registerControlKind("frame", [](Panel *p, int id, const QJsonObject &) { return new BoxControl(p, id, false); });
    registerControlKind("picture", [](Panel *p, int id, const QJsonObject &) { return new PictureControl(p, id); });
    registerControlKind("gauge", [](Panel *p, int id, const QJsonObject &) { return new GaugeControl(p, id); });
    registerControlKind("color", [](Panel *p, int id, const QJsonObject &) { return new ColourControl(p, id); });
    registerControlKind("timer", [](Panel *p, int id, const QJsonObject &) { return new TimerControl(p, id); });
    registerListKind();
}

}  // namespace zui

// The tick runs at once, whether or not the timer is enabled, and the same callback-depth and
// draw-event checks apply.
int zplat_test::timerTick(int panel, int control) {
    auto t = dynamic_cast<zui::TimerControl *>(zui::controlOf(panel, control));
    if (!t) return zui::UIE_BAD_CONTROL;
    t->tick();
    return 0;
}
