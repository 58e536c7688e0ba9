#pragma once
// The chart grid widget: a scrolling view over the cells of a ChartCells model that it does not
// own. It scrolls by whole cells, paints only the visible cells (default drawing, then the owner's
// draw callback, then the focus frame) and then the owner's drawing over them, and keeps a
// current cell. A click selects a cell, a drag with the left button pans, the wheel scrolls. In
// its overview several columns (or rows) share a pixel, and each pixel column draws the rows that
// its columns' marks span as a line.

#include "CellStore.h"
#include "ChartCells.h"
#include "GridGeometry.h"
#include "OverviewGeometry.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QCursor>
#include <QPointer>

#include <functional>
#include <optional>
#include <string_view>

namespace borvel {

class StringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Called for every visible cell after its default drawing: painter on the viewport, the
    // cell, its rectangle in viewport pixels and its text ("x", "0" or "").
    using DrawCellHandler = std::function<void(QPainter& painter, int col, int row,
                                               const QRect& rect, std::string_view text)>;

    // Called at every paint once the cells are painted, with the painter on the viewport (clipped
    // to the exposed part) and the geometry of the cells shown.
    using PaintOverHandler = std::function<void(QPainter& painter, const GridGeometry& geometry)>;

    explicit StringGrid(QWidget* parent = nullptr);

    // The model whose cells the grid shows, or none: without one the grid shows the 5 x 5 empty
    // cells of a fresh CellStore. At every change of the model the grid keeps its current and its
    // top-left cell inside the cells and repaints. The model stays its owner's; when the owner
    // destroys it, the grid goes back to the empty cells.
    void setCellModel(ChartCells* model);
    ChartCells* cellModel() const { return m_model; }

    int ColCount() const { return cells().ColCount(); }
    int RowCount() const { return cells().RowCount(); }
    std::string_view cellText(int col, int row) const;
    // The link of a cell: a point index, or NoLink.
    int cellLink(int col, int row) const;

    // Cell sizes in pixels, 1 to GridGeometry::MaxCellSize.
    int DefaultColWidth() const { return m_colWidth; }
    int DefaultRowHeight() const { return m_rowHeight; }
    void setDefaultColWidth(int width);
    void setDefaultRowHeight(int height);

    // The cells a pixel holds across and down: one each way shows every cell in its own size,
    // more is the overview, where the cells' own size is left aside. The top-left cell then
    // stands at the start of a pixel.
    CellsPerPixel cellsPerPixel() const { return m_scale; }
    void setCellsPerPixel(CellsPerPixel scale);
    // The overview's colours: of its ground and of the lines of rising and falling columns.
    struct OverviewColors {
        QColor ground{Qt::white};
        QColor rising{Qt::green};
        QColor falling{Qt::red};
    };
    void setOverviewColors(const OverviewColors& colors);

    // The current cell. Setting it (inside the grid) scrolls a partly visible or hidden cell
    // wholly into view.
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    void setCol(int col);
    void setRow(int row);
    // Moves the current cell in one step: the view scrolls once, to the new cell only, never to
    // the new column on the old row first.
    void setCurrent(int col, int row);

    // The top-left cell shown; setting it clamps it into the scroll range.
    int LeftCol() const { return m_leftCol; }
    int TopRow() const { return m_topRow; }
    void setTopLeft(int leftCol, int topRow);
    // The wholly visible columns and rows from the top-left cell on; 0 where not even one cell
    // fits wholly.
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // The cell under a viewport point, (-1, -1) over no cell; the rectangle of a cell in
    // viewport pixels. In the overview the cell under a point is the last column of its pixel,
    // on the first of the pixel's rows where that column has a mark (else the pixel's first row),
    // and a cell's rectangle is its pixel.
    GridGeometry::Cell MouseToCell(QPoint viewportPoint) const;
    QRect CellRect(int col, int row) const;

    // The colour outside the cells and of the current cell while the grid has the focus.
    QColor Color() const { return m_color; }
    void setColor(const QColor& color);

    void setDrawCellHandler(DrawCellHandler handler) { m_drawCell = std::move(handler); }
    void setPaintOverHandler(PaintOverHandler handler) { m_paintOver = std::move(handler); }

    // Paints the cells of range, inside the grid, with the grid's own drawing (the default
    // drawing, the draw callback, then the paint-over callback) into any painter, the range's
    // top-left cell at origin, each cell of the given size (1 to GridGeometry::MaxCellSize). A
    // picture of the chart shows no pointer: the current cell gets neither the highlight nor the
    // focus frame. The cells are drawn on the painter's ground: the default drawing fills none of
    // them with the grid colour.
    void paintCells(QPainter& painter, QPoint origin, const GridGeometry::CellRange& range,
                    QSize cell) const;

signals:
    // The top-left cell changed: by the scroll bars, setTopLeft, a current cell brought into
    // view, or a resize or new counts that left it out of range; or the cells a pixel holds
    // changed, which moves every cell on screen. Sent after the change.
    void topLeftChanged();
    // The mouse moved over the viewport; x, y in viewport pixels.
    void mouseMoved(int x, int y);
    // A key moved the current cell (sent also when it stayed where it was).
    void currentCellKeyed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const CellStore& cells() const;
    void cellsChanged();
    GridGeometry geometry() const;
    bool inOverview() const { return m_scale.overview(); }
    OverviewGeometry overviewGeometry() const;
    void paintOverview(QPainter& painter, const QRegion& exposed) const;
    void paintOverviewColumn(QPainter& painter, const OverviewGeometry& shown, int firstCol,
                             int lastCol) const;
    int rowOfFirstMark(int col, int firstRow, int lastRow) const;
    void updateScrollBars();
    // Brings the top-left cell and the scroll bars to (leftCol, topRow), clamped; true when the
    // top-left cell moved.
    bool syncTopLeft(int leftCol, int topRow);
    void moveCurrent(int col, int row);
    // Pans the view by the pixels the pointer moved since the press, in whole cells.
    void pan(QPoint at);
    // Forgets the press, and gives the viewport back its cursor after a pan.
    struct Press;
    Press endPress();
    void scrollByNotches(int notches, bool horizontal);
    // What the default drawing of every cell of one paint shares.
    struct CellLook;
    void paintColumn(QPainter& painter, const GridGeometry& geometry, int col, int firstRow,
                     int lastRow, const CellLook& look) const;
    void paintCell(QPainter& painter, int col, int row, const QRect& rect, Mark mark,
                   const CellLook& look) const;
    void paintFocusFrame(QPainter& painter, const QRect& rect) const;
    void paintOutsideCells(QPainter& painter, const QRect& cellsArea) const;

    QPointer<ChartCells> m_model;
    int m_colWidth = 3;
    int m_rowHeight = 3;
    CellsPerPixel m_scale;
    OverviewColors m_overviewColors;
    int m_col = 0;
    int m_row = 0;
    int m_leftCol = 0;
    int m_topRow = 0;
    QColor m_color{249, 249, 249};
    DrawCellHandler m_drawCell;
    PaintOverHandler m_paintOver;
    // The left button's press on the viewport until its release: where it was, the top-left cell
    // then, and the viewport's cursor once the move has become a pan.
    struct Press {
        QPoint at;
        int leftCol;
        int topRow;
        std::optional<QCursor> cursorBeforePan;
    };
    std::optional<Press> m_press;
    // Wheel turns of less than a notch, kept until they make one: vertical in y, horizontal in x.
    QPoint m_wheelRest;
    // Set while the scroll bars are being brought in line, so that their own value and range
    // signals do not move the top-left cell again.
    bool m_syncing = false;
};

} // namespace borvel
