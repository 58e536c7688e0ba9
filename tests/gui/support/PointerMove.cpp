#include "PointerMove.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace {

// Sees the first mouse move of the application to a screen point.
class MoveWatch : public QObject {
public:
    explicit MoveWatch(QPoint global) : m_global(global) { qApp->installEventFilter(this); }
    bool arrived() const { return m_arrived; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove &&
            static_cast<QMouseEvent*>(event)->globalPosition().toPoint() == m_global)
            m_arrived = true;
        return false;
    }

private:
    QPoint m_global;
    bool m_arrived = false;
};

bool moveTo(QPoint global) {
    const MoveWatch watch(global);
    QCursor::setPos(global);
    return QTest::qWaitFor([&watch] { return watch.arrived(); }, 500);
}

} // namespace

// A move that does not arrive (the server had the pointer there already, as it saw it) is
// tried again from beside the place.
bool movePointer(QWidget* widget, QPoint at) {
    const QPoint global = widget->mapToGlobal(at.isNull() ? widget->rect().center() : at);
    if (QCursor::pos() == global)
        moveTo(global + QPoint(1, 1));
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (moveTo(global))
            return true;
        moveTo(global + QPoint(1, 1));
    }
    return false;
}
