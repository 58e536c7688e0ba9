// The analysis layers of the viewer: what the grid, the rulers, the hint and the status bar show
// of a chart with a known signal, trend line, objective and month markers, read from the
// window's backing store after the event (a fresh paint would hide a repaint that never came),
// and the part of a trend line that a paint draws.

#include "AnalysisLayers.h"
#include "CellColors.h"
#include "FakeDialogs.h"
#include "HoverText.h"
#include "PointerMove.h"
#include "ScreenPixels.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest>

#include <memory>
#include <optional>

using namespace borvel;

Q_DECLARE_METATYPE(TrendLine)
Q_DECLARE_METATYPE(std::optional<LineSegment>)

namespace {

FormatSettings pointSettings() {
    FormatSettings settings;
    settings.decimalSeparator = '.';
    return settings;
}

// Closes 10 14 11 15 12 30 26 with box 1 and reversal 3, on 22 rows (level 30 at row 1):
//   column 0 rises 10..14, column 1 falls to 11, column 2 rises to 15: a double top breakout
//   fires at row 16 (level 15); column 3 falls to 12, column 4 rises to 30 (an ascending triple
//   top breakout and a double top at row 15), column 5 falls to 26.
//   The support line is anchored below column 1's foot (row 22) and in force from column 2 on.
//   Column 2's vertical count (5 marks from row 20) aims at row 5, level 26.
//   The month markers: '1' on the first close (column 0, row 21) and '2' on the first box of
//   February (column 3, row 17).
const char* const LayersFixture = BORVEL_GUI_FIXTURES "/layers.txt";
constexpr int ObjectiveRow = 5;

bool showsFreshPaint(QWidget* widget) {
    return showsItsFreshPaint(widget);
}

QColor darker(const QColor& fill) {
    return fill.darker(200);
}

// Pixels of the colours that only the layers paint.
int layerPixels(const QImage& image) {
    const QList<QRgb> colours = {darker(RisingCellColor).rgb(), darker(FallingCellColor).rgb(),
                                 SupportLineColor.rgb(), ResistanceLineColor.rgb()};
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += colours.contains(image.pixel(x, y));
    return count;
}

} // namespace

class TestAnalysisLayers : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void segmentOfTheVisibleCells_data();
    void segmentOfTheVisibleCells();
    void layersShowOnTheChart();
    void eachLayerToggles_data();
    void eachLayerToggles();
    void allLayersOffPaintNothingOfTheirs();
    void hintAddsTheLinesOfTheCell_data();
    void hintAddsTheLinesOfTheCell();
    void statusLineFollowsTheBuilds();
    void layersFollowTheViewport();
    void closeInTheRulersKeepsTheTextColour();

private:
    QWidget* widget(const char* name) const {
        if (qstrcmp(name, "sg") == 0)
            return grid()->viewport();
        return m_form->findChild<QWidget*>(QString::fromLatin1(name));
    }
    QAction* action(const char* name) const {
        return m_form->findChild<QAction*>(QString::fromLatin1(name));
    }
    StringGrid* grid() const { return m_form->grid(); }
    QLabel* statusLine() const { return m_form->findChild<QLabel*>("stbAnalysis"); }
    void open(const QString& path, int cellSize, const char* box = nullptr,
              const char* reversal = nullptr);
    void openFixture(int cellSize = 10) { open(LayersFixture, cellSize, "1", "3"); }
    void refresh(const char* box, const char* reversal);
    QRgb cellPixel(int col, int row, QPoint offset) const;

    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestAnalysisLayers::init() {
    QCoreApplication::setApplicationName("Borvel");
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, pointSettings());
    m_form->move(0, 100);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCursor::setPos(QPoint(0, 0));
}

void TestAnalysisLayers::cleanup() {
    m_form.reset();
    m_dialogs.reset();
}

void TestAnalysisLayers::open(const QString& path, int cellSize, const char* box,
                              const char* reversal) {
    m_form->findChild<QSpinBox*>("SpinEdit1")->setValue(cellSize);
    m_dialogs->answerOpenWith(path);
    action("Action1")->trigger();
    if (box)
        refresh(box, reversal);
    QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->texts().join(u'\n')));
    QVERIFY(m_form->analysis());
}

void TestAnalysisLayers::refresh(const char* box, const char* reversal) {
    m_form->findChild<QLineEdit*>("eBox")->setText(QString::fromLatin1(box));
    m_form->findChild<QLineEdit*>("eReverse")->setText(QString::fromLatin1(reversal));
    action("aRefresh")->trigger();
}

