// Details of the window that break unseen: the focus frame of the current cell, the cut last
// column and row in a copy or an export of the visible part, a hint moved at the same size, the
// lines of a column's hint, Esc at either end of the read, and what a followed file's growth does
// to the volume bars and to the view's prices.

#include "AnalysisLayers.h"
#include "ChartExport.h"
#include "ChartPicture.h"
#include "ColumnBuilder.h"
#include "FakeDialogs.h"
#include "HintText.h"
#include "HintWindow.h"
#include "HoverText.h"
#include "LoadProgressBar.h"
#include "PaintCounter.h"
#include "ScreenPixels.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QSemaphore>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace borvel;

namespace {

const QByteArray Header = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";

QByteArray quote(int index, double close, int volume = 10) {
    return QStringLiteral("202401%1;%2;%3;%3;%3;%3;%4\n")
        .arg(1 + index / 100 % 28, 2, 10, QLatin1Char('0'))
        .arg(100000 + index % 60, 6, 10, QLatin1Char('0'))
        .arg(close, 0, 'f', 2)
        .arg(volume)
        .toLatin1();
}

// Closes that swing between 100 and 140 in steps of 1: a chart of many columns and rows.
QByteArray swingingQuotes(int count) {
    QByteArray text = Header;
    for (int i = 0; i < count; ++i) {
        const int step = i % 80;
        text += quote(i, 100 + (step < 40 ? step : 80 - step));
    }
    return text;
}

void writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    QVERIFY(file.open(mode));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Holds a load at its report of the given bytes read (0: the read is done, the parse not begun)
// until released.
class LoadGate {
public:
    explicit LoadGate(bool atFirstParse) : m_atFirstParse(atFirstParse) {}
    std::function<void(std::uint64_t)> hook() {
        return [this](std::uint64_t done) {
            m_lastDone = done;
            if ((done > 0) == m_atFirstParse && !m_held.exchange(true))
                m_release.acquire();
        };
    }
    bool held() const { return m_held; }
    // The bytes read at the last report of the load's progress.
    std::uint64_t lastDone() const { return m_lastDone; }
    void release() { m_release.release(); }

private:
    bool m_atFirstParse;
    std::atomic<bool> m_held{false};
    std::atomic<std::uint64_t> m_lastDone{0};
    QSemaphore m_release;
};

} // namespace

class TestWindowDetails : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theFocusFrameGoesWithTheFocus();
    void copyAndVisiblePartIncludeTheCutLastColumnAndRow();
    void aHintMovedAtTheSameSizeShowsItsNewText();
    void aColumnHintRunsIntoItsPatternLines();
    void escAtEitherEndOfTheReadLeavesAFailedLoad_data();
    void escAtEitherEndOfTheReadLeavesAFailedLoad();
    void volumeBarsRepaintWhenOnlyTheLastColumnGrows();
    void rowsAddedAtTheTopKeepTheViewsPrices();

