/*
 * Chooses the palette that goes with a light or dark theme. The application's palette is captured
 * once, at construction, and its window colour sets both the desktop's theme and the starting one.
 * While the chosen theme matches the desktop's, that captured palette is handed out; otherwise one
 * is built or taken from the style.
 */
#include "ChartTheme.h"

#include <QApplication>
#include <QStyle>

namespace borvel {

namespace {

QPalette darkPalette() {
    const QColor window(45, 45, 45);
    const QColor base(30, 30, 30);
    const QColor text(220, 220, 220);
    const QColor disabledText(120, 120, 120);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, QColor(35, 60, 40));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(255, 90, 90));
    palette.setColor(QPalette::Light, QColor(75, 75, 75));
    palette.setColor(QPalette::Midlight, QColor(60, 60, 60));
    palette.setColor(QPalette::Mid, QColor(40, 40, 40));
    palette.setColor(QPalette::Dark, QColor(20, 20, 20));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(42, 110, 190));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(110, 160, 255));
    palette.setColor(QPalette::LinkVisited, QColor(170, 130, 255));
    // Setting a colour without a group sets it for every group, so the disabled greys must come
    // after the general text colours or they would be overwritten.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

bool ChartTheme::isDark(const QPalette& palette) {
    // Lightness runs from 0 to 255: a window of (45, 45, 45) gives 45 and is dark, while exactly
    // 128 counts as light.
    return palette.color(QPalette::Window).lightness() < 128;
}

// The initializers build on each other, so the members must stay declared in this order.
ChartTheme::ChartTheme()
    : m_desktop(QApplication::palette()), m_desktopDark(isDark(m_desktop)), m_dark(m_desktopDark) {}

QPalette ChartTheme::palette() const {
    if (desktopPalette())
        return m_desktop;
    return m_dark ? darkPalette() : QApplication::style()->standardPalette();
}

} // namespace borvel
