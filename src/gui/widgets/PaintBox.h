#pragma once
// A white strip beside the chart grid that paints through a callback and reports mouse moves.

#include <QWidget>

#include <functional>

class QPainter;

namespace borvel {

class PaintBox : public QWidget {
    Q_OBJECT
public:
    // Called at every paint with a painter on the box, its font the box's font.
    using PaintHandler = std::function<void(QPainter& painter)>;

    explicit PaintBox(QWidget* parent = nullptr);

    void setPaintHandler(PaintHandler handler);

signals:
    // The mouse moved over the box (no button needed); x, y in box pixels.
    void mouseMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PaintHandler m_paint;
};

} // namespace borvel
