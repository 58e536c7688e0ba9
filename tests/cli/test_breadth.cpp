// borvel-print --breadth: the bullish percent of a folder's files, as CSV lines or as a chart of
// its own, with the files that fail left out.

#include "PrintProcess.h"

#include <QDir>
#include <QJsonObject>

namespace {

class Breadth : public PrintTest {
protected:
    // A file of the folder "quotes" with the closes, one a day from 2024-01-01 + firstDay on.
    void quotes(const QString& name, int firstDay, const QList<int>& closes) {
        QByteArray file = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
        int day = 1 + firstDay;
        for (const int close : closes) {
            const QByteArray price = QByteArray::number(close);
            file += "202401" + QByteArray::number(day++).rightJustified(2, '0') + ";000000;" +
                    price + ";" + price + ";" + price + ";" + price + ";5\n";
        }
        QDir().mkpath(folder());
        write("quotes/" + name, file);
    }
    QString folder() const { return pathOf("quotes"); }

    // With a box of 1 and a reversal of 3 for every file:
    void writeFolder() {
        // a buy on day 4, whose column goes on to 18 on day 5
        quotes("a.txt", 0, {10, 15, 11, 17, 18, 12});
        // a sell on day 4, no buy after it
        quotes("b.txt", 0, {20, 15, 19, 13, 17});
        // no signal: never counted
        quotes("c.txt", 0, {10, 11, 12});
        // from day 2 on, a bottom that holds and a buy on day 6
        quotes("d.txt", 1, {30, 25, 29, 26, 31});
    }
};

const QStringList FileBoxes = {"--box", "1", "--reversal", "3"};

} // namespace

TEST_F(Breadth, PrintsThePercentOnABuySignalOfEachDate) {
    writeFolder();
    // Days 1 to 3 have no instrument with a signal yet; day 4 has a of a buy and b of a sell,
    // day 6 d's buy besides them.
    const QByteArray expected = "date,percent\n"
                                "20240104,50.000\n"
                                "20240105,50.000\n"
                                "20240106,66.667\n";
    for (const char* jobs : {"1", "3"}) {
        const Outcome run =
            runPrint(QStringList({"--breadth", folder(), "--csv", "--jobs", jobs}) << FileBoxes);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, expected) << "jobs " << jobs;
        EXPECT_EQ(run.err, "borvel-print: the bullish percent of 4 files\n");
    }
}

TEST_F(Breadth, LeavesOutAFileThatFailsAndSaysSo) {
    writeFolder();
    write("quotes/e-bad.txt", "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\nd;t;1;1;1;x;1\n");
    write("quotes/.hidden", "not quotes\n");
    const Outcome run = runPrint(QStringList({"--breadth", folder(), "--csv"}) << FileBoxes);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.endsWith("20240106,66.667\n")) << run.out.toStdString();
    EXPECT_EQ(run.err, "borvel-print: " + pathOf("quotes/e-bad.txt").toUtf8() +
                           ": 'x' is not a valid floating point value in line 2\n"
                           "borvel-print: the bullish percent of 4 files (1 left out)\n");
}

TEST_F(Breadth, ChartsTheSeriesInBoxesOfTwoPointsReversingBySix) {
    writeFolder();
    const QJsonObject json =
        jsonOf(runPrint(QStringList({"--breadth", folder(), "--json"}) << FileBoxes));
    EXPECT_EQ(json["points"].toInt(), 3);
    EXPECT_EQ(json["boxText"].toString(), "2");
    EXPECT_EQ(json["box"].toDouble(), 2.0);
    EXPECT_EQ(json["reversalText"].toString(), "6");
    EXPECT_EQ(json["reversal"].toDouble(), 6.0);
    EXPECT_TRUE(json["analysis"].toObject().contains("status"));

    const Outcome text = runPrint(QStringList({"--breadth", folder()}) << FileBoxes);
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith("Count point = 3\n")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("\nAuto box = 2.000\nAuto reversal = 6.000\n"))
        << text.out.toStdString();
}

TEST_F(Breadth, MistakesInTheCommandLineAreRefused) {
    writeFolder();
    const QString file = pathOf("quotes/a.txt");
    const QByteArray start = "--breadth charts the files of its folder, not ";
    const QList<std::pair<QStringList, QByteArray>> cases = {
        {{"--breadth", folder(), file}, start + "a FILE ('" + file.toUtf8() + "')"},
        {{"--breadth", folder(), "--scan", file}, start + "--scan or --scan-dir"},
        {{"--breadth", folder(), "--scan-dir", folder()}, start + "--scan or --scan-dir"},
        {{"--breadth", folder(), "--follow"}, start + "--follow"},
        {{"--breadth", folder(), "--no-analysis"},
         start + "--no-analysis: the signals are what it counts"},
        {{"--breadth", folder(), "--csv", "--volume-at-price"}, start + "--volume-at-price"},
        {{"--breadth", folder(), "--relative-to", folder()}, start + "--relative-to"},
        {{"--breadth"}, "--breadth needs a value"},
    };
    for (const auto& [arguments, message] : cases) {
        const Outcome run = runPrint(arguments);
        EXPECT_EQ(run.exitCode, 2) << message.toStdString();
        EXPECT_EQ(run.err, "borvel-print: " + message + " (see --help)\n");
    }
    const Outcome missing = runPrint({"--breadth", pathOf("missing"), "--csv"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.startsWith("borvel-print: Cannot read folder \"" +
                                       pathOf("missing").toUtf8() + "\". "))
        << missing.err.toStdString();
    EXPECT_TRUE(missing.out.isEmpty());
}
