// borvel-print over files of other layouts: the same report and chart as the seven-field file of
// the same quotes, the layout line and object, and the sentence for a file without quotes.

#include "PrintProcess.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Runs borvel-print on files of several layouts and checks its exit code, its two output streams
// and its JSON. Each test writes its input with write(), passes the path to runPrint() and reads
// the Outcome. The first test takes a run over the seven-field file as its reference and demands
// the same report and chart from other spellings of those quotes. The later tests pin the exact
// wording of warnings and errors, and the options that settle what a file leaves ambiguous.
class Layouts : public PrintTest {};

// The reference quotes. The cases below repeat these four dates, prices and volumes in their own
// notation, so a changed number here has to change in each of them. The volumes cover no grouping
// mark (980), one (45,000) and two (1,234,567).
const QByteArray SevenFields = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n"
                               "20240102;000000;10.5;11.25;10;10.75;1500\n"
                               "20240103;000000;10.75;12.5;10.5;12.25;1234567\n"
                               "20240104;000000;12.25;12.5;9.25;9.5;980\n"
                               "20240105;000000;9.5;12.875;9.5;12.75;45000\n";

// The JSON without its "layout", which says how each file was read.
QJsonObject withoutLayout(QJsonObject root) {
    // The object was passed by value, so the caller's copy keeps its "layout", which the first
    // test still reads after the comparison.
    root.remove("layout");
    return root;
}

} // namespace

TEST_F(Layouts, EveryFamilyPrintsTheSevenFieldChart) {
    const QStringList params = {"--box", "0.5", "--reversal", "2"};
    // This run also creates seven.txt, which the JSON run below finds again through pathOf(), so
    // the order of the two matters.
    const Outcome expected = runPrint(QStringList{write("seven.txt", SevenFields)} + params);
    ASSERT_EQ(expected.exitCode, 0) << expected.err.toStdString();
    const Outcome expectedJson = runPrint(QStringList{pathOf("seven.txt"), "--json"} + params);
    // The reference says "seven-field" while the imported files say "detected". That difference is
    // why "layout" is removed before the two JSON objects are compared.
    EXPECT_EQ(jsonOf(expectedJson)["layout"].toObject()["kind"].toString(), "seven-field");

    struct Case {
        const char* name;
        QByteArray file;
        QByteArray layoutLine;
    };
    // Columns in the layout lines count from 1. The web download runs newest first, quotes volumes
    // that contain the separator, and has an "Adj Close" of 1 that would spoil the chart if it
    // were read as the close. The second case shifts the columns by two and ends its lines with CR
    // LF. The UTF-16 entry starts with only its byte order mark and gets its text below.
    const QList<Case> cases = {
        {"web download",
         "Date,Open,High,Low,Close,Adj Close,Volume\n"
         "2024-01-05,9.5,12.875,9.5,12.75,1,\"45,000\"\n"
         "2024-01-04,12.25,12.5,9.25,9.5,1,980\n"
         "2024-01-03,10.75,12.5,10.5,12.25,1,\"1,234,567\"\n"
         "2024-01-02,10.5,11.25,10,10.75,1,\"1,500\"\n",
         "Layout: comma-separated, header, decimal point, grouping comma, dates YYYY-MM-DD, no "
         "time, "
         "columns date=1 open=2 high=3 low=4 close=5 volume=7, newest first (reversed), UTF-8"},
        {"ticker in front",
         "<TICKER>;<PER>;<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\r\n"
         "X;D;20240102;000000;10.5;11.25;10;10.75;1500\r\n"
         "X;D;20240103;000000;10.75;12.5;10.5;12.25;1234567\r\n"
         "X;D;20240104;000000;12.25;12.5;9.25;9.5;980\r\n"
         "X;D;20240105;000000;9.5;12.875;9.5;12.75;45000\r\n",
         "Layout: semicolon-separated, header, decimal point, dates YYYYMMDD, time HHMMSS, "
         "columns date=3 time=4 open=5 high=6 low=7 close=8 volume=9, oldest first, UTF-8"},
        {"tab, decimal comma, no header",
         "02.01.2024\t10,5\t11,25\t10\t10,75\t1.500\n"
         "03.01.2024\t10,75\t12,5\t10,5\t12,25\t1.234.567\n"
         "04.01.2024\t12,25\t12,5\t9,25\t9,5\t980\n"
         "05.01.2024\t9,5\t12,875\t9,5\t12,75\t45.000\n",
         "Layout: tab-separated, no header, decimal comma, grouping point, dates DD.MM.YYYY, no "
         "time, columns date=1 open=2 high=3 low=4 close=5 volume=6, oldest first, UTF-8"},
        {"UTF-16 Unicode text", QByteArray("\xFF\xFE", 2), ""},
    };
    // The spreadsheet's "Unicode text": the tab file in UTF-16LE.
    QList<Case> all = cases;
    // Picked by position: the tab-separated case must stay third in the list, and the UTF-16 case
    // last, because back() fills that one.
    const QByteArray tab = cases[2].file;
    // Each byte followed by a zero byte is its UTF-16LE form, for example '0' becomes 30 00. This
    // holds only while the tab file is plain ASCII.
    for (const char c : tab)
        all.back().file += QByteArray(1, c) + QByteArray(1, '\0');
    // The same description as for the tab file except for the encoding at its end.
    all.back().layoutLine =
        "Layout: tab-separated, no header, decimal comma, grouping point, dates "
        "DD.MM.YYYY, no time, columns date=1 open=2 high=3 low=4 close=5 "
        "volume=6, oldest first, UTF-16LE with BOM";
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // Each case goes under the same file name, so the name cannot account for a difference
        // between layouts.
        const QString file = write("layout.csv", c.file);
        const Outcome text = runPrint(QStringList{file} + params);
        ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
        EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();
        // The layout line is the only addition to the text output: what follows its line break
        // must equal the whole output of the seven-field run, which has no such line.
        const qsizetype lineEnd = text.out.indexOf('\n');
        EXPECT_EQ(text.out.left(lineEnd).toStdString(), c.layoutLine.toStdString());
        EXPECT_EQ(text.out.mid(lineEnd + 1).toStdString(), expected.out.toStdString());
        const Outcome json = runPrint(QStringList{file, "--json"} + params);
        const QJsonObject root = jsonOf(json);
        EXPECT_EQ(withoutLayout(root), withoutLayout(jsonOf(expectedJson)));
        EXPECT_EQ(root["layout"].toObject()["kind"].toString(), "detected");
    }
}

