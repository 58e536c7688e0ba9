// The chart grid widget, shown offscreen: its pixels, the draw callback, scrolling by cells and
// the current cell.

#include "PointerMove.h"
#include "StringGrid.h"

#include "ChartCells.h"
#include "Errors.h"
#include "PaintCounter.h"
#include "ScreenPixels.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using borvel::CellStore;
using borvel::ChartCells;
using borvel::GridGeometry;
using borvel::Mark;
using borvel::StringGrid;

namespace {

const QColor GridColour(249, 249, 249);

struct DrawCall {
    int col;
    int row;
    QRect rect;
    QString text;
};

// Writes cells through the model: a copy of its store, changed, put in its place.
void writeCells(ChartCells& cells, const std::function<void(CellStore&)>& write) {
    CellStore store = cells.store();
    write(store);
    cells.replace(std::move(store));
}

// A grid of 10-pixel cells over a model of its own, shown; its draw handler records each call and
// paints the cell white, so that cells and the area outside them differ.
class ShownGrid {
public:
    ShownGrid(int cols, int rows, QSize size) {
        cells.setCounts(cols, rows);
        grid.setCellModel(&cells);
        grid.setDefaultColWidth(10);
        grid.setDefaultRowHeight(10);
        grid.resize(size);
        grid.show();
        grid.activateWindow();
        // A real X server shows and activates the window later, and each step paints the grid:
        // the tests start once it is on screen. The scroll bars settle (and the viewport takes
        // its size) in posted events.
        (void)QTest::qWaitForWindowActive(&grid);
        QTest::qWait(0);
    }

    void recordCalls(bool paintWhite) {
        grid.setDrawCellHandler([this, paintWhite](QPainter& painter, int col, int row,
                                                   const QRect& rect, std::string_view text) {
            calls.push_back({col, row, rect, QString::fromLatin1(text.data(), text.size())});
            if (paintWhite)
                painter.fillRect(rect, Qt::white);
        });
    }

    QImage image() {
        calls.clear();
        return grid.grab().toImage();
    }

    // Grows the widget until the viewport shows 5 pixels of one more column and row.
    void showHalfCells() {
        const QSize viewport = grid.viewport()->size();
        grid.resize(grid.size() + QSize(15 - viewport.width() % 10, 15 - viewport.height() % 10));
        QTest::qWait(0);
    }

    ChartCells cells;
    StringGrid grid;
    std::vector<DrawCall> calls;
};

int cellsAcross(int pixels) {
    return (pixels + 9) / 10;
}

// Marks in a pattern that no scroll by whole cells leaves as it was.
void writePattern(ChartCells& cells) {
    writeCells(cells, [](CellStore& store) {
        for (int col = 0; col < store.ColCount(); ++col)
            store.write(col, col % 7, col % 7 + col % 3, col % 2 ? Mark::Up : Mark::Down, 0);
    });
}

// The viewport's pixels on screen with cells blacked out where the grid shows them now: the
// look of the current cell, before and after it moved, follows the focus.
QImage shownWithout(const StringGrid& grid, std::initializer_list<QPoint> cells) {
    QImage image = onScreen(grid.viewport());
    QPainter painter(&image);
    for (const QPoint cell : cells)
        painter.fillRect(grid.CellRect(cell.x(), cell.y()), Qt::black);
    return image;
}

// The pixels of before stand by pixels further in shown, where both images hold them.
bool movedBy(const QImage& before, const QImage& shown, QPoint by) {
    const QRect common = before.rect() & before.rect().translated(by);
    return before.copy(common.translated(-by)) == shown.copy(common);
}

} // namespace

