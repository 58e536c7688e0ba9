// The volume at price in borvel-print's JSON and CSV.

#include "PrintProcess.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class VolumeAtPrice : public PrintTest {
protected:
    // Five closes from 10 to 13, each with its high and low, and volumes 100 to 500; and six
    // quotes of a high/low chart whose column turns down at the fourth and up at the sixth.
    QString closes() {
        return write("closes.txt", "h\n20240102;100000;10;10;10;10;100\n"
                                   "20240102;100100;11.5;12;11;11.5;200\n"
                                   "20240102;100200;12.2;13;12;12.2;300\n"
                                   "20240102;100300;10.9;11;10;10.9;400\n"
                                   "20240102;100400;13;13;13;13;500\n");
    }
    QString highsAndLows() {
        return write("highlow.txt", "h\n20240102;100000;10.2;10.5;10;10.2;1\n"
                                    "20240102;100100;12;12.6;11;12;2\n"
                                    "20240102;100200;12.5;12.9;12;12.5;4\n"
                                    "20240102;100300;9;12.8;8.4;9;8\n"
                                    "20240102;100400;9;9.6;8.2;9;16\n"
                                    "20240102;100500;12;12.3;9;12;32\n");
    }
};

QByteArray textOf(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

// Every row once, from row 0 down, as runs of one volume: the rows of closes from 10 to 13 in
// boxes of 1; the high/low chart's highs and lows by the side of its column; and a grid of
// 100,002 rows with two quotes in four runs (1000 is a hair short of 100,000 boxes of 0.01, and
// lands a row lower).
TEST_F(VolumeAtPrice, TheJsonGivesEveryRowAsRuns) {
    const QString tall = write("tall.txt", "h\nd;t;0;0;0;0;7\nd;t;1000;1000;1000;1000;9\n");
    const struct {
        QStringList arguments;
        const char* runs;
    } cases[] = {
        {{closes(), "--box", "1", "--reversal", "3"},
         "[[0,0,0],[1,1,500],[2,2,300],[3,3,200],[4,4,500]]"},
        {{highsAndLows(), "--box", "1", "--price", "highlow", "--reversal-boxes", "3"},
         "[[0,1,0],[2,2,38],[3,3,0],[4,4,1],[5,5,0],[6,6,24]]"},
        {{tall, "--box", "0.01", "--reversal", "0.03", "--no-analysis"},
         "[[0,1,0],[2,2,9],[3,100000,0],[100001,100001,7]]"},
    };
    for (const auto& c : cases) {
        const Outcome run = runPrint(QStringList(c.arguments) << "--json");
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject chart = jsonOf(run)["chart"].toObject();
        EXPECT_EQ(textOf(chart["volumeAtPrice"].toArray()), c.runs);
    }
}

// One CR LF line per row, its level and its volume; the column CSV stays as it was.
TEST_F(VolumeAtPrice, TheCsvGivesALinePerRowInsteadOfTheColumns) {
    const QStringList chart = {closes(), "--box", "1", "--reversal", "3", "--csv"};
    const Outcome volumes = runPrint(QStringList(chart) << "--volume-at-price");
    ASSERT_EQ(volumes.exitCode, 0) << volumes.err.toStdString();
    EXPECT_EQ(volumes.out, "row,level,volume\r\n0,14,0\r\n1,13,500\r\n2,12,300\r\n3,11,200\r\n"
                           "4,10,500\r\n");
    EXPECT_TRUE(runPrint(chart).out.startsWith("index,direction,"));
}

TEST_F(VolumeAtPrice, TheOptionGoesWithTheCsvAlone) {
    const QString file = closes();
    const struct {
        QStringList arguments;
        QByteArray message;
    } cases[] = {
        {{file, "--volume-at-price"}, "--volume-at-price is written as --csv"},
        {{file, "--volume-at-price", "--json"}, "--volume-at-price is written as --csv"},
        {{"--scan", file, "--csv", "--volume-at-price"},
         "--scan writes a line per file, not --volume-at-price"},
    };
    for (const auto& c : cases) {
        const Outcome run = runPrint(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "borvel-print: " + c.message + " (see --help)\n");
    }
}
