/*
 * Hands each paint to the stored callback and turns mouse events into signals with whole-pixel
 * positions.
 */
#include "PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace borvel {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    // The strip shows white wherever its handler draws nothing.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Without tracking, Qt would send moves only while a button is held.
    setMouseTracking(true);
}

void PaintBox::setPaintHandler(PaintHandler handler) {
    m_paint = std::move(handler);
    update();
}

void PaintBox::paintEvent(QPaintEvent*) {
    // With no handler set, the automatically filled white background is all that shows.
    if (!m_paint)
        return;
    QPainter painter(this);
    m_paint(painter);
}

void PaintBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit mouseMoved(at.x(), at.y());
}

} // namespace borvel
