// Moving about the chart and the keyboard: Go to latest, the zoom that keeps the user's place,
// Fit chart, the shortcuts, Enter in the edits, and the current cell read from the keyboard.

#include "FakeDialogs.h"
#include "HintWindow.h"
#include "PaintCounter.h"
#include "PointerMove.h"
#include "ScreenPixels.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace borvel;

class TestNavigation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWhereStartAtLatestSays_data();
    void opensWhereStartAtLatestSays();
    void goToLatestShowsTheLastPointNearTheRightEdge();
    void goToLatestShowsTheLastCellWhole();
    void endInAnEditStaysThere_data();
    void endInAnEditStaysThere();
    void ctrlWheelKeepsTheCellUnderThePointer_data();
    void ctrlWheelKeepsTheCellUnderThePointer();
    void wheelStepsAddUp();
    void firstMoveAfterAZoomKeepsTheView();
    void plainWheelDoesNotZoom();
    void dragPansTheChartAndItsStrips();
    void zoomKeysKeepTheCurrentCell_data();
    void zoomKeysKeepTheCurrentCell();
    void zoomStaysInTheMagnitudeRange_data();
    void zoomStaysInTheMagnitudeRange();
    void fitChartPicksTheLargestMagnitudeThatFits();
    void fitChartGoesToTheOverviewWhenNothingFits();
    void overviewShowsThousandsOfColumnsWhole();
    void zoomingOutKeepsTheRowsThatFit();
    void shortcutsRunTheirCommands_data();
    void shortcutsRunTheirCommands();
    void ctrlCInATextCopiesTheText_data();
    void ctrlCInATextCopiesTheText();
    void enterInAnEditRefreshes_data();
    void enterInAnEditRefreshes();
    void keyedCellShowsHintAndStrips();
    void readoutsDescribeTheScreen_data();
    void readoutsDescribeTheScreen();

private:
    StringGrid* grid() const { return m_form->grid(); }
    QSpinBox* magnitude() const { return m_form->findChild<QSpinBox*>("SpinEdit1"); }
    QLineEdit* edit(const char* name) const { return m_form->findChild<QLineEdit*>(name); }
    void openSample(int cellSize);
    void resizeForm(QSize size);
    void sendWheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers);

    // The form is constructed with a reference to these dialogs, so they are declared first and
    // released last.
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestNavigation::init() {
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, FormatSettings{});
    // The form sits below the top of the screen so that the pointer, parked at the corner further
    // down, is not over it and cannot hover a cell.
    m_form->move(0, 100);
    m_form->show();
    // Key and focus tests need an active window; if it does not become active, the check fails and
    // the test function is not run.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCursor::setPos(QPoint(0, 0));
}

void TestNavigation::cleanup() {
    // The form goes first, while the dialogs it was given still exist.
    m_form.reset();
    m_dialogs.reset();
}

// A window manager gives the window its new size later.
void TestNavigation::resizeForm(QSize size) {
    m_form->resize(size);
    QTRY_COMPARE(m_form->size(), size);
}

// Sets the cell size before opening, so the sample is opened at that magnitude. More than 100
// columns leaves room for the tests that scroll to column 60 or select column 80.
void TestNavigation::openSample(int cellSize) {
    magnitude()->setValue(cellSize);
    m_form->openFile(QByteArrayLiteral(BORVEL_SAMPLE));
    QVERIFY(grid()->ColCount() > 100);
}

// Delivers one vertical wheel event straight to the grid's viewport, with the position in both
// viewport and screen coordinates. A delta of 120 is one notch, positive away from the user.
void TestNavigation::sendWheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent wheel(at, grid()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid()->viewport(), &wheel);
}

void TestNavigation::opensWhereStartAtLatestSays_data() {
    QTest::addColumn<bool>("latest");
    QTest::addColumn<bool>("withParams"); // the command line's parameters after the open
    QTest::newRow("latest") << true << false;
    QTest::newRow("latest, parameters") << true << true;
    QTest::newRow("first corner") << false << false;
    QTest::newRow("first corner, parameters") << false << true;
}

