#include "StringGrid.h"

#include "ChartCells.h"
#include "Errors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace borvel {

namespace {

// The default drawing writes a cell's text this many pixels in from its left and top edges.
constexpr int TextMargin = 2;

// The turn of one wheel notch, in eighths of a degree.
constexpr int WheelNotch = 120;

// A wheel notch scrolls this part of the wholly visible rows or columns, at least one.
constexpr int WheelPageFraction = 4;

void checkCellSize(int size) {
    if (size < 1 || size > GridGeometry::MaxCellSize)
        throw ERangeError("Grid cell size out of range (" + std::to_string(size) + ")");
}

void checkIndex(int index, int count, const char* what) {
    if (index < 0 || index >= count)
        throw ERangeError(std::string("Grid ") + what + " out of range (" + std::to_string(index) +
                          ")");
}

// A scroll bar counts whole cells: its value is the first cell shown, a page the cells that fit.
void setCellScrollBar(QScrollBar& bar, int maxFirst, int visible, int first) {
    bar.setRange(0, maxFirst);
    bar.setPageStep(std::max(1, visible));
    bar.setSingleStep(1);
    bar.setValue(first);
}

} // namespace

StringGrid::StringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // paintEvent covers every pixel of the viewport itself.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    updateScrollBars();
}

void StringGrid::setCellModel(ChartCells* model) {
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &ChartCells::changed, this, &StringGrid::cellsChanged);
        // By then the pointer to the model is cleared already.
        connect(m_model, &QObject::destroyed, this, &StringGrid::cellsChanged);
    }
    cellsChanged();
}

const CellStore& StringGrid::cells() const {
    // What a grid without cells of its own shows; it never changes.
    static const CellStore empty;
    return m_model ? m_model->store() : empty;
}

void StringGrid::cellsChanged() {
    m_col = std::clamp(m_col, 0, ColCount() - 1);
    m_row = std::clamp(m_row, 0, RowCount() - 1);
    updateScrollBars();
    viewport()->update();
}

std::string_view StringGrid::cellText(int col, int row) const {
    return markText(cells().cell(col, row).mark);
}

int StringGrid::cellLink(int col, int row) const {
    return cells().cell(col, row).link;
}

