// The axes and the X and O marks of the viewer: the price scale in the rulers and the months and
// years in the bottom strip, painted into images and read from the window's backing store after
// the event (a fresh paint would hide a repaint that never came), the hovered row's level for
// every cell, and the marks as glyphs in large cells.

#include "AxisPainter.h"
#include "BoxMethodDialog.h"
#include "ChartCells.h"
#include "ChartColors.h"
#include "ChartSession.h"
#include "FakeDialogs.h"
#include "HoverText.h"
#include "MemoryStream.h"
#include "NumberText.h"
#include "PointerMove.h"
#include "ScreenPixels.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>

using namespace borvel;

namespace {

const FormatSettings PointNumbers{'.', ""};

// Closes 10 14 11 15 | 12 16 13 | 17 14 18 | 15 19 from November 2024 to February 2025, box 1
// and reversal 3: eleven columns on eleven rows (row r holds the level 20 - r), each month
// starting a column: November at column 0, December at 3, January at 6, February at 9.
const char* const AxesFixture = BORVEL_GUI_FIXTURES "/axes.txt";
constexpr std::array<int, 4> MonthColumns{0, 3, 6, 9};
constexpr std::int64_t November2024 = 2024 * 12 + 10;

QFont stripFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(11);
    return font;
}

QImage painted(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(stripFont());
    paint(painter);
    return image;
}

QColor testAxisColor() {
    return axisColor(QPalette(Qt::black, Qt::white));
}

// The x of each pixel of row y in the given colour.
QList<int> pixelsInRow(const QImage& image, int y, const QColor& colour) {
    QList<int> xs;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour.rgb())
            xs << x;
    return xs;
}

// The y of each pixel of column x in the given colour.
QList<int> pixelsInColumn(const QImage& image, int x, const QColor& colour) {
    QList<int> ys;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == colour.rgb())
            ys << y;
    return ys;
}

// The bands of pixel rows that hold anything but white between x from and to, each as its
// first and last row: the labels that stand apart.
QList<QPair<int, int>> inkBands(const QImage& image, int from, int to) {
    QList<QPair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = from; x < to && !ink; ++x)
            ink = image.pixel(x, y) != qRgb(255, 255, 255);
        if (!ink)
            continue;
        if (!bands.isEmpty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.append({y, y});
    }
    return bands;
}

// The round numbers of boxes between two labels of a uniform scale, smallest first.
constexpr std::array<int, 7> RoundBoxCounts{1, 2, 5, 10, 20, 25, 50};

int labelStep(int textHeight, int rowHeight) {
    for (const int boxes : RoundBoxCounts)
        if (boxes * rowHeight > textHeight)
            return boxes;
    return 0;
}

} // namespace

class TestChartAxes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void priceLabelsStandApartAtRoundLevels_data();
    void priceLabelsStandApartAtRoundLevels();
    void labelsGiveWayToTheHoveredRow();
    void dateAxisShowsMonthsOrYearsByTheRoom_data();
    void dateAxisShowsMonthsOrYearsByTheRoom();
    void axisColourLiesBetweenTextAndGround();
    void axesShowInTheRulersAndTheStrip();
    void scaleFollowsTheRows();
    void objectivePriceCoversTheLabels();
    void switchesOffLeaveThePixelsAsBefore_data();
    void switchesOffLeaveThePixelsAsBefore();
    void marksAreGlyphsInLargeCells_data();
    void marksAreGlyphsInLargeCells();
    void monthCharacterStandsInPlaceOfTheGlyph();
    void hoverShowsTheRowLevel_data();
    void hoverShowsTheRowLevel();

private:
    QAction* action(const char* name) const {
        return m_form->findChild<QAction*>(QString::fromLatin1(name));
    }
    QWidget* widget(const QString& name) const {
        if (name == QStringLiteral("sg"))
            return grid()->viewport();
        return m_form->findChild<QWidget*>(name);
    }
    StringGrid* grid() const { return m_form->grid(); }
    void openFixture(int cellSize, const char* file = AxesFixture);
    void applyPercentBoxes();

    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestChartAxes::init() {
    QCoreApplication::setApplicationName("Borvel");
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, PointNumbers);
    m_form->move(0, 100);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCursor::setPos(QPoint(0, 0));
}

