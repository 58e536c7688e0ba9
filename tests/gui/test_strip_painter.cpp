// The strips around the chart grid, rendered into images: the volume histogram, the cross-hair
// lines and the hovered stamp, column span and close.

#include "StripPainter.h"

#include <QImage>
#include <QTest>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace borvel;

namespace {

// The chart area as the main window lays it out at start: a 73-pixel left ruler, the 3-pixel
// splitter, then the grid.
constexpr int PbcWidth = 73;
constexpr int GridLeft = PbcWidth + 3;
constexpr int StripWidth = 300;
constexpr int BottomHeight = 54;
constexpr int TopHeight = 16;
constexpr int SideWidth = 100;
constexpr int SideHeight = 120;

const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Grey = qRgb(128, 128, 128);

const FormatSettings CommaSpace{',', " "};

enum class Strip { Bottom, Top, Side };

QFont stripFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(11);
    return font;
}

QImage filledImage(int width, int height, QRgb colour = White) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QFontMetrics stripMetrics() {
    return QFontMetrics(stripFont());
}

// Fills x0..x1, y0..y1 (inclusive) with colour, clipped to the image.
void fillPixels(QImage& image, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                QRgb colour) {
    for (std::int64_t y = std::max<std::int64_t>(y0, 0);
         y <= std::min<std::int64_t>(y1, image.height() - 1); ++y) {
        for (std::int64_t x = std::max<std::int64_t>(x0, 0);
             x <= std::min<std::int64_t>(x1, image.width() - 1); ++x) {
            image.setPixel(static_cast<int>(x), static_cast<int>(y), colour);
        }
    }
}

// Black text with its top-left corner at (x, y), placed by Qt's own layout of an aligned
// rectangle rather than by a baseline.
void referenceText(QImage& image, int x, int y, const QString& text) {
    QPainter painter(&image);
    painter.setFont(stripFont());
    painter.drawText(QRect(x, y, 10000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     text);
}

// Where the two images first differ, or an empty text when they are the same.
QString firstDifference(const QImage& actual, const QImage& expected) {
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
            }
        }
    }
    return {};
}

template <class Paint> void paintInto(QImage& image, Paint paint) {
    QPainter painter(&image);
    painter.setFont(stripFont());
    paint(painter);
}

TFPoint hoveredPoint() {
    TFPoint p;
    p.Stamp = std::string_view("2024.01.02 10:00");
    p.Close = 1234.5;
    return p;
}

ColumnRecord hoveredColumn() {
    ColumnRecord c;
    c.TrendStart = std::string_view("2024.01.02 10:00");
    c.TrendEnd = std::string_view("2024.01.03 11:00 - UP");
    return c;
}

// Paints one strip of the image's size, with no column records, through painter.
void paintStripWith(QPainter& painter, const QImage& image, Strip strip, const StripHover& hover) {
    const ColumnList noColumns;
    switch (strip) {
    case Strip::Bottom:
        paintBottomStrip(painter, PbcWidth, image.height(), VolumeView{&noColumns}, hover);
        break;
    case Strip::Top:
        paintTopStrip(painter, PbcWidth, hover);
        break;
    case Strip::Side:
        paintSideStrip(painter, image.width(), hover, CommaSpace);
        break;
    }
}

void paintStrip(QImage& image, Strip strip, const StripHover& hover) {
    paintInto(image, [&](QPainter& painter) { paintStripWith(painter, image, strip, hover); });
}

QImage stripImage(Strip strip, QRgb colour = White) {
    switch (strip) {
    case Strip::Bottom:
        return filledImage(StripWidth, BottomHeight, colour);
    case Strip::Top:
        return filledImage(StripWidth, TopHeight, colour);
    case Strip::Side:
        break;
    }
    return filledImage(SideWidth, SideHeight, colour);
}