// With Start at latest a chart opens as End shows it: the last point's cell wholly on screen near
// the right edge, its mark painted there; without it, at the first corner.
void TestNavigation::opensWhereStartAtLatestSays() {
    QFETCH(bool, latest);
    QFETCH(bool, withParams);
    m_form->findChild<QAction*>("aStartAtLatest")->setChecked(latest);
    openSample(6);
    if (withParams)
        m_form->applyParams(QStringLiteral("2"), QStringLiteral("6"), std::nullopt);
    // The place is taken once the new grid's scroll bars have settled.
    const int lastCol = m_form->columns().Count() - 1;
    if (latest)
        QTRY_COMPARE(grid()->Col(), lastCol);
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    const QRect view = grid()->viewport()->rect();
    if (!latest) {
        QCOMPARE(grid()->LeftCol(), 0);
        QCOMPARE(grid()->TopRow(), 0);
        return;
    }
    QVERIFY(!grid()->cellText(lastCol, grid()->Row()).empty());
    const QRect last = grid()->CellRect(lastCol, grid()->Row());
    QVERIFY(view.contains(last));
    QVERIFY(last.right() >= view.right() - 2 * last.width());
    const QRgb shown = onScreen(grid()->viewport()).pixel(last.center());
    QVERIFY(shown != qRgb(255, 255, 255) && shown != grid()->Color().rgb());
}

// The last column is in view with one column to spare, the last close's row in the middle, and
// the cell becomes the current cell. A build starts at the top-left corner again.
void TestNavigation::goToLatestShowsTheLastPointNearTheRightEdge() {
    openSample(6);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_End);
    const int lastCol = m_form->columns().Count() - 1;
    // Index of the rightmost visible column: with column 60 at the left and 50 visible it is 109,
    // and the check then accepts a last column from 107 to 109.
    const int right = grid()->LeftCol() + grid()->VisibleColCount() - 1;
    QVERIFY2(lastCol <= right && lastCol >= right - 2,
             qPrintable(QStringLiteral("last column %1, right %2").arg(lastCol).arg(right)));
    QCOMPARE(grid()->Col(), lastCol);
    QVERIFY(grid()->Row() >= grid()->TopRow() &&
            grid()->Row() < grid()->TopRow() + grid()->VisibleRowCount());
    QCOMPARE(grid()->cellText(lastCol, grid()->Row()).empty(), false);

    // The refresh builds a new grid, so the checks below fetch it again.
    m_form->findChild<QAction*>("aRefresh")->trigger();
    QCOMPARE(grid()->LeftCol(), 0);
    QCOMPARE(grid()->TopRow(), 0);
}

// Whatever the view showed before, End puts the last point's cell wholly on screen, one column
// in from the right edge, on the middle row of the view, and a second End stays there.
void TestNavigation::goToLatestShowsTheLastCellWhole() {
    resizeForm(QSize(1500, 900));
    openSample(6);
    m_form->applyParams(QStringLiteral("2"), QStringLiteral("6"), std::nullopt);
    grid()->setFocus();
    // The current cell far from the last one, on the chart's lowest row.
    grid()->setCurrent(0, grid()->RowCount() - 1);
    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(grid(), Qt::Key_End);
        QApplication::processEvents();
        const QRect view = grid()->viewport()->rect();
        const QRect last = grid()->CellRect(m_form->columns().Count() - 1, grid()->Row());
        QVERIFY2(view.contains(last), qPrintable(QStringLiteral("press %1").arg(press)));
        QVERIFY(last.right() >= view.right() - 2 * last.width());
        // In the middle, unless the view is at the top or the bottom of the chart.
        const bool atAnEnd = grid()->TopRow() == 0 ||
                             grid()->TopRow() + grid()->VisibleRowCount() == grid()->RowCount();
        QVERIFY(atAnEnd || std::abs(last.center().y() - view.center().y()) <= last.height());
        // The screen shows the mark there, not a blank view.
        const QRgb shown = onScreen(grid()->viewport()).pixel(last.center());
        QVERIFY(shown != qRgb(255, 255, 255) && shown != grid()->Color().rgb());
    }
}

