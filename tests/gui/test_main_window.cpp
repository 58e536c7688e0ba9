// The main window driven offscreen: opening files, building charts, the parameter checks, the
// hover hints and what the grid and the strips paint.

#include "AboutBox.h"
#include "CursorImage.h"
#include "CursorMargin.h"
#include "FakeDialogs.h"
#include "HintWindow.h"
#include "PaintCounter.h"
#include "PointerMove.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <deque>
#include <memory>
#include <sys/stat.h>

using namespace borvel;

namespace {

// The macro must expand to a string literal, because it is joined to "/" at compile time; a path
// held in a variable would not build here.
QString fixture(const char* name) {
    return QStringLiteral(BORVEL_GUI_FIXTURES "/") + QString::fromLatin1(name);
}

// A comma as decimal separator (the pattern of the edits uses it) and a no-break space, a
// multi-byte UTF-8 text, between the thousands.
FormatSettings commaSettings() {
    FormatSettings settings;
    settings.decimalSeparator = ',';
    settings.thousandsSeparator = "\xC2\xA0";
    return settings;
}

// The text ends without a line break, unlike the Trend text of an empty cell, which closes with
// one. The arg() overload with several strings replaces all markers in one pass, so a value that
// held a percent sign and a digit would stay as it is.
QString cellText(const char* stamp, const char* open, const char* high, const char* low,
                 const char* close) {
    return QStringLiteral("Cell: %1\r\nOpen: %2\r\nHigh: %3\r\nLow: %4\r\nClose: %5")
        .arg(QLatin1String(stamp), QLatin1String(open), QLatin1String(high), QLatin1String(low),
             QLatin1String(close));
}

// Exact equality, alpha included: qRgb() gives an opaque colour, so an antialiased or blended edge
// pixel does not count as red.
bool isRed(QRgb pixel) {
    return pixel == qRgb(255, 0, 0);
}

} // namespace

// Qt Test runs the private slots in their order of declaration. init() and cleanup() surround each
// of them and each row of a _data function, so no test sees a window that another one has changed.
// A function named like a test with _data added supplies its rows.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsAsTheFormDescribes();
    void refreshBeforeOpenBuildsEmptyGrid();
    void openShowsReportCaptionAndChart();
    void openShowsBusyWhileLoadingAndBuilding();
    void tallestGridScrollsToItsLastRow();
    void cancelledOpenChangesNothing();
    void failedOpenKeepsMarksButNoLinks_data();
    void failedOpenKeepsMarksButNoLinks();
    void refreshWithUnusableParameters_data();
    void refreshWithUnusableParameters();
    void buildErrorRestoresCursorAndStatus();
    void magnitudeRebuildsWithNewCellSize();
    void leavingAnEditChecksIt_data();
    void leavingAnEditChecksIt();
    void focusLeavingTheWindowIsNoExit_data();
    void focusLeavingTheWindowIsNoExit();
    void hoverShowsHint_data();
    void hoverShowsHint();
    void hoverPastLastColumnKeepsPointAndHint();
    void hintLiftedToGridHeight();
    void paintsCellsAndStrips();
    void hintDestroyedOrKept_data();
    void hintDestroyedOrKept();
    void timerTickChecksPointer_data();
    void timerTickChecksPointer();
    void aboutBoxCloses_data();
    void aboutBoxCloses();
    void exitClosesWindow();

private:
    // Finds a descendant by object name and type and gives null when there is none. Most callers
    // use the result unchecked, so renaming an object in the form crashes a test here instead of
    // failing a comparison.
    template <class T> T* child(const char* name) const {
        return m_form->findChild<T*>(QString::fromLatin1(name));
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    // Asks the form each time, because a build replaces the grid. A plain pointer kept across a
    // refresh would dangle, which is why the tests that compare grids hold a QPointer.
    StringGrid* grid() const { return m_form->grid(); }
    // Returns the lines of the report, one per paragraph. The raw text divides paragraphs with
    // U+2029 instead of a newline, hence the separator used for the split.
    QStringList reportLines() const {
        // The raw text keeps the no-break spaces that toPlainText() would turn into blanks.
        return child<QPlainTextEdit>("Memo1")->document()->toRawText().split(
            QChar::ParagraphSeparator);
    }
    // The helpers that check something return early on failure, but only from themselves: a failed
    // QCOMPARE or QVERIFY marks the test as failed and the calling test runs on with its next
    // line.
    void open(const QString& path);
    void openWorked(int cellSize = 10);
    void hover(int col, int row);
    void moveOverGrid(QPoint viewportPoint);
    // The geometry is worked out apart from the form's own code, so that the two can be compared.
    // The lift is the number of pixels by which the hint must sit higher than its normal place.
    QRect expectedHintGeometry(QPoint pointer, const QString& text, int lift = 0) const;
    int clientBottom(const QRect& hint) const;

    // The form is built on a reference to these dialogs, so they are declared first: members are
    // destroyed in reverse order, which takes the form away before them.
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestMainWindow::initTestCase() {
    // Without a name set here Qt would fall back to that of the test executable. It is set once,
    // before init() builds the first form.
    QCoreApplication::setApplicationName("Borvel");
}

void TestMainWindow::init() {
    // The dialogs come first because the form's constructor takes them by reference.
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, commaSettings());
    // The pixels checked here are those of the chart itself, which the analysis layers leave as
    // they are when they are off.
    m_form->setLayers({false, false, false, false});
    m_form->show();
    // The focus tests need an active window, since hasFocus() stays false for the widgets of an
    // inactive one. A failure here makes Qt Test skip the test function itself.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // A move to where the pointer already is delivers nothing: start every test off the grid.
    QCursor::setPos(QPoint(0, 0));
}

void TestMainWindow::cleanup() {
    // Same order as in the destructor: the form goes while the dialogs it was given still exist.
    m_form.reset();
    m_dialogs.reset();
}

void TestMainWindow::open(const QString& path) {
    // The answer has to be in place before the action is triggered, since the dialog is asked
    // during trigger(). It serves one question: a second trigger without a new answer counts as
    // cancelled, which cancelledOpenChangesNothing() relies on.
    m_dialogs->answerOpenWith(path);
    action("Action1")->trigger();
}

