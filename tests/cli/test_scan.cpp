// borvel-print --scan: one line per file, sorted by name, the failing files among them, on
// several threads as on one.

#include "PrintProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Runs borvel-print over several files at once and checks the line it gives for each, as CSV or as
// JSON. Inputs come from write(), often filled by breakout(), whose buy signal is known in
// advance, and linesOf() cuts the output into lines. scanAgreesWithTheFileAlone() compares a
// scan's line with a separate run over the same file, so the sample's own results need not be
// written down there. The other tests cover the order of the lines, failing files, thread counts,
// import options and refused command lines.
class Scan : public PrintTest {};

const QByteArray Header = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";

// Closes 10, 15, 11, 17 with a box of 1 and a reversal of 3: a rising column, a falling one, and
// a rising one above the first, a double top breakout.
QByteArray breakout() {
    // All four quotes carry the same date and time, so their order in the file is the order of the
    // series.
    QByteArray file = Header;
    for (const char* close : {"10", "15", "11", "17"})
        file += QByteArray("20240102;100000;1;1;1;") + close + ";5\n";
    return file;
}

QList<QByteArray> linesOf(const QByteArray& out) {
    // Splitting text that ends with a line break leaves an empty last element. It is removed so
    // that the size is the number of lines.
    QList<QByteArray> lines = out.split('\n');
    EXPECT_TRUE(lines.endsWith(QByteArray())) << "the output ends with a line break";
    lines.removeLast();
    return lines;
}

// The scan's JSON line of the sample with the options, and borvel-print's JSON of the sample
// alone with them: the line says what the run alone says. Returns the line.
QJsonObject scanAgreesWithTheFileAlone(const QStringList& options) {
    const Outcome scan = runPrint(QStringList({"--scan", BORVEL_SAMPLE, "--json"}) << options);
    EXPECT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    // value(0) yields an empty array when there are no lines, so a scan without output fails in
    // the comparisons below and does not index out of range.
    const QJsonObject line = QJsonDocument::fromJson(linesOf(scan.out).value(0)).object();
    const QJsonObject alone = jsonOf(runPrint(QStringList({BORVEL_SAMPLE, "--json"}) << options));
    const QJsonObject analysis = alone["analysis"].toObject();
    EXPECT_EQ(line["points"], alone["points"]);
    EXPECT_EQ(line["box"], alone["box"]);
    EXPECT_EQ(line["reversalText"], alone["reversalText"]);
    EXPECT_EQ(line["signal"], analysis["signal"]);
    // The run alone words its analysis as a sentence, so the fields of the line are looked for
    // inside it: "double_top_breakout" as "double top breakout", the trend before a comma, the
    // objective with three decimals before " (", and its state before ")".
    const QString status = analysis["status"].toString();
    EXPECT_TRUE(status.contains(line["pattern"].toString().replace('_', ' ')))
        << status.toStdString();
    EXPECT_TRUE(status.contains(line["trend"].toString() + ",")) << status.toStdString();
    EXPECT_TRUE(status.contains(QString::number(line["objective"].toDouble(), 'f', 3) + " ("))
        << status.toStdString();
    EXPECT_TRUE(status.contains(", " + line["objectiveState"].toString() + ")"))
        << status.toStdString();
    // Handed back so that callers can check "method", which is not compared here.
    return line;
}

} // namespace