class TestStringGrid : public QObject {
    Q_OBJECT
private slots:
    void freshGrid();
    void cellsAndOutside();
    void currentCell_data();
    void currentCell();
    void drawsOnlyVisibleCells();
    void repaintsOnlyTheInvalidatedCells();
    void scrollBarsMoveByCells();
    void currentCellScrollsIntoView_data();
    void currentCellScrollsIntoView();
    void mouseAndCellsAgreeAfterScrolling();
    void keyboardMovesTheCurrentCell_data();
    void keyboardMovesTheCurrentCell();
    void dragPansAndAClickSelects_data();
    void dragPansAndAClickSelects();
    void aReleaseElsewhereEndsThePan();
    void wheelScrollsAPartOfThePage_data();
    void wheelScrollsAPartOfThePage();
    void overviewDrawsTheSpansOfItsColumns();
    void aPictureKeepsEachTextInItsCell();
    void hugeGridScrollsToItsLastRow();
    void modelChangesRepaintTheGrid();
    void gridDoesNotOwnItsModel();
};

// A picture paints no empty cell, so nothing would cover a text that reaches past its cell: at
// cells smaller than the text, the picture holds no ink outside the marked cell; at cells that
// hold it, the text is written.
void TestStringGrid::aPictureKeepsEachTextInItsCell() {
    for (const int size : {4, 6, 24}) {
        ShownGrid shown(3, 3, {120, 90});
        writeCells(shown.cells, [](CellStore& store) { store.write(1, 1, 1, Mark::Down, 0); });
        QImage picture(3 * size, 3 * size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        shown.grid.paintCells(painter, QPoint(0, 0), {0, 2, 0, 2}, QSize(size, size));
        painter.end();
        const QRect cell(size, size, size, size);
        int inside = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const bool ink = picture.pixel(x, y) != qRgb(255, 255, 255);
                if (cell.contains(x, y))
                    inside += ink;
                else
                    QVERIFY2(!ink,
                             qPrintable(QStringLiteral("%1 px: %2,%3").arg(size).arg(x).arg(y)));
            }
        }
        if (size == 24)
            QVERIFY(inside > 0);
    }
}

void TestStringGrid::freshGrid() {
    StringGrid grid;
    QVERIFY(!grid.cellModel());
    QCOMPARE(grid.ColCount(), 5);
    QCOMPARE(grid.RowCount(), 5);
    QCOMPARE(grid.Col(), 0);
    QCOMPARE(grid.Row(), 0);
    QCOMPARE(grid.LeftCol(), 0);
    QCOMPARE(grid.TopRow(), 0);
    QCOMPARE(grid.Color(), GridColour);
    QCOMPARE(grid.frameShape(), QFrame::NoFrame);
    QVERIFY(grid.viewport()->hasMouseTracking());

    QVERIFY_THROWS_EXCEPTION(borvel::ERangeError, grid.setCol(5));
    QVERIFY_THROWS_EXCEPTION(borvel::ERangeError, grid.setRow(-1));
    QVERIFY_THROWS_EXCEPTION(borvel::ERangeError, grid.setDefaultColWidth(0));
    QCOMPARE(grid.DefaultColWidth(), 3);
}

// Cells touch (no grid lines); right of the last column and below the last row the grid colour
// shows; the default drawing writes the text 2 pixels in, before the handler runs.
void TestStringGrid::cellsAndOutside() {
    ShownGrid shown(5, 5, {120, 90});
    shown.grid.clearFocus();
    shown.recordCalls(true);
    const QImage image = shown.image();
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::white)); // where four cells meet
    QCOMPARE(image.pixelColor(49, 49), QColor(Qt::white));
    QCOMPARE(image.pixelColor(50, 10), GridColour);
    QCOMPARE(image.pixelColor(10, 50), GridColour);
    QCOMPARE(image.pixelColor(119, 89), GridColour);

    // Without a handler a text cell shows its text in the cell's top-left part.
    ChartCells cells;
    writeCells(cells, [](CellStore& store) { store.writeCell(1, 1, {Mark::Up, 0}); });
    StringGrid plain;
    plain.setCellModel(&cells);
    plain.setDefaultColWidth(30);
    plain.setDefaultRowHeight(30);
    plain.resize(200, 200);
    const QImage text = plain.grab().toImage();
    int dark = 0;
    for (int y = 30; y < 60; ++y) {
        for (int x = 30; x < 60; ++x) {
            if (text.pixelColor(x, y) != GridColour) {
                ++dark;
                QVERIFY2(x >= 32 && y >= 32, "text starts 2 pixels into the cell");
            }
        }
    }
    QVERIFY2(dark > 0, "the text \"x\" is written");
}

