// The chart methods: percent and table boxes, the average-true-range box, the reversal in boxes,
// high/low prices, one-step-back and exact counting, each on small series worked by hand.

#include "ColumnBuilder.h"
#include "Errors.h"
#include "ExactDecimal.h"
#include "ExpectThrowMsg.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointNumbers{'.', ""};

constexpr double DoublePowersForTest[8] = {1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e8};

struct Bar {
    double high, low, close;
};

// Bars stamped "S0", "S1", ... with fresh statistics; the open is the close.
TFList seriesOfBars(const std::vector<Bar>& bars) {
    TFList points;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        TFPoint& point = points.AddPoint();
        point.Stamp = "S" + std::to_string(i);
        point.High = bars[i].high;
        point.Low = bars[i].low;
        point.Close = point.Open = bars[i].close;
        point.Volume = 1;
    }
    points.resetStats();
    points.CalcStats();
    return points;
}

TFList seriesOfCloses(const std::vector<double>& closes) {
    std::vector<Bar> bars;
    for (const double close : closes)
        bars.push_back({close, close, close});
    return seriesOfBars(bars);
}

using Columns = std::vector<std::vector<CellRun>>;

CellRun up(std::int32_t first, std::int32_t last, std::int32_t link) {
    return {first, last, link, Mark::Up};
}
CellRun down(std::int32_t first, std::int32_t last, std::int32_t link) {
    return {first, last, link, Mark::Down};
}

struct Built {
    MethodChart chart;
    CellStore grid;
    ColumnList columns;
    Columns runs() const {
        Columns all;
        for (std::int32_t c = 0; c < grid.ColCount(); ++c) {
            const auto column = grid.runs(c);
            all.emplace_back(column.begin(), column.end());
        }
        return all;
    }
};

Built build(const TFList& points, const ChartMethod& method, const char* box = "1",
            const char* reversal = "3") {
    Built built;
    const MethodParams params{std::stod(box), std::stod(reversal), box, reversal};
    built.chart =
        buildMethodChart(points, method, params, true, PointNumbers, built.grid, built.columns, 1);
    return built;
}

ChartMethod methodOf(BoxMethod box, std::optional<std::int32_t> reversalBoxes = std::nullopt) {
    ChartMethod method;
    method.box = box;
    method.reversalBoxes = reversalBoxes;
    return method;
}

} // namespace

TEST(TableScale, LevelsAndIndexesFollowTheBands) {
    const std::vector<std::pair<std::int64_t, Extended>> levels = {
        {0, 0},      {1, 0.25},    {20, 5},      {21, 5.5},    {50, 20},
        {51, 21},    {130, 100},   {131, 102},   {180, 200},   {181, 204},
        {255, 500},  {256, 505},   {355, 1000},  {356, 1010},  {505, 2500},
        {506, 2550}, {955, 25000}, {956, 25500}, {957, 26000}, {-1, -0.25},
    };
    for (const auto& [index, level] : levels)
        EXPECT_EQ(tableLevel(index), level) << index;
    // J is the highest level at or below, J+ the lowest at or above; a level itself is both.
    struct Case {
        double price;
        std::int64_t below, above;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0},
                                           {0.1, 0, 1},
                                           {5.2, 20, 21},
                                           {5.5, 21, 21},
                                           {100.5, 130, 131},
                                           {25999.99, 956, 957},
                                           {1e15, 2000000000905, 2000000000905}}) {
        EXPECT_EQ(tableIndexAtOrBelow(c.price), c.below) << c.price;
        EXPECT_EQ(tableIndexAtOrAbove(c.price), c.above) << c.price;
    }
    EXPECT_THROW(tableIndexAtOrBelow(1e22), ERangeError);
    // Rows beyond the grid extend the table by its bands.
    const TableScale scale = TableScale::ofRange(25000, 26000);
    EXPECT_EQ(scale.rowCount(), 4);
    EXPECT_EQ(scale.levelOfRow(3), 25000);
    EXPECT_EQ(scale.levelOfRow(-1), 27000);
    EXPECT_EQ(scale.levelOfRow(5), 24900);
}