TEST_F(Scan, PrintsOneLinePerFileSortedByNameAndGoesOnAfterAFailure) {
    const QString rising = write("b-rising.txt", breakout());
    const QString bad = write("a-bad.txt", Header + "d;t;1;1;1;x;1\n");
    const QString empty = write("c-empty.txt", "nothing here\n");
    const QString comma = write("d-comma.txt", "Date,Close\n2024-01-02,10\n2024-01-03,15\n"
                                               "2024-01-04,11\n2024-01-05,17\n");
    // The files are given out of order, with options between them, and none.txt is never created.
    // The output must still follow the names, from a-bad to none.
    const Outcome run = runPrint(
        {"--scan", comma, rising, "--box", "1", "--reversal", "3", empty, bad, pathOf("none.txt")});
    // Two of the five files fail, which sets the exit code but does not cost the others their
    // lines.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QList<QByteArray> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 6) << run.out.toStdString();
    EXPECT_EQ(
        lines[0],
        "file,points,box,reversal,signal,pattern,trend,objective,objective_state,message,method");
    // The empty fields keep the message in its column although nothing was charted.
    EXPECT_EQ(lines[1],
              bad.toUtf8() + ",,,,,,,,,'x' is not a valid floating point value in line 2,fixed")
        << "a failed file's message names the line where the load stopped";
    EXPECT_EQ(lines[2], rising.toUtf8() + ",4,1,3,buy,double_top_breakout,positive,,,,fixed");
    // This message contains commas and double quotes, so the CSV field is quoted and the quotes
    // inside it are doubled. A file without quotes is not a failed one: it still shows 0 points,
    // the box and the reversal.
    EXPECT_EQ(lines[3], empty.toUtf8() +
                            ",0,1,3,,,,,,\"No quotes: no line has the seven fields "
                            "date;time;open;high;low;close;volume, and no other layout was "
                            "recognised (first line: \"\"nothing here\"\")\",fixed");
    // The closes are those of breakout(), so the rest of the line matches the rising file's.
    EXPECT_EQ(lines[4], comma.toUtf8() + ",4,1,3,buy,double_top_breakout,positive,,,,fixed")
        << "a file of another layout is scanned as it is read alone";
    EXPECT_TRUE(lines[5].startsWith(pathOf("none.txt").toUtf8() + ",,,,,,,,,\"Cannot open file"));
}

// The line of a file says what borvel-print says of the file alone.
TEST_F(Scan, AgreesWithTheChartOfEachFile) {
    EXPECT_EQ(scanAgreesWithTheFileAlone({})["method"], "fixed");
}

// Each method option charts every file of the scan as it charts the file alone, and the line
// names the method.
TEST_F(Scan, TheMethodOptionsApplyToEveryFileAndTheLineNamesTheMethod) {
    // Pairs of options and the method name expected for them. Each pair is run as a scan and
    // alone, and the name is checked on the scan's line.
    const QList<std::pair<QStringList, QString>> methods = {
        {{"--box-method", "traditional"}, "traditional, reversal 3 boxes"},
        {{"--box-method", "atr", "--atr-period", "14"}, "atr 14, reversal 3 boxes"},
        {{"--price", "highlow", "--reversal-boxes", "2"}, "fixed, reversal 2 boxes, high/low"},
        {{"--exact", "--one-step-back"}, "fixed, one-step-back, exact"},
    };
    for (const auto& [options, method] : methods)
        EXPECT_EQ(scanAgreesWithTheFileAlone(options)["method"], method) << method.toStdString();

    // A series the method cannot chart says why in its message, and is no failure.
    QByteArray zero = Header;
    // The series of breakout() with its first close at 0, which percent boxes cannot chart.
    for (const char* close : {"0", "15", "11", "17"})
        zero += QByteArray("20240102;100000;1;1;1;") + close + ";5\n";
    const QString refused = write("b-refused.txt", zero);
    QFile sample(BORVEL_SAMPLE);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The sample is copied under a name starting with "a-" so that it sorts before the refused
    // file and its line is lines[1].
    const QString charted = write("a-sample.txt", sample.readAll());
    const Outcome run =
        runPrint({"--scan", refused, charted, "--box-method", "percent", "--box-percent", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(lines[0].endsWith(",message,method"));
    // The method name contains a comma and is therefore quoted.
    EXPECT_EQ(lines[1], charted.toUtf8() +
                            ",3000,6.860,20.579,none,,none,,,,\"percent 2%, reversal 3 boxes\"")
        << "the fixed box of the proposal gives a buy signal";
    // The box and reversal are filled in although there is no chart; the fields from signal to
    // objective_state stay empty.
    EXPECT_EQ(lines[2], refused.toUtf8() + ",4,6.250,18.750,,,,,,No chart: percent boxes need "
                                           "prices above 0.,\"percent 2%, reversal 3 boxes\"");
    const Outcome json = runPrint({"--scan", refused, "--json", "--box-method=percent"});
    // In JSON the reason is a "warning", whereas a file that fails to load has an "error".
    EXPECT_EQ(QJsonDocument::fromJson(json.out).object()["warning"],
              "No chart: percent boxes need prices above 0.");
}

TEST_F(Scan, AFolderGivesJsonLinesOfItsFilesOnAnyNumberOfThreads) {
    // Numbers are padded to two digits so that sorting by name is also sorting by number;
    // unpadded, quotes-10 would come before quotes-2. Files 04 and 09 are malformed, the other ten
    // chart normally.
    for (int i = 0; i < 12; ++i)
        write(QString("quotes-%1.txt").arg(i, 2, 10, QChar('0')),
              i % 5 == 4 ? Header + "d;t;1;1;1;?;1\n" : breakout());
    write(".hidden.txt", breakout());
    ASSERT_TRUE(QDir(pathOf("")).mkdir("sub"));
    const QString folder = pathOf("");
    const Outcome one =
        runPrint({"--scan-dir", folder, "--json", "--jobs", "1", "--box=1", "--reversal=3"});
    const Outcome many =
        runPrint({"--scan-dir", folder, "--json", "--jobs", "5", "--box=1", "--reversal=3"});
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(many.exitCode, 1);
    // Five threads may finish the files in a different order, but the output has to be the same
    // byte for byte.
    EXPECT_EQ(one.out, many.out);
    const QList<QByteArray> lines = linesOf(many.out);
    ASSERT_EQ(lines.size(), 12) << "the hidden file and the folder are left out";
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines[i]).object();
        EXPECT_EQ(line["file"].toString(),
                  QDir(folder).filePath(QString("quotes-%1.txt").arg(i, 2, 10, QChar('0'))));
        if (i % 5 == 4) {
            EXPECT_EQ(line["error"].toString(), "'?' is not a valid floating point value");
            EXPECT_EQ(line["line"].toInt(), 2);
        } else {
            EXPECT_EQ(line["signal"].toString(), "buy");
            EXPECT_EQ(line["boxText"].toString(), "1");
        }
    }
}