void StringGrid::setDefaultColWidth(int width) {
    checkCellSize(width);
    m_colWidth = width;
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setDefaultRowHeight(int height) {
    checkCellSize(height);
    m_rowHeight = height;
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setCellsPerPixel(CellsPerPixel scale) {
    if (scale.cols < 1 || scale.rows < 1)
        throw ERangeError("Grid cells per pixel out of range (" + std::to_string(scale.cols) +
                          " x " + std::to_string(scale.rows) + ")");
    if (scale == m_scale)
        return;
    m_scale = scale;
    syncTopLeft(m_leftCol, m_topRow);
    viewport()->update();
    // Every cell moves on screen, wherever the top-left cell stays.
    emit topLeftChanged();
}

void StringGrid::setOverviewColors(const OverviewColors& colors) {
    m_overviewColors = colors;
    viewport()->update();
}

void StringGrid::setCol(int col) {
    checkIndex(col, ColCount(), "column");
    moveCurrent(col, m_row);
}

void StringGrid::setRow(int row) {
    checkIndex(row, RowCount(), "row");
    moveCurrent(m_col, row);
}

void StringGrid::setCurrent(int col, int row) {
    checkIndex(col, ColCount(), "column");
    checkIndex(row, RowCount(), "row");
    moveCurrent(col, row);
}

void StringGrid::setTopLeft(int leftCol, int topRow) {
    if (m_syncing)
        return;
    if (!syncTopLeft(leftCol, topRow))
        return;
    viewport()->update();
    emit topLeftChanged();
}

int StringGrid::VisibleColCount() const {
    return inOverview() ? overviewGeometry().visibleColCount() : geometry().visibleColCount();
}

int StringGrid::VisibleRowCount() const {
    return inOverview() ? overviewGeometry().visibleRowCount() : geometry().visibleRowCount();
}

GridGeometry::Cell StringGrid::MouseToCell(QPoint viewportPoint) const {
    if (!inOverview())
        return geometry().cellAt(viewportPoint);
    const GridGeometry::CellRange pixel = overviewGeometry().cellsAt(viewportPoint);
    if (pixel.empty())
        return {};
    return {pixel.lastCol, rowOfFirstMark(pixel.lastCol, pixel.firstRow, pixel.lastRow)};
}

// The hover of a pixel reads a cell that has a point when the pixel shows one.
int StringGrid::rowOfFirstMark(int col, int firstRow, int lastRow) const {
    const std::span<const CellRun> runs = cells().runsFrom(col, firstRow);
    for (const CellRun& run : runs)
        if (run.lastRow >= firstRow && run.firstRow <= lastRow)
            return std::max(run.firstRow, firstRow);
    return firstRow;
}

QRect StringGrid::CellRect(int col, int row) const {
    return inOverview() ? overviewGeometry().cellRect(col, row) : geometry().cellRect(col, row);
}

void StringGrid::setColor(const QColor& color) {
    m_color = color;
    viewport()->update();
}

GridGeometry StringGrid::geometry() const {
    return GridGeometry(ColCount(), RowCount(), m_colWidth, m_rowHeight, viewport()->size(),
                        m_leftCol, m_topRow);
}

OverviewGeometry StringGrid::overviewGeometry() const {
    return OverviewGeometry(ColCount(), RowCount(), m_scale, viewport()->size(), m_leftCol,
                            m_topRow);
}

void StringGrid::updateScrollBars() {
    setTopLeft(m_leftCol, m_topRow);
}

bool StringGrid::syncTopLeft(int leftCol, int topRow) {
    // Setting a bar's range or value signals back into scrollContentsBy; the guard keeps that
    // echo from moving the cell again. A bar that appears or goes resizes the viewport later,
    // and resizeEvent then brings the cell and the bars in line once more.
    const QScopedValueRollback guard(m_syncing, true);
    if (inOverview()) {
        // The top-left cell stands at the start of its pixel; the bars count pixels.
        const OverviewGeometry limits = overviewGeometry();
        leftCol = limits.pixelStartCol(std::clamp(leftCol, 0, limits.maxLeftCol()));
        topRow = limits.pixelStartRow(std::clamp(topRow, 0, limits.maxTopRow()));
    } else {
        const GridGeometry limits = geometry();
        leftCol = std::clamp(leftCol, 0, limits.maxLeftCol());
        topRow = std::clamp(topRow, 0, limits.maxTopRow());
    }
    const bool moved = leftCol != m_leftCol || topRow != m_topRow;
    m_leftCol = leftCol;
    m_topRow = topRow;
    const GridGeometry shown = inOverview() ? overviewGeometry().pixels() : geometry();
    setCellScrollBar(*horizontalScrollBar(), shown.maxLeftCol(), shown.visibleColCount(),
                     m_leftCol / m_scale.cols);
    setCellScrollBar(*verticalScrollBar(), shown.maxTopRow(), shown.visibleRowCount(),
                     m_topRow / m_scale.rows);
    return moved;
}

void StringGrid::moveCurrent(int col, int row) {
    viewport()->update(CellRect(m_col, m_row));
    m_col = col;
    m_row = row;
    if (inOverview()) {
        const OverviewGeometry shown = overviewGeometry();
        setTopLeft(shown.leftColShowing(col), shown.topRowShowing(row));
    } else {
        const GridGeometry shown = geometry();
        setTopLeft(shown.leftColShowing(col), shown.topRowShowing(row));
    }
    viewport()->update(CellRect(m_col, m_row));
}

namespace {

// The glyphs of a mark's text as the default drawing writes it, shaped once for a paint and
// placed with the text's top-left corner at (0, 0); none when the text would leave no pixel
// behind. That is so when its ink lies wholly right of or below a cell of the given size: it
// then lands on cells of later columns, on later cells of the same column and on the area
// outside the cells, which are all painted after the cell and cover it. The ink is taken one
// pixel wider all round than the font reports, so that no antialiased edge is missed. A picture
// paints neither its empty cells nor what lies outside them, so there a text is written only
// where its ink stays inside its cell: what would reach beyond it would stay on the picture.
QList<QGlyphRun> shapeText(std::string_view text, const QFont& font, QSize cell, bool picture) {
    const QString string = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(string)
                          .translated(TextMargin, TextMargin + metrics.ascent())
                          .adjusted(-1, -1, 1, 1);
    const QRect inside(QPoint(0, 0), cell);
    if (picture ? !inside.contains(ink)
                : ink.left() >= 0 && ink.top() >= 0 && !ink.intersects(inside))
        return {};
    QTextLayout layout(string, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The layout puts the baseline at the line's ascent; a text drawn at a point has it at the
    // font's rounded ascent.
    const QPointF shift(0.0, metrics.ascent() - line.ascent());
    QList<QGlyphRun> glyphs = layout.glyphRuns();
    for (QGlyphRun& run : glyphs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position += shift;
        run.setPositions(positions);
    }
    return glyphs;
}

} // namespace

// Reading the palette asks whether the window is active, and laying out a text costs more than
// filling a cell: a paint does both once, for all of its cells.
struct StringGrid::CellLook {
    CellLook(const QPainter& painter, const QPalette& palette, bool hasFocus, QSize cell,
             const QColor& color, bool forPicture = false)
        : focused(hasFocus), picture(forPicture), fill(color), highlight(palette.highlight()),
          textPen(palette.color(QPalette::Text)),
          highlightedTextPen(palette.color(QPalette::HighlightedText)) {
        for (const Mark mark : {Mark::Up, Mark::Down})
            texts[static_cast<std::size_t>(mark)] =
                shapeText(markText(mark), painter.font(), cell, forPicture);
    }

    // Writes the mark's text TextMargin pixels in from the cell's left and top edges.
    void writeText(QPainter& painter, const QRect& rect, Mark mark, bool highlighted) const {
        const QList<QGlyphRun>& glyphs = texts[static_cast<std::size_t>(mark)];
        if (glyphs.isEmpty())
            return;
        const QPen& pen = highlighted ? highlightedTextPen : textPen;
        if (painter.pen() != pen)
            painter.setPen(pen);
        const QPoint topLeft = rect.topLeft() + QPoint(TextMargin, TextMargin);
        for (const QGlyphRun& run : glyphs)
            painter.drawGlyphRun(topLeft, run);
    }

    bool focused;
    // A picture of the chart: no current cell, and no fill of the cells' own, so that the
    // picture's ground shows and a vector file holds no element for an empty cell.
    bool picture;
    // One brush for all cells: the painter sets up a brush only when it is another one.
    QBrush fill;
    QBrush highlight;
    QPen textPen;
    QPen highlightedTextPen;
    std::array<QList<QGlyphRun>, 3> texts; // by Mark; Mark::None has no text
};

void StringGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (inOverview()) {
        paintOverview(painter, event->region());
        return;
    }
    painter.setFont(font());
    const GridGeometry shown = geometry();
    const CellLook look(painter, palette(), hasFocus(), QSize(m_colWidth, m_rowHeight), m_color);
    // Only the cells that the exposed region touches are painted, a region rectangle at a time.
    for (const QRect& exposed : event->region()) {
        const GridGeometry::CellRange range = shown.cellsIn(exposed);
        if (range.empty())
            continue;
        for (int col = range.firstCol; col <= range.lastCol; ++col)
            paintColumn(painter, shown, col, range.firstRow, range.lastRow, look);
    }
    if (m_paintOver)
        m_paintOver(painter, shown);
    paintOutsideCells(painter, shown.cellsArea());
}

void StringGrid::paintCells(QPainter& painter, QPoint origin, const GridGeometry::CellRange& range,
                            QSize cell) const {
    if (range.empty())
        return;
    const QSize extent((range.lastCol - range.firstCol + 1) * cell.width(),
                       (range.lastRow - range.firstRow + 1) * cell.height());
    const GridGeometry picture(ColCount(), RowCount(), cell.width(), cell.height(), extent,
                               range.firstCol, range.firstRow);
    painter.save();
    painter.translate(origin);
    painter.setFont(font());
    const CellLook look(painter, palette(), false, cell, m_color, true);
    // What the owner paints over the cells stays on them, as it stays inside the viewport.
    painter.setClipRect(QRect(QPoint(0, 0), extent), Qt::IntersectClip);
    for (int col = range.firstCol; col <= range.lastCol; ++col)
        paintColumn(painter, picture, col, range.firstRow, range.lastRow, look);
    if (m_paintOver)
        m_paintOver(painter, picture);
    painter.restore();
}

// Walks down the column's runs together with the rows, so that a column costs one search for
// its first visible row and then a step per cell.
void StringGrid::paintColumn(QPainter& painter, const GridGeometry& geometry, int col, int firstRow,
                             int lastRow, const CellLook& look) const {
    const std::span<const CellRun> runs = cells().runsFrom(col, firstRow);
    auto run = runs.begin();
    QRect rect = geometry.cellRect(col, firstRow);
    for (int row = firstRow; row <= lastRow; ++row) {
        while (run != runs.end() && run->lastRow < row)
            ++run;
        const bool inRun = run != runs.end() && run->firstRow <= row;
        paintCell(painter, col, row, rect, inRun ? run->mark : Mark::None, look);
        rect.translate(0, rect.height());
    }
}

// Default drawing, then the owner's drawing, then the focus frame. The current cell shows the
// selection highlight while the grid lacks the focus; with the focus it keeps the grid colour
// and gets the frame instead.
void StringGrid::paintCell(QPainter& painter, int col, int row, const QRect& rect, Mark mark,
                           const CellLook& look) const {
    const bool current = !look.picture && col == m_col && row == m_row;
    const bool highlighted = current && !look.focused;
    if (!look.picture)
        painter.fillRect(rect, highlighted ? look.highlight : look.fill);
    if (mark != Mark::None)
        look.writeText(painter, rect, mark, highlighted);
    if (m_drawCell)
        m_drawCell(painter, col, row, rect, markText(mark));
    if (current && look.focused)
        paintFocusFrame(painter, rect);
}

// A dotted frame along the inside of the cell: every other pixel of its edge rows and columns,
// in the inverse of the grid colour, as an inverting focus frame shows on an empty cell.
void StringGrid::paintFocusFrame(QPainter& painter, const QRect& rect) const {
    const QColor dots(255 - m_color.red(), 255 - m_color.green(), 255 - m_color.blue());
    const QBrush brush(dots, Qt::Dense4Pattern);
    painter.setBrushOrigin(rect.topLeft());
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), brush);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), brush);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), brush);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), brush);
}

