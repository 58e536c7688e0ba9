// The overview's cell arithmetic, without a widget: pixels of several columns and rows, the last
// one of an axis holding fewer.

#include "OverviewGeometry.h"

#include <QTest>

using borvel::GridGeometry;
using borvel::OverviewGeometry;

Q_DECLARE_METATYPE(GridGeometry::CellRange)

namespace {

// 23 columns by 17 rows, 4 columns and 4 rows a pixel, in a viewport of 4 x 3 pixels: 6 pixel
// columns (the last of 3 columns) and 5 pixel rows (the last of 1 row).
OverviewGeometry small(int leftCol, int topRow) {
    return {23, 17, {4, 4}, {4, 3}, leftCol, topRow};
}

// The same columns, the rows one a pixel: 6 pixel columns by 17 pixel rows.
OverviewGeometry flat(int leftCol, int topRow) {
    return {23, 17, {4, 1}, {4, 3}, leftCol, topRow};
}

} // namespace

class TestOverviewGeometry : public QObject {
    Q_OBJECT
private slots:
    void cellsPerPixelFitting_data();
    void cellsPerPixelFitting();
    void countsAndLimits();
    void cellsOfAPixel_data();
    void cellsOfAPixel();
    void placeOfACell();
};

void TestOverviewGeometry::cellsPerPixelFitting_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("cellsPerPixel");
    QTest::newRow("18,000 columns in 1,200 pixels") << 18000 << 1200 << 15;
    QTest::newRow("one column more") << 18001 << 1200 << 16;
    QTest::newRow("fits in its own size") << 5 << 10 << 1;
    QTest::newRow("no pixel") << 7 << 0 << 7;
    QTest::newRow("the most rows") << 2147483602 << 1000 << 2147484;
}

// The fewest cells a pixel that leave no cell outside the extent.
void TestOverviewGeometry::cellsPerPixelFitting() {
    QFETCH(int, count);
    QFETCH(int, extent);
    QFETCH(int, cellsPerPixel);
    QCOMPARE(OverviewGeometry::cellsPerPixelFitting(count, extent), cellsPerPixel);
    if (extent > 0 && cellsPerPixel > 1) {
        QVERIFY(OverviewGeometry::pixelsFor(count, cellsPerPixel) <= extent);
        QVERIFY(OverviewGeometry::pixelsFor(count, cellsPerPixel - 1) > extent);
    }
}

// Whole pixels count all their cells, as far as the axis has them; scrolling ends where the
// last pixel stands at the far edge, at the start of a pixel.
void TestOverviewGeometry::countsAndLimits() {
    QCOMPARE(OverviewGeometry::pixelsFor(23, 4), 6);
    QCOMPARE(OverviewGeometry::pixelsFor(24, 4), 6);
    QCOMPARE(OverviewGeometry::pixelsFor(25, 4), 7);
    const OverviewGeometry start = small(0, 0);
    QCOMPARE(start.visibleColCount(), 16);
    QCOMPARE(start.visibleRowCount(), 12);
    QCOMPARE(start.maxLeftCol(), 8);
    QCOMPARE(start.maxTopRow(), 8);
    QCOMPARE(start.pixelStartCol(9), 8);
    QCOMPARE(start.cellsArea(), QRect(0, 0, 4, 3));
    const OverviewGeometry end = small(16, 8);
    QCOMPARE(end.visibleColCount(), 7);
    QCOMPARE(end.visibleRowCount(), 9);
    QCOMPARE(end.cellsArea(), QRect(0, 0, 2, 3));
    // Rows of one pixel each scroll by single rows.
    const OverviewGeometry rows = flat(0, 5);
    QCOMPARE(rows.visibleColCount(), 16);
    QCOMPARE(rows.visibleRowCount(), 3);
    QCOMPARE(rows.maxTopRow(), 14);
    QCOMPARE(rows.pixelStartRow(5), 5);
}

void TestOverviewGeometry::cellsOfAPixel_data() {
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<QRect>("pixels"); // viewport pixels
    QTest::addColumn<GridGeometry::CellRange>("cells");
    QTest::newRow("one pixel") << 0 << QRect(1, 2, 1, 1) << GridGeometry::CellRange{4, 7, 8, 11};
    QTest::newRow("scrolled") << 8 << QRect(1, 0, 1, 1) << GridGeometry::CellRange{12, 15, 0, 3};
    QTest::newRow("the last, narrower pixels")
        << 8 << QRect(3, 2, 1, 1) << GridGeometry::CellRange{20, 22, 8, 11};
    QTest::newRow("two by two") << 0 << QRect(1, 0, 2, 2) << GridGeometry::CellRange{4, 11, 0, 7};
    QTest::newRow("right of the cells") << 16 << QRect(2, 0, 1, 1) << GridGeometry::CellRange{};
}

// The cells under a point and those of a rectangle are those of the pixels it touches.
void TestOverviewGeometry::cellsOfAPixel() {
    QFETCH(int, leftCol);
    QFETCH(QRect, pixels);
    QFETCH(GridGeometry::CellRange, cells);
    const OverviewGeometry geometry = small(leftCol, 0);
    const GridGeometry::CellRange touched = geometry.cellsIn(pixels);
    const GridGeometry::CellRange under = geometry.cellsAt(pixels.topLeft());
    QCOMPARE(touched.empty(), cells.empty());
    if (cells.empty()) {
        QVERIFY(under.empty());
        return;
    }
    QCOMPARE(
        QRect(QPoint(touched.firstCol, touched.firstRow), QPoint(touched.lastCol, touched.lastRow)),
        QRect(QPoint(cells.firstCol, cells.firstRow), QPoint(cells.lastCol, cells.lastRow)));
    QCOMPARE(QPoint(under.firstCol, under.firstRow), QPoint(cells.firstCol, cells.firstRow));
    QCOMPARE(under.lastCol - under.firstCol, std::min(3, 22 - under.firstCol));
}

// A cell stands in its pixel; a cell out of view brings its pixel just into view.
void TestOverviewGeometry::placeOfACell() {
    const OverviewGeometry geometry = small(4, 4);
    QCOMPARE(geometry.cellRect(9, 13), QRect(1, 2, 1, 1));
    QCOMPARE(geometry.cellRect(4, 4), QRect(0, 0, 1, 1));
    QCOMPARE(geometry.cellRect(0, 0), QRect(-1, -1, 1, 1));
    QCOMPARE(geometry.leftColShowing(22), 8);
    QCOMPARE(geometry.leftColShowing(2), 0);
    QCOMPARE(geometry.leftColShowing(15), 4);
    QCOMPARE(geometry.topRowShowing(16), 8);
    const OverviewGeometry rows = flat(4, 4);
    QCOMPARE(rows.cellRect(9, 13), QRect(1, 9, 1, 1));
    const GridGeometry::CellRange under = rows.cellsAt({1, 2});
    QCOMPARE(QRect(QPoint(under.firstCol, under.firstRow), QPoint(under.lastCol, under.lastRow)),
             QRect(QPoint(8, 6), QPoint(11, 6)));
    QCOMPARE(rows.topRowShowing(16), 14);
}

QTEST_APPLESS_MAIN(TestOverviewGeometry)
#include "test_overview_geometry.moc"
