// List box: rows of CP1252 text with a text or int value each. Rows are added one at a time by
// the application, thousands in a row, so every step is cheap.
#include <QCache>
#include <QFontDatabase>
#include <QJsonArray>
#include <QKeyEvent>
#include <QListWidget>
#include <QPaintEngine>
#include <QRegion>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QImage>
#include <QStyledItemDelegate>

#include "cp1252.h"
#include "ui_internal.h"
#include "../userint.h"

namespace zui {

namespace {

// A row: its label is the item's text; its value rides with it, so that rows inserted or deleted
// in the middle move no more than the list's own pointers.
class Row : public QListWidgetItem {
public:
    Row(const QString &label, AttrValue v) : QListWidgetItem(label, nullptr, UserType), value(std::move(v)) {}
    AttrValue value;
};

// What a row's picture depends on.
struct RowLook {
    QString text;
    QSize size;
    qreal ratio;
    int state, layout;  // the style state; features, alignment and elide mode
    qint64 palette;
    QFont font;
    QRgb under;
    bool operator==(const RowLook &) const = default;
};

size_t qHash(const RowLook &k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.size.width(), k.size.height(), k.state, k.palette, k.under);
}

// The row just drawn at `rect`, as it stands on the image the painter paints on, when all of it
// was drawn (nothing clipped); none otherwise.
QImage *copyOfRow(QPainter *painter, const QRect &rect) {
    QPaintEngine *engine = painter->paintEngine();
    QPaintDevice *target = engine ? engine->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image) return nullptr;
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale) return nullptr;
    const QRect onImage = t.mapRect(QRectF(rect)).toAlignedRect();
    if (painter->hasClipping() && !QRegion(rect).subtracted(painter->clipRegion()).isEmpty()) return nullptr;
    const QRegion system = engine->systemClip();
    if (!system.isEmpty() && !QRegion(onImage).subtracted(system).isEmpty()) return nullptr;
    const QImage &image = *static_cast<QImage *>(target);
    if (!image.rect().contains(onImage)) return nullptr;
    auto *copy = new QImage(image.copy(onImage));
    copy->setDevicePixelRatio(image.devicePixelRatio());
    return copy;
}

// Draws a row as the style draws it, and keeps what it drew: while the row, its state and the
// list's look stay the same, that picture is shown again. A row added lays the whole list out
// again, and that repaints every visible row, once per line of an import and once per reading.
// The selected row is drawn afresh each time: the rounded corners of its highlight blend with
// the paint's clip.
class RowPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // A kept picture holds what was under the row too, which must then be one colour.
        auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const QBrush under = view ? view->viewport()->palette().brush(view->viewport()->backgroundRole()) : QBrush();
        const bool plain = !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus));
        if (!plain || under.style() != Qt::SolidPattern || !under.isOpaque() || option.rect.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        RowLook look{opt.text,
                     option.rect.size(),
                     painter->device() ? painter->device()->devicePixelRatioF() : 1.0,
                     int(opt.state),
                     int(opt.features) | int(opt.displayAlignment) << 8 | int(opt.textElideMode) << 20,
                     opt.palette.cacheKey(),
                     opt.font,
                     under.color().rgba()};
        if (const QImage *shown = rows_.object(look)) {
            // Every pixel of the picture is opaque: it is copied, not blended.
            const QPainter::CompositionMode mode = painter->compositionMode();
            painter->setCompositionMode(QPainter::CompositionMode_Source);
            painter->drawImage(option.rect.topLeft(), *shown);
            painter->setCompositionMode(mode);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        if (QImage *drawn = copyOfRow(painter, option.rect))
            rows_.insert(std::move(look), drawn, drawn->width() * drawn->height());
    }

private:
    // The rows on show and a few screens' worth more, some megabytes: rows that scrolled away
    // give their memory to new ones rather than the list asking the system for more.
    mutable QCache<RowLook, QImage> rows_{1024 * 1024};
};