TEST(PercentScale, RowsAndLevelsGrowByTheRatio) {
    const Extended step = PercentScale::stepOf(10);
    // log(1.3) / log(1.1) = 2.75 boxes: 3 rounded, 5 rows; row r stands for 100 * 1.1^(4 - r).
    const PercentScale scale = PercentScale::ofRange(100, 130, step);
    EXPECT_EQ(scale.rowCount(), 5);
    EXPECT_EQ(scale.rowOfPrice(100), 4);
    EXPECT_EQ(scale.rowOfPrice(125), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(scale.levelOfRow(2)), 121);
    EXPECT_DOUBLE_EQ(static_cast<double>(scale.levelOfRow(-1)), 161.051);
}

TEST(ChartMethod, PercentBoxesCountByTheRatio) {
    // 100 to 125 is 2.34 boxes of 10%: two up (reference 121); 130 is 0.75 of a box; 104 lies
    // 1.59 boxes below 121: one box, short of a reversal of 3, a reversal of 1.
    const TFList points = seriesOfCloses({100, 125, 130, 104});
    ChartMethod method = methodOf(BoxMethod::Percent);
    method.boxPercentText = "10";
    const Built three = build(points, method);
    EXPECT_EQ(three.chart.outcome.boxPercent, 10);
    EXPECT_EQ(three.grid.RowCount(), 5);
    // The hold against takes the link of the current cell.
    EXPECT_EQ(three.runs(), (Columns{{up(2, 2, NoLink), up(3, 4, 1)}}));
    method.reversalBoxes = 1;
    const Built one = build(points, method);
    EXPECT_EQ(one.runs(), (Columns{{up(2, 4, 1)}, {down(3, 4, 3)}}));
}

TEST(ChartMethod, RefusalsComeBeforeTheBuild) {
    struct Case {
        const char* name;
        ChartMethod method;
        std::vector<double> closes;
        Refusal refusal;
    };
    ChartMethod tiny = methodOf(BoxMethod::Percent);
    tiny.boxPercentText = "0.009";
    ChartMethod flatAtr = methodOf(BoxMethod::Atr);
    ChartMethod exactAtr = methodOf(BoxMethod::Atr);
    exactAtr.exact = true;
    const std::vector<Case> cases = {
        {"percent of 0.009", tiny, {1, 2}, Refusal::PercentTooSmall},
        {"percent from 0", methodOf(BoxMethod::Percent), {0, 2}, Refusal::PriceNotPositive},
        {"table below 0", methodOf(BoxMethod::Traditional), {-1, 2}, Refusal::PriceNegative},
        {"one point", methodOf(BoxMethod::Atr), {1}, Refusal::TooFewPoints},
        {"no points", methodOf(BoxMethod::Atr), {}, Refusal::TooFewPoints},
        {"flat", flatAtr, {5, 5, 5}, Refusal::BoxTooSmall},
        // Exactly 1/100 is no box below 1/100; 0.0099... is.
        {"exact 0.01", exactAtr, {5, 5.01}, Refusal::None},
        {"exact below 0.01", exactAtr, {5, 5.009}, Refusal::BoxTooSmall},
        {"table from 0", methodOf(BoxMethod::Traditional), {0, 2}, Refusal::None},
    };
    for (const Case& c : cases) {
        const Built built = build(seriesOfCloses(c.closes), c.method);
        EXPECT_EQ(built.chart.outcome.refusal, c.refusal) << c.name;
        EXPECT_EQ(built.chart.built, c.refusal == Refusal::None) << c.name;
    }
    // A percent text that does not convert is a conversion error, as a box text is.
    ChartMethod bad = methodOf(BoxMethod::Percent);
    bad.boxPercentText = "1,5";
    EXPECT_THROW_MSG(build(seriesOfCloses({1, 2}), bad), EConvertError,
                     "'1,5' is not a valid floating point value");
}

