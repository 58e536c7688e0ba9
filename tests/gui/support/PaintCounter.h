#pragma once
// Counts the paint events that reach a widget: what it shows was painted after an event only if
// a paint event arrived after it.

#include <QObject>

class QWidget;

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget);
    int count() const { return m_count; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_count = 0;
};