void TestNavigation::endInAnEditStaysThere_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("BOX") << "eBox";
    QTest::newRow("REVERSAL") << "eReverse";
    QTest::newRow("Magnitude") << "SpinEdit1";
}

void TestNavigation::endInAnEditStaysThere() {
    QFETCH(QString, name);
    // The view stays at the first corner where the chart opened.
    m_form->findChild<QAction*>("aStartAtLatest")->setChecked(false);
    openSample(6);
    QLineEdit* field = name == "SpinEdit1" ? magnitude()->findChild<QLineEdit*>()
                                           : edit(name.toLatin1().constData());
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_End);
    QCOMPARE(field->cursorPosition(), field->text().size());
    QCOMPARE(grid()->LeftCol(), 0);
}

void TestNavigation::ctrlWheelKeepsTheCellUnderThePointer_data() {
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");
    QTest::newRow("in") << 120 << 7;
    QTest::newRow("out") << -120 << 5;
}

void TestNavigation::ctrlWheelKeepsTheCellUnderThePointer() {
    QFETCH(int, delta);
    QFETCH(int, expected);
    openSample(6);
    // Away from the top-left corner the view can shift either way to hold the cell in place.
    grid()->setTopLeft(60, 30);
    // With 6-pixel cells laid edge to edge, x 151 lies 25 cells in, which is column 85. At 7
    // pixels it lies 21 cells in, so the left column has to become 64 for the same cell to stay
    // there.
    const QPoint pointer(151, 122);
    const GridGeometry::Cell before = grid()->MouseToCell(pointer);
    sendWheel(pointer, delta, Qt::ControlModifier);
    // Waits with the event loop running, since the zoom need not be done when sendWheel returns.
    QTRY_COMPARE(magnitude()->value(), expected);
    QCOMPARE(grid()->DefaultColWidth(), expected);
    const GridGeometry::Cell after = grid()->MouseToCell(pointer);
    QCOMPARE(after.col, before.col);
    QCOMPARE(after.row, before.row);
}

// Two notches before the first is served zoom by two steps.
void TestNavigation::wheelStepsAddUp() {
    openSample(6);
    grid()->setTopLeft(60, 30);
    const QPoint pointer(151, 122);
    const GridGeometry::Cell before = grid()->MouseToCell(pointer);
    sendWheel(pointer, 120, Qt::ControlModifier);
    sendWheel(pointer, 120, Qt::ControlModifier);
    QTRY_COMPARE(magnitude()->value(), 8);
    // Each notch zooms in a queued call: once the posted events are delivered, no third step
    // can follow.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(magnitude()->value(), 8);
    QCOMPARE(grid()->MouseToCell(pointer).col, before.col);
    QCOMPARE(grid()->MouseToCell(pointer).row, before.row);
}

