#include "ChartAnalysis.h"
#include "ChartParams.h"
#include "ColumnBuilder.h"
#include "ColumnStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ","};

// Closes with the stamps of the given dates (the same date for every point when one is given,
// "S0", "S1", ... when none) and fresh statistics.
TFList seriesOf(const std::vector<double>& closes, const std::vector<std::string>& stamps = {}) {
    TFList points;
    for (std::size_t i = 0; i < closes.size(); ++i) {
        TFPoint& point = points.AddPoint();
        point.Stamp = stamps.empty() ? "S" + std::to_string(i) : stamps[i];
        point.Close = point.Open = point.High = point.Low = closes[i];
        point.Volume = 1;
    }
    points.resetStats();
    points.CalcStats();
    return points;
}

struct Chart {
    TFList points;
    ColumnList columns;
    CellStore grid;
    UniformScale scale{1, 0, 1};
    ChartAnalysis analysis;
};

Chart chartOf(TFList points, double box = 1, double reversal = 3) {
    Chart chart;
    chart.points = std::move(points);
    MonthStarts months;
    buildColumns(chart.points, box, reversal, chart.grid, chart.columns, 1, &months);
    chart.scale = UniformScale(chart.grid.RowCount(), chart.points.MinClose, box);
    chart.analysis = analyzeChart(chart.points, chart.columns, chart.grid, chart.scale,
                                  reversalBoxes(box, reversal), PointLocale, months.starts(), 1);
    return chart;
}

// "column level name" for each event, levels as whole numbers (every fixture uses box 1).
std::vector<std::string> eventTexts(const ChartAnalysis& analysis) {
    std::vector<std::string> texts;
    for (const AnalysisEvent& event : analysis.events)
        texts.push_back(std::to_string(event.column) + " " +
                        std::to_string(static_cast<long long>(event.level)) + " " +
                        std::string(patternName(event.pattern)));
    return texts;
}

std::int64_t rowOfLevel(const Chart& chart, double level) {
    return chart.scale.rowOfPrice(level);
}

} // namespace

// The builder's computed extents: the same rows as the marks where nothing is clipped, and the
// foot below the grid where a falling column reaches past the lowest level.
TEST(ColumnExtents, RecordsCarryComputedTopAndFoot) {
    // 20 16 19 15 with box 1, reversal 3: seven rows (level 15 + 6 - row); column 3 writes rows
    // 3..6 and computes its foot at row 7.
    const Chart chart = chartOf(seriesOf({20, 16, 19, 15}));
    ASSERT_EQ(chart.grid.RowCount(), 7);
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{
        {1, 1}, {2, 6}, {2, 5}, {3, 7}};
    ASSERT_EQ(chart.columns.Count(), 4);
    for (std::int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(chart.columns.GetPoint(c).topRow, expected[c].first) << "column " << c;
        EXPECT_EQ(chart.columns.GetPoint(c).bottomRow, expected[c].second) << "column " << c;
    }
}

TEST(ColumnExtents, AgreeWithTheWrittenCellsInsideTheGrid) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> change(-6, 6);
    for (int series = 0; series < 50; ++series) {
        std::vector<double> closes{100};
        for (int i = 0; i < 200; ++i)
            closes.push_back(closes.back() + change(random) * 0.5);
        const Chart chart = chartOf(seriesOf(closes), 1, 2.5);
        ASSERT_EQ(chart.columns.Count(), chart.grid.ColCount());
        for (std::int32_t c = 0; c < chart.grid.ColCount(); ++c) {
            const auto runs = chart.grid.runs(c);
            const ColumnRecord& record = chart.columns.GetPoint(c);
            ASSERT_FALSE(runs.empty());
            EXPECT_EQ(runs.front().firstRow, std::max<std::int64_t>(record.topRow, 0));
            EXPECT_EQ(runs.back().lastRow,
                      std::min<std::int64_t>(record.bottomRow, chart.grid.RowCount() - 1));
            // A rising column starts one row above the falling column's foot, a falling one
            // one row below the rising column's top.
            if (c > 0 && c % 2 == 0) {
                EXPECT_EQ(record.bottomRow, chart.columns.GetPoint(c - 1).bottomRow - 1);
            }
            if (c % 2 == 1) {
                EXPECT_EQ(record.topRow, chart.columns.GetPoint(c - 1).topRow + 1);
            }
        }
    }
}