// The worked example: ten quotes whose mean change proposes box 1 and reversal 3, giving three
// columns (x at rows 1-4, 0 at rows 2-5, x at rows 2-5) on six rows.
void TestMainWindow::openWorked(int cellSize) {
    // The hints then stay clear of the right edge of the offscreen screen, which would move them.
    m_form->move(0, 100);
    // Set before the file is opened, because a change of the value rebuilds the chart and replaces
    // the grid. The spin box takes 1 to 12 and would clamp anything outside that.
    child<QSpinBox>("SpinEdit1")->setValue(cellSize);
    open(fixture("worked.txt"));
    QCOMPARE(grid()->ColCount(), 3);
    // The layout may settle later than the build, so this waits. The viewport must be wider than
    // the three columns, as several tests then point at the space to the right of them, for
    // example at x 35 with cells of 10.
    QTRY_VERIFY(grid()->viewport()->width() > 3 * cellSize);
}

void TestMainWindow::moveOverGrid(QPoint viewportPoint) {
    // The point is in viewport pixels. It must differ from the pointer's present place, or no move
    // event reaches the grid.
    QVERIFY(movePointer(grid()->viewport(), viewportPoint));
}

void TestMainWindow::hover(int col, int row) {
    // The centre keeps the pointer clear of cell borders, where a rounding of one pixel would pick
    // a neighbour. The cell has to be in view for its rectangle to be usable.
    moveOverGrid(grid()->CellRect(col, row).center());
}

// Needs a hint window on screen, since the text is measured with that window's own font metrics.
QRect TestMainWindow::expectedHintGeometry(QPoint pointer, const QString& text, int lift) const {
    const HintWindow* hint = m_form->hintWnd();
    // Skipping empty parts drops the piece after the closing line break of a Trend text. Its six
    // lines are thus counted as six and not seven, and the height becomes 6 * textHeight + 9.
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, hint->textWidth(line));
    // The distance below the pointer depends on the cursor's picture: the margin is computed from
    // the mask and the hot spot of the cross and from the system cursor height.
    const MonochromeCursor cross = MonochromeCursor::cross();
    CursorInfo info;
    info.hotSpot = cross.hotSpot();
    info.mask = cross.maskBitmap();
    // Screen y grows downwards, so a lift is subtracted.
    const int top = pointer.y() + CursorHeightMargin(info, systemCursorHeight()) - lift;
    // The left edge is 10 pixels right of the pointer. The width is that of the widest line plus
    // 10, which is why the lines are measured one by one.
    return QRect(pointer.x() + 10, top, widest + 10,
                 static_cast<int>(lines.size()) * hint->textHeight(text) + 9);
}

// The bottom edge of a hint as it was asked for (without the 4 pixels that the hint window adds),
// as a y of the form's client area.
int TestMainWindow::clientBottom(const QRect& hint) const {
    // The argument is in screen coordinates. Top plus height is the first y below the window;
    // taking off 4 gives the edge that the tests hold against the grid's height to decide whether
    // a lift is due.
    return m_form->mapFromGlobal(QPoint(hint.left(), hint.top() + hint.height() - 4)).y();
}

