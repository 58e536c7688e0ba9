#include "ChartNavigator.h"

#include "MainForm.h"
#include "PriceScale.h"
#include "StringGrid.h"

#include <QSpinBox>
#include <QStatusBar>

#include <algorithm>

namespace borvel {

// The last point's cell is in the last column, on the row of its close. The place is taken from
// the cells the viewport holds, not from those visible now: near the chart's end fewer are
// visible, and a second End would move on. The cell becomes current in one step, so that the
// view does not scroll to the old row and leave the cell at its edge.
void ChartNavigator::goToLatest(const TFList& points, const ColumnList& columns,
                                const PriceScale* scale) {
    if (!scale || columns.Count() == 0 || points.Count() == 0)
        return;
    StringGrid* grid = m_form.sg;
    const int col = std::min(columns.Count(), grid->ColCount()) - 1;
    const auto row = static_cast<int>(std::clamp<std::int64_t>(
        scale->rowOfPrice(points.GetPoint(points.Count() - 1).Close), 0, grid->RowCount() - 1));
    const QSize view = grid->viewport()->size();
    const int fitCols = std::max(1, view.width() / grid->DefaultColWidth());
    const int fitRows = view.height() / grid->DefaultRowHeight();
    grid->setTopLeft(col - fitCols + 2, row - fitRows / 2);
    grid->setCurrent(col, row);
}

void ChartNavigator::openAtLatest(const TFList& points, const ColumnList& columns,
                                  const PriceScale* scale) {
    goToLatest(points, columns, scale);
    m_opening = placeNow();
}

void ChartNavigator::viewResized(const TFList& points, const ColumnList& columns,
                                 const PriceScale* scale) {
    if (!m_opening)
        return;
    const OpeningPlace now = placeNow();
    const bool kept = m_opening->grid == now.grid && m_opening->leftCol == now.leftCol &&
                      m_opening->topRow == now.topRow && m_opening->col == now.col &&
                      m_opening->row == now.row;
    if (!kept) {
        m_opening.reset();
        return;
    }
    openAtLatest(points, columns, scale);
}

ChartNavigator::OpeningPlace ChartNavigator::placeNow() const {
    StringGrid* grid = m_form.sg;
    return {grid, grid->LeftCol(), grid->TopRow(), grid->Col(), grid->Row()};
}

// The new top-left cell puts the cell where the point is.
void ChartNavigator::zoomAt(int magnitude, QPoint viewportPoint) {
    magnitude = std::clamp(magnitude, MinMagnitude, MaxMagnitude);
    if (magnitude == m_form.SpinEdit1->value())
        return;
    const GridGeometry::Cell cell = m_form.sg->MouseToCell(viewportPoint);
    const GridGeometry::Cell current{m_form.sg->Col(), m_form.sg->Row()};
    m_form.SpinEdit1->setValue(magnitude);
    if (cell.col < 0)
        return;
    // The new grid holds the same cells: the current one stays current.
    StringGrid* grid = m_form.sg;
    grid->setCurrent(std::min(current.col, grid->ColCount() - 1),
                     std::min(current.row, grid->RowCount() - 1));
    grid->setTopLeft(cell.col - viewportPoint.x() / magnitude,
                     cell.row - viewportPoint.y() / magnitude);
}

void ChartNavigator::zoomByKeys(int step) {
    const StringGrid* grid = m_form.sg;
    const QRect current = grid->CellRect(grid->Col(), grid->Row());
    const QRect view = grid->viewport()->rect();
    zoomAt(m_form.SpinEdit1->value() + step,
           view.contains(current.center()) ? current.center() : view.center());
}

void ChartNavigator::fitChart() {
    const StringGrid* grid = m_form.sg;
    const QSize view = grid->maximumViewportSize();
    for (int magnitude = MaxMagnitude; magnitude >= MinMagnitude; --magnitude) {
        if (qint64{grid->ColCount()} * magnitude <= view.width() &&
            qint64{grid->RowCount()} * magnitude <= view.height()) {
            m_form.SpinEdit1->setValue(magnitude);
            return;
        }
    }
    m_form.stb->showMessage(
        QStringLiteral("The chart does not fit the window even at magnitude 1"));
}

} // namespace borvel