// Top-left corner of the hover text of the given width: 3 pixels right of the hovered cell in
// the top and bottom strips, right-aligned 1 pixel short of the edge just below the line in the
// side strips.
QPoint textCorner(Strip strip, std::int64_t cross, int textWidth, int stripWidth) {
    if (strip == Strip::Side) {
        return QPoint(stripWidth - textWidth - 1, static_cast<int>(cross + 1));
    }
    return QPoint(static_cast<int>(PbcWidth + cross + 6), 1);
}

} // namespace

Q_DECLARE_METATYPE(Strip)

class TestStripPainter : public QObject {
    Q_OBJECT
private slots:
    void histogram_data();
    void histogram();
    void crossHairAndTexts_data();
    void crossHairAndTexts();
    void textOnWhiteBox_data();
    void textOnWhiteBox();
};

void TestStripPainter::histogram_data() {
    QTest::addColumn<QList<double>>("volumes");
    QTest::addColumn<double>("maxVolume");
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<int>("visibleColCount");
    QTest::addColumn<int>("colWidth");
    QTest::addColumn<bool>("caption");
    QTest::addColumn<QList<int>>("heights"); // per visible column, from the left column on

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiniest = std::numeric_limits<double>::denorm_min();

    // 40/11 stored as a double is a little below the exact quotient: the product falls short.
    QTest::newRow("largest volume 11 gives 39 pixels")
        << QList<double>{11} << 11.0 << 0 << 1 << 10 << true << QList<int>{39};
    QTest::newRow("largest volume 3 gives 40 pixels")
        << QList<double>{3} << 3.0 << 0 << 1 << 10 << true << QList<int>{40};
    QTest::newRow("below a 40th of the largest gives no bar")
        << QList<double>{0.99, 1, 2.5} << 40.0 << 0 << 3 << 10 << true << QList<int>{0, 1, 2};
    QTest::newRow("negative and NaN volumes give no bar")
        << QList<double>{-5, nan, 40} << 40.0 << 0 << 3 << 10 << true << QList<int>{0, 0, 40};
    QTest::newRow("a volume far above the largest reaches the top")
        << QList<double>{1e300} << 1.0 << 0 << 1 << 10 << true << QList<int>{BottomHeight - 1};
    QTest::newRow("largest volume the smallest denormal")
        << QList<double>{tiniest} << tiniest << 0 << 1 << 10 << true << QList<int>{40};
    QTest::newRow("from the left column on")
        << QList<double>{10, 20, 30, 40} << 40.0 << 1 << 2 << 10 << true << QList<int>{20, 30};
    QTest::newRow("more visible columns than records")
        << QList<double>{10, 20, 30, 40} << 40.0 << 2 << 10 << 7 << true << QList<int>{30, 40};
    QTest::newRow("left column past the records")
        << QList<double>{10, 20} << 40.0 << 2 << 3 << 10 << true << QList<int>{};
    QTest::newRow("no fully visible column")
        << QList<double>{10, 20} << 40.0 << 0 << 0 << 10 << true << QList<int>{};
    QTest::newRow("cell size 1 leaves bars 0 pixels wide")
        << QList<double>{40, 40} << 40.0 << 0 << 2 << 1 << true << QList<int>{40, 40};
    QTest::newRow("cell size 2 leaves bars 1 pixel wide")
        << QList<double>{40, 20} << 40.0 << 0 << 2 << 2 << true << QList<int>{40, 20};
    QTest::newRow("huge cells and counts stay in range")
        << QList<double>{40, 40} << 40.0 << 0 << INT_MAX << INT_MAX << true << QList<int>{40, 40};
    QTest::newRow("no records") << QList<double>{} << 40.0 << 0 << 3 << 10 << false << QList<int>{};
    QTest::newRow("largest volume 0")
        << QList<double>{0, 0} << 0.0 << 0 << 2 << 10 << false << QList<int>{};
    QTest::newRow("largest volume negative")
        << QList<double>{-1} << -1.0 << 0 << 1 << 10 << false << QList<int>{};
    QTest::newRow("largest volume NaN")
        << QList<double>{1} << nan << 0 << 1 << 10 << false << QList<int>{};
}

