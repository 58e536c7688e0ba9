#include "ColumnBuilder.h"
#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "PriceScale.h"
#include "StepRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace borvel;

namespace {

struct Quote {
    double close, open, high, low, volume;
};

// A series with the stamps "S0", "S1", ... and fresh statistics.
TFList seriesOf(const std::vector<Quote>& quotes) {
    TFList points;
    for (std::size_t i = 0; i < quotes.size(); ++i) {
        TFPoint& point = points.AddPoint();
        std::string stamp = "S";
        stamp += std::to_string(i);
        point.Stamp = stamp;
        point.Close = quotes[i].close;
        point.Open = quotes[i].open;
        point.High = quotes[i].high;
        point.Low = quotes[i].low;
        point.Volume = quotes[i].volume;
    }
    points.resetStats();
    points.CalcStats();
    return points;
}

// Closes only; the other prices sit around the close and point i trades 2^i, so that a column's
// volume tells exactly which points it holds.
TFList seriesOfCloses(const std::vector<double>& closes) {
    std::vector<Quote> quotes;
    for (std::size_t i = 0; i < closes.size(); ++i)
        quotes.push_back({closes[i], closes[i] - 0.25, closes[i] + 0.5, closes[i] - 0.5,
                          std::ldexp(1.0, static_cast<int>(i))});
    return seriesOf(quotes);
}

using Columns = std::vector<std::vector<CellRun>>;

Columns runsOf(const CellStore& grid) {
    Columns columns;
    for (std::int32_t c = 0; c < grid.ColCount(); ++c) {
        const auto runs = grid.runs(c);
        columns.emplace_back(runs.begin(), runs.end());
    }
    return columns;
}

CellRun up(std::int32_t first, std::int32_t last, std::int32_t link) {
    return {first, last, link, Mark::Up};
}
CellRun down(std::int32_t first, std::int32_t last, std::int32_t link) {
    return {first, last, link, Mark::Down};
}

struct Record {
    std::string trendStart, trendEnd;
    double open, close, high, low, volume;
};

void expectRecords(const ColumnList& columns, const std::vector<Record>& expected) {
    ASSERT_EQ(columns.Count(), static_cast<std::int32_t>(expected.size()));
    for (std::int32_t i = 0; i < columns.Count(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const ColumnRecord& record = columns.GetPoint(i);
        const Record& want = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(record.TrendStart.view(), want.trendStart);
        EXPECT_EQ(record.TrendEnd.view(), want.trendEnd);
        EXPECT_EQ(record.Open, want.open);
        EXPECT_EQ(record.Close, want.close);
        EXPECT_EQ(record.High, want.high);
        EXPECT_EQ(record.Low, want.low);
        EXPECT_EQ(record.Volume, want.volume);
        EXPECT_TRUE(record.Stamp.empty());
    }
}

// A grid and a record list that already hold something, to see what a build leaves alone.
struct Earlier {
    CellStore grid;
    ColumnList columns;
    Earlier() {
        grid.write(3, 4, 4, Mark::Down, 7);
        columns.AddPoint().SetVolume(42);
        columns.resetStats();
        columns.CalcStats();
    }
    void expectUntouched() const {
        EXPECT_EQ(grid.ColCount(), 5);
        EXPECT_EQ(grid.RowCount(), 5);
        EXPECT_EQ(grid.runCount(), 1u);
        EXPECT_EQ(grid.cell(3, 4), (Cell{Mark::Down, 7}));
        ASSERT_EQ(columns.Count(), 1);
        EXPECT_EQ(columns.GetPoint(0).Volume, 42);
        EXPECT_EQ(columns.MaxVolume, 42);
    }
};

} // namespace

TEST(ColumnBuilder, WorkedExampleReversals) {
    const TFList points = seriesOf({{10, 9.5, 10.2, 9.4, 100},
                                    {13, 10, 13.2, 9.9, 150},
                                    {9, 13, 13.1, 8.8, 200},
                                    {12, 9, 12.4, 8.9, 120}});
    CellStore grid;
    ColumnList columns;
    buildColumns(points, 1, 3, grid, columns, 1);

    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(runsOf(grid), (Columns{{up(1, 4, 1)}, {down(2, 5, 2)}, {up(2, 5, 3)}}));
    expectRecords(columns, {{"S0", "S1 - UP", 9.5, 13, 13.2, 9.4, 250},
                            {"S2", "S2 - DOWN", 13, 9, 13.1, 8.8, 200},
                            {"S3", "S3 - UP", 9, 12, 12.4, 8.9, 120}});
    EXPECT_EQ(columns.MaxVolume, 250);
    EXPECT_EQ(columns.MaxClose, 13);
    EXPECT_EQ(columns.MinLow, 8.8);
}

TEST(ColumnBuilder, WorkedExampleSmallMovesAndHolds) {
    const TFList points = seriesOfCloses({10, 11, 12.5, 10.5, 7, 8.5, 5.5, 9});
    CellStore grid;
    ColumnList columns;
    buildColumns(points, 1, 3, grid, columns, 1);

    EXPECT_EQ(grid.RowCount(), 9);
    EXPECT_EQ(
        runsOf(grid),
        (Columns{{up(2, 2, NoLink), up(3, 4, 2)}, {down(3, 7, 4), down(8, 8, 6)}, {up(5, 8, 7)}}));
    expectRecords(columns, {{"S0", "S3 - UP", 9.75, 10.5, 13, 9.5, 1 + 2 + 4 + 8},
                            {"S4", "S6 - DOWN", 6.75, 5.5, 9, 5, 16 + 32 + 64},
                            {"S7", "S7 - UP", 8.75, 9, 9.5, 8.5, 128}});
}

TEST(ColumnBuilder, WorkedExampleExtendedPrecisionCountsFourBoxes) {
    CellStore grid;
    ColumnList columns;
    buildColumns(seriesOfCloses({10.0, 10.5}), 0.1, 0.3, grid, columns, 1);
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(runsOf(grid), (Columns{{up(2, 6, 1)}}));
}

struct GridCase {
    const char* name;
    std::vector<double> closes;
    double box, reversal;
    std::int32_t rowCount;
    Columns runs;
};

// The name of a case stands for it in the test names and messages.
void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.name;
}