// The options that say how to read an imported layout hold for every file of the scan: a file of
// the closes of two instruments is refused alone, and read by the named column.
TEST_F(Scan, TheImportOptionsApplyToEveryFile) {
    // BBB holds the closes of breakout(), while AAA only rises from 1 to 4 and never reverses. The
    // buy signal at the end thus shows that BBB was read.
    const QString wide = write("wide.csv", "Date,AAA,BBB\n2024-01-02,1,10\n2024-01-03,2,15\n"
                                           "2024-01-04,3,11\n2024-01-05,4,17\n");
    const QStringList parameters = {"--scan", wide, "--json", "--box=1", "--reversal=3"};
    const QJsonObject refused =
        QJsonDocument::fromJson(linesOf(runPrint(parameters).out).value(0)).object();
    EXPECT_TRUE(refused["error"].toString().contains("BBB"))
        << refused["error"].toString().toStdString();
    const Outcome chosen = runPrint(QStringList(parameters) << "--column"
                                                            << "BBB");
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    const QJsonObject line = QJsonDocument::fromJson(linesOf(chosen.out).value(0)).object();
    EXPECT_EQ(line["points"].toInt(), 4);
    EXPECT_EQ(line["signal"].toString(), "buy");
}

TEST_F(Scan, MistakesInTheCommandLineAreRefused) {
    const QString file = write("q.txt", breakout());
    struct Case {
        QStringList arguments;
        QByteArray message;
    };
    const QList<Case> cases = {
        {{"--scan"}, "--scan needs at least one FILE"},
        {{"--scan", file, "--jobs", "0"}, "--jobs takes a positive number ('0')"},
        {{"--scan", file, "--jobs", "two"}, "--jobs takes a positive number ('two')"},
        {{file, "--jobs", "2"}, "--jobs is for --scan"},
        {{"--scan", file, "--no-analysis"},
         "--scan shows the analysis, which --no-analysis leaves out"},
    };
    for (const Case& c : cases) {
        const Outcome run = runPrint(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message.toStdString();
        // The whole of stderr is compared, so each refusal is one line that ends by pointing to
        // --help.
        EXPECT_EQ(run.err, "borvel-print: " + c.message + " (see --help)\n");
    }
    // A missing folder stops the whole run with 2, whereas a missing file in a --scan list gets
    // its own line and leads to 1.
    const Outcome missing = runPrint({"--scan-dir", pathOf("missing")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.startsWith("borvel-print: Cannot read folder \"" +
                                       pathOf("missing").toUtf8() + "\". "))
        << missing.err.toStdString();
}