// A pixel of a cell as the screen shows it, offset from the cell's top-left corner.
QRgb TestAnalysisLayers::cellPixel(int col, int row, QPoint offset) const {
    return onScreen(grid()->viewport()).pixel(grid()->CellRect(col, row).topLeft() + offset);
}

void TestAnalysisLayers::segmentOfTheVisibleCells_data() {
    QTest::addColumn<TrendLine>("line");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<QRect>("cells"); // columns across, rows down, both inclusive
    QTest::addColumn<std::optional<LineSegment>>("segment");
    const TrendLine support{true, 1, 22, 2, std::nullopt};
    const TrendLine ended{true, 1, 22, 2, 3};
    const TrendLine resistance{false, 4, 0, 5, std::nullopt};
    const auto cells = [](int firstCol, int lastCol, int firstRow, int lastRow) {
        return QRect(QPoint(firstCol, firstRow), QPoint(lastCol, lastRow));
    };
    QTest::newRow("all shown: first to last column")
        << support << 5 << cells(0, 5, 0, 21) << std::optional(LineSegment{2, 21, 5, 18});
    QTest::newRow("one cell more on either side")
        << support << 5 << cells(3, 4, 0, 21) << std::optional(LineSegment{2, 21, 5, 18});
    QTest::newRow("cut at the left")
        << support << 5 << cells(4, 5, 0, 21) << std::optional(LineSegment{3, 20, 5, 18});
    QTest::newRow("cut at the bottom")
        << support << 5 << cells(0, 5, 0, 17) << std::optional(LineSegment{5, 18, 5, 18});
    QTest::newRow("below the rows shown")
        << support << 5 << cells(0, 5, 0, 10) << std::optional<LineSegment>();
    QTest::newRow("ends where it was broken")
        << ended << 5 << cells(0, 5, 0, 21) << std::optional(LineSegment{2, 21, 3, 20});
    QTest::newRow("resistance falls, cut at the top")
        << resistance << 9 << cells(0, 9, 2, 9) << std::optional(LineSegment{5, 1, 9, 5});
    QTest::newRow("columns before its start")
        << resistance << 9 << cells(0, 3, 0, 9) << std::optional<LineSegment>();
}

void TestAnalysisLayers::segmentOfTheVisibleCells() {
    QFETCH(TrendLine, line);
    QFETCH(int, lastColumn);
    QFETCH(QRect, cells);
    QFETCH(std::optional<LineSegment>, segment);
    const GridGeometry::CellRange range{cells.left(), cells.right(), cells.top(), cells.bottom()};
    QVERIFY(visibleSegment(line, lastColumn, range) == segment);
}

// Every layer on, as the window starts: the signal's cell is outlined, the support line crosses
// the centres of its cells over white and marked cells alike, February's character stands in
// its cell, and both rulers tick the objective's row.
void TestAnalysisLayers::layersShowOnTheChart() {
    for (const char* name : {"aSignals", "aTrendLines", "aObjectives", "aMonthMarkers"}) {
        QVERIFY2(action(name)->isCheckable() && action(name)->isChecked(), name);
    }
    openFixture();
    for (const char* name : {"sg", "pbc", "pbc1"})
        QTRY_VERIFY2(showsFreshPaint(widget(name)), name);

    QCOMPARE(cellPixel(2, 16, {0, 5}), darker(RisingCellColor).rgb());
    QCOMPARE(cellPixel(2, 16, {9, 5}), darker(RisingCellColor).rgb());
    QCOMPARE(cellPixel(2, 16, {5, 5}), RisingCellColor.rgb());
    QCOMPARE(cellPixel(2, 17, {0, 5}), RisingCellColor.rgb()); // no event there

    QCOMPARE(cellPixel(3, 20, {4, 4}), SupportLineColor.rgb()); // an empty cell
    QCOMPARE(cellPixel(4, 19, {4, 4}), SupportLineColor.rgb()); // a marked cell
    QCOMPARE(cellPixel(4, 19, {3, 5}), SupportLineColor.rgb()); // 45 degrees
    QCOMPARE(cellPixel(4, 19, {4, 3}), RisingCellColor.rgb());  // one pixel wide

    const QImage month = onScreen(grid()->viewport()).copy(grid()->CellRect(3, 17));
    int ink = 0;
    for (int y = 0; y < month.height(); ++y)
        for (int x = 0; x < month.width(); ++x)
            ink += month.pixel(x, y) != FallingCellColor.rgb();
    QVERIFY2(ink > 5, "the character is painted");
    QCOMPARE(month.pixel(0, 0), FallingCellColor.rgb());

    const int tickY = grid()->CellRect(0, ObjectiveRow).center().y();
    const QImage left = onScreen(widget("pbc"));
    const QImage right = onScreen(widget("pbc1"));
    QCOMPARE(left.pixel(left.width() - 1, tickY), SupportLineColor.rgb());
    QCOMPARE(right.pixel(0, tickY), SupportLineColor.rgb());
    QCOMPARE(left.pixel(left.width() - 1, tickY + 2), qRgb(255, 255, 255));
}

