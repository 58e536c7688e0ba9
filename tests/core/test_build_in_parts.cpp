// A long series is built in parts on several threads: the chart must be the one a single walk
// through the points makes, whatever the method, and so must the failure of a step.

#include "ChartAnalysis.h"
#include "ChartExtension.h"
#include "ChartParams.h"
#include "ColumnBuilder.h"
#include "Errors.h"
#include "FormatSettings.h"
#include "SameChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>

using namespace borvel;

namespace {

// More points than a build takes in one walk.
constexpr int LongSeries = 130000;

const FormatSettings PointNumbers{'.', ""};

// Appends count quotes of a random walk of closes from close on, in cents, with random volumes,
// and leaves close where the walk ends; the moves are large enough for many columns and a range
// that the walk leaves again and again.
void appendWalk(TFList& points, std::mt19937& random, double step, int count, double& close) {
    std::uniform_real_distribution<double> move(-step, step);
    std::uniform_real_distribution<double> volume(1, 1000);
    for (int i = 0; i < count; ++i) {
        addQuote(points, std::round(close * 100) / 100, std::round(volume(random)));
        close = std::max(1.0, close + move(random));
    }
}

// A random walk of count quotes from 100, with its statistics.
TFList randomWalk(unsigned seed, double step, int count) {
    std::mt19937 random(seed);
    TFList points;
    double close = 100.0;
    appendWalk(points, random, step, count, close);
    refreshStats(points);
    return points;
}

struct PartsCase {
    const char* name;
    ChartMethod method;
    double box;
    double reversal;
    double step;
};

void PrintTo(const PartsCase& c, std::ostream* out) {
    *out << c.name;
}

ChartMethod methodOf(BoxMethod box, PriceSource price = PriceSource::Close,
                     bool oneStepBack = false, bool exact = false) {
    ChartMethod method;
    method.box = box;
    method.price = price;
    method.oneStepBack = oneStepBack;
    method.exact = exact;
    return method;
}

// The chart of points by the case's method on the given number of threads, and whether a column
// stepped back.
bool buildOn(unsigned threads, const TFList& points, const PartsCase& c, Chart& chart) {
    const std::string box = std::to_string(c.box);
    const std::string reversal = std::to_string(c.reversal);
    const MethodParams params{c.box, c.reversal, box, reversal};
    return buildMethodChart(points, c.method, params, true, PointNumbers, chart.grid, chart.columns,
                            threads, &chart.months)
        .steppedBack;
}

class BuildInParts : public testing::TestWithParam<PartsCase> {};

} // namespace

// The analysis of chart, on the given number of threads.
ChartAnalysis analysisOn(unsigned threads, const TFList& points, const PartsCase& c,
                         const Chart& chart, const PriceScale& scale) {
    return analyzeChart(points, chart.columns, chart.grid, scale,
                        c.method.reversalInBoxes() ? c.method.reversalBoxCount()
                                                   : reversalBoxes(c.box, c.reversal),
                        PointNumbers, chart.months.starts(), threads);
}

// Each method's chart of a long random walk, built on four threads and on three, equals its
// build on one: cells, records, their statistics and the month starts.
TEST_P(BuildInParts, EqualsTheBuildOnOneThread) {
    const PartsCase& c = GetParam();
    for (unsigned seed = 1; seed <= 2; ++seed) {
        const TFList points = randomWalk(seed, c.step, LongSeries);
        Chart one;
        const bool steppedBack = buildOn(1, points, c, one);
        ASSERT_GT(one.columns.Count(), 1000) << "a walk of many columns";
        for (const unsigned threads : {4u, 3u}) {
            Chart parts;
            EXPECT_EQ(buildOn(threads, points, c, parts), steppedBack);
            expectSameChart(parts, one,
                            std::to_string(threads) + " threads, seed " + std::to_string(seed));
            EXPECT_EQ(parts.columns.MaxClose, one.columns.MaxClose);
            EXPECT_EQ(parts.columns.AvgChange, one.columns.AvgChange);
        }
    }
}

// The analysis of each method's long chart, read in parts on four threads and on three, equals
// the one read in one pass: events, lines, counts (the targets reached among them), markers and
// status.
TEST_P(BuildInParts, AnalysisInPartsEqualsOnePass) {
    const PartsCase& c = GetParam();
    const TFList points = randomWalk(5, c.step, 3 * LongSeries);
    Chart chart;
    const ChartAnalysis noChart = analysisOn(1, points, c, chart, UniformScale(5, 0, 1));
    const std::string box = std::to_string(c.box);
    const std::string reversal = std::to_string(c.reversal);
    const MethodChart built =
        buildMethodChart(points, c.method, MethodParams{c.box, c.reversal, box, reversal}, true,
                         PointNumbers, chart.grid, chart.columns, 1, &chart.months);
    ASSERT_GT(chart.columns.Count(), 9000) << "more columns than a reading in one pass takes";
    const ChartAnalysis one = analysisOn(1, points, c, chart, *built.scale);
    ASSERT_GT(one.events.size(), 1000u);
    ASSERT_GT(one.trendLines.size(), 10u);
    for (const unsigned threads : {4u, 3u})
        expectSameAnalysis(analysisOn(threads, points, c, chart, *built.scale), one,
                           std::to_string(threads) + " threads");
    EXPECT_EQ(noChart.events.size(), 0u);
}