// The zoom builds a new grid, whose current cell is not the hovered one: the first move after it
// makes the cell under the pointer current in one step, without scrolling to the old row first.
// The screen then shows the view the zoom left, and the hint tells of the cell under the pointer.
void TestNavigation::firstMoveAfterAZoomKeepsTheView() {
    resizeForm(QSize(1500, 900));
    openSample(6);
    m_form->applyParams(QStringLiteral("2"), QStringLiteral("6"), std::nullopt);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_End);
    const QPoint pointer = grid()->viewport()->rect().center();
    QVERIFY(movePointer(grid()->viewport(), pointer));
    sendWheel(pointer, 120, Qt::ControlModifier);
    QTRY_COMPARE(magnitude()->value(), 7);
    const int left = grid()->LeftCol();
    const int top = grid()->TopRow();
    const QPoint moved = pointer + QPoint(1, 0);
    // The current cell changes its look, and on a real X server's screen the hint follows the
    // pointer over the cells: both are left out of the pictures, where they stood before and
    // after the move.
    const auto hintPlace = [this] {
        const HintWindow* hint = m_form->hintWnd();
        return hint && hint->isVisible() ? hint->frameGeometry() : QRect();
    };
    const auto currentPlace = [this] { return grid()->CellRect(grid()->Col(), grid()->Row()); };
    const auto without = [this](QImage shown, const QRect& cells, const QRect& hints) {
        QPainter painter(&shown);
        painter.fillRect(cells, Qt::black);
        painter.fillRect(hints.translated(-grid()->viewport()->mapToGlobal(QPoint(0, 0))),
                         Qt::black);
        return shown;
    };
    // A real X server shows each paint a little later.
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    const QImage zoomed = onScreen(grid()->viewport());
    const QRect hintBefore = hintPlace();
    const QRect currentBefore = currentPlace();

    QVERIFY(movePointer(grid()->viewport(), moved));
    QCOMPARE(grid()->LeftCol(), left);
    QCOMPARE(grid()->TopRow(), top);
    const GridGeometry::Cell hovered = grid()->MouseToCell(moved);
    QCOMPARE(grid()->Col(), hovered.col);
    QCOMPARE(grid()->Row(), hovered.row);
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    const QRect hints = hintBefore | hintPlace();
    const QRect cells = currentBefore | currentPlace();
    // Under a window manager the new grid's scroll bar may show only now: the cells above it
    // are compared.
    const QImage now = onScreen(grid()->viewport());
    const QRect common = now.rect() & zoomed.rect();
    QCOMPARE(without(now, cells, hints).copy(common), without(zoomed, cells, hints).copy(common));
}

void TestNavigation::plainWheelDoesNotZoom() {
    openSample(6);
    sendWheel(QPoint(100, 100), -120, Qt::NoModifier);
    // A zoom would come in a queued call, which the posted events would have delivered.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(magnitude()->value(), 6);
}

// A drag over the chart moves it by the cells dragged; the strips and rulers follow on screen.
void TestNavigation::dragPansTheChartAndItsStrips() {
    openSample(6);
    grid()->setTopLeft(60, 30);
    const QPoint press(151, 122);
    QVERIFY(movePointer(grid()->viewport(), press));
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(grid()->viewport(), press + QPoint(-20, -10));
    QTest::mouseMove(grid()->viewport(), press + QPoint(-31, -19));
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, press + QPoint(-31, -19));
    QCOMPARE(grid()->LeftCol(), 65);
    QCOMPARE(grid()->TopRow(), 33);
    for (const char* name : {"pb", "pbc", "pbc1"}) {
        QWidget* strip = m_form->findChild<QWidget*>(name);
        QTRY_VERIFY2(showsItsFreshPaint(strip), name);
    }
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
}

void TestNavigation::zoomKeysKeepTheCurrentCell_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << 7;
    // On many keyboards plus is Shift with the equals key, so Ctrl with that key alone has to zoom
    // in too.
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << 7;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << 5;
}

