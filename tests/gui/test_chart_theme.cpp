// The dark theme: View > Dark gives the window a dark palette and the chart its dark colours on
// screen (grid, strips, rulers, hint, read from the backing store after the event loop ran) and
// in its exports; the window starts in the desktop's theme. The light theme's pixels are those
// the other window tests check.

#include "ChartColors.h"
#include "ChartTheme.h"
#include "FakeDialogs.h"
#include "HintWindow.h"
#include "OverviewGeometry.h"
#include "PointerMove.h"
#include "ScreenPixels.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace borvel;

namespace {

bool holds(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

// The share of the image's pixels that are darker than the middle grey.
double darkShare(const QImage& image) {
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return double(dark) / (qint64{image.width()} * image.height());
}

} // namespace

class TestChartTheme : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void darkReachesGridStripsRulersAndHint();
    void layersTakeTheDarkShades();
    void lightAgainIsAsBefore();
    void overviewTakesTheDarkColours();
    void exportFollowsTheTheme();
    void startsInTheDesktopsTheme_data();
    void startsInTheDesktopsTheme();

private:
    StringGrid* grid() const { return m_form->grid(); }
    QWidget* widget(const char* name) const { return m_form->findChild<QWidget*>(name); }
    void openSample();
    // The centre of a visible cell of a rising column's mark, in viewport pixels.
    std::optional<QPoint> risingMarkOnScreen() const;
    void setDark(bool dark);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestChartTheme::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, FormatSettings{});
    m_form->resize(900, 600);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestChartTheme::cleanup() {
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestChartTheme::openSample() {
    m_form->openFile(QByteArrayLiteral(BORVEL_SAMPLE));
    m_form->applyParams(QStringLiteral("2"), QStringLiteral("6"), 6);
    QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->texts().join('\n')));
    // The latest columns, with marks of both kinds around the middle of the view.
    m_form->findChild<QAction*>("aGoToLatest")->trigger();
}

std::optional<QPoint> TestChartTheme::risingMarkOnScreen() const {
    const StringGrid& shown = *grid();
    for (int col = shown.LeftCol(); col < shown.LeftCol() + shown.VisibleColCount(); ++col)
        for (int row = shown.TopRow(); row < shown.TopRow() + shown.VisibleRowCount(); ++row)
            if (shown.cellText(col, row) == "x")
                return shown.CellRect(col, row).center();
    return std::nullopt;
}

void TestChartTheme::setDark(bool dark) {
    m_form->findChild<QAction*>("aDark")->setChecked(dark);
}

// After the switch and a hover, each part shows the dark colours where it showed the light ones:
// the grid's ground and marks, the strips' ground, cross-hair and volume bars, the hint's ground.
void TestChartTheme::darkReachesGridStripsRulersAndHint() {
    openSample();
    QVERIFY(!m_form->findChild<QAction*>("aDark")->isChecked());
    setDark(true);
    const ChartColors& dark = ChartColors::dark();
    const std::optional<QPoint> mark = risingMarkOnScreen();
    QVERIFY(mark);
    QVERIFY(movePointer(grid()->viewport(), *mark));
    QTRY_VERIFY(m_form->hintWnd() && m_form->hintWnd()->isVisible());
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));

    const QImage cells = withoutCoveredParts(onScreen(grid()->viewport()), grid()->viewport());
    QVERIFY(holds(cells, dark.rising));
    QVERIFY(holds(cells, dark.falling));
    QVERIFY(holds(cells, dark.ground));
    QVERIFY(!holds(cells, Qt::white));
    QVERIFY(!holds(cells, ChartColors::light().rising));
    for (const char* strip : {"pb", "pb1", "pbc", "pbc1"}) {
        QTRY_VERIFY2(showsItsFreshPaint(widget(strip)), strip);
        const QImage pixels = onScreen(widget(strip));
        QVERIFY2(holds(pixels, dark.ground), strip);
        QVERIFY2(holds(pixels, dark.crossHair), strip);
        QVERIFY2(!holds(pixels, Qt::white), strip);
        QVERIFY2(darkShare(pixels) > 0.8, strip);
    }
    QVERIFY(holds(onScreen(widget("pb")), dark.volume));
    // The "Volume" caption, left of the bars, is written in a light pen on the dark ground.
    const QImage caption =
        onScreen(widget("pb")).copy(0, 0, widget("pbc")->width(), widget("pb")->height());
    int lightPixels = 0;
    for (int y = 0; y < caption.height(); ++y)
        for (int x = 0; x < caption.width(); ++x)
            lightPixels += qGray(caption.pixel(x, y)) > 160;
    QVERIFY2(lightPixels > 20, qPrintable(QString::number(lightPixels)));
    // The report and the side panel take the dark palette too.
    QVERIFY(darkShare(onScreen(widget("Memo1"))) > 0.8);
    QVERIFY(darkShare(onScreen(widget("Panel1"))) > 0.8);

    const HintWindow* hint = m_form->hintWnd();
    QCOMPARE(hint->color(), dark.hint);
    QTRY_VERIFY(holds(onScreen(hint), dark.hint));
    // The hint's text is light on its dark ground.
    QVERIFY(qGray(hint->palette().color(QPalette::ToolTipText).rgb()) > 160);
}