void TestMainWindow::startsAsTheFormDescribes() {
    // Looked up as plain QObject because the list mixes widgets, actions and a timer. It runs
    // first, so that a missing name is reported by name before the checks below use the objects.
    for (const char* name :
         {"Panel1",  "GroupBox1", "Label1",    "eBox",  "Label2",    "eReverse", "Button1",
          "Label3",  "SpinEdit1", "Panel3",    "Memo1", "Splitter1", "Panel2",   "pb1",
          "pb",      "pbc",       "Splitter3", "pbc1",  "sg",        "stb",      "Timer1",
          "Action1", "aRefresh",  "aExit",     "aAbout"})
        QVERIFY2(child<QObject>(name), name);

    QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Borvel"));
    QCOMPARE(m_form->frameGeometry(), QRect(222, 103, 696, 480));
    QCOMPARE(m_form->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(m_form->font().pixelSize(), 11);
    QCOMPARE(m_form->menuBar()->font().family(), QStringLiteral("Tahoma"));

    // The menus are flattened into one list: the title, then its items, with "-" for a separator.
    // An item that opens a further menu adds its own text and nothing from inside it.
    QStringList menu;
    for (QAction* title : m_form->menuBar()->actions()) {
        menu << title->text();
        for (QAction* item : title->menu()->actions())
            menu << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    // The form's menus and items keep their order; export, navigation and help come beside them.
    QCOMPARE(menu, QStringList({"&File",
                                "&Open...",
                                "&Follow file",
                                "&Recent files",
                                "-",
                                "Export chart &image...",
                                "Export &columns as CSV...",
                                "&Print...",
                                "-",
                                "&Exit",
                                "&Edit",
                                "&Copy chart",
                                "&Chart",
                                "Refersh",
                                "Box &method...",
                                "Go to &latest",
                                "&View",
                                "Zoom &in",
                                "Zoom &out",
                                "&Fit chart",
                                "Start at &latest",
                                "-",
                                "&Signals",
                                "&Trend lines",
                                "&Objectives",
                                "&Month markers",
                                "&Volume at price",
                                "-",
                                "&Axes",
                                "&X and O marks",
                                "-",
                                "&Dark",
                                "&Help",
                                "&Keys and controls...",
                                "&About..."}));
    QVERIFY(action("aFollow")->isCheckable());
    QVERIFY(!action("aFollow")->isChecked());
    QVERIFY(action("aStartAtLatest")->isCheckable());
    QVERIFY(action("aStartAtLatest")->isChecked());

    QCOMPARE(child<QGroupBox>("GroupBox1")->title(), QStringLiteral("Parameters"));
    QCOMPARE(child<QGroupBox>("GroupBox1")->height(), 124);
    QCOMPARE(child<QWidget>("Panel1")->width(), 185);
    const struct {
        const char* name;
        QRect geometry;
    } placed[] = {{"eBox", {60, 20, 105, 22}},
                  {"eReverse", {88, 43, 77, 22}},
                  {"Button1", {24, 72, 129, 17}},
                  {"SpinEdit1", {88, 96, 81, 23}}};
    for (const auto& control : placed)
        QCOMPARE(child<QWidget>(control.name)->geometry(), control.geometry);
    QCOMPARE(child<QLabel>("Label2")->pos(), QPoint(12, 48));
    QCOMPARE(child<QLabel>("Label3")->text(), QStringLiteral("Magnitude"));
    QCOMPARE(child<QLineEdit>("eBox")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>("eReverse")->text(), QStringLiteral("3"));
    QCOMPARE(child<QPushButton>("Button1")->text(), QStringLiteral("Refersh"));
    const auto* spin = child<QSpinBox>("SpinEdit1");
    QCOMPARE(spin->minimum(), 1);
    QCOMPARE(spin->maximum(), 12);
    QCOMPARE(spin->value(), 3);
    const auto* memo = child<QPlainTextEdit>("Memo1");
    QVERIFY(memo->isReadOnly());
    // Tab must pass over the report, so that it leads from edit to edit and button without
    // stopping in read-only text.
    QVERIFY(!(memo->focusPolicy() & Qt::TabFocus));

    // The strips around the grid: grid client x 0 lies at pbc's width + 3 in pb and pb1.
    const auto* pb = child<QWidget>("pb");
    const auto* pb1 = child<QWidget>("pb1");
    const auto* pbc = child<QWidget>("pbc");
    QCOMPARE(pb->height(), 54);
    QCOMPARE(pb1->height(), 16);
    QCOMPARE(pbc->width(), 73);
    QCOMPARE(pb1->x(), pb->x());
    // Compared with the contents rectangle, because the panel's frame takes its share of the full
    // width.
    QCOMPARE(pb->width(), child<QFrame>("Panel2")->contentsRect().width());
    // Both positions are taken in the coordinates of pb's parent. With pbc 73 pixels wide, grid x
    // 0 is at x 76 of the strip, the offset that paintsCellsAndStrips() counts on.
    QCOMPARE(grid()->mapTo(pb->parentWidget(), QPoint(0, 0)).x() - pb->x(), pbc->width() + 3);
    QCOMPARE(grid()->mapTo(m_form.get(), QPoint(0, 0)).y(), pbc->mapTo(m_form.get(), QPoint()).y());
    // Retried because the right-hand strip may get its final width only when pending layout events
    // are handled.
    QTRY_COMPARE(child<QWidget>("pbc1")->width(), pbc->width());
    QCOMPARE(child<QStatusBar>("stb")->height(), 19);

    const auto* timer = child<QTimer>("Timer1");
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 1000);

    QCOMPARE(grid()->ColCount(), 1);
    QCOMPARE(grid()->RowCount(), 1);
    // Column width and row height match the starting value of the spin box, 3, even before any
    // build.
    QCOMPARE(grid()->DefaultColWidth(), 3);
    QCOMPARE(grid()->DefaultRowHeight(), 3);
    QCOMPARE(grid()->Color(), QColor(249, 249, 249));
    QCOMPARE(grid()->viewport()->cursor().shape(), Qt::BitmapCursor);

    // The cross-hair starts at -1000, well off the strips. This differs from the -10000 it gets
    // when the pointer goes right of the last column, so the two states can be told apart.
    QCOMPARE(m_form->crossX(), -1000);
    QCOMPARE(m_form->crossY(), -1000);
    QVERIFY(!m_form->hintWnd());
    QVERIFY(m_form->Hint().isEmpty());
}

void TestMainWindow::refreshBeforeOpenBuildsEmptyGrid() {
    // The QPointer turns null when the grid is deleted, which is how the test sees that the build
    // made a new one.
    const QPointer<StringGrid> before = grid();
    QCOMPARE(before->cellModel(), &m_form->cells());
    action("aRefresh")->trigger();
    QVERIFY2(!before, "the build replaces the grid");
    QCOMPARE(grid()->cellModel(), &m_form->cells()); // the window's cells, which the grid shows
    QCOMPARE(grid()->ColCount(), 5);
    QCOMPARE(grid()->RowCount(), 5);
    QCOMPARE(grid()->DefaultColWidth(), 3);
    // With no quotes the report shows the values the search for extremes begins with: each minimum
    // is still one billion and each maximum still 0. The no-break spaces come from the thousands
    // separator of commaSettings().
    const QString billion = QStringLiteral("1\u00A0000\u00A0000\u00A0000,000");
    QCOMPARE(reportLines(),
             QStringList({"Count point = 0", "OPEN  max = 0,000", "OPEN  min = " + billion,
                          "HIGH  max = 0,000", "HIGH  min = " + billion, "LOW   max = 0,000",
                          "LOW   min = " + billion, "CLOSE max = 0,000", "CLOSE min = " + billion,
                          "Avg (High-Low) = -1,000", "Auto box = 1,000", "Auto reversal = 3,000"}));
    // The values come from the edits, which still hold their initial 1 and 3.
    QCOMPARE(m_form->box(), 1.0);
    QCOMPARE(m_form->reversal(), 3.0);

    // The whole strip is scanned, since with no columns there is no place where a bar could be
    // expected.
    const QImage strip = child<QWidget>("pb")->grab().toImage();
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            QVERIFY2(!isRed(strip.pixel(x, y)), "no volume bars without columns");
}

void TestMainWindow::openShowsReportCaptionAndChart() {
    openWorked();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Borvel file: worked.txt"));
    // Opening writes the proposed values back into the edits in the report's format with three
    // decimals, so the initial "1" becomes "1,000".
    QCOMPARE(child<QLineEdit>("eBox")->text(), QStringLiteral("1,000"));
    QCOMPARE(child<QLineEdit>("eReverse")->text(), QStringLiteral("3,000"));
    QCOMPARE(reportLines(),
             QStringList({"Count point = 10", "OPEN  max = 13,000", "OPEN  min = 9,000",
                          "HIGH  max = 13,200", "HIGH  min = 10,200", "LOW   max = 11,900",
                          "LOW   min = 8,800", "CLOSE max = 13,000", "CLOSE min = 9,000",
                          "Avg (High-Low) = 1,000", "Auto box = 1,000", "Auto reversal = 3,000"}));
    QCOMPARE(m_form->points().Count(), 10);
    QCOMPARE(grid()->RowCount(), 6);
    QCOMPARE(grid()->DefaultColWidth(), 10);
    QCOMPARE(m_form->columns().Count(), 3);
    QCOMPARE(m_form->columns().MaxVolume, 250.0);

    // A link is the index of the point that made the mark, counted from 0. The x marks in rows 1
    // to 4 of the first column all come from the quote with index 1, so one point can own several
    // cells. Blank cells hold an empty text and NoLink.
    const struct {
        int col, row;
        const char* mark;
        int link;
    } cells[] = {{0, 0, "", NoLink}, {0, 1, "x", 1}, {0, 4, "x", 1}, {0, 5, "", NoLink},
                 {1, 2, "0", 2},     {1, 5, "0", 2}, {2, 2, "x", 3}, {2, 5, "x", 3}};
    for (const auto& cell : cells) {
        QCOMPARE(grid()->cellText(cell.col, cell.row), std::string_view(cell.mark));
        QCOMPARE(grid()->cellLink(cell.col, cell.row), cell.link);
    }
    // Left over, an override cursor would keep the busy shape over the whole application, so its
    // absence is checked after a successful run too.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(child<QStatusBar>("stb")->currentMessage().isEmpty());
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::openShowsBusyWhileLoadingAndBuilding() {
    // The spy has to exist before the file is opened, because the messages come and go inside that
    // call and the status bar is empty again afterwards.
    QSignalSpy status(child<QStatusBar>("stb"), &QStatusBar::messageChanged);
    open(fixture("worked.txt"));
    QStringList messages;
    for (const QList<QVariant>& change : status)
        messages << change.at(0).toString();
    const QString wait = QStringLiteral("Ждите...");
    // Loading and building each set the message and clear it again, which makes two pairs. A null
    // QString equals an empty one, so it does not matter how the bar was cleared.
    QCOMPARE(messages, QStringList({wait, QString(), wait, QString()})); // the load, the build
    QVERIFY(!QApplication::overrideCursor());
}

void TestMainWindow::cancelledOpenChangesNothing() {
    openWorked();
    // An unchanged pointer shows that no build took place; a rebuilt grid would have made it null.
    const QPointer<StringGrid> before = grid();
    action("Action1")->trigger(); // the dialog answers with no file
    QCOMPARE(grid(), before.data());
    QCOMPARE(m_form->points().Count(), 10);
    QCOMPARE(m_form->columns().Count(), 3);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Borvel file: worked.txt"));
}

void TestMainWindow::failedOpenKeepsMarksButNoLinks_data() {
    QTest::addColumn<QString>("path");
    // An empty error means that the test looks just for the file name in the message, because the
    // rest of that wording comes from the system.
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("pointsLeft");
    QTest::newRow("missing file") << fixture("missing.txt") << QString() << 0;
    QTest::newRow("malformed number")
        << fixture("bad-number.txt")
        << QStringLiteral("'abc' is not a valid floating point value.\n"
                          "Line 3: 02.01.2024;10:05;abc;1;1;1;1")
        << 1;
    // Neither may freeze the window: a FIFO without a writer would block the open for ever, and
    // a device never ends.
    static const QTemporaryDir fifoDir;
    // The directory is static so that it outlives this function: a local one would be removed,
    // FIFO included, before the row runs.
    const QString fifo = fifoDir.filePath(QStringLiteral("fifo"));
    // An existing FIFO is accepted, since the directory is kept and this function may run more
    // than once in a process.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 || errno == EEXIST);
    QTest::newRow("FIFO") << fifo << fifo + QStringLiteral(" is not a regular file.") << 0;
    QTest::newRow("device") << QStringLiteral("/dev/zero")
                            << QStringLiteral("/dev/zero is not a regular file.") << 0;
}

void TestMainWindow::failedOpenKeepsMarksButNoLinks() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    QFETCH(int, pointsLeft);
    openWorked();
    // A hot point has to exist before the failed open, or its disappearance below would prove
    // nothing.
    hover(0, 2);
    QVERIFY(m_form->hotPoint());
    const QPointer<StringGrid> before = grid();

    open(path);
    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(m_dialogs->errorCaptions().first(), QStringLiteral("Borvel"));
    if (error.isEmpty())
        QVERIFY2(m_dialogs->errors().first().contains(QStringLiteral("missing.txt")),
                 qPrintable(m_dialogs->errors().first()));
    else
        QCOMPARE(m_dialogs->errors().first(), error);
    // Points and columns are emptied before the new file is read, so even a file that cannot be
    // opened costs the old data.
    QCOMPARE(m_form->points().Count(), pointsLeft);
    QCOMPARE(m_form->columns().Count(), 0);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Borvel file: worked.txt"));

    // The old chart stays on screen, but its cells no longer lead to the destroyed points.
    QCOMPARE(grid(), before.data());
    QVERIFY(!m_form->hotPoint());
    QVERIFY(!m_form->hotColumn());
    // All 3 x 6 cells are visited: a single link left behind would lead the next hover to a point
    // that is gone.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 6; ++row)
            QCOMPARE(grid()->cellLink(col, row), NoLink);
    QCOMPARE(grid()->cellText(0, 2), std::string_view("x"));
    // Another row than before, because a move to the same place delivers no event. The cross-hair
    // still follows the pointer, while hint and hot point stay empty.
    hover(0, 3);
    QVERIFY(!m_form->hotPoint());
    QVERIFY(!m_form->hotColumn());
    QVERIFY(m_form->Hint().isEmpty());
    QCOMPARE(m_form->crossY(), grid()->CellRect(0, 3).top());
}

void TestMainWindow::refreshWithUnusableParameters_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("error");
    QTest::newRow("not a number") << QStringLiteral("abc")
                                  << QStringLiteral("'abc' is not a valid floating point value.");
    // An empty error stands for a silent refusal: nothing is built and neither an error nor a
    // message appears. The limit lies above 0,001, while 0,01 is accepted in
    // tallestGridScrollsToItsLastRow().
    QTest::newRow("below the threshold") << QStringLiteral("0,001") << QString();
}

