// The builds by method: percent, table, average true range, highs and lows, exact counting.
#include "ColumnBuilder.h"

#include "ChartParams.h"
#include "ColumnBuild.h"
#include "Errors.h"
#include "ExactDecimal.h"
#include "ExactRatio.h"
#include "Extended.h"
#include "NumberText.h"
#include "StepRules.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace borvel {

namespace {

// The lowest and highest price the chart reads, and its first price. From highs and lows the
// minimum and maximum of both keep a bar whose High lies below its Low inside the grid.
struct PriceRange {
    double low = 0.0;
    double high = 0.0;
};

PriceRange priceRange(const TFList& points, PriceSource source) noexcept {
    if (source == PriceSource::Close)
        return {points.MinClose, points.MaxClose};
    return {std::min(points.MinLow, points.MinHigh), std::max(points.MaxHigh, points.MaxLow)};
}

// The true ranges of the last n points (n = min(period, Count - 1)): the largest of High - Low
// and the distances of High and Low from the close before, each stored.
template <typename Visit> void visitTrueRanges(const TFList& points, std::int32_t n, Visit visit) {
    for (std::int32_t i = points.Count() - n; i < points.Count(); ++i)
        visit(points.GetPoint(i), points.GetPoint(i - 1));
}

std::int32_t trueRangeCount(const TFList& points, std::int32_t period) noexcept {
    return std::min(period, points.Count() - 1);
}

// The box of the average true range: the stored sum of the true ranges divided by their count.
double averageTrueRange(const TFList& points, std::int32_t period) {
    const std::int32_t n = trueRangeCount(points, period);
    double sum = 0.0;
    visitTrueRanges(points, n, [&](const TFPoint& point, const TFPoint& before) {
        const double span = storeDouble(Extended{point.High} - point.Low);
        const double fromHigh = storeDouble(std::fabs(Extended{point.High} - before.Close));
        const double fromLow = storeDouble(std::fabs(Extended{point.Low} - before.Close));
        sum = storeDouble(Extended{sum} + std::max({span, fromHigh, fromLow}));
    });
    return storeDouble(Extended{sum} / n);
}

// The exact sum of the true ranges, in units; the exact box is that sum over their count.
ExactInt exactTrueRangeSum(const TFList& points, std::int32_t period) {
    ExactInt sum = 0;
    visitTrueRanges(points, trueRangeCount(points, period),
                    [&](const TFPoint& point, const TFPoint& before) {
                        const ExactUnits high = exactOfDouble(point.High);
                        const ExactUnits low = exactOfDouble(point.Low);
                        const ExactUnits close = exactOfDouble(before.Close);
                        const ExactUnits fromHigh = high > close ? high - close : close - high;
                        const ExactUnits fromLow = low > close ? low - close : close - low;
                        sum += ExactInt(std::max({ExactUnits(high - low), fromHigh, fromLow}));
                    });
    return sum;
}

// Round(span / box) + 2 rows on exact values, halves to even; and the first row, rows -
// Trunc(first / box) - 1 with first the first price's distance from the lowest.
struct ExactRows {
    std::int32_t rowCount = 0;
    std::int64_t firstRow = 0;
};

template <typename Int>
ExactRows exactRows(const Int& span, const Int& first, const Int& box, const PriceRange& range) {
    Int boxes = span / box;
    const Int rest = span - boxes * box;
    if (rest * 2 > box || (rest * 2 == box && boxes % 2 != 0))
        ++boxes;
    if (boxes > INT32_MAX - 2)
        throwGridRange(range.low, range.high, "exact boxes");
    const std::int32_t rows = low32(toInt64(boxes) + 2);
    const std::int64_t firstBoxes = toInt64(Int(first / box));
    return {rows, std::int64_t{rows} - low32(firstBoxes) - 1};
}

struct BuildOptions {
    PriceSource price = PriceSource::Close;
    bool oneStepBack = false;
    DrawnBoxes* drawn = nullptr;
    unsigned threads = 1;
};

// The build of a method's chart; true when a column took a step back.
template <typename Rule>
bool runBuild(const TFList& points, Rule rule, std::int32_t rowCount, std::int64_t firstRow,
              BuildOptions options, CellStore& grid, ColumnList& columns) {
    ColumnWalk<Rule> walk(std::move(rule), firstRow, options.price, options.oneStepBack);
    return buildChart(points, std::move(walk), rowCount, firstRow, grid, columns, options.threads,
                      options.drawn, nullptr)
        ->steppedBack();
}

// The refusal of a series by the method, checked whatever the parameters are; fills what the
// outcome reports of the method's own box.
void checkSeries(const TFList& points, const ChartMethod& method, const PriceRange& range,
                 const FormatSettings& settings, MethodOutcome& outcome) {
    const std::int32_t count = points.Count();
    switch (method.box) {
    case BoxMethod::Fixed:
        break;
    case BoxMethod::Percent:
        outcome.boxPercent = storeDouble(textToExtended(method.boxPercentText, settings));
        if (!(*outcome.boxPercent > ParamThreshold))
            outcome.refusal = Refusal::PercentTooSmall;
        else if (count > 0 && range.low <= 0)
            outcome.refusal = Refusal::PriceNotPositive;
        break;
    case BoxMethod::Traditional:
        if (count > 0 && range.low < 0)
            outcome.refusal = Refusal::PriceNegative;
        break;
    case BoxMethod::Atr:
        if (count < 2) {
            outcome.refusal = Refusal::TooFewPoints;
            break;
        }
        outcome.atrBox = averageTrueRange(points, method.atrPeriod);
        if (method.exact) {
            const ExactInt sum = exactTrueRangeSum(points, method.atrPeriod);
            const ExactInt n = trueRangeCount(points, method.atrPeriod);
            outcome.atrBoxExact = exactRatioText(sum, n);
            // Below 1/100: 100 * sum < n units.
            if (sum * 100 < n * ExactInt(ExactOne))
                outcome.refusal = Refusal::BoxTooSmall;
        } else if (!(*outcome.atrBox > ParamThreshold)) {
            outcome.refusal = Refusal::BoxTooSmall;
        }
        break;
    }
}

// Raises EExactRange for the first price of the source that exact counting cannot hold.
void checkExactPrices(const TFList& points, PriceSource source) {
    points.forEachPointFrom(0, [source](std::int32_t, const TFPoint& point) {
        if (source == PriceSource::HighLow) {
            exactOfDouble(point.High);
            exactOfDouble(point.Low);
        } else {
            exactOfDouble(point.Close);
        }
    });
}

// The exact values of the texts that the method reads; 0 for the others.
struct ExactTexts {
    ExactUnits box = 0;
    ExactUnits reversal = 0;
    ExactUnits percent = 0;
};

ExactTexts exactTexts(const ChartMethod& method, const MethodParams& params,
                      const FormatSettings& settings) {
    ExactTexts texts;
    if (method.box == BoxMethod::Fixed)
        texts.box = exactOfText(params.boxText, settings, "the box");
    if (!method.reversalInBoxes())
        texts.reversal = exactOfText(params.reversalText, settings, "the reversal");
    if (method.box == BoxMethod::Percent)
        texts.percent = exactOfText(method.boxPercentText, settings, "the box percent");
    return texts;
}

// The exact build of a fixed box (box units / divisor) on the source's prices, with the reversal
// amount in units when it is a price.
template <typename Int>
void buildExactFixed(const TFList& points, const ChartMethod& method, const PriceRange& range,
                     const Int& boxUnits, const Int& divisor, ExactUnits reversal, double box,
                     MethodChart& chart, CellStore& grid, ColumnList& columns, DrawnBoxes* drawn,
                     unsigned threads) {
    const bool byPrice = !method.reversalInBoxes();
    const ExactUnits low = exactOfDouble(range.low);
    const Int span = Int(exactOfDouble(range.high) - low) * divisor;
    const double first = firstPrice(points.GetPoint(0), method.price);
    const Int fromLow = Int(exactOfDouble(first) - low) * divisor;
    const ExactRows rows = exactRows(span, fromLow, boxUnits, range);
    chart.scale = std::make_shared<UniformScale>(rows.rowCount, range.low, box);
    chart.firstRow = rows.firstRow;
    chart.steppedBack = runBuild(
        points,
        ExactFixedRule<Int>(boxUnits, divisor, byPrice, reversal, method.reversalBoxCount()),
        rows.rowCount, rows.firstRow, {method.price, method.oneStepBack, drawn, threads}, grid,
        columns);
}

// The exact build of percent boxes: rows from the exactly rounded logarithm of the range, and
// levels from the stored values, as the percent scale computes them.
void buildExactPercent(const TFList& points, const ChartMethod& method, const PriceRange& range,
                       const ExactRatio& ratio, Extended step, MethodChart& chart, CellStore& grid,
                       ColumnList& columns, DrawnBoxes* drawn, unsigned threads) {
    const ExactUnits low = exactOfDouble(range.low);
    const ExactUnits high = exactOfDouble(range.high);
    const auto logOf = [&](double price) {
        return (std::log(static_cast<Extended>(price)) -
                std::log(static_cast<Extended>(range.low))) /
               ratio.logRatio();
    };
    // A count far beyond the grid is refused before any power of r is formed.
    if (!(logOf(range.high) < INT32_MAX - 3))
        throwGridRange(range.low, range.high, "percent boxes");
    const std::int64_t boxes = ratio.roundedLog(high, low, logOf(range.high));
    if (boxes > INT32_MAX - 2)
        throwGridRange(range.low, range.high, "percent boxes");
    const std::int32_t rows = low32(boxes + 2);
    const double first = firstPrice(points.GetPoint(0), method.price);
    chart.firstRow = std::int64_t{rows} -
                     low32(ratio.place(exactOfDouble(first), low, logOf(first)).exponent) - 1;
    chart.scale = std::make_shared<PercentScale>(rows, range.low, step);
    chart.steppedBack =
        runBuild(points, ExactPercentRule(ratio, method.reversalBoxCount()), rows, chart.firstRow,
                 {method.price, method.oneStepBack, drawn, threads}, grid, columns);
}

// A build on a scale of doubles: the scale's rows, and the first row from the first price.
template <typename Scale, typename Rule>
void buildOnScale(const TFList& points, const ChartMethod& method, Scale scale, Rule rule,
                  MethodChart& chart, CellStore& grid, ColumnList& columns, DrawnBoxes* drawn,
                  unsigned threads) {
    chart.firstRow = scale.rowOfPrice(firstPrice(points.GetPoint(0), method.price));
    const std::int32_t rows = scale.rowCount();
    chart.scale = std::make_shared<Scale>(std::move(scale));
    chart.steppedBack = runBuild(points, std::move(rule), rows, chart.firstRow,
                                 {method.price, method.oneStepBack, drawn, threads}, grid, columns);
}

void buildFixedBox(const TFList& points, const ChartMethod& method, const MethodParams& params,
                   const PriceRange& range, double box, MethodChart& chart, CellStore& grid,
                   ColumnList& columns, DrawnBoxes* drawn, unsigned threads) {
    const Reversal reversal{!method.reversalInBoxes(), params.reversal, method.reversalBoxCount()};
    buildOnScale(points, method, UniformScale::ofRange(range.low, range.high, box),
                 FixedRule(box, reversal), chart, grid, columns, drawn, threads);
}

} // namespace

