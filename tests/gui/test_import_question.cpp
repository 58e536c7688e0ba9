// When Open asks how to read a file, and what the import preview shows of it, without a screen:
// files whose reading is certain open as ever, the uncertain ones and the refused ones ask, and
// a remembered choice is asked about only when it no longer reads the file.

#include "ImportQuestion.h"

#include <QtTest>

#include <optional>

using namespace borvel;

namespace {

const FormatSettings Settings{',', "."};

ImportQuestion questionOf(const char* text) {
    return ImportQuestion(text, true, Settings);
}

// Days and months all 12 or less: the order of the slash dates is assumed.
const char* const AmbiguousDays = "Date,Open,High,Low,Close,Volume\n"
                                  "01/02/2024,10,11,9,10.5,100\n"
                                  "01/03/2024,10.5,12,10,11,200\n"
                                  "02/03/2024,11,12,10.5,11.5,150\n";
const char* const Preamble = "Daily prices of ACME\n"
                             "Date,Open,High,Low,Close,Volume\n"
                             "2024-01-02,10,11,9,10.5,100\n"
                             "2024-01-03,10.5,12,10,11,200\n";
const char* const Wide = "Date,AAA,BBB\n"
                         "2024-01-02,10,20\n"
                         "2024-01-03,11,21\n"
                         "2024-01-04,12,19\n";

} // namespace

class TestImportQuestion : public QObject {
    Q_OBJECT

private slots:
    void asksOnlyWhereTheReadingIsOpen_data();
    void asksOnlyWhereTheReadingIsOpen();
    void rememberedChoiceAsksOnlyWhenItNoLongerReads();
    void previewSplitsTheLinesAndReadsTheChoice();
    void previewOfAWideFileReadsTheChosenColumn();
    void cutHeadEndsAtItsLastWholeLine();
};

void TestImportQuestion::asksOnlyWhereTheReadingIsOpen_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("asks");
    QTest::newRow("ambiguous day order") << QByteArray(AmbiguousDays) << true;
    QTest::newRow("title before the header") << QByteArray(Preamble) << true;
    QTest::newRow("several instruments") << QByteArray(Wide) << true;
    QTest::newRow("close-only line filled")
        << QByteArray("Date,Open,High,Low,Close\n2024-01-02,10,11,9,10.5\n"
                      "2024-01-03,,,,11\n2024-01-04,11,12,10,11.5\n")
        << true;
    QTest::newRow("line without a close skipped")
        << QByteArray("Date,Open,High,Low,Close\n2024-01-02,10,11,9,10.5\n"
                      "2024-01-03,10,11,9,null\n2024-01-04,11,12,10,11.5\n")
        << true;
    QTest::newRow("line ending before the volume")
        << QByteArray("Date,Close,Volume\n2024-01-02,10.5,100\n2024-01-03,11\n"
                      "2024-01-04,12,300\n2024-01-05,12.5,400\n")
        << true;
    QTest::newRow("known names over dates that do not read")
        << QByteArray("Date,Open,High,Low,Close\n20240102T1000,10,11,9,10.5\n"
                      "20240103T1000,10.5,12,10,11\n")
        << true;
    QTest::newRow("today's intraday line above daily ones")
        << QByteArray("Date,Close\n15:30,11\n2024-01-03,10\n2024-01-02,9\n") << true;
    QTest::newRow("prices out of order under every mapping")
        << QByteArray("Date,Open,High,Low,Close\n2024-01-02,10,9,11,10\n"
                      "2024-01-03,10,9,11,10\n")
        << true;
    QTest::newRow("certain comma file")
        << QByteArray("Date,Close\n2024-01-03,11\n2024-01-02,10\n") << false;
    QTest::newRow("day order decided by a day past 12")
        << QByteArray("Date,Close\n01/02/2024,10\n13/02/2024,11\n") << false;
    QTest::newRow("seven fields") << QByteArray("h\nd;t;1;2;0,5;1;7\n") << false;
    // The seven-field reader's own error is reported as ever, without the preview.
    QTest::newRow("seven fields with a bad number")
        << QByteArray("Date;Time;Open;High;Low;Close;Volume\n02.01.2024;10:00;1;1;1;1;1\n"
                      "02.01.2024;10:05;abc;1;1;1;1\n")
        << false;
    QTest::newRow("no layout at all") << QByteArray("hello\nworld\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestImportQuestion::asksOnlyWhereTheReadingIsOpen() {
    QFETCH(QByteArray, file);
    QFETCH(bool, asks);
    const ImportQuestion question(file.toStdString(), true, Settings);
    QCOMPARE(question.needsAsking(std::nullopt), asks);
}