void TestChartAxes::cleanup() {
    m_form.reset();
    m_dialogs.reset();
}

void TestChartAxes::openFixture(int cellSize, const char* file) {
    m_form->findChild<QSpinBox*>("SpinEdit1")->setValue(cellSize);
    m_dialogs->answerOpenWith(file);
    action("Action1")->trigger();
    m_form->findChild<QLineEdit*>("eBox")->setText(QStringLiteral("1"));
    m_form->findChild<QLineEdit*>("eReverse")->setText(QStringLiteral("3"));
    action("aRefresh")->trigger();
    QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->texts().join(u'\n')));
    QVERIFY(m_form->columns().Count() > 0);
}

// Chart > Box method...: percent boxes of 5%, the reversal in 3 boxes.
void TestChartAxes::applyPercentBoxes() {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<BoxMethodDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* method = dialog->findChild<QComboBox*>("cbBoxMethod");
        method->setCurrentIndex(method->findText(QStringLiteral("percent")));
        dialog->findChild<QLineEdit*>("ePercent")->setText(QStringLiteral("5"));
        dialog->accept();
    });
    action("aBoxMethod")->trigger();
    QCOMPARE(m_form->chartMethod().box, BoxMethod::Percent);
}

void TestChartAxes::priceLabelsStandApartAtRoundLevels_data() {
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<bool>("gridAtRight");
    QTest::newRow("1 px, every 20th row or more") << 1 << true;
    QTest::newRow("3 px") << 3 << true;
    QTest::newRow("7 px") << 7 << true;
    QTest::newRow("12 px") << 12 << true;
    QTest::newRow("14 px, right strip") << 14 << false;
    QTest::newRow("24 px, every row") << 24 << true;
}

// Levels 200 (row 0) down to 160 (row 40) in boxes of 1: a tick at the middle of every k-th row
// from the top, k the smallest round count of boxes taller than a label, at the grid's side; the
// labels beside them stand in bands of their own, one per tick, centred on it.
void TestChartAxes::priceLabelsStandApartAtRoundLevels() {
    QFETCH(int, rowHeight);
    QFETCH(bool, gridAtRight);
    const UniformScale scale(101, 100, 1);
    const PriceAxisView view{&scale, 0, 40, 0, rowHeight};
    constexpr int Width = 80;
    const QImage image = painted(QSize(Width, 41 * rowHeight), [&](QPainter& painter) {
        paintPriceAxis(painter, Width, gridAtRight, view, PointNumbers, testAxisColor());
    });
    const int textHeight = QFontMetrics(stripFont()).height();
    const int step = labelStep(textHeight, rowHeight);
    QVERIFY(step > 0);
    QList<int> expected;
    for (int row = 0; row <= 40; row += step)
        expected << row * rowHeight + (rowHeight - 1) / 2;
    QCOMPARE(pixelsInColumn(image, gridAtRight ? Width - 1 : 0, testAxisColor()), expected);

    // The labels lie between the ticks and the far edge, never closer than a pixel.
    const QList<QPair<int, int>> bands =
        gridAtRight ? inkBands(image, 0, Width - 4) : inkBands(image, 4, Width);
    QCOMPARE(bands.size(), expected.size());
    for (qsizetype i = 0; i < bands.size(); ++i) {
        QVERIFY2(bands[i].first >= expected[i] - textHeight / 2 - 1 &&
                     bands[i].second <= expected[i] + textHeight / 2 + 1,
                 qPrintable(QStringLiteral("label %1 at %2-%3")
                                .arg(i)
                                .arg(bands[i].first)
                                .arg(bands[i].second)));
    }
}

