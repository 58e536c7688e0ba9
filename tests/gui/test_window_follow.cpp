// File > Follow file: the lines the open file grows by extend the points, the report and the
// chart as a build of the whole file would have them; the view follows the new columns when it
// showed the last one; a replaced file is opened again.

#include "ChartSession.h"
#include "FakeDialogs.h"
#include "FileFollower.h"
#include "PaintCounter.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <sys/stat.h>

using namespace borvel;

namespace {

QList<QByteArray> sampleLines() {
    QFile sample(BORVEL_SAMPLE);
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = sample.readAll().split('\n');
    // A final newline leaves an empty last element: "a\nb\n" splits into "a", "b" and "". Kept, it
    // would add a blank line and put the line counts off by one.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Takes the lines from "from" up to but not including "to", so (0, 1500) followed by (1500, 2200)
// gives a file without a gap or a repeat.
QByteArray joined(const QList<QByteArray>& lines, qsizetype from, qsizetype to) {
    QByteArray text;
    for (qsizetype i = from; i < to; ++i)
        text += lines[i] + '\n';
    return text;
}

// WriteOnly empties an existing file first, Append keeps it. The file closes on return, which
// hands the bytes over to other readers. A failed check here marks the test as failed but returns
// just to the caller.
void writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    QVERIFY(file.open(mode));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestWindowFollow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void growthExtendsPointsReportAndChart();
    void theViewFollowsOnlyFromTheLastColumn_data();
    void theViewFollowsOnlyFromTheLastColumn();
    void aReplacedFileIsOpenedAgain();
    void growthWhileOffShowsWhenTurnedOn();
    void aTextOnItsWayInTheEditsIsLeftAlone();
    void aLineThatDoesNotReadOpensTheFileAgain();
    void aPathThatIsNoFileIsSaidOnceUntilItIsAFile();

private:
    QLineEdit* edit(const char* name) const {
        return m_form->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QAction* follow() const { return m_form->followAction(); }
    QStringList reportLines() const {
        return m_form->findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n');
    }
    void openPart(qsizetype lines);
    void append(qsizetype from, qsizetype to);
    // The window equals Open and Refresh of the whole file with the box and reversal shown.
    void expectWholeFileChart();
    bool viewSettled() const;

    // Element 0 is the header; the quotes start at 1.
    QList<QByteArray> m_lines;
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestWindowFollow::initTestCase() {
    QCoreApplication::setApplicationName("Borvel");
    m_lines = sampleLines();
    // The tests cut the sample at up to 2500 lines, and some append the rest, which must still
    // hold enough quotes to add columns. A failure here keeps the tests from running.
    QVERIFY(m_lines.size() > 3000);
    QVERIFY(m_dir.isValid());
}

void TestWindowFollow::init() {
    // The name differs by test function; the rows of a data-driven test share it, and openPart
    // overwrites what the row before left.
    m_path = m_dir.filePath(QStringLiteral("quotes-%1.txt").arg(QTest::currentTestFunction()));
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, FormatSettings{});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestWindowFollow::cleanup() {
    // The window was built on the dialogs, so it goes first.
    m_form.reset();
    m_dialogs.reset();
}

void TestWindowFollow::openPart(qsizetype lines) {
    writeFile(m_path, joined(m_lines, 0, lines), QIODevice::WriteOnly);
    m_form->openFile(QFile::encodeName(m_path));
    // The header is no point: 1500 lines make 1499 points. There is no wait, so openFile must have
    // finished a load of this size when it returns.
    QCOMPARE(m_form->points().Count(), lines - 1);
}

void TestWindowFollow::append(qsizetype from, qsizetype to) {
    // For example, append(1500, 2200) adds 700 quotes and takes the points from 1499 to 2199.
    writeFile(m_path, joined(m_lines, from, to), QIODevice::Append);
}

void TestWindowFollow::expectWholeFileChart() {
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    ChartSession whole;
    // The box and reversal come from the edits, so both must hold valid numbers when this is
    // called.
    runSession(whole, MemoryStream(file.readAll().toStdString()),
               {edit("eBox")->text().toStdString(), edit("eReverse")->text().toStdString()},
               FormatSettings{});
    QCOMPARE(m_form->points().Count(), whole.points.Count());
    QStringList report;
    for (const std::string& line : whole.report)
        report << QString::fromStdString(line);
    QCOMPARE(reportLines(), report);
    const CellStore& cells = m_form->cells().store();
    // The sizes are compared first, because the loop below asks both stores for the same columns.
    QCOMPARE(cells.RowCount(), whole.grid.RowCount());
    QCOMPARE(cells.ColCount(), whole.grid.ColCount());
    for (std::int32_t col = 0; col < whole.grid.ColCount(); ++col) {
        const auto shown = cells.runs(col);
        const auto built = whole.grid.runs(col);
        // With both ends given, std::equal also fails when one column has more runs than the
        // other.
        QVERIFY2(std::equal(shown.begin(), shown.end(), built.begin(), built.end()),
                 qPrintable(QStringLiteral("column %1").arg(col)));
    }
    QCOMPARE(m_form->columns().Count(), whole.columns.Count());
    QCOMPARE(m_form->columns().MaxVolume, whole.columns.MaxVolume);
    const std::int32_t last = whole.columns.Count() - 1;
    QCOMPARE(m_form->columns().GetPoint(last).TrendEnd.view(),
             whole.columns.GetPoint(last).TrendEnd.view());
    // The analysis of the grown chart, in the status line.
    QVERIFY(whole.analysis);
    QCOMPARE(m_form->findChild<QLabel*>("stbAnalysis")->text(),
             QString::fromStdString(whole.analysis->status));
}

// The grid's view has its final size: the rulers' width is laid out (the right strip ends at the
// edge of the grid's area), and each scroll bar shows exactly where the chart is larger than the
// view. A bar that appears or goes resizes the viewport in a later event.
bool TestWindowFollow::viewSettled() const {
    const auto* strip = m_form->findChild<QWidget*>("pbc1");
    const auto showsAsNeeded = [](const QScrollBar* bar) {
        return bar->isVisible() == (bar->maximum() > bar->minimum());
    };
    const StringGrid* grid = m_form->grid();
    return strip->geometry().right() == strip->parentWidget()->rect().right() &&
           showsAsNeeded(grid->horizontalScrollBar()) && showsAsNeeded(grid->verticalScrollBar());
}

void TestWindowFollow::growthExtendsPointsReportAndChart() {
    follow()->setChecked(true);
    openPart(1500);
    const QString box = edit("eBox")->text();
    const PaintCounter painted(m_form->grid()->viewport());
    append(1500, 2200);
    QTRY_COMPARE(m_form->points().Count(), 2199);
    expectWholeFileChart();
    // The box and reversal in force stay: no new proposal.
    QCOMPARE(edit("eBox")->text(), box);
    // The grown chart is on the screen: the grid painted after the growth.
    QTRY_VERIFY(painted.count() > 0);
    append(2200, m_lines.size());
    QTRY_COMPARE(m_form->points().Count(), m_lines.size() - 1);
    expectWholeFileChart();
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestWindowFollow::theViewFollowsOnlyFromTheLastColumn_data() {
    QTest::addColumn<bool>("atLastColumn");
    QTest::newRow("showing the last column") << true;
    QTest::newRow("scrolled back") << false;
}

void TestWindowFollow::theViewFollowsOnlyFromTheLastColumn() {
    QFETCH(bool, atLastColumn);
    m_form->findChild<QSpinBox*>("SpinEdit1")->setValue(12);
    follow()->setChecked(true);
    openPart(2000);
    StringGrid* grid = m_form->grid();
    // The window settles first: the rulers fit the closes, the scroll bars show.
    QTRY_VERIFY(viewSettled());
    QVERIFY(grid->ColCount() > grid->VisibleColCount());
    const int left = atLastColumn ? grid->ColCount() - grid->VisibleColCount() : 1;
    grid->setTopLeft(left, grid->TopRow());
    QTRY_VERIFY(viewSettled());
    QCOMPARE(grid->LeftCol(), left);
    QCOMPARE(grid->LeftCol() + grid->VisibleColCount() >= grid->ColCount(), atLastColumn);
    const int columns = grid->ColCount();
    append(2000, m_lines.size());
    QTRY_COMPARE(m_form->points().Count(), m_lines.size() - 1);
    QVERIFY(grid->ColCount() > columns);
    QCOMPARE(grid->LeftCol(), atLastColumn ? grid->ColCount() - grid->VisibleColCount() : left);
}

void TestWindowFollow::aReplacedFileIsOpenedAgain() {
    follow()->setChecked(true);
    openPart(2500);
    const QString box = edit("eBox")->text();
    const QString replacement = m_dir.filePath(QStringLiteral("replacement.txt"));
    writeFile(replacement, joined(m_lines, 0, 600), QIODevice::WriteOnly);
    // QFile::rename does not overwrite, so the old file has to go first. The replacement was
    // written in full under another name and takes the path in one step.
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QFile::rename(replacement, m_path));
    QTRY_COMPARE(m_form->points().Count(), 599);
    // Opened again: a new proposal for the new points, and their chart.
    QVERIFY(edit("eBox")->text() != box);
    expectWholeFileChart();
    // And followed on from there.
    append(600, 1200);
    QTRY_COMPARE(m_form->points().Count(), 1199);
    expectWholeFileChart();
}

void TestWindowFollow::growthWhileOffShowsWhenTurnedOn() {
    openPart(1500);
    QVERIFY(!m_form->follower()->following());
    append(1500, 1600);
    // Looks directly instead of waiting for a change that should not come: while following is off,
    // the 100 new lines must not be taken in.
    m_form->follower()->look();
    QCOMPARE(m_form->points().Count(), 1499);
    follow()->setChecked(true);
    // Compared without a wait: turning the action on has to catch up before setChecked returns.
    QCOMPARE(m_form->points().Count(), 1599);
    expectWholeFileChart();
}

void TestWindowFollow::aTextOnItsWayInTheEditsIsLeftAlone() {
    follow()->setChecked(true);
    openPart(1500);
    const QString box = edit("eBox")->text();
    // Typed, not yet left: no value of the window's.
    edit("eBox")->setText(QStringLiteral("12x"));
    append(1500, 1700);
    QTRY_COMPARE(m_form->points().Count(), 1699);
    QVERIFY(m_dialogs->errors().isEmpty());
    QCOMPARE(edit("eBox")->text(), QStringLiteral("12x"));
    edit("eBox")->setText(box);
    expectWholeFileChart();
}

void TestWindowFollow::aLineThatDoesNotReadOpensTheFileAgain() {
    follow()->setChecked(true);
    openPart(1500);
    // The Open again fails as Open fails, with the reader's message.
    writeFile(m_path, "20240102;100000;1;1;1;1x;1\n", QIODevice::Append);
    QTRY_COMPARE(m_dialogs->errors().size(), 1);
    QVERIFY2(m_dialogs->errors().front().contains(
                 QStringLiteral("'1x' is not a valid floating point value")),
             qPrintable(m_dialogs->errors().front()));
    // The file stays followed: once it is whole again, it opens.
    writeFile(m_path, joined(m_lines, 0, 1800), QIODevice::WriteOnly);
    QTRY_COMPARE(m_form->points().Count(), 1799);
    QCOMPARE(m_dialogs->errors().size(), 1);
    expectWholeFileChart();
}

// A folder or a FIFO at the followed path is said once, and opened once it is a file again: the
// follower asked for an Open at every look, and each Open's follower asked again, to a crash.
void TestWindowFollow::aPathThatIsNoFileIsSaidOnceUntilItIsAFile() {
    follow()->setChecked(true);
    QVERIFY(QDir().mkdir(m_path));
    m_form->openFile(QFile::encodeName(m_path));
    QCOMPARE(m_dialogs->errors().size(), 1);
    QTest::qWait(600);
    m_form->follower()->look();
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(QDir().rmdir(m_path));
    writeFile(m_path, joined(m_lines, 0, 600), QIODevice::WriteOnly);
    QTRY_COMPARE(m_form->points().Count(), 599);

    QStatusBar* status = m_form->statusBar();
    const QSignalSpy messages(status, &QStatusBar::messageChanged);
    QVERIFY(QFile::remove(m_path));
    QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    const QString said = m_path + QStringLiteral(" is not a regular file");
    QTRY_VERIFY(status->currentMessage().startsWith(said));
    QTest::qWait(600);
    m_form->follower()->look();
    const auto saidTimes = [&] {
        return std::count_if(messages.begin(), messages.end(), [&](const QList<QVariant>& shown) {
            return shown.value(0).toString().startsWith(said);
        });
    };
    QCOMPARE(saidTimes(), 1);
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(QFile::remove(m_path));
    writeFile(m_path, joined(m_lines, 0, 1200), QIODevice::WriteOnly);
    QTRY_COMPARE(m_form->points().Count(), 1199);
    expectWholeFileChart();
}

QTEST_MAIN(TestWindowFollow)
#include "test_window_follow.moc"
