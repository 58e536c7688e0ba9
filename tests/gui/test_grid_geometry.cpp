// The chart grid's cell arithmetic, without a widget.

#include "GridGeometry.h"

#include <QTest>

using borvel::GridGeometry;

Q_DECLARE_METATYPE(GridGeometry)

namespace {

// 10 columns of 7 pixels by 8 rows of 5 pixels in a 30 x 22 viewport: four whole columns and
// four whole rows fit, the fifth of each shows in part (2 pixels of it).
GridGeometry small(int leftCol, int topRow, QSize viewport = {30, 22}) {
    // The order is columns, rows, column width, row height, viewport, then the first column and
    // row shown.
    return {10, 8, 7, 5, viewport, leftCol, topRow};
}

// The largest chart the builder makes: 2,147,483,602 rows of 12 pixels.
constexpr int HugeRows = 2147483602;
// 600 / 12 = 50 rows fill the viewport exactly. The three columns take 36 of its 100 pixels, so
// space stays free on the right.
GridGeometry huge(int topRow) {
    return {3, HugeRows, 12, 12, {100, 600}, 0, topRow};
}

} // namespace

class TestGridGeometry : public QObject {
    Q_OBJECT
private slots:
    void cellAt_data();
    void cellAt();
    void cellRect_data();
    void cellRect();
    void counts_data();
    void counts();
    void showing_data();
    void showing();
    void cellsIn_data();
    void cellsIn();
};

void TestGridGeometry::cellAt_data() {
    QTest::addColumn<GridGeometry>("geometry");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");

    QTest::newRow("top-left pixel") << small(2, 3) << QPoint(0, 0) << 2 << 3;
    QTest::newRow("last pixel of the top-left cell") << small(2, 3) << QPoint(6, 4) << 2 << 3;
    QTest::newRow("first pixel of the next cell") << small(2, 3) << QPoint(7, 5) << 3 << 4;
    // 29 / 7 = 4 and 21 / 5 = 4, counted from column 2 and row 3, give column 6 and row 7.
    QTest::newRow("partly visible corner cell") << small(2, 3) << QPoint(29, 21) << 6 << 7;
    // One coordinate outside is enough: both col and row become -1, although y = 0 alone would
    // name a row.
    QTest::newRow("left of the viewport") << small(2, 3) << QPoint(-1, 0) << -1 << -1;
    QTest::newRow("above the viewport") << small(2, 3) << QPoint(0, -1) << -1 << -1;
    QTest::newRow("right of the viewport") << small(2, 3) << QPoint(30, 0) << -1 << -1;
    QTest::newRow("below the viewport") << small(2, 3) << QPoint(0, 22) << -1 << -1;
    // Scrolled to the last columns and rows: cells end before the viewport does.
    QTest::newRow("last column") << small(8, 6) << QPoint(13, 0) << 9 << 6;
    // Columns 8 and 9 cover x 0 to 13. At x = 14 the division gives column 10, which does not
    // exist, although the point is inside the viewport.
    QTest::newRow("right of the last column") << small(8, 6) << QPoint(14, 0) << -1 << -1;
    QTest::newRow("last row") << small(8, 6) << QPoint(0, 9) << 8 << 7;
    QTest::newRow("below the last row") << small(8, 6) << QPoint(0, 10) << -1 << -1;
    // 599 / 12 = 49 rows below the top row HugeRows - 50, which is the last row.
    QTest::newRow("huge: last row at the bottom")
        << huge(HugeRows - 50) << QPoint(35, 599) << 2 << HugeRows - 1;
    // From this top row 49 rows are left, covering y 0 to 587, so 588 is the first pixel below
    // them.
    QTest::newRow("huge: below the cells") << huge(HugeRows - 49) << QPoint(0, 588) << -1 << -1;
}

void TestGridGeometry::cellAt() {
    QFETCH(GridGeometry, geometry);
    QFETCH(QPoint, point);
    QFETCH(int, col);
    QFETCH(int, row);
    const GridGeometry::Cell cell = geometry.cellAt(point);
    QCOMPARE(cell.col, col);
    QCOMPARE(cell.row, row);
}

