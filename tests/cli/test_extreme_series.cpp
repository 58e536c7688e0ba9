// Files at the edges of what a double, a row count or a line can hold: each ends in the chart or
// in a clear message, never in a crash, a hang or a meaningless picture.

#include "PrintProcess.h"

#include <QJsonArray>

#include <cstdint>
#include <random>

namespace {

class ExtremeSeries : public PrintTest {
protected:
    // A quote file of the given closes with the given volume on every line.
    QString closes(const QString& name, const QList<QByteArray>& closes,
                   const QByteArray& volume = "1") {
        QByteArray bytes = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
        for (const QByteArray& close : closes)
            bytes += "d;t;1;1;1;" + close + ";" + volume + "\n";
        return write(name, bytes);
    }
};

} // namespace

TEST_F(ExtremeSeries, OverflowsStopWithAMessage) {
    struct Case {
        const char* what;
        QList<QByteArray> closes;
        QStringList options;
    };
    const QList<Case> cases = {
        // |1e308 - (-1e308)| does not fit a double: the mean change overflows at the load.
        {"difference", {"1e308", "-1e308"}, {}},
        // A mean change of 7.5e307 proposes a reversal of 2.25e308, which cannot be read back.
        {"proposal", {"1.5e308", "0"}, {}},
        // Two volumes of 1.7e308 in one column: their sum overflows during the build.
        {"volume sum", {"5", "5"}, {"--box", "1", "--reversal", "3"}},
    };
    for (const Case& c : cases) {
        const QByteArray volume = c.options.isEmpty() ? "1" : "1.7e308";
        const QString file = closes(QString("%1.txt").arg(c.what), c.closes, volume);
        const Outcome run = runPrint(QStringList{file, "--json"} + c.options);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        const QJsonObject error = jsonOf(run);
        EXPECT_EQ(error["error"].toString(), "Floating point overflow") << c.what;
        EXPECT_EQ(error["points"].toInt(), 2) << c.what;
    }
}

TEST_F(ExtremeSeries, RowCountsBeyondTheGridAreRefused) {
    for (const QByteArray& top : {QByteArray("1e9"), QByteArray("1e300")}) {
        const Outcome run = runPrint(
            {closes("wide.txt", {"0", top}), "--json", "--box", "0.01", "--reversal", "1"});
        EXPECT_EQ(run.exitCode, 1) << top.toStdString();
        EXPECT_EQ(jsonOf(run)["error"].toString(),
                  QString("The price range 0..%1 with a box of 0.01 does not fit a chart grid of "
                          "1 to 2147483647 rows")
                      .arg(top == "1e9" ? "1000000000" : "1e+300"));
    }
}

TEST_F(ExtremeSeries, ARowCountThatJustFitsIsCharted) {
    const QString file = closes("tall.txt", {"0", "21474836"});
    const Outcome json = runPrint({file, "--json", "--box", "0.01", "--reversal", "0.03"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject chart = jsonOf(json)["chart"].toObject();
    EXPECT_EQ(chart["rowCount"].toInt(), 2147483602);
    const QJsonArray cells = chart["cells"].toArray();
    ASSERT_EQ(cells.size(), 1); // one run of about 2.1 billion marks, linked to the second point
    EXPECT_EQ(cells[0].toArray()[2].toInt(), 2147483601);
    EXPECT_EQ(cells[0].toArray()[4].toInt(), 1);

    const Outcome text = runPrint({file, "--box", "0.01", "--reversal", "0.03"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.indexOf("Left out: 2147483400 of 2147483600 rows"), -1)
        << text.out.right(300).toStdString();
}

TEST_F(ExtremeSeries, NegativeVolumesLeaveTheHistogramScaleAtZero) {
    const Outcome run = runPrint({closes("volumes.txt", {"10", "13", "9"}, "-5"), "--json", "--box",
                                  "1", "--reversal", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject chart = jsonOf(run)["chart"].toObject();
    EXPECT_EQ(chart["columns"].toArray()[0].toObject()["Volume"].toDouble(), -10.0);
    EXPECT_EQ(chart["columnMaxVolume"].toDouble(), 0.0);
}

TEST_F(ExtremeSeries, FilesWithoutQuotesGiveTheEmptyChart) {
    std::mt19937 random(7);
    QByteArray binary(1 << 20, '\0');
    for (char& byte : binary)
        byte = static_cast<char>(random() % 255 + 1); // no NUL, so every byte is read
    QByteArray fewPieces = "h\n";
    for (int i = 0; i < 1000; ++i)
        fewPieces += "d;t;1;1;1;1\n";
    const QList<QPair<QString, QByteArray>> files = {
        {"one-line.txt", QByteArray(100 << 20, '7')}, // 100 MB and no line break: the skipped line
        {"empty-lines.txt", QByteArray(1000000, '\n')},
        {"few-pieces.txt", fewPieces},
        {"binary.txt", binary},
    };
    for (const auto& [name, bytes] : files) {
        const Outcome run = runPrint({write(name, bytes), "--json"});
        if (name == "binary.txt" && run.exitCode == 1) {
            // Random bytes may well form a line of seven pieces with a malformed number.
            EXPECT_TRUE(
                jsonOf(run)["error"].toString().endsWith("is not a valid floating point value"));
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << name.toStdString() << run.err.toStdString();
        const QJsonObject root = jsonOf(run);
        // Random bytes may also form a few quotes; the other files hold none.
        if (name != "binary.txt") {
            EXPECT_EQ(root["points"].toInt(), 0) << name.toStdString();
        }
        if (root["points"].toInt() == 0) {
            EXPECT_EQ(root["chart"]["rowCount"].toInt(), 5) << name.toStdString();
            EXPECT_TRUE(root["chart"]["cells"].toArray().isEmpty()) << name.toStdString();
        }
    }
}

TEST_F(ExtremeSeries, AHugeMalformedPieceIsQuotedWhole) {
    const QByteArray piece = QByteArray(10 << 20, '1') + "x";
    const Outcome run = runPrint({write("huge.txt", "h\nd;t;" + piece + ";1;1;1;1\n"), "--json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(jsonOf(run)["error"].toString().size(), piece.size() + 38);
}

TEST_F(ExtremeSeries, InvalidUtf8StampsShowReplacementCharacters) {
    const Outcome run = runPrint({write("stamps.txt", "h\n\xff\xfe;10:00;1;1;1;5;1\n"), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray columns = jsonOf(run)["chart"].toObject()["columns"].toArray();
    EXPECT_EQ(columns[0].toObject()["TrendStart"].toString(),
              QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd 10:00"));
}
