#pragma once
// What the screen shows of a widget, for tests that must tell a repaint from a stale picture:
// the window's backing store holds what was last painted, while QWidget::grab() paints afresh.

#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QWidget>

inline QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// The widget's pixels as the window's backing store holds them now.
inline QImage onScreen(const QWidget* widget) {
    const QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return rgb(window->screen()
                   ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
                   .toImage());
}