void TestGridGeometry::cellRect_data() {
    QTest::addColumn<GridGeometry>("geometry");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QRect>("rect");

    QTest::newRow("top-left cell") << small(2, 3) << 2 << 3 << QRect(0, 0, 7, 5);
    // (6 - 2) * 7 = 28 and (7 - 3) * 5 = 20. The rectangle keeps its full 7 by 5 pixels and is not
    // clipped to the 30 x 22 viewport.
    QTest::newRow("partly visible") << small(2, 3) << 6 << 7 << QRect(28, 20, 7, 5);
    // Cells before the first one shown get negative offsets: (0 - 2) * 7 = -14 and (0 - 3) * 5 =
    // -15.
    QTest::newRow("scrolled out") << small(2, 3) << 0 << 0 << QRect(-14, -15, 7, 5);
    QTest::newRow("huge: last row")
        << huge(HugeRows - 50) << 1 << HugeRows - 1 << QRect(12, 588, 12, 12);
    // Billions of rows away the offset is clamped, but the cell stays outside and keeps its size.
    QTest::newRow("huge: first row from the end")
        << huge(HugeRows - 50) << 0 << 0 << QRect(0, -(1 << 30), 12, 12);
    // The true offset, 2,147,483,601 * 12, overflows an int. The clamp at 1 << 30 lies far outside
    // the viewport and leaves room to add the cell's height.
    QTest::newRow("huge: last row from the start")
        << huge(0) << 0 << HugeRows - 1 << QRect(0, 1 << 30, 12, 12);
}

void TestGridGeometry::cellRect() {
    QFETCH(GridGeometry, geometry);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QRect, rect);
    QCOMPARE(geometry.cellRect(col, row), rect);
}

void TestGridGeometry::counts_data() {
    QTest::addColumn<GridGeometry>("geometry");
    QTest::addColumn<int>("visibleCols");
    QTest::addColumn<int>("visibleRows");
    QTest::addColumn<int>("maxLeftCol");
    QTest::addColumn<int>("maxTopRow");

    // The limits are the totals less the whole cells that fit: 10 - 4 = 6 columns and 8 - 4 = 4
    // rows.
    QTest::newRow("partial fifth cells do not count") << small(0, 0) << 4 << 4 << 6 << 4;
    QTest::newRow("exact fit") << small(0, 0, {28, 20}) << 4 << 4 << 6 << 4;
    QTest::newRow("at the scroll limits") << small(6, 4) << 4 << 4 << 6 << 4;
    // The visible counts stop at the end of the grid, 10 - 8 = 2 and 8 - 6 = 2, while the scroll
    // limits do not depend on the current position.
    QTest::newRow("fewer cells left than fit") << small(8, 6) << 2 << 2 << 6 << 4;
    // 14 columns and 20 rows would fit, but the counts are capped at the 10 and 8 that exist, and
    // the limits stop at 0 instead of going negative.
    QTest::newRow("everything fits") << small(0, 0, {100, 100}) << 10 << 8 << 0 << 0;
    // Not even one whole cell: nothing is fully visible, yet the last cell can still be scrolled
    // to the edge.
    QTest::newRow("cell larger than the viewport") << small(0, 0, {6, 4}) << 0 << 0 << 9 << 7;
    // For the limits at least one cell counts as fitting, hence 10 - 1 = 9 and 8 - 1 = 7, while
    // the visible counts stay 0.
    QTest::newRow("empty viewport") << small(0, 0, {0, 0}) << 0 << 0 << 9 << 7;
    QTest::newRow("huge") << huge(0) << 3 << 50 << 0 << HugeRows - 50;
    QTest::newRow("huge at the end") << huge(HugeRows - 50) << 3 << 50 << 0 << HugeRows - 50;
}

void TestGridGeometry::counts() {
    QFETCH(GridGeometry, geometry);
    QFETCH(int, visibleCols);
    QFETCH(int, visibleRows);
    QFETCH(int, maxLeftCol);
    QFETCH(int, maxTopRow);
    QCOMPARE(geometry.visibleColCount(), visibleCols);
    QCOMPARE(geometry.visibleRowCount(), visibleRows);
    QCOMPARE(geometry.maxLeftCol(), maxLeftCol);
    QCOMPARE(geometry.maxTopRow(), maxTopRow);
}

