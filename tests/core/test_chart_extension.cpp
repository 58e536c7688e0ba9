#include "ChartAnalysis.h"
#include "ChartExtension.h"
#include "ChartParams.h"
#include "ColumnBuilder.h"
#include "SameChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace borvel;

namespace {

struct Case {
    const char* name;
    double box;
    double reversal;
    double step; // the largest move of one quote
    int points;
};

} // namespace

// Random walks appended in random pieces: after every piece the kept chart equals a build of
// all the points, and the analysis grown with it equals an analysis of that build. The walks
// break out of their range upwards and downwards again and again, so the grid grows at both
// ends, and boxes of 0.1 put the rounding of the quotients to work.
TEST(ChartExtension, AppendsEqualAFullBuild) {
    const Case cases[] = {
        {"box 1, reversal 3", 1.0, 3.0, 2.5, 600},
        {"box 0.1, reversal 0.3", 0.1, 0.3, 0.35, 600},
        {"reversal below the box", 1.0, 0.5, 3.0, 400},
        {"box 0.25, reversal 1", 0.25, 1.0, 0.8, 800},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> move(-c.step, c.step);
            std::uniform_int_distribution<int> piece(1, 40);
            std::uniform_real_distribution<double> volume(1, 1000);
            TFList points;
            Chart extended;
            ChartExtension extension;
            GrowingAnalysis analysis;
            const std::int64_t boxes = reversalBoxes(c.box, c.reversal);
            double close = 100.0;
            bool first = true;
            while (points.Count() < c.points) {
                const int count = first ? piece(random) % 3 + 1 : piece(random);
                for (int i = 0; i < count; ++i) {
                    addQuote(points, std::round(close * 100) / 100, std::round(volume(random)));
                    close += move(random);
                }
                refreshStats(points);
                std::int64_t shift = 0;
                if (first)
                    extension.build(points, c.box, c.reversal, extended.grid, extended.columns, 1,
                                    &extended.months);
                else
                    shift = extension.extend(points, extended.grid, extended.columns, 1,
                                             &extended.months);
                const UniformScale scale = chartScale(points, c.box);
                const ChartAnalysis& grown =
                    first ? analysis.read(points, extended.columns, extended.grid, scale, boxes,
                                          FormatSettings{}, extended.months.starts(), 1)
                          : analysis.grow(points, extended.columns, extended.grid, scale, shift,
                                          boxes, FormatSettings{}, extended.months.starts(), 1);
                first = false;
                Chart full;
                buildColumns(points, c.box, c.reversal, full.grid, full.columns, 1, &full.months);
                const std::string where = std::string(c.name) + ", seed " + std::to_string(seed) +
                                          ", " + std::to_string(points.Count()) + " points";
                expectSameChart(extended, full, where);
                expectSameAnalysis(grown,
                                   analyzeChart(points, full.columns, full.grid, scale, boxes,
                                                FormatSettings{}, full.months.starts(), 1),
                                   where);
                if (testing::Test::HasFailure())
                    return;
            }
        }
    }
}

// The worked example of three columns, one point at a time: the foot of the falling column lies
// below the grid until the last close, a new low, brings it inside.
TEST(ChartExtension, AClippedFootComesInsideWhenTheGridGrows) {
    const double closes[] = {10, 13, 9, 12, 8.5, 13.5, 7};
    TFList points;
    Chart extended;
    ChartExtension extension;
    for (const double close : closes) {
        addQuote(points, close, 10);
        refreshStats(points);
        if (points.Count() == 1)
            extension.build(points, 1, 3, extended.grid, extended.columns, 1, &extended.months);
        else
            extension.extend(points, extended.grid, extended.columns, 1, &extended.months);
        Chart full;
        buildColumns(points, 1, 3, full.grid, full.columns, 1, &full.months);
        expectSameChart(extended, full, std::to_string(points.Count()) + " points");
    }
}

// A series that was empty when it was built gets its chart on the first points.
TEST(ChartExtension, AnEmptyChartIsBuiltOnItsFirstPoints) {
    TFList points;
    refreshStats(points);
    Chart extended;
    ChartExtension extension;
    extension.build(points, 1, 3, extended.grid, extended.columns, 1, nullptr);
    EXPECT_EQ(extended.grid.RowCount(), 5);
    for (const double close : {10.0, 13.0, 9.0})
        addQuote(points, close, 1);
    refreshStats(points);
    EXPECT_EQ(extension.extend(points, extended.grid, extended.columns, 1, &extended.months), 0);
    Chart full;
    buildColumns(points, 1, 3, full.grid, full.columns, 1, &full.months);
    expectSameChart(extended, full, "first points");
}

// The window builds its chart on the loading thread and moves the grid, the records and the
// extension into its own: the kept build follows them to wherever they are when it goes on.
TEST(ChartExtension, TheChartMayMoveBetweenBuildAndExtension) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> move(-2.0, 2.0);
    TFList points;
    double close = 100;
    const auto grow = [&](int count) {
        for (int i = 0; i < count; ++i, close += move(random))
            addQuote(points, std::round(close * 100) / 100, 1 + i % 5);
        refreshStats(points);
    };
    grow(50);
    auto built = std::make_unique<Chart>();
    auto first = std::make_unique<ChartExtension>();
    first->build(points, 1, 3, built->grid, built->columns, 1, &built->months);
    Chart moved;
    moved.grid = std::move(built->grid);
    moved.columns = std::move(built->columns);
    moved.months = built->months;
    built.reset();
    ChartExtension extension = std::move(*first);
    first.reset();
    for (int round = 0; round < 20; ++round) {
        grow(25);
        extension.extend(points, moved.grid, moved.columns, 1, &moved.months);
        Chart full;
        buildColumns(points, 1, 3, full.grid, full.columns, 1, &full.months);
        expectSameChart(moved, full, std::to_string(points.Count()) + " points");
    }
}