class BuilderGrid : public testing::TestWithParam<GridCase> {};

TEST_P(BuilderGrid, Builds) {
    const GridCase& c = GetParam();
    CellStore grid;
    ColumnList columns;
    buildColumns(seriesOfCloses(c.closes), c.box, c.reversal, grid, columns, 1);
    EXPECT_EQ(grid.RowCount(), c.rowCount);
    EXPECT_EQ(runsOf(grid), c.runs);
    EXPECT_EQ(columns.Count(), grid.ColCount());
}

INSTANTIATE_TEST_SUITE_P(
    Column, BuilderGrid,
    testing::Values(
        GridCase{"SinglePoint", {10}, 1, 3, 2, {{up(1, 1, 0)}}},
        GridCase{"AllClosesEqual", {10, 10, 10}, 1, 3, 2, {{up(1, 1, 0)}}},
        GridCase{"ExactlyOneBoxIsSmall", {10, 11}, 1, 3, 3, {{up(2, 2, 0)}}},
        GridCase{"JustOverOneBox", {10, 11.5}, 1, 3, 4, {{up(2, 3, 1)}}},
        GridCase{
            "ReversalOfExactlyTheAmount", {10, 13, 10}, 1, 3, 5, {{up(1, 4, 1)}, {down(2, 4, 2)}}},
        GridCase{
            "ShortOfTheReversalHolds", {10, 13, 10.5}, 1, 3, 5, {{up(1, 1, NoLink), up(2, 4, 1)}}},
        GridCase{"ReversalBelowTheBox", {13, 11.5}, 1, 0.5, 4, {{up(2, 2, 0)}, {down(3, 3, 1)}}},
        GridCase{"FallAtOnce", {13, 9}, 1, 3, 6, {{up(1, 1, 0)}, {down(2, 5, 1)}}},
        GridCase{"HalfRoundsDownToEven", {10, 12.5}, 1, 3, 4, {{up(1, 3, 1)}}},
        GridCase{"HalfRoundsUpToEven", {10, 13.5}, 1, 3, 6, {{up(2, 5, 1)}}},
        // Extended precision decides these. 1.95 is 19.4999999999999985 boxes of the double 0.1,
        // which rounds to 19, where a double quotient would be 19.5 and round to 20 (22 rows).
        GridCase{"RowCountOfAnExtendedQuotient", {0, 1.95}, 0.1, 0.3, 21, {{up(1, 20, 1)}}},
        // The first close lies 4.99999999999999972 boxes above the lowest: row 27 - 4 - 1 = 22,
        // where a double quotient would count 5 boxes and give row 21.
        GridCase{"FirstRowOfAnExtendedQuotient",
                 {0.5, 2.5, 0},
                 0.1,
                 3,
                 27,
                 {{up(3, 3, NoLink), up(4, 22, 1)}}},
        // The reference price 0.01 + 31 x 0.1 is formed in extended and stored once; added up in
        // doubles it would end one place lower, and the fall to 0.21 would count 28 boxes, not 29.
        GridCase{"ReferencePriceOfAnExtendedSum",
                 {0.01, 3.12, 0.21},
                 0.1,
                 0.3,
                 33,
                 {{up(1, 32, 1)}, {down(2, 31, 2)}}},
        // Hold against on a row below the grid changes nothing; the next rise comes back in.
        GridCase{"HoldBelowTheGrid",
                 {10, 7, 8.5, 11},
                 1,
                 3,
                 6,
                 {{up(2, 2, 0)}, {down(3, 5, 1)}, {up(1, 5, 3)}}}));