void TestAnalysisLayers::eachLayerToggles_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shows"); // the widget that changes
    QTest::newRow("signals") << "aSignals"
                             << "sg";
    QTest::newRow("trend lines") << "aTrendLines"
                                 << "sg";
    QTest::newRow("month markers") << "aMonthMarkers"
                                   << "sg";
    QTest::newRow("objectives") << "aObjectives"
                                << "pbc";
    QTest::newRow("objectives, right strip") << "aObjectives"
                                             << "pbc1";
}

// Unchecking a layer repaints what it showed; checking it again brings back the same pixels.
void TestAnalysisLayers::eachLayerToggles() {
    QFETCH(QString, action);
    QFETCH(QString, shows);
    openFixture();
    QWidget* changed = widget(qPrintable(shows));
    QTRY_VERIFY(showsFreshPaint(changed));
    const QImage before = onScreen(changed);

    this->action(qPrintable(action))->setChecked(false);
    QTRY_VERIFY(showsFreshPaint(changed));
    QVERIFY2(onScreen(changed) != before, "the layer is gone");
    this->action(qPrintable(action))->setChecked(true);
    QTRY_VERIFY(showsFreshPaint(changed));
    QCOMPARE(onScreen(changed), before);
}

void TestAnalysisLayers::allLayersOffPaintNothingOfTheirs() {
    openFixture();
    m_form->setLayers({false, false, false, false});
    for (const char* name : {"sg", "pbc", "pbc1"}) {
        QTRY_VERIFY2(showsFreshPaint(widget(name)), name);
        QVERIFY2(layerPixels(onScreen(widget(name))) == 0, name);
    }
}

void TestAnalysisLayers::hintAddsTheLinesOfTheCell_data() {
    QTest::addColumn<int>("cellSize");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<bool>("signalsOn");
    QTest::addColumn<QString>("lines"); // after the point's own lines
    QTest::newRow("one event") << 10 << QPoint(2, 16) << true
                               << QStringLiteral("Double top breakout (buy)");
    QTest::newRow("two events, by name")
        << 10 << QPoint(4, 15) << true
        << QStringLiteral("Ascending triple top breakout (buy)\r\nDouble top breakout (buy)");
    QTest::newRow("signals off") << 10 << QPoint(2, 16) << false << QString();
    QTest::newRow("no event") << 10 << QPoint(2, 17) << true << QString();
    QTest::newRow("month painted in the cell") << 8 << QPoint(3, 17) << true << QString();
    QTest::newRow("month too small to paint")
        << 7 << QPoint(3, 17) << true << QStringLiteral("Month marker: 2");
}

void TestAnalysisLayers::hintAddsTheLinesOfTheCell() {
    QFETCH(int, cellSize);
    QFETCH(QPoint, cell);
    QFETCH(bool, signalsOn);
    QFETCH(QString, lines);
    openFixture(cellSize);
    action("aSignals")->setChecked(signalsOn);
    QVERIFY(movePointer(grid()->viewport(), grid()->CellRect(cell.x(), cell.y()).center()));
    QVERIFY(m_form->hotPoint());
    const QString own = cellText(*m_form->hotPoint(), pointSettings());
    QCOMPARE(m_form->Hint(), lines.isEmpty() ? own : own + QStringLiteral("\r\n") + lines);
}