void TestMainWindow::refreshWithUnusableParameters() {
    QFETCH(QString, box);
    QFETCH(QString, error);
    openWorked();
    const QPointer<StringGrid> before = grid();
    child<QLineEdit>("eBox")->setText(box);
    action("aRefresh")->trigger();
    // The old grid must survive, so the parameters are checked before anything is torn down.
    QCOMPARE(grid(), before.data());
    QCOMPARE(m_dialogs->errors(), error.isEmpty() ? QStringList() : QStringList{error});
    if (!error.isEmpty())
        QCOMPARE(m_dialogs->errorCaptions(), QStringList{"Borvel"});
    QVERIFY(m_dialogs->messages().isEmpty());
}

void TestMainWindow::tallestGridScrollsToItsLastRow() {
    // The file is opened first because opening overwrites both edits with its proposals. The small
    // box is typed afterwards and takes effect with the refresh.
    open(fixture("tallest-range.txt"));
    // 0 to 21474836 in boxes of 0.01: 2,147,483,602 rows, just inside a 32-bit count.
    child<QLineEdit>("eBox")->setText(QStringLiteral("0,01"));
    child<QLineEdit>("eReverse")->setText(QStringLiteral("0,03"));
    action("aRefresh")->trigger();
    QVERIFY(m_dialogs->errors().isEmpty());
    // 21474836 / 0.01 gives 2,147,483,600 boxes and the grid has two rows more. That is 45 below
    // the largest 32-bit int, 2,147,483,647, so row arithmetic that adds a little too much would
    // overflow.
    QCOMPARE(grid()->RowCount(), 2147483602);

    // One past the last row is asked for on purpose. The grid has to hold the top row back so far
    // that the last row ends up as the lowest one fully shown, which the next check computes.
    grid()->setTopLeft(0, grid()->RowCount());
    const int lastRow = grid()->RowCount() - 1;
    QCOMPARE(grid()->TopRow() + grid()->VisibleRowCount() - 1, lastRow);
    // The rise to the second close marks the column from the first point's row, the last one, up.
    const QImage cells = grid()->viewport()->grab().toImage();
    // The bottom two rows and the top visible one are sampled, so an error in the row positions
    // shows at either end of the view.
    for (const int row : {lastRow, lastRow - 1, grid()->TopRow()}) {
        const QPoint centre = grid()->CellRect(0, row).center();
        QCOMPARE(QColor(cells.pixel(centre)), QColor(160, 255, 160));
    }
    QCOMPARE(grid()->cellLink(0, lastRow), 1);
}