TEST_F(Layouts, AFileWithoutQuotesIsNamedOnStderrAndInTheJson) {
    const QString words = write("words.txt", "hello,world\nfoo\n");
    // One sentence serves both outputs: the text run puts it on stderr after the program's name,
    // the JSON run puts it in "warning" and leaves stderr empty.
    const QByteArray sentence = "No quotes: no line has the seven fields "
                                "date;time;open;high;low;close;volume, and no other layout was "
                                "recognised (first line: \"hello,world\")";
    const Outcome text = runPrint({words});
    // A file without quotes is a warning and not a failure, unlike the malformed price further
    // down.
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.err.toStdString(), ("borvel-print: " + sentence + "\n").toStdString());
    EXPECT_NE(text.out.indexOf("No chart: the file holds no quotes."), -1);
    const Outcome json = runPrint({words, "--json"});
    EXPECT_TRUE(json.err.isEmpty());
    EXPECT_EQ(jsonOf(json)["warning"].toString().toStdString(), sentence.toStdString());

    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // "PK" 03 04 is the signature that opens a ZIP archive, the container of .xlsx workbooks.
    const Outcome workbook = runPrint({write("book.xlsx", QByteArray("PK\x03\x04\x14\0\0\0", 8))});
    EXPECT_NE(workbook.err.indexOf("the file is a ZIP archive"), -1) << workbook.err.toStdString();
    // A layout error stops the load like a malformed number does, with exit code 1.
    const Outcome bad = runPrint({write("bad.csv", "Date,Close\n2024-01-02,1\n2024-01-03,1\n"
                                                   "2024-01-04,x\n"),
                                  "--json"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(jsonOf(bad)["error"].toString().toStdString(),
              "'x' is not a valid floating point value in line 4 (layout: comma-separated, "
              "header, decimal point, dates YYYY-MM-DD, no time, columns date=1 close=2, UTF-8)");
}

TEST_F(Layouts, LinesWithMissingValuesAreCountedInTheLayoutLineAndTheWarning) {
    const QString file = write("gaps.csv", "Date,Open,High,Low,Close\n2024-01-02,10,11,9,10.5\n"
                                           "2024-01-03,null,null,null,null\n"
                                           "2024-01-04,-,-,-,11\n");
    // Expected word for word in three places: at the end of the layout line, on stderr and in the
    // JSON warning.
    const std::string missing = "1 line without a close skipped (line 3), 1 line without open, "
                                "high or low filled from the close (line 4)";
    const Outcome text = runPrint({file});
    EXPECT_EQ(text.exitCode, 0);
    const QByteArray layoutLine = text.out.left(text.out.indexOf('\n'));
    EXPECT_TRUE(layoutLine.toStdString().ends_with(", " + missing)) << layoutLine.toStdString();
    EXPECT_EQ(text.err.toStdString(), "borvel-print: Missing values: " + missing + "\n");
    const Outcome json = runPrint({file, "--json"});
    EXPECT_EQ(jsonOf(json)["warning"].toString().toStdString(), "Missing values: " + missing);
}

TEST_F(Layouts, ColumnNamesTheInstrumentToRead) {
    const QString file = write("wide.csv", "Date,AAPL,MSFT\n2024-01-02,185.64,370.87\n"
                                           "2024-01-03,184.25,370.6\n");
    const Outcome refused = runPrint({file});
    // The options are valid and the file is at fault, hence 1. Mistakes in the options themselves
    // give 2, as in the next test.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.toStdString(),
              "borvel-print: the file holds the prices of several instruments, one column each "
              "(AAPL, MSFT): name the column to read\n");
    const Outcome chosen = runPrint({file, "--column", "MSFT", "--json"});
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    EXPECT_EQ(jsonOf(chosen)["points"].toInt(), 2);
}

