// Line rules of the hint text: how many lines a text has and how wide its widest line is.

#include "HintText.h"

#include <QTest>

using namespace borvel;

// Splitting, counting and measuring run on the same rows, so two of them that disagree about a
// line end cannot both pass.
class TestHintText : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestHintText::lines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("width"); // with every character 10 pixels wide

    QTest::newRow("empty text has no lines") << QString() << QStringList{} << 0;
    QTest::newRow("no line end") << "abc" << QStringList{"abc"} << 30;
    QTest::newRow("CR LF at the end starts no line") << "a\r\n" << QStringList{"a"} << 10;
    // Only CR directly before LF is one line end; in this order LF ends "a" and CR then ends an
    // empty second line.
    QTest::newRow("LF CR ends two lines") << "a\n\rb" << QStringList{"a", "", "b"} << 10;
    QTest::newRow("lone CR") << "ab\rc" << QStringList{"ab", "c"} << 20;
    QTest::newRow("lone LF") << "ab\nc" << QStringList{"ab", "c"} << 20;
    QTest::newRow("lone CR at the end") << "ab\r" << QStringList{"ab"} << 20;
    // The line before the CR LF counts although it is empty: one line of width 0, unlike the empty
    // text, which has none.
    QTest::newRow("only CR LF is one empty line") << "\r\n" << QStringList{""} << 0;
    QTest::newRow("CR then CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"} << 10;
    QTest::newRow("LF LF") << "a\n\nb" << QStringList{"a", "", "b"} << 10;
    QTest::newRow("widest line in the middle")
        << "ab\r\nabcd\r\nabc" << QStringList{"ab", "abcd", "abc"} << 40;
    // "Trend: a-b" has 10 characters, so the width is 100.
    QTest::newRow("column text with its final CR LF")
        << "Trend: a-b\r\nO: 1\r\nH: 2\r\nL: 3\r\nC: 4\r\nVolume: 5\r\n"
        << QStringList{"Trend: a-b", "O: 1", "H: 2", "L: 3", "C: 4", "Volume: 5"} << 100;
}

void TestHintText::lines() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(int, width);

    QCOMPARE(hintLines(text), expected);
    QCOMPARE(HintLineCount(text), expected.size());

    // Each line is measured on its own, without its line end.
    QStringList measured;
    const int widest = HintTextWidth(text, [&measured](const QString& line) {
        measured.append(line);
        return 10 * static_cast<int>(line.size());
    });
    QCOMPARE(widest, width);
    // The callback must see each line exactly once and in order; for the empty text it must not
    // run at all.
    QCOMPARE(measured, expected);
}

QTEST_APPLESS_MAIN(TestHintText)
#include "test_hint_text.moc"