void TestMainWindow::buildErrorRestoresCursorAndStatus() {
    // The proposed box suits this range, so the first build succeeds with one column. The failure
    // further down is then due to the small box alone.
    open(fixture("wide-range.txt"));
    QVERIFY(m_dialogs->errors().isEmpty());
    QCOMPARE(m_form->columns().Count(), 1);

    // 30 million in boxes of 0.01 needs more rows than the grid can count.
    child<QLineEdit>("eBox")->setText(QStringLiteral("0,01"));
    // 30,000,000 / 0.01 would be 3 billion rows, above the 2,147,483,647 that an int can hold.
    child<QLineEdit>("eReverse")->setText(QStringLiteral("0,03"));
    action("aRefresh")->trigger();
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(child<QStatusBar>("stb")->currentMessage().isEmpty());
    // A failed build leaves the same 5 x 5 grid as a refresh without data, and no column records.
    // The busy cursor and the status text must be gone as well, although the build ended in an
    // error.
    QCOMPARE(grid()->ColCount(), 5);
    QCOMPARE(grid()->RowCount(), 5);
    QCOMPARE(m_form->columns().Count(), 0);
}

void TestMainWindow::magnitudeRebuildsWithNewCellSize() {
    // 3 is the spin box's initial value, so setting it here changes nothing and the step to 5 is
    // the change under test.
    openWorked(3);
    const QPointer<StringGrid> before = grid();
    child<QSpinBox>("SpinEdit1")->setValue(5);
    QVERIFY2(!before, "the build replaces the grid");
    QCOMPARE(grid()->DefaultColWidth(), 5);
    QCOMPARE(grid()->DefaultRowHeight(), 5);
    QCOMPARE(grid()->ColCount(), 3);
    QCOMPARE(grid()->RowCount(), 6);

    const QPointer<StringGrid> rebuilt = grid();
    // An emptied spin box has no valid number. No new value may reach the chart from it, so the
    // grid stays the same object.
    child<QSpinBox>("SpinEdit1")->findChild<QLineEdit*>()->clear();
    QCOMPARE(grid(), rebuilt.data());
}

void TestMainWindow::leavingAnEditChecksIt_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("otherText"); // the text of the edit the focus goes to
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("stored");
    const QString format = QStringLiteral("Неверный формат <%1>");
    // The decimal separator is a comma here, so "1.5" does not fit the pattern, although it would
    // be a number under other settings.
    QTest::newRow("point") << "eBox"
                           << "1.5"
                           << "3" << format.arg("1.5") << 0.0;
    QTest::newRow("empty") << "eBox"
                           << ""
                           << "3" << format.arg("") << 0.0;
    QTest::newRow("too small") << "eReverse"
                               << "0,009"
                               << "1" << QStringLiteral("Слишком малое значение <0,009>") << 0.0;
    // A comma with no digits after it is accepted, and "5," is stored as 5.
    QTest::newRow("trailing comma") << "eBox"
                                    << "5,"
                                    << "3" << QString() << 5.0;
    // The second edit holds a bad text too. Sending the focus back makes that edit lose it in
    // turn, and this must not raise a second message.
    QTest::newRow("both refused, one message") << "eBox"
                                               << "1.5"
                                               << "x" << format.arg("1.5") << 0.0;
}