void TestStringGrid::currentCell_data() {
    QTest::addColumn<bool>("focused");
    QTest::newRow("without focus: highlight") << false;
    QTest::newRow("with focus: grid colour and dotted frame") << true;
}

void TestStringGrid::currentCell() {
    QFETCH(bool, focused);
    ShownGrid shown(5, 5, {120, 90});
    shown.grid.setCol(2);
    shown.grid.setRow(1);
    if (focused) {
        QVERIFY(QTest::qWaitForWindowActive(&shown.grid));
        shown.grid.setFocus();
        QTRY_VERIFY(shown.grid.hasFocus());
    } else {
        shown.grid.clearFocus();
        QVERIFY(!shown.grid.hasFocus());
    }
    const QImage image = shown.image();
    const QColor highlight = shown.grid.palette().highlight().color();
    QVERIFY2(highlight != GridColour, "the highlight must be told from the grid colour");

    const QColor centre = image.pixelColor(25, 15);
    QCOMPARE(centre, focused ? GridColour : highlight);
    int framePixels = 0;
    for (int x = 20; x < 30; ++x)
        framePixels += image.pixelColor(x, 10) != centre ? 1 : 0;
    if (focused)
        QVERIFY2(framePixels >= 4 && framePixels <= 6, "every other pixel of the top edge");
    else
        QCOMPARE(framePixels, 0);
    QCOMPARE(image.pixelColor(15, 15), GridColour); // another cell
}

void TestStringGrid::drawsOnlyVisibleCells() {
    ShownGrid shown(40, 30, {205, 155});
    writeCells(shown.cells, [](CellStore& store) {
        store.write(6, 8, 9, Mark::Up, 3);
        store.writeCell(7, 8, {Mark::Down, 4});
    });
    shown.grid.setTopLeft(5, 7);
    shown.recordCalls(false);
    shown.image();

    const QSize viewport = shown.grid.viewport()->size();
    const int across = cellsAcross(viewport.width());
    const int down = cellsAcross(viewport.height());
    QCOMPARE(int(shown.calls.size()), across * down);
    std::set<std::pair<int, int>> seen;
    for (const DrawCall& call : shown.calls) {
        QVERIFY2(call.col >= 5 && call.col < 5 + across && call.row >= 7 && call.row < 7 + down,
                 qPrintable(QString("cell %1,%2 is not visible").arg(call.col).arg(call.row)));
        QVERIFY2(seen.insert({call.col, call.row}).second, "each cell is drawn once");
        QCOMPARE(call.rect, shown.grid.CellRect(call.col, call.row));
        const bool up = call.col == 6 && (call.row == 8 || call.row == 9);
        const bool down = call.col == 7 && call.row == 8;
        QCOMPARE(call.text, QString(up ? "x" : down ? "0" : ""));
    }
}

// An exposed part of one cell paints that cell alone; moving the current cell paints the cell
// it leaves and the cell it reaches (setCol, then setRow: also the cell in between).
void TestStringGrid::repaintsOnlyTheInvalidatedCells() {
    ShownGrid shown(40, 30, {205, 155});
    StringGrid& grid = shown.grid;
    shown.recordCalls(false);
    QTest::qWait(0);
    const auto painted = [&shown] {
        std::set<std::pair<int, int>> cells;
        for (const DrawCall& call : shown.calls)
            cells.insert({call.col, call.row});
        shown.calls.clear();
        return cells;
    };
    painted();

    grid.viewport()->repaint(grid.CellRect(3, 2).adjusted(2, 2, -2, -2));
    QCOMPARE(painted(), (std::set<std::pair<int, int>>{{3, 2}}));

    grid.setCol(3);
    grid.setRow(2);
    QTRY_VERIFY(!shown.calls.empty());
    QCOMPARE(painted(), (std::set<std::pair<int, int>>{{0, 0}, {3, 0}, {3, 2}}));
}

