// The scroll bar that a graph control turns into: drawn here rather than taken from QScrollBar,
// so that every move is offered to the application's callback before it happens.
#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "ui_internal.h"

namespace zui {

class ScrollBarWidget;

class ScrollBarControl : public Control {
public:
    ScrollBarControl(Panel *panel, int id);
    ~ScrollBarControl() override;

    int setBarAttribute(int attribute, int value);
    int getBarAttribute(int attribute, int *value) const;
    void setBarCallback(CtrlCallbackPtr cb, void *data) { setCallback(cb, data); }

    int value() const { return value_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int pageSize() const { return page_; }
    bool proportional() const { return proportional_; }

    // A user action: offers `proposed` (kept within min..max) under `code` and stores it when the
    // callback agrees. Returns true when the bar moved. `alive` turns false when the callback
    // discarded the control.
    bool offer(int code, int proposed, bool *alive);
    // The end of a user action (code 6). Returns false when the callback discarded the control.
    bool endScroll();
    ScrollBarWidget *view() const { return view_; }

private:
    ScrollBarWidget *view_ = nullptr;
    int value_ = 0, min_ = 0, max_ = 100, page_ = 10;
    bool proportional_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class ScrollBarWidget : public QWidget {
public:
    explicit ScrollBarWidget(ScrollBarControl *control);
    void detach();

    // Geometry of the parts for the current state.
    QRect decArrow() const;
    QRect incArrow() const;
    QRect thumb() const;
    // One step of the held arrow or track (the repeat timer's slot).
    void repeat();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    enum Held { NONE, ARROW_DEC, ARROW_INC, TRACK_DEC, TRACK_INC, THUMB };
    QRect track() const;
    int thumbLength() const;
    int positionAt(int thumbLeft) const;
    // Runs the step of the held part once; false when it no longer applies or the control went.
    bool stepHeld();

    ScrollBarControl *control_;
    Held held_ = NONE;
    QPoint mouse_;
    int grabOffset_ = 0;
    QTimer repeat_;
};

}  // namespace zui
