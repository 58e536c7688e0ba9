// The cursor measurement behind the hint placement, and the cross cursor it measures.

#include "CursorMargin.h"

#include <QBitmap>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

using namespace borvel;

using MaybeCursor = std::optional<CursorInfo>;
Q_DECLARE_METATYPE(MaybeCursor)
using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)

namespace {

// A system height that no measured margin below equals.
constexpr int systemHeight = 40;

MaybeCursor measured(const MonochromeCursor& cursor) {
    return CursorInfo{cursor.hotSpot(), cursor.maskBitmap()};
}

MaybeCursor withMask(QPoint hotSpot, const MaskBitmap& mask) {
    return CursorInfo{hotSpot, mask};
}

// A 32-pixel cursor with an inverting pixel (AND 1, XOR 1) at the given place: it leaves the AND
// mask blank and shows only in the XOR mask.
MonochromeCursor invertingAt(QPoint hotSpot, int x, int y) {
    MonochromeCursor cursor(32, hotSpot);
    cursor.setPixel(x, y, true, true);
    return cursor;
}

// A 32-wide 1-bit bitmap of the given height: its top 32 rows blank as an AND mask, and set bits
// in every row below them.
MaskBitmap blankBandAboveSetRows(int height) {
    MaskBitmap mask;
    mask.biWidth = 32;
    mask.biHeight = height;
    mask.bits.assign(4 * static_cast<std::size_t>(height), 0xFF);
    const auto setRows = static_cast<std::size_t>(std::max(height - 32, 0));
    std::fill_n(mask.bits.begin(), 4 * setRows, std::uint8_t{0x01});
    return mask;
}

} // namespace

class TestCursorMargin : public QObject {
    Q_OBJECT
private slots:
    void findScanline_data();
    void findScanline();
    void margin_data();
    void margin();
    void maskBitmapLayout();
    void qtCursor_data();
    void qtCursor();
    void systemCursorHeight_data();
    void systemCursorHeight();
};

void TestCursorMargin::findScanline_data() {
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("length 0") << Bytes{} << 0xFF << 0;
    QTest::newRow("all equal") << Bytes{0xFF, 0xFF, 0xFF} << 0xFF << 0;
    QTest::newRow("first differs") << Bytes{0x00, 0xFF, 0xFF, 0xFF} << 0xFF << 3;
    QTest::newRow("middle differs") << Bytes{0xFF, 0x7F, 0xFF, 0xFF} << 0xFF << 2;
    QTest::newRow("only the last differs") << Bytes{0xFF, 0xFF, 0xFE} << 0xFF << 0;
    QTest::newRow("first of several differing counts") << Bytes{0, 0, 1, 0, 2, 0} << 0x00 << 3;
}

void TestCursorMargin::findScanline() {
    QFETCH(Bytes, bytes);
    QFETCH(int, value);
    QFETCH(int, expected);
    QCOMPARE(FindScanline(bytes.data(), bytes.size(), static_cast<std::uint8_t>(value)),
             static_cast<std::size_t>(expected));
}

void TestCursorMargin::margin_data() {
    QTest::addColumn<MaybeCursor>("cursor");
    QTest::addColumn<int>("expected");

    QTest::newRow("no icon information") << MaybeCursor() << systemHeight;
    QTest::newRow("mask cannot be read")
        << MaybeCursor(CursorInfo{QPoint(5, 5), {}}) << systemHeight;

    MaskBitmap fourBits = MonochromeCursor::cross().maskBitmap();
    fourBits.biBitCount = 4;
    QTest::newRow("mask not 1 bit per pixel, no hot-spot subtraction")
        << withMask(QPoint(5, 5), fourBits) << systemHeight;

    MonochromeCursor narrow(16, QPoint(2, 3));
    narrow.setPixel(4, 1, false, false);
    narrow.setPixel(4, 9, false, true);
    QTest::newRow("16 wide: rows padded, lowest visible row 9") << measured(narrow) << 9 - 3;

    MonochromeCursor lastByte(32, QPoint(0, 4));
    lastByte.setPixel(31, 20, false, false);
    QTest::newRow("visible pixel in the last byte of its row") << measured(lastByte) << 20 - 4;

    QTest::newRow("blank AND mask measured on the XOR mask")
        << measured(invertingAt(QPoint(4, 4), 10, 12)) << 12 - 4;

    MonochromeCursor topRowLastByte = invertingAt(QPoint(3, 2), 1, 7);
    topRowLastByte.setPixel(30, 0, false, false);
    QTest::newRow("AND pixels only in the top row's last byte: XOR mask")
        << measured(topRowLastByte) << 7 - 2;

    // Found in the top row but not in its last byte: the count is not 0, so the XOR mask is not
    // consulted and the margin is that row's index 0 minus the hot spot.
    MonochromeCursor topRowFirstByte = invertingAt(QPoint(3, 2), 1, 7);
    topRowFirstByte.setPixel(1, 0, false, false);
    QTest::newRow("AND pixel in the top row's first byte") << measured(topRowFirstByte) << 0 - 2;

    QTest::newRow("blank AND band, bitmap less than twice as high as wide")
        << withMask(QPoint(6, 6), blankBandAboveSetRows(48)) << -6;
    QTest::newRow("blank AND band, bitmap exactly twice as high as wide")
        << withMask(QPoint(6, 6), blankBandAboveSetRows(64)) << 31 - 6;

    MaskBitmap shortBits = MonochromeCursor::cross().maskBitmap();
    shortBits.bits.pop_back();
    QTest::newRow("bits shorter than the layout")
        << withMask(QPoint(0, 0), shortBits) << systemHeight;
    QTest::newRow("bitmap lower than wide")
        << withMask(QPoint(0, 0), blankBandAboveSetRows(16)) << systemHeight;
    QTest::newRow("zero width") << withMask(QPoint(0, 0), MaskBitmap{}) << systemHeight;

    // The grid's cross: the white outline ends 10 rows below the hot spot.
    QTest::newRow("cross cursor") << measured(MonochromeCursor::cross()) << 10;
}

