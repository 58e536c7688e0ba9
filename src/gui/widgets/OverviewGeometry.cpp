/*
 * Converts cells to pixels by dividing by the scale, lets a grid of one-pixel cells do the hit
 * testing and scroll limits, and multiplies its answers back into cells. Products are formed in 64
 * bits and capped before they return to int.
 */
#include "OverviewGeometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace borvel {

OverviewGeometry::OverviewGeometry(int colCount, int rowCount, CellsPerPixel scale, QSize viewport,
                                   int leftCol, int topRow)
    : m_colCount(colCount), m_rowCount(rowCount), m_scale(scale), m_leftCol(leftCol),
      m_topRow(topRow), m_pixels(pixelsFor(colCount, scale.cols), pixelsFor(rowCount, scale.rows),
                                 1, 1, viewport, leftCol / scale.cols, topRow / scale.rows) {}

// Rounds up, so 10 cells at 4 a pixel take 3 pixels, the last holding 2.
int OverviewGeometry::pixelsFor(int count, int cellsPerPixel) {
    return static_cast<int>((std::int64_t{count} + cellsPerPixel - 1) / cellsPerPixel);
}

int OverviewGeometry::cellsPerPixelFitting(int count, int extent) {
    if (extent <= 0)
        return std::max(1, count);
    // The same rounding with the roles swapped: 1000 cells in 300 pixels need 4 a pixel, as 3
    // would take 334 pixels.
    return std::max(1, pixelsFor(count, extent));
}

int OverviewGeometry::Axis::firstCellOf(int pixel) const {
    return static_cast<int>(
        std::min<std::int64_t>(std::int64_t{pixel} * perPixel, std::numeric_limits<int>::max()));
}

// The last pixel may be part-filled: with 10 cells at 4 a pixel, pixel 2 ends at cell 9, not 11.
int OverviewGeometry::Axis::lastCellOf(int pixel) const {
    return static_cast<int>(
        std::min<std::int64_t>((std::int64_t{pixel} + 1) * perPixel - 1, count - 1));
}

// Counts from the first cell shown: of 10 cells, with 4 first, two pixels of 4 give the 6 that
// remain.
int OverviewGeometry::Axis::cellsOfPixels(int pixels) const {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{pixels} * perPixel, 0, std::int64_t{count} - first));
}

int OverviewGeometry::visibleColCount() const {
    return colAxis().cellsOfPixels(m_pixels.visibleColCount());
}

int OverviewGeometry::visibleRowCount() const {
    return rowAxis().cellsOfPixels(m_pixels.visibleRowCount());
}

int OverviewGeometry::maxLeftCol() const {
    return colAxis().firstCellOf(m_pixels.maxLeftCol());
}

int OverviewGeometry::maxTopRow() const {
    return rowAxis().firstCellOf(m_pixels.maxTopRow());
}

GridGeometry::CellRange OverviewGeometry::cellsAt(QPoint point) const {
    const GridGeometry::Cell pixel = m_pixels.cellAt(point);
    if (pixel.col < 0)
        return {};
    return {colAxis().firstCellOf(pixel.col), colAxis().lastCellOf(pixel.col),
            rowAxis().firstCellOf(pixel.row), rowAxis().lastCellOf(pixel.row)};
}

// Cells that share a pixel get the same rectangle: at 4 columns a pixel, columns 4 to 7 all map to
// pixel column 1.
QRect OverviewGeometry::cellRect(int col, int row) const {
    return m_pixels.cellRect(col / m_scale.cols, row / m_scale.rows);
}

// The result is the first column of a pixel, so it can be smaller than col even when scrolling
// right.
int OverviewGeometry::leftColShowing(int col) const {
    return colAxis().firstCellOf(m_pixels.leftColShowing(col / m_scale.cols));
}

int OverviewGeometry::topRowShowing(int row) const {
    return rowAxis().firstCellOf(m_pixels.topRowShowing(row / m_scale.rows));
}

GridGeometry::CellRange OverviewGeometry::cellsIn(QRect rect) const {
    const GridGeometry::CellRange pixels = m_pixels.cellsIn(rect);
    if (pixels.empty())
        return {};
    return {colAxis().firstCellOf(pixels.firstCol), colAxis().lastCellOf(pixels.lastCol),
            rowAxis().firstCellOf(pixels.firstRow), rowAxis().lastCellOf(pixels.lastRow)};
}

} // namespace borvel