void TestImportQuestion::rememberedChoiceAsksOnlyWhenItNoLongerReads() {
    // The user took the detected reading of the ambiguous file: it is not asked again.
    QVERIFY(!questionOf(AmbiguousDays).needsAsking(ImportChoices{}));
    ImportChoices closes;
    closes.column = "BBB";
    QVERIFY(!questionOf(Wide).needsAsking(closes));
    // The file lost the column the choice reads.
    closes.column = "CCC";
    QVERIFY(questionOf(Wide).needsAsking(closes));
    // Not even a file read with certainty reads by columns it does not have.
    ImportChoices columns;
    columns.dateColumn = 0;
    columns.closeColumn = 5;
    QVERIFY(questionOf("Date,Close\n2024-01-03,11\n2024-01-02,10\n").needsAsking(columns));
}

void TestImportQuestion::previewSplitsTheLinesAndReadsTheChoice() {
    const ImportQuestion question = questionOf(AmbiguousDays);
    const ImportPreview detected = question.preview({});
    QVERIFY(detected.problem.empty());
    QVERIFY(detected.assumed());
    QCOMPARE(detected.lines.size(), std::size_t{4});
    QCOMPARE(detected.lines[1],
             (std::vector<std::string>{"01/02/2024", "10", "11", "9", "10.5", "100"}));
    QCOMPARE(detected.lineNumbers, (std::vector<std::size_t>{1, 2, 3, 4}));
    QCOMPARE(detected.quotes.size(), std::size_t{3});
    // Month first, as the reader assumes until a value decides.
    QCOMPARE(detected.quotes[0].Stamp.view(), std::string_view("20240102 000000"));
    QVERIFY2(detected.readAs.find("dates M/D/YYYY") != std::string::npos, detected.readAs.c_str());

    ImportChoices dayFirst;
    dayFirst.dateOrder = DateOrder::DayMonthYear;
    const ImportPreview chosen = question.preview(dayFirst);
    QVERIFY(chosen.problem.empty());
    QCOMPARE(chosen.quotes[0].Stamp.view(), std::string_view("20240201 000000"));

    // Columns that break the order of the prices are the reader's refusal, said in the preview.
    ImportChoices swapped;
    swapped.dateColumn = 0;
    swapped.openColumn = 1;
    swapped.highColumn = 3;
    swapped.lowColumn = 2;
    swapped.closeColumn = 4;
    const ImportPreview refused = question.preview(swapped);
    QVERIFY(refused.quotes.empty());
    QVERIFY(refused.layoutProblem);
    QVERIFY2(refused.problem.find("do not hold prices in their order") != std::string::npos,
             refused.problem.c_str());
}

void TestImportQuestion::previewOfAWideFileReadsTheChosenColumn() {
    const ImportQuestion question = questionOf(Wide);
    const ImportPreview refused = question.preview({});
    QVERIFY(refused.layoutProblem);
    QVERIFY2(refused.problem.find("several instruments") != std::string::npos,
             refused.problem.c_str());
    QVERIFY(refused.layout);
    QCOMPARE(refused.layout->headerNames, (std::vector<std::string>{"Date", "AAA", "BBB"}));
    QCOMPARE(refused.lines.size(), std::size_t{4});

    ImportChoices closes;
    closes.column = "BBB";
    const ImportPreview chosen = question.preview(closes);
    QVERIFY2(chosen.problem.empty(), chosen.problem.c_str());
    QCOMPARE(chosen.quotes.size(), std::size_t{3});
    QCOMPARE(chosen.quotes[2].Close, 19.0);
    QCOMPARE(chosen.layout->closeColumn, 2);
}

void TestImportQuestion::cutHeadEndsAtItsLastWholeLine() {
    // The head of a longer file stops inside a line: that line would read as too few fields.
    const ImportQuestion question(std::string(Preamble) + "2024-01-04,11,1", false, Settings);
    const ImportPreview preview = question.preview({});
    QVERIFY2(preview.problem.empty(), preview.problem.c_str());
    QCOMPARE(preview.quotes.size(), std::size_t{2});
    QCOMPARE(preview.lines.size(), std::size_t{4});
}

QTEST_GUILESS_MAIN(TestImportQuestion)
#include "test_import_question.moc"