// The status line at the right of the status bar tells the chart of the last build, beside the
// status text at the left, and goes with the chart's points.
void TestAnalysisLayers::statusLineFollowsTheBuilds() {
    QVERIFY(statusLine()->text().isEmpty());
    const int width = m_form->width();
    openFixture();
    const QString fixtureStatus = QStringLiteral(
        "Buy signal: ascending triple top breakout at 16.000 (column 4) | Trend: positive, "
        "bullish support line at 13.000 | Objective: 26.000 (bullish vertical count, column 2, "
        "reached)");
    QCOMPARE(statusLine()->text(), fixtureStatus);
    QTRY_VERIFY(statusLine()->isVisible());
    QStatusBar* bar = m_form->findChild<QStatusBar*>("stb");
    // Without a status text at the left the status line shows whole; beside one it keeps to the
    // right half.
    QTRY_VERIFY(statusLine()->width() > bar->width() / 2);
    const QRect whole = statusLine()->geometry();
    QVERIFY(whole.right() > bar->width() - 30);
    QCOMPARE(m_form->width(), width);
    bar->showMessage(QStringLiteral("left"));
    QCOMPARE(bar->currentMessage(), QStringLiteral("left"));
    QCOMPARE(statusLine()->text(), fixtureStatus);
    QTRY_VERIFY2(
        statusLine()->width() <= bar->width() / 2 && statusLine()->x() >= bar->width() / 2 - 30,
        qPrintable(QStringLiteral("%1 %2").arg(statusLine()->x()).arg(statusLine()->width())));
    bar->clearMessage();
    QTRY_COMPARE(statusLine()->geometry(), whole);
    QCOMPARE(m_form->width(), width);

    refresh("1", "20");
    QCOMPARE(statusLine()->text(), QStringLiteral("No signal | Trend: none | Objective: none"));
    refresh("0", "3"); // no build: the chart and its status stay
    QCOMPARE(statusLine()->text(), QStringLiteral("No signal | Trend: none | Objective: none"));

    m_dialogs->shown.clear();
    m_dialogs->answerOpenWith(QStringLiteral(BORVEL_GUI_FIXTURES "/bad-number.txt"));
    action("Action1")->trigger();
    QCOMPARE(m_dialogs->texts().size(), 1);
    QVERIFY(statusLine()->text().isEmpty());
    QVERIFY(!m_form->analysis());
}

// Scrolling and a new magnitude repaint the layers where the cells now stand: the grid and both
// rulers show on screen what a fresh paint gives, and the objective's tick moves with its row.
void TestAnalysisLayers::layersFollowTheViewport() {
    open(QStringLiteral(BORVEL_SAMPLE), 3);
    const VerticalCount* count = latestObjective(*m_form->analysis());
    QVERIFY(count);
    QVERIFY(!m_form->analysis()->trendLines.empty());
    const auto fresh = [this] {
        for (const char* name : {"sg", "pbc", "pbc1"})
            QTRY_VERIFY2(showsFreshPaint(widget(name)), name);
    };
    fresh();
    const QImage ruler = onScreen(widget("pbc"));
    QVERIFY(layerPixels(ruler) > 0);
    QVERIFY(layerPixels(onScreen(widget("sg"))) > 0);

    grid()->verticalScrollBar()->setValue(5);
    QCOMPARE(grid()->TopRow(), 5);
    fresh();
    QVERIFY2(onScreen(widget("pbc")) != ruler, "the tick moved with its row");
    grid()->horizontalScrollBar()->setValue(grid()->horizontalScrollBar()->maximum());
    fresh();
    QVERIFY(layerPixels(onScreen(widget("sg"))) > 0);

    m_form->findChild<QSpinBox*>("SpinEdit1")->setValue(5);
    QCOMPARE(grid()->DefaultColWidth(), 5);
    fresh();
}

// The objective's tick is painted before the hovered close: the close keeps the window text's
// colour in both rulers, whatever colour the tick's price took.
void TestAnalysisLayers::closeInTheRulersKeepsTheTextColour() {
    openFixture();
    const QRect cell = grid()->CellRect(0, 21);
    QVERIFY(movePointer(grid()->viewport(), cell.center()));
    QVERIFY(m_form->hotPoint());
    for (const char* name : {"pbc", "pbc1"}) {
        QTRY_VERIFY2(showsFreshPaint(widget(name)), name);
        const QImage ruler = onScreen(widget(name));
        const QRect text(0, cell.top() + 1, ruler.width(), ruler.height() - cell.top() - 1);
        const QImage band = ruler.copy(text);
        // The text's pixels, antialiased or not, are shades of grey.
        int ink = 0;
        int coloured = 0;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x) {
                const QColor pixel(band.pixel(x, y));
                ink += pixel.lightness() < 160;
                coloured += pixel.hsvSaturation() > 64;
            }
        QVERIFY2(ink > 10, name);
        QCOMPARE(coloured, 0);
    }
}

QTEST_MAIN(TestAnalysisLayers)
#include "test_analysis_layers.moc"