void TestStringGrid::scrollBarsMoveByCells() {
    ShownGrid shown(40, 30, {205, 155});
    StringGrid& grid = shown.grid;
    QSignalSpy spy(&grid, &StringGrid::topLeftChanged);

    grid.horizontalScrollBar()->setValue(3);
    QCOMPARE(grid.LeftCol(), 3);
    QCOMPARE(spy.count(), 1);
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(grid.TopRow(), 1);
    QCOMPARE(spy.count(), 2);
    grid.setTopLeft(4, 2);
    QCOMPARE(spy.count(), 3); // one signal for a move along both axes
    QCOMPARE(grid.horizontalScrollBar()->value(), 4);
    QCOMPARE(grid.verticalScrollBar()->value(), 2);
    grid.setTopLeft(4, 2);
    QCOMPARE(spy.count(), 3); // no move, no signal

    // At the end of the range the last column stands wholly at the right edge.
    grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(grid.LeftCol(), grid.ColCount() - grid.VisibleColCount());
    QVERIFY(grid.CellRect(grid.ColCount() - 1, 0).right() < grid.viewport()->width());
    QCOMPARE(spy.count(), 4);

    // A wider viewport there pulls the left column back, so that no column is left out at the
    // right while there is room for it.
    grid.resize(grid.width() + 30, grid.height());
    QTRY_COMPARE(grid.LeftCol(), grid.ColCount() - grid.VisibleColCount());
    QCOMPARE(grid.horizontalScrollBar()->maximum(), grid.LeftCol());
    QCOMPARE(spy.count(), 5);

    // Cells that all fit leave nothing to scroll.
    shown.cells.setCounts(3, grid.RowCount());
    QTRY_COMPARE(grid.LeftCol(), 0);
    QCOMPARE(grid.VisibleColCount(), 3);
    QCOMPARE(spy.count(), 6);
}

void TestStringGrid::currentCellScrollsIntoView_data() {
    QTest::addColumn<bool>("alongColumns");
    QTest::newRow("setCol") << true;
    QTest::newRow("setRow") << false;
}

void TestStringGrid::currentCellScrollsIntoView() {
    QFETCH(bool, alongColumns);
    ShownGrid shown(40, 30, {205, 155});
    shown.showHalfCells();
    StringGrid& grid = shown.grid;
    QCOMPARE(grid.viewport()->width() % 10, 5);
    QCOMPARE(grid.viewport()->height() % 10, 5);
    const int wholeCols = grid.VisibleColCount();
    const int wholeRows = grid.VisibleRowCount();
    QSignalSpy spy(&grid, &StringGrid::topLeftChanged);

    // A wholly visible cell: no scrolling.
    if (alongColumns)
        grid.setCol(wholeCols - 1);
    else
        grid.setRow(wholeRows - 1);
    QCOMPARE(spy.count(), 0);

    // The half visible cell scrolls by one cell and then shows wholly.
    if (alongColumns)
        grid.setCol(wholeCols);
    else
        grid.setRow(wholeRows);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(grid.LeftCol(), alongColumns ? 1 : 0);
    QCOMPARE(grid.TopRow(), alongColumns ? 0 : 1);
    QVERIFY(grid.viewport()->rect().contains(grid.CellRect(grid.Col(), grid.Row())));

    // Back to the first cell: it becomes the top-left one.
    if (alongColumns)
        grid.setCol(0);
    else
        grid.setRow(0);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(grid.LeftCol(), 0);
    QCOMPARE(grid.TopRow(), 0);
}