TEST(ChartMethod, SeriesWithoutPointsGetTheEmptyGrid) {
    for (const BoxMethod box : {BoxMethod::Fixed, BoxMethod::Percent, BoxMethod::Traditional}) {
        const Built built = build(seriesOfCloses({}), methodOf(box));
        EXPECT_TRUE(built.chart.built);
        EXPECT_EQ(built.chart.scale, nullptr);
        EXPECT_EQ(built.grid.RowCount(), 5);
        EXPECT_EQ(built.grid.ColCount(), 5);
    }
}

TEST(ChartMethod, TableCountsTheLevelsCrossed) {
    // From 5, exactly 5.5 and exactly 4.75 are moves of one level: small.
    for (const double next : {5.5, 4.75})
        EXPECT_EQ(build(seriesOfCloses({5, next}), methodOf(BoxMethod::Traditional)).runs(),
                  (Columns{{up(next > 5 ? 2 : 1, next > 5 ? 2 : 1, 0)}}))
            << next;
    // 26000 down to 25000 is two boxes of 500: held against a reversal of 3, reversed by 2.
    // Rows stand for 26500, 26000, 25500, 25000; the reversal's foot (row 4) is outside.
    const TFList fall = seriesOfCloses({26000, 25000});
    const Built held = build(fall, methodOf(BoxMethod::Traditional));
    EXPECT_EQ(held.grid.RowCount(), 4);
    EXPECT_EQ(held.runs(), (Columns{{up(1, 1, NoLink)}}));
    const Built turned = build(fall, methodOf(BoxMethod::Traditional, 2));
    EXPECT_EQ(turned.runs(), (Columns{{up(1, 1, 0)}, {down(2, 3, 1)}}));
    EXPECT_EQ(turned.columns.GetPoint(1).bottomRow, 4);
}

TEST(ChartMethod, TableOnWholePricesFrom21To100IsABoxOf1) {
    const TFList points = seriesOfCloses({30, 35, 31, 36, 33, 40, 22, 27.5, 24});
    for (const std::int32_t n : {1, 2, 3}) {
        const Built table = build(points, methodOf(BoxMethod::Traditional, n));
        const Built fixed = build(points, methodOf(BoxMethod::Fixed, n));
        EXPECT_EQ(table.grid.RowCount(), fixed.grid.RowCount()) << n;
        EXPECT_EQ(table.runs(), fixed.runs()) << n;
    }
}

TEST(ChartMethod, ExactTableIsTheDefaultTable) {
    // Stored prices lie on the same side of every level as their decimals.
    const TFList points = seriesOfCloses({5.25, 5.5, 4.75, 6.1, 19.99, 20, 20.5, 3.3, 101, 99.5});
    for (const std::int32_t n : {1, 3}) {
        ChartMethod method = methodOf(BoxMethod::Traditional, n);
        const Built plain = build(points, method);
        method.exact = true;
        const Built exact = build(points, method);
        EXPECT_EQ(exact.grid.RowCount(), plain.grid.RowCount()) << n;
        EXPECT_EQ(exact.runs(), plain.runs()) << n;
    }
}

// Every method refuses a price that exact counting cannot hold, the table too, whose exact chart
// equals its default one.
TEST(ChartMethod, ExactMethodsRefusePricesOutOfTheirRange) {
    const TFList points = seriesOfCloses({1e18, 1.0000000000001e18});
    for (const BoxMethod box : {BoxMethod::Fixed, BoxMethod::Percent, BoxMethod::Traditional}) {
        ChartMethod method = methodOf(box);
        method.exact = true;
        EXPECT_THROW(build(points, method, "1e12"), EExactRange) << static_cast<int>(box);
    }
}

TEST(ChartMethod, ReversalInBoxesOrInPrice) {
    // 14 down to 12 is two boxes: a reversal of 2 boxes turns, a reversal amount of 3 holds.
    const TFList points = seriesOfCloses({10, 14, 12});
    EXPECT_EQ(build(points, methodOf(BoxMethod::Fixed, 2)).runs(),
              (Columns{{up(1, 5, 1)}, {down(2, 4, 2)}}));
    EXPECT_EQ(build(points, methodOf(BoxMethod::Fixed)).runs(),
              (Columns{{up(1, 1, NoLink), up(2, 5, 1)}}));
}