void TestNavigation::zoomKeysKeepTheCurrentCell() {
    QFETCH(int, key);
    QFETCH(int, expected);
    openSample(6);
    grid()->setCol(80);
    grid()->setRow(45);
    // Comes after the current cell is set, so the view starts at column 60 and row 30 whatever
    // that selection did to the scrolling.
    grid()->setTopLeft(60, 30);
    // The cell's centre in pixels before the zoom; afterwards the same pixel must still hit column
    // 80, row 45.
    const QPoint place = grid()->CellRect(80, 45).center();
    QTest::keyClick(m_form.get(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(magnitude()->value(), expected);
    const GridGeometry::Cell after = grid()->MouseToCell(place);
    QCOMPARE(after.col, 80);
    QCOMPARE(after.row, 45);
}

void TestNavigation::zoomStaysInTheMagnitudeRange_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");
    QTest::newRow("above 12") << 12 << "aZoomIn";
    QTest::newRow("below 1") << 1 << "aZoomOut";
}

void TestNavigation::zoomStaysInTheMagnitudeRange() {
    QFETCH(int, start);
    QFETCH(QString, action);
    openSample(start);
    const QPointer<StringGrid> before = grid();
    m_form->findChild<QAction*>(action)->trigger();
    QCOMPARE(magnitude()->value(), start);
    QCOMPARE(grid(), before.data()); // no rebuild
}

void TestNavigation::fitChartPicksTheLargestMagnitudeThatFits() {
    m_form->openFile(QByteArrayLiteral(BORVEL_SAMPLE));
    m_form->applyParams(QStringLiteral("20"), QStringLiteral("60"), std::nullopt);
    m_form->findChild<QAction*>("aFitChart")->trigger();
    const int fitted = magnitude()->value();
    // The viewport's size as if no scroll bars were shown, which is the space a fitted chart has.
    const QSize view = grid()->maximumViewportSize();
    QVERIFY(fitted > 3);
    QVERIFY(grid()->ColCount() * fitted <= view.width());
    QVERIFY(grid()->RowCount() * fitted <= view.height());
    // Proves that no larger size fits: either the limit of 12 is reached, or one more pixel per
    // cell overflows in at least one direction. For example, 100 columns in 750 pixels fit at 7
    // (700) but not at 8 (800).
    QVERIFY(fitted == 12 || grid()->ColCount() * (fitted + 1) > view.width() ||
            grid()->RowCount() * (fitted + 1) > view.height());
    QCOMPARE(grid()->DefaultColWidth(), fitted);
}

// Where no magnitude fits, Fit says so and shows the whole chart in the overview, at magnitude 1
// with the overview's scale in the status bar.
void TestNavigation::fitChartGoesToTheOverviewWhenNothingFits() {
    openSample(3);
    m_form->applyParams(QStringLiteral("0.2"), std::nullopt, std::nullopt);
    m_form->findChild<QAction*>("aFitChart")->trigger();
    QCOMPARE(magnitude()->value(), 1);
    QCOMPARE(m_form->findChild<QStatusBar*>("stb")->currentMessage(),
             QStringLiteral("The chart does not fit the window even at magnitude 1"));
    const CellsPerPixel scale = grid()->cellsPerPixel();
    QVERIFY(scale.cols > 1 || scale.rows > 1);
    QCOMPARE(grid()->VisibleColCount(), grid()->ColCount());
    QCOMPARE(grid()->VisibleRowCount(), grid()->RowCount());
    auto* label = m_form->findChild<QLabel*>("lOverview");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(),
             QStringLiteral("Overview: %1 x %2 cells a pixel").arg(scale.cols).arg(scale.rows));
}

namespace {

// Closes of 100 and 110 by turns: at box 1 and reversal 3 every quote after the first starts a
// column, rising and falling by turns, on the same 11 rows.
void writeAlternating(const QString& path, int columns) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    QVERIFY(file);
    std::fputs("Date;Time;Open;High;Low;Close;Volume\n", file);
    for (int i = 0; i <= columns; ++i) {
        const double close = i % 2 ? 110.0 : 100.0;
        std::fprintf(file, "02.01.2024;%02d:%02d;%.3f;%.3f;%.3f;%.3f;%d\n", 10 + i / 60 % 10,
                     i % 60, close, close, close, close, 10 + i % 50);
    }
    std::fclose(file);
}

bool isColor(QRgb pixel, const QColor& color) {
    return pixel == color.rgb();
}

} // namespace

