#include "ChartNavigator.h"

#include "MainForm.h"
#include "PriceScale.h"
#include "StringGrid.h"

#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>

#include <algorithm>
#include <cstdint>
#include <limits>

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
    // In the overview a pixel holds several columns or rows.
    const std::int64_t fitCols =
        std::int64_t{std::max(1, view.width() / grid->DefaultColWidth())} * m_scale.cols;
    const std::int64_t fitRows =
        std::int64_t{view.height() / grid->DefaultRowHeight()} * m_scale.rows;
    const auto first = [](std::int64_t cell) {
        return static_cast<int>(std::clamp<std::int64_t>(cell, 0, std::numeric_limits<int>::max()));
    };
    grid->setTopLeft(first(col - fitCols + 2 * std::int64_t{m_scale.cols}),
                     first(row - fitRows / 2));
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

void ChartNavigator::zoomBy(int step, QPoint viewportPoint) {
    const int magnitude = m_form.SpinEdit1->value();
    const StringGrid* grid = m_form.sg;
    const QSize view = grid->maximumViewportSize();
    // An axis whose cells fit the view keeps its scale: a chart far longer than it is tall gets
    // no flatter than it must. Past a pixel for every cell a step would show nothing more.
    const auto outward = [](int perPixel, int count, int pixels) {
        if (OverviewGeometry::pixelsFor(count, perPixel) <= pixels)
            return perPixel;
        return static_cast<int>(std::min<std::int64_t>(std::int64_t{perPixel} * 2, count));
    };
    if (step > 0 && m_scale.overview())
        showOverview({std::max(1, m_scale.cols / 2), std::max(1, m_scale.rows / 2)}, viewportPoint);
    else if (step < 0 && magnitude == MinMagnitude && !fitsWhole(m_scale))
        showOverview({outward(m_scale.cols, grid->ColCount(), view.width()),
                      outward(m_scale.rows, grid->RowCount(), view.height())},
                     viewportPoint);
    else if (!m_scale.overview())
        zoomAt(magnitude + step, viewportPoint);
}

void ChartNavigator::zoomByKeys(int step) {
    const StringGrid* grid = m_form.sg;
    const QRect current = grid->CellRect(grid->Col(), grid->Row());
    const QRect view = grid->viewport()->rect();
    zoomBy(step, view.contains(current.center()) ? current.center() : view.center());
}

// The new top-left cell puts the cell where the point is; a pixel of the overview holds
// several of them.
void ChartNavigator::showOverview(CellsPerPixel scale, QPoint viewportPoint) {
    StringGrid* grid = m_form.sg;
    const GridGeometry::Cell cell = grid->MouseToCell(viewportPoint);
    setScale(scale);
    if (cell.col < 0)
        return;
    const auto first = [](int at, int pixel, int perPixel) {
        return static_cast<int>(std::clamp<std::int64_t>(at - std::int64_t{pixel} * perPixel, 0,
                                                         std::numeric_limits<int>::max()));
    };
    grid->setTopLeft(first(cell.col, viewportPoint.x(), scale.cols),
                     first(cell.row, viewportPoint.y(), scale.rows));
}

void ChartNavigator::setScale(CellsPerPixel scale) {
    m_scale = scale;
    m_form.sg->setCellsPerPixel(scale);
    QLabel* label = m_form.m_overviewLabel;
    label->setText(
        scale.overview()
            ? QStringLiteral("Overview: %1 x %2 cells a pixel").arg(scale.cols).arg(scale.rows)
            : QString());
    label->setVisible(scale.overview());
}

void ChartNavigator::magnitudeChosen() {
    if (m_scale.overview())
        setScale({});
}

bool ChartNavigator::fitsWhole(CellsPerPixel scale) const {
    const StringGrid* grid = m_form.sg;
    const QSize view = grid->maximumViewportSize();
    return OverviewGeometry::pixelsFor(grid->ColCount(), scale.cols) <= view.width() &&
           OverviewGeometry::pixelsFor(grid->RowCount(), scale.rows) <= view.height();
}

void ChartNavigator::fitChart() {
    const int colCount = m_form.sg->ColCount();
    const int rowCount = m_form.sg->RowCount();
    const QSize view = m_form.sg->maximumViewportSize();
    for (int magnitude = MaxMagnitude; magnitude >= MinMagnitude; --magnitude) {
        if (qint64{colCount} * magnitude <= view.width() &&
            qint64{rowCount} * magnitude <= view.height()) {
            magnitudeChosen();
            m_form.SpinEdit1->setValue(magnitude);
            return;
        }
    }
    // The magnitude's change builds the chart anew, in a grid that takes the overview after it.
    m_form.SpinEdit1->setValue(MinMagnitude);
    setScale({OverviewGeometry::cellsPerPixelFitting(colCount, view.width()),
              OverviewGeometry::cellsPerPixelFitting(rowCount, view.height())});
    m_form.sg->setTopLeft(0, 0);
    m_form.stb->showMessage(
        QStringLiteral("The chart does not fit the window even at magnitude 1"));
}

} // namespace borvel