TEST(ChartMethod, HighLowExtendsFirstThenTurns) {
    // Bar 1 rises 3 boxes by its High and could turn by its Low (4 below): it extends. Bar 2's
    // High adds less than a box, its Low turns 4 boxes down. Bar 3's Low is one box, its High
    // 2.5 above: held against. Rows: 8 (MinLow) to 16 (MaxHigh), the first High 12 on row 5.
    const TFList points = seriesOfBars({{12, 9, 10}, {15, 8, 14}, {16, 11, 12}, {13.5, 10, 13}});
    ChartMethod method;
    method.price = PriceSource::HighLow;
    const Built built = build(points, method);
    EXPECT_EQ(built.grid.RowCount(), 10);
    EXPECT_EQ(built.chart.firstRow, 5);
    EXPECT_EQ(built.runs(), (Columns{{up(2, 5, 1)}, {down(3, 6, 2), down(7, 7, NoLink)}}));
    // The records keep the bars' closes.
    EXPECT_EQ(built.columns.GetPoint(1).Close, 13);
    // A bar whose High lies below its Low stays inside the grid.
    const Built odd = build(seriesOfBars({{10, 10, 10}, {5, 7, 6}}), method);
    EXPECT_EQ(odd.grid.RowCount(), 7);
    EXPECT_EQ(odd.runs(), (Columns{{up(1, 1, 0)}, {down(2, 5, 1)}}));
}

TEST(ChartMethod, OneStepBackDrawsAOneBoxTurnInTheSameColumn) {
    // Box 1, 5 rows from 8.5: 10 on row 3. 8.5 turns one box down while column 0 holds a single
    // box: its cells (rows 4 and 5, clipped) go into column 0. 11.5 then turns two boxes up
    // from 9: a new column.
    const TFList points = seriesOfCloses({10, 8.5, 10, 11.5});
    struct Case {
        const char* name;
        std::optional<std::int32_t> boxes;
        const char* reversal;
    };
    for (const Case& c : std::vector<Case>{{"one box", 1, "3"}, {"by price", {}, "1"}}) {
        ChartMethod method = methodOf(BoxMethod::Fixed, c.boxes);
        method.oneStepBack = true;
        const Built back = build(points, method, "1", c.reversal);
        EXPECT_EQ(back.runs(), (Columns{{up(3, 3, 0), down(4, 4, 1)}, {up(2, 4, 3)}})) << c.name;
        EXPECT_EQ(back.columns.Count(), 2) << c.name;
        EXPECT_EQ(back.columns.GetPoint(0).TrendEnd.view(), "S2 - DOWN") << c.name;
        EXPECT_TRUE(back.chart.steppedBack) << c.name;
        method.oneStepBack = false;
        const Built plain = build(points, method, "1", c.reversal);
        EXPECT_EQ(plain.runs(), (Columns{{up(3, 3, 0)}, {down(4, 4, 1)}, {up(2, 4, 3)}})) << c.name;
    }
    // With a reversal of 2 boxes no turn has one box: the option changes nothing.
    ChartMethod two = methodOf(BoxMethod::Fixed, 2);
    const Built plain = build(seriesOfCloses({10, 7.5, 10.5, 7}), two);
    two.oneStepBack = true;
    const Built never = build(seriesOfCloses({10, 7.5, 10.5, 7}), two);
    EXPECT_EQ(never.runs(), plain.runs());
    EXPECT_FALSE(never.chart.steppedBack);
}