// A chart of thousands of columns that no magnitude shows whole: Fit shows it in the overview,
// three columns a pixel on rows of a pixel each, whose lines take the colour of each pixel's last
// column, rising and falling by turns. Hover, Go to latest and the zoom back in about the pointer
// work from there.
void TestNavigation::overviewShowsThousandsOfColumnsWhole() {
    resizeForm(QSize(1500, 700));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alternating.txt"));
    const auto open = [&](int columns) {
        writeAlternating(path, columns);
        m_form->openFile(QFile::encodeName(path));
        m_form->applyParams(QStringLiteral("1"), QStringLiteral("3"), std::nullopt);
    };
    // The rulers take the closes' width: the view's width is that of the same closes' chart.
    open(100);
    const int width = grid()->maximumViewportSize().width();
    const int columns = width * 5 / 2;
    QVERIFY(columns > 2000);
    open(columns);
    QCOMPARE(m_form->columns().Count(), columns);
    m_form->findChild<QAction*>("aFitChart")->trigger();
    QCOMPARE(magnitude()->value(), 1);
    QCOMPARE(grid()->cellsPerPixel(), (CellsPerPixel{3, 1}));
    QCOMPARE(QPoint(grid()->LeftCol(), grid()->TopRow()), QPoint(0, 0));
    QCOMPARE(grid()->VisibleColCount(), columns);

    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    const QImage shown = onScreen(grid()->viewport());
    const int lastPixel = (columns - 1) / 3;
    int rising = 0;
    int falling = 0;
    for (int x = 0; x <= lastPixel; ++x) {
        int marked = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const QRgb pixel = shown.pixel(x, y);
            rising += isColor(pixel, QColor(160, 255, 160));
            falling += isColor(pixel, QColor(255, 160, 160));
            marked += pixel != qRgb(255, 255, 255) && pixel != grid()->Color().rgb();
        }
        QVERIFY2(marked > 0, qPrintable(QString::number(x)));
    }
    QVERIFY2(rising > lastPixel / 3 && falling > lastPixel / 3,
             qPrintable(QStringLiteral("%1 %2").arg(rising).arg(falling)));
    QCOMPARE(shown.pixel(lastPixel + 1, 0), grid()->Color().rgb());

    // The hover tells of the last column under the pointer's pixel.
    const QPoint pointer(301, 1);
    QVERIFY(movePointer(grid()->viewport(), pointer));
    QTRY_VERIFY(m_form->hintWnd() && m_form->hintWnd()->isVisible());
    QCOMPARE(grid()->Col(), 301 * 3 + 2);
    QCOMPARE(m_form->crossX(), pointer.x());
    QVERIFY(!m_form->Hint().isEmpty());

    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_End);
    QCOMPARE(grid()->Col(), columns - 1);
    QVERIFY(grid()->viewport()->rect().contains(grid()->CellRect(columns - 1, grid()->Row())));

    // Back in, about the pointer: magnitude 1, the cells under the pointer those it showed.
    const GridGeometry::Cell before = grid()->MouseToCell(pointer);
    sendWheel(pointer, 120, Qt::ControlModifier);
    QTRY_COMPARE(grid()->cellsPerPixel(), CellsPerPixel{});
    QCOMPARE(magnitude()->value(), 1);
    QVERIFY(!m_form->findChild<QLabel*>("lOverview")->isVisible());
    const GridGeometry::Cell after = grid()->MouseToCell(pointer);
    QVERIFY2(std::abs(after.col - before.col) <= 3,
             qPrintable(QStringLiteral("%1 %2").arg(before.col).arg(after.col)));
    // The readouts describe the screen: the latest cell that End made current is out of view
    // now, and the cross-hair and the strips leave it.
    QVERIFY(!grid()->viewport()->rect().contains(grid()->CellRect(columns - 1, grid()->Row())));
    QTRY_VERIFY(m_form->crossX() < -1000);
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
    for (const char* name : {"pb", "pbc", "pbc1"})
        QTRY_VERIFY2(showsItsFreshPaint(m_form->findChild<QWidget*>(name)), name);
}