TEST(ReversalBoxes, RoundsTheQuotientHalfUp) {
    const struct {
        double box, reversal;
        std::int64_t boxes;
    } cases[] = {{1, 3, 3}, {0.1, 0.3, 3}, {1, 2.5, 3},    {1, 2.49, 2},
                 {1, 1, 1}, {1, 0.5, 1},   {0.1, 0.25, 3}, {0.01, 1e300, 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(reversalBoxes(c.box, c.reversal), c.boxes) << c.reversal << " / " << c.box;
}

// Every pattern on a small series (box 1, reversal 3), with all the events the series makes.
struct PatternCase {
    const char* name;
    std::vector<double> closes;
    std::vector<std::string> events;
};

const PatternCase PatternCases[] = {
    {"double top", {10, 14, 11, 15}, {"2 15 double_top_breakout"}},
    // The breakdown lies below the lowest level: the foot clipped from the grid counts.
    {"double bottom, clipped foot", {20, 16, 19, 15, 18}, {"3 14 double_bottom_breakdown"}},
    {"triple top",
     {10, 14, 11, 14, 11, 15},
     {"4 15 double_top_breakout", "4 15 triple_top_breakout"}},
    {"quadruple top",
     {10, 14, 11, 14, 11, 14, 11, 15},
     {"6 15 double_top_breakout", "6 15 quadruple_top_breakout", "6 15 triple_top_breakout"}},
    {"spread triple top",
     {10, 15, 11, 15, 11, 14, 11, 16},
     {"6 16 spread_triple_top_breakout", "6 15 double_top_breakout"}},
    {"ascending triple top",
     {10, 13, 10, 14, 11, 15, 12},
     {"2 14 double_top_breakout", "4 15 ascending_triple_top_breakout",
      "4 15 double_top_breakout"}},
    {"bullish catapult",
     {10, 14, 11, 14, 11, 16, 12, 17},
     {"4 15 double_top_breakout", "4 15 triple_top_breakout", "6 17 ascending_triple_top_breakout",
      "6 17 bullish_catapult", "6 17 double_top_breakout"}},
    {"bearish signal reversed",
     {20, 25, 19, 23, 17, 21, 15, 22},
     {"3 17 double_bottom_breakdown", "5 15 descending_triple_bottom_breakdown",
      "5 15 double_bottom_breakdown", "6 22 bearish_signal_reversed", "6 22 double_top_breakout"}},
    {"bullish triangle",
     {10, 20, 12, 18, 14, 19},
     {"4 19 bullish_triangle", "4 19 double_top_breakout"}},
    {"high pole", {10, 15, 12, 22, 17}, {"2 16 double_top_breakout", "3 16 high_pole"}},
    // Retracing 6 of the pole's 12 marks is only half; 7 is more.
    {"high pole, half retraced", {10, 15, 12, 23, 18}, {"2 16 double_top_breakout"}},
    {"high pole, more than half",
     {10, 15, 12, 23, 17},
     {"2 16 double_top_breakout", "3 16 high_pole"}},
    {"bull trap",
     {10, 14, 11, 14, 11, 15, 11},
     {"4 15 double_top_breakout", "4 15 triple_top_breakout", "5 14 bull_trap"}},
    // A first move down leaves column 0 with one mark, which a later rising column breaks out
    // above all the same.
    {"double top over a single first mark", {20, 16, 22}, {"2 21 double_top_breakout"}},
    // The lower top at c - 6 leaves a plain triple top of c - 4, c - 2 and c.
    {"no spread with the lower top first",
     {10, 14, 11, 15, 11, 15, 11, 16},
     {"2 15 double_top_breakout", "6 16 double_top_breakout", "6 16 triple_top_breakout"}},
    // Without a higher bottom between the two breakouts there is no catapult.
    {"no catapult after an equal bottom",
     {10, 14, 11, 14, 11, 16, 11, 17},
     {"4 15 double_top_breakout", "4 15 triple_top_breakout", "6 17 ascending_triple_top_breakout",
      "6 17 double_top_breakout"}},
    // Two boxes above the column before is no pole, however far it is retraced.
    {"no pole two boxes above", {10, 15, 12, 17, 14}, {"2 16 double_top_breakout"}},
    // A triple top broken by two boxes is no trap.
    {"no bull trap after two boxes",
     {10, 14, 11, 14, 11, 16, 11},
     {"4 15 double_top_breakout", "4 15 triple_top_breakout"}},
    // The bearish patterns on the bullish series mirrored (100 - close). Falling columns reach one
    // box below their close, so the levels are not the mirrored ones.
    {"triple bottom",
     {90, 86, 89, 86, 89, 85},
     {"5 84 double_bottom_breakdown", "5 84 triple_bottom_breakdown"}},
    {"quadruple bottom",
     {90, 86, 89, 86, 89, 86, 89, 85},
     {"7 84 double_bottom_breakdown", "7 84 quadruple_bottom_breakdown",
      "7 84 triple_bottom_breakdown"}},
    {"spread triple bottom",
     {90, 85, 89, 85, 89, 86, 89, 84},
     {"7 84 double_bottom_breakdown", "7 83 spread_triple_bottom_breakdown"}},
    {"descending triple bottom",
     {90, 87, 90, 86, 89, 85, 88},
     {"3 85 double_bottom_breakdown", "5 84 descending_triple_bottom_breakdown",
      "5 84 double_bottom_breakdown"}},
    {"bearish catapult",
     {90, 86, 89, 86, 89, 84, 88, 83},
     {"5 84 double_bottom_breakdown", "5 84 triple_bottom_breakdown", "7 82 bearish_catapult",
      "7 82 descending_triple_bottom_breakdown", "7 82 double_bottom_breakdown"}},
    {"bullish signal reversed",
     {80, 75, 81, 77, 83, 79, 85, 78},
     {"2 81 double_top_breakout", "4 82 ascending_triple_top_breakout", "4 82 double_top_breakout",
      "6 84 ascending_triple_top_breakout", "6 84 double_top_breakout",
      "7 77 bullish_signal_reversed", "7 77 double_bottom_breakdown"}},
    {"bearish triangle",
     {90, 80, 88, 82, 86, 81},
     {"5 80 bearish_triangle", "5 80 double_bottom_breakdown"}},
    {"low pole", {90, 85, 88, 78, 83}, {"3 83 double_bottom_breakdown", "4 83 low_pole"}},
    {"bear trap",
     {90, 86, 89, 86, 89, 85, 89},
     {"5 84 double_bottom_breakdown", "5 84 triple_bottom_breakdown", "6 85 bear_trap"}},
};

TEST(ChartAnalysis, PatternsFireWhereTheyShould) {
    const PatternCase more[] = {
        {"shakeout",
         {30, 33, 30, 35, 32, 35, 31, 36},
         {"2 34 double_top_breakout", "5 30 double_bottom_breakdown", "6 36 double_top_breakout",
          "6 36 shakeout_completed", "6 36 triple_top_breakout", "6 31 shakeout_action"}},
        // Without the buy before the breakdown there is no shakeout.
        {"no shakeout after a sell",
         {40, 33, 36, 32, 36, 31, 37},
         {"3 31 double_bottom_breakdown", "5 30 descending_triple_bottom_breakdown",
          "5 30 double_bottom_breakdown", "6 37 double_top_breakout", "6 37 triple_top_breakout"}},
        {"long tail down",
         {40, 50, 31, 34, 16, 19},
         {"1 30 long_tail_down", "2 31 long_tail_down_reversal", "3 29 double_bottom_breakdown"}},
    };
    for (const std::span<const PatternCase> table :
         {std::span<const PatternCase>(PatternCases), std::span<const PatternCase>(more)})
        for (const PatternCase& c : table) {
            const Chart chart = chartOf(seriesOf(c.closes));
            EXPECT_EQ(eventTexts(chart.analysis), c.events) << c.name;
            // Bullish patterns fire in rising columns, bearish ones in falling columns.
            for (const AnalysisEvent& event : chart.analysis.events)
                EXPECT_EQ(event.side == Side::Bullish, event.column % 2 == 0)
                    << c.name << ": " << patternName(event.pattern);
        }
}

// The bearish patterns are the bullish ones upside down: the closes mirrored (100 - close) give
// the mirrored patterns in the last column. Mirrored, the first close starts a falling move, so
// column 0 holds the single first mark and every column moves one place to the right.
TEST(ChartAnalysis, BearishPatternsMirrorTheBullishOnes) {
    // Each pattern's mirror is its neighbour in the pattern list.
    const auto mirror = [](Pattern p) { return static_cast<Pattern>(static_cast<int>(p) ^ 1); };
    const auto lastColumn = [](const Chart& chart) {
        std::vector<std::string> names;
        const std::int32_t last = chart.columns.Count() - 1;
        for (const AnalysisEvent& event : chart.analysis.events)
            if (event.column == last)
                names.push_back(std::string(patternName(event.pattern)));
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const PatternCase& c : PatternCases) {
        if (c.closes[1] < c.closes[0])
            continue; // already a bearish shape
        std::vector<double> mirrored;
        for (const double close : c.closes)
            mirrored.push_back(100 - close);
        const Chart bull = chartOf(seriesOf(c.closes));
        const Chart bear = chartOf(seriesOf(mirrored));
        ASSERT_EQ(bear.columns.Count(), bull.columns.Count() + 1) << c.name;
        std::vector<std::string> expected;
        const std::int32_t last = bull.columns.Count() - 1;
        for (const AnalysisEvent& event : bull.analysis.events)
            if (event.column == last) {
                expected.push_back(std::string(patternName(mirror(event.pattern))));
                EXPECT_NE(patternSide(event.pattern), patternSide(mirror(event.pattern)));
            }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lastColumn(bear), expected) << c.name;
    }
}

// The events link the point that drew their cell, and none where the cell is not drawn.
TEST(ChartAnalysis, EventsLinkTheirCellsPoint) {
    const Chart top = chartOf(seriesOf({10, 14, 11, 15}));
    ASSERT_EQ(top.analysis.events.size(), 1u);
    EXPECT_EQ(top.analysis.events[0].point, 3);
    EXPECT_EQ(top.analysis.events[0].side, Side::Bullish);
    const Chart clipped = chartOf(seriesOf({20, 16, 19, 15, 18}));
    ASSERT_EQ(clipped.analysis.events.size(), 1u);
    EXPECT_EQ(clipped.analysis.events[0].row, 7);
    EXPECT_EQ(clipped.analysis.events[0].point, NoLink);
    // A move against the column short of the reversal takes the link of the column's top.
    const Chart held = chartOf(seriesOf({10, 14, 11, 15, 13}));
    ASSERT_EQ(held.analysis.events.size(), 1u);
    EXPECT_EQ(held.analysis.events[0].point, NoLink);
}

TEST(ChartAnalysis, TrendLinesFollowTheSignalsAndTheirBreaks) {
    // Buy signals at columns 2 and 4; column 5 breaks the support line without a sell signal.
    const Chart up = chartOf(seriesOf({10, 15, 12, 17, 14, 19, 14}));
    ASSERT_EQ(up.grid.RowCount(), 11);
    const std::vector<TrendLine> upLines{
        {true, 1, rowOfLevel(up, 10), 2, 5},
        {false, 4, rowOfLevel(up, 20), 5, std::nullopt},
    };
    EXPECT_EQ(up.analysis.trendLines, upLines);
    EXPECT_EQ(up.analysis.signal, Signal::Buy);
    EXPECT_EQ(up.analysis.status,
              "Buy signal: ascending triple top breakout at 18.000 (column 4) | Trend: negative, "
              "bearish resistance line at 19.000 | Objective: 30.000 (bullish vertical count, "
              "column 2, open)");

    // A sell first draws a resistance line from the highest top; column 4 rises onto it and
    // breaks it, and the support line starts below the clipped foot of column 3.
    const Chart down = chartOf(seriesOf({20, 16, 19, 15, 18}));
    const std::vector<TrendLine> downLines{
        {false, 0, 0, 3, 4},
        {true, 3, 8, 4, std::nullopt},
    };
    EXPECT_EQ(down.analysis.trendLines, downLines);
    EXPECT_EQ(down.analysis.signal, Signal::Sell);
    EXPECT_EQ(down.analysis.status,
              "Sell signal: double bottom breakdown at 14.000 (column 3) | Trend: positive, "
              "bullish support line at 14.000 | Objective: 3.000 (bearish vertical count, "
              "column 3, open)");

    // Feet that rise one box per column stand on the support line's cells and hold it; feet
    // that rise half as fast fall beyond it at column 5.
    const Chart steady = chartOf(seriesOf({10, 14, 11, 16, 12, 18, 14, 20}));
    ASSERT_EQ(steady.analysis.trendLines.size(), 1u);
    EXPECT_EQ(steady.analysis.trendLines[0].endColumn, std::nullopt);
    const Chart slow = chartOf(seriesOf({10, 14, 11, 15, 12, 16, 13, 17}));
    ASSERT_GE(slow.analysis.trendLines.size(), 2u);
    EXPECT_EQ(slow.analysis.trendLines[0].endColumn, 5);

    // The lowest foot (column 1, level 10) anchors no line that columns 3 and 5 leave standing:
    // the foot of column 5 lies below it, and below the line from column 3's foot too. So the
    // first line starts below column 5's foot.
    const Chart later = chartOf(seriesOf({12, 20, 11, 19, 12, 19, 12, 21}));
    const std::vector<TrendLine> laterLines{{true, 5, rowOfLevel(later, 10), 6, std::nullopt}};
    EXPECT_EQ(later.analysis.trendLines, laterLines);
}

// The signal in force is the side of the latest breakout: a buy holds through falling columns
// that break no bottom, a sell through rising columns that break no top.
TEST(ChartAnalysis, SignalStateIsTheLatestBreakout) {
    const struct {
        std::vector<double> closes;
        Signal signal;
    } cases[] = {
        {{10, 14, 11}, Signal::None},
        {{10, 14, 11, 15, 12}, Signal::Buy},
        {{20, 16, 19, 15, 18}, Signal::Sell},
        {{30, 33, 30, 35, 32, 35, 31}, Signal::Sell},
        {{30, 33, 30, 35, 32, 35, 31, 36}, Signal::Buy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chartOf(seriesOf(c.closes)).analysis.signal, c.signal) << c.closes.size();
}

// The signal is named by the most specific pattern of its column; the alerts list the last
// column's patterns, the plain breakout first, then in the order of the pattern table, whatever
// the order of the events.
TEST(ChartAnalysis, StatusNamesTheSignalAndTheAlerts) {
    const struct {
        std::vector<double> closes;
        const char* signal;
        const char* alerts;
    } cases[] = {
        {{10, 14, 11, 14, 11, 16, 12, 17},
         "Buy signal: bullish catapult at 17.000 (column 6)",
         "double top breakout, ascending triple top breakout, bullish catapult"},
        {{10, 14, 11, 14, 11, 14, 11, 15},
         "Buy signal: quadruple top breakout at 15.000 (column 6)",
         "double top breakout, triple top breakout, quadruple top breakout"},
        {{10, 15, 11, 15, 11, 14, 11, 16},
         "Buy signal: spread triple top breakout at 16.000 (column 6)",
         "double top breakout, spread triple top breakout"},
        {{20, 25, 19, 23, 17, 21, 15, 22},
         "Buy signal: bearish signal reversed at 22.000 (column 6)",
         "double top breakout, bearish signal reversed"},
        {{30, 33, 30, 35, 32, 35, 31, 36},
         "Buy signal: shakeout completed at 36.000 (column 6)",
         "double top breakout, triple top breakout, shakeout action, shakeout completed"},
        {{10, 14, 11, 14, 11, 15, 11},
         "Buy signal: triple top breakout at 15.000 (column 4)",
         "bull trap"},
        {{90, 86, 89, 86, 89, 84, 88, 83},
         "Sell signal: bearish catapult at 82.000 (column 7)",
         "double bottom breakdown, descending triple bottom breakdown, bearish catapult"},
        {{80, 75, 81, 77, 83, 79, 85, 78},
         "Sell signal: bullish signal reversed at 77.000 (column 7)",
         "double bottom breakdown, bullish signal reversed"},
        {{90, 85, 88, 78, 83},
         "Sell signal: double bottom breakdown at 83.000 (column 3)",
         "low pole"},
        {{10, 14, 11, 15, 12}, "Buy signal: double top breakout at 15.000 (column 2)", nullptr},
    };
    for (const auto& c : cases) {
        const std::string status = chartOf(seriesOf(c.closes)).analysis.status;
        EXPECT_EQ(status.substr(0, status.find(" | ")), c.signal) << status;
        const std::size_t alerts = status.find(" | Alerts: ");
        EXPECT_EQ(alerts == std::string::npos, c.alerts == nullptr) << status;
        if (alerts != std::string::npos && c.alerts != nullptr) {
            EXPECT_EQ(status.substr(alerts + 11), c.alerts) << status;
        }
    }
}

TEST(ChartAnalysis, StatusBeforeAnySignalAndOnOneBoxCharts) {
    EXPECT_EQ(chartOf(seriesOf({10, 14, 11})).analysis.status,
              "No signal | Trend: none | Objective: none");
    EXPECT_EQ(chartOf(seriesOf({})).analysis.status, "No signal | Trend: none | Objective: none");
    // Reversal 1: no vertical counts, and the trend says the chart is a one-box chart.
    const Chart oneBox = chartOf(seriesOf({10, 13, 11, 14}), 1, 1);
    EXPECT_EQ(oneBox.analysis.reversalBoxes, 1);
    EXPECT_TRUE(oneBox.analysis.verticalCounts.empty());
    EXPECT_EQ(oneBox.analysis.status,
              "Buy signal: double top breakout at 14.000 (column 2) | Trend: positive, bullish "
              "support line at 10.000 (1-box chart) | Objective: none | Alerts: double top "
              "breakout");
}

TEST(ChartAnalysis, VerticalCounts) {
    // The first buy counts its column's marks from its bottom mark; the count waits for the next
    // column to be complete.
    const Chart up = chartOf(seriesOf({10, 15, 12, 17, 14, 19, 14}));
    ASSERT_EQ(up.analysis.verticalCounts.size(), 1u);
    const VerticalCount& bull = up.analysis.verticalCounts[0];
    EXPECT_TRUE(bull.bullish);
    EXPECT_EQ(bull.column, 2);
    EXPECT_EQ(bull.marks, 6);
    EXPECT_EQ(bull.baseLevel, 12);
    EXPECT_EQ(bull.targetRow, -10);
    EXPECT_EQ(bull.targetLevel, 30);
    EXPECT_TRUE(bull.complete);
    EXPECT_FALSE(bull.reached);

    // A sell counts down from its top mark, with its clipped foot among its marks.
    const Chart down = chartOf(seriesOf({20, 16, 19, 15, 18}));
    ASSERT_EQ(down.analysis.verticalCounts.size(), 1u);
    const VerticalCount& bear = down.analysis.verticalCounts[0];
    EXPECT_FALSE(bear.bullish);
    EXPECT_EQ(bear.marks, 5);
    EXPECT_EQ(bear.baseLevel, 18);
    EXPECT_EQ(bear.targetLevel, 3);

    // The signal column is the last one: pending, and the status has no objective yet.
    const Chart pending = chartOf(seriesOf({10, 14, 11, 15}));
    ASSERT_EQ(pending.analysis.verticalCounts.size(), 1u);
    EXPECT_FALSE(pending.analysis.verticalCounts[0].complete);
    EXPECT_NE(pending.analysis.status.find("Objective: none"), std::string::npos);

    // A target that a later column touches is reached: column 2 holds 5 marks from 10 up,
    // target 10 + 15 = 25.
    const Chart reached = chartOf(seriesOf({10, 13, 10, 14, 11, 25, 20}));
    ASSERT_FALSE(reached.analysis.verticalCounts.empty());
    const VerticalCount& first = reached.analysis.verticalCounts[0];
    EXPECT_EQ(first.column, 2);
    EXPECT_EQ(first.targetLevel, 25);
    EXPECT_TRUE(first.reached);

    // Only the first signal of a side makes a count.
    const Chart twice = chartOf(seriesOf({10, 13, 10, 14, 11, 15, 12}));
    ASSERT_EQ(twice.analysis.verticalCounts.size(), 1u);
    EXPECT_EQ(twice.analysis.verticalCounts[0].column, 2);

    // A later fall to the bearish target (18 - 5 x 3 = 3) reaches it.
    const Chart fallen = chartOf(seriesOf({20, 16, 19, 15, 18, 2}));
    ASSERT_EQ(fallen.analysis.verticalCounts.size(), 1u);
    EXPECT_TRUE(fallen.analysis.verticalCounts[0].reached);
    EXPECT_NE(
        fallen.analysis.status.find("Objective: 3.000 (bearish vertical count, column 3, reached)"),
        std::string::npos)
        << fallen.analysis.status;

    // A two-box chart counts each mark twice: 4 marks from 12 up reach for 12 + 4 x 2 = 20.
    const Chart twoBox = chartOf(seriesOf({10, 14, 12, 15, 13}), 1, 2);
    ASSERT_EQ(twoBox.analysis.verticalCounts.size(), 1u);
    EXPECT_EQ(twoBox.analysis.verticalCounts[0].marks, 4);
    EXPECT_EQ(twoBox.analysis.verticalCounts[0].targetLevel, 20);

    // Sell, buy, sell: each change of side counts again, and while the last count waits for
    // its next column the status shows the one before it.
    const Chart turns = chartOf(seriesOf({70, 67, 70, 65, 68, 65, 69, 64}));
    std::vector<std::pair<std::int32_t, bool>> counts;
    for (const VerticalCount& count : turns.analysis.verticalCounts)
        counts.emplace_back(count.column, count.complete);
    const std::vector<std::pair<std::int32_t, bool>> expected{{3, true}, {6, true}, {7, false}};
    EXPECT_EQ(counts, expected);
    EXPECT_NE(
        turns.analysis.status.find("Objective: 80.000 (bullish vertical count, column 6, open)"),
        std::string::npos)
        << turns.analysis.status;
}

TEST(ChartAnalysis, HorizontalCountsNeedFiveColumnsSharingARow) {
    const Chart chart = chartOf(seriesOf({10, 14, 11, 14, 11, 15}));
    ASSERT_EQ(chart.analysis.horizontalCounts.size(), 1u);
    const HorizontalCount& count = chart.analysis.horizontalCounts[0];
    EXPECT_TRUE(count.bullish);
    EXPECT_EQ(count.column, 4);
    EXPECT_EQ(count.width, 5);
    EXPECT_EQ(count.firstColumn, 0);
    EXPECT_EQ(count.baseLevel, 10);
    EXPECT_EQ(count.targetLevel, 25);
    // The triple top turned upside down: the base counts down from its highest top, 89 - 5 x 3.
    const Chart bear = chartOf(seriesOf({90, 86, 89, 86, 89, 85}));
    ASSERT_EQ(bear.analysis.horizontalCounts.size(), 1u);
    const HorizontalCount& down = bear.analysis.horizontalCounts[0];
    EXPECT_FALSE(down.bullish);
    EXPECT_EQ(down.column, 5);
    EXPECT_EQ(down.width, 5);
    EXPECT_EQ(down.firstColumn, 1);
    EXPECT_EQ(down.baseLevel, 89);
    EXPECT_EQ(down.targetLevel, 74);
    // A double top is only three columns wide.
    EXPECT_TRUE(chartOf(seriesOf({10, 14, 11, 15})).analysis.horizontalCounts.empty());
    // Columns 1 to 6 have a single row in common, which is enough.
    const Chart narrow =
        chartOf(seriesOf({50, 45, 50, 47, 49, 53, 54, 52, 49, 55, 61, 58, 62, 62}));
    ASSERT_FALSE(narrow.analysis.horizontalCounts.empty());
    EXPECT_EQ(narrow.analysis.horizontalCounts[0].column, 6);
    EXPECT_EQ(narrow.analysis.horizontalCounts[0].width, 6);
}

// On random series every signal column's horizontal count spans the widest run of columns
// back from it that share a row, as counted row by row.
TEST(ChartAnalysis, HorizontalCountsAgreeWithCountingRowByRow) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> change(-4, 4);
    std::vector<double> closes{50};
    for (int i = 0; i < 3000; ++i)
        closes.push_back(std::clamp(closes.back() + change(random), 40.0, 60.0));
    for (const int reversal : {1, 2, 3}) {
        const Chart chart = chartOf(seriesOf(closes), 1, reversal);
        const auto top = [&](int c) { return chart.columns.GetPoint(c).topRow; };
        const auto foot = [&](int c) { return chart.columns.GetPoint(c).bottomRow; };
        std::vector<std::int32_t> signalColumns;
        for (const AnalysisEvent& event : chart.analysis.events)
            if (event.pattern == Pattern::DoubleTopBreakout ||
                event.pattern == Pattern::DoubleBottomBreakdown)
                signalColumns.push_back(event.column);
        std::size_t next = 0;
        for (const std::int32_t c : signalColumns) {
            int width = 0;
            for (std::int64_t row = top(c); row <= foot(c); ++row) {
                int k = c;
                while (k >= 0 && top(k) <= row && row <= foot(k))
                    --k;
                width = std::max(width, c - k);
            }
            if (width < 5)
                continue;
            ASSERT_LT(next, chart.analysis.horizontalCounts.size()) << reversal;
            const HorizontalCount& count = chart.analysis.horizontalCounts[next++];
            EXPECT_EQ(count.column, c) << reversal;
            EXPECT_EQ(count.width, width) << reversal << " column " << c;
            std::int64_t base = count.bullish ? foot(c) : top(c);
            for (int k = c - width + 1; k <= c; ++k)
                base = count.bullish ? std::max(base, foot(k)) : std::min(base, top(k));
            EXPECT_EQ(count.baseRow, base) << reversal << " column " << c;
            EXPECT_EQ(count.targetRow,
                      count.bullish ? base - reversal * width : base + reversal * width);
        }
        EXPECT_EQ(next, chart.analysis.horizontalCounts.size()) << reversal;
        EXPECT_GT(next, 10u) << reversal;
    }
}

TEST(MonthMarkers, FirstNewBoxOfEachMonth) {
    // Rows: level 9 + 9 - row. The first point marks its own cell; a continuation marks the box
    // after the cell it writes again; a reversal the first cell of its column; small moves,
    // moves against the column and points without a date draw nothing.
    const Chart chart = chartOf(
        seriesOf({10, 14, 16, 16.5, 12, 11.5, 10.5, 9},
                 {"20240115 100000", "20240120 100000", "20240205 100000", "20240301 100000",
                  "20240302 100000", "20250101 100000", "S6", "20250102 100000"}));
    ASSERT_EQ(chart.grid.RowCount(), 10);
    const std::vector<MonthMarker> months{{0, 8, '1'}, {0, 3, '2'}, {1, 3, '3'}, {1, 9, '1'}};
    EXPECT_EQ(chart.analysis.months, months);
    const std::vector<YearMarker> years{{0, "2024"}, {1, "2025"}};
    EXPECT_EQ(chart.analysis.years, years);

    // October to December take letters; stamps without an eight-digit date give no markers.
    const Chart late = chartOf(
        seriesOf({10, 12, 14, 16}, {"20231001 0", "20231102 0", "20231203 0", "2024-01-01 0"}));
    ASSERT_EQ(late.analysis.months.size(), 3u);
    EXPECT_EQ(late.analysis.months[0].character, 'A');
    EXPECT_EQ(late.analysis.months[1].character, 'B');
    EXPECT_EQ(late.analysis.months[2].character, 'C');
    EXPECT_TRUE(chartOf(seriesOf({10, 12, 14})).analysis.months.empty());

    // Ten rows, level 10 + 9 - row. Column 1 falls to the last row with its reference at 11.9;
    // the January close 10 adds one box, below the grid. January has started there without a
    // marker, so the reversal up in January marks nothing, and the year of the February marker
    // differs from that of the December marker before it.
    const Chart below = chartOf(
        seriesOf({10.9, 14.9, 11.9, 10, 14, 18}, {"20241201 0", "20241210 0", "20241215 0",
                                                  "20250105 0", "20250110 0", "20250205 0"}));
    ASSERT_EQ(below.grid.RowCount(), 10);
    ASSERT_EQ(below.columns.GetPoint(1).bottomRow, 10);
    const std::vector<MonthMarker> belowMonths{{0, 9, 'C'}, {2, 5, '2'}};
    EXPECT_EQ(below.analysis.months, belowMonths);
    const std::vector<YearMarker> belowYears{{0, "2024"}, {2, "2025"}};
    EXPECT_EQ(below.analysis.years, belowYears);
}

// The markers that a walk through all the points places, stepping as the builder steps: what
// the builder tells of the boxes it draws must agree with it.
std::vector<MonthMarker> walkedMonths(const Chart& chart, double reversal) {
    std::vector<MonthMarker> markers;
    const TFList& points = chart.points;
    const double box = chart.scale.box();
    std::string current;
    const auto drawn = [&](std::int32_t index, std::int32_t column, std::int64_t row) {
        const std::string stamp(points.GetPoint(index).Stamp.view());
        const std::string date = stamp.substr(0, stamp.find(' '));
        const bool dated = date.size() == 8 &&
                           date.find_first_not_of("0123456789") == std::string::npos &&
                           date.substr(4, 2) >= "01" && date.substr(4, 2) <= "12";
        if (!dated || date.substr(0, 6) == current)
            return;
        current = date.substr(0, 6);
        if (row >= 0 && row < chart.grid.RowCount())
            markers.push_back({column, static_cast<std::int32_t>(row),
                               "123456789ABC"[std::stoi(date.substr(4, 2)) - 1]});
    };
    double reference = points.GetPoint(0).Close;
    std::int64_t row = chart.scale.rowOfPrice(reference);
    std::int32_t column = 0;
    bool rising = true;
    drawn(0, column, row);
    for (std::int32_t index = 1; index < points.Count(); ++index) {
        const ColumnStep step =
            columnStep(points.GetPoint(index).Close, reference, rising, box, reversal);
        if (step.kind == StepKind::Reverse) {
            ++column;
            rising = !rising;
            row += rising ? -1 : 1;
            drawn(index, column, row);
        } else if (step.kind == StepKind::Extend) {
            drawn(index, column, row + (rising ? -1 : 1));
        } else {
            continue;
        }
        row += (rising ? -1 : 1) * std::int64_t{step.boxes};
        reference = movedReference(reference, rising, step.boxes, box);
    }
    return markers;
}

// On random dated series (moves of every size, holds against the column, feet below the grid,
// a few stamps without a date) the markers agree with the walk and sit on marked cells.
TEST(MonthMarkers, AgreeWithAWalkThroughThePoints) {
    std::mt19937 random(11);
    for (const double reversal : {3.0, 1.0, 2.5}) {
        std::uniform_int_distribution<int> change(-7, 7);
        std::vector<double> closes{50};
        std::vector<std::string> stamps{"20200101 000000"};
        for (int i = 1; i < 3000; ++i) {
            closes.push_back(std::clamp(closes.back() + change(random) * 0.5, 20.0, 80.0));
            const int day = i / 2;
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%04d%02d%02d 000000", 2020 + day / 336,
                          day / 28 % 12 + 1, day % 28 + 1);
            stamps.push_back(i % 97 == 0 ? "undated" : stamp);
        }
        const Chart chart = chartOf(seriesOf(closes, stamps), 1, reversal);
        ASSERT_GT(chart.analysis.months.size(), 40u);
        EXPECT_EQ(chart.analysis.months, walkedMonths(chart, reversal)) << reversal;
        for (const MonthMarker& marker : chart.analysis.months) {
            const Mark mark = chart.grid.cell(marker.column, marker.row).mark;
            EXPECT_EQ(mark, marker.column % 2 == 0 ? Mark::Up : Mark::Down)
                << marker.column << "," << marker.row;
        }
    }
}