void TestCursorMargin::margin() {
    QFETCH(MaybeCursor, cursor);
    QFETCH(int, expected);
    QCOMPARE(CursorHeightMargin(cursor, systemHeight), expected);
}

void TestCursorMargin::maskBitmapLayout() {
    MonochromeCursor cursor(16, QPoint(0, 0));
    cursor.setPixel(0, 0, false, false); // black: AND 0 at the top left
    cursor.setPixel(9, 15, true, true);  // inverting: XOR 1 at the bottom

    const MaskBitmap mask = cursor.maskBitmap();
    QCOMPARE(mask.biWidth, 16);
    QCOMPARE(mask.biHeight, 32);
    QCOMPARE(mask.biBitCount, 1);
    QCOMPARE(mask.bits.size(), std::size_t{4 * 32});
    // Bottom-up: the first stored row is the XOR mask's bottom row, the last one the AND mask's
    // top row; the leftmost pixel is a byte's highest bit; AND padding is transparent.
    const std::array<std::uint8_t, 4> xorBottom{0x00, 0x40, 0x00, 0x00};
    const std::array<std::uint8_t, 4> andTop{0x7F, 0xFF, 0xFF, 0xFF};
    QVERIFY(std::equal(xorBottom.begin(), xorBottom.end(), mask.bits.begin()));
    QVERIFY(std::equal(andTop.begin(), andTop.end(), mask.bits.end() - 4));
    QVERIFY(std::all_of(mask.bits.begin() + 4, mask.bits.begin() + 4 * 16,
                        [](std::uint8_t byte) { return byte == 0; }));
    QVERIFY(std::all_of(mask.bits.begin() + 4 * 16, mask.bits.end() - 4,
                        [](std::uint8_t byte) { return byte == 0xFF; }));
}

void TestCursorMargin::qtCursor_data() {
    QTest::addColumn<bool>("andBit");
    QTest::addColumn<bool>("xorBit");
    QTest::addColumn<bool>("maskBit");
    QTest::addColumn<bool>("bitmapBit");

    QTest::newRow("transparent") << true << false << false << false;
    QTest::newRow("black") << false << false << true << true;
    QTest::newRow("white") << false << true << true << false;
    QTest::newRow("inverting drawn black") << true << true << true << true;
}

void TestCursorMargin::qtCursor() {
    QFETCH(bool, andBit);
    QFETCH(bool, xorBit);
    QFETCH(bool, maskBit);
    QFETCH(bool, bitmapBit);

    MonochromeCursor cursor(16, QPoint(7, 8));
    cursor.setPixel(9, 3, andBit, xorBit);
    const QCursor qt = cursor.toQCursor();
    QCOMPARE(qt.hotSpot(), QPoint(7, 8));
    const QImage mask = qt.mask().toImage();
    const QImage bitmap = qt.bitmap().toImage();
    QCOMPARE(mask.size(), QSize(16, 16));
    // In a QBitmap, color1 (a set bit) is black.
    QCOMPARE(mask.pixelColor(9, 3) == Qt::black, maskBit);
    QCOMPARE(bitmap.pixelColor(9, 3) == Qt::black, bitmapBit);
    // Its neighbours stay transparent.
    QVERIFY(mask.pixelColor(8, 3) != Qt::black);
    QVERIFY(mask.pixelColor(9, 4) != Qt::black);
}

void TestCursorMargin::systemCursorHeight_data() {
    QTest::addColumn<QByteArray>("setting"); // null: unset
    QTest::addColumn<int>("expected");

    QTest::newRow("unset") << QByteArray() << 32;
    QTest::newRow("desktop size") << QByteArray("48") << 48;
    QTest::newRow("zero") << QByteArray("0") << 32;
    QTest::newRow("negative") << QByteArray("-24") << 32;
    QTest::newRow("not a number") << QByteArray("large") << 32;
    QTest::newRow("trailing text") << QByteArray("24px") << 32;
    QTest::newRow("empty") << QByteArray("") << 32;
}

void TestCursorMargin::systemCursorHeight() {
    QFETCH(QByteArray, setting);
    QFETCH(int, expected);
    const QByteArray saved = qgetenv("XCURSOR_SIZE");
    const bool wasSet = qEnvironmentVariableIsSet("XCURSOR_SIZE");
    if (setting.isNull())
        qunsetenv("XCURSOR_SIZE");
    else
        qputenv("XCURSOR_SIZE", setting);
    const int height = systemCursorHeight();
    if (wasSet)
        qputenv("XCURSOR_SIZE", saved);
    else
        qunsetenv("XCURSOR_SIZE");
    QCOMPARE(height, expected);
}

QTEST_MAIN(TestCursorMargin)
#include "test_cursor_margin.moc"