// Every row of 24 pixels is labelled, but none whose label would reach into the rows kept for
// the hovered row's texts.
void TestChartAxes::labelsGiveWayToTheHoveredRow() {
    const UniformScale scale(101, 100, 1);
    constexpr int RowHeight = 24;
    constexpr int KeptFrom = 5 * RowHeight;
    constexpr int KeptTo = KeptFrom + 20;
    const PriceAxisView view{&scale, 0, 10, 0, RowHeight, KeptFrom, KeptTo};
    const QImage image = painted(QSize(80, 11 * RowHeight), [&](QPainter& painter) {
        paintPriceAxis(painter, 80, true, view, PointNumbers, testAxisColor());
    });
    const int textHeight = QFontMetrics(stripFont()).height();
    QList<int> expected;
    for (int row = 0; row <= 10; ++row) {
        const int top = row * RowHeight + (RowHeight - 1) / 2 - textHeight / 2;
        if (top >= KeptTo || top + textHeight <= KeptFrom)
            expected << row * RowHeight + (RowHeight - 1) / 2;
    }
    QVERIFY(expected.size() < 11);
    QCOMPARE(pixelsInColumn(image, 79, testAxisColor()), expected);
    for (const auto& [first, last] : inkBands(image, 0, 76))
        QVERIFY2(last < KeptFrom || first >= KeptTo, qPrintable(QString::number(first)));
}

void TestChartAxes::dateAxisShowsMonthsOrYearsByTheRoom_data() {
    QTest::addColumn<int>("gridLeft");
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<int>("colWidth");
    QTest::addColumn<QList<int>>("ticks"); // x
    QTest::newRow("months have room") << 0 << 0 << 12 << QList<int>{0, 36, 72, 108};
    QTest::newRow("months crowd: the years") << 0 << 0 << 6 << QList<int>{0, 36};
    QTest::newRow("a year's label would run into the last") << 0 << 0 << 1 << QList<int>{0};
    QTest::newRow("scrolled, after the ruler")
        << 10 << 4 << 12 << QList<int>{10 + 2 * 12, 10 + 5 * 12};
}

// The month starts of the fixture: a tick on the strip's top row at the left edge of each month's
// first column while every label has room, otherwise at each year's.
void TestChartAxes::dateAxisShowsMonthsOrYearsByTheRoom() {
    QFETCH(int, gridLeft);
    QFETCH(int, leftCol);
    QFETCH(int, colWidth);
    QFETCH(QList<int>, ticks);
    std::vector<MonthStart> starts;
    for (std::size_t i = 0; i < MonthColumns.size(); ++i)
        starts.push_back({MonthColumns[i], 0, November2024 + static_cast<std::int64_t>(i)});
    const std::vector<DateTick> dates = dateTicks(starts);
    const DateAxisView view{dates, gridLeft, leftCol, 11 - leftCol, colWidth};
    const QImage image = painted(
        QSize(200, 16), [&](QPainter& painter) { paintDateAxis(painter, view, testAxisColor()); });
    QCOMPARE(pixelsInRow(image, 0, testAxisColor()), ticks);
    QCOMPARE(dateTickText(dates[0], true), QStringLiteral("2024"));
    QCOMPARE(dateTickText(dates[1], true), QStringLiteral("Dec"));
    QCOMPARE(dateTickText(dates[2], true), QStringLiteral("2025"));
    QCOMPARE(dateTickText(dates[3], false), QStringLiteral("2025"));
}

// In a light and in a dark palette the labels take a shade nearer the text than the ground.
void TestChartAxes::axisColourLiesBetweenTextAndGround() {
    for (const auto& [text, ground] : {std::pair{QColor(Qt::black), QColor(Qt::white)},
                                       std::pair{QColor(230, 230, 230), QColor(30, 30, 30)}}) {
        const QColor shade = axisColor(QPalette(text, ground));
        for (const auto& channel : {&QColor::red, &QColor::green, &QColor::blue}) {
            const int t = (text.*channel)();
            const int g = (ground.*channel)();
            const int s = (shade.*channel)();
            QVERIFY(std::abs(s - t) < std::abs(s - g));
            QVERIFY(std::abs(s - t) > 0);
        }
    }
}

