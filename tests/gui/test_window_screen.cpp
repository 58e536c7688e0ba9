// What the main window's screen holds after an event: the strips, the grid and the histogram are
// read from the window's backing store once the event loop has run, and compared with what a
// fresh paint of the same widget gives. A widget that was not repainted after a change shows its
// old pixels there, where QWidget::grab() would paint it afresh and hide the fault.
// Also: the menus by keyboard, the magnitude, the rulers' width, one hint window at a time, file
// names that are not UTF-8 and long refused texts.

#include "BoxMethodDialog.h"
#include "ErrorDialog.h"
#include "FakeDialogs.h"
#include "HintWindow.h"
#include "PointerMove.h"
#include "ScreenPixels.h"
#include "StringGrid.h"
#include "StripPainter.h"
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <vector>

using namespace borvel;

namespace {

// A point and a thousands comma: a price such as 12719.09 reads "12,719.090".
FormatSettings pointSettings() {
    FormatSettings settings;
    settings.decimalSeparator = '.';
    settings.thousandsSeparator = ",";
    return settings;
}

// A quote file with the given closes (open, high and low around them) and volumes.
void writeQuotes(const QByteArray& path, const std::vector<double>& closes) {
    std::FILE* file = std::fopen(path.constData(), "wb");
    QVERIFY2(file, path.constData());
    std::fputs("Date;Time;Open;High;Low;Close;Volume\n", file);
    for (std::size_t i = 0; i < closes.size(); ++i) {
        const double close = closes[i];
        std::fprintf(file, "02.01.2024;%02zu:%02zu;%.3f;%.3f;%.3f;%.3f;%zu\n", 10 + i / 60 % 10,
                     i % 60, close, close + 0.5, close - 0.5, close, 10 + i * 37 % 200);
    }
    std::fclose(file);
}

// Flat runs broken by moves of four times the mean change: with the proposed box (the mean
// change) and reversal (three boxes) every move starts a new column, so a long series gives a
// chart far wider than the window.
std::vector<double> swings(int count, double low = 100.0) {
    const double pattern[] = {0, 40, 40, 40, 40, 0, 0, 0};
    std::vector<double> closes;
    for (int i = 0; i < count; ++i)
        closes.push_back(low + pattern[i % 8]);
    return closes;
}

// Three columns on a few rows, the chart of the worked example.
std::vector<double> small() {
    return {10, 13, 9, 12, 12, 12, 12, 12, 12, 12};
}

bool showsFreshPaint(QWidget* widget) {
    return showsItsFreshPaint(widget);
}

bool isRed(QRgb pixel) {
    return pixel == qRgb(255, 0, 0);
}

bool isInk(QRgb pixel) {
    return pixel != qRgb(255, 255, 255) && pixel != qRgb(0, 0, 255);
}

// A check in a helper ends only the helper: the test ends with it.
#define VERIFY_FRESH_PAINT(...)                                                                    \
    do {                                                                                           \
        verifyShowsFreshPaint(__VA_ARGS__);                                                        \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

} // namespace

class TestWindowScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpHistogramEndsAtTheGrid();
    void splitterDragRepaintsTheStrips();
    void scrollRepaintsTheHistogram();
    void refreshRepaintsTheHistogram();
    void pointerPastTheLastColumnRepaintsTheStrips();
    void openDiscardingThePointsRepaintsTheStrips();
    void stampsStayInsideTheStrips();
    void statusTextsStandInSectionsOfTheirOwn();
    void magnitudeRebuildsOnEveryTypedValue_data();
    void magnitudeRebuildsOnEveryTypedValue();
    void rulersFitTheWidestClose_data();
    void rulersFitTheWidestClose();
    void menuBarIs24PixelsHigh();
    void keyboardMenuIsNoExit_data();
    void keyboardMenuIsNoExit();
    void menuBarOnToAnotherControlChecksTheEdit();
    void oneHintWindowAtATime();
    void opensAFileWhoseNameIsNotUtf8_data();
    void opensAFileWhoseNameIsNotUtf8();
    void longRefusedTextIsShortened();

private:
    template <class T> T* child(const char* name) const {
        return m_form->findChild<T*>(QString::fromLatin1(name));
    }
    QWidget* widget(const char* name) const { return child<QWidget>(name); }
    StringGrid* grid() const { return m_form->grid(); }
    QByteArray quoteFile(const char* name, const std::vector<double>& closes) const;
    void showForm();
    void openSeries(const std::vector<double>& closes, int cellSize = 3);
    void hover(QPoint viewportPoint) { QVERIFY(movePointer(grid()->viewport(), viewportPoint)); }
    QPoint markCell() const;
    void verifyShowsFreshPaint(std::initializer_list<const char*> names);

