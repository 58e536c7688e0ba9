// borvel-print as a user runs it: a process with arguments, its output and its exit code.

#include "PrintProcess.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Whether a pseudo-terminal can be made here: its master and its slave both open.
bool pseudoTerminalsWork() {
    // O_NOCTTY, here and for the slave below, keeps the probe from giving the test process a
    // controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return false;
    // The slave opens only once it has been granted and unlocked, so a failure of either leaves
    // the name null and the probe answers false. ptsname returns static storage, which is why the
    // name is used at once and not kept.
    const char* const name =
        ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    const int slave = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY) : -1;
    if (slave >= 0)
        ::close(slave);
    ::close(master);
    return slave >= 0;
}

// The lines of the text chart in a run's output: after the report, the status and a blank line,
// up to the line that says what was left out.
QList<QByteArray> chartLines(const QByteArray& out) {
    // A terminal turns each "\n" of the program into "\r\n", so both kinds of run are brought to
    // the same form first. The copy is needed because replace changes the array in place.
    QList<QByteArray> lines = QByteArray(out).replace("\r\n", "\n").split('\n');
    // The + 1 removes the blank line as well, so the first element left is the top row of the
    // chart.
    lines.erase(lines.begin(), std::find(lines.begin(), lines.end(), QByteArray()) + 1);
    // Without a "Left out:" line the chart ends at the empty piece that split leaves after the
    // last newline.
    lines.erase(std::find_if(lines.begin(), lines.end(),
                             [](const QByteArray& line) {
                                 return line.isEmpty() || line.startsWith("Left out:");
                             }),
                lines.end());
    return lines;
}

// Runs borvel-print in a terminal of 63 columns (through script(1), which gives the program a
// pseudo-terminal), with $COLUMNS as given or unset.
Outcome runOnTerminal(const QStringList& arguments, const char* columns) {
    // stty sets the size of the pseudo-terminal it runs in, so it must come before the program
    // starts. 63 differs from each $COLUMNS and --width used below, so a line's length tells which
    // source gave it.
    QString command = "stty cols 63 rows 40; ";
    // Unset explicitly, because a COLUMNS inherited from whoever runs the tests would otherwise
    // hide the terminal's own size.
    command += columns ? QString("COLUMNS='%1'; export COLUMNS; ").arg(columns)
                       : QString("unset COLUMNS; ");
    command += "exec";
    // Single quotes keep a path with spaces in one piece and stop the shell from expanding
    // anything. An argument must therefore hold no single quote itself.
    for (const QString& argument : QStringList(BORVEL_PRINT) + arguments)
        command += " '" + argument + "'";
    RunSetup setup;
    // script(1) hands the command to $SHELL. Fixing it to /bin/sh makes the unset and export
    // syntax above work whatever login shell the user has.
    setup.prepare = [](QProcess& process) {
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert("SHELL", "/bin/sh");
        process.setProcessEnvironment(environment);
    };
    // -e passes on the exit code of the command, which the callers check, -q drops script's own
    // start and end messages, which would mix with the output, and /dev/null takes the typescript
    // file.
    return runProgram("script", {"-qec", command, "/dev/null"}, setup);
}

// Fixture with the quote files that several tests share. Each helper writes its file anew and
// returns the path, ready to be used as an argument of runPrint. The expected values in the tests
// are worked out from these closes, so changing one number here changes many expectations.
class BorvelPrint : public PrintTest {
protected:
    // Box 1, reversal 3: a rising column, a falling one and a rising one.
    QString exampleFile() {
        // The closes 10, 13, 9, 12 move by 3, 4 and 3, each at least the reversal, so each move
        // makes a column. Highs and lows go beyond the closes (13.2, 8.8), so a value taken from
        // the wrong field shows up.
        return write("example.txt", "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\r\n"
                                    "d;S0;9.5;10.2;9.4;10;100\r\n"
                                    "d;S1;10;13.2;9.9;13;150\r\n"
                                    "d;S2;13;13.1;8.8;9;200\r\n"
                                    "d;S3;9;12.4;8.9;12;120\r\n");
    }