// A scroll bar that repaints only when it would look different. A list that grows by a row at a
// time moves its bar's range and value with every row, and that mostly moves nothing on screen.
// What changed is looked at when the windows are next painted: a new row grows the range at once
// and moves the value only as the view scrolls to the row, and the thumb between the two is
// never on screen.
class RowScrollBar : public QScrollBar {
public:
    explicit RowScrollBar(Qt::Orientation o) : QScrollBar(o) {}

protected:
    void sliderChange(SliderChange) override {
        if (waiting_) return;
        waiting_ = true;
        beforeNextDraw(this, [this] { settle(); });
    }
    void paintEvent(QPaintEvent *e) override {
        shown_ = look();
        QScrollBar::paintEvent(e);
    }

private:
    void settle() {
        if (!waiting_) return;
        waiting_ = false;
        if (look() != shown_) update();
    }

    // What the style draws the bar from: its size, where the thumb is, the state and colours. The
    // range and value count only through the thumb, which may pass through a state that is never
    // painted (the range grown, the value not yet moved with it).
    struct Look {
        QRect thumb;
        QSize size;
        int state = -1, active = -1;
        qint64 palette = 0;
        bool operator==(const Look &) const = default;
    };
    Look look() const {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        Look l;
        l.thumb = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
        l.size = size();
        l.state = int(opt.state);
        l.active = int(opt.activeSubControls);
        l.palette = opt.palette.cacheKey();
        return l;
    }
    Look shown_;  // as last painted
    bool waiting_ = false;
};

// The list widget. A row selected by the program becomes the current row at once, with its
// signals; the view scrolls to it and repaints when the windows are next painted. Scrolling
// lays out the whole list again after each insertion, so doing it for every row of a dump that
// selects each row as it arrives would cost the length of the list per row.
class RowList : public QListWidget {
public:
    RowList() {
        auto *bar = new RowScrollBar(Qt::Vertical);
        setVerticalScrollBar(bar);
        // The view's own links to its bar, which it made for the bar it had.
        connect(bar, &QScrollBar::actionTriggered, this, &RowList::verticalScrollbarAction);
        connect(bar, &QScrollBar::valueChanged, this, &RowList::verticalScrollbarValueChanged);
    }
    void selectLater(int row) {
        quiet_ = true;
        setCurrentRow(row);
        quiet_ = false;
    }
    // Brings the view up to the current row now.
    void showCurrent() {
        if (!pending_) return;
        pending_ = false;
        QListWidget::currentChanged(currentIndex(), QModelIndex());
        viewport()->update();
    }

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override {
        if (quiet_) return later();
        QListWidget::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override {
        if (quiet_) return later();
        QListWidget::selectionChanged(selected, deselected);
    }

private:
    // Caught up by the next draw-event pump, or else by the event loop.
    void later() {
        if (pending_) return;
        pending_ = true;
        beforeNextDraw(this, [this] { showCurrent(); });
    }

    bool quiet_ = false;
    bool pending_ = false;
};

class ListControl : public Control {
public:
    ListControl(Panel *p, int id) : Control(p, id) {
        list_ = new RowList;
        list_->setItemDelegate(new RowPainter(list_));
        list_->setUniformItemSizes(true);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        setWidget(list_);
        QObject::connect(list_, &QListWidget::currentRowChanged, [this](int) {
            if (!setting_) fire(EVENT_VAL_CHANGED);
        });
        QObject::connect(list_, &QListWidget::itemActivated, [this](QListWidgetItem *) {
            if (!setting_) fire(EVENT_COMMIT);
        });
    }
    bool hasCaption() const override { return true; }

    void configure(const QJsonObject &spec) override {
        if (spec.value("font").toString() == "mono") {
            QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            if (spec.contains("pointSize")) f.setPointSize(spec.value("pointSize").toInt());
            list_->setFont(f);
        }
        for (const auto &v : spec.value("items").toArray()) {
            QJsonObject o = v.toObject();
            QJsonValue val = o.value("value");
            if (val.isString()) insert(-1, o.value("label").toString(), toCp(val.toString()));
            else insert(-1, o.value("label").toString(), val.toInt());
        }
    }