// The overview paints its ground and, in each pixel column, the rows that the marks of its
// columns span: those of the rising and of the falling columns each in their colour, the kind
// of the pixel's last column over the other. It has no current cell of its own to show, and
// the owner's drawing, made for cells of their own size, is left out.
void StringGrid::paintOverview(QPainter& painter, const QRegion& exposed) const {
    const OverviewGeometry shown = overviewGeometry();
    const QRect cellsArea = shown.cellsArea();
    for (const QRect& rect : exposed) {
        painter.fillRect(rect & cellsArea, m_overviewColors.ground);
        const GridGeometry::CellRange range = shown.cellsIn(rect);
        if (range.empty())
            continue;
        const int perPixel = m_scale.cols;
        for (std::int64_t first = range.firstCol; first <= range.lastCol; first += perPixel)
            paintOverviewColumn(
                painter, shown, static_cast<int>(first),
                static_cast<int>(std::min<std::int64_t>(first + perPixel - 1, range.lastCol)));
    }
    paintOutsideCells(painter, cellsArea);
}

void StringGrid::paintOverviewColumn(QPainter& painter, const OverviewGeometry& shown, int firstCol,
                                     int lastCol) const {
    struct Span {
        int firstRow = std::numeric_limits<int>::max();
        int lastRow = -1;
    };
    Span rising;
    Span falling;
    Mark last = Mark::None;
    // The runs of a column lie in row order, and a column holds marks of one kind.
    for (int col = firstCol; col <= lastCol; ++col) {
        const std::span<const CellRun> runs = cells().runs(col);
        if (runs.empty() || runs.front().mark == Mark::None)
            continue;
        Span& span = runs.front().mark == Mark::Up ? rising : falling;
        span.firstRow = std::min(span.firstRow, runs.front().firstRow);
        span.lastRow = std::max(span.lastRow, runs.back().lastRow);
        last = runs.front().mark;
    }
    const int x = shown.cellRect(firstCol, 0).left();
    const auto line = [&](const Span& span, const QColor& color) {
        if (span.lastRow < 0)
            return;
        const int top = shown.cellRect(firstCol, span.firstRow).top();
        const int bottom = shown.cellRect(firstCol, span.lastRow).top();
        painter.fillRect(QRect(x, top, 1, bottom - top + 1), color);
    };
    if (last == Mark::Up) {
        line(falling, m_overviewColors.falling);
        line(rising, m_overviewColors.rising);
    } else {
        line(rising, m_overviewColors.rising);
        line(falling, m_overviewColors.falling);
    }
}