// A price that the percent rule calls inert neither extends nor turns a column: prices a few
// ulps either side of whole and half boxes and of the reversal's boxes, for reversals of one box
// and of three.
TEST(ColumnBuilder, PercentInertPricesNeitherExtendNorTurn) {
    for (const double percent : {1.0, 0.25, 7.5}) {
        const Extended step = PercentScale::stepOf(percent);
        for (const std::int32_t reversal : {1, 3}) {
            for (const double reference : {1.0, 100.0, 12452.54, 0.0375}) {
                PercentRule rule(step, reversal);
                rule.start(reference);
                for (const double boxes : {-4.0, -3.0, -1.0, -0.5, 0.5, 1.0, 3.0, 4.0}) {
                    double price = static_cast<double>(reference * std::exp(boxes * step));
                    for (int ulp = 0; ulp < 3; ++ulp)
                        price = std::nextafter(price, -HUGE_VAL);
                    for (int ulp = 0; ulp < 7; ++ulp, price = std::nextafter(price, HUGE_VAL)) {
                        for (const bool rising : {true, false}) {
                            const StepKind kind = stepKind(rule.measure(price), rising);
                            ASSERT_TRUE(!rule.inert(price, rising) || kind == StepKind::Small ||
                                        kind == StepKind::Hold)
                                << percent << "%, reversal " << reversal << ", reference "
                                << reference << ", price " << price << ", rising " << rising;
                        }
                    }
                }
                EXPECT_TRUE(rule.inert(reference * 1.001, true)) << "a move of a tenth of a box";
            }
        }
    }
}

// The rule's quick measure in doubles gives what the full measure gives, and a price it calls
// inert neither extends nor turns a column: for prices a few ulps and a billionth of a box
// either side of whole boxes, of half boxes and of the reversal, for boxes far below the
// reference's last digits, after the reference moved, and for a reversal in price or in boxes.
TEST(ColumnBuilder, QuickMovesAgreeWithTheFullMeasure) {
    const double references[] = {0.0, 1.0, 10.0, -3.7, 12452.54, 1e6, 1e15, 62.575773207764314};
    const double boxes[] = {0.1, 0.01, 1.0, 3.0, 0.05, 1e-9, 1e-12};
    std::vector<std::pair<double, Reversal>> cases;
    for (const double box : boxes) {
        cases.push_back({box, Reversal{true, 3 * box, 0}});
        cases.push_back({box, Reversal{false, 0, 3}});
    }
    for (const auto& [box, reversal] : cases) {
        for (const double start : references) {
            FixedRule rule(box, reversal);
            rule.start(start);
            double reference = start;
            for (int move = 0; move < 2; ++move) {
                for (const double whole : {0.0, 0.5, 1.0, 2.0, 2.5, 3.0, 7.5, 41.0}) {
                    for (const double side : {-1.0, 1.0}) {
                        const double centre = reference + side * whole * box;
                        for (const double nudge : {-1e-9, 0.0, 1e-9}) {
                            double price = centre + nudge * box;
                            for (int ulp = 0; ulp < 3; ++ulp)
                                price = std::nextafter(price, -HUGE_VAL);
                            for (int ulp = 0; ulp < 7; ++ulp) {
                                const Move quick = rule.measure(price);
                                const Move full = fixedMove(price, reference, box, reversal);
                                ASSERT_TRUE(
                                    quick.side == full.side && quick.counts == full.counts &&
                                    quick.reverses == full.reverses && quick.boxes == full.boxes)
                                    << "box " << box << ", reference " << reference << ", price "
                                    << price;
                                for (const bool rising : {true, false}) {
                                    const StepKind kind = stepKind(full, rising);
                                    ASSERT_TRUE(!rule.inert(price, rising) ||
                                                kind == StepKind::Small || kind == StepKind::Hold)
                                        << "inert at box " << box << ", reference " << reference
                                        << ", price " << price << ", rising " << rising;
                                }
                                price = std::nextafter(price, HUGE_VAL);
                            }
                        }
                    }
                }
                rule.advance(true, 2);
                reference = movedReference(reference, true, 2, box);
            }
        }
    }
}

TEST(ColumnBuilder, AllClosesEqualMakeOneRecordOfEveryPoint) {
    const TFList points = seriesOf({{10, 9, 11, 8, 5}, {10, 7, 12, 9, 6}, {10, 8, 10.5, 7.5, 7}});
    CellStore grid;
    ColumnList columns;
    buildColumns(points, 1, 3, grid, columns, 1);
    expectRecords(columns, {{"S0", "S2 - UP", 9, 10, 12, 7.5, 18}});
}