    // Box 1, reversal 3: 599 columns, between the levels 10.000 and 699.000.
    QString zigzagFile() {
        // Even points close at 10, 11, 12 and so on, odd ones at 101, 103, up to 699. Each step is
        // at least 90, far above the reversal, so each point after the first starts a column: 600
        // points give 599.
        QByteArray zigzag = "h\n";
        for (int i = 0; i < 600; ++i)
            zigzag += "d;t;1;1;1;" + QByteArray::number(i % 2 ? 100 + i : 10 + i / 2) + ";1\n";
        return write("zigzag.txt", zigzag);
    }

    // Box 1, reversal 3: a buy signal in the third column, one month per column.
    QString datedFile() {
        // The closes 10, 14, 11, 15 move by 4, 3 and 4. The last one passes the first column's top
        // of 14 by one box, which is the double top breakout at 15.
        return write("dated.txt", "h\n"
                                  "20240115;100000;1;1;1;10;1\n"
                                  "20240120;100000;1;1;1;14;1\n"
                                  "20240205;100000;1;1;1;11;1\n"
                                  "20240301;100000;1;1;1;15;1\n");
    }
};

} // namespace

TEST_F(BorvelPrint, JsonHoldsTheWholeChart) {
    const Outcome run = runPrint({exampleFile(), "--json", "--box", "1", "--reversal", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject root = jsonOf(run);
    EXPECT_EQ(root["points"].toInt(), 4);
    EXPECT_EQ(root["boxText"].toString(), "1");
    EXPECT_EQ(root["reversal"].toDouble(), 3.0);
    EXPECT_TRUE(root["valid"].toBool());
    EXPECT_EQ(root["stats"]["MinClose"].toDouble(), 9.0);
    // The changes between the closes are 3, 4 and 3. 2.5 is their sum of 10 over the 4 points, not
    // over the 3 changes.
    EXPECT_EQ(root["stats"]["AvgChange"].toDouble(), 2.5);
    const QJsonArray report = root["report"].toArray();
    ASSERT_EQ(report.size(), 12);
    EXPECT_EQ(report[0].toString(), "Count point = 4");
    EXPECT_EQ(report[11].toString(), "Auto reversal = 3.000");

    const QJsonObject chart = root["chart"].toObject();
    EXPECT_EQ(chart["rowCount"].toInt(), 6);
    EXPECT_EQ(chart["colCount"].toInt(), 3);
    const QJsonDocument cells(chart["cells"].toArray());
    // The second and third numbers are the top and bottom row of the column's marks: rows 1 to 4
    // are the prices 13 to 10, rows 2 to 5 the prices 12 to 9.
    EXPECT_EQ(cells.toJson(QJsonDocument::Compact).toStdString(),
              R"([[0,1,4,"x",1],[1,2,5,"0",2],[2,2,5,"x",3]])");
    const QJsonArray columns = chart["columns"].toArray();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0]["TrendStart"].toString(), "d S0");
    EXPECT_EQ(columns[0]["TrendEnd"].toString(), "d S1 - UP");
    EXPECT_EQ(columns[1]["TrendEnd"].toString(), "d S2 - DOWN");
    // The first column takes in S0 and S1, so its volume is 100 + 150. That is also the largest,
    // against 200 and 120 for the other two.
    EXPECT_EQ(columns[0]["Volume"].toDouble(), 250.0);
    EXPECT_EQ(columns[0]["High"].toDouble(), 13.2);
    EXPECT_EQ(chart["columnMaxVolume"].toDouble(), 250.0);
}

