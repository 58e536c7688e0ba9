#pragma once
// The cell arithmetic of the chart grid's overview, where several columns, or rows, share a
// pixel: the grid of pixels that the cells make, the cells a pixel holds and where a cell stands.

#include "GridGeometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace borvel {

// The cells a pixel holds: columns across and rows down, each at least 1. More than one either
// way is the overview.
struct CellsPerPixel {
    int cols = 1;
    int rows = 1;
    bool overview() const { return cols > 1 || rows > 1; }
    friend bool operator==(const CellsPerPixel&, const CellsPerPixel&) = default;
};

class OverviewGeometry {
public:
    // Counts are at least 1; leftCol and topRow lie inside the grid.
    OverviewGeometry(int colCount, int rowCount, CellsPerPixel scale, QSize viewport, int leftCol,
                     int topRow);

    // The pixels across count cells at cellsPerPixel a pixel: the last pixel may hold fewer.
    static int pixelsFor(int count, int cellsPerPixel);
    // The fewest cells a pixel at which count cells fit into extent pixels (at least 1).
    static int cellsPerPixelFitting(int count, int extent);

    CellsPerPixel scale() const { return m_scale; }
    // The first column / row of the pixel that a column / row lies in: the top-left cell stands
    // there.
    int pixelStartCol(int col) const { return col - col % m_scale.cols; }
    int pixelStartRow(int row) const { return row - row % m_scale.rows; }
    // The grid of pixels, one cell of one pixel each, from the pixel of the top-left cell on.
    const GridGeometry& pixels() const { return m_pixels; }

    // The columns and rows of the wholly visible pixels, from the top-left cell on.
    int visibleColCount() const;
    int visibleRowCount() const;
    // The largest left column and top row that scrolling may reach.
    int maxLeftCol() const;
    int maxTopRow() const;
    // The cells of the pixel under a viewport point; empty where the point is over no cell.
    GridGeometry::CellRange cellsAt(QPoint point) const;
    // The pixel of a cell in viewport pixels (it may lie outside).
    QRect cellRect(int col, int row) const;
    // The left column / top row that bring a cell's pixel into view with the least scrolling.
    int leftColShowing(int col) const;
    int topRowShowing(int row) const;
    // The cells of the pixels that a viewport rectangle touches.
    GridGeometry::CellRange cellsIn(QRect rect) const;
    // The part of the viewport that the cells cover, from its top-left corner on.
    QRect cellsArea() const { return m_pixels.cellsArea(); }

private:
    // One axis: its cells, those a pixel holds and the first one shown.
    struct Axis {
        int count;
        int perPixel;
        int first;
        int firstCellOf(int pixel) const;
        int lastCellOf(int pixel) const;
        // The cells of so many pixels from the first cell on, as far as the axis has them.
        int cellsOfPixels(int pixels) const;
    };
    Axis colAxis() const { return {m_colCount, m_scale.cols, m_leftCol}; }
    Axis rowAxis() const { return {m_rowCount, m_scale.rows, m_topRow}; }

    int m_colCount;
    int m_rowCount;
    CellsPerPixel m_scale;
    int m_leftCol;
    int m_topRow;
    GridGeometry m_pixels;
};

} // namespace borvel
