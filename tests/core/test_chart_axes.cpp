#include "ChartAxes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace borvel;

namespace {

std::vector<std::int64_t> everyRow(std::int64_t first, std::int64_t last, std::int64_t step) {
    std::vector<std::int64_t> rows;
    for (std::int64_t row = first; row <= last; row += step)
        rows.push_back(row);
    return rows;
}

} // namespace

// Uniform boxes: the smallest round number of boxes whose rows lie far enough apart, so that the
// labels stand on every k-th row, at the round levels where the levels are multiples of the box.
TEST(ChartAxes, UniformBoxesLabelEveryKthRowAtRoundLevels) {
    struct Case {
        const char* name;
        UniformScale scale;
        std::int64_t firstRow, lastRow, minRowsApart;
        std::vector<std::int64_t> rows;
    };
    // Levels 200 (row 0) down to 100 (row 100) in boxes of 1.
    const UniformScale ones(101, 100, 1);
    const std::vector<Case> cases = {
        {"every row", ones, 0, 100, 1, everyRow(0, 100, 1)},
        {"two boxes", ones, 0, 100, 2, everyRow(0, 100, 2)},
        {"five boxes, not two and a half", ones, 0, 100, 3, everyRow(0, 100, 5)},
        {"ten boxes", ones, 0, 100, 6, everyRow(0, 100, 10)},
        {"twenty boxes", ones, 0, 100, 11, everyRow(0, 100, 20)},
        {"twenty-five boxes", ones, 0, 100, 21, everyRow(0, 100, 25)},
        {"fifty boxes", ones, 0, 100, 26, everyRow(0, 100, 50)},
        {"no room asked", ones, 0, 4, 0, everyRow(0, 4, 1)},
        // Levels 197 to 153: the multiples of 5 from 195 to 155.
        {"part of the rows", ones, 3, 47, 4, everyRow(5, 45, 5)},
        // 10 + n * 0.1 is no exact multiple of the double 0.5: the nearest row holds it.
        {"tenths", UniformScale(101, 10, 0.1), 0, 100, 5, everyRow(0, 100, 5)},
        // Levels 12446.55 + 2n: no level is round, the rows nearest 12540, 12530, ... are.
        {"levels off the round numbers", UniformScale(50, 12446.55, 2), 0, 49, 3,
         everyRow(2, 49, 5)},
        {"one row", ones, 7, 7, 30, {7}},
        {"no rows", ones, 8, 7, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labelledRows(c.scale, c.firstRow, c.lastRow, c.minRowsApart), c.rows) << c.name;
}

// Percent boxes grow with the price: the labels fall on the rows nearest to the multiples of the
// smallest round step whose rows lie far enough apart all the way up, closer at the top.
TEST(ChartAxes, PercentBoxesLabelTheRowsNearestToRoundLevels) {
    // Levels 100 (row 40) up to 100 * 1.01^40 = 148.9 (row 0).
    const PercentScale scale(41, 100, PercentScale::stepOf(1));
    // Steps of 5: 145 is nearest row 3 (144.51, not 145.95 of row 2), 105 row 35 (105.10).
    EXPECT_EQ(labelledRows(scale, 0, 40, 3),
              (std::vector<std::int64_t>{3, 6, 10, 14, 18, 22, 26, 30, 35, 40}));
    // Steps of 10: 140.26, 129.53, 119.62, 110.46, 100.
    EXPECT_EQ(labelledRows(scale, 0, 40, 6), (std::vector<std::int64_t>{6, 14, 22, 30, 40}));
    // A step wider than the rows shown leaves the one row nearest to its only multiple.
    EXPECT_EQ(labelledRows(scale, 0, 40, 100), (std::vector<std::int64_t>{40}));
}

// The table's levels are round numbers in each band: from 30 to 50 in steps of 1, every fifth
// row holds a multiple of 5.
TEST(ChartAxes, TableBoxesLabelRoundLevels) {
    const std::int64_t thirty = tableIndexAtOrBelow(30);
    ASSERT_EQ(tableLevel(thirty), 30);
    ASSERT_EQ(tableLevel(thirty + 20), 50);
    const TableScale scale(21, thirty);
    EXPECT_EQ(labelledRows(scale, 0, 20, 3), everyRow(0, 20, 5));
    EXPECT_EQ(labelledRows(scale, 0, 20, 1), everyRow(0, 20, 1));
}

TEST(ChartAxes, DateTicksMarkTheFirstColumnOfEachMonthAndYear) {
    constexpr std::int64_t Nov2024 = 2024 * 12 + 10;
    const std::vector<MonthStart> starts = {
        {0, 5, Nov2024},     {3, 9, Nov2024 + 1}, // December
        {5, 2, Nov2024 + 2}, {5, 4, Nov2024 + 3}, // January and February 2025 in one column
        {9, 1, Nov2024 + 4},                      // March
    };
    EXPECT_EQ(dateTicks(starts), (std::vector<DateTick>{{0, Nov2024, true},
                                                        {3, Nov2024 + 1, false},
                                                        {5, Nov2024 + 2, true},
                                                        {9, Nov2024 + 4, false}}));
    // A column that holds December and January starts the year: its tick is January's.
    const std::vector<MonthStart> later = {
        {2, 0, Nov2024}, {4, 0, Nov2024 + 1}, {4, 1, Nov2024 + 2}};
    EXPECT_EQ(dateTicks(later),
              (std::vector<DateTick>{{2, Nov2024, true}, {4, Nov2024 + 2, true}}));
    EXPECT_EQ(tickYear(DateTick{0, Nov2024, true}), 2024);
    EXPECT_EQ(tickMonth(DateTick{0, Nov2024, true}), 11);
    EXPECT_TRUE(dateTicks({}).empty());
}
