/*
 * Reads the menu switches, scroll position and cell sizes from the form at each call and passes
 * them to the axis painters, so it holds no copy that could go stale. The refresh methods only
 * schedule paints through QWidget's update.
 */
#include "AxesView.h"

#include "AxisPainter.h"
#include "ChartAxes.h"
#include "MainForm.h"
#include "MarkGlyphs.h"
#include "PaintBox.h"
#include "StringGrid.h"

#include <QAction>

namespace borvel {

bool AxesView::axesShown() const {
    return m_form.aAxes->isChecked();
}

bool AxesView::glyphsIn(QSize cell) const {
    return m_form.aXOMarks->isChecked() && markGlyphsFit(cell);
}

void AxesView::paintRuler(QPainter& painter, const QWidget& ruler, bool gridAtRight,
                          const PriceScale* scale, std::optional<int> crossY) const {
    const StringGrid* grid = m_form.sg;
    if (!axesShown() || !scale || grid->VisibleRowCount() == 0)
        return;
    PriceAxisView view;
    view.scale = scale;
    view.firstRow = grid->TopRow();
    // The last row is inclusive: top row 10 with 20 visible rows gives 29. With no visible rows it
    // would fall before firstRow, hence the early return.
    view.lastRow = grid->TopRow() + grid->VisibleRowCount() - 1;
    view.firstRowTop = grid->CellRect(grid->LeftCol(), grid->TopRow()).top();
    view.rowHeight = grid->DefaultRowHeight();
    if (crossY) {
        const int textHeight = painter.fontMetrics().height();
        // Keeps one text height on either side of the cross-hair: crossY 100 and height 12 give 88
        // to 113.
        view.keptFrom = *crossY - textHeight;
        view.keptTo = *crossY + 1 + textHeight;
    }
    paintPriceAxis(painter, ruler.width(), gridAtRight, view, m_settings,
                   axisColor(ruler.palette()));
}

void AxesView::paintDates(QPainter& painter, std::span<const MonthStart> starts) const {
    if (!axesShown())
        return;
    const StringGrid* grid = m_form.sg;
    const std::vector<DateTick> ticks = dateTicks(starts);
    DateAxisView view;
    view.ticks = ticks;
    // The ticks stand at the columns' edges as the volume bars do.
    view.gridLeft = grid->mapTo(m_form.Panel2, QPoint(0, 0)).x();
    view.leftCol = grid->LeftCol();
    view.visibleColCount = grid->VisibleColCount();
    view.colWidth = grid->DefaultColWidth();
    paintDateAxis(painter, view, axisColor(m_form.pb->palette()));
}

QBrush AxesView::labelsGround(const QWidget& ruler) const {
    // A default QBrush has the style NoBrush, so filling with it paints nothing.
    return axesShown() ? ruler.palette().window() : QBrush();
}

void AxesView::updateRulers() const {
    if (!axesShown())
        return;
    m_form.pbc->update();
    m_form.pbc1->update();
}

// Does not test the switch, because the labels must also disappear when the axes go off.
void AxesView::repaint() const {
    m_form.pb->update();
    m_form.pbc->update();
    m_form.pbc1->update();
}

} // namespace borvel