void TestStringGrid::mouseAndCellsAgreeAfterScrolling() {
    ShownGrid shown(40, 30, {205, 155});
    StringGrid& grid = shown.grid;
    grid.setTopLeft(7, 11);
    QCOMPARE(grid.CellRect(7, 11).topLeft(), QPoint(0, 0));
    const QRect rect = grid.CellRect(9, 13);
    QCOMPARE(rect, QRect(20, 20, 10, 10));
    const GridGeometry::Cell cell = grid.MouseToCell(rect.bottomRight());
    QCOMPARE(cell.col, 9);
    QCOMPARE(cell.row, 13);
    QCOMPARE(grid.MouseToCell({-1, 5}).col, -1);

    QSignalSpy moved(&grid, &StringGrid::mouseMoved);
    QVERIFY(movePointer(grid.viewport(), {23, 27}));
    QTRY_VERIFY(!moved.isEmpty());
    QCOMPARE(moved.last().at(0).toInt(), 23);
    QCOMPARE(moved.last().at(1).toInt(), 27);

    // A click makes the cell under the mouse the current cell.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, {23, 27});
    QCOMPARE(grid.Col(), 9);
    QCOMPARE(grid.Row(), 13);
}

void TestStringGrid::keyboardMovesTheCurrentCell_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPoint>("cell");

    // From the current cell (3, 4).
    QTest::newRow("Right") << int(Qt::Key_Right) << false << QPoint(4, 4);
    QTest::newRow("Left") << int(Qt::Key_Left) << false << QPoint(2, 4);
    QTest::newRow("Up") << int(Qt::Key_Up) << false << QPoint(3, 3);
    QTest::newRow("Down") << int(Qt::Key_Down) << false << QPoint(3, 5);
    QTest::newRow("Home") << int(Qt::Key_Home) << false << QPoint(0, 4);
    QTest::newRow("End") << int(Qt::Key_End) << false << QPoint(39, 4);
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << true << QPoint(0, 0);
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << true << QPoint(39, 29);
    QTest::newRow("Page Up stops at the first row") << int(Qt::Key_PageUp) << false << QPoint(3, 0);
}

void TestStringGrid::keyboardMovesTheCurrentCell() {
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(QPoint, cell);
    ShownGrid shown(40, 30, {205, 155});
    StringGrid& grid = shown.grid;
    grid.setCol(3);
    grid.setRow(4);
    QTest::keyClick(&grid, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(QPoint(grid.Col(), grid.Row()), cell);
    QVERIFY2(grid.viewport()->rect().contains(grid.CellRect(grid.Col(), grid.Row())),
             "the new current cell is wholly visible");
}

void TestStringGrid::dragPansAndAClickSelects_data() {
    QTest::addColumn<QPoint>("drag");    // the pointer's move from the press, in pixels
    QTest::addColumn<QPoint>("topLeft"); // the top-left cell after it, from (10, 10)
    QTest::newRow("left and up") << QPoint(-34, -21) << QPoint(13, 12);
    QTest::newRow("right and down") << QPoint(30, 29) << QPoint(7, 8);
    QTest::newRow("beyond the first column") << QPoint(500, 0) << QPoint(0, 10);
    QTest::newRow("within the drag distance") << QPoint(2, 1) << QPoint(10, 10);
}

// A drag with the left button moves the cells with the pointer by the whole cells it moved, and
// the screen shows them moved; a press and release within the drag distance is a click, which
// selects the cell under it, while a pan selects nothing.
void TestStringGrid::dragPansAndAClickSelects() {
    QFETCH(QPoint, drag);
    QFETCH(QPoint, topLeft);
    ShownGrid shown(40, 30, {205, 155});
    StringGrid& grid = shown.grid;
    writePattern(shown.cells);
    grid.setCurrent(12, 12);
    grid.setTopLeft(10, 10);
    QTRY_VERIFY(showsItsFreshPaint(grid.viewport()));
    const QPoint press(52, 47);
    const GridGeometry::Cell pressed = grid.MouseToCell(press);
    const QPoint current(12, 12);
    const QPoint pressedCell(pressed.col, pressed.row);
    const QImage before = shownWithout(grid, {current, pressedCell});
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(grid.viewport(), press + drag / 2);
    QTest::mouseMove(grid.viewport(), press + drag);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, press + drag);

    QCOMPARE(QPoint(grid.LeftCol(), grid.TopRow()), topLeft);
    const bool click = drag.manhattanLength() < QApplication::startDragDistance();
    QCOMPARE(QPoint(grid.Col(), grid.Row()), click ? pressedCell : current);
    QTRY_VERIFY(showsItsFreshPaint(grid.viewport()));
    const QImage after = shownWithout(grid, {current, pressedCell});
    QVERIFY(movedBy(before, after, (QPoint(10, 10) - topLeft) * 10));
    QCOMPARE(grid.viewport()->cursor().shape(), Qt::ArrowCursor);
}

