#include "ChartSession.h"
#include "ColumnBuilder.h"
#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "GridRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ","};

// Closes 10, 13, 9 and 12: a mean change of 10 / 4.
const std::string FourQuotes = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n"
                               "d;0;9.5;10.2;9.4;10;100\n"
                               "d;1;10;13.2;9.9;13;150\n"
                               "d;2;13;13.1;8.8;9;200\n"
                               "d;3;9;12.4;8.9;12;120\n";

} // namespace

TEST(ChartSession, OpenProposesAndRefreshBuilds) {
    ChartSession session;
    openSession(session, MemoryStream(FourQuotes), PointLocale);
    EXPECT_EQ(session.points.Count(), 4);
    EXPECT_EQ(session.boxText, "2.500");
    EXPECT_EQ(session.reversalText, "7.500");
    EXPECT_FALSE(session.valid);

    // The texts as the user types them over the proposal.
    session.boxText = "1";
    session.reversalText = "3";
    refreshSession(session, PointLocale);
    EXPECT_TRUE(session.valid);
    EXPECT_EQ(session.box, 1.0);
    EXPECT_EQ(session.reversal, 3.0);
    ASSERT_EQ(session.report.size(), 12u);
    EXPECT_EQ(session.report[11], "Auto reversal = 3.000");
    EXPECT_EQ(session.grid.RowCount(), 6);
    EXPECT_EQ(session.columns.Count(), 3);
    EXPECT_EQ(session.scale().rowOfPrice(12), 2);

    // runSession is the same two steps with the texts as overrides.
    ChartSession run;
    runSession(run, MemoryStream(FourQuotes), {"1", "3"}, PointLocale);
    EXPECT_EQ(runsOf(run.grid), runsOf(session.grid));
    EXPECT_EQ(run.report, session.report);
}

TEST(ChartSession, InvalidParametersBuildNothing) {
    ChartSession session;
    runSession(session, MemoryStream(FourQuotes), {"0.001", std::nullopt}, PointLocale);
    EXPECT_FALSE(session.valid);
    EXPECT_EQ(session.box, 0.001);
    EXPECT_EQ(session.reversalText, "7.500");
    EXPECT_EQ(session.grid.ColCount(), 5);
    EXPECT_EQ(session.columns.Count(), 0);
    EXPECT_EQ(session.report.size(), 12u);
}

// A load that fails at line 3 keeps the point of line 2 with the reset statistics; a Refresh then
// says so, rather than naming the reset values as a price range.
TEST(ChartSession, RefreshAfterAFailedLoadSaysTheLoadFailed) {
    ChartSession session;
    openSession(session, MemoryStream(FourQuotes), PointLocale);
    refreshSession(session, PointLocale);
    EXPECT_THROW(
        openSession(session, MemoryStream("H\nd;t;1;1;1;5;1\nd;t;1;1;1;x;1\n"), PointLocale),
        EConvertError);
    EXPECT_EQ(session.points.Count(), 1);
    EXPECT_EQ(session.columns.Count(), 0);
    EXPECT_THROW_MSG(refreshSession(session, PointLocale), ERangeError,
                     std::string(FailedLoadMessage));
    // The report keeps the values of the reset.
    EXPECT_EQ(session.report[8], "CLOSE min = 1,000,000,000.000");
}

TEST(ChartSession, RefreshAnalysesTheChartItBuilt) {
    ChartSession session;
    runSession(session, MemoryStream(FourQuotes), {"1", "3"}, PointLocale);
    ASSERT_TRUE(session.analysis);
    EXPECT_EQ(session.analysis->reversalBoxes, 3);
    EXPECT_EQ(session.analysis->status, "No signal | Trend: none | Objective: none");
    // Parameters that build no chart leave no analysis of the chart before.
    session.boxText = "0";
    refreshSession(session, PointLocale);
    EXPECT_FALSE(session.analysis);
    // Nor does a new file before its refresh.
    runSession(session, MemoryStream(FourQuotes), {"1", "3"}, PointLocale);
    openSession(session, MemoryStream(FourQuotes), PointLocale);
    EXPECT_FALSE(session.analysis);

    ChartSession plain;
    plain.withAnalysis = false;
    runSession(plain, MemoryStream(FourQuotes), {"1", "3"}, PointLocale);
    EXPECT_TRUE(plain.valid);
    EXPECT_FALSE(plain.analysis);
}