MethodChart buildMethodChart(const TFList& points, const ChartMethod& method,
                             const MethodParams& params, bool valid, const FormatSettings& settings,
                             CellStore& grid, ColumnList& columns, unsigned threads,
                             DrawnBoxes* drawn) {
    MethodChart chart;
    const PriceRange range = priceRange(points, method.price);
    checkSeries(points, method, range, settings, chart.outcome);
    // Exact counting refuses texts outside its range before anything else is done.
    const ExactTexts exact = method.exact ? exactTexts(method, params, settings) : ExactTexts{};
    if (!valid || chart.outcome.refusal != Refusal::None)
        return chart;
    chart.built = true;
    chart.reversalBoxes = method.reversalInBoxes() ? method.reversalBoxCount()
                                                   : reversalBoxes(params.box, params.reversal);
    if (points.Count() < 1)
        return chart;
    // Only a load that failed leaves points beside the reset statistics.
    if (points.AvgChange < 0.0)
        throw ERangeError(std::string(FailedLoadMessage));
    const std::int32_t n = method.reversalBoxCount();
    switch (method.box) {
    case BoxMethod::Fixed:
        if (method.exact)
            buildExactFixed<ExactUnits>(points, method, range, exact.box, 1, exact.reversal,
                                        params.box, chart, grid, columns, drawn, threads);
        else
            buildFixedBox(points, method, params, range, params.box, chart, grid, columns, drawn,
                          threads);
        break;
    case BoxMethod::Atr:
        if (method.exact)
            buildExactFixed<ExactInt>(points, method, range,
                                      exactTrueRangeSum(points, method.atrPeriod),
                                      trueRangeCount(points, method.atrPeriod), 0,
                                      *chart.outcome.atrBox, chart, grid, columns, drawn, threads);
        else
            buildFixedBox(points, method, params, range, *chart.outcome.atrBox, chart, grid,
                          columns, drawn, threads);
        break;
    case BoxMethod::Percent: {
        const Extended step = PercentScale::stepOf(*chart.outcome.boxPercent);
        if (method.exact)
            buildExactPercent(points, method, range, ExactRatio(exact.percent), step, chart, grid,
                              columns, drawn, threads);
        else
            buildOnScale(points, method, PercentScale::ofRange(range.low, range.high, step),
                         PercentRule(step, n), chart, grid, columns, drawn, threads);
        break;
    }
    case BoxMethod::Traditional:
        // The table's levels are doubles, and a stored price lies on the same side of each as
        // the decimal it was read from: exact counting gives the same chart, from prices that it
        // can hold all the same.
        if (method.exact)
            checkExactPrices(points, method.price);
        buildOnScale(points, method, TableScale::ofRange(range.low, range.high), TableRule(n),
                     chart, grid, columns, drawn, threads);
        break;
    }
    return chart;
}

} // namespace borvel
