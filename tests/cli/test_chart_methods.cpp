// borvel-print's chart method options: what they add to the JSON, and their usage errors.

#include "PrintProcess.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class MethodOptions : public PrintTest {
protected:
    // Closes 100, 125, 130, 104 with highs and lows around them.
    QString quotes() {
        return write("quotes.txt", "h\n"
                                   "d;0;100;101;99;100;1\n"
                                   "d;1;100;126;100;125;1\n"
                                   "d;2;125;131;124;130;1\n"
                                   "d;3;130;130;103;104;1\n");
    }
};

QByteArray compactText(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

TEST_F(MethodOptions, MethodAndLevelsOnlyWithAMethodOption) {
    const QString file = quotes();
    const QJsonObject plain = jsonOf(runPrint({file, "--json", "--box", "5"}));
    EXPECT_FALSE(plain.contains("method"));
    EXPECT_FALSE(plain["chart"].toObject().contains("levels"));

    // The default method named: the same chart, and the method and levels beside it. The
    // percent text belongs to another method and is not read.
    const QJsonObject fixed = jsonOf(
        runPrint({file, "--json", "--box", "5", "--box-method", "fixed", "--box-percent", "x"}));
    EXPECT_EQ(compactText(fixed["method"]),
              R"({"atrBox":null,"atrBoxExact":null,"atrPeriod":null,"box":"fixed",)"
              R"("boxPercent":null,"exact":false,"oneStepBack":false,"price":"close",)"
              R"("refusal":null,"reversalBoxes":null})");
    EXPECT_EQ(compactText(fixed["chart"]["levels"]), R"({"base":100,"step":5})");
    EXPECT_EQ(fixed["chart"]["cells"], plain["chart"]["cells"]);
    EXPECT_EQ(fixed["analysis"], plain["analysis"]);
}

TEST_F(MethodOptions, PercentChartListsEachRowsLevel) {
    // The --box text belongs to the fixed box and --atr-period to the ATR box: both ignored.
    const Outcome run = runPrint({quotes(), "--json", "--box-method", "percent", "--box-percent",
                                  "10", "--atr-period", "5", "--reversal-boxes", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject root = jsonOf(run);
    EXPECT_EQ(root["method"]["boxPercent"].toDouble(), 10);
    EXPECT_TRUE(root["method"]["atrPeriod"].isNull());
    EXPECT_EQ(root["method"]["reversalBoxes"].toInt(), 1);
    const QJsonArray levels = root["chart"]["levels"].toArray();
    ASSERT_EQ(levels.size(), 5);
    EXPECT_DOUBLE_EQ(levels[0].toDouble(), 146.41);
    EXPECT_EQ(levels[4].toDouble(), 100);
    EXPECT_EQ(compactText(root["chart"]["cells"]), R"([[0,2,4,"x",1],[1,3,4,"0",3]])");
}

TEST_F(MethodOptions, RefusedSeriesHasNoChart) {
    // One quote: the ATR box needs two, whatever the box text says.
    const QString one = write("one.txt", "h\nd;0;1;1;1;1;1\n");
    for (const char* box : {"1", "0"}) {
        const QJsonObject root =
            jsonOf(runPrint({one, "--json", "--box", box, "--box-method", "atr"}));
        EXPECT_EQ(root["method"]["refusal"].toString(), "too-few-points") << box;
        EXPECT_TRUE(root["chart"].isNull()) << box;
        EXPECT_TRUE(root["method"]["atrBox"].isNull()) << box;
    }
    const Outcome text = runPrint({one, "--box-method", "atr"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.endsWith("No chart: the average true range needs at least two quotes.\n"))
        << text.out.toStdString();
}

TEST_F(MethodOptions, StepBackChartsHaveNoAnalysis) {
    // 8.5 turns one box down from the single box of 10: a step back in column 0. The columns no
    // longer alternate in kind, which the patterns and lines rest on.
    const QString file =
        write("back.txt", "h\nd;0;1;1;1;10;1\nd;1;1;1;1;8.5;1\nd;2;1;1;1;11.5;1\n");
    const QStringList arguments = {file, "--json", "--box", "1", "--reversal-boxes", "1"};
    EXPECT_TRUE(jsonOf(runPrint(arguments))["analysis"].isObject());
    const QJsonObject back = jsonOf(runPrint(arguments + QStringList{"--one-step-back"}));
    EXPECT_TRUE(back["analysis"].isNull());
    EXPECT_EQ(compactText(back["chart"]["cells"]),
              R"([[0,3,3,"x",0],[0,4,4,"0",1],[1,2,4,"x",2]])");
}

TEST_F(MethodOptions, ExactRangeAndUsageErrorsExitTwo) {
    const QString file = quotes();
    const std::vector<QStringList> usage = {
        {file, "--box-method", "log"},
        {file, "--price", "open"},
        {file, "--atr-period", "0"},
        {file, "--atr-period", "2147483648"},
        {file, "--reversal-boxes", "1.5"},
        {file, "--reversal-boxes", "+3"},
        {file, "--exact=yes"},
    };
    for (const QStringList& arguments : usage) {
        const Outcome run = runPrint(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << arguments.join(' ').toStdString();
    }
    const Outcome exact = runPrint({file, "--json", "--exact", "--box", "0.0000000000000000001"});
    EXPECT_EQ(exact.exitCode, 2);
    EXPECT_TRUE(exact.out.isEmpty());
    EXPECT_TRUE(exact.err.contains("the box '0.0000000000000000001' is not one"))
        << exact.err.toStdString();
    // A percent text that does not convert is a conversion error, as a box text is.
    EXPECT_EQ(runPrint({file, "--box-method", "percent", "--box-percent", "x"}).exitCode, 1);
}