    int insert(int index, const QString &label, const AttrValue &value) {
        int n = count();
        if (index < 0 || index > n) {
            if (index > n) return UIE_INDEX_OUT_OF_RANGE;
            index = n;
        }
        setting_ = true;
        list_->insertItem(index, new Row(label, value));
        setting_ = false;
        return 0;
    }
    int replace(int index, const QString &label, const AttrValue &value) {
        if (index < 0 || index >= count()) return UIE_INDEX_OUT_OF_RANGE;
        Row *r = row(index);
        r->setText(label);
        r->value = value;
        return 0;
    }
    int remove(int index, int count) {
        int n = this->count();
        if (index < 0 || index > n) return UIE_INDEX_OUT_OF_RANGE;
        if (count < 0 || index + count > n) count = n - index;
        setting_ = true;
        if (index == 0 && count == n) {
            list_->clear();
        } else {
            for (int i = 0; i < count; ++i) delete list_->takeItem(index);
        }
        setting_ = false;
        return 0;
    }
    int count() const { return list_->count(); }
    int setIndex(int index) {
        if (index < 0 || index >= count()) return UIE_INDEX_OUT_OF_RANGE;
        setting_ = true;
        list_->selectLater(index);
        setting_ = false;
        return 0;
    }
    int index() const { return list_->currentRow(); }
    int label(int index, std::string &out) const {
        if (index < 0 || index >= count()) return UIE_INDEX_OUT_OF_RANGE;
        out = toCp(list_->item(index)->text());
        return 0;
    }
    int value(int index, AttrValue &out) const {
        if (index < 0 || index >= count()) return UIE_INDEX_OUT_OF_RANGE;
        out = row(index)->value;
        return 0;
    }
    // The value of a list is the value of its selected row.
    int getValue(AttrValue &v) const override {
        int i = index();
        if (i < 0) return UIE_INDEX_OUT_OF_RANGE;
        v = row(i)->value;
        return 0;
    }
    int setValue(const AttrValue &v) override {
        for (int i = 0; i < count(); ++i) {
            if (row(i)->value == v) return setIndex(i);
        }
        return UIE_BAD_VALUE;
    }

private:
    Row *row(int index) const { return static_cast<Row *>(list_->item(index)); }

    RowList *list_;
    bool setting_ = false;
};

ListControl *listOf(int panel, int control) { return dynamic_cast<ListControl *>(controlOf(panel, control)); }

}  // namespace

void registerListKind() {
    registerControlKind("listbox", [](Panel *p, int id, const QJsonObject &) { return new ListControl(p, id); });
}

}  // namespace zui

using namespace zui;

int InsertListItem(int panel, int control, int index, const char *label, const char *value) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    return l->insert(index, fromCp(label), std::string(value ? value : ""));
}

int InsertListItem(int panel, int control, int index, const char *label, int value) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    return l->insert(index, fromCp(label), value);
}

int ReplaceListItem(int panel, int control, int index, const char *label, const char *value) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    return l->replace(index, fromCp(label), std::string(value ? value : ""));
}

int ReplaceListItem(int panel, int control, int index, const char *label, int value) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    return l->replace(index, fromCp(label), value);
}

int DeleteListItem(int panel, int control, int index, int count) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    return l->remove(index, count);
}

int ClearListCtrl(int panel, int control) { return DeleteListItem(panel, control, 0, -1); }

int GetNumListItems(int panel, int control, int *count) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    *count = l->count();
    return 0;
}

int SetCtrlIndex(int panel, int control, int index) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    return l->setIndex(index);
}

int GetCtrlIndex(int panel, int control, int *index) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    *index = l->index();
    return 0;
}

int GetLabelFromIndex(int panel, int control, int index, char *label, int size) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    std::string s;
    int r = l->label(index, s);
    return r == 0 ? copyOut(label, size, s) : r;
}

int GetValueFromIndex(int panel, int control, int index, char *value, int size) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = l->value(index, v);
    return r == 0 ? copyOut(value, size, asText(v)) : r;
}

int GetValueFromIndex(int panel, int control, int index, int *value) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = l->value(index, v);
    if (r == 0) *value = asInt(v);
    return r;
}