// The anchor of a support line: a falling column's line stands while no later column has a mark
// beyond it, and a foot on the line's own cell is no break. Of the columns whose lines stand the
// lowest foot anchors the line, so a foot that a later column touches still anchors it. The
// fixtures are random walks (steps of -4 to 4 from 30) where the later touch decides the anchor.
TEST(ChartAnalysis, ALineTouchedByALaterFootKeepsTheLowestFootAsItsAnchor) {
    struct Case {
        std::vector<double> closes;
        // The support lines as (anchor column, level of the anchor row, start column).
        std::vector<std::tuple<std::int32_t, double, std::int32_t>> support;
    };
    const std::vector<Case> cases = {
        // The first buy at column 4: column 1's foot (34) is the lowest, and its line runs
        // through rows of 35 and 36 at columns 3 and 4, where their feet stand.
        {{30, 33, 36, 37, 34, 36, 37, 39, 35, 39, 36, 40, 38, 41, 38}, {{1, 33, 4}}},
        // The line that column 6 starts after the resistance line, from the columns since that
        // line's anchor (column 2): column 3's foot (25) is lower than column 5's (26), and
        // column 5's foot and column 6's stand on the line from column 3.
        {{30, 26, 28, 26, 30, 31, 32, 28, 26, 26, 29, 30, 31, 27, 30, 34, 34, 37, 39, 43},
         {{1, 24, 2}, {3, 24, 6}}},
    };
    for (const Case& c : cases) {
        const Chart chart = chartOf(seriesOf(c.closes));
        std::vector<std::tuple<std::int32_t, double, std::int32_t>> support;
        for (const TrendLine& line : chart.analysis.trendLines)
            if (line.support)
                support.emplace_back(line.anchorColumn,
                                     static_cast<double>(chart.scale.levelOfRow(line.anchorRow)),
                                     line.startColumn);
        EXPECT_EQ(support, c.support) << c.closes.size() << " closes";
    }
}
