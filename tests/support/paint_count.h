// Counts the paints of the widget it is installed on as an event filter.
#pragma once
#include <QEvent>
#include <QObject>

namespace testenv {
class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
}  // namespace testenv
