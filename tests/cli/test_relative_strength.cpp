// borvel-print FILE --relative-to BENCHMARK: the chart of the ratio of the two files' closes.

#include "PrintProcess.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Relative = PrintTest;

// The column order that quote() and the rows of Ratios follow.
const QByteArray Header = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";

// The close also serves as the high, while time, open, low and volume are fixed: quote("20240102",
// "10") gives "20240102;0;1;10;1;10;500".
QByteArray quote(const char* date, const char* close) {
    return QByteArray(date) + ";0;1;" + close + ";1;" + close + ";500\n";
}

// The file and the benchmark share five dates; on 20240104 the benchmark's close is 0 and on
// 20240108 the file has no quote. The ratios, by hand: 10/50, 12/40, 15/50, 9/45, 14/56, times
// 100.
const QByteArray File = Header + quote("20240102", "10") + quote("20240103", "12") +
                        quote("20240104", "11") + quote("20240105", "15") + quote("20240109", "9") +
                        quote("20240110", "14");
// The zero close on 20240104 would be a divisor, so that date has to drop out of the ratio.
const QByteArray Benchmark = Header + quote("20240102", "50") + quote("20240103", "40") +
                             quote("20240104", "0") + quote("20240105", "50") +
                             quote("20240108", "47") + quote("20240109", "45") +
                             quote("20240110", "56");
// Each row holds one ratio as open, high, low and close, with volume 0, for example 12 / 40 * 100
// = 30 on 20240103. The rows are worked out by hand and must be redone when a close in File or
// Benchmark changes.
const QByteArray Ratios = Header + "20240102;0;20;20;20;20;0\n20240103;0;30;30;30;30;0\n"
                                   "20240105;0;30;30;30;30;0\n20240109;0;20;20;20;20;0\n"
                                   "20240110;0;25;25;25;25;0\n";

} // namespace

// The report, the statistics, the chart and the analysis are those of a file of the ratios,
// charted by the percent box and a reversal of three boxes.
TEST_F(Relative, ChartsTheRatioSeriesAsAFileOfItsRatiosWithPercentBoxes) {
    const QString file = write("file.txt", File);
    const QString benchmark = write("benchmark.txt", Benchmark);
    const QString ratios = write("ratios.txt", Ratios);
    const Outcome relative = runPrint({"--json", file, "--relative-to", benchmark});
    ASSERT_EQ(relative.exitCode, 0) << relative.err.toStdString();
    // The ratio run gets no method options, so its defaults are under test. The plain file has to
    // ask for percent boxes and a reversal of three boxes explicitly to match them.
    const Outcome expected =
        runPrint({"--json", "--box-method", "percent", "--reversal-boxes", "3", ratios});
    ASSERT_EQ(expected.exitCode, 0) << expected.err.toStdString();
    QJsonObject got = jsonOf(relative);
    QJsonObject want = jsonOf(expected);
    EXPECT_EQ(got["points"].toInt(), 5);
    // Only 20240104 is counted. 20240108, which the benchmark alone has, is left out without a
    // mention.
    EXPECT_EQ(got["warning"].toString(),
              "1 date left out: the benchmark's close was zero or negative");
    EXPECT_EQ(got["method"].toObject()["box"].toString(), "percent");
    EXPECT_EQ(got["method"].toObject()["reversalBoxes"].toInt(), 3);
    // "warning" is not in this list, since no date is dropped when the ratios are read from a file
    // of their own.
    for (const char* key : {"analysis", "chart", "method", "points", "report", "stats"})
        EXPECT_EQ(got[key], want[key]) << key;

    // In text the benchmark is named and the warning goes to stderr.
    const Outcome text = runPrint({file, "--relative-to=" + benchmark});
    ASSERT_EQ(text.exitCode, 0);
    // The benchmark line comes ahead of the report and repeats the path as it was given on the
    // command line.
    EXPECT_TRUE(text.out.startsWith("Relative to: " + benchmark.toUtf8() + "\nCount point = 5\n"))
        << text.out.toStdString();
    EXPECT_TRUE(text.err.contains("1 date left out")) << text.err.toStdString();
}

