// Chart > Box method...: the dialog's controls make the method, the window applies it at the
// next Refresh exactly as the engine's session builds it, and shows the method and the levels.

#include "BoxMethodDialog.h"
#include "ChartCells.h"
#include "ChartSession.h"
#include "FakeDialogs.h"
#include "MemoryStream.h"
#include "NumberText.h"
#include "ScreenPixels.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

using namespace borvel;

namespace {

// The form, the reference session and the expected texts all take these settings, so a comparison
// cannot fail over the decimal separator.
const FormatSettings PointNumbers{'.', ""};

// Gives null when the dialog has no child of that type and name. The callers use the result
// unchecked, so a control renamed in the dialog crashes the test instead of failing a check.
template <typename Widget> Widget* part(QWidget* dialog, const char* name) {
    return dialog->findChild<Widget*>(QString::fromLatin1(name));
}

// The text must match an entry exactly: for an unknown one findText() gives -1, which leaves the
// box with no choice at all.
void choose(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
}

} // namespace

// There is no init() or cleanup(): each test makes its own dialog or window, so none depends on
// what another left behind.
class TestBoxMethod : public QObject {
    Q_OBJECT

private slots:
    void dialogMakesTheMethod();
    void refreshAppliesTheMethod();
    void refusalIsNamedInTheStatusBar();
    void fieldsShowWhatTheChartWasBuiltWith();
};

void TestBoxMethod::dialogMakesTheMethod() {
    ChartMethod start;
    start.box = BoxMethod::Atr;
    start.atrPeriod = 14;
    start.exact = true;
    BoxMethodDialog dialog(start);
    // An untouched dialog gives back the method it was opened with.
    QCOMPARE(dialog.method(), start);
    // Only the chosen method's parameter is open; the reversal in boxes is open where the
    // method counts in boxes.
    QVERIFY(part<QSpinBox>(&dialog, "seAtrPeriod")->isEnabled());
    QVERIFY(!part<QLineEdit>(&dialog, "ePercent")->isEnabled());
    QVERIFY(part<QSpinBox>(&dialog, "seReversalBoxes")->isEnabled());
    choose(part<QComboBox>(&dialog, "cbBoxMethod"), QStringLiteral("fixed"));
    QVERIFY(!part<QSpinBox>(&dialog, "seReversalBoxes")->isEnabled());
    // The fixed box left the reversal closed above; this tick makes the method count in boxes, so
    // the 2 set next belongs to it.
    part<QCheckBox>(&dialog, "cbInBoxes")->setChecked(true);
    part<QSpinBox>(&dialog, "seReversalBoxes")->setValue(2);
    choose(part<QComboBox>(&dialog, "cbPrice"), QStringLiteral("high/low"));
    part<QCheckBox>(&dialog, "cbOneStepBack")->setChecked(true);
    part<QCheckBox>(&dialog, "cbExact")->setChecked(false);

    // The box and the exact flag stay at their defaults, which the dialog was brought back to. The
    // period of 14 is expected although atr is no longer chosen: the dialog keeps the parameter of
    // a method it leaves.
    ChartMethod expected;
    expected.atrPeriod = 14;
    expected.reversalBoxes = 2;
    expected.price = PriceSource::HighLow;
    expected.oneStepBack = true;
    QCOMPARE(dialog.method(), expected);
    QCOMPARE(methodStatusText(expected),
             QStringLiteral("Box method: fixed, reversal 2 boxes, high/low, one-step-back"));
    // The default method has no text to show, which is why the window's label starts hidden in the
    // next test.
    QVERIFY(methodStatusText(ChartMethod{}).isEmpty());
}