// A chart with a base as wide as many parts and no signal for as long, between two random walks:
// the parts that cannot find their start a part's length back are read after the part before
// them, with the same analysis as one pass.
TEST(AnalysisInPartsWide, AWideFlatBaseReadsLikeOnePass) {
    std::mt19937 random(9);
    TFList points;
    double close = 100;
    appendWalk(points, random, 2.5, 40000, close);
    // Tops and feet of equal rows: every column shares them, and none breaks out.
    const double low = std::round(close);
    for (int i = 0; i < 30000; ++i)
        addQuote(points, low + (i % 2 == 0 ? 4 : 0), 5);
    appendWalk(points, random, 2.5, 40000, close);
    refreshStats(points);
    const PartsCase c{"wide base", methodOf(BoxMethod::Fixed), 1, 3, 2.5};
    Chart chart;
    buildColumns(points, 1, 3, chart.grid, chart.columns, 1, &chart.months);
    ASSERT_GT(chart.columns.Count(), 30000);
    const UniformScale scale = chartScale(points, 1);
    const ChartAnalysis one = analysisOn(1, points, c, chart, scale);
    expectSameAnalysis(analysisOn(4, points, c, chart, scale), one, "4 threads");
}

INSTANTIATE_TEST_SUITE_P(
    Methods, BuildInParts,
    testing::Values(
        PartsCase{"fixed box 1, reversal 3", methodOf(BoxMethod::Fixed), 1, 3, 2.5},
        PartsCase{"fixed box 0.1, reversal 0.3", methodOf(BoxMethod::Fixed), 0.1, 0.3, 0.35},
        PartsCase{"reversal below the box", methodOf(BoxMethod::Fixed), 1, 0.5, 3},
        PartsCase{"percent boxes", methodOf(BoxMethod::Percent), 1, 3, 2.5},
        PartsCase{"traditional table", methodOf(BoxMethod::Traditional), 1, 3, 2.5},
        PartsCase{"highs and lows", methodOf(BoxMethod::Fixed, PriceSource::HighLow), 1, 3, 2.5},
        PartsCase{"one step back", methodOf(BoxMethod::Fixed, PriceSource::Close, true), 1, 3, 1.2},
        PartsCase{"exact counting", methodOf(BoxMethod::Fixed, PriceSource::Close, false, true),
                  0.1, 0.3, 0.35}));

// The build kept from a build in parts, and the analysis read in parts, go on as those of one
// pass do: appends, a long stretch (past where any part ended) and then new highs and lows, give
// the chart and the analysis of all the points.
TEST(BuildInPartsKept, ExtendsLikeABuildOfAllThePoints) {
    constexpr unsigned Threads = 4;
    const TFList walk = randomWalk(3, 2.5, LongSeries + LongSeries / 4);
    TFList points;
    walk.forEachPointFrom(0, [&points](std::int32_t index, const TFPoint& point) {
        if (index < LongSeries)
            points.AddPoint() = point;
    });
    refreshStats(points);
    Chart extended;
    ChartExtension extension;
    extension.build(points, 1, 3, extended.grid, extended.columns, Threads, &extended.months);
    GrowingAnalysis analysis;
    const std::int64_t boxes = reversalBoxes(1, 3);
    analysis.read(points, extended.columns, extended.grid, chartScale(points, 1), boxes,
                  PointNumbers, extended.months.starts(), Threads);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> move(-40, 40);
    for (int round = 0; round < 7; ++round) {
        if (round == 0) {
            walk.forEachPointFrom(LongSeries, [&points](std::int32_t, const TFPoint& point) {
                points.AddPoint() = point;
            });
        } else {
            addQuote(points, std::round((points.MaxClose + move(random)) * 100) / 100, 7);
            addQuote(points, std::round((points.MinClose + 1 + move(random) / 4) * 100) / 100, 7);
        }
        refreshStats(points);
        const std::int64_t shift =
            extension.extend(points, extended.grid, extended.columns, Threads, &extended.months);
        const UniformScale scale = chartScale(points, 1);
        const ChartAnalysis& grown =
            analysis.grow(points, extended.columns, extended.grid, scale, shift, boxes,
                          PointNumbers, extended.months.starts(), Threads);
        Chart full;
        buildColumns(points, 1, 3, full.grid, full.columns, 1, &full.months);
        const std::string where = "round " + std::to_string(round);
        expectSameChart(extended, full, where);
        expectSameAnalysis(grown,
                           analyzeChart(points, full.columns, full.grid, scale, boxes, PointNumbers,
                                        full.months.starts(), 1),
                           where);
    }
}

// A step that fails late in the series (a volume sum beyond a double) fails the build in parts
// as it fails the walk: the same error, with the cells written and the records made until then.
TEST(BuildInPartsKept, AFailingStepLeavesWhatOneWalkLeaves) {
    TFList points = randomWalk(4, 2.5, LongSeries);
    for (int i = 0; i < 2; ++i)
        addQuote(points, points.GetPoint(points.Count() - 1).Close, 1e308);
    refreshStats(points);
    Chart one;
    Chart parts;
    EXPECT_THROW(buildColumns(points, 1, 3, one.grid, one.columns, 1, &one.months), EOverflow);
    EXPECT_THROW(buildColumns(points, 1, 3, parts.grid, parts.columns, 4, &parts.months),
                 EOverflow);
    expectSameChart(parts, one, "failed build");
}