// View > Axes, off at the start: once on, the bottom strip ticks the first column of each month
// (12-pixel columns give the labels room) and both rulers tick every other row, whose levels
// are even, at the grid's side.
void TestChartAxes::axesShowInTheRulersAndTheStrip() {
    QVERIFY(action("aAxes")->isCheckable() && !action("aAxes")->isChecked());
    openFixture(12);
    action("aAxes")->setChecked(true);
    for (const char* name : {"pb", "pbc", "pbc1"})
        QTRY_VERIFY2(showsItsFreshPaint(widget(name)), name);

    const QColor shade = axisColor(widget("pb")->palette());
    const int gridLeft = grid()->mapTo(widget("Panel2"), QPoint(0, 0)).x();
    QList<int> months;
    for (const int col : MonthColumns)
        months << gridLeft + col * 12;
    QCOMPARE(pixelsInRow(onScreen(widget("pb")), 0, shade), months);

    const int textHeight = QFontMetrics(widget("pbc")->font()).height();
    QVERIFY2(labelStep(textHeight, 12) == 2, "12-pixel rows label every other row");
    QList<int> evenLevels;
    for (int row = 0; row < grid()->VisibleRowCount(); row += 2)
        evenLevels << grid()->CellRect(0, row).center().y();
    const QImage left = onScreen(widget("pbc"));
    QCOMPARE(pixelsInColumn(left, left.width() - 1, shade), evenLevels);
    QCOMPARE(pixelsInColumn(onScreen(widget("pbc1")), 0, shade), evenLevels);
}

// The rows move under the rulers without a hovered cell and without an objective's tick: the
// scale moves with them. Boxes of 0.1 give more rows than the window shows.
void TestChartAxes::scaleFollowsTheRows() {
    openFixture(12);
    m_form->findChild<QLineEdit*>("eBox")->setText(QStringLiteral("0.1"));
    action("aRefresh")->trigger();
    m_form->setLayers({false, false, false, false});
    action("aAxes")->setChecked(true);
    QVERIFY(grid()->VisibleRowCount() < grid()->RowCount());
    for (const char* name : {"pbc", "pbc1"})
        QTRY_VERIFY2(showsItsFreshPaint(widget(name)), name);
    const QImage before = onScreen(widget("pbc"));
    grid()->setTopLeft(0, 1);
    QCOMPARE(grid()->TopRow(), 1);
    for (const char* name : {"pbc", "pbc1"})
        QTRY_VERIFY2(showsItsFreshPaint(widget(name)), name);
    QVERIFY(onScreen(widget("pbc")) != before);
}

// The objective's price (26.000 at row 5 of the analysis layers' fixture) is written on the
// ruler's ground over the scale's labels it runs into, in both rulers.
void TestChartAxes::objectivePriceCoversTheLabels() {
    openFixture(10, BORVEL_GUI_FIXTURES "/layers.txt");
    action("aAxes")->setChecked(true);
    for (const auto& [name, gridAtRight] : {std::pair{"pbc", true}, std::pair{"pbc1", false}}) {
        QWidget* ruler = widget(QString::fromLatin1(name));
        QTRY_VERIFY2(showsItsFreshPaint(ruler), name);
        const QImage shown = onScreen(ruler);
        const QFontMetrics metrics(ruler->font());
        const int width = metrics.horizontalAdvance(QStringLiteral("26.000"));
        const int y = grid()->CellRect(0, 5).center().y();
        // The tick is 6 pixels long, the price 2 pixels from it.
        const int left = gridAtRight ? shown.width() - 8 - width : 8;
        // The labels' pixels are grey, the price's green, the ground white.
        int labelPixels = 0;
        for (int row = y - metrics.height() / 2; row < y - metrics.height() / 2 + metrics.height();
             ++row) {
            for (int x = left; x < left + width; ++x) {
                const QRgb pixel = shown.pixel(x, row);
                labelPixels += qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) &&
                               qRed(pixel) < 255;
            }
        }
        QCOMPARE(labelPixels, 0);
    }
}

void TestChartAxes::switchesOffLeaveThePixelsAsBefore_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shows");
    for (const char* strip : {"pb", "pbc", "pbc1"})
        QTest::newRow(strip) << "aAxes" << strip;
    QTest::newRow("glyphs") << "aXOMarks"
                            << "sg";
}