void TestBoxMethod::refreshAppliesTheMethod() {
    // Declared before the form, which calls it whenever an action needs a dialog, so it is
    // destroyed after the form.
    FakeDialogs dialogs;
    dialogs.answerOpenWith(QStringLiteral(BORVEL_SAMPLE));
    TForm1 form(dialogs, PointNumbers);
    form.show();
    form.findChild<QAction*>(QStringLiteral("Action1"))->trigger();
    QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
    auto* label = form.findChild<QLabel*>(QStringLiteral("lMethod"));
    // The form is already shown, so isVisible() tells the label's own state; before show() it
    // would be false for any child.
    QVERIFY(label && !label->isVisible());
    const std::int32_t fixedRows = form.cells().store().RowCount();

    // The dialog answers with percent boxes of 0.5%.
    QTimer::singleShot(0, [] {
        // The trigger below returns only when the dialog has closed, so the answer is queued
        // first. The zero timer fires in the dialog's own event loop, when the dialog is the
        // active modal widget.
        auto* dialog = qobject_cast<BoxMethodDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        choose(part<QComboBox>(dialog, "cbBoxMethod"), QStringLiteral("percent"));
        part<QLineEdit>(dialog, "ePercent")->setText(QStringLiteral("0.5"));
        dialog->accept();
    });
    form.findChild<QAction*>(QStringLiteral("aBoxMethod"))->trigger();
    QCOMPARE(form.chartMethod().box, BoxMethod::Percent);
    // OK applies the method at once.
    QVERIFY(form.cells().store().RowCount() != fixedRows);
    QVERIFY(label->isVisible());

    form.findChild<QAction*>(QStringLiteral("aRefresh"))->trigger();
    QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
    // The reference chart is built without the window, from the same file and the method the
    // window holds, so a difference below comes from the window's own path.
    ChartSession session;
    session.method = form.chartMethod();
    runSession(session, MemoryStream::loadFromFile(BORVEL_SAMPLE, 1), {}, PointNumbers);
    const CellStore& cells = form.cells().store();
    QCOMPARE(cells.RowCount(), session.grid.RowCount());
    QCOMPARE(cells.ColCount(), session.grid.ColCount());
    for (std::int32_t col = 0; col < cells.ColCount(); ++col) {
        const auto mine = cells.runs(col);
        const auto theirs = session.grid.runs(col);
        // Given both ends of both ranges, std::equal also fails when one column has more runs than
        // the other.
        QVERIFY(std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                           [](const CellRun& a, const CellRun& b) {
                               return a.firstRow == b.firstRow && a.lastRow == b.lastRow &&
                                      a.mark == b.mark && a.link == b.link;
                           }));
    }
    QVERIFY(label->isVisible());
    // The dialog's answer set only the method and the percentage, so the 3 boxes are the reversal
    // it started with.
    QCOMPARE(label->text(), QStringLiteral("Box method: percent 0.5%, reversal 3 boxes"));

    // The analysis reads the method's chart as the session does.
    QVERIFY(form.analysis() && session.analysis);
    QCOMPARE(form.analysis()->status, session.analysis->status);
    QVERIFY(form.analysis()->months == session.analysis->months);

    // The hint of a marked cell shows its row's level after the cell's own lines (the analysis
    // layers' lines follow).
    const CellRun& run = cells.runs(0).front();
    StringGrid* grid = form.grid();
    const QRect rect = grid->CellRect(0, run.firstRow);
    // The handler is called directly with the centre of the cell, so the hint does not depend on
    // where the real pointer stands.
    form.sgMouseMove(rect.center().x(), rect.center().y());
    const QString level = rowLevelText(session.scale().levelOfRow(run.firstRow), PointNumbers);
    // The line break in front of each text checks that it begins a line of its own after the
    // first.
    QVERIFY2(form.Hint().contains(QStringLiteral("\r\nVolume: ")), qPrintable(form.Hint()));
    QVERIFY2(form.Hint().contains(QStringLiteral("\r\n") + level), qPrintable(form.Hint()));
}

void TestBoxMethod::refusalIsNamedInTheStatusBar() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One heading line and a single quote, one short of the two that the average true range needs.
    file.write("h\nd;0;1;1;1;5;1\n");
    // Closing writes out the buffered bytes before the window reads the file.
    file.close();
    FakeDialogs dialogs;
    dialogs.answerOpenWith(path);
    TForm1 form(dialogs, PointNumbers);
    form.show();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<BoxMethodDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        choose(part<QComboBox>(dialog, "cbBoxMethod"), QStringLiteral("atr"));
        dialog->accept();
    });
    // The method is chosen while no file is open; the open that follows is the first build to use
    // it, and the one that is refused.
    form.findChild<QAction*>(QStringLiteral("aBoxMethod"))->trigger();
    form.findChild<QAction*>(QStringLiteral("Action1"))->trigger();
    // The refusal opens no message or error box; the label alone tells it. The period was not set,
    // so the text names the default of 20.
    QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lMethod"))->text(),
             QStringLiteral("Box method: atr 20, reversal 3 boxes | No chart: the average true "
                            "range needs at least two quotes."));
    // The grid still has 5 columns with no chart in it, so the empty column list is what shows
    // that nothing was built.
    QCOMPARE(form.cells().store().ColCount(), 5);
    QCOMPARE(form.columns().Count(), 0);
}