TEST_F(Relative, TheMethodOptionsChangeThePercentDefault) {
    const QString file = write("file.txt", File);
    const QString benchmark = write("benchmark.txt", Benchmark);
    // An option replaces only its own part of the default: a reversal of 2 boxes keeps the percent
    // box, and another box method or percentage keeps the reversal of 3.
    const struct {
        QStringList options;
        const char* box;
        int reversalBoxes;
    } cases[] = {
        {{"--reversal-boxes", "2"}, "percent", 2},
        {{"--box-percent", "2"}, "percent", 3},
        {{"--box-method", "traditional"}, "traditional", 3},
    };
    for (const auto& c : cases) {
        const Outcome run =
            runPrint(QStringList(c.options) << "--json" << file << "--relative-to" << benchmark);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject method = jsonOf(run)["method"].toObject();
        EXPECT_EQ(method["box"].toString(), c.box) << c.options.join(' ').toStdString();
        EXPECT_EQ(method["reversalBoxes"].toInt(), c.reversalBoxes);
    }
    // Before --relative-to on the line as well as after it.
    const Outcome percent =
        runPrint({"--json", "--box-percent", "2", file, "--relative-to", benchmark});
    EXPECT_EQ(jsonOf(percent)["method"].toObject()["boxPercent"].toDouble(), 2.0);
}

TEST_F(Relative, ErrorsSayWhichFileAndWhy) {
    const QString file = write("file.txt", File);
    const QString later = write("later.txt", Header + quote("20250102", "50"));
    // The "x" stands in the high of the second quote, after one good line, so the benchmark opens
    // but fails while it is being read.
    const QString broken =
        write("broken.txt", Header + quote("20240102", "50") + "20240103;0;1;x;1;2;3\n");
    // Exit code 2 stands for a refused command line or a file that cannot be opened, 1 for files
    // that were opened but give no ratio chart. The message for dates that do not meet names the
    // first and last quote of both sides, each as date and time.
    const struct {
        QStringList arguments;
        int exitCode;
        QString message;
    } cases[] = {
        {{file, "--relative-to", pathOf("missing.txt")}, 2, "Cannot open file"},
        {{file, "--relative-to", later},
         1,
         "the file and the benchmark have no date in common (the file has quotes from "
         "20240102 0 to 20240110 0, the benchmark quotes from 20250102 0 to 20250102 0)"},
        {{file, "--relative-to", broken}, 1, "the benchmark " + broken + ": "},
        {{file, "--relative-to", "-"},
         2,
         "--relative-to needs a benchmark file, not standard input"},
        {{file, "--relative-to", later, "--follow"},
         2,
         "--relative-to charts one FILE, not --follow or --scan"},
        {{"--scan", file, "--relative-to", later},
         2,
         "--relative-to charts one FILE, not --follow or --scan"},
    };
    for (const auto& c : cases) {
        const Outcome run = runPrint(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        // The messages are searched for as a part of stderr, so the table can leave out the text
        // around them.
        EXPECT_TRUE(run.err.contains(c.message.toUtf8())) << run.err.toStdString();
    }
}

// The import options name FILE's columns; the benchmark is read by its own layout.
TEST_F(Relative, TheImportOptionsApplyToTheFileAlone) {
    const QString file = write("file.csv", "Date,AAA,BBB\n2024-01-02,10,7\n2024-01-03,12,8\n"
                                           "2024-01-04,15,9\n");
    // The benchmark has no column AAA, so the --column option below can only be meant for the
    // first file.
    const QString benchmark = write("benchmark.csv", "Date,Close\n2024-01-02,50\n"
                                                     "2024-01-03,40\n2024-01-04,50\n");
    const Outcome run = runPrint({"--json", "--column", "AAA", file, "--relative-to", benchmark});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject stats = jsonOf(run)["stats"].toObject();
    EXPECT_EQ(jsonOf(run)["points"].toInt(), 3);
    // From column AAA the ratios are 10/50, 12/40 and 15/50, which give 20, 30 and 30. Column BBB
    // would give 14, 20 and 18, so these two limits also prove which column was read.
    EXPECT_EQ(stats["MaxClose"].toDouble(), 30.0);
    EXPECT_EQ(stats["MinClose"].toDouble(), 20.0);
}
