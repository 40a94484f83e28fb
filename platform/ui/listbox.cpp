// List box: rows of CP1252 text with a text or int value each. Rows are added one at a time by
// the application, thousands in a row, so every step is cheap.
#include <QFontDatabase>
#include <QJsonArray>
#include <QKeyEvent>
#include <QListWidget>

#include "cp1252.h"
#include "ui_internal.h"
#include "../userint.h"

namespace zui {

namespace {

class ListControl : public Control {
public:
    ListControl(Panel *p, int id) : Control(p, id) {
        list_ = new QListWidget;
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
        int n = int(values_.size());
        if (index < 0 || index > n) {
            if (index > n) return UIE_INDEX_OUT_OF_RANGE;
            index = n;
        }
        setting_ = true;
        list_->insertItem(index, label);
        setting_ = false;
        values_.insert(values_.begin() + index, value);
        return 0;
    }
    int replace(int index, const QString &label, const AttrValue &value) {
        if (index < 0 || index >= int(values_.size())) return UIE_INDEX_OUT_OF_RANGE;
        list_->item(index)->setText(label);
        values_[size_t(index)] = value;
        return 0;
    }
    int remove(int index, int count) {
        int n = int(values_.size());
        if (index < 0 || index > n) return UIE_INDEX_OUT_OF_RANGE;
        if (count < 0 || index + count > n) count = n - index;
        setting_ = true;
        if (index == 0 && count == n) {
            list_->clear();
        } else {
            for (int i = 0; i < count; ++i) delete list_->takeItem(index);
        }
        setting_ = false;
        values_.erase(values_.begin() + index, values_.begin() + index + count);
        return 0;
    }
    int count() const { return int(values_.size()); }
    int setIndex(int index) {
        if (index < 0 || index >= count()) return UIE_INDEX_OUT_OF_RANGE;
        setting_ = true;
        list_->setCurrentRow(index);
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
        out = values_[size_t(index)];
        return 0;
    }
    // The value of a list is the value of its selected row.
    int getValue(AttrValue &v) const override {
        int i = index();
        if (i < 0) return UIE_INDEX_OUT_OF_RANGE;
        v = values_[size_t(i)];
        return 0;
    }
    int setValue(const AttrValue &v) override {
        for (int i = 0; i < count(); ++i) {
            if (values_[size_t(i)] == v) return setIndex(i);
        }
        return UIE_BAD_VALUE;
    }

private:
    QListWidget *list_;
    std::vector<AttrValue> values_;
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

int GetLabelFromIndex(int panel, int control, int index, char *label) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    std::string s;
    int r = l->label(index, s);
    if (r == 0) copyOut(label, s);
    return r;
}

int GetValueFromIndex(int panel, int control, int index, char *value) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = l->value(index, v);
    if (r == 0) copyOut(value, asText(v));
    return r;
}

int GetValueFromIndex(int panel, int control, int index, int *value) {
    ListControl *l = listOf(panel, control);
    if (!l) return UIE_BAD_CONTROL;
    AttrValue v;
    int r = l->value(index, v);
    if (r == 0) *value = asInt(v);
    return r;
}
