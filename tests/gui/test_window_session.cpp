// The window's chart is the session's: a file opened in the window gives the same points,
// statistics, parameters, report, cells and column records as Open followed by Refresh in the
// engine, which borvel-print and the benchmarks run.

#include "ChartCells.h"
#include "ChartSession.h"
#include "FakeDialogs.h"
#include "MemoryStream.h"
#include "TForm1.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using namespace borvel;

namespace {

FormatSettings separators(char decimal) {
    FormatSettings settings;
    settings.decimalSeparator = decimal;
    return settings;
}

// The statistics of a list in declaration order.
template <class Point> QList<double> stats(const PointList<Point>& list) {
    // The position is the field's only name in a failure: a mismatch at index 8 is AvgChange, at
    // index 9 MaxVolume. Both lists must come through this function for the indexes to line up.
    return {list.MaxLow,  list.MaxClose, list.MaxHigh, list.MaxOpen,   list.MinLow,
            list.MinOpen, list.MinClose, list.MinHigh, list.AvgChange, list.MaxVolume};
}

QString recordText(const ColumnRecord& record) {
    // Seventeen significant digits are enough to tell any two different doubles apart, so equal
    // text means equal values: 0.1 is written as 0.10000000000000001. Both stamps go into one arg
    // call, so a percent sign in the first can't be taken for the place of the second.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(QString::fromStdString(std::string(record.TrendStart.view())),
             QString::fromStdString(std::string(record.TrendEnd.view())))
        .arg(record.Open, 0, 'g', 17)
        .arg(record.Close, 0, 'g', 17)
        .arg(record.High, 0, 'g', 17)
        .arg(record.Low, 0, 'g', 17)
        .arg(record.Volume, 0, 'g', 17);
}

QStringList records(const ColumnList& columns) {
    QStringList texts;
    for (std::int32_t i = 0; i < columns.Count(); ++i)
        texts << recordText(columns.GetPoint(i));
    return texts;
}

QStringList runs(const CellStore& cells) {
    // The size comes first, so that grids differing only in empty columns or rows at the end still
    // compare unequal.
    QStringList texts{QStringLiteral("%1 x %2").arg(cells.ColCount()).arg(cells.RowCount())};
    for (std::int32_t col = 0; col < cells.ColCount(); ++col) {
        for (const CellRun& run : cells.runs(col)) {
            // A run in column 2 over rows 5 to 9 begins "2:5-9", followed by its mark as a number
            // and its link.
            texts << QStringLiteral("%1:%2-%3 %4 %5")
                         .arg(col)
                         .arg(run.firstRow)
                         .arg(run.lastRow)
                         .arg(static_cast<int>(run.mark))
                         .arg(run.link);
        }
    }
    return texts;
}

} // namespace

class TestWindowSession : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs this with the test by the _data suffix and runs it first; the test then runs
    // once for each row.
    void windowChartEqualsSession_data();
    void windowChartEqualsSession();
};

void TestWindowSession::windowChartEqualsSession_data() {
    QTest::addColumn<QString>("path");
    // QFETCH must name the same type as the column, so the separator stays a char in both places.
    QTest::addColumn<char>("decimal");
    QTest::newRow("worked example") << QStringLiteral(BORVEL_GUI_FIXTURES "/worked.txt") << ',';
    QTest::newRow("wide range") << QStringLiteral(BORVEL_GUI_FIXTURES "/wide-range.txt") << ',';
    QTest::newRow("sample") << QStringLiteral(BORVEL_SAMPLE) << '.';
}

void TestWindowSession::windowChartEqualsSession() {
    QFETCH(QString, path);
    QFETCH(char, decimal);
    const FormatSettings settings = separators(decimal);

    // Declared before the form, which is built with it, so that it is destroyed after the form.
    FakeDialogs dialogs;
    TForm1 form(dialogs, settings);
    form.show();
    // The answer has to be in place before the trigger, which runs the connected handlers before
    // it returns.
    dialogs.answerOpenWith(path);
    form.findChild<QAction*>(QStringLiteral("Action1"))->trigger();
    // Any text the dialogs recorded ends the test here and becomes the failure message.
    QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join(u'\n')));

    ChartSession session;
    runSession(session, MemoryStream::loadFromFile(QFile::encodeName(path).toStdString(), 1), {},
               settings);
    QVERIFY(session.valid);

    QCOMPARE(form.points().Count(), session.points.Count());
    QCOMPARE(stats(form.points()), stats(session.points));
    QCOMPARE(form.box(), session.box);
    QCOMPARE(form.reversal(), session.reversal);
    QStringList report;
    for (const std::string& line : session.report)
        report << QString::fromStdString(line);
    // The raw text keeps U+2029 between paragraphs, where toPlainText would give newlines, so the
    // split below yields one entry per paragraph.
    const QString memo =
        form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->document()->toRawText();
    QCOMPARE(memo.split(QChar::ParagraphSeparator), report);
    QCOMPARE(runs(form.cells().store()), runs(session.grid));
    QCOMPARE(records(form.columns()), records(session.columns));
    QCOMPARE(stats(form.columns()), stats(session.columns));
    // The analysis too, and the status line that shows it.
    QVERIFY(form.analysis() && session.analysis);
    // Both analyses exist from here on, since a failed QVERIFY returns from the test.
    QVERIFY(form.analysis()->events == session.analysis->events);
    QVERIFY(form.analysis()->trendLines == session.analysis->trendLines);
    QVERIFY(form.analysis()->months == session.analysis->months);
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("stbAnalysis"))->text(),
             QString::fromStdString(session.analysis->status));
}

QTEST_MAIN(TestWindowSession)
#include "test_window_session.moc"
