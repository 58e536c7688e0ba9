#pragma once
// The hint over the chart: its text, the window that shows it, where it stands and when it goes.

#include <QPoint>
#include <QString>

class QWidget;

namespace borvel {

class ChartTheme;
class HintWindow;
class MainForm;

// One hint window at a time, made when a hint first shows and destroyed when it goes. Works on
// the form's grid, cross cursor and Timer1, which watches the pointer while a hint shows.
class ChartHint {
public:
    // window owns the hint window and gives the client area that the hint keeps within; the
    // hint shows in the theme's colours.
    ChartHint(QWidget& window, const MainForm& form, const ChartTheme& theme)
        : m_window(window), m_form(form), m_theme(theme) {}

    const HintWindow* window() const { return FHintWnd; }
    // The hint of the cell last hovered, also while no window shows it.
    const QString& text() const { return m_text; }

    // text becomes the hint; a hint with text shows at anchor, the pointer or, for a keyed cell,
    // the cell's bottom-right corner.
    void show(const QString& text, QPoint anchor);
    // The hint window goes; the text stays the hint until the next.
    void close();
    // The window goes and the hint has no text.
    void clear();

    // The hint belongs to the current cell that a key moved to, not to the cell under the
    // pointer: it stays while the pointer moves off the cells.
    void setByKeys(bool byKeys) { m_byKeys = byKeys; }
    bool byKeys() const { return m_byKeys; }
    // Timer1's check: the hint goes once the pointer has left the fully visible cells, whichever
    // way it went.
    void closeIfPointerLeft();

private:
    void EnsureHintWnd();

    QWidget& m_window;
    const MainForm& m_form;
    const ChartTheme& m_theme;
    HintWindow* FHintWnd = nullptr;
    QString m_text;
    bool m_byKeys = false;
};

} // namespace borvel