TEST(ChartMethod, AverageTrueRangeBox) {
    // True ranges 1.5 and 2 over two bars: a box of 1.75, and exactly 1.75.
    const TFList points = seriesOfBars({{10, 9, 9.5}, {11, 9.5, 10.5}, {12, 10, 11}});
    ChartMethod method = methodOf(BoxMethod::Atr);
    EXPECT_EQ(build(points, method).chart.outcome.atrBox, 1.75);
    method.exact = true;
    EXPECT_EQ(build(points, method).chart.outcome.atrBoxExact, "1.75");
    // True ranges 1, 1 and 0.5 over the last three: 5/6, which no decimal holds.
    const TFList sixths =
        seriesOfBars({{1, 1, 1}, {10, 10, 10}, {11, 10, 10.5}, {11, 10, 10.5}, {11, 10.5, 11}});
    method.atrPeriod = 3;
    const Built exact = build(sixths, method);
    EXPECT_EQ(exact.chart.outcome.atrBoxExact, "5/6");
    EXPECT_EQ(exact.chart.outcome.atrBox, 2.5 / 3);
    // 1 to 11 is 12 boxes of 5/6: 14 rows; the first close is on the last row.
    EXPECT_EQ(exact.grid.RowCount(), 14);
    EXPECT_EQ(exact.chart.firstRow, 13);
}

TEST(ChartMethod, ExactCountingCountsDecimalBoxes) {
    // 10 to 10.5 is five boxes of 0.1 exactly (four in binary), rows 6 to 1.
    ChartMethod exact;
    exact.exact = true;
    const TFList points = seriesOfCloses({10, 10.5});
    EXPECT_EQ(build(points, exact, "0.1", "0.3").runs(), (Columns{{up(1, 6, 1)}}));
    EXPECT_EQ(build(points, ChartMethod{}, "0.1", "0.3").runs(), (Columns{{up(2, 6, 1)}}));
    // 0.35 is 3.5 boxes of 0.1: rounded to even, 4, and 6 rows (binary: 3.4999..., 5 rows).
    EXPECT_EQ(build(seriesOfCloses({0, 0.35}), exact, "0.1", "0.3").grid.RowCount(), 6);
    EXPECT_EQ(build(seriesOfCloses({0, 0.35}), ChartMethod{}, "0.1", "0.3").grid.RowCount(), 5);
    // Exactly one box stays a small move.
    EXPECT_EQ(build(seriesOfCloses({10, 10.1}), exact, "0.1", "0.3").runs(),
              (Columns{{up(2, 2, 0)}}));
}

TEST(ChartMethod, ExactPercentCountsWholePowers) {
    // 121 is exactly two boxes of 10% above 100 (binary logarithms make it 1.999...), and 133.1
    // one box above 121: a small move. 90.9 lies 3.0003 boxes below 121: a reversal of 2 turns.
    // log(133.1 / 90.9) / log(1.1) is 4.0003 boxes: 6 rows, 100 on row 4.
    const TFList points = seriesOfCloses({100, 110, 121, 133.1, 90.9});
    ChartMethod method = methodOf(BoxMethod::Percent, 2);
    method.boxPercentText = "10";
    method.exact = true;
    const Built exact = build(points, method);
    EXPECT_EQ(exact.grid.RowCount(), 6);
    EXPECT_EQ(exact.runs(), (Columns{{up(2, 4, 2)}, {down(3, 5, 4)}}));
    // Rows from an exact power: 100 to 121 is exactly two boxes of 10% (4 rows) and one of 21%
    // (3 rows).
    ChartMethod whole = methodOf(BoxMethod::Percent);
    whole.exact = true;
    whole.boxPercentText = "10";
    EXPECT_EQ(build(seriesOfCloses({100, 121}), whole).grid.RowCount(), 4);
    whole.boxPercentText = "21";
    EXPECT_EQ(build(seriesOfCloses({100, 121}), whole).grid.RowCount(), 3);
}