// A press whose release went to another window ends at the next move without the button: the
// cursor comes back and the cells stay.
void TestStringGrid::aReleaseElsewhereEndsThePan() {
    ShownGrid shown(40, 30, {205, 155});
    StringGrid& grid = shown.grid;
    grid.setTopLeft(10, 10);
    const QPoint press(52, 47);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(grid.viewport(), press + QPoint(-30, 0));
    QCOMPARE(grid.LeftCol(), 13);
    QCOMPARE(grid.viewport()->cursor().shape(), Qt::ClosedHandCursor);
    const auto moveWithout = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, grid.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
    };
    moveWithout(press + QPoint(-50, 0));
    QCOMPARE(grid.viewport()->cursor().shape(), Qt::ArrowCursor);
    moveWithout(press + QPoint(-80, 0));
    QCOMPARE(grid.LeftCol(), 13);
    // The test's own record of the button ends with it.
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, press);
    QCOMPARE(grid.LeftCol(), 13);
}

void TestStringGrid::wheelScrollsAPartOfThePage_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("turn"); // the wheel's angle delta, given in two halves
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QPoint>("steps"); // the steps the view goes right and down
    // 205 x 255 pixels hold some 18 x 23 whole cells: a step is not the scroll bars' 3 cells.
    QTest::newRow("down a notch") << QSize(205, 255) << QPoint(0, -120) << false << QPoint(0, 1);
    QTest::newRow("up a notch") << QSize(205, 255) << QPoint(0, 120) << false << QPoint(0, -1);
    QTest::newRow("down two notches")
        << QSize(205, 255) << QPoint(0, -240) << false << QPoint(0, 2);
    QTest::newRow("Shift: right") << QSize(205, 255) << QPoint(0, -120) << true << QPoint(1, 0);
    QTest::newRow("sideways wheel") << QSize(205, 255) << QPoint(120, 0) << false << QPoint(-1, 0);
    QTest::newRow("a low window") << QSize(205, 60) << QPoint(0, -120) << false << QPoint(0, 1);
}