    QTemporaryDir m_dir;
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestWindowScreen::init() {
    QCoreApplication::setApplicationName("Borvel");
    QVERIFY(m_dir.isValid());
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, pointSettings());
    // The strips and cells compared here are those of the chart itself; the analysis layers have
    // their own suite.
    m_form->setLayers({false, false, false, false});
    // They read the cells of the first column, where a chart opens without Start at latest.
    m_form->findChild<QAction*>("aStartAtLatest")->setChecked(false);
    // A move to where the pointer already is delivers nothing: start every test off the grid.
    QCursor::setPos(QPoint(0, 0));
}

void TestWindowScreen::cleanup() {
    m_form.reset();
    m_dialogs.reset();
}

QByteArray TestWindowScreen::quoteFile(const char* name, const std::vector<double>& closes) const {
    const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
    writeQuotes(path, closes);
    return path;
}

void TestWindowScreen::showForm() {
    m_form->move(0, 100);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestWindowScreen::openSeries(const std::vector<double>& closes, int cellSize) {
    showForm();
    child<QSpinBox>("SpinEdit1")->setValue(cellSize);
    m_form->openFile(quoteFile("series.txt", closes));
    QVERIFY(m_dialogs->errors().isEmpty());
    QVERIFY(m_form->columns().Count() > 0);
}

// The centre of the first mark cell of the first column.
QPoint TestWindowScreen::markCell() const {
    for (int row = 0; row < grid()->RowCount(); ++row)
        if (!grid()->cellText(0, row).empty())
            return grid()->CellRect(0, row).center();
    return {};
}

// Each named widget shows on screen what a fresh paint gives, once the event loop has run.
void TestWindowScreen::verifyShowsFreshPaint(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        QWidget* shown = qstrcmp(name, "sg") == 0 ? grid()->viewport() : widget(name);
        QTRY_VERIFY2(showsFreshPaint(shown), name);
    }
}

// Started with a file, as the command line does it: the window shows and then opens the file
// before the first paint. The first paint of the left ruler widens the right strip, which
// narrows the grid; the histogram must follow at once, not at the first hover.
void TestWindowScreen::startUpHistogramEndsAtTheGrid() {
    m_form->show();
    m_form->openFile(quoteFile("start.txt", swings(1200)));
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QVERIFY(m_form->columns().Count() > grid()->VisibleColCount());
    VERIFY_FRESH_PAINT({"pb", "pb1", "pbc", "pbc1"});

    // No bar lies right of the grid's cells, under the scroll bar or the right strip.
    const QImage bottom = onScreen(widget("pb"));
    const int cellsEnd = grid()->viewport()->mapTo(m_form.get(), QPoint(0, 0)).x() -
                         widget("pb")->mapTo(m_form.get(), QPoint(0, 0)).x() +
                         grid()->VisibleColCount() * grid()->DefaultColWidth();
    for (int x = cellsEnd; x < bottom.width(); ++x)
        QVERIFY2(!isRed(bottom.pixel(x, bottom.height() - 2)), qPrintable(QString::number(x)));
    QVERIFY(isRed(bottom.pixel(cellsEnd - 2, bottom.height() - 2)));

    // The first hover adds the cross-hair and the stamp above the bars' lowest rows, which stay
    // as they were.
    hover(markCell());
    VERIFY_FRESH_PAINT({"pb"});
    const QImage hovered = onScreen(widget("pb"));
    QVERIFY(hovered != bottom);
    const QRect lowRows(0, 40, bottom.width(), bottom.height() - 40);
    QCOMPARE(hovered.copy(lowRows), bottom.copy(lowRows));
}