TEST_F(BorvelPrint, JsonChartOfEmptyAndInvalidSeries) {
    // A file without points and a box that is refused must stay distinguishable: the first gives
    // the default box and reversal and an empty grid of 5 by 5, the second a chart of null.
    const QString empty = write("empty.txt", "header only\n");
    const QJsonObject fresh = jsonOf(runPrint({empty, "--json"}));
    EXPECT_EQ(fresh["boxText"].toString(), "0.01");
    EXPECT_EQ(fresh["reversalText"].toString(), "0.03");
    const QJsonObject grid = fresh["chart"].toObject();
    EXPECT_EQ(grid["rowCount"].toInt(), 5);
    EXPECT_EQ(grid["colCount"].toInt(), 5);
    EXPECT_TRUE(grid["cells"].toArray().isEmpty());
    EXPECT_TRUE(grid["columns"].toArray().isEmpty());

    const QJsonObject invalid = jsonOf(runPrint({exampleFile(), "--json", "--box", "0.001"}));
    EXPECT_FALSE(invalid["valid"].toBool());
    EXPECT_TRUE(invalid["chart"].isNull());
    // The refused box is still reported as it was given, not replaced by the default.
    EXPECT_EQ(invalid["box"].toDouble(), 0.001);
}

TEST_F(BorvelPrint, NumbersReadBackAsTheSameDouble) {
    // 0.30000000000000004 needs all 17 significant digits, and the volume is the largest finite
    // double. The checks look at the raw text, because parsed values would not show how the number
    // was spelled.
    const QString file = write("precise.txt", "h\nd;t;0.1;0.30000000000000004;1e-300;123456.789;"
                                              "1.7976931348623157e308\n");
    const Outcome run = runPrint({file, "--json"});
    EXPECT_NE(run.out.indexOf("\"MaxHigh\":0.30000000000000004"), -1) << run.out.toStdString();
    EXPECT_NE(run.out.indexOf("\"MaxVolume\":1.7976931348623157e+308"), -1);
    EXPECT_NE(run.out.indexOf("\"MaxClose\":123456.789"), -1);
}

TEST_F(BorvelPrint, SeparatorsComeFromTheOptions) {
    const QString file = write("comma.txt", "h\nd;t;1;1;1;1234,5;1\nd;t;1;1;1;1236;1\n");
    const Outcome run = runPrint({file, "--decimal-separator", ",", "--thousands-separator", " "});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("Count point = 2\n")) << run.out.toStdString();
    // The decimal comma applies to reading and printing alike: 1234,5 is read as one number and
    // comes back with three decimals. The thousands separator appears in the output although the
    // file has none.
    EXPECT_NE(run.out.indexOf("CLOSE min = 1 234,500\n"), -1) << run.out.toStdString();
}