// A wheel notch scrolls a quarter of the wholly visible rows, at least one; with Shift, or a
// sideways wheel, a quarter of the columns. Half notches add up to one.
void TestStringGrid::wheelScrollsAPartOfThePage() {
    QFETCH(QSize, size);
    QFETCH(QPoint, turn);
    QFETCH(bool, shift);
    QFETCH(QPoint, steps);
    ShownGrid shown(40, 60, size);
    StringGrid& grid = shown.grid;
    writePattern(shown.cells);
    grid.setCurrent(12, 12);
    grid.setTopLeft(10, 10);
    QTRY_VERIFY(showsItsFreshPaint(grid.viewport()));
    const QPoint step(std::max(1, grid.VisibleColCount() / 4),
                      std::max(1, grid.VisibleRowCount() / 4));
    QVERIFY(step.y() != 3 || size.height() < 100);
    const QImage before = shownWithout(grid, {QPoint(12, 12)});
    const auto wheel = [&](QPoint delta) {
        const QPoint at(40, 30);
        QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton,
                          shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    wheel(turn / 2);
    wheel(turn / 2);
    const QPoint moved(steps.x() * step.x(), steps.y() * step.y());
    QCOMPARE(QPoint(grid.LeftCol(), grid.TopRow()), QPoint(10, 10) + moved);
    QTRY_VERIFY(showsItsFreshPaint(grid.viewport()));
    QVERIFY(movedBy(before, shownWithout(grid, {QPoint(12, 12)}), -moved * 10));
}

// In the overview of 4 x 4 cells a pixel each pixel column draws the rows its columns' marks span:
// of the rising and of the falling ones in their colours, the kind of its last marked column
// over the other. The cell under a pixel is its last column, on its first marked row there.
void TestStringGrid::overviewDrawsTheSpansOfItsColumns() {
    ShownGrid shown(40, 30, {205, 155});
    StringGrid& grid = shown.grid;
    writeCells(shown.cells, [](CellStore& store) {
        store.write(0, 5, 9, Mark::Up, 0);    // pixel rows 1-2
        store.write(1, 8, 13, Mark::Down, 1); // pixel rows 2-3, last: over the rising rows
        store.write(6, 0, 3, Mark::Down, 2);  // pixel row 0
        store.write(7, 6, 9, Mark::Up, 3);    // pixel rows 1-2, last
    });
    const QColor rising(0, 200, 0);
    const QColor falling(200, 0, 0);
    grid.setOverviewColors({Qt::white, rising, falling});
    // The top-left cell stays, and every other cell moves on screen.
    QSignalSpy moved(&grid, &StringGrid::topLeftChanged);
    grid.setCellsPerPixel({4, 4});
    QCOMPARE(moved.count(), 1);
    QTRY_VERIFY(showsItsFreshPaint(grid.viewport()));
    const QImage image = onScreen(grid.viewport());
    const auto column = [&image](int x) {
        QList<QColor> colors;
        for (int y = 0; y < 9; ++y)
            colors << QColor(image.pixel(x, y));
        return colors;
    };
    const QColor white(Qt::white);
    QCOMPARE(column(0), QList<QColor>({white, rising, falling, falling, white, white, white, white,
                                       GridColour}));
    QCOMPARE(column(1), QList<QColor>({falling, rising, rising, white, white, white, white, white,
                                       GridColour}));
    QCOMPARE(column(2),
             QList<QColor>({white, white, white, white, white, white, white, white, GridColour}));
    QCOMPARE(QColor(image.pixel(10, 0)), GridColour);

    QCOMPARE(grid.VisibleColCount(), 40);
    const GridGeometry::Cell marked = grid.MouseToCell({1, 2});
    QCOMPARE(QPoint(marked.col, marked.row), QPoint(7, 8));
    const GridGeometry::Cell empty = grid.MouseToCell({1, 0});
    QCOMPARE(QPoint(empty.col, empty.row), QPoint(7, 0));
    QCOMPARE(grid.CellRect(7, 8), QRect(1, 2, 1, 1));
    QCOMPARE(grid.MouseToCell({10, 0}).col, -1);
}

void TestStringGrid::hugeGridScrollsToItsLastRow() {
    constexpr int Rows = 2147483602;
    ShownGrid shown(3, Rows, {205, 155});
    StringGrid& grid = shown.grid;
    writeCells(shown.cells, [](CellStore& store) { store.writeCell(1, Rows - 1, {Mark::Up, 7}); });
    QCOMPARE(grid.verticalScrollBar()->maximum(), Rows - grid.VisibleRowCount());

    QSignalSpy spy(&grid, &StringGrid::topLeftChanged);
    grid.setRow(Rows - 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(grid.TopRow(), Rows - grid.VisibleRowCount());
    QCOMPARE(grid.verticalScrollBar()->value(), grid.TopRow());
    const QRect last = grid.CellRect(1, Rows - 1);
    QVERIFY(grid.viewport()->rect().contains(last));
    QCOMPARE(grid.MouseToCell(last.center()).row, Rows - 1);
    QCOMPARE(grid.cellText(1, Rows - 1), std::string_view("x"));
    QCOMPARE(grid.cellLink(1, Rows - 1), 7);

    shown.recordCalls(false);
    shown.image();
    bool drewLastRow = false;
    for (const DrawCall& call : shown.calls) {
        QVERIFY(call.row >= grid.TopRow() && call.row < Rows);
        if (call.col == 1 && call.row == Rows - 1)
            drewLastRow = call.text == "x";
    }
    QVERIFY2(drewLastRow, "the last row is drawn with its mark");

    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(grid.TopRow(), 0);
    QCOMPARE(spy.count(), 2);
}

// Every change of the model repaints the grid with what the model then holds. The draw calls are
// counted from real paint events only, so a grid that missed a change would show its old cells.
void TestStringGrid::modelChangesRepaintTheGrid() {
    ShownGrid shown(5, 5, {120, 90});
    StringGrid& grid = shown.grid;
    grid.setCol(4);
    grid.setRow(3);
    shown.recordCalls(false);
    const PaintCounter paints(grid.viewport());
    const auto change = [&](const std::function<void()>& body) {
        QCoreApplication::processEvents(); // the paints that were due already
        shown.calls.clear();
        const int before = paints.count();
        body();
        QTRY_VERIFY2(paints.count() > before, "the grid is repainted after the change");
    };

    change([&] {
        writeCells(shown.cells, [](CellStore& store) { store.writeCell(2, 2, {Mark::Up, 0}); });
    });
    const auto drawn = [&](int col, int row) {
        for (const DrawCall& call : shown.calls)
            if (call.col == col && call.row == row)
                return call.text;
        return QStringLiteral("not drawn");
    };
    QCOMPARE(drawn(2, 2), QStringLiteral("x"));
    QCOMPARE(drawn(0, 0), QString());

    // Links are not painted, but the grid follows the model all the same.
    change([&] { shown.cells.clearLinks(); });
    QCOMPARE(grid.cellLink(2, 2), borvel::NoLink);
    QCOMPARE(grid.cellText(2, 2), std::string_view("x"));

    // Fewer cells: the current cell moves inside them, and only they are drawn.
    change([&] { shown.cells.setCounts(3, 2); });
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(2, 1));
    QVERIFY(!shown.calls.empty());
    for (const DrawCall& call : shown.calls)
        QVERIFY2(call.col < 3 && call.row < 2,
                 qPrintable(QString("cell %1,%2 is gone").arg(call.col).arg(call.row)));
}

// Grids show the model's cells and leave it to its owner: it outlives them, and one that goes
// first leaves its grid showing the empty cells of a grid without a model.
void TestStringGrid::gridDoesNotOwnItsModel() {
    auto cells = std::make_unique<ChartCells>();
    cells->setCounts(9, 8);
    const QPointer<ChartCells> model(cells.get());
    {
        StringGrid first;
        StringGrid second;
        first.setCellModel(cells.get());
        second.setCellModel(cells.get());
        QCOMPARE(first.cellModel(), cells.get());
        QCOMPARE(second.ColCount(), 9);
        QCOMPARE(cells->parent(), nullptr);
    }
    QVERIFY2(model, "the grids took the model with them");
    cells->setCounts(9, 8); // no views left to tell

    StringGrid grid;
    grid.setCellModel(cells.get());
    grid.setCol(8);
    grid.setRow(7);
    cells.reset();
    QVERIFY(!grid.cellModel());
    QCOMPARE(grid.ColCount(), 5);
    QCOMPARE(grid.RowCount(), 5);
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(4, 4));
    QCOMPARE(grid.cellText(4, 4), std::string_view(""));
    grid.resize(100, 100);
    QVERIFY(!grid.grab().isNull());
}

QTEST_MAIN(TestStringGrid)
#include "test_string_grid.moc"
