#pragma once
// The window's theme, light or dark: the chart's colours and the palette that go with it.

#include "ChartColors.h"

#include <QPalette>

namespace borvel {

class ChartTheme {
public:
    // Starts in the desktop's theme: dark where the application's palette has a dark window.
    ChartTheme();

    bool dark() const { return m_dark; }
    void setDark(bool dark) { m_dark = dark; }
    const ChartColors& colors() const {
        return m_dark ? ChartColors::dark() : ChartColors::light();
    }
    // The palette the window's widgets take: the desktop's own where it is of the theme, else one
    // made for the theme.
    QPalette palette() const;
    // The palette is the desktop's: the widgets inherit it rather than set it.
    bool desktopPalette() const { return m_dark == m_desktopDark; }

    static bool isDark(const QPalette& palette);

private:
    QPalette m_desktop;
    bool m_desktopDark;
    bool m_dark;
};

} // namespace borvel