// A drag of the left ruler's splitter moves the grid: the histogram, its caption and the
// cross-hair in the top and bottom strips move with it.
void TestWindowScreen::splitterDragRepaintsTheStrips() {
    openSeries(swings(1200));
    hover(markCell());
    VERIFY_FRESH_PAINT({"pb", "pb1", "pbc", "pbc1"});
    const int before = widget("pbc")->width();

    QWidget* handle = child<QSplitter>("Splitter3")->handle(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(1, 20));
    QTest::mouseMove(handle, QPoint(41, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(41, 20));
    const int dragged = widget("pbc")->width();
    QVERIFY2(dragged > before + 30, qPrintable(QString::number(dragged)));
    QTRY_COMPARE(widget("pbc1")->width(), dragged);
    VERIFY_FRESH_PAINT({"pb", "pb1", "pbc", "pbc1", "sg"});

    // The user's width stands at the next build.
    m_form->findChild<QAction*>("aRefresh")->trigger();
    QCOMPARE(widget("pbc")->width(), dragged);
}

void TestWindowScreen::scrollRepaintsTheHistogram() {
    openSeries(swings(1200));
    VERIFY_FRESH_PAINT({"pb"});
    const QImage before = onScreen(widget("pb"));
    grid()->horizontalScrollBar()->setValue(25);
    QCOMPARE(grid()->LeftCol(), 25);
    VERIFY_FRESH_PAINT({"pb", "sg"});
    QVERIFY2(onScreen(widget("pb")) != before, "the bars of other columns show");
}

// A rebuild in the same place: the new grid is as large as the old one and shows the same
// scroll bar all along (a chart taller than the window, a few columns wide), so only the
// command itself can repaint the histogram.
void TestWindowScreen::refreshRepaintsTheHistogram() {
    // A rise with a dip of five boxes: a reversal of three boxes turns at the dip, one of six
    // does not.
    std::vector<double> closes;
    for (double close = 100; close <= 600; close += 50)
        closes.push_back(close);
    for (double close = 550; close <= 1000; close += 50)
        closes.push_back(close);
    openSeries(closes, 12);
    const auto refresh = [this](const char* box, const char* reversal) {
        child<QLineEdit>("eBox")->setText(QString::fromLatin1(box));
        child<QLineEdit>("eReverse")->setText(QString::fromLatin1(reversal));
        m_form->findChild<QAction*>("aRefresh")->trigger();
        QVERIFY(m_dialogs->errors().isEmpty());
    };
    refresh("10", "30");
    QCOMPARE(m_form->columns().Count(), 3);
    VERIFY_FRESH_PAINT({"pb", "sg"});
    QVERIFY(grid()->verticalScrollBar()->isVisible());
    const QImage before = onScreen(widget("pb"));

    refresh("10", "60");
    QCOMPARE(m_form->columns().Count(), 1);
    VERIFY_FRESH_PAINT({"pb", "sg"});
    QVERIFY2(onScreen(widget("pb")) != before, "the new chart has other bars");
}

void TestWindowScreen::pointerPastTheLastColumnRepaintsTheStrips() {
    openSeries(small(), 10);
    hover(markCell());
    QVERIFY(m_form->hotPoint());
    VERIFY_FRESH_PAINT({"pb", "pb1", "pbc", "pbc1"});
    const QImage crossed = onScreen(widget("pb1"));

    hover(QPoint(grid()->ColCount() * 10 + 5, 15));
    QCOMPARE(m_form->crossX(), -10000);
    VERIFY_FRESH_PAINT({"pb", "pb1", "pbc", "pbc1"});
    QVERIFY2(onScreen(widget("pb1")) != crossed, "the cross-hair has left the strips");
}

// A failed open destroys the points that the hovered stamp and close came from: the strips stop
// showing them at once.
// End hovers the last column, one column in from the right edge: its time stamps in the top and
// bottom strips stand left of the cross-hair, wholly inside the strips, not cut at the window's
// edge.
void TestWindowScreen::stampsStayInsideTheStrips() {
    openSeries(swings(1200), 6);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_End);
    QVERIFY(m_form->hotPoint());
    VERIFY_FRESH_PAINT({"pb", "pb1"});
    for (const char* name : {"pb", "pb1"}) {
        const QImage strip = onScreen(widget(name));
        const int line = widget("pbc")->width() + m_form->crossX() + 5;
        QCOMPARE(strip.pixel(line, 0), qRgb(0, 0, 255));
        // The stamp is the dark ink of the strip's first text row.
        int left = 0;
        int right = 0;
        for (int y = 1; y < 16; ++y)
            for (int x = 0; x < strip.width(); ++x)
                if (qGray(strip.pixel(x, y)) < 128 && x != line)
                    (x < line ? left : right) += 1;
        QVERIFY2(left > 20, name);
        QCOMPARE(right, 0);
    }
}