// Over a percent chart BOX shows the box of the chart's first row and REVERSAL the reversal in
// boxes, read-only, and the report says the same; Refresh still reads the user's texts, which
// come back with the fixed box. The edits on screen are repainted with the texts.
void TestBoxMethod::fieldsShowWhatTheChartWasBuiltWith() {
    FakeDialogs dialogs;
    dialogs.answerOpenWith(QStringLiteral(BORVEL_SAMPLE));
    TForm1 form(dialogs, PointNumbers);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<QAction*>(QStringLiteral("Action1"))->trigger();
    auto* box = form.findChild<QLineEdit*>(QStringLiteral("eBox"));
    auto* reversal = form.findChild<QLineEdit*>(QStringLiteral("eReverse"));
    const QString fixedBox = box->text();
    const QString fixedReversal = reversal->text();
    // Lets the pending paints happen before the picture is taken, as later pictures of the edit
    // are compared with it.
    QApplication::processEvents();
    const QImage fixedShown = onScreen(box);
    // Answers the dialog as in the tests above. The percentage is typed for the fixed box too,
    // where it plays no part.
    const auto applyMethod = [&form](const QString& name) {
        QTimer::singleShot(0, [name] {
            auto* dialog = qobject_cast<BoxMethodDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            choose(part<QComboBox>(dialog, "cbBoxMethod"), name);
            part<QLineEdit>(dialog, "ePercent")->setText(QStringLiteral("0.5"));
            dialog->accept();
        });
        form.findChild<QAction*>(QStringLiteral("aBoxMethod"))->trigger();
    };
    applyMethod(QStringLiteral("percent"));

    ChartSession session;
    session.method = form.chartMethod();
    runSession(session, MemoryStream::loadFromFile(BORVEL_SAMPLE, 1), {}, PointNumbers);
    // The size of a percent box changes with the level, so the expected text comes from the first
    // two rows alone: levels 100.5 and 100 would give a box of 0.5. The absolute value makes the
    // order of the levels irrelevant.
    const QString rowBox = QString::fromStdString(formatFixed3(
        fabsl(session.scale().levelOfRow(0) - session.scale().levelOfRow(1)), PointNumbers));
    QCOMPARE(box->text(), rowBox);
    QCOMPARE(reversal->text(), QStringLiteral("3"));
    QVERIFY(box->isReadOnly() && reversal->isReadOnly());
    const QString report = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
    QVERIFY2(report.contains(QStringLiteral("Auto box = ") + rowBox), qPrintable(report));
    // The report writes the reversal with three decimals where the edit shows a plain 3.
    QVERIFY2(report.contains(QStringLiteral("Auto reversal = 3.000")), qPrintable(report));
    // The repaint comes later than the change of text, hence the wait. An edit that was never
    // repainted would keep the old picture and fail here.
    QTRY_VERIFY(onScreen(box) != fixedShown);

    // A Refresh builds the same chart from the user's texts.
    const std::int32_t rows = form.cells().store().RowCount();
    form.findChild<QAction*>(QStringLiteral("aRefresh"))->trigger();
    QCOMPARE(form.cells().store().RowCount(), rows);
    QCOMPARE(box->text(), rowBox);

    applyMethod(QStringLiteral("fixed"));
    QCOMPARE(box->text(), fixedBox);
    QCOMPARE(reversal->text(), fixedReversal);
    QVERIFY(!box->isReadOnly() && !reversal->isReadOnly());
    // Equal pixels ask for more than the old text: whatever else changed in the look of the edit
    // over the percent chart must be undone as well.
    QTRY_VERIFY(onScreen(box) == fixedShown);
}

// The test class is declared in this source file, so the moc code for its Q_OBJECT has to be
// included after it.
QTEST_MAIN(TestBoxMethod)
#include "test_box_method.moc"