TEST(ExactDecimal, PriceIsItsShortestText) {
    // Short decimals, values of 16 and 17 digits, and binary fractions: the value of a price is
    // that of the shortest text that reads back as it.
    std::vector<double> prices = {0.1,     12452.54,          -3.3,
                                  1e-18,   123456789012345.6, 0.30000000000000004,
                                  1.0 / 3, 2.0 / 3 * 1e10,    999999999999999.9,
                                  5e17};
    std::uint64_t bits = 0x3ff123456789abcdULL;
    for (int i = 0; i < 2000; ++i) {
        bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
        const double scale = DoublePowersForTest[i % 8];
        prices.push_back(static_cast<double>(bits >> 40) / scale);
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any) && std::fabs(any) < 1e17 && std::fabs(any) >= 1)
            prices.push_back(any);
    }
    for (const double price : prices) {
        char text[32];
        const auto end =
            std::to_chars(text, text + sizeof text, price, std::chars_format::scientific).ptr;
        const std::string shortest(text, end);
        ASSERT_EQ(exactOfDouble(price), exactOfText(shortest, PointNumbers, "the price"))
            << shortest;
    }
}

TEST(ExactDecimal, ValuesOfTextsAndPrices) {
    const ExactUnits one = ExactOne;
    EXPECT_EQ(exactOfText(" 0.1", PointNumbers, "the box"), one / 10);
    EXPECT_EQ(exactOfText("-2.5E2", PointNumbers, "the box"), -250 * one);
    EXPECT_EQ(exactOfText("0.000000000000000001", PointNumbers, "the box"), 1);
    EXPECT_EQ(exactOfDouble(0.1), one / 10);
    EXPECT_EQ(exactOfDouble(-12452.54), -1245254 * (one / 100));
    EXPECT_EQ(exactOfDouble(0), 0);
    EXPECT_THROW_MSG(exactOfText("0.0000000000000000001", PointNumbers, "the box"), EExactRange,
                     "Exact counting takes decimals with at most 18 digits after the point and a "
                     "magnitude below 10^18; the box '0.0000000000000000001' is not one");
    EXPECT_THROW(exactOfText("1e18", PointNumbers, "the box"), EExactRange);
    EXPECT_THROW(exactOfDouble(1e18), EExactRange);
    EXPECT_THROW(exactOfText("1,5", PointNumbers, "the box"), EConvertError);
    EXPECT_EQ(exactRatioText(ExactInt(7) * ExactOne, 4), "1.75");
    EXPECT_EQ(exactRatioText(ExactInt(5) * ExactOne, 6), "5/6");
    EXPECT_EQ(exactRatioText(ExactInt(3), 1), "0.000000000000000003");
    EXPECT_EQ(exactRatioText(ExactInt(4) * ExactOne, 2), "2");
}

// A one-box turn is drawn in the same column only while that column holds a single box. A
// longer column, or one that took a step back and so holds two boxes, gets a new column, and
// its own cells stay as they were.
TEST(ChartMethod, OneStepBackNeverOverwritesALongerColumn) {
    struct Case {
        const char* name;
        std::vector<double> closes;
        Columns runs;
        bool steppedBack;
    };
    const std::vector<Case> cases = {
        // 12.5 makes column 0 three boxes high; 10.5 turns one box down from 12.
        {"a column of three boxes", {10, 12.5, 10.5}, {{up(1, 3, 1)}, {down(2, 3, 2)}}, false},
        // 8.5 steps back into the single box at 10; 10.5 then turns one box up from 9, onto
        // row 2, where column 0 holds its x.
        {"a column that stepped back",
         {10, 8.5, 9.9, 8.5, 10.5},
         {{up(2, 2, 0), down(3, 3, 1)}, {up(2, 3, 4)}},
         true},
    };
    for (const Case& c : cases) {
        ChartMethod method = methodOf(BoxMethod::Fixed, 1);
        method.oneStepBack = true;
        const Built built = build(seriesOfCloses(c.closes), method);
        EXPECT_EQ(built.runs(), c.runs) << c.name;
        EXPECT_EQ(built.chart.steppedBack, c.steppedBack) << c.name;
    }
}