// The status line and the method's note are two texts in panels of their own: a frame stands
// between them on screen, whatever their lengths.
void TestWindowScreen::statusTextsStandInSectionsOfTheirOwn() {
    showForm();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<BoxMethodDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("cbBoxMethod"));
        box->setCurrentIndex(box->findText(QStringLiteral("percent")));
        dialog->accept();
    });
    child<QAction>("aBoxMethod")->trigger();
    // No status line yet: no empty panel.
    QVERIFY(!widget("stbAnalysis")->isVisible());
    m_form->openFile(quoteFile("series.txt", swings(1200)));
    const QWidget* line = widget("stbAnalysis");
    const QWidget* method = widget("lMethod");
    QVERIFY(line->isVisible() && method->isVisible());
    VERIFY_FRESH_PAINT({"stb"});
    const QImage bar = onScreen(widget("stb"));
    for (const int x : {line->geometry().right(), method->geometry().left()}) {
        // A frame's edge: one colour from the text's top to its bottom, unlike the ground.
        const QRgb edge = bar.pixel(x, bar.height() / 2);
        QVERIFY2(edge != bar.pixel(x - 2, bar.height() / 2) ||
                     edge != bar.pixel(x + 2, bar.height() / 2),
                 qPrintable(QString::number(x)));
        for (int y = line->geometry().top() + 2; y < line->geometry().bottom() - 1; ++y)
            QCOMPARE(bar.pixel(x, y), edge);
    }
}

void TestWindowScreen::openDiscardingThePointsRepaintsTheStrips() {
    openSeries(small(), 10);
    hover(markCell());
    QVERIFY(m_form->hotPoint());
    VERIFY_FRESH_PAINT({"pb", "pb1", "pbc", "pbc1"});
    const QImage ruler = onScreen(widget("pbc"));

    m_dialogs->openAnswers << QFile::encodeName(m_dir.path()) + "/none.txt";
    m_dialogs->shown.clear();
    m_form->findChild<QAction*>("Action1")->trigger();
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(!m_form->hotPoint());
    VERIFY_FRESH_PAINT({"pb", "pb1", "pbc", "pbc1"});
    QVERIFY2(onScreen(widget("pbc")) != ruler, "the close has gone from the ruler");
}

void TestWindowScreen::magnitudeRebuildsOnEveryTypedValue_data() {
    QTest::addColumn<QString>("typed"); // after the text has been deleted
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<int>("cellSize");
    QTest::newRow("the value it had") << "3" << true << 3;
    QTest::newRow("a new value") << "5" << true << 5;
    QTest::newRow("nothing") << "" << false << 3;
}

void TestWindowScreen::magnitudeRebuildsOnEveryTypedValue() {
    QFETCH(QString, typed);
    QFETCH(bool, rebuilt);
    QFETCH(int, cellSize);
    openSeries(swings(400), 3);
    auto* spin = child<QSpinBox>("SpinEdit1");
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());
    auto* text = spin->findChild<QLineEdit*>();
    text->selectAll();
    QTest::keyClick(text, Qt::Key_Backspace);
    QCOMPARE(text->text(), QString());

    const QPointer<StringGrid> before = grid();
    QTest::keyClicks(text, typed);
    QCOMPARE(before.isNull(), rebuilt);
    QCOMPARE(grid()->DefaultColWidth(), cellSize);
    if (rebuilt)
        VERIFY_FRESH_PAINT({"pb", "sg"});
}