// The layers' fixture (see test_analysis_layers): a double top breakout in cell (2, 16), the
// support line through the centre of the empty cell (3, 20), the objective at row 5. In the dark
// the outline is the lighter shade of the dark rising fill, the line and the tick the dark
// theme's support colour.
void TestChartTheme::layersTakeTheDarkShades() {
    m_form->openFile(QByteArrayLiteral(BORVEL_GUI_FIXTURES "/layers.txt"));
    m_form->applyParams(QStringLiteral("1"), QStringLiteral("3"), 10);
    setDark(true);
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    QTRY_VERIFY(showsItsFreshPaint(widget("pbc")));
    const ChartColors& dark = ChartColors::dark();
    const QImage cells = onScreen(grid()->viewport());
    const auto pixel = [&](int col, int row, QPoint offset) {
        return cells.pixel(grid()->CellRect(col, row).topLeft() + offset);
    };
    // Lighter than the fill, as the light theme's shade is darker than its fill.
    QVERIFY(qGray(dark.layerShade(Mark::Up).rgb()) > qGray(dark.rising.rgb()));
    QCOMPARE(pixel(2, 16, {0, 5}), dark.layerShade(Mark::Up).rgb());
    QCOMPARE(pixel(2, 16, {5, 5}), dark.rising.rgb());
    QCOMPARE(pixel(3, 20, {4, 4}), dark.supportLine.rgb());
    const QImage ruler = onScreen(widget("pbc"));
    QCOMPARE(ruler.pixel(ruler.width() - 1, grid()->CellRect(0, 5).center().y()),
             dark.supportLine.rgb());
}

// Back in the light theme the grid and the strips show their light colours again.
void TestChartTheme::lightAgainIsAsBefore() {
    openSample();
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    const QImage before = onScreen(grid()->viewport());
    const QImage stripBefore = onScreen(widget("pb"));
    setDark(true);
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    QVERIFY(onScreen(grid()->viewport()) != before);
    setDark(false);
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    QTRY_VERIFY(showsItsFreshPaint(widget("pb")));
    QCOMPARE(onScreen(grid()->viewport()), before);
    QCOMPARE(onScreen(widget("pb")), stripBefore);
    QCOMPARE(grid()->Color(), QColor(249, 249, 249));
    QCOMPARE(m_form->palette(), QApplication::palette());
}

// An export in the dark theme is painted on the dark ground with the dark fills; back in the
// light theme it is the light picture again, byte for byte.
// Zoomed out past one pixel a column, the overview's lines are in the dark fills on the dark
// ground, on the grid that the zoom made anew.
void TestChartTheme::overviewTakesTheDarkColours() {
    openSample();
    m_form->applyParams(QStringLiteral("0.5"), QStringLiteral("1.5"), 1);
    setDark(true);
    for (int step = 0; step < 12 && grid()->cellsPerPixel() == CellsPerPixel{1, 1}; ++step)
        m_form->findChild<QAction*>("aZoomOut")->trigger();
    QVERIFY(grid()->cellsPerPixel() != (CellsPerPixel{1, 1}));
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    const QImage cells = onScreen(grid()->viewport());
    const ChartColors& dark = ChartColors::dark();
    QVERIFY(holds(cells, dark.rising));
    QVERIFY(holds(cells, dark.falling));
    QVERIFY(!holds(cells, ChartColors::light().rising));
    QVERIFY(!holds(cells, Qt::white));
}

void TestChartTheme::exportFollowsTheTheme() {
    openSample();
    const QString light = m_dir->filePath(QStringLiteral("light.png"));
    const QString dark = m_dir->filePath(QStringLiteral("dark.png"));
    const QString lightAgain = m_dir->filePath(QStringLiteral("again.png"));
    m_form->exportChartImage(light);
    setDark(true);
    m_form->exportChartImage(dark);
    setDark(false);
    m_form->exportChartImage(lightAgain);
    const QImage image(dark);
    QCOMPARE(image.pixelColor(0, 0), ChartColors::dark().ground);
    QVERIFY(holds(image, ChartColors::dark().rising));
    QVERIFY(holds(image, ChartColors::dark().falling));
    QVERIFY(!holds(image, ChartColors::light().rising));
    QVERIFY(darkShare(image) > 0.8);
    // The scale's texts are light on it.
    QVERIFY(holds(image, ChartColors::dark().text));
    QCOMPARE(QImage(light).pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(QImage(lightAgain), QImage(light));
}

void TestChartTheme::startsInTheDesktopsTheme_data() {
    QTest::addColumn<bool>("darkDesktop");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
}

// A desktop whose palette has a dark window starts the window dark, with the chart's dark
// colours; a light one starts it light.
void TestChartTheme::startsInTheDesktopsTheme() {
    QFETCH(bool, darkDesktop);
    m_form.reset();
    const QPalette desktop = QApplication::palette();
    QPalette palette = desktop;
    if (darkDesktop) {
        palette.setColor(QPalette::Window, QColor(40, 40, 40));
        palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    }
    QApplication::setPalette(palette);
    m_form = std::make_unique<TForm1>(*m_dialogs, FormatSettings{});
    QApplication::setPalette(desktop);
    QCOMPARE(m_form->findChild<QAction*>("aDark")->isChecked(), darkDesktop);
    QCOMPARE(grid()->Color(), darkDesktop ? ChartColors::dark().grid : ChartColors::light().grid);
    QCOMPARE(widget("pb")->palette().color(QPalette::Window),
             darkDesktop ? ChartColors::dark().ground : QColor(Qt::white));
}

QTEST_MAIN(TestChartTheme)
#include "test_chart_theme.moc"
