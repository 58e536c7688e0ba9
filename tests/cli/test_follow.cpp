// borvel-print --follow: the status line of a file that grows, again at every change, and the
// file read anew when it is replaced.

#include "PrintProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <utility>

namespace {

using Follow = PrintTest;

const QStringList Parameters = {"--box", "5", "--reversal", "15"};

QList<QByteArray> sampleLines() {
    QFile sample(BORVEL_SAMPLE);
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = sample.readAll().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray joined(const QList<QByteArray>& lines, qsizetype from, qsizetype to) {
    QByteArray text;
    for (qsizetype i = from; i < to; ++i)
        text += lines[i] + '\n';
    return text;
}

// What borvel-print says of the file as it stands, with the same parameters.
QByteArray statusOf(const QString& path) {
    const Outcome run = runPrint(QStringList(Parameters) << "--json" << path);
    return jsonOf(run)["analysis"].toObject()["status"].toString().toUtf8();
}

// borvel-print --follow running beside the test, stopped at its end.
class Follower {
public:
    explicit Follower(const QStringList& arguments, const QStringList& parameters = Parameters) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", "C");
        m_process.setProcessEnvironment(environment);
        m_process.start(BORVEL_PRINT, QStringList(parameters) << "--follow" << arguments);
    }
    ~Follower() {
        m_process.kill();
        m_process.waitForFinished();
    }
    // The next line it prints, waiting for it a while.
    QByteArray nextLine() {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(20000))
                return "(no line; stderr: " + m_process.readAllStandardError() + ")";
        return m_process.readLine().chopped(1);
    }
    bool nothingMore() { return !m_process.waitForReadyRead(600) && !m_process.canReadLine(); }
    // All it wrote to stderr in the next ms milliseconds and before.
    QByteArray errorsWithin(int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms)
            m_process.waitForReadyRead(50);
        return m_process.readAllStandardError();
    }

private:
    QProcess m_process;
};

void append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST_F(Follow, PrintsTheStatusLineAgainWhenTheGrowingFileChangesIt) {
    const QList<QByteArray> lines = sampleLines();
    ASSERT_GT(lines.size(), 3000);
    const QString path = write("quotes.txt", joined(lines, 0, 1500));
    const QString whole = write("whole.txt", joined(lines, 0, 1500));
    Follower follower({path});
    EXPECT_EQ(follower.nextLine(), statusOf(whole));

    // Growth by whole lines, one part of them without its line break yet: the status of the
    // lines that are whole.
    append(path, joined(lines, 1500, 2400) + lines[2400].left(10));
    append(whole, joined(lines, 1500, 2400));
    EXPECT_EQ(follower.nextLine(), statusOf(whole));
    append(path, lines[2400].mid(10) + '\n' + joined(lines, 2401, lines.size()));
    append(whole, joined(lines, 2400, lines.size()));
    EXPECT_EQ(follower.nextLine(), statusOf(whole));

    // A new file in its place is read from the start.
    const QString replacement = write("new.txt", joined(lines, 0, 1000));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(replacement, path));
    const QString first = write("first.txt", joined(lines, 0, 1000));
    EXPECT_EQ(follower.nextLine(), statusOf(first));
    // A line that changes nothing prints nothing.
    append(path, lines[999] + '\n');
    EXPECT_TRUE(follower.nothingMore());
}