void TestWindowScreen::rulersFitTheWidestClose_data() {
    QTest::addColumn<std::vector<double>>("closes");
    QTest::addColumn<QString>("widest"); // the text of the widest close, or none
    QTest::newRow("small prices") << std::vector<double>{10, 13, 9, 12} << QString();
    QTest::newRow("five digits") << std::vector<double>{12600, 12719.09, 12650, 12700}
                                 << QStringLiteral("C: 12,719.090");
    QTest::newRow("eight digits") << std::vector<double>{12345600, 12345678.9, 12345650}
                                  << QStringLiteral("C: 12,345,678.900");
    QTest::newRow("negative") << std::vector<double>{-1000, -1100, -1200, -1300.5}
                              << QStringLiteral("C: -1,300.500");
}

// The close of the hovered point shows whole in both side strips: at each build they are made
// wide enough for the widest close of the series, and keep the form's 73 pixels for small prices.
void TestWindowScreen::rulersFitTheWidestClose() {
    QFETCH(std::vector<double>, closes);
    QFETCH(QString, widest);
    openSeries(closes, 10);
    const QFontMetrics metrics(widget("pbc")->font());
    const int expected = widest.isEmpty() ? 73 : metrics.horizontalAdvance(widest) + 2;
    QVERIFY(expected >= 73);
    QCOMPARE(widget("pbc")->width(), expected);
    QCOMPARE(widget("pbc1")->width(), expected);

    // Hover the widest close: its text starts inside the strip, so the strip's first pixel
    // column holds no ink, and the strips show it as painted.
    for (int col = 0; col < grid()->ColCount(); ++col)
        for (int row = 0; row < grid()->RowCount(); ++row) {
            const int link = grid()->cellLink(col, row);
            if (link == NoLink || widest.isEmpty() ||
                closeText(m_form->points().GetPoint(link).Close, pointSettings()) != widest)
                continue;
            hover(grid()->CellRect(col, row).center());
            VERIFY_FRESH_PAINT({"pbc", "pbc1", "sg"});
            for (const char* name : {"pbc", "pbc1"}) {
                const QImage strip = onScreen(widget(name));
                for (int y = 0; y < strip.height(); ++y)
                    QVERIFY2(!isInk(strip.pixel(0, y)), name);
            }
            return;
        }
    QVERIFY2(widest.isEmpty(), "the widest close is on the chart");
}

void TestWindowScreen::menuBarIs24PixelsHigh() {
    showForm();
    QCOMPARE(m_form->menuBar()->height(), 24);
    QCOMPARE(m_form->frameGeometry().size(), QSize(696, 480));
}

void TestWindowScreen::keyboardMenuIsNoExit_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu"); // the menu that opens, or none
    QTest::newRow("Alt") << int(Qt::Key_Alt) << QString();
    QTest::newRow("Alt+C") << int(Qt::Key_C) << QStringLiteral("&Chart");
}

// Opening a menu by keyboard, with a text in BOX that the exit check refuses, shows no message:
// the focus goes to the menu bar, which is no exit from the edit.
void TestWindowScreen::keyboardMenuIsNoExit() {
    QFETCH(int, key);
    QFETCH(QString, menu);
    showForm();
    auto* box = child<QLineEdit>("eBox");
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->setText(QStringLiteral("1,5"));
    if (key == Qt::Key_Alt)
        QTest::keyClick(box, Qt::Key_Alt);
    else
        QTest::keyClick(box, Qt::Key(key), Qt::AltModifier);
    QVERIFY2(m_dialogs->messages().isEmpty(), qPrintable(m_dialogs->messages().join(' ')));
    QCOMPARE(QApplication::focusWidget(), m_form->menuBar());
    if (!menu.isEmpty()) {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QCOMPARE(popup->title(), menu);
        popup->close();
    }
}

