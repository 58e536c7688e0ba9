#include "HintWindow.h"

#include "HintText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace borvel {

namespace {

// The border is one pixel wide; the text starts 2 pixels inside the area it encloses.
constexpr int BorderWidth = 1;
constexpr int TextIndent = 2;
constexpr int ExtraHeight = 4;

QRect availableArea(const QRect& rect, const QWidget& window) {
    if (const QScreen* screen = QGuiApplication::screenAt(rect.topLeft()))
        return screen->availableGeometry();
    return window.screen()->availableGeometry();
}

// Moves a window that passes the area's right or bottom edge back in, and then one that lies
// left of its left edge; a window wider than the area thus keeps its left edge on screen. Its
// top edge is never moved down.
QRect keptInside(QRect rect, const QRect& area) {
    if (rect.x() + rect.width() > area.x() + area.width())
        rect.moveLeft(area.x() + area.width() - rect.width());
    if (rect.y() + rect.height() > area.y() + area.height())
        rect.moveTop(area.y() + area.height() - rect.height());
    if (rect.x() < area.x())
        rect.moveLeft(area.x());
    return rect;
}

} // namespace

HintWindow::HintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    // The window only shows; the focus stays where it was and the mouse goes to whatever lies
    // beneath.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    m_color = palette().color(QPalette::ToolTipBase);
}

void HintWindow::setColor(const QColor& color) {
    m_color = color;
    update();
}

QColor HintWindow::color() const {
    return m_color;
}

int HintWindow::textWidth(const QString& text) const {
    return fontMetrics().horizontalAdvance(text);
}

int HintWindow::textHeight(const QString&) const {
    // A single-line measurement: the height of one line of the font, whatever the text.
    return fontMetrics().height();
}

void HintWindow::ActivateHint(QRect rect, const QString& text) {
    m_text = text;
    rect.setHeight(rect.height() + ExtraHeight);
    setGeometry(keptInside(rect, availableArea(rect, *this)));
    show();
    raise();
    update();
}

void HintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect client = rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    // Qt's text layout breaks only at LF and shows a CR as a blank, so the lines are cut here by
    // the hint's own line rules and handed over one per LF.
    painter.drawText(client.adjusted(TextIndent, TextIndent, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     hintLines(m_text).join(u'\n'));
}

} // namespace borvel