// Zoom out from magnitude 1 on a chart of thousands of columns on 11 rows: each step doubles the
// columns a pixel until they fit, while the rows, which fit, keep a pixel each.
void TestNavigation::zoomingOutKeepsTheRowsThatFit() {
    resizeForm(QSize(1500, 700));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alternating.txt"));
    writeAlternating(path, 20000);
    m_form->openFile(QFile::encodeName(path));
    m_form->applyParams(QStringLiteral("1"), QStringLiteral("3"), 1);
    QCOMPARE(m_form->columns().Count(), 20000);
    int steps = 0;
    while (grid()->VisibleColCount() < 20000 && steps++ < 20) {
        m_form->findChild<QAction*>("aZoomOut")->trigger();
        QCOMPARE(grid()->cellsPerPixel().rows, 1);
    }
    QCOMPARE(grid()->VisibleColCount(), 20000);
    QCOMPARE(grid()->VisibleRowCount(), grid()->RowCount());
    QVERIFY(grid()->cellsPerPixel().cols > 1);
}

void TestNavigation::shortcutsRunTheirCommands_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << "open";
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "refresh";
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << "refresh";
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "exit";
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << "help";
}

void TestNavigation::shortcutsRunTheirCommands() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    // A build deletes the grid before it makes the new one, which may take the same address:
    // only a guarded pointer tells the two apart.
    const QPointer<StringGrid> before = grid();
    QTest::keyClick(m_form.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_dialogs->openDialogs, effect == "open" ? 1 : 0);
    QCOMPARE(before.isNull(), effect == "refresh"); // every build brings a new grid
    QCOMPARE(m_form->isVisible(), effect != "exit");
    auto* help = m_form->findChild<QDialog*>("HelpWindow");
    QCOMPARE(help && help->isVisible(), effect == "help");
    if (help)
        QVERIFY(help->findChild<QLabel*>()->text().contains("REVERSAL"));
}

void TestNavigation::ctrlCInATextCopiesTheText_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("BOX") << "eBox";
    QTest::newRow("report") << "Memo1";
}

// The edits and the report keep Ctrl+C for their selected text; elsewhere it copies the chart.
void TestNavigation::ctrlCInATextCopiesTheText() {
    QFETCH(QString, name);
    openSample(3);
    // Emptied first so that text left from an earlier row cannot pass for a copy.
    QApplication::clipboard()->clear();
    auto* text = m_form->findChild<QWidget*>(name);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    // No image means the chart's copy command did not take the key; the text check then shows that
    // the field did.
    QVERIFY(QApplication::clipboard()->image().isNull());
    QVERIFY(!QApplication::clipboard()->text().isEmpty());
}

void TestNavigation::enterInAnEditRefreshes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("built");
    QTest::newRow("BOX") << "eBox"
                         << "2" << true;
    QTest::newRow("REVERSAL") << "eReverse"
                              << "40" << true;
    QTest::newRow("refused BOX") << "eBox"
                                 << "abc" << false;
}

// Enter applies the edit as the button does: a refused text shows its message and builds
// nothing.
void TestNavigation::enterInAnEditRefreshes() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, built);
    openSample(3);
    const QPointer<StringGrid> before = grid();
    QLineEdit* field = edit(name.toLatin1().constData());
    field->setFocus();
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(before.isNull(), built);
    QCOMPARE(m_dialogs->texts().isEmpty(), built);
    if (built)
        QCOMPARE(name == "eBox" ? m_form->box() : m_form->reversal(), text.toDouble());
}