// A reader's copy of the document brought up to date by a line of what changed: the keys of the
// head replaced, the chart's cells and column records from its fromColumn on, and each list of
// the analysis from its "from" on, as docs/borvel-print.md tells.
void applyDelta(QJsonObject& document, const QJsonObject& delta) {
    for (auto key = delta.begin(); key != delta.end(); ++key) {
        if (key.key() != "chart" && key.key() != "analysis")
            document[key.key()] = key.value();
    }
    const QJsonObject change = delta["chart"].toObject();
    QJsonObject chart = document["chart"].toObject();
    const int fromColumn = change["fromColumn"].toInt();
    QJsonArray cells;
    for (const QJsonValue run : chart["cells"].toArray())
        if (run.toArray()[0].toInt() < fromColumn)
            cells.append(run);
    for (const QJsonValue run : change["cells"].toArray())
        cells.append(run);
    QJsonArray columns = chart["columns"].toArray();
    while (columns.size() > fromColumn)
        columns.removeLast();
    for (const QJsonValue column : change["columns"].toArray())
        columns.append(column);
    chart["cells"] = cells;
    chart["columns"] = columns;
    for (const char* key : {"colCount", "columnMaxVolume", "rowCount", "volumeAtPrice"})
        chart[key] = change[key];
    document["chart"] = chart;

    QJsonObject analysis = document["analysis"].toObject();
    const QJsonObject lists = delta["analysis"].toObject();
    for (auto key = lists.begin(); key != lists.end(); ++key) {
        if (!key.value().isObject()) {
            analysis[key.key()] = key.value();
            continue;
        }
        const QJsonObject list = key.value().toObject();
        QJsonArray items = analysis[key.key()].toArray();
        while (items.size() > list["from"].toInt())
            items.removeLast();
        for (const QJsonValue item : list["items"].toArray())
            items.append(item);
        analysis[key.key()] = items;
    }
    document["analysis"] = analysis;
}

// Quotes a minute apart of a wave, which after its first period never goes beyond its lowest
// and highest closes: the grid keeps its rows as it grows, while columns turn and come.
QList<QByteArray> wave(int count) {
    QList<QByteArray> lines = {"<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>"};
    for (int i = 0; i < count; ++i) {
        const double close = 100 + 10 * std::sin(i / 15.0);
        const QByteArray price = QByteArray::number(close, 'f', 2);
        lines.append(QString("2024%1%2;%3%400;")
                         .arg(1 + i / (28 * 1440), 2, 10, QChar('0'))
                         .arg(1 + i / 1440 % 28, 2, 10, QChar('0'))
                         .arg(i / 60 % 24, 2, 10, QChar('0'))
                         .arg(i % 60, 2, 10, QChar('0'))
                         .toUtf8() +
                     price + ";" + price + ";" + price + ";" + price + ";" +
                     QByteArray::number(i % 7 + 1));
    }
    return lines;
}

// The first line is the whole document of the file; each growth then prints a line of what
// changed, which brings a copy of the first up to the whole document of the grown file; a quote
// beyond the grid's rows, and a file written anew, give a whole document.
TEST_F(Follow, JsonPrintsTheWholeDocumentThenWhatChanged) {
    const QList<QByteArray> lines = wave(2000);
    const QString path = write("quotes.txt", joined(lines, 0, 1500));
    Follower follower({"--json", path});
    const auto expected = [&] {
        return jsonOf(runPrint(QStringList(Parameters) << "--json" << path));
    };
    QJsonObject document = QJsonDocument::fromJson(follower.nextLine()).object();
    EXPECT_EQ(document, expected());
    const QByteArray newLow = "20240301;000000;50;50;50;50;1";
    QList<bool> deltas;
    for (const QByteArray& growth : {joined(lines, 1500, 1501), joined(lines, 1501, 1502),
                                     joined(lines, 1502, 2001), newLow + '\n'}) {
        append(path, growth);
        const QByteArray line = follower.nextLine();
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        deltas.append(object.contains("delta"));
        if (deltas.back()) {
            EXPECT_LT(line.size(), 20000) << "a line of what changed is small";
            applyDelta(document, object["delta"].toObject());
        } else {
            document = object;
        }
        EXPECT_EQ(document, expected()) << "after " << growth.left(30).toStdString();
    }
    EXPECT_EQ(deltas, QList<bool>({true, true, true, false}));
    EXPECT_GT(document["chart"].toObject()["columns"].toArray().size(), 20);

    const QString replacement = write("new.txt", joined(lines, 0, 1000));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(replacement, path));
    const QJsonObject anew = QJsonDocument::fromJson(follower.nextLine()).object();
    EXPECT_FALSE(anew.contains("delta"));
    EXPECT_EQ(anew, expected());
}

