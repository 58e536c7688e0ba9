#pragma once
// The floating hint window: a bordered popup that never takes the focus, lets the mouse through
// and shows word-wrapped text 2 pixels in, in the system hint font.

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

namespace borvel {

class HintWindow : public QWidget {
    Q_OBJECT
public:
    explicit HintWindow(QWidget* owner);

    void setColor(const QColor& color);
    QColor color() const;

    // The width and height of a text on the hint font, measured as one line.
    int textWidth(const QString& text) const;
    int textHeight(const QString& text) const;

    // Takes the text and the screen rectangle with 4 pixels added to its height, moved back
    // inside the screen where it would pass its right or bottom edge or lie left of its left
    // edge, and shows it on top without activating it.
    void ActivateHint(QRect rect, const QString& text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

} // namespace borvel
