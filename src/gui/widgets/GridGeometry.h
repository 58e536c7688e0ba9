#pragma once
// The cell arithmetic of the chart grid: cell under a point, cell rectangle, visible counts and
// scroll limits, for square-or-not cells of one default size and no grid lines.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace borvel {

class GridGeometry {
public:
    struct Cell {
        int col = -1;
        int row = -1;
    };
    // The cells from (firstCol, firstRow) to (lastCol, lastRow), both inclusive; empty when a
    // first index exceeds its last one.
    struct CellRange {
        int firstCol = 0;
        int lastCol = -1;
        int firstRow = 0;
        int lastRow = -1;
        bool empty() const { return firstCol > lastCol || firstRow > lastRow; }
    };

    // The largest cell width or height: cell rectangles then always fit int coordinates.
    static constexpr int MaxCellSize = 1 << 30;

    GridGeometry() = default;
    // Counts are at least 1, cell sizes 1 to MaxCellSize; leftCol and topRow lie inside the grid.
    GridGeometry(int colCount, int rowCount, int colWidth, int rowHeight, QSize viewport,
                 int leftCol, int topRow);

    // Columns and rows whose cells lie wholly inside the viewport, from the top-left cell on.
    int visibleColCount() const;
    int visibleRowCount() const;
    // The largest left column and top row that scrolling may reach.
    int maxLeftCol() const;
    int maxTopRow() const;
    // The cell under a viewport point; col and row are -1 where the point is over no cell.
    Cell cellAt(QPoint point) const;
    // The rectangle of a cell in viewport pixels (it may lie partly or wholly outside).
    QRect cellRect(int col, int row) const;
    // The left column / top row that bring a cell wholly into view with the least scrolling.
    int leftColShowing(int col) const;
    int topRowShowing(int row) const;
    // The cells that a viewport rectangle touches, wholly or in part.
    CellRange cellsIn(QRect rect) const;
    // The part of the viewport that the cells cover, from its top-left corner on.
    QRect cellsArea() const;

private:
    struct Axis;
    Axis colAxis() const;
    Axis rowAxis() const;

    int m_colCount = 1;
    int m_rowCount = 1;
    int m_colWidth = 1;
    int m_rowHeight = 1;
    QSize m_viewport{0, 0};
    int m_leftCol = 0;
    int m_topRow = 0;
};

} // namespace borvel