// From the menu bar, back to the edit is no exit; on to another control is.
void TestWindowScreen::menuBarOnToAnotherControlChecksTheEdit() {
    showForm();
    auto* box = child<QLineEdit>("eBox");
    auto* reverse = child<QLineEdit>("eReverse");
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->setText(QStringLiteral("1,5"));

    QTest::keyClick(box, Qt::Key_Alt);
    QCOMPARE(QApplication::focusWidget(), m_form->menuBar());
    QTest::keyClick(m_form->menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(m_dialogs->messages().isEmpty());

    QTest::keyClick(box, Qt::Key_Alt);
    QCOMPARE(QApplication::focusWidget(), m_form->menuBar());
    reverse->setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Неверный формат <1,5>")});
    QVERIFY(box->hasFocus());
}

// The hint window is reused: however many cells and columns the pointer passes, one window
// exists and shows.
void TestWindowScreen::oneHintWindowAtATime() {
    openSeries(small(), 10);
    const auto hintWindows = [this] { return m_form->findChildren<HintWindow*>(); };
    const QPoint cells[] = {markCell(), grid()->CellRect(1, 5).center(),
                            grid()->CellRect(2, 0).center(), markCell()};
    for (const QPoint& cell : cells) {
        hover(cell);
        QVERIFY(m_form->hintWnd());
        QCOMPARE(hintWindows().size(), 1);
        QCOMPARE(hintWindows().first(), m_form->hintWnd());
        int shown = 0;
        for (const QWidget* window : QApplication::topLevelWidgets())
            shown += qobject_cast<const HintWindow*>(window) && window->isVisible();
        QCOMPARE(shown, 1);
    }
    QVERIFY(movePointer(widget("pbc")));
    QVERIFY(hintWindows().isEmpty());
}

void TestWindowScreen::opensAFileWhoseNameIsNotUtf8_data() {
    QTest::addColumn<bool>("byDialog");
    QTest::newRow("named on the command line") << false;
    QTest::newRow("picked in the open dialog") << true;
}

// A file name is bytes: one that is no UTF-8 opens, and the caption shows it with replacement
// characters.
void TestWindowScreen::opensAFileWhoseNameIsNotUtf8() {
    QFETCH(bool, byDialog);
    showForm();
    const QByteArray path = quoteFile("\xff\xfe-quotes.txt", small());
    if (byDialog) {
        m_dialogs->openAnswers << path;
        m_form->findChild<QAction*>("Action1")->trigger();
    } else {
        m_form->openFile(path);
    }
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_form->points().Count(), 10);
    QCOMPARE(m_form->columns().Count(), 3);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Borvel file: \uFFFD\uFFFD-quotes.txt"));
    // The temporary folder cannot remove it by a text name either.
    QCOMPARE(std::remove(path.constData()), 0);
}

// The exit check quotes the refused text: a text of the edit's full 32,767 characters is cut in
// the middle, as the error dialog cuts its long messages.
void TestWindowScreen::longRefusedTextIsShortened() {
    showForm();
    auto* box = child<QLineEdit>("eBox");
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    const QString typed = QStringLiteral("a") + QString(32765, u'5') + QStringLiteral("z");
    box->setText(typed);
    QCOMPARE(box->text().size(), 32767);
    child<QLineEdit>("eReverse")->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_dialogs->messages().size(), 1);
    const QString message = m_dialogs->messages().first();
    QCOMPARE(message, shortenedMessage(QStringLiteral("Неверный формат <") + typed + u'>'));
    QVERIFY2(message.size() < 1100, qPrintable(QString::number(message.size())));
    QVERIFY(message.startsWith(QStringLiteral("Неверный формат <a555")));
    QVERIFY(message.endsWith(QStringLiteral("555z>")));
    QVERIFY(message.contains(QStringLiteral(" … ")));
}

QTEST_MAIN(TestWindowScreen)
#include "test_window_screen.moc"
