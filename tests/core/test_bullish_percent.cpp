#include "BreadthChart.h"
#include "BullishPercent.h"
#include "ChartSession.h"
#include "Errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ","};

// The instruments of a hand-computed table, with days 20240101 .. 20240107.
constexpr CompactDate Day(int day) {
    return 20240100 + day;
}

// The chart of seven-field lines of the dates and times ("date;time") and closes, with a box of 1
// and a reversal of 3.
ChartSession chartOf(const std::vector<std::string>& stamps, const std::vector<int>& closes) {
    std::string file = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
    for (std::size_t i = 0; i < closes.size(); ++i) {
        const std::string close = std::to_string(closes[i]);
        file += stamps[i] + ";" + close + ";" + close + ";" + close + ";" + close + ";5\n";
    }
    ChartSession session;
    runSession(session, MemoryStream(file), {"1", "3"}, PointLocale);
    return session;
}

} // namespace

TEST(BullishPercent, CountsEachInstrumentFromItsFirstSignalOn) {
    const std::vector<InstrumentSignals> instruments = {
        // Buy on day 2, sell on day 4.
        {{Day(1), Day(2), Day(3), Day(4), Day(5)}, {{Day(2), Signal::Buy}, {Day(4), Signal::Sell}}},
        // A sell from day 3 on, still counted on day 7 after its last quote.
        {{Day(1), Day(2), Day(3), Day(4), Day(5), Day(6)}, {{Day(3), Signal::Sell}}},
        // A sell and a buy on day 2: the day ends on the buy. Counted on day 5, which it has no
        // quote of, and a sell on day 6.
        {{Day(2), Day(4), Day(6)},
         {{Day(2), Signal::Sell}, {Day(2), Signal::Buy}, {Day(6), Signal::Sell}}},
        // No signal ever: never counted, but its day 7 is a date of the series.
        {{Day(1), Day(7)}, {}},
    };
    // Day 1: no instrument is counted yet, so it has no percent.
    const std::vector<BreadthPoint> expected = {
        {Day(2), 100.0},       // 2 of 2
        {Day(3), 200.0 / 3.0}, // 2 of 3
        {Day(4), 100.0 / 3.0}, // 1 of 3
        {Day(5), 100.0 / 3.0}, // 1 of 3
        {Day(6), 0.0},         // 0 of 3
        {Day(7), 0.0},         // 0 of 3
    };
    const std::vector<BreadthPoint> series = bullishPercent(instruments);
    ASSERT_EQ(series.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(series[i].date, expected[i].date) << i;
        EXPECT_DOUBLE_EQ(series[i].percent, expected[i].percent) << expected[i].date;
    }
    EXPECT_TRUE(bullishPercent({}).empty());
    EXPECT_TRUE(bullishPercent(std::vector<InstrumentSignals>{{{Day(1)}, {}}}).empty());
}

TEST(BullishPercent, ReadsTheDateThatLeadsAStamp) {
    const struct {
        const char* stamp;
        std::optional<CompactDate> date;
    } cases[] = {
        {"20240102", 20240102},    {"20240102 153000", 20240102}, {"2024-01-02", std::nullopt},
        {"2024010", std::nullopt}, {"202401021", std::nullopt},   {"2024010x 000000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stampDate(c.stamp), c.date) << c.stamp;
}

TEST(BullishPercent, ASignalComesOnTheDateOfTheQuoteThatBrokeOut) {
    // Closes 10, 15, 11, 17, 18 and 12: the fourth quote breaks the first top at 16 and the
    // column goes on to 18 on the next day; the sixth falls to 12, no breakdown. Two quotes on
    // the first day give one date.
    const std::vector<std::string> stamps = {"20240101;0900", "20240101;1700", "20240102;0",
                                             "20240103;0",    "20240104;0",    "20240105;0"};
    const ChartSession session = chartOf(stamps, {10, 15, 11, 17, 18, 12});
    ASSERT_TRUE(session.analysis);
    const InstrumentSignals signals =
        instrumentSignals(session.points, session.columns, *session.analysis);
    EXPECT_EQ(signals.dates,
              (std::vector<CompactDate>{20240101, 20240102, 20240103, 20240104, 20240105}));
    EXPECT_EQ(signals.changes, (std::vector<SignalChange>{{20240103, Signal::Buy}}));

    const ChartSession undated =
        chartOf({"20240101;0", "20240102;0", "d;1", "20240104;0"}, {10, 15, 11, 17});
    ASSERT_TRUE(undated.analysis);
    try {
        instrumentSignals(undated.points, undated.columns, *undated.analysis);
        FAIL() << "a quote without a date was taken";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), "Quote 3 has no YYYYMMDD date (\"d 1\")");
    }
}

TEST(BreadthChart, ChartsThePercentsInBoxesOfTwoPointsReversingBySix) {
    // 50 up to 60, down by 6 to 54, up to 64 past the first top: a buy signal on the last day.
    const std::vector<BreadthPoint> series = {
        {20240101, 50.0}, {20240102, 60.0}, {20240103, 54.0}, {20240104, 64.0}};
    ChartSession session;
    chartBreadth(session, series, PointLocale);
    EXPECT_TRUE(session.charted());
    EXPECT_EQ(session.box, 2.0);
    EXPECT_EQ(session.reversal, 6.0);
    EXPECT_EQ(session.columns.Count(), 3);
    ASSERT_TRUE(session.analysis);
    EXPECT_EQ(session.analysis->signal, Signal::Buy);
    EXPECT_EQ(session.points.GetPoint(3).Stamp.view(), "20240104");

    // The whole scale: the boxes stay inside 0..100 as the percents do.
    ChartSession whole;
    chartBreadth(whole, std::vector<BreadthPoint>{{20240101, 0.0}, {20240102, 100.0}}, PointLocale);
    ASSERT_EQ(whole.columns.Count(), 1);
    const ColumnRecord& column = whole.columns.GetPoint(0);
    EXPECT_EQ(static_cast<double>(whole.scale().levelOfRow(column.topRow)), 100.0);
    EXPECT_EQ(static_cast<double>(whole.scale().levelOfRow(column.bottomRow)), 0.0);
}