void TestMainWindow::leavingAnEditChecksIt() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, otherText);
    QFETCH(QString, message);
    QFETCH(double, stored);
    auto* left = child<QLineEdit>(qPrintable(edit));
    auto* other = child<QLineEdit>(edit == "eBox" ? "eReverse" : "eBox");
    // Filled before the focus arrives, so the edit that is entered already has its text when the
    // focus is sent back out of it.
    other->setText(otherText);
    left->setFocus();
    // Without real focus the edit would get no focus-out event below, and the check would not run.
    QTRY_VERIFY(left->hasFocus());
    left->setText(text);

    // The focus-out event is delivered inside this call, so the results can be read at once
    // without waiting.
    other->setFocus(Qt::TabFocusReason);
    // No file is opened and nothing refreshed in this test, so the fields still hold 0. A refused
    // text leaves that 0 in place, which is the value the rows expect.
    const double field = edit == "eBox" ? m_form->box() : m_form->reversal();
    QCOMPARE(field, stored);
    if (message.isEmpty()) {
        QVERIFY(m_dialogs->messages().isEmpty());
        QVERIFY(other->hasFocus());
    } else {
        QCOMPARE(m_dialogs->messages(), QStringList{message});
        QVERIFY(left->hasFocus());
    }
}

void TestMainWindow::focusLeavingTheWindowIsNoExit_data() {
    QTest::addColumn<int>("reason");
    QTest::newRow("another program") << int(Qt::ActiveWindowFocusReason);
    QTest::newRow("a menu") << int(Qt::PopupFocusReason);
}

void TestMainWindow::focusLeavingTheWindowIsNoExit() {
    QFETCH(int, reason);
    auto* box = child<QLineEdit>("eBox");
    box->setText(QStringLiteral("1.5"));
    // The event is sent by hand, because the reason is what decides here. The text "1.5" would be
    // refused on a normal exit, so the lack of a message shows that the check was not made.
    QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
    QApplication::sendEvent(box, &out);
    QVERIFY(m_dialogs->messages().isEmpty());
}

// A marked cell leads to its point and a blank cell to its column. In the first row, cell (0, 2)
// holds an x with link 1, so the hint shows the quote of 10:05. Cell (0, 0) is blank and gets the
// summary of column 0, from 10:00 to 10:05.
void TestMainWindow::hoverShowsHint_data() {
    QTest::addColumn<bool>("withChart");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("point");  // index in the points, -1 for none
    QTest::addColumn<int>("column"); // index in the column records, -1 for none
    QTest::addColumn<QString>("text");
    QTest::newRow("rising mark") << true << 0 << 2 << 1 << -1
                                 << cellText("02.01.2024 10:05", "10,000", "13,200", "9,900",
                                             "13,000");
    QTest::newRow("falling mark") << true << 1 << 5 << 2 << -1
                                  << cellText("02.01.2024 10:10", "13,000", "13,100", "8,800",
                                              "9,000");
    QTest::newRow("empty cell of the first column")
        << true << 0 << 0 << -1 << 0
        << QStringLiteral("Trend: 02.01.2024 10:00-02.01.2024 10:05 - UP\r\nO: 9,500\r\n"
                          "H: 13,200\r\nL: 9,400\r\nC: 13,000\r\nVolume: 250,000\r\n");
    QTest::newRow("empty cell of the last column")
        << true << 2 << 0 << -1 << 2
        << QStringLiteral("Trend: 02.01.2024 10:15-02.01.2024 10:45 - UP\r\nO: 9,000\r\n"
                          "H: 12,400\r\nL: 8,900\r\nC: 12,000\r\nVolume: 180,000\r\n");
    // Without a chart the grid has one cell, with neither a point nor a column behind it, so no
    // hint may appear.
    QTest::newRow("the cell of the form's grid") << false << 0 << 0 << -1 << -1 << QString();
}

void TestMainWindow::hoverShowsHint() {
    QFETCH(bool, withChart);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, point);
    QFETCH(int, column);
    QFETCH(QString, text);
    if (withChart)
        openWorked();
    const char* strips[] = {"pb", "pb1", "pbc", "pbc1"};
    // A deque does not move its elements when it grows at the end, so each counter stays at the
    // address where it was built. A vector would need to relocate them.
    std::deque<PaintCounter> painted;
    for (const char* strip : strips)
        painted.emplace_back(child<QWidget>(strip));

    hover(col, row);
    // Addresses are compared, not values: the hot point has to be the very element in the list, so
    // it must be dropped whenever the list is emptied.
    QCOMPARE(m_form->hotPoint(), point < 0 ? nullptr : &m_form->points().GetPoint(point));
    QCOMPARE(m_form->hotColumn(), column < 0 ? nullptr : &m_form->columns().GetPoint(column));
    QCOMPARE(m_form->Hint(), text);
    QCOMPARE(grid()->Col(), col);
    QCOMPARE(grid()->Row(), row);
    QCOMPARE(m_form->crossX(), grid()->CellRect(col, row).left());
    QCOMPARE(m_form->crossY(), grid()->CellRect(col, row).top());
    // Repaints are posted and merged by Qt, so each strip gets time to paint. All four carry a
    // part of the cross-hair and must follow a move.
    for (std::size_t i = 0; i < std::size(strips); ++i)
        QTRY_VERIFY2(painted[i].count() > 0, strips[i]);

    if (text.isEmpty()) {
        QVERIFY(!m_form->hintWnd());
        QVERIFY(!child<QTimer>("Timer1")->isActive());
        return;
    }
    const HintWindow* hint = m_form->hintWnd();
    QVERIFY(hint);
    QCOMPARE(hint->text(), text);
    QCOMPARE(hint->color(), QColor(230, 255, 230));
    const QRect expected = expectedHintGeometry(QCursor::pos(), text);
    // Makes sure that the plain geometry applies. If the window's layout changed so that a lift
    // became necessary, this fails with its reason instead of a puzzling rectangle.
    QVERIFY2(clientBottom(expected) <= grid()->height(), "the hint must not need lifting here");
    QCOMPARE(hint->geometry(), expected);
    QVERIFY(child<QTimer>("Timer1")->isActive());
}