// Checking a switch repaints what it changes; unchecking it brings back the pixels of before.
void TestChartAxes::switchesOffLeaveThePixelsAsBefore() {
    QFETCH(QString, action);
    QFETCH(QString, shows);
    openFixture(12);
    QWidget* changed = widget(shows);
    QTRY_VERIFY(showsItsFreshPaint(changed));
    const QImage before = onScreen(changed);
    QAction* item = m_form->findChild<QAction*>(action);
    item->setChecked(true);
    QTRY_VERIFY(showsItsFreshPaint(changed));
    QVERIFY2(onScreen(changed) != before, "the switch shows");
    item->setChecked(false);
    QTRY_VERIFY(showsItsFreshPaint(changed));
    QCOMPARE(onScreen(changed), before);
}

void TestChartAxes::marksAreGlyphsInLargeCells_data() {
    QTest::addColumn<int>("cellSize");
    QTest::addColumn<bool>("glyphs");
    QTest::addColumn<bool>("drawn"); // as glyphs
    QTest::newRow("12 px") << 12 << true << true;
    QTest::newRow("8 px") << 8 << true << true;
    QTest::newRow("7 px: fills") << 7 << true << false;
    QTest::newRow("switched off: fills") << 12 << false << false;
}

// Level 12 of column 0 is a rising mark, of column 1 a falling one: with View > X and O marks an
// X crosses the centre of its cell and an O rings the centre, on the empty cell's ground, in the
// darker shades of the fills; the export's picture draws the same. Small cells keep the fill.
void TestChartAxes::marksAreGlyphsInLargeCells() {
    QFETCH(int, cellSize);
    QFETCH(bool, glyphs);
    QFETCH(bool, drawn);
    openFixture(cellSize);
    m_form->setLayers({false, false, false, false});
    action("aXOMarks")->setChecked(glyphs);
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    const QImage screen = onScreen(grid()->viewport());
    constexpr int Row = 8;
    const GridGeometry::CellRange range{0, 1, Row, Row};
    const QImage picture = painted(QSize(2 * cellSize, cellSize), [&](QPainter& painter) {
        grid()->paintCells(painter, QPoint(0, 0), range, QSize(cellSize, cellSize));
    });
    const QRgb ground = qRgb(255, 255, 255);
    for (const auto& [col, mark] : {std::pair{0, Mark::Up}, std::pair{1, Mark::Down}}) {
        const QColor fill = ChartColors::light().fillOf(mark);
        const QColor shade = ChartColors::light().layerShade(mark);
        const QRect onGrid = grid()->CellRect(col, Row);
        const QRect inPicture(col * cellSize, 0, cellSize, cellSize);
        for (const auto& [image, cell] :
             {std::pair{&screen, onGrid}, std::pair{&picture, inPicture}}) {
            const QRgb centre = image->pixel(cell.center());
            const QRgb corner = image->pixel(cell.topLeft());
            if (!drawn) {
                QCOMPARE(centre, fill.rgb());
                QCOMPARE(corner, fill.rgb());
                continue;
            }
            QCOMPARE(corner, ground);
            QCOMPARE(centre, col == 0 ? shade.rgb() : ground);
            int ink = 0;
            for (int x = cell.left(); x <= cell.right(); ++x)
                ink += image->pixel(x, cell.center().y()) == shade.rgb();
            QVERIFY2(ink >= 2, "the glyph's strokes cross the cell's middle row");
        }
    }
}

// December's first box, column 3 row 6 (level 14), shows the month's character "C" of the month
// markers: on the ground in place of the O that rings the cell below it.
void TestChartAxes::monthCharacterStandsInPlaceOfTheGlyph() {
    openFixture(12);
    action("aXOMarks")->setChecked(true);
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    const QImage screen = onScreen(grid()->viewport());
    const QColor ring = ChartColors::light().layerShade(Mark::Down);
    const auto leftOfMiddle = [&](int row) {
        const QRect cell = grid()->CellRect(3, row);
        return screen.pixel(cell.left() + 1, cell.center().y());
    };
    QCOMPARE(leftOfMiddle(7), ring.rgb());
    QCOMPARE(leftOfMiddle(6), qRgb(255, 255, 255));
    const QImage month = screen.copy(grid()->CellRect(3, 6));
    int ink = 0;
    for (int y = 0; y < month.height(); ++y)
        ink += pixelsInRow(month, y, ring).size();
    QVERIFY2(ink > 5, "the character is painted");
}

