#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "PriceScale.h"

#include <gtest/gtest.h>

#include <vector>

using namespace borvel;

TEST(PriceScale, MapsClosesToRowsAndRowsToLevels) {
    struct Case {
        const char* name;
        double minClose, maxClose, box;
        std::int32_t rowCount;
        // A close, its row, and the level of that row.
        double close;
        std::int64_t row;
        Extended level;
    };
    const std::vector<Case> cases = {
        // Closes 9 to 13 in boxes of 1: row n stands for the level 14 - n.
        {"lowest close", 9, 13, 1, 6, 9, 5, 9},
        {"inside", 9, 13, 1, 6, 10, 4, 10},
        {"highest close", 9, 13, 1, 6, 13, 1, 13},
        // 0.5 is 4.99999999999999972 boxes of the double 0.1: four whole boxes up, not five.
        {"short of a box", 10, 10.5, 0.1, 7, 10.5, 2, 10 + 4 * Extended{0.1}},
        {"half rounds to even", 10, 12.5, 1, 4, 12.5, 1, 12},
    };
    for (const Case& c : cases) {
        const UniformScale scale = UniformScale::ofRange(c.minClose, c.maxClose, c.box);
        EXPECT_EQ(scale.rowCount(), c.rowCount) << c.name;
        EXPECT_EQ(scale.rowOfPrice(c.close), c.row) << c.name;
        EXPECT_EQ(scale.levelOfRow(c.row), c.level) << c.name;
        // The top row stands one box above the highest level that a close can reach.
        EXPECT_EQ(scale.levelOfRow(0), c.minClose + (c.rowCount - 1) * Extended{c.box}) << c.name;
    }
}

TEST(PriceScale, RowsBeyondTheGridKeepCounting) {
    const UniformScale scale(6, 9, 1);
    EXPECT_EQ(scale.levelOfRow(6), 8);
    EXPECT_EQ(scale.levelOfRow(-1), 15);
    EXPECT_EQ(scale.rowOfPrice(8), 6);
}

TEST(PriceScale, RefusesRangesBeyondTheRowCount) {
    EXPECT_THROW_MSG(UniformScale::ofRange(1e9, 0, 10), ERangeError,
                     "The price range 1000000000..0 with a box of 10 does not fit a chart grid "
                     "of 1 to 2147483647 rows");
    EXPECT_EQ(UniformScale::ofRange(0, 2147483645, 1).rowCount(), 2147483647);
    EXPECT_THROW(UniformScale::ofRange(0, 2147483646, 1), ERangeError);
}