// Right of the last column and below the last row the viewport shows the grid colour.
void StringGrid::paintOutsideCells(QPainter& painter, const QRect& cellsArea) const {
    const QRect all = viewport()->rect();
    painter.fillRect(QRect(cellsArea.right() + 1, 0, all.width() - cellsArea.width(), all.height()),
                     m_color);
    painter.fillRect(
        QRect(0, cellsArea.bottom() + 1, cellsArea.width(), all.height() - cellsArea.height()),
        m_color);
}

void StringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void StringGrid::scrollContentsBy(int, int) {
    const auto firstCell = [](int barValue, int perPixel) {
        return static_cast<int>(std::min<std::int64_t>(std::int64_t{barValue} * perPixel,
                                                       std::numeric_limits<int>::max()));
    };
    setTopLeft(firstCell(horizontalScrollBar()->value(), m_scale.cols),
               firstCell(verticalScrollBar()->value(), m_scale.rows));
}

// A press whose release went elsewhere (a menu or dialog took the mouse) ends at the next move
// without the button.
void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (m_press && event->buttons().testFlag(Qt::LeftButton))
        pan(at);
    else if (m_press)
        endPress();
    emit mouseMoved(at.x(), at.y());
    QAbstractScrollArea::mouseMoveEvent(event);
}