// Under a box method the grown chart is built again by that method: the line is the one of a
// run over the whole file with the same method.
TEST_F(Follow, TheMethodOptionsApplyToTheGrownChart) {
    const QList<QByteArray> lines = sampleLines();
    const QStringList method = {"--box-method", "percent", "--box-percent", "0.1"};
    const QString path = write("quotes.txt", joined(lines, 0, 1500));
    const auto status = [&] {
        const Outcome run = runPrint(QStringList(Parameters) << method << "--json" << path);
        return jsonOf(run)["analysis"].toObject()["status"].toString().toUtf8();
    };
    Follower follower(QStringList(method) << path);
    EXPECT_EQ(follower.nextLine(), status());
    append(path, joined(lines, 1500, lines.size()));
    EXPECT_EQ(follower.nextLine(), status());
}

TEST_F(Follow, NeedsAFileAndTheAnalysis) {
    const QString path = write("quotes.txt", joined(sampleLines(), 0, 100));
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--follow", "-"}, 2, "--follow needs a file to follow, not standard input"},
        {{"--follow", "--no-analysis", path},
         2,
         "--follow prints the analysis, which --no-analysis leaves out"},
        {{"--follow", pathOf("missing.txt")}, 2, "Cannot open file"},
        {{"--follow", "--csv", path},
         2,
         "--follow prints the status line or the analysis, not --csv"},
        {{"--follow", "--scan", path}, 2, "--follow and --scan do not go together"},
    };
    for (const auto& c : cases) {
        const Outcome run = runPrint(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

// Without a chart the follower says why, as borvel-print does in the chart's place, and goes on
// following: a file without quotes that gains some gets its status line. A load that fails is
// no chart to explain.
TEST_F(Follow, SaysWhyThereIsNoChartAndGoesOnFollowing) {
    const QList<QByteArray> lines = sampleLines();
    const QString path = write("quotes.txt", joined(lines, 0, 1500));
    const struct {
        QStringList arguments;
        const char* sentence;
    } cases[] = {
        {{"--box", "0.001"}, "No chart: the box and the reversal must both be at least 0.01."},
        {{"--box-method", "percent", "--box-percent", "0"},
         "No chart: the box percent must be above 0.01."},
    };
    for (const auto& c : cases) {
        Follower follower(QStringList(c.arguments) << path);
        EXPECT_EQ(follower.nextLine(), c.sentence) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(runPrint(QStringList(Parameters) << c.arguments << path)
                        .out.endsWith(QByteArray("\n\n") + c.sentence + "\n"))
            << "the same sentence stands in the chart's place without --follow";
    }

    const QString empty = write("empty.txt", lines[0] + '\n');
    Follower follower({empty});
    EXPECT_EQ(follower.nextLine(), "No chart: the file holds no quotes.");
    append(empty, joined(lines, 1, 1500));
    EXPECT_EQ(follower.nextLine(), statusOf(path));
    // A load that fails says why on stderr alone, with the line: no sentence of a chart.
    append(empty, "20240102;100000;1;1;1;x;1\n");
    EXPECT_TRUE(follower.nothingMore());
    EXPECT_TRUE(
        follower.errorsWithin(0).contains("'x' is not a valid floating point value in line 1501"));
}

// The seven-field reader takes a header of its own names whatever the last one is, so a file
// whose header ends in <TICKVOL> is read line by line as it grows: the chart goes on with the
// box of the first load. Read again from the start, it would get a new proposal.
TEST_F(Follow, ASevenFieldFileWithATickVolumeHeaderGrowsByItsNewLines) {
    QList<QByteArray> lines = sampleLines();
    lines[0] = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<TICKVOL>";
    const QString path = write("ticks.txt", joined(lines, 0, 1500));
    const Outcome first = runPrint({path});
    EXPECT_TRUE(first.out.startsWith("Count point = 1499\n")) << "no layout line";
    const QJsonObject proposal = jsonOf(runPrint({"--json", path}));
    const QStringList kept = {"--box", proposal["boxText"].toString(), "--reversal",
                              proposal["reversalText"].toString()};

    const auto status = [&](const QStringList& parameters) {
        const Outcome run = runPrint(QStringList(parameters) << "--json" << path);
        return jsonOf(run)["analysis"].toObject()["status"].toString().toUtf8();
    };
    Follower follower({path}, {});
    EXPECT_EQ(follower.nextLine(), status({}));
    append(path, joined(lines, 1500, lines.size()));
    ASSERT_NE(status(kept), status({})) << "a new proposal would change the line";
    EXPECT_EQ(follower.nextLine(), status(kept));
}

// A file of another layout cannot be read line by line: each growth reads it again, and the
// line is that of the whole file.
TEST_F(Follow, ACsvFileIsReadAgainAsItGrows) {
    QList<QByteArray> lines = sampleLines();
    for (QByteArray& line : lines)
        line.replace(';', ',');
    lines[0] = "Date,Time,Open,High,Low,Close,Volume";
    const QString path = write("quotes.csv", joined(lines, 0, 1500));
    const QString whole = write("whole.csv", joined(lines, 0, 1500));
    Follower follower({path});
    EXPECT_EQ(follower.nextLine(), statusOf(whole));
    for (const auto& [from, to] : {std::pair{1500, 2400}, std::pair{2400, int(lines.size())}}) {
        append(path, joined(lines, from, to));
        append(whole, joined(lines, from, to));
        EXPECT_EQ(follower.nextLine(), statusOf(whole)) << "after line " << to;
    }
}

// The options that say how to read an imported layout hold for every load of the followed file.
TEST_F(Follow, TheImportOptionsApplyToEveryLoad) {
    QByteArray wide = "Date,AAA,BBB\n";
    for (int day = 1; day <= 200; ++day)
        wide += QString("2024-01-01 %1:%2,1,%3\n")
                    .arg(day / 60, 2, 10, QChar('0'))
                    .arg(day % 60, 2, 10, QChar('0'))
                    .arg(100 + (day % 40 < 20 ? day % 40 : 40 - day % 40) * 2)
                    .toUtf8();
    const QString path = write("wide.csv", wide);
    const QStringList parameters = {"--box", "1", "--reversal", "3", "--column", "BBB"};
    const QByteArray expected =
        jsonOf(runPrint(QStringList(parameters) << "--json" << path))["analysis"]
            .toObject()["status"]
            .toString()
            .toUtf8();
    ASSERT_FALSE(expected.isEmpty());
    Follower follower({path}, parameters);
    EXPECT_EQ(follower.nextLine(), expected);
}

// A followed file replaced by a folder or a FIFO is said once on stderr, however long it stays
// so, and its status line comes again once the path is a file again (the open was tried again
// at every look, one error line every 100 ms).
TEST_F(Follow, APathThatIsNoFileIsSaidOnceUntilItIsAFileAgain) {
    const QList<QByteArray> lines = sampleLines();
    const QByteArray text = joined(lines, 0, 1500);
    const QString path = write("quotes.txt", text);
    const QByteArray status = statusOf(path);
    const std::pair<const char*, std::function<bool()>> kinds[] = {
        {"folder", [&] { return QDir().mkdir(path); }},
        {"FIFO", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
    };
    Follower follower({path});
    EXPECT_EQ(follower.nextLine(), status);
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(make());
        EXPECT_EQ(follower.errorsWithin(2500),
                  "borvel-print: " + QFile::encodeName(path) + " is not a regular file\n");
        EXPECT_TRUE(follower.nothingMore());
        ASSERT_TRUE(QDir().rmdir(path) || QFile::remove(path));
        write("quotes.txt", text);
        EXPECT_EQ(follower.nextLine(), status);
    }
}

namespace {

// Daily quotes from 2024-01-01 on whose prices are all the close.
QByteArray dailyQuotes(const QList<int>& closes, int firstDay = 1) {
    QByteArray text;
    for (qsizetype i = 0; i < closes.size(); ++i) {
        const QByteArray close = QByteArray::number(closes[i]);
        text += QStringLiteral("202401%1;0;").arg(firstDay + i, 2, 10, QChar('0')).toUtf8() +
                close + ';' + close + ';' + close + ';' + close + ";1\n";
    }
    return text;
}

const QByteArray SevenFieldHeader = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
// With a box of 1 and a reversal of 3: a buy signal by the double top breakout at 15 in
// column 2, a positive trend and the bullish objective 32 of column 2. A close of 16 grows the
// last column and changes none of them; a close of 18 then breaks above the 17 of column 2: a
// new buy signal in column 4, the trend and the objective as they were.
const QList<int> BuyingCloses = {10, 11, 12, 13, 14, 15, 11, 15, 17, 12};
const QStringList SmallBox = {"--box", "1", "--reversal", "3"};

} // namespace

TEST_F(Follow, AlertsOnlyPrintsALineForEachChangeAndNothingForTheBaselineOrAQuietGrowth) {
    const QString path = write("quotes.txt", SevenFieldHeader + dailyQuotes(BuyingCloses));
    Follower follower({"--alerts-only", path}, SmallBox);
    EXPECT_TRUE(follower.nothingMore());
    append(path, dailyQuotes({16}, 11));
    EXPECT_TRUE(follower.nothingMore());
    append(path, dailyQuotes({18}, 12));
    EXPECT_EQ(follower.nextLine(),
              "Signal: buy -> buy (ascending triple top breakout) at 18.000 on 20240112 0");
    EXPECT_TRUE(follower.nothingMore());
    // The rise goes on to the objective of column 2: reached, the signal as it was.
    append(path, dailyQuotes({33}, 13));
    EXPECT_EQ(follower.nextLine(), "Objective reached: 32.000 on 20240113 0");
    EXPECT_TRUE(follower.nothingMore());
    // A fall below the 11 of column 3, appended at once: a sell signal that breaks the support
    // line too, a line for each.
    append(path, dailyQuotes({20, 11, 9}, 14));
    EXPECT_EQ(follower.nextLine(),
              "Signal: buy -> sell (double bottom breakdown) at 10.000 on 20240116 0");
    EXPECT_EQ(follower.nextLine(), "Trend: positive -> negative on 20240116 0");
    EXPECT_TRUE(follower.nothingMore());
}

TEST_F(Follow, AlertsOnlyWithJsonPrintsAnObjectOfTheOldAndNewValues) {
    const QString path = write("quotes.txt", SevenFieldHeader + dailyQuotes(BuyingCloses));
    Follower follower({"--alerts-only", "--json", path}, SmallBox);
    EXPECT_TRUE(follower.nothingMore());
    append(path, dailyQuotes({18}, 11));
    const QJsonObject alert = QJsonDocument::fromJson(follower.nextLine()).object();
    EXPECT_EQ(alert["alert"].toString(), "signal");
    EXPECT_EQ(alert["stamp"].toString(), "20240111 0");
    const QJsonObject from = alert["from"].toObject();
    const QJsonObject to = alert["to"].toObject();
    EXPECT_EQ(from["signal"].toString(), "buy");
    EXPECT_EQ(from["pattern"].toString(), "double_top_breakout");
    EXPECT_EQ(from["level"].toDouble(), 15.0);
    EXPECT_EQ(to["signal"].toString(), "buy");
    EXPECT_EQ(to["pattern"].toString(), "ascending_triple_top_breakout");
    EXPECT_EQ(to["level"].toDouble(), 18.0);
    EXPECT_TRUE(follower.nothingMore());
}

TEST_F(Follow, AlertsOnlyNeedsFollow) {
    const QString path = write("quotes.txt", SevenFieldHeader + dailyQuotes(BuyingCloses));
    const Outcome run = runPrint({"--alerts-only", path});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("--alerts-only is for --follow")) << run.err.toStdString();
}