void TestGridGeometry::showing_data() {
    QTest::addColumn<GridGeometry>("geometry");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<int>("topRow");

    // small(2, 3) shows columns 2..5 and rows 3..6 whole, column 6 and row 7 in part.
    QTest::newRow("wholly visible: no scrolling") << small(2, 3) << 5 << 6 << 2 << 3;
    QTest::newRow("top-left cell itself") << small(2, 3) << 2 << 3 << 2 << 3;
    // The cell becomes the last whole one: 6 - 4 + 1 = 3 for the column and 7 - 4 + 1 = 4 for the
    // row.
    QTest::newRow("partly visible: one cell on") << small(2, 3) << 6 << 7 << 3 << 4;
    QTest::newRow("hidden past the end: to the edge") << small(2, 3) << 9 << 7 << 6 << 4;
    // Scrolling back puts the wanted cell first, so the result is its own index.
    QTest::newRow("before the top-left cell: becomes it") << small(2, 3) << 1 << 0 << 1 << 0;
    // No whole cell fits in 6 x 4 pixels, so the wanted cell itself goes to the top left.
    QTest::newRow("cell larger than the viewport") << small(2, 3, {6, 4}) << 5 << 6 << 5 << 6;
    QTest::newRow("huge: last row") << huge(0) << 0 << HugeRows - 1 << 0 << HugeRows - 50;
    QTest::newRow("huge: first row from the end") << huge(HugeRows - 50) << 0 << 0 << 0 << 0;
}

void TestGridGeometry::showing() {
    QFETCH(GridGeometry, geometry);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, leftCol);
    QFETCH(int, topRow);
    QCOMPARE(geometry.leftColShowing(col), leftCol);
    QCOMPARE(geometry.topRowShowing(row), topRow);
}

void TestGridGeometry::cellsIn_data() {
    QTest::addColumn<GridGeometry>("geometry");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("cells"); // columns along x, rows along y; null when none

    QTest::newRow("whole viewport")
        << small(2, 3) << QRect(0, 0, 30, 22) << QRect(QPoint(2, 3), QPoint(6, 7));
    // 8 / 7 = 1 and 6 / 5 = 1 past column 2 and row 3 give the single cell in column 3, row 4.
    QTest::newRow("one pixel") << small(2, 3) << QRect(8, 6, 1, 1) << QRect(3, 4, 1, 1);
    // The rectangle is cut to the viewport first, so the result matches that of the whole
    // viewport.
    QTest::newRow("reaching past the viewport")
        << small(2, 3) << QRect(-50, -50, 500, 500) << QRect(QPoint(2, 3), QPoint(6, 7));
    QTest::newRow("only the area right of the cells")
        << small(8, 6) << QRect(14, 0, 16, 22) << QRect();
    QTest::newRow("outside the viewport") << small(2, 3) << QRect(30, 0, 10, 10) << QRect();
    // y 590 to 599 lies in the 50th row shown, the grid's last. The x range runs past the cells
    // and ends at column 2.
    QTest::newRow("huge: bottom rows") << huge(HugeRows - 50) << QRect(0, 590, 100, 10)
                                       << QRect(QPoint(0, HugeRows - 1), QPoint(2, HugeRows - 1));
}

void TestGridGeometry::cellsIn() {
    QFETCH(GridGeometry, geometry);
    QFETCH(QRect, rect);
    QFETCH(QRect, cells);
    const GridGeometry::CellRange range = geometry.cellsIn(rect);
    // A null rectangle in the data stands for no cells. The bounds of an empty range are not
    // compared, so the test returns here.
    if (cells.isNull()) {
        QVERIFY2(range.empty(), "expected no cells");
        return;
    }
    QVERIFY(!range.empty());
    // Both ends of the range are inclusive, like the two corner points this QRect constructor
    // takes.
    QCOMPARE(QRect(QPoint(range.firstCol, range.firstRow), QPoint(range.lastCol, range.lastRow)),
             cells);
}

// The arithmetic needs no application object, so the test runs without a display.
QTEST_APPLESS_MAIN(TestGridGeometry)
#include "test_grid_geometry.moc"