// The table's bands end on their top levels (5, 20, 100, ...), each of which is a level of the
// table: a close exactly on one is on that level's row, as the first point and as the top of a
// rise, in binary and exact counting alike.
TEST(ChartMethod, TableCloseOnTheTopLevelOfABandIsOnThatLevelsRow) {
    for (const double top : {5.0, 20.0, 100.0, 200.0, 500.0, 1000.0, 2500.0, 25000.0}) {
        for (const bool exact : {false, true}) {
            ChartMethod method = methodOf(BoxMethod::Traditional, 1);
            method.exact = exact;
            const Built first = build(seriesOfCloses({top, 1}), method);
            ASSERT_TRUE(first.chart.scale) << top;
            EXPECT_EQ(first.chart.scale->levelOfRow(first.chart.firstRow), top) << top;
            const Built rise = build(seriesOfCloses({1, top}), method);
            ASSERT_FALSE(rise.runs().empty()) << top;
            EXPECT_EQ(rise.chart.scale->levelOfRow(rise.runs()[0].front().firstRow), top)
                << top << (exact ? " exact" : "");
        }
    }
}

// A turn of exactly the reversal reverses, in exact counting as in binary counting on prices
// that binary holds exactly; the reversal in price or in boxes alike.
TEST(ChartMethod, ExactTurnOfTheWholeReversalReversesAsInBinary) {
    struct Case {
        std::vector<double> closes;
        const char* box;
        const char* reversal;
        std::int32_t columns; // each turn of the series a column of its own
    };
    const std::vector<Case> cases = {
        {{10, 14, 11}, "1", "3", 2},
        {{10, 6, 9}, "1", "3", 3},
        {{10, 14, 11, 14}, "1", "3", 3},
        {{10, 12, 10.5}, "0.5", "1.5", 2},
        {{10, 11, 10.25, 11}, "0.25", "0.75", 3},
        {{10, 20, 14}, "2", "6", 2},
    };
    for (const Case& c : cases) {
        for (const std::optional<std::int32_t> boxes : {std::optional<std::int32_t>(), {3}}) {
            const TFList points = seriesOfCloses(c.closes);
            ChartMethod method = methodOf(BoxMethod::Fixed, boxes);
            const Built plain = build(points, method, c.box, c.reversal);
            method.exact = true;
            const Built exact = build(points, method, c.box, c.reversal);
            EXPECT_EQ(exact.grid.ColCount(), c.columns) << "box " << c.box;
            EXPECT_EQ(exact.runs(), plain.runs()) << "box " << c.box;
        }
    }
    // Where binary misses the decimal: 10.5 down to 10.2 is exactly three boxes of 0.1.
    ChartMethod exact;
    exact.exact = true;
    EXPECT_EQ(build(seriesOfCloses({10, 10.5, 10.2}), exact, "0.1", "0.3").grid.ColCount(), 2);
}

// A percent move of exactly one box (or of whole boxes) counts as many boxes in exact counting
// as in binary counting where the ratio is a power of two or 1.25, which binary holds exactly.
TEST(ChartMethod, ExactPercentFallOfOneBoxIsTheBinaryOne) {
    struct Case {
        const char* percent;
        std::vector<double> closes;
    };
    const std::vector<Case> cases = {
        {"100", {1, 2, 4, 2}},
        {"100", {1, 8, 4, 2}},
        {"100", {4, 2, 1}},
        {"100", {1, 8, 4, 8, 4}},
        {"25", {64, 125, 100, 80}},
        {"25", {100, 80, 64, 80}},
        {"25", {64, 156.25, 125, 156.25, 125}},
    };
    for (const Case& c : cases) {
        for (const std::int32_t boxes : {1, 2}) {
            ChartMethod method = methodOf(BoxMethod::Percent, boxes);
            method.boxPercentText = c.percent;
            const TFList points = seriesOfCloses(c.closes);
            const Built plain = build(points, method);
            method.exact = true;
            const Built exact = build(points, method);
            EXPECT_EQ(exact.grid.RowCount(), plain.grid.RowCount()) << c.percent << "% " << boxes;
            EXPECT_EQ(exact.runs(), plain.runs()) << c.percent << "% " << boxes;
        }
    }
}