// An arrow key moves the current cell; the hint, the cross-hair and the strips then show that
// cell as they show a hovered one, and the hint stays when the pointer is elsewhere.
void TestNavigation::keyedCellShowsHintAndStrips() {
    openSample(6);
    // A cell of the fifth column that links to a point, and the empty cell above its column.
    const CellRun run = m_form->cells().store().runs(4).front();
    int row = run.firstRow;
    while (grid()->cellLink(4, row) == NoLink)
        ++row;
    grid()->setFocus();
    grid()->setCol(3);
    grid()->setRow(row);
    const PaintCounter strip(m_form->findChild<QWidget*>("pbc"));
    QTest::keyClick(grid(), Qt::Key_Right);
    QCOMPARE(grid()->Col(), 4);
    QVERIFY(m_form->hotPoint() != nullptr);
    QCOMPARE(m_form->crossX(), grid()->CellRect(4, row).left());
    QCOMPARE(m_form->crossY(), grid()->CellRect(4, row).top());
    QVERIFY(m_form->Hint().startsWith("Cell: "));
    QVERIFY(m_form->hintWnd() && m_form->hintWnd()->isVisible());
    QTRY_VERIFY(strip.count() > 0);
    m_form->Timer1Timer();
    QVERIFY(m_form->hintWnd() != nullptr);

    // Up into the empty cells above the column: the column's hint.
    grid()->setRow(run.firstRow);
    QTest::keyClick(grid(), Qt::Key_Up);
    QVERIFY(m_form->hotPoint() == nullptr);
    QVERIFY(m_form->hotColumn() == &m_form->columns().GetPoint(4));
    QVERIFY(!m_form->Hint().isEmpty());
}

void TestNavigation::readoutsDescribeTheScreen_data() {
    QTest::addColumn<QString>("event");
    QTest::newRow("click, then End") << "click End";
    QTest::newRow("End") << "End";
    QTest::newRow("Ctrl+minus") << "zoom out";
    QTest::newRow("wheel") << "wheel";
}

// Whatever moved the view under a hovered cell, the cross-hair in the rulers and strips and the
// hint describe a cell wholly on screen: the cell under the pointer or the current cell, which
// the hover makes the same. End shows the latest cell's hint, as Home shows the first one's.
void TestNavigation::readoutsDescribeTheScreen() {
    QFETCH(QString, event);
    openSample(6);
    grid()->setFocus();
    // A mark in the view, whose column's strips and hint a move can leave stale.
    const CellRun run = m_form->cells().store().runs(80).front();
    grid()->setTopLeft(70, run.firstRow - 20);
    const QPoint mark = grid()->CellRect(80, run.firstRow).center();
    QVERIFY(movePointer(grid()->viewport(), mark));
    QVERIFY(m_form->hintWnd() && m_form->hintWnd()->isVisible());
    if (event == "click End")
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, mark);
    if (event.endsWith("End"))
        QTest::keyClick(grid(), Qt::Key_End);
    if (event == "zoom out")
        QTest::keyClick(m_form.get(), Qt::Key_Minus, Qt::ControlModifier);
    if (event == "wheel")
        sendWheel(mark, -120, Qt::NoModifier);
    QApplication::processEvents();

    const bool hinted = m_form->hintWnd() && m_form->hintWnd()->isVisible();
    if (event.endsWith("End")) {
        QVERIFY(hinted);
        QCOMPARE(grid()->Col(), m_form->columns().Count() - 1);
    }
    if (hinted) {
        const QRect cell = grid()->CellRect(grid()->Col(), grid()->Row());
        QVERIFY(grid()->viewport()->rect().contains(cell));
        QCOMPARE(m_form->crossX(), cell.left());
        QCOMPARE(m_form->crossY(), cell.top());
        const int link = grid()->cellLink(grid()->Col(), grid()->Row());
        if (link != NoLink)
            QCOMPARE(m_form->hotPoint(), &m_form->points().GetPoint(link));
    } else {
        QVERIFY(m_form->crossX() < -1000);
    }
    // The strips on screen show that state, painted after the event.
    for (const char* name : {"pb", "pbc", "pbc1"}) {
        QWidget* strip = m_form->findChild<QWidget*>(name);
        QTRY_VERIFY2(showsItsFreshPaint(strip), name);
    }
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestNavigation)
#include "test_navigation.moc"
