#include "ChartState.h"
#include "SameChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ","};

struct Quote {
    double close;
    double high;
    double low;
    double volume;
};

TFList seriesOf(const std::vector<Quote>& quotes) {
    TFList points;
    for (const Quote& quote : quotes) {
        addQuote(points, quote.close, quote.volume);
        TFPoint& point = points.GetPoint(points.Count() - 1);
        point.High = quote.high;
        point.Low = quote.low;
        point.Open = quote.close;
    }
    refreshStats(points);
    return points;
}

// A chart state with the grid and records it builds into, box 1 and reversal 3.
struct Charted {
    ChartState state;
    CellStore grid;
    ColumnList columns;

    void build(const TFList& points) {
        state.build(points, {1, 3, "1", "3"}, true, PointLocale, grid, columns);
    }
    std::int64_t extend(const TFList& points) {
        return state.extend(points, {1, 3, "1", "3"}, true, PointLocale, grid, columns);
    }
};

// The volume of every row of the chart, row 0 first.
std::vector<double> volumesByRow(const ChartState& state) {
    std::vector<double> rows;
    for (std::int64_t row = 0; row < state.scale().rowCount(); ++row)
        rows.push_back(state.volumes.ofRow(row));
    return rows;
}

} // namespace

// Small charts counted by hand. Fixed box 1 on closes from 10 to 13: five rows, row 4 the box
// [10, 11). Percent boxes of 10 % from 100 to 121.5: four rows, row 3 from 100 up to 110. Highs
// and lows in boxes of 1 from 8.2 to 12.9: seven rows, row 6 the box [8.2, 9.2); there the
// rising column reads each quote's high until the fourth quote's low turns it down by four
// boxes, the fifth (a small move) goes on at its low, and the sixth's high turns the chart up.
TEST(VolumeAtPrice, EachQuoteCountsInTheRowOfThePriceTheChartReads) {
    ChartMethod percent;
    percent.box = BoxMethod::Percent;
    percent.boxPercentText = "10";
    ChartMethod highLow;
    highLow.price = PriceSource::HighLow;
    highLow.reversalBoxes = 3;
    const struct {
        const char* name;
        std::optional<ChartMethod> method;
        std::vector<Quote> quotes;
        std::vector<double> expected;
    } cases[] = {
        {"fixed box",
         std::nullopt,
         {{10, 10, 10, 100},
          {11.5, 12, 11, 200},
          {12.2, 13, 12, 300},
          {10.9, 11, 10, 400},
          {13, 13, 13, 500}},
         {0, 500, 300, 200, 500}},
        {"percent",
         percent,
         {{100, 100, 100, 1},
          {105, 105, 105, 2},
          {112, 112, 112, 4},
          {121.5, 121.5, 121.5, 8},
          {100.5, 100.5, 100.5, 16}},
         {0, 8, 4, 19}},
        {"high/low",
         highLow,
         {{10.2, 10.5, 10.0, 1},
          {12, 12.6, 11, 2},
          {12.5, 12.9, 12.0, 4},
          {9, 12.8, 8.4, 8},
          {9, 9.6, 8.2, 16},
          {12, 12.3, 9, 32}},
         {0, 0, 38, 0, 1, 0, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Charted charted;
        charted.state.method = c.method;
        const TFList points = seriesOf(c.quotes);
        charted.build(points);
        ASSERT_TRUE(charted.state.priceScale);
        EXPECT_EQ(volumesByRow(charted.state), c.expected);
        EXPECT_EQ(charted.state.volumes.largest(),
                  *std::max_element(c.expected.begin(), c.expected.end()));
        EXPECT_EQ(charted.state.volumes.counted(), points.Count());
    }
}

// Percent and table boxes over a walk that often stands on a row's level or a hair beside it:
// every quote counts in the row that the scale gives its close.
TEST(VolumeAtPrice, QuotesCountInTheRowsOfTheirScale) {
    ChartMethod percent;
    percent.box = BoxMethod::Percent;
    percent.boxPercentText = "0.5";
    ChartMethod table;
    table.box = BoxMethod::Traditional;
    for (const ChartMethod& method : {percent, table}) {
        SCOPED_TRACE(boxMethodName(method.box));
        std::mt19937 random(9);
        std::uniform_real_distribution<double> move(-0.6, 0.6);
        std::uniform_int_distribution<int> kind(0, 3);
        TFList points;
        double close = 20;
        for (int i = 0; i < 20000; ++i) {
            addQuote(points, close, 1 + i % 7);
            close = std::clamp(close * (1 + move(random) / 100), 5.0, 80.0);
        }
        refreshStats(points);
        Charted charted;
        charted.state.method = method;
        charted.build(points);
        const std::shared_ptr<const PriceScale> scale = charted.state.priceScale;
        ASSERT_TRUE(scale);
        // Every fourth close moved onto the level of its row, or a step of a double beside it.
        for (std::int32_t i = 0; i < points.Count(); ++i) {
            TFPoint& point = points.GetPoint(i);
            const int at = kind(random);
            if (at == 3)
                continue;
            const double level = storeDouble(scale->levelOfRow(scale->rowOfPrice(point.Close)));
            point.Close = at == 0 ? level : std::nextafter(level, at == 1 ? 0.0 : 100.0);
        }
        refreshStats(points);
        charted.build(points);
        const PriceScale& rows = charted.state.scale();
        std::vector<double> expected(static_cast<std::size_t>(rows.rowCount()), 0.0);
        points.forEachPointFrom(0, [&](std::int32_t, const TFPoint& point) {
            expected[static_cast<std::size_t>(rows.rowOfPrice(point.Close))] += point.Volume;
        });
        EXPECT_EQ(volumesByRow(charted.state), expected);
    }
}

// A grid of far more rows than quotes holds only the rows that quotes fell in; a series without
// quotes, or a state that forgot its chart, holds none.
TEST(VolumeAtPrice, HoldsOnlyTheRowsThatQuotesFellIn) {
    Charted tall;
    tall.state.method = ChartMethod();
    tall.state.build(seriesOf({{0, 0, 0, 7}, {50000, 50000, 50000, 9}, {0.25, 0.25, 0.25, 1}}),
                     {0.5, 1.5, "0.5", "1.5"}, true, PointLocale, tall.grid, tall.columns);
    ASSERT_EQ(tall.state.scale().rowCount(), 100002);
    const std::vector<RowVolume> expected = {{1, 9}, {100001, 8}};
    EXPECT_EQ(
        std::vector<RowVolume>(tall.state.volumes.held().begin(), tall.state.volumes.held().end()),
        expected);
    EXPECT_EQ(tall.state.volumes.heldFrom(2).size(), 1U);
    EXPECT_EQ(tall.state.volumes.ofRow(2), 0);
    tall.state.forget();
    EXPECT_TRUE(tall.state.volumes.held().empty());
    EXPECT_EQ(tall.state.volumes.largest(), 0);

    Charted empty;
    empty.build(TFList());
    EXPECT_TRUE(empty.state.volumes.held().empty());
}

// Closes appended in pieces, now inside the range, now above it (rows come at the top), now below
// it (every box moves): after every piece the grown volumes equal those of a build of all the
// points, and the kept build did grow.
TEST(VolumeAtPrice, ExtendEqualsABuildOfTheWholeSeries) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> move(-2.8, 3.0);
    std::uniform_int_distribution<int> piece(1, 30);
    std::uniform_int_distribution<int> volume(0, 5000);
    TFList points;
    double close = 50;
    const auto grow = [&](int count) {
        for (int i = 0; i < count; ++i) {
            addQuote(points, std::round(close * 100) / 100, volume(random));
            close = std::max(1.0, close + move(random));
        }
        refreshStats(points);
    };
    grow(20);
    Charted grown;
    grown.build(points);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const double lowest = points.MinClose;
        if (round % 10 == 9)
            close = lowest - 7.25; // below every box
        grow(piece(random));
        grown.extend(points);
        Charted whole;
        whole.build(points);
        ASSERT_TRUE(grown.state.extension.built());
        EXPECT_EQ(grown.state.volumes.counted(), points.Count());
        EXPECT_EQ(grown.state.volumes.rowCount(), whole.state.volumes.rowCount());
        EXPECT_EQ(std::vector<RowVolume>(grown.state.volumes.held().begin(),
                                         grown.state.volumes.held().end()),
                  std::vector<RowVolume>(whole.state.volumes.held().begin(),
                                         whole.state.volumes.held().end()));
        EXPECT_EQ(grown.state.volumes.largest(), whole.state.volumes.largest());
    }
}

// A long series counted on threads gives the sums of one thread: whole volumes sum exactly.
TEST(VolumeAtPrice, ThreadsCountAsOneThreadDoes) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> cents(1000, 1400);
    std::uniform_int_distribution<int> volume(1, 1'000'000);
    TFList points;
    double total = 0;
    for (int i = 0; i < (1 << 19) + 77; ++i) {
        addQuote(points, cents(random) / 100.0, volume(random));
        total += points.GetPoint(i).Volume;
    }
    refreshStats(points);
    const auto heldOn = [&](unsigned threads) {
        Charted charted;
        charted.state.threads = threads;
        charted.state.withAnalysis = false;
        charted.state.build(points, {0.05, 0.15, "0.05", "0.15"}, true, PointLocale, charted.grid,
                            charted.columns);
        return std::vector<RowVolume>(charted.state.volumes.held().begin(),
                                      charted.state.volumes.held().end());
    };
    const std::vector<RowVolume> one = heldOn(1);
    double summed = 0;
    for (const RowVolume& row : one)
        summed += row.volume;
    EXPECT_EQ(summed, total);
    EXPECT_EQ(heldOn(4), one);
}
