#include "ChartHint.h"

#include "ChartTheme.h"
#include "CursorMargin.h"
#include "HintText.h"
#include "HintWindow.h"
#include "MainForm.h"
#include "StringGrid.h"

#include <QCursor>
#include <QTimer>

#include <utility>

namespace borvel {

// The hint window is a window of its own, which takes no palette from the main window: a theme
// other than the desktop's gives it its palette, for the hint's text and frame.
void ChartHint::EnsureHintWnd() {
    if (FHintWnd)
        return;
    FHintWnd = new HintWindow(&m_window);
    if (!m_theme.desktopPalette())
        FHintWnd->setPalette(m_theme.palette());
    FHintWnd->setColor(m_theme.colors().hint);
}

// The hint's place follows from the anchor as if the pointer stood there.
void ChartHint::show(const QString& text, QPoint anchor) {
    m_text = text;
    if (m_text.isEmpty())
        return;
    EnsureHintWnd();
    const QPoint pointer = anchor;
    // The hint starts on the lowest visible row of the cross cursor, so that it never covers it.
    CursorInfo cursor;
    cursor.hotSpot = m_form.m_crossCursor.hotSpot();
    cursor.mask = m_form.m_crossCursor.maskBitmap();
    int top = pointer.y() + CursorHeightMargin(cursor, systemCursorHeight());
    const int lineHeight = FHintWnd->textHeight(m_text);
    int bottom = top + 5 + lineHeight * HintLineCount(m_text);
    const int right = pointer.x() + 20 + HintTextWidth(m_text, [this](const QString& line) {
                          return FHintWnd->textWidth(line);
                      });
    // The hint is lifted so that its bottom stays above the grid's height, counted as a y of the
    // window's client area; it never moves sideways or down.
    const int excess = m_window.mapFromGlobal(QPoint(right, bottom)).y() - m_form.sg->height();
    if (excess > 0) {
        top -= excess;
        bottom -= excess;
    }
    const int left = pointer.x() + 10;
    FHintWnd->ActivateHint(QRect(left, top, right - left, bottom - top), m_text);
    if (!m_form.Timer1->isActive())
        m_form.Timer1->start();
}

void ChartHint::close() {
    delete std::exchange(FHintWnd, nullptr);
}

void ChartHint::clear() {
    close();
    m_text.clear();
}

void ChartHint::closeIfPointerLeft() {
    // A keyed cell's hint stays until the pointer or another control takes it away.
    if (!FHintWnd || m_byKeys)
        return;
    const StringGrid* grid = m_form.sg;
    const QPoint at = grid->viewport()->mapFromGlobal(QCursor::pos());
    const int width = grid->VisibleColCount() * grid->DefaultColWidth();
    const int height = grid->VisibleRowCount() * grid->DefaultRowHeight();
    if (at.x() < 0 || at.x() > width || at.y() < 0 || at.y() > height)
        close();
}

} // namespace borvel