void TestMainWindow::hoverPastLastColumnKeepsPointAndHint() {
    openWorked();
    hover(0, 2);
    const HintWindow* hint = m_form->hintWnd();
    QVERIFY(hint);
    const QRect placed = hint->geometry();
    const QString text = m_form->Hint();

    // x 35 is 5 pixels right of the three columns of 10, and y 25 lies level with row 2.
    moveOverGrid(QPoint(3 * 10 + 5, 25));
    QCOMPARE(m_form->crossX(), -10000);
    QCOMPARE(m_form->crossY(), -10000);
    QVERIFY(!m_form->hotColumn());
    // Just the column and the cross-hair are reset here. The point, the text and the window itself
    // stay until a timer tick or another widget removes the hint.
    QCOMPARE(m_form->hotPoint(), &m_form->points().GetPoint(1));
    QCOMPARE(m_form->Hint(), text);
    QCOMPARE(m_form->hintWnd(), hint);
    QCOMPARE(hint->geometry(), placed);
}

void TestMainWindow::hintLiftedToGridHeight() {
    // Larger cells put row 5 lower, and the window is then made only 240 pixels high, so a hint
    // below the pointer reaches past the grid's height.
    openWorked(12);
    m_form->resize(m_form->width(), 240);
    QTRY_VERIFY(grid()->height() < 150); // the layout has followed
    hover(1, 5);
    const QString text = m_form->Hint();
    const QPoint pointer = QCursor::pos();
    const QRect unlifted = expectedHintGeometry(pointer, text);
    // The excess is how far the unlifted hint would reach too low. Lifting it by exactly that much
    // puts its lower edge level with the grid's height.
    const int excess = clientBottom(unlifted) - grid()->height();
    QVERIFY2(excess > 0, "the hint must reach below the grid's height here");
    QCOMPARE(m_form->hintWnd()->geometry(), expectedHintGeometry(pointer, text, excess));
}

void TestMainWindow::paintsCellsAndStrips() {
    openWorked();
    hover(1, 0); // an empty cell becomes the current cell
    const int cell = 10;
    // Samples the centre of a cell, away from its borders, and asks for the grid's rectangle at
    // each call.
    const auto pixelOf = [&](const QImage& image, int col, int row) {
        return QColor(image.pixel(grid()->CellRect(col, row).center()));
    };
    const QImage cells = grid()->viewport()->grab().toImage();
    QCOMPARE(pixelOf(cells, 0, 2), QColor(160, 255, 160));
    QCOMPARE(pixelOf(cells, 1, 3), QColor(255, 160, 160));
    QCOMPARE(pixelOf(cells, 0, 0), QColor(Qt::white)); // the current row, another column
    QCOMPARE(pixelOf(cells, 1, 1), QColor(Qt::white)); // the current column, another row
    QCOMPARE(pixelOf(cells, 1, 0), grid()->palette().color(QPalette::Highlight));
    QCOMPARE(QColor(cells.pixel(3 * cell + 4, 4)), QColor(249, 249, 249)); // right of the cells

    // The cross-hair: 2 pixels right of the hovered cell's left edge in the top and bottom
    // strips, along its top edge in the side strips.
    const int pbcWidth = child<QWidget>("pbc")->width();
    // The 5 is the strip's offset of 3 against the grid plus the 2 pixels inside the cell. For
    // column 1, crossX is 10, and with pbc 73 wide the line is at 73 + 10 + 5 = 88.
    const int lineX = pbcWidth + m_form->crossX() + 5;
    const QImage bottom = child<QWidget>("pb")->grab().toImage();
    QCOMPARE(bottom.pixel(lineX, 0), qRgb(0, 0, 255));
    // In the bottom strip the line covers y 0 to 39 and ends there, though the strip is 54 high.
    // In the top strip it reaches the last pixel row, 15.
    QCOMPARE(bottom.pixel(lineX, 39), qRgb(0, 0, 255));
    QVERIFY(bottom.pixel(lineX, 40) != qRgb(0, 0, 255));
    const QImage top = child<QWidget>("pb1")->grab().toImage();
    QCOMPARE(top.pixel(lineX, 15), qRgb(0, 0, 255));
    for (const char* side : {"pbc", "pbc1"}) {
        const QImage strip = child<QWidget>(side)->grab().toImage();
        // The side strips begin at the same height as the grid, so crossY can be used without an
        // offset. Both ends are checked because the line must span the strip.
        QCOMPARE(strip.pixel(0, m_form->crossY()), qRgb(0, 0, 255));
        QCOMPARE(strip.pixel(strip.width() - 1, m_form->crossY()), qRgb(0, 0, 255));
    }

    // The histogram with the cross-hair moved off the strips: column volumes 250, 200 and 180
    // under a largest volume of 250 give bars of 40, 32 and 28 pixels, each one pixel narrower
    // than its column, standing on the strip's second-lowest row.
    moveOverGrid(QPoint(3 * cell + 5, 25));
    const QImage bars = child<QWidget>("pb")->grab().toImage();
    const int gridLeft = grid()->mapTo(child<QWidget>("Panel2"), QPoint(0, 0)).x();
    const int base = bars.height() - 2;
    // Each height is 40 * volume / 250 rounded down: 200 gives 32, and 180 gives 28.8 and thus 28.
    const int heights[] = {40, 32, 28};
    for (int i = 0; i < 3; ++i) {
        const int left = gridLeft + i * cell;
        QVERIFY(isRed(bars.pixel(left, base)));
        QVERIFY(isRed(bars.pixel(left + cell - 2, base)));
        QVERIFY(!isRed(bars.pixel(left + cell - 1, base)));
        // With a strip of 54 pixels the base is row 52, so the first bar of 40 fills rows 13 to
        // 52: row 13 must be red and row 12 must not.
        QVERIFY(isRed(bars.pixel(left + 4, base - heights[i] + 1)));
        QVERIFY2(!isRed(bars.pixel(left + 4, base - heights[i])), "bar too high");
        QVERIFY(!isRed(bars.pixel(left + 4, base + 1)));
    }
}

