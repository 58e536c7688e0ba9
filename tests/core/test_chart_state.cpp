#include "ChartState.h"
#include "Errors.h"
#include "GridRuns.h"
#include "SameChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ","};

// A chart state with the grid and records it builds into, as its callers keep them.
struct Charted {
    ChartState state;
    CellStore grid;
    ColumnList columns;

    std::int64_t extend(const TFList& points) {
        return state.extend(points, {1, 3, "1", "3"}, true, PointLocale, grid, columns);
    }
    void build(const TFList& points) {
        state.build(points, {1, 3, "1", "3"}, true, PointLocale, grid, columns);
    }
};

Charted builtBy(const std::optional<ChartMethod>& method, const TFList& points) {
    Charted charted;
    charted.state.method = method;
    charted.build(points);
    return charted;
}

void expectSameState(const Charted& grown, const Charted& whole) {
    EXPECT_EQ(runsOf(grown.grid), runsOf(whole.grid));
    ASSERT_EQ(grown.columns.Count(), whole.columns.Count());
    for (std::int32_t col = 0; col < whole.columns.Count(); ++col) {
        EXPECT_EQ(grown.columns.GetPoint(col).topRow, whole.columns.GetPoint(col).topRow) << col;
        EXPECT_EQ(grown.columns.GetPoint(col).bottomRow, whole.columns.GetPoint(col).bottomRow)
            << col;
    }
    EXPECT_EQ(grown.state.firstRow, whole.state.firstRow);
    ASSERT_TRUE(grown.state.priceScale && whole.state.priceScale);
    EXPECT_EQ(grown.state.scale().rowCount(), whole.state.scale().rowCount());
    EXPECT_EQ(grown.state.scale().levelOfRow(0), whole.state.scale().levelOfRow(0));
    ASSERT_TRUE(grown.state.analysis && whole.state.analysis);
    expectSameAnalysis(*grown.state.analysis, *whole.state.analysis, "analysis");
}

ChartMethod percentOf(const char* text) {
    ChartMethod method;
    method.box = BoxMethod::Percent;
    method.boxPercentText = text;
    return method;
}

} // namespace

// A walk that drifts upwards, leaving its range at the top again and again, appended in pieces:
// after every piece the extended state (the kept build of the fixed box, or a method's chart
// built again) equals a state built from all the points, analysis included; the kept build moves
// its cells down as rows come at the top.
TEST(ChartState, ExtendEqualsABuildOfTheWholeSeries) {
    ChartMethod highLow;
    highLow.price = PriceSource::HighLow;
    highLow.reversalBoxes = 2;
    const struct {
        const char* name;
        std::optional<ChartMethod> method;
    } cases[] = {{"fixed box, kept", std::nullopt},
                 {"percent", percentOf("2")},
                 {"high/low, reversal in boxes", highLow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(5);
        std::uniform_real_distribution<double> move(-2.5, 3.0);
        std::uniform_int_distribution<int> piece(1, 25);
        TFList points;
        double close = 50;
        const auto grow = [&](int count) {
            for (int i = 0; i < count; ++i) {
                addQuote(points, std::round(close * 100) / 100, 100);
                close = std::max(5.0, close + move(random));
            }
            refreshStats(points);
        };
        grow(20);
        Charted grown = builtBy(c.method, points);
        std::int64_t moved = 0;
        for (int round = 0; round < 20; ++round) {
            grow(piece(random));
            moved += grown.extend(points);
            expectSameState(grown, builtBy(c.method, points));
        }
        EXPECT_EQ(grown.state.extension.built(), !c.method);
        if (!c.method)
            EXPECT_GT(moved, 0);
        else
            EXPECT_EQ(moved, 0);
    }
}

// A series that the method refuses: the refusal, no chart (no scale, no analysis), and the grid
// and records of the chart before left as they were, also when the refused series grows.
TEST(ChartState, ARefusedSeriesLeavesTheChartBefore) {
    TFList points;
    for (const double close : {10.0, 14.0, 11.0})
        addQuote(points, close, 100);
    refreshStats(points);
    Charted charted = builtBy(percentOf("1"), points);
    const auto runs = runsOf(charted.grid);
    const std::int32_t columns = charted.columns.Count();
    ASSERT_GT(columns, 0);
    addQuote(points, -1, 100);
    refreshStats(points);
    for (const bool extending : {false, true}) {
        SCOPED_TRACE(extending ? "extend" : "build");
        if (extending)
            charted.extend(points);
        else
            charted.build(points);
        EXPECT_EQ(charted.state.methodOutcome.refusal, Refusal::PriceNotPositive);
        EXPECT_FALSE(charted.state.priceScale);
        EXPECT_FALSE(charted.state.analysis);
        EXPECT_EQ(runsOf(charted.grid), runs);
        EXPECT_EQ(charted.columns.Count(), columns);
    }
}

// An extension that the grid's range refuses keeps nothing: no analysis, no kept build, and
// later points extend nothing.
TEST(ChartState, AFailedExtensionKeepsNothing) {
    TFList points;
    for (const double close : {10.0, 14.0, 11.0, 15.0})
        addQuote(points, close, 100);
    refreshStats(points);
    Charted charted = builtBy(std::nullopt, points);
    ASSERT_TRUE(charted.state.analysis && charted.state.extension.built());
    addQuote(points, 1e12, 100);
    refreshStats(points);
    EXPECT_THROW(charted.extend(points), ERangeError);
    EXPECT_FALSE(charted.state.analysis);
    EXPECT_FALSE(charted.state.extension.built());
    addQuote(points, 12, 100);
    refreshStats(points);
    EXPECT_EQ(charted.extend(points), 0);
    EXPECT_FALSE(charted.state.analysis);
}
