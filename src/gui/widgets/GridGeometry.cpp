#include "GridGeometry.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace borvel {

namespace {

// A cell far outside the viewport gets an offset clamped to this bound: its rectangle stays
// outside the viewport, keeps its size and, with cells of at most MaxCellSize pixels, cannot
// overflow the int coordinates of a QRect.
constexpr std::int64_t FarOffset = GridGeometry::MaxCellSize;

} // namespace

// One axis of the grid: the columns across the viewport's width, or the rows down its height.
// Pixel offsets are taken relative to the first shown cell, so they stay small even when the
// axis counts billions of cells; a product of a count and a size is formed in 64 bits.
struct GridGeometry::Axis {
    int count;  // cells on the axis, at least 1
    int size;   // pixels per cell, at least 1
    int extent; // pixels of the viewport, at least 0
    int first;  // the first shown cell

    // Cells that fit wholly into the viewport.
    int fit() const { return extent / size; }

    int visible() const { return std::max(0, std::min(fit(), count - first)); }

    // The last cell stands wholly at the far edge at this first cell; when not even one cell
    // fits, the last cell may still become the first one shown.
    int maxFirst() const { return std::max(0, count - std::max(1, fit())); }

    int indexAt(int pixel) const {
        if (pixel < 0 || pixel >= extent)
            return -1;
        const std::int64_t index = std::int64_t{first} + pixel / size;
        return index < count ? static_cast<int>(index) : -1;
    }

    int offset(int index) const {
        const std::int64_t pixels = (std::int64_t{index} - first) * size;
        return static_cast<int>(std::clamp(pixels, -FarOffset, FarOffset));
    }

    // A cell before the first shown one becomes the first; one past the wholly visible cells
    // becomes the last wholly visible one, or the first when it is larger than the viewport.
    int showing(int index) const {
        index = std::clamp(index, 0, count - 1);
        if (index < first)
            return index;
        if (index - first < visible())
            return first;
        return index - std::max(1, fit()) + 1;
    }

    // The cells touched by the pixels from..to (inclusive), as [firstIndex, lastIndex].
    std::pair<int, int> span(int from, int to) const {
        from = std::max(from, 0);
        to = std::min(to, extent - 1);
        if (from > to)
            return {0, -1};
        const std::int64_t firstIndex = std::int64_t{first} + from / size;
        const std::int64_t lastIndex = std::min<std::int64_t>(count - 1, first + to / size);
        if (firstIndex > lastIndex)
            return {0, -1};
        return {static_cast<int>(firstIndex), static_cast<int>(lastIndex)};
    }

    // Pixels of the viewport covered by the cells from the first shown one on.
    int covered() const {
        const std::int64_t pixels = (std::int64_t{count} - first) * size;
        return static_cast<int>(std::clamp<std::int64_t>(pixels, 0, extent));
    }
};

GridGeometry::Axis GridGeometry::colAxis() const {
    return {m_colCount, m_colWidth, std::max(0, m_viewport.width()), m_leftCol};
}

GridGeometry::Axis GridGeometry::rowAxis() const {
    return {m_rowCount, m_rowHeight, std::max(0, m_viewport.height()), m_topRow};
}

GridGeometry::GridGeometry(int colCount, int rowCount, int colWidth, int rowHeight, QSize viewport,
                           int leftCol, int topRow)
    : m_colCount(colCount), m_rowCount(rowCount), m_colWidth(colWidth), m_rowHeight(rowHeight),
      m_viewport(viewport), m_leftCol(leftCol), m_topRow(topRow) {}

int GridGeometry::visibleColCount() const {
    return colAxis().visible();
}

int GridGeometry::visibleRowCount() const {
    return rowAxis().visible();
}

int GridGeometry::maxLeftCol() const {
    return colAxis().maxFirst();
}

int GridGeometry::maxTopRow() const {
    return rowAxis().maxFirst();
}

GridGeometry::Cell GridGeometry::cellAt(QPoint point) const {
    const int col = colAxis().indexAt(point.x());
    const int row = rowAxis().indexAt(point.y());
    if (col < 0 || row < 0)
        return {};
    return {col, row};
}

QRect GridGeometry::cellRect(int col, int row) const {
    return {colAxis().offset(col), rowAxis().offset(row), m_colWidth, m_rowHeight};
}

int GridGeometry::leftColShowing(int col) const {
    return colAxis().showing(col);
}

int GridGeometry::topRowShowing(int row) const {
    return rowAxis().showing(row);
}

GridGeometry::CellRange GridGeometry::cellsIn(QRect rect) const {
    if (rect.isEmpty())
        return {};
    const auto [firstCol, lastCol] = colAxis().span(rect.left(), rect.right());
    const auto [firstRow, lastRow] = rowAxis().span(rect.top(), rect.bottom());
    return {firstCol, lastCol, firstRow, lastRow};
}

QRect GridGeometry::cellsArea() const {
    return {0, 0, colAxis().covered(), rowAxis().covered()};
}

} // namespace borvel