// A press of the left button selects nothing yet: it becomes a click or a pan.
void StringGrid::mousePressEvent(QMouseEvent* event) {
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_press = Press{event->position().toPoint(), m_leftCol, m_topRow, std::nullopt};
}

// A click on a cell makes it the current cell, as in any string grid; a pan selects nothing.
void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_press)
        return;
    const Press press = endPress();
    if (press.cursorBeforePan)
        return;
    const GridGeometry::Cell cell = MouseToCell(press.at);
    if (cell.col >= 0)
        moveCurrent(cell.col, cell.row);
}

StringGrid::Press StringGrid::endPress() {
    Press press = *std::exchange(m_press, std::nullopt);
    if (press.cursorBeforePan)
        viewport()->setCursor(*press.cursorBeforePan);
    return press;
}

// A move of more than the desktop's drag distance from the press is a pan: the cells follow the
// pointer by the whole cells it moved, from where they stood at the press.
void StringGrid::pan(QPoint at) {
    const QPoint moved = m_press->at - at;
    if (!m_press->cursorBeforePan) {
        if (moved.manhattanLength() < QApplication::startDragDistance())
            return;
        m_press->cursorBeforePan = viewport()->cursor();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    // In the overview a pixel moves the cells it holds.
    const auto cellsMoved = [this](std::int64_t from, int pixels, int size, int perPixel) {
        const std::int64_t cells = inOverview() ? std::int64_t{pixels} * perPixel : pixels / size;
        return static_cast<int>(
            std::clamp<std::int64_t>(from + cells, 0, std::numeric_limits<int>::max()));
    };
    setTopLeft(cellsMoved(m_press->leftCol, moved.x(), m_colWidth, m_scale.cols),
               cellsMoved(m_press->topRow, moved.y(), m_rowHeight, m_scale.rows));
}

// A notch scrolls a quarter of the wholly visible rows (with Shift, or a sideways wheel, the
// columns), at least one; turns of less than a notch add up. Ctrl+wheel is the owner's zoom.
void StringGrid::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->angleDelta();
    const bool horizontal = event->modifiers().testFlag(Qt::ShiftModifier) || turn.y() == 0;
    const int delta = turn.y() != 0 ? turn.y() : turn.x();
    event->accept();
    if (delta == 0)
        return;
    int& rest = horizontal ? m_wheelRest.rx() : m_wheelRest.ry();
    // A turn the other way drops what the last turns left.
    if ((rest > 0) != (delta > 0))
        rest = 0;
    rest += delta;
    const int notches = rest / WheelNotch;
    rest -= notches * WheelNotch;
    if (notches != 0)
        scrollByNotches(notches, horizontal);
}