void TestMainWindow::hintDestroyedOrKept_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("destroyed");
    // The name of the row is also the object name of the widget to point at, so a new widget needs
    // just its name here.
    for (const char* control :
         {"Memo1", "GroupBox1", "Button1", "pb", "pb1", "pbc", "pbc1", "stb", "stbAnalysis"})
        QTest::newRow(control) << QString::fromLatin1(control) << true;
    QTest::newRow("refresh") << "refresh" << true;
    QTest::newRow("refused refresh") << "refused refresh" << true;
    QTest::newRow("message box") << "message box" << true;
    // Two places leave the hint alone: the edit of the box size and the splitter beside the grid.
    QTest::newRow("eBox") << "eBox" << false;
    QTest::newRow("Splitter3") << "Splitter3" << false;
}

void TestMainWindow::hintDestroyedOrKept() {
    QFETCH(QString, how);
    QFETCH(bool, destroyed);
    openWorked();
    hover(0, 2);
    QVERIFY(m_form->hintWnd());
    bool hintAtDialog = false;
    // Runs while a dialog is up and records whether the hint still exists at that moment. A check
    // after the dialog has closed could not tell whether the hint went before or after it.
    m_dialogs->onModal = [&] { hintAtDialog = m_form->hintWnd() != nullptr; };

    if (how == "refresh" || how == "refused refresh") {
        // The value is below the limit, so no build follows, yet hint and text must be gone all
        // the same.
        if (how == "refused refresh")
            child<QLineEdit>("eBox")->setText(QStringLiteral("0,001"));
        action("aRefresh")->trigger();
        QVERIFY(m_form->Hint().isEmpty());
    } else if (how == "message box") {
        auto* box = child<QLineEdit>("eBox");
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->setText(QStringLiteral("1.5"));
        child<QLineEdit>("eReverse")->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(!hintAtDialog, "the hint must go before the message box shows");
    } else if (how == "Memo1") {
        // The text area of a QPlainTextEdit is its viewport, a child widget, and that is what
        // receives the mouse moves.
        QVERIFY(movePointer(child<QPlainTextEdit>("Memo1")->viewport()));
    } else if (how == "GroupBox1") {
        QVERIFY(movePointer(child<QWidget>("GroupBox1"), QPoint(4, 60))); // left of its children
    } else if (how == "Splitter3") {
        const QWidget* pbc = child<QWidget>("pbc");
        // pbc ends at x 73 and the grid begins at 76, so x 74 hits the narrow gap in which the
        // splitter itself is under the pointer.
        QVERIFY(movePointer(child<QWidget>("Splitter3"), QPoint(pbc->width() + 1, 20)));
    } else {
        QVERIFY(movePointer(child<QWidget>(qPrintable(how))));
    }
    QCOMPARE(m_form->hintWnd() == nullptr, destroyed);
}

void TestMainWindow::timerTickChecksPointer_data() {
    QTest::addColumn<QPoint>("at"); // in grid client pixels; the cells cover 30 x 60
    QTest::addColumn<bool>("kept");
    // With cells of 10, the point (15, 45) is in column 1, row 4, while x 40 is 10 pixels beyond
    // the last column.
    QTest::newRow("over a cell") << QPoint(15, 45) << true;
    QTest::newRow("right of the cells") << QPoint(40, 20) << false;
}

void TestMainWindow::timerTickChecksPointer() {
    QFETCH(QPoint, at);
    QFETCH(bool, kept);
    openWorked();
    hover(0, 2);
    QVERIFY(child<QTimer>("Timer1")->isActive());
    moveOverGrid(at);
    // Moving within the grid must not remove the hint by itself, even right of the cells, so that
    // the tick below makes the difference.
    QVERIFY(m_form->hintWnd());
    // The handler is called directly, which spares the test the wait for the interval of 1000 ms.
    m_form->Timer1Timer();
    QCOMPARE(m_form->hintWnd() != nullptr, kept);
    QVERIFY(child<QTimer>("Timer1")->isActive());
}

void TestMainWindow::aboutBoxCloses_data() {
    QTest::addColumn<bool>("withEnter");
    QTest::newRow("Enter key") << true;
    QTest::newRow("OK button") << false;
}

void TestMainWindow::aboutBoxCloses() {
    QFETCH(bool, withEnter);
    TAboutBox about;
    m_form->setAboutBox(&about);
    openWorked();
    hover(0, 2);
    QVERIFY(m_form->hintWnd());

    bool shown = false;
    // Starts as true so that the test fails if the timer's function does not run at all.
    bool hintAtOpen = true;
    // Queued before the action is triggered, because trigger() does not return until the dialog
    // closes; the function then runs inside the dialog's own event loop. It stores what it sees
    // and leaves the checks for afterwards. The captured locals are still alive, since this
    // function is waiting in trigger().
    QTimer::singleShot(0, this, [&] {
        shown = QApplication::activeModalWidget() == &about;
        hintAtOpen = m_form->hintWnd() != nullptr;
        if (withEnter)
            QTest::keyClick(&about, Qt::Key_Return);
        else
            QTest::mouseClick(about.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    });
    // Should the dialog ignore both, this ends the modal loop so that the test fails, not hangs.
    QTimer::singleShot(5000, &about, &QDialog::reject);
    action("aAbout")->trigger();
    QVERIFY(shown);
    QVERIFY(!hintAtOpen);
    // Both ways must accept the dialog. The rescue timer rejects it, so a dialog that ignored key
    // or button shows up here as a wrong result.
    QCOMPARE(about.result(), int(QDialog::Accepted));
    QVERIFY(!about.isVisible());
}

void TestMainWindow::exitClosesWindow() {
    action("aExit")->trigger();
    QVERIFY(!m_form->isVisible());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
