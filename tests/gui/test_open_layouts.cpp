// The viewer's Open over files of other layouts: the status bar says which layout was read, or
// why a file gave no quotes, and the chart is that of the quotes.

#include "FakeDialogs.h"
#include "TForm1.h"

#include <QAction>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace borvel;

// Runs the form's Open action once per data row and compares the number of points and the status
// bar text with what the row expects. Each row's bytes go into a temporary file, whose path the
// fake dialogs hand to the form in place of a user's choice. A row passes only if no error dialog
// was recorded, so even a file without quotes must be reported through the status bar alone.
class TestOpenLayouts : public QObject {
    Q_OBJECT

private slots:
    void statusBarTellsWhatWasRead_data();
    void statusBarTellsWhatWasRead();
};

void TestOpenLayouts::statusBarTellsWhatWasRead_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("status");
    QTest::newRow("comma file") << QByteArray("Date,Close\n2024-01-03,11\n2024-01-02,10\n") << 2
                                << QStringLiteral(
                                       "Layout: comma-separated, header, decimal point, dates "
                                       "YYYY-MM-DD, no time, columns date=1 close=2, newest "
                                       "first (reversed), UTF-8");
    QTest::newRow("no quotes") << QByteArray("hello\nworld\n") << 0
                               << QStringLiteral(
                                      "No quotes: no line has the seven fields "
                                      "date;time;open;high;low;close;volume, and no other layout "
                                      "was recognised (first line: \"hello\")");
    // The line "h" gives no point, so two lines make one; the empty string expects no status
    // message for this layout.
    QTest::newRow("seven fields") << QByteArray("h\nd;t;1;2;0,5;1;7\n") << 1 << QString();
}

void TestOpenLayouts::statusBarTellsWhatWasRead() {
    QFETCH(QByteArray, file);
    QFETCH(int, points);
    QFETCH(QString, status);
    QTemporaryDir dir;
    QFile quotes(dir.filePath("quotes.csv"));
    QVERIFY(quotes.open(QIODevice::WriteOnly));
    quotes.write(file);
    // Closing flushes the buffered bytes, so the form reads the whole file when it opens it by
    // name.
    quotes.close();

    FakeDialogs dialogs;
    TForm1 form(dialogs, FormatSettings{',', "."});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The answer has to be in place before the trigger. The checks follow without waiting, so the
    // file must be read by the time trigger() returns.
    dialogs.answerOpenWith(quotes.fileName());
    form.findChild<QAction*>("Action1")->trigger();
    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join('\n')));
    QCOMPARE(form.points().Count(), points);
    QCOMPARE(form.findChild<QStatusBar*>("stb")->currentMessage(), status);
}

QTEST_MAIN(TestOpenLayouts)
#include "test_open_layouts.moc"
