/*
 * Checks the division of one quote series by another, where a ratio is 100 times the series' close
 * over the benchmark's close at the same stamp. The first tests build both lists in memory and
 * compare the resulting points, their statistics and the error texts with values worked out by
 * hand. The last one goes the whole way from quote text through a chart session, so it also covers
 * loading, the warning about dates left out and the charted columns.
 */
#include "ChartSession.h"
#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "RelativeStrength.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace borvel;

namespace {

using Quotes = std::vector<std::pair<std::string, double>>;

// All four prices are the close, so only closes can shape a ratio. The volume of 1000 makes a
// ratio point that wrongly kept its source's volume show up against the expected 0.
TFList listOf(const Quotes& quotes) {
    TFList list;
    for (const auto& [stamp, close] : quotes) {
        TFPoint& point = list.AddPoint();
        point.Stamp = stamp;
        point.Open = point.High = point.Low = point.Close = close;
        point.Volume = 1000;
    }
    list.CalcStats();
    return list;
}

struct RatioCase {
    const char* name;
    Quotes series;
    Quotes benchmark;
    Quotes ratios; // the stamps and closes of the ratio, worked out by hand
    // True when stamps are matched by their date part alone, false when the whole stamp has to
    // agree.
    bool byDate;
    // Counts common stamps dropped for a benchmark close of zero or below. A stamp found in only
    // one list is not counted: in the first case 20240108 is missing from the series, yet the
    // count stays 2.
    int skipped;
};

} // namespace

TEST(RelativeStrength, RatiosOnTheCommonStampsMatchTheHandComputedTable) {
    // In the first case 100 * 10 / 50 = 20 and 100 * 11 / 44 = 25. In the last, the quote at
    // 093000 gives no ratio, because the day's later quote stands for it: 100 * 12 / 48 = 25.
    const std::vector<RatioCase> cases = {
        {"two daily series: by date, a zero and a negative benchmark close left out",
         {{"20240102 0", 10}, {"20240103 0", 12}, {"20240104 0", 9}, {"20240105 0", 11}},
         {{"20240102 0", 50},
          {"20240103 0", 0},
          {"20240104 0", -3},
          {"20240105 0", 44},
          {"20240108 0", 40}},
         {{"20240102 0", 20}, {"20240105 0", 25}},
         true,
         2},
        {"daily stamps written with other times still match by their dates",
         {{"20240102 000000", 3}, {"20240103 000000", 6}},
         {{"20240102 0", 12}, {"20240103 0", 12}},
         {{"20240102 000000", 25}, {"20240103 000000", 50}},
         true,
         0},
        {"two intraday series: by the whole stamp, in the series' order",
         {{"20240102 0930", 10}, {"20240102 1000", 11}, {"20240102 1030", 12}},
         {{"20240102 0900", 30}, {"20240102 0930", 40}, {"20240102 1000", 55}},
         {{"20240102 0930", 25}, {"20240102 1000", 20}},
         false,
         0},
        {"an intraday series against a daily benchmark: the day's last quote",
         {{"20240102 093000", 10}, {"20240102 160000", 12}, {"20240103 160000", 15}},
         {{"20240102 000000", 48}, {"20240103 000000", 50}},
         {{"20240102 160000", 25}, {"20240103 160000", 30}},
         true,
         0},
    };
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RelativeStrength rs = relativeStrength(listOf(c.series), listOf(c.benchmark));
        EXPECT_EQ(rs.byDate, c.byDate);
        EXPECT_EQ(rs.skipped, c.skipped);
        // Has to stop the test on a mismatch, since the loop indexes the expected ratios by the
        // result's positions and would run past their end.
        ASSERT_EQ(rs.points.Count(), static_cast<std::int32_t>(c.ratios.size()));
        for (std::int32_t i = 0; i < rs.points.Count(); ++i) {
            const TFPoint& point = rs.points.GetPoint(i);
            EXPECT_EQ(point.Stamp.view(), c.ratios[static_cast<std::size_t>(i)].first);
            const double ratio = c.ratios[static_cast<std::size_t>(i)].second;
            EXPECT_DOUBLE_EQ(point.Close, ratio);
            // Compared exactly, unlike the close above: the four prices must be one and the same
            // number, not separately rounded ones.
            EXPECT_EQ(point.Open, point.Close);
            EXPECT_EQ(point.High, point.Close);
            EXPECT_EQ(point.Low, point.Close);
            EXPECT_EQ(point.Volume, 0.0);
        }
    }
}