TEST_F(BorvelPrint, TextChartShowsLevelsAndMarks) {
    const Outcome run = runPrint({exampleFile(), "--box", "1", "--reversal", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Rows 1 to 5 are used; row r stands for 9 + (6 - 1 - r).
    EXPECT_NE(run.out.indexOf("\n13.000 x..\n12.000 x0x\n11.000 x0x\n10.000 x0x\n 9.000 .0x\n"), -1)
        << run.out.toStdString();
}

TEST_F(BorvelPrint, LargeChartsShowTheirEndUnlessFull) {
    const QString file = zigzagFile();
    const Outcome cut = runPrint({file, "--box", "1", "--reversal", "3"});
    ASSERT_EQ(cut.exitCode, 0) << cut.err.toStdString();
    const QList<QByteArray> lines = cut.out.split('\n');
    const QByteArray chartLine = lines[14]; // after the report, the status and one blank line
    // The last 200 columns hold no level below 210, so the price label has no leading space and
    // the first space is the one that ends it. What follows is one character per column.
    EXPECT_EQ(chartLine.size() - chartLine.indexOf(' ') - 1, 200) << chartLine.toStdString();
    EXPECT_NE(cut.out.indexOf("Left out: the first 399 of 599 columns;"), -1);
    EXPECT_NE(cut.out.indexOf("--full prints the whole chart"), -1);
    // The rows are limited to 200 too: 14 lines before the chart, the rows, then the "Left out"
    // line and the empty piece after the last newline.
    EXPECT_LE(lines.size(), 14 + 200 + 2);

    const Outcome full = runPrint({file, "--box", "1", "--reversal", "3", "--full"});
    EXPECT_EQ(full.out.indexOf("Left out"), -1);
    // The levels 10 to 699 make 690 rows, so more than 600 can only be reached when the rows are
    // not cut either.
    EXPECT_GT(full.out.split('\n').size(), 14 + 600);
}

TEST_F(BorvelPrint, ErrorsAndExitCodes) {
    const QString bad = write("bad.txt", "h\nd;t;1;1;1;1;1\nd;t;1;1;1;x;1\n");
    const Outcome json = runPrint({bad, "--json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out.trimmed().toStdString(),
              R"({"error":"'x' is not a valid floating point value","line":3,"points":1})");
    const Outcome text = runPrint({bad});
    EXPECT_EQ(text.exitCode, 1);
    // In text mode an error leaves stdout empty and goes to stderr, while --json puts it on stdout
    // as an object.
    EXPECT_TRUE(text.out.isEmpty());
    EXPECT_EQ(text.err, "borvel-print: 'x' is not a valid floating point value in line 3\n");

    // Closes from 0 to 1e9 in boxes of 0.01 would need 100 billion rows. This must end as an error
    // that names the box, with exit code 1.
    const Outcome range = runPrint(
        {write("wide.txt", "h\nd;t;1;1;1;0;1\nd;t;1;1;1;1e9;1\n"), "--box", "0.01", "--json"});
    EXPECT_EQ(range.exitCode, 1);
    EXPECT_NE(range.out.indexOf("with a box of 0.01"), -1) << range.out.toStdString();

    // Exit code 2 is for a command line or a file that cannot be used, 1 for bad contents. The
    // cases with the bad file show the order: its contents alone give 1, so 2 means the options
    // were refused first.
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"/nonexistent/quotes.txt"}, QStringList{bad, "--bogus"},
          QStringList{bad, "--box"}, QStringList{bad, "--decimal-separator", ",,"}}) {
        const Outcome run = runPrint(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(BorvelPrint, SampleFileIsChartedAndLeftUnchanged) {
    QFile sample(BORVEL_SAMPLE);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray before =
        QCryptographicHash::hash(sample.readAll(), QCryptographicHash::Sha256);
    const Outcome run = runPrint({BORVEL_SAMPLE, "--json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(jsonOf(run)["points"].toInt(), 3000);
    // The first readAll left the position at the end; without going back the second hash would be
    // that of no bytes.
    sample.seek(0);
    EXPECT_EQ(QCryptographicHash::hash(sample.readAll(), QCryptographicHash::Sha256), before);
}

TEST_F(BorvelPrint, JsonHoldsTheAnalysis) {
    const Outcome run = runPrint({datedFile(), "--json", "--box", "1", "--reversal", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject root = jsonOf(run);
    // 15 is in row 1, so row r stands for 16 - r. The support line is anchored in row 7 (9) at
    // column 1 and climbs one row per column, which gives 10 at column 2. The count is 5 marks
    // times 3 boxes up from row 5: 5 - 15 = -10, a row above the grid and the price 26.
    const QJsonObject expected =
        QJsonDocument::fromJson(
            R"({"reversalBoxes":3,"signal":"buy","events":[[2,1,"double_top_breakout"]],)"
            R"("trendLines":[{"kind":"support","anchorColumn":1,"anchorRow":7,"startColumn":2,)"
            R"("endColumn":null}],"verticalCounts":[{"kind":"bullish","column":2,"marks":5,)"
            R"("baseRow":5,"targetRow":-10,"complete":false,"reached":false}],)"
            R"("horizontalCounts":[],"months":[[0,6,"1"],[1,3,"2"],[2,5,"3"]],)"
            R"("years":[[0,"2024"]],"status":"Buy signal: double top breakout at 15.000 )"
            R"((column 2) | Trend: positive, bullish support line at 10.000 | Objective: none )"
            R"(| Alerts: double top breakout"})")
            .object();
    // Broken JSON in the literal would parse to an empty object; this stops the test there and not
    // at a confusing comparison.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(root["analysis"].toObject(), expected)
        << QJsonDocument(root["analysis"].toObject()).toJson().toStdString();
    // Each column record carries its computed extents, after the record's own keys.
    const QJsonArray columns = root["chart"]["columns"].toArray();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[1]["topRow"].toInt(), 3);
    EXPECT_EQ(columns[1]["bottomRow"].toInt(), 6);
    // Looked up in the raw output, because QJsonObject sorts its keys and so cannot show the order
    // in which they were written.
    EXPECT_NE(run.out.indexOf(R"("Volume":1,"bottomRow":6,"topRow":3})"), -1);
}

TEST_F(BorvelPrint, NoAnalysisLeavesTheOutputAsWithoutIt) {
    const Outcome json = runPrint({datedFile(), "--json", "--no-analysis"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    // With --no-analysis the key is absent, and the columns lose their extents too. Where analysis
    // was wanted but impossible, as in the cases below, the key is there with null.
    EXPECT_FALSE(jsonOf(json).contains("analysis"));
    EXPECT_EQ(json.out.indexOf("topRow"), -1);
    const Outcome text = runPrint({datedFile(), "--no-analysis"});
    EXPECT_EQ(text.out.indexOf("signal"), -1) << text.out.toStdString();
    // Without a chart there is nothing to analyse.
    const QJsonObject invalid = jsonOf(runPrint({datedFile(), "--json", "--box", "0.001"}));
    ASSERT_TRUE(invalid.contains("analysis"));
    EXPECT_TRUE(invalid["analysis"].isNull());
    const QJsonObject empty = jsonOf(runPrint({write("empty.txt", "header only\n"), "--json"}));
    ASSERT_TRUE(empty.contains("analysis"));
    EXPECT_TRUE(empty["analysis"].isNull());
}

TEST_F(BorvelPrint, TextShowsTheStatusAndTheMonths) {
    const Outcome run = runPrint({datedFile(), "--box", "1", "--reversal", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_NE(run.out.indexOf("Auto reversal = 3.000\nBuy signal: double top breakout at 15.000 "
                              "(column 2) | Trend: positive, bullish support line at 10.000 | "
                              "Objective: none | Alerts: double top breakout\n\n"),
              -1)
        << run.out.toStdString();
    // A month's number takes the place of the mark where the month begins: 1 at 10.000, 2 at
    // 13.000, 3 at 11.000. With --no-months the same cells show the ordinary marks again.
    EXPECT_NE(run.out.indexOf("\n15.000 ..x\n14.000 x.x\n13.000 x2x\n12.000 x0x\n11.000 x03\n"
                              "10.000 10.\n"),
              -1)
        << run.out.toStdString();
    const Outcome plain = runPrint({datedFile(), "--box", "1", "--reversal", "3", "--no-months"});
    EXPECT_NE(plain.out.indexOf("\n13.000 x0x\n12.000 x0x\n11.000 x0x\n10.000 x0.\n"), -1)
        << plain.out.toStdString();
}

// The column records as CSV, with the header, instead of the report and the chart; every field
// as the window's export writes it.
TEST_F(BorvelPrint, CsvWritesTheColumnRecords) {
    // --box=1 also tries the joined form of an option. With a box of 1 the marks are top level
    // minus bottom level plus 1, so 13 - 10 + 1 = 4, and a column made by one line has the same
    // first and last stamp.
    const Outcome run = runPrint({exampleFile(), "--csv", "--box=1", "--reversal", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(),
              "index,direction,first_stamp,last_stamp,open,high,low,close,volume,top_level,"
              "bottom_level,marks\r\n"
              "0,UP,d S0,d S1,9.5,13.2,9.4,13,250,13,10,4\r\n"
              "1,DOWN,d S2,d S2,13,13.1,8.8,9,200,12,9,4\r\n"
              "2,UP,d S3,d S3,9,12.4,8.9,12,120,12,9,4\r\n");
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(BorvelPrint, TextChartFitsTheLineWidth) {
    const QString file = zigzagFile();
    const QStringList params = {file, "--box", "1", "--reversal", "3"};
    // Each row's cells in the whole chart, by the row's price level.
    QMap<QByteArray, QByteArray> fullRows;
    // A chart line is 7 characters of price level, a space and one character per column. 690
    // different keys are the levels 10 to 699, so no two rows share a label.
    for (const QByteArray& line : chartLines(runPrint(params + QStringList{"--full"}).out))
        fullRows[line.left(7)] = line.mid(8);
    ASSERT_EQ(fullRows.size(), 690);

    struct Case {
        const char* what;
        QStringList options;
        bool terminal;
        const char* columns; // $COLUMNS, or none
        int lineWidth;       // of every line of the chart, the price level's 7 characters included
    };
    // Together the cases fix which source wins: --full shows all columns, --width beats $COLUMNS,
    // a numeric $COLUMNS beats the terminal's size, and in a pipe only the options count. A width
    // too small for the label still leaves one column.
    const QList<Case> cases = {
        // Into a pipe the chart keeps its last 200 columns, whatever $COLUMNS says.
        {"pipe", {}, false, nullptr, 7 + 1 + 200},
        {"pipe, $COLUMNS", {}, false, "57", 7 + 1 + 200},
        {"pipe, --width", {"--width", "80"}, false, nullptr, 80},
        {"pipe, --width=", {"--width=80"}, false, "57", 80},
        {"one column at least", {"--width", "3"}, false, nullptr, 7 + 1 + 1},
        {"wider than the chart", {"--width", "1000"}, false, nullptr, 7 + 1 + 599},
        {"terminal, $COLUMNS", {}, true, "57", 57},
        {"terminal size", {}, true, nullptr, 63},
        {"terminal, $COLUMNS not a number", {}, true, "wide", 63},
        {"terminal, --width", {"--width", "100"}, true, "57", 100},
        {"terminal, --full", {"--full"}, true, "57", 7 + 1 + 599},
    };
    // A system without pseudo-terminals (a bare chroot, some containers) runs the pipe cases.
    const bool terminals = pseudoTerminalsWork();
    for (const Case& c : cases) {
        if (c.terminal && !terminals)
            continue;
        const QStringList arguments = params + c.options;
        // Only the pipe cases use this setup. For a terminal, runOnTerminal sets or unsets COLUMNS
        // inside the shell command.
        RunSetup setup;
        if (c.columns)
            setup.prepare = [&c](QProcess& process) {
                QProcessEnvironment environment = process.processEnvironment();
                environment.insert("COLUMNS", c.columns);
                process.setProcessEnvironment(environment);
            };
        const Outcome run =
            c.terminal ? runOnTerminal(arguments, c.columns) : runPrint(arguments, setup);
        ASSERT_EQ(run.exitCode, 0) << c.what << run.err.toStdString();
        const QList<QByteArray> lines = chartLines(run.out);
        ASSERT_FALSE(lines.isEmpty()) << c.what << run.out.toStdString();
        // The 8 is the label and its space: a width of 57 shows 49 columns and leaves out 550.
        const int shownColumns = c.lineWidth - 8;
        for (const QByteArray& line : lines) {
            // Empty cells are printed as dots and not trimmed, so each row has the full length and
            // one short line is an error.
            ASSERT_EQ(line.size(), c.lineWidth) << c.what << ": " << line.toStdString();
            // The columns shown are the last ones.
            EXPECT_TRUE(fullRows.value(line.left(7)).endsWith(line.mid(8)))
                << c.what << ": " << line.toStdString();
        }
        const QByteArray leftOut =
            "Left out: the first " + QByteArray::number(599 - shownColumns) + " of 599 columns;";
        // When all columns fit, only the word "columns;" must be missing, so a note about rows
        // left out would not fail the case.
        if (shownColumns < 599)
            EXPECT_NE(run.out.indexOf(leftOut), -1) << c.what << run.out.right(300).toStdString();
        else
            EXPECT_EQ(run.out.indexOf("columns;"), -1) << c.what;
    }
    // The skip comes after the loop, so the pipe cases have already been checked and a failure
    // among them still counts.
    if (!terminals)
        GTEST_SKIP() << "no pseudo-terminal could be opened: only the pipe cases ran";
}

TEST_F(BorvelPrint, BlankLeavesEmptyCellsBlank) {
    const Outcome run = runPrint({exampleFile(), "--box", "1", "--reversal", "3", "--blank"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Blanks at the end of a row are cut off, as after 13.000, but those before a mark stay: 9.000
    // is followed by the separating space and then the empty first cell.
    EXPECT_NE(run.out.indexOf("\n13.000 x\n12.000 x0x\n11.000 x0x\n10.000 x0x\n 9.000  0x\n"), -1)
        << run.out.toStdString();
    const Outcome months = runPrint({datedFile(), "--box", "1", "--reversal", "3", "--blank"});
    EXPECT_NE(months.out.indexOf("\n15.000   x\n14.000 x x\n13.000 x2x\n12.000 x0x\n11.000 x03\n"
                                 "10.000 10\n"),
              -1)
        << months.out.toStdString();
}

TEST_F(BorvelPrint, JsonTellsOfAFileThatCannotBeOpened) {
    const QString missing = pathOf("missing.txt");
    for (const QString& file : {missing, pathOf("")}) {
        const Outcome run = runPrint({file, "--json"});
        EXPECT_EQ(run.exitCode, 2) << file.toStdString();
        const QJsonObject error = jsonOf(run);
        // There is no "line" key here, unlike the error for a bad value, since no line was
        // reached.
        EXPECT_EQ(error.keys(), QStringList({"error", "points"}));
        // The default of -1 makes a missing or non-numeric "points" fail; toInt's usual default of
        // 0 would pass.
        EXPECT_EQ(error["points"].toInt(-1), 0);
        // The same message as on stderr.
        EXPECT_EQ("borvel-print: " + error["error"].toString().toUtf8() + "\n", run.err);
    }
    EXPECT_EQ(jsonOf(runPrint({missing, "--json"}))["error"].toString(),
              "Cannot open file \"" + missing + "\". No such file or directory");
}

TEST_F(BorvelPrint, HelpAndManualPageNameEveryOption) {
    const Outcome help = runPrint({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    QFile manual(BORVEL_MANUAL);
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QByteArray page = manual.readAll();
    // Every option, as the parser knows it, has a line of its own in --help and a paragraph in
    // the manual page (where groff writes "-" as "\-").
    for (const char* option : {"--box", "--reversal", "--decimal-separator",
                               "--thousands-separator", "--json", "--width", "--blank", "--full",
                               "--no-analysis", "--no-months", "--follow", "--help", "--version"}) {
        // The two spaces before the option and the one after it tie the match to the option's own
        // line, so a mention inside another option's text is not enough.
        EXPECT_TRUE(QRegularExpression(QString("\n  %1 ").arg(option))
                        .match(QString::fromUtf8(help.out))
                        .hasMatch())
            << option;
        EXPECT_NE(page.indexOf(QByteArray(option).replace("-", "\\-")), -1) << option;
        // Run alone, an option may well fail for want of a value or a file, so only the complaint
        // about an unknown option counts.
        EXPECT_EQ(runPrint({option}).err.indexOf("unknown option"), -1) << option;
    }
    EXPECT_NE(help.out.indexOf("\nExit codes: 0 done"), -1) << help.out.toStdString();
}