void TestStripPainter::histogram() {
    QFETCH(QList<double>, volumes);
    QFETCH(double, maxVolume);
    QFETCH(int, leftCol);
    QFETCH(int, visibleColCount);
    QFETCH(int, colWidth);
    QFETCH(bool, caption);
    QFETCH(QList<int>, heights);

    ColumnList columns;
    for (double volume : volumes) {
        columns.AddPoint().Volume = volume;
    }
    columns.MaxVolume = maxVolume;
    const VolumeView view{&columns, GridLeft, leftCol, visibleColCount, colWidth};
    QImage actual = filledImage(StripWidth, BottomHeight);
    paintInto(actual,
              [&](QPainter& painter) { DrawVolume(painter, PbcWidth, BottomHeight, view); });

    // The caption ends 3 pixels left of the grid's ruler edge, 15 pixels above the strip's lower
    // edge. Each bar leaves out the last pixel column of its grid column and stands on the
    // second-lowest row, so the lowest row stays white.
    QImage expected = filledImage(StripWidth, BottomHeight);
    if (caption) {
        const QString text = QStringLiteral("Volume");
        referenceText(expected, PbcWidth - stripMetrics().horizontalAdvance(text) - 3,
                      BottomHeight - 15, text);
    }
    for (int i = 0; i < heights.size(); ++i) {
        const std::int64_t left = GridLeft + std::int64_t{i} * colWidth;
        fillPixels(expected, left, BottomHeight - 1 - heights[i], left + colWidth - 2,
                   BottomHeight - 2, Red);
    }
    const QString difference = firstDifference(actual, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestStripPainter::crossHairAndTexts_data() {
    QTest::addColumn<Strip>("strip");
    QTest::addColumn<int>("cross"); // crossX for the top and bottom strips, crossY for the sides
    QTest::addColumn<bool>("point");
    QTest::addColumn<bool>("column");
    QTest::addColumn<QString>("text");

    const QString stamp = QStringLiteral("2024.01.02 10:00");
    const QString span = QStringLiteral("2024.01.02 10:00 - 2024.01.03 11:00 - UP");
    const QString close = QStringLiteral("C: 1 234,500");

    QTest::newRow("bottom: point stamp") << Strip::Bottom << 24 << true << false << stamp;
    QTest::newRow("bottom: point before column") << Strip::Bottom << 24 << true << true << stamp;
    QTest::newRow("bottom: column span") << Strip::Bottom << 24 << false << true << span;
    QTest::newRow("bottom: line only") << Strip::Bottom << 24 << false << false << QString();
    QTest::newRow("bottom: line at the left edge")
        << Strip::Bottom << -(PbcWidth + 5) << false << false << QString();
    QTest::newRow("top: point stamp") << Strip::Top << 36 << true << true << stamp;
    QTest::newRow("top: never the column span") << Strip::Top << 36 << false << true << QString();
    QTest::newRow("side: close") << Strip::Side << 30 << true << true << close;
    QTest::newRow("side: line at the top edge") << Strip::Side << 0 << true << false << close;
    QTest::newRow("side: no point, line only") << Strip::Side << 30 << false << true << QString();

    // Before the first hover (-1000) and after a hover over no cell (-10000) the cross-hair and
    // its texts lie outside the strips, even while a point is still hovered.
    for (int cross : {-1000, -10000, INT_MIN, INT_MAX}) {
        for (Strip strip : {Strip::Bottom, Strip::Top, Strip::Side}) {
            QTest::addRow("outside at %d, strip %d", cross, static_cast<int>(strip))
                << strip << cross << true << true << QString();
        }
    }
}

void TestStripPainter::crossHairAndTexts() {
    QFETCH(Strip, strip);
    QFETCH(int, cross);
    QFETCH(bool, point);
    QFETCH(bool, column);
    QFETCH(QString, text);

    const TFPoint p = hoveredPoint();
    const ColumnRecord c = hoveredColumn();
    StripHover hover;
    hover.crossX = strip == Strip::Side ? 5 : cross;
    hover.crossY = strip == Strip::Side ? cross : 5;
    hover.hotPoint = point ? &p : nullptr;
    hover.hotColumn = column ? &c : nullptr;
    QImage actual = stripImage(strip);
    paintStrip(actual, strip, hover);

    QImage expected = stripImage(strip);
    if (strip == Strip::Side) {
        fillPixels(expected, 0, cross, expected.width() - 1, cross, Blue);
    } else {
        // Continues the hovered cell's left edge, 2 pixels inside it, over y 0 to 39.
        const std::int64_t x = std::int64_t{PbcWidth} + cross + 5;
        fillPixels(expected, x, 0, x, 39, Blue);
    }
    const bool inside = cross > -1000 && cross < 1000;
    if (!text.isEmpty() && inside) {
        const QPoint corner =
            textCorner(strip, cross, stripMetrics().horizontalAdvance(text), expected.width());
        referenceText(expected, corner.x(), corner.y(), text);
    }
    const QString difference = firstDifference(actual, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestStripPainter::textOnWhiteBox_data() {
    QTest::addColumn<Strip>("strip");
    QTest::addColumn<QString>("text");

    QTest::newRow("bottom") << Strip::Bottom << QStringLiteral("2024.01.02 10:00");
    QTest::newRow("top") << Strip::Top << QStringLiteral("2024.01.02 10:00");
    QTest::newRow("side") << Strip::Side << QStringLiteral("C: 1 234,500");
}

// On a grey canvas: the text sits on an opaque white box exactly as wide as the text and as high
// as the font, and is written in the painter's pen colour, not the blue of the lines.
void TestStripPainter::textOnWhiteBox() {
    QFETCH(Strip, strip);
    QFETCH(QString, text);

    const TFPoint p = hoveredPoint();
    const int cross = 20;
    StripHover hover{cross, cross, &p, nullptr};
    QImage image = stripImage(strip, Grey);
    paintInto(image, [&](QPainter& painter) {
        painter.setPen(QColor(0, 128, 0));
        paintStripWith(painter, image, strip, hover);
    });

    const QFontMetrics metrics = stripMetrics();
    const QPoint corner = textCorner(strip, cross, metrics.horizontalAdvance(text), image.width());
    const QRect box(corner, QSize(metrics.horizontalAdvance(text), metrics.height()));
    int inked = 0;
    for (int y = box.top() - 1; y <= box.bottom() + 1; ++y) {
        for (int x = box.left() - 1; x <= box.right() + 1; ++x) {
            if (!image.rect().contains(x, y)) {
                continue;
            }
            const QRgb pixel = image.pixel(x, y);
            if (!box.contains(x, y)) {
                // Only the box is whitened (the line may run along its top).
                QVERIFY2(pixel == Grey || pixel == Blue,
                         qPrintable(QStringLiteral("(%1, %2) outside the box").arg(x).arg(y)));
                continue;
            }
            QVERIFY2(pixel != Grey,
                     qPrintable(QStringLiteral("(%1, %2) not whitened").arg(x).arg(y)));
            // Green blended into white keeps red equal to blue and green at least as high.
            QVERIFY2(qRed(pixel) == qBlue(pixel) && qGreen(pixel) >= qRed(pixel),
                     qPrintable(QStringLiteral("(%1, %2) not in the pen colour").arg(x).arg(y)));
            inked += pixel != White ? 1 : 0;
        }
    }
    QVERIFY(inked > text.size());
}

QTEST_MAIN(TestStripPainter)
#include "test_strip_painter.moc"