// A turn away from the user (a positive notch) shows earlier rows or columns.
void StringGrid::scrollByNotches(int notches, bool horizontal) {
    const int visible = horizontal ? VisibleColCount() : VisibleRowCount();
    // In the overview a step is at least the cells of a pixel, which the top-left cell keeps to.
    const std::int64_t step =
        std::max(horizontal ? m_scale.cols : m_scale.rows, visible / WheelPageFraction);
    const auto moved = [&](int first) {
        return static_cast<int>(
            std::clamp<std::int64_t>(first - notches * step, 0, std::numeric_limits<int>::max()));
    };
    if (horizontal)
        setTopLeft(moved(m_leftCol), m_topRow);
    else
        setTopLeft(m_leftCol, moved(m_topRow));
}

// The arrows move the current cell by one, Page Up and Page Down by the rows that fit, Home and
// End to the first and last column (with Ctrl, to the first and last cell).
void StringGrid::keyPressEvent(QKeyEvent* event) {
    const int lastCol = ColCount() - 1;
    const int lastRow = RowCount() - 1;
    const std::int64_t page = std::max(1, VisibleRowCount());
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    int col = m_col;
    int row = m_row;
    switch (event->key()) {
    case Qt::Key_Left:
        col = std::max(0, col - 1);
        break;
    case Qt::Key_Right:
        col = std::min(lastCol, col + 1);
        break;
    case Qt::Key_Up:
        row = std::max(0, row - 1);
        break;
    case Qt::Key_Down:
        row = std::min(lastRow, row + 1);
        break;
    case Qt::Key_PageUp:
        row = static_cast<int>(std::max<std::int64_t>(0, row - page));
        break;
    case Qt::Key_PageDown:
        row = static_cast<int>(std::min<std::int64_t>(lastRow, row + page));
        break;
    case Qt::Key_Home:
        col = 0;
        row = ctrl ? 0 : row;
        break;
    case Qt::Key_End:
        col = lastCol;
        row = ctrl ? lastRow : row;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    moveCurrent(col, row);
    emit currentCellKeyed();
}

void StringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(CellRect(m_col, m_row));
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(CellRect(m_col, m_row));
}

} // namespace borvel
