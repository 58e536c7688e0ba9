#pragma once
// What the screen shows of a widget, for tests that must tell a repaint from a stale picture:
// the window's backing store holds what was last painted, while QWidget::grab() paints afresh.

#include <QApplication>
#include <QImage>
#include <QPainter>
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

// The image of widget with the parts blanked that another window of the program (the hint)
// covers on screen: a real X server shows that window's pixels there, and a fresh paint does not.
inline QImage withoutCoveredParts(QImage image, const QWidget* widget) {
    QPainter painter(&image);
    const QRect own(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == widget->window() || !other->isVisible())
            continue;
        const QRect covered = other->frameGeometry() & own;
        if (!covered.isEmpty())
            painter.fillRect(covered.translated(-own.topLeft()), Qt::black);
    }
    return image;
}

// The widget shows on screen what a fresh paint gives, outside the program's other windows.
inline bool showsItsFreshPaint(QWidget* widget) {
    return withoutCoveredParts(onScreen(widget), widget) ==
           withoutCoveredParts(rgb(widget->grab().toImage()), widget);
}