void TestChartAxes::hoverShowsTheRowLevel_data() {
    QTest::addColumn<bool>("percent");
    QTest::addColumn<bool>("axes");
    QTest::addColumn<bool>("mark"); // or an empty cell of a column
    for (const bool axes : {true, false})
        for (const bool percent : {false, true})
            for (const bool mark : {true, false})
                QTest::addRow("%s, axes %s: %s", percent ? "percent" : "fixed", axes ? "on" : "off",
                              mark ? "a mark" : "an empty cell")
                    << percent << axes << mark;
}

// With the axes on, the hint of every cell, a mark's or an empty one's (which tells its
// column), ends in the row's level, "Level: " and the level as the report rounds it, on a line
// of its own; the rulers write the level above the cross-hair. With the axes off the hints are
// as before: a fixed box's have no level, a percent chart's show it.
void TestChartAxes::hoverShowsTheRowLevel() {
    QFETCH(bool, percent);
    QFETCH(bool, axes);
    QFETCH(bool, mark);
    openFixture(12);
    m_form->setLayers({false, false, false, false});
    action("aAxes")->setChecked(axes);
    if (percent)
        applyPercentBoxes();
    ChartSession session;
    session.method = m_form->chartMethod();
    runSession(session, MemoryStream::loadFromFile(AxesFixture, 1), {"1", "3"}, PointNumbers);
    // Column 0 rises from its last row up, column 1 falls from below the top.
    const int col = mark ? 0 : 1;
    const int row = mark ? grid()->RowCount() - 2 : 1;
    QCOMPARE(grid()->cellText(col, row).empty(), !mark);
    QVERIFY(movePointer(grid()->viewport(), grid()->CellRect(col, row).center()));

    const Extended rowLevel = session.scale().levelOfRow(row);
    const QString level =
        QStringLiteral("Level: ") + QString::fromStdString(formatNumber3(rowLevel, PointNumbers));
    QCOMPARE(m_form->hotPoint() != nullptr, mark);
    const QString own = mark ? cellText(*m_form->hotPoint(), PointNumbers)
                             : columnText(m_form->columns().GetPoint(col), PointNumbers);
    const bool levelShown = axes || percent;
    QCOMPARE(m_form->Hint(), levelShown ? hintWithLevel(own, rowLevel, PointNumbers) : own);
    QCOMPARE(m_form->Hint().endsWith(QStringLiteral("\r\n") + level), levelShown);

    // The level in the rulers: text of the window text's colour in the row above the line.
    QWidget* ruler = widget("pbc");
    QTRY_VERIFY(showsItsFreshPaint(ruler));
    const QImage shown = onScreen(ruler);
    const int lineY = grid()->CellRect(col, row).top();
    const int textHeight = QFontMetrics(ruler->font()).height();
    // The axis' labels are lighter, even where their edges blend into the ground.
    int dark = 0;
    for (int y = std::max(0, lineY - textHeight); y < lineY; ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < qGray(axisColor(ruler->palette()).rgb()) / 2;
    QCOMPARE(dark > 0, levelShown);
    // The scale's ticks stand elsewhere, but give way to the level and the close.
    if (axes) {
        const QList<int> ticks =
            pixelsInColumn(shown, shown.width() - 1, axisColor(ruler->palette()));
        QVERIFY(!ticks.isEmpty());
        for (const int y : ticks)
            QVERIFY2(y < lineY - textHeight || y > lineY + textHeight,
                     qPrintable(QString::number(y)));
    }

    // Switching the axes while the cell is hovered brings its hint up to date.
    if (!percent) {
        action("aAxes")->setChecked(!axes);
        QTRY_COMPARE(m_form->Hint(), axes ? own : hintWithLevel(own, rowLevel, PointNumbers));
    }
}

QTEST_MAIN(TestChartAxes)
#include "test_chart_axes.moc"