TEST(ColumnBuilder, EmptySeriesLeavesGridAndColumnsAlone) {
    Earlier earlier;
    buildColumns(TFList{}, 1, 3, earlier.grid, earlier.columns, 1);
    earlier.expectUntouched();
}

TEST(ColumnBuilder, RebuildGivesTheSameChartAndFreshStatistics) {
    const TFList points = seriesOfCloses({10, 11, 12.5, 10.5, 7, 8.5, 5.5, 9});
    CellStore grid;
    ColumnList columns;
    buildColumns(points, 1, 3, grid, columns, 1);
    const Columns first = runsOf(grid);
    const double maxVolume = columns.MaxVolume;
    buildColumns(points, 1, 3, grid, columns, 1);
    EXPECT_EQ(runsOf(grid), first);
    EXPECT_EQ(columns.Count(), 3);
    EXPECT_EQ(columns.MaxVolume, maxVolume);

    // Smaller volumes give a smaller MaxVolume: the statistics start afresh.
    buildColumns(seriesOfCloses({10}), 1, 3, grid, columns, 1);
    EXPECT_EQ(runsOf(grid), (Columns{{up(1, 1, 0)}}));
    EXPECT_EQ(columns.MaxVolume, 1);
}

struct RangeCase {
    double maxClose, box;
    bool fits;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << std::setprecision(10) << "0.." << c.maxClose << " by " << c.box;
}

class BuilderRange : public testing::TestWithParam<RangeCase> {};

// RowCount is Round(range / box) + 2 and has to fit a signed 32-bit count; a refused range
// leaves grid and columns as they were.
TEST_P(BuilderRange, Refuses) {
    const RangeCase& c = GetParam();
    Earlier earlier;
    const TFList points = seriesOfCloses({0, c.maxClose});
    if (c.fits) {
        buildColumns(points, c.box, 3, earlier.grid, earlier.columns, 1);
        EXPECT_EQ(earlier.grid.RowCount(), INT32_MAX);
        return;
    }
    EXPECT_THROW(buildColumns(points, c.box, 3, earlier.grid, earlier.columns, 1), ERangeError);
    earlier.expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Column, BuilderRange,
    testing::Values(RangeCase{2147483645, 1, true}, RangeCase{2147483646, 1, false},
                    RangeCase{21474837, 0.01, false}, RangeCase{1e300, 0.01, false},
                    RangeCase{1, std::numeric_limits<double>::quiet_NaN(), false}));

TEST(ColumnBuilder, RefusalNamesTheRangeAndTheBox) {
    CellStore grid;
    ColumnList columns;
    EXPECT_THROW_MSG(buildColumns(seriesOfCloses({0.5, 21474837}), 0.01, 0.03, grid, columns, 1),
                     ERangeError,
                     "The price range 0.5..21474837 with a box of 0.01 does not fit a chart grid "
                     "of 1 to 2147483647 rows");
}

// Points beside the reset statistics are what a failed load leaves: their "range" 1e9..0 is no
// range of theirs, and the refusal says what happened instead.
TEST(ColumnBuilder, PointsOfAFailedLoadAreRefused) {
    Earlier earlier;
    TFList points = seriesOfCloses({10, 12});
    points.resetStats();
    EXPECT_THROW_MSG(buildColumns(points, 1, 3, earlier.grid, earlier.columns, 1), ERangeError,
                     std::string(FailedLoadMessage));
    earlier.expectUntouched();
}

// 0 to 21474836 in boxes of 0.01 is 2147483599.99999996 boxes: just inside 32 bits. The one rise
// is one run of about 2.1 billion marks.
TEST(ColumnBuilder, RangeThatJustFitsIsOneRun) {
    CellStore grid;
    ColumnList columns;
    buildColumns(seriesOfCloses({0, 21474836}), 0.01, 0.03, grid, columns, 1);
    EXPECT_EQ(grid.RowCount(), 2147483602);
    EXPECT_EQ(runsOf(grid), (Columns{{up(2, 2147483601, 1)}}));
    EXPECT_EQ(columns.Count(), 1);
}

// A failing step ends the build with the cells written and the records made until then.
TEST(ColumnBuilder, FailedBuildKeepsWhatItWrote) {
    const TFList points = seriesOf({{10, 10, 10, 10, 1e308}, {12, 12, 12, 12, 1e308}});
    CellStore grid;
    ColumnList columns;
    EXPECT_THROW(buildColumns(points, 1, 3, grid, columns, 1), EOverflow);
    EXPECT_EQ(runsOf(grid), (Columns{{up(1, 3, 1)}}));
    ASSERT_EQ(columns.Count(), 1);
    EXPECT_EQ(columns.GetPoint(0).Close, 12);
}