TEST(RelativeStrength, StatisticsAreTheRatios) {
    const RelativeStrength rs = relativeStrength(listOf({{"1 0", 10}, {"2 0", 12}, {"3 0", 9}}),
                                                 listOf({{"1 0", 50}, {"2 0", 40}, {"3 0", 45}}));
    // Ratios 20, 30, 20: changes 0 (the first point), 10 and 10 over three points.
    EXPECT_DOUBLE_EQ(rs.points.AvgChange, 20.0 / 3.0);
    // Neither input has a close of 30, so this maximum can only come from the ratios themselves.
    EXPECT_DOUBLE_EQ(rs.points.MaxClose, 30.0);
    EXPECT_DOUBLE_EQ(rs.points.MinLow, 20.0);
    EXPECT_EQ(rs.points.MaxVolume, 0.0);
}

TEST(RelativeStrength, NoCommonStampIsAnErrorThatNamesBothRanges) {
    EXPECT_THROW_MSG(relativeStrength(listOf({{"20240102 0", 1}, {"20240103 0", 2}}),
                                      listOf({{"20230102 0", 1}})),
                     ENoCommonDates,
                     "the file and the benchmark have no date in common (the file has quotes "
                     "from 20240102 0 to 20240103 0, the benchmark quotes from 20230102 0 to "
                     "20230102 0)");
    // Both lists lie on day 1, but with several quotes a day on each side the times must agree
    // too, so a shared day is not enough and the text speaks of time stamps.
    EXPECT_THROW_MSG(relativeStrength(listOf({{"1 0930", 1}, {"1 1000", 2}}),
                                      listOf({{"1 1030", 1}, {"1 1100", 2}})),
                     ENoCommonDates,
                     "the file and the benchmark have no time stamp in common (the file has "
                     "quotes from 1 0930 to 1 1000, the benchmark quotes from 1 1030 to 1 1100)");
    // An empty benchmark ends in the same error, with "no quotes" in place of a range.
    EXPECT_THROW_MSG(relativeStrength(listOf({{"1 0", 1}}), TFList()), ENoCommonDates,
                     "the file and the benchmark have no date in common (the file has quotes "
                     "from 1 0 to 1 0, the benchmark no quotes)");
}

TEST(RelativeStrength, TheSessionChartsTheRatioAndWarnsOfTheDatesLeftOut) {
    const FormatSettings settings{'.', ","};
    ChartSession session;
    const TFList benchmark = listOf({{"d1 0", 50}, {"d2 0", 0}, {"d3 0", 40}, {"d4 0", 50}});
    runRelativeSession(session,
                       MemoryStream("<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n"
                                    "d1;0;9;11;8;10;100\n"
                                    "d2;0;9;11;8;10;100\n"
                                    "d3;0;9;13;8;12;100\n"
                                    "d4;0;9;13;8;10;100\n"),
                       benchmark, {}, settings);
    // Of four common dates d2 is dropped for its zero close, so index 1 is d3: 100 * 12 / 40 = 30.
    EXPECT_EQ(session.points.Count(), 3);
    EXPECT_DOUBLE_EQ(session.points.GetPoint(1).Close, 30.0);
    EXPECT_EQ(session.loaded.warning,
              "1 date left out: the benchmark's close was zero or negative");
    EXPECT_TRUE(session.valid);
    EXPECT_GT(session.columns.Count(), 0);
}