TEST_F(Layouts, TheUserDecidesWhatTheFileLeavesOpen) {
    // Day and month both 12 or less, a price ambiguous alone, no known names.
    const QString file = write("open.csv", "d;n;c\n02/01/2024;x;1.250\n03/01/2024;x;1.500\n");
    struct Case {
        QStringList options;
        std::string layoutLine;
    };
    // The options change the meaning of the same bytes: 02/01/2024 is 2 January or 1 February, and
    // 1.250 is 1250 or 1.25. Both readings leave the dates ascending, so both say "oldest first".
    // The second case also covers the --name=value spelling.
    const QList<Case> cases = {
        {{"--columns", "date=1,close=3", "--date-order", "dmy", "--decimal-comma"},
         "Layout: semicolon-separated, header, decimal comma, grouping point, dates D/M/YYYY, no "
         "time, columns date=1 close=3, oldest first, UTF-8"},
        {{"--columns=date=1,close=3", "--date-order=mdy", "--decimal-point"},
         "Layout: semicolon-separated, header, decimal point, dates M/D/YYYY, no time, columns "
         "date=1 close=3, oldest first, UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const Outcome text = runPrint(QStringList{file} + c.options);
        ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
        EXPECT_EQ(text.out.left(text.out.indexOf('\n')).toStdString(), c.layoutLine);
    }
    struct Wrong {
        QStringList options;
        std::string message;
    };
    const QList<Wrong> wrongs = {
        {{"--columns", "date=1"}, "--columns needs date and close"},
        {{"--columns", "date=1,close=3,open=2"}, "--columns takes open, high and low together"},
        {{"--columns", "date=0,close=3"}, "--columns numbers the columns from 1"},
        {{"--date-order", "ydm"}, "--date-order takes dmy, mdy or ymd, not 'ydm'"},
        {{"--decimal-comma", "--decimal-point"},
         "--decimal-comma and --decimal-point exclude each other"},
    };
    for (const Wrong& w : wrongs) {
        SCOPED_TRACE(w.message);
        // The file is the one that was read successfully above, so a failure here comes from the
        // options.
        const Outcome wrong = runPrint(QStringList{file} + w.options);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_NE(wrong.err.toStdString().find(w.message), std::string::npos)
            << wrong.err.toStdString();
    }
}