private:
    QAction* action(const char* name) const {
        return m_form->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    void open(const QByteArray& text, int magnitude);
    // The picture of the cells in range, as the exports draw it.
    ChartPicture pictureOf(const GridGeometry::CellRange& range) const;
    // The cells that the viewport shows, the cut last column and row included.
    GridGeometry::CellRange shownCells() const;
    // Makes the viewport end in the middle of a column and of a row.
    void cutTheLastColumnAndRow();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestWindowDetails::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, FormatSettings{});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestWindowDetails::cleanup() {
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestWindowDetails::open(const QByteArray& text, int magnitude) {
    m_form->findChild<QSpinBox*>("SpinEdit1")->setValue(magnitude);
    writeFile(path("quotes.txt"), text, QIODevice::WriteOnly);
    m_form->openFile(QFile::encodeName(path("quotes.txt")));
    QVERIFY(m_dialogs->errors().isEmpty());
    QVERIFY(m_form->grid()->ColCount() > 0);
}

ChartPicture TestWindowDetails::pictureOf(const GridGeometry::CellRange& range) const {
    const StringGrid& grid = *m_form->grid();
    const int magnitude = grid.DefaultColWidth();
    return ChartPicture(grid, m_form->columns(), chartScale(m_form->points(), m_form->box()),
                        FormatSettings{}, range, QSize(magnitude, magnitude), m_form->font());
}

GridGeometry::CellRange TestWindowDetails::shownCells() const {
    const StringGrid& grid = *m_form->grid();
    const int cell = grid.DefaultColWidth();
    const QSize view = grid.viewport()->size();
    const auto last = [cell](int first, int pixels, int count) {
        return std::min(count - 1, first + (pixels + cell - 1) / cell - 1);
    };
    return {grid.LeftCol(), last(grid.LeftCol(), view.width(), grid.ColCount()), grid.TopRow(),
            last(grid.TopRow(), view.height(), grid.RowCount())};
}

void TestWindowDetails::cutTheLastColumnAndRow() {
    const StringGrid& grid = *m_form->grid();
    const int cell = grid.DefaultColWidth();
    for (int grow = 0; grow < 2 * cell; ++grow) {
        const QSize view = grid.viewport()->size();
        if (view.width() % cell != 0 && view.height() % cell != 0)
            return;
        m_form->resize(m_form->size() + QSize(1, 1));
        QTest::qWait(20);
    }
    QFAIL("the viewport does not cut a column and a row");
}

// With the focus the current cell has its dotted frame; without it the cell shows the selection
// highlight, and the frame goes from the screen.
void TestWindowDetails::theFocusFrameGoesWithTheFocus() {
    open(swingingQuotes(400), 16);
    StringGrid& grid = *m_form->grid();
    grid.setTopLeft(0, 0);
    // An empty cell, which the owner's drawing leaves as the grid paints it.
    int row = 0;
    while (row < grid.VisibleRowCount() && !grid.cellText(2, row).empty())
        ++row;
    QVERIFY(row < grid.VisibleRowCount());
    grid.setCol(2);
    grid.setRow(row);
    const QRect cell = grid.CellRect(2, row);
    const QColor frame(255 - grid.Color().red(), 255 - grid.Color().green(),
                       255 - grid.Color().blue());
    const QColor highlight = grid.palette().highlight().color();
    const auto topEdge = [&](const QColor& color) {
        const QImage shown = onScreen(grid.viewport());
        int count = 0;
        for (int x = cell.left(); x <= cell.right(); ++x)
            count += shown.pixelColor(x, cell.top()) == color;
        return count;
    };
    grid.setFocus();
    QTRY_VERIFY(grid.hasFocus());
    QTRY_VERIFY(topEdge(frame) > 0);
    QVERIFY(topEdge(highlight) == 0);
    m_form->findChild<QLineEdit*>("eBox")->setFocus();
    QTRY_VERIFY(!grid.hasFocus());
    QTRY_COMPARE(topEdge(highlight), cell.width());
    QCOMPARE(topEdge(frame), 0);
}

// The copy and the export of the visible part hold every cell the view shows, the column and the
// row that the view's edge cuts included.
void TestWindowDetails::copyAndVisiblePartIncludeTheCutLastColumnAndRow() {
    // A chart too tall for one image at any magnitude, its export offers the visible part, and
    // wider than the view: a rise from 100 to 300, then turns of ten boxes.
    QByteArray text = Header + quote(0, 100);
    for (int i = 1; i < 200; ++i)
        text += quote(i, i % 2 == 1 ? 300 : 299.9);
    open(text, 9);
    m_form->applyParams(QStringLiteral("0.01"), QStringLiteral("0.03"), std::nullopt);
    StringGrid& grid = *m_form->grid();
    QVERIFY(grid.RowCount() > 10000);
    cutTheLastColumnAndRow();
    QVERIFY(grid.ColCount() > grid.VisibleColCount() + 1);
    grid.setTopLeft(0, 5000);
    const ChartPicture expected = pictureOf(shownCells());
    const QSize size(static_cast<int>(expected.width()), static_cast<int>(expected.height()));

    QTest::keyClick(m_form.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->image().size(), size);

    m_dialogs->tooLargeAnswer = TooLargeChoice::VisibleOnly;
    m_dialogs->saveAnswer = path("visible.png");
    action("aExportImage")->trigger();
    QVERIFY(m_dialogs->texts().isEmpty());
    // The export writes the chart's title above the cells, the copy does not.
    ChartPicture titled = pictureOf(shownCells());
    titled.setTitle(m_form->chartTitle());
    QCOMPARE(QImage(path("visible.png")).size(),
             QSize(static_cast<int>(titled.width()), static_cast<int>(titled.height())));
    // Without the cut column and row the picture would be smaller.
    GridGeometry::CellRange whole = shownCells();
    --whole.lastCol;
    --whole.lastRow;
    QVERIFY(pictureOf(whole).width() < expected.width());
    QVERIFY(pictureOf(whole).height() < expected.height());
}

// A hint that moves to another cell keeps its size when the texts are as long: the screen shows
// the new text, not the old one carried along.
void TestWindowDetails::aHintMovedAtTheSameSizeShowsItsNewText() {
    HintWindow hint(m_form.get());
    const QSize size(160, 40);
    hint.ActivateHint(QRect(QPoint(100, 100), size), QStringLiteral("Close: 101.00"));
    QVERIFY(QTest::qWaitForWindowExposed(&hint));
    QTRY_COMPARE(onScreen(&hint), rgb(hint.grab().toImage()));
    const QImage before = onScreen(&hint);
    hint.ActivateHint(QRect(QPoint(300, 200), size), QStringLiteral("Close: 987.00"));
    QTRY_COMPARE(hint.pos(), QPoint(300, 200));
    QTRY_COMPARE(onScreen(&hint), rgb(hint.grab().toImage()));
    QVERIFY(onScreen(&hint) != before);
}

// The pattern lines follow a column's own lines at once, with no empty line between.
void TestWindowDetails::aColumnHintRunsIntoItsPatternLines() {
    open(swingingQuotes(400), 12);
    const QString column = columnText(m_form->columns().GetPoint(1), FormatSettings{});
    const QStringList own = hintLines(column);
    const QStringList lines =
        hintLines(appendHintLines(column, {QStringLiteral("Double top breakout (buy)")}));
    QVERIFY(!own.isEmpty() && !own.back().isEmpty());
    QCOMPARE(lines, own + QStringList{QStringLiteral("Double top breakout (buy)")});
}

void TestWindowDetails::escAtEitherEndOfTheReadLeavesAFailedLoad_data() {
    QTest::addColumn<bool>("duringTheRead");
    QTest::newRow("during the read") << true;
    QTest::newRow("after the read, as the chart is built") << false;
}

// Esc while the file is read stops the load before the parse: no quote is read. Esc once the
// quotes are read, while the load's thread builds the chart, still cancels the Open: the window
// is left as after a failed load, and Refresh says so.
void TestWindowDetails::escAtEitherEndOfTheReadLeavesAFailedLoad() {
    QFETCH(bool, duringTheRead);
    QByteArray text = Header;
    for (int i = 0; i < 80000; ++i)
        text += quote(i, 100 + (i % 400 < 200 ? i % 400 : 400 - i % 400) * 0.1);
    writeFile(path("large.txt"), text, QIODevice::WriteOnly);
    LoadGate gate(!duringTheRead);
    m_form->setLoadProgressHook(gate.hook());
    // Read in parts, the load reports the end of each part, the file's end the last.
    m_form->setThreads(4);
    m_dialogs->answerOpenWith(path("large.txt"));
    action("Action1")->trigger();
    QTRY_VERIFY(gate.held());
    if (duringTheRead) {
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
        gate.release();
    } else {
        // The rest of the parse and the build run on the load's thread while the window's
        // events wait: Esc comes once the read has reported the file's end, before the window
        // takes the loaded file.
        gate.release();
        QDeadlineTimer patience(30000);
        while (gate.lastDone() < static_cast<std::uint64_t>(text.size()) && !patience.hasExpired())
            QThread::msleep(2);
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
    }
    QTRY_VERIFY(!m_form->loading());
    QVERIFY(m_dialogs->errors().isEmpty());
    QVERIFY(!m_form->loadProgressBar()->isVisible());
    QCOMPARE(m_form->columns().Count(), 0);
    if (duringTheRead) {
        QCOMPARE(m_form->points().Count(), 0);
        return;
    }
    // Every quote was read: the Esc came after the read.
    QCOMPARE(m_form->points().Count(), 80000);
    QCOMPARE(m_form->points().AvgChange, -1.0);
    action("aRefresh")->trigger();
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY2(
        m_dialogs->errors().front().startsWith(QStringLiteral("The last file could not be loaded")),
        qPrintable(m_dialogs->errors().front()));
}

// Growth that adds a box and volume to the last column alone leaves the columns as many: the
// volume bars are painted again all the same, with the new volume.
void TestWindowDetails::volumeBarsRepaintWhenOnlyTheLastColumnGrows() {
    QByteArray text = Header;
    for (int i = 0; i < 12; ++i)
        text += quote(i, 100 + i);
    open(text, 16);
    m_form->applyParams(QStringLiteral("1"), QStringLiteral("3"), std::nullopt);
    m_form->followAction()->setChecked(true);
    QWidget* strip = m_form->findChild<QWidget*>("pb");
    const int columns = m_form->grid()->ColCount();
    const auto volume = m_form->columns().MaxVolume;
    QTRY_COMPARE(onScreen(strip), rgb(strip->grab().toImage()));
    const QImage before = onScreen(strip);
    const PaintCounter painted(strip);
    writeFile(path("quotes.txt"), quote(12, 112, 5000), QIODevice::Append);
    QTRY_VERIFY(m_form->columns().MaxVolume > volume);
    QCOMPARE(m_form->grid()->ColCount(), columns);
    QTRY_VERIFY(painted.count() > 0);
    QTRY_COMPARE(onScreen(strip), rgb(strip->grab().toImage()));
    QVERIFY(onScreen(strip) != before);
}

// Quotes above the chart's top add rows at the top: the cells move down, and the view moves
// with them, so that it shows the same prices.
void TestWindowDetails::rowsAddedAtTheTopKeepTheViewsPrices() {
    open(swingingQuotes(2000), 12);
    m_form->applyParams(QStringLiteral("1"), QStringLiteral("3"), std::nullopt);
    m_form->followAction()->setChecked(true);
    StringGrid& grid = *m_form->grid();
    QVERIFY(grid.ColCount() > grid.VisibleColCount() + 5);
    QVERIFY(grid.RowCount() > grid.VisibleRowCount());
    grid.setTopLeft(3, grid.RowCount() - grid.VisibleRowCount());
    const int top = grid.TopRow();
    const int rows = grid.RowCount();
    QVERIFY(top > 0);
    writeFile(path("quotes.txt"), quote(2000, 120) + quote(2001, 150), QIODevice::Append);
    QTRY_VERIFY(grid.RowCount() > rows);
    QCOMPARE(grid.TopRow(), top + grid.RowCount() - rows);
    QCOMPARE(grid.LeftCol(), 3);
}

QTEST_MAIN(TestWindowDetails)
#include "test_window_details.moc"
