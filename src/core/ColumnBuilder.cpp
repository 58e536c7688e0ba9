#include "ColumnBuilder.h"

#include "ChartAnalysis.h"
#include "ChartParams.h"
#include "ClippedCells.h"
#include "ColumnStage.h"
#include "ColumnStep.h"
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
#include <string_view>
#include <utility>

// Price arithmetic. The closes, the box and the reversal are doubles, but every difference,
// quotient, product and sum is formed in extended precision and rounded to a double only when it
// is stored; Round (halves to even) and Trunc act on the extended quotient. The box counts depend
// on it: a move of 0.5 with a box of 0.1 is 4.99999999999999972 boxes in extended precision and
// counts 4, where double arithmetic would round the quotient to 5. Comparisons are made between
// stored doubles.
//
// Rows. A higher price has a smaller row number. Rows are computed in 64 bits, since a falling
// column may reach below the last row and the rounding of the quotients may carry a row one step
// further; the cells of such rows are not written, and the build goes on with the computed row.

namespace borvel {

namespace {

constexpr std::string_view UpSuffix = " - UP";
constexpr std::string_view DownSuffix = " - DOWN";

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
};

// The price of a point that starts the chart: a rising column reads Highs.
double firstPrice(const TFPoint& point, PriceSource source) noexcept {
    return source == PriceSource::HighLow ? point.High : point.Close;
}

} // namespace

// One build: the state of the walk through the points. It outlives the walk where the build is
// kept, so that points appended to the series go on from where it ended.
template <typename Rule> class ColumnBuild {
public:
    ColumnBuild(Rule rule, std::int32_t rowCount, std::int64_t firstRow, BuildOptions options)
        : m_rule(std::move(rule)), m_options(options), m_rowCount(rowCount), m_firstRow(firstRow),
          m_stage(rowCount), m_row(firstRow) {}

    // What the next walk reads and writes: the same lists, grid and kept cells as the walk
    // before, or objects that hold what they held.
    void bind(const TFList& points, CellStore& grid, ColumnList& columns, DrawnBoxes* drawn,
              ClippedCells* clipped) noexcept {
        m_points = &points;
        m_grid = &grid;
        m_columns = &columns;
        m_options.drawn = drawn;
        m_clipped = clipped;
    }

    // Charts every point; true when a column took a step back. Should a step fail, the grid
    // keeps the cells written so far and the column list the records made so far.
    bool run() {
        walk([this] {
            firstPoint();
            m_points->forEachPointFrom(
                1, [this](std::int32_t index, const TFPoint& point) { step(index, point); });
        });
        return m_steppedBack;
    }

    // Charts the points from index from on, appended since the last walk ended.
    void resume(std::int32_t from) {
        m_stage.reopen(*m_grid, m_col);
        walk([this, from] {
            m_points->forEachPointFrom(
                from, [this](std::int32_t index, const TFPoint& point) { step(index, point); });
        });
    }

    // The grid's rows have moved by shift, into a grid of rowCount rows: so do the rows of the
    // walk and the computed extents of its records, columns.
    void moveRows(ColumnList& columns, std::int32_t rowCount, std::int64_t shift) {
        m_rowCount = rowCount;
        m_stage = ColumnStage(rowCount);
        m_stage.start(m_rising);
        m_firstRow += shift;
        m_row += shift;
        m_top += shift;
        m_foot += shift;
        for (std::int32_t col = 0; col < columns.Count(); ++col) {
            ColumnRecord& record = columns.GetPoint(col);
            record.topRow += shift;
            record.bottomRow += shift;
        }
    }

    std::int32_t rowCount() const noexcept { return m_rowCount; }
    std::int64_t firstRow() const noexcept { return m_firstRow; }

private:
    template <class Steps> void walk(Steps steps) {
        try {
            steps();
        } catch (...) {
            finishColumn();
            throw;
        }
        finishColumn();
    }

    // Writes rows first..last of the current column; a kept build also keeps the part that lies
    // outside the grid, which a grown grid takes in.
    void writeCells(std::int64_t first, std::int64_t last, Mark mark, std::int32_t link) {
        m_stage.write(first, last, mark, link);
        if (m_clipped != nullptr)
            m_clipped->write(m_col, first, last, mark, link, m_rowCount);
    }

    void firstPoint() {
        const TFPoint& point = m_points->GetPoint(0);
        m_rule.start(firstPrice(point, m_options.price));
        m_top = m_foot = m_row;
        writeCells(m_row, m_row, Mark::Up, 0);
        newRecord(point);
        tellDrawn(point, m_row);
    }

    // The kind of the step of point and its count of boxes. From closes: the close alone. From
    // highs and lows: the price on the column's side first (the High of a rising column), which
    // extends the column when it moves a box beyond the reference; otherwise the other price,
    // which may turn it.
    StepKind classify(const TFPoint& point, std::int32_t& boxes) {
        const int along = m_rising ? 1 : -1;
        if (m_options.price == PriceSource::Close) {
            const Move move = m_rule.measure(point.Close);
            boxes = move.boxes;
            return stepKind(move, m_rising);
        }
        const Move with = m_rule.measure(m_rising ? point.High : point.Low);
        if (with.counts && with.side == along) {
            boxes = with.boxes;
            return StepKind::Extend;
        }
        const Move against = m_rule.measure(m_rising ? point.Low : point.High);
        boxes = against.boxes;
        if (!against.counts || against.side != -along)
            return StepKind::Small;
        return stepKind(against, m_rising);
    }

    // One later point, at index: exactly one of small move, continue, reverse or hold against.
    void step(std::int32_t index, const TFPoint& point) {
        std::int32_t boxes = 0;
        switch (classify(point, boxes)) {
        case StepKind::Small:
            updateRecord(point);
            break;
        case StepKind::Extend:
            tellDrawn(point, m_row + rowStep());
            extend(index, boxes);
            m_single = false;
            updateRecord(point);
            break;
        case StepKind::Reverse:
            if (m_options.oneStepBack && m_single && boxes == 1) {
                stepBack(index, point);
            } else {
                reverse(index, point, boxes);
                m_single = boxes == 1;
            }
            break;
        case StepKind::Hold:
            // The current cell keeps its mark but no longer stands for one point.
            m_stage.unlink(m_row);
            if (m_clipped != nullptr)
                m_clipped->unlink(m_col, m_row, m_rowCount);
            updateRecord(point);
            break;
        }
    }

    void tellDrawn(const TFPoint& point, std::int64_t firstNewRow) {
        if (m_options.drawn != nullptr)
            m_options.drawn->firstNewBox(point, m_col, firstNewRow);
    }

    // The direction in which the current column grows, in rows.
    std::int64_t rowStep() const noexcept { return m_rising ? -1 : 1; }

    // Writes the current cell again and boxes cells beyond it, all linked to point index, and
    // moves the reference by as many boxes.
    void extend(std::int32_t index, std::int32_t boxes) {
        const std::int64_t end = m_row + rowStep() * boxes;
        writeCells(std::min(m_row, end), std::max(m_row, end), m_rising ? Mark::Up : Mark::Down,
                   index);
        m_row = end;
        m_rule.advance(m_rising, boxes);
        m_top = std::min(m_top, end);
        m_foot = std::max(m_foot, end);
        if (m_recordCol == m_col)
            storeExtent();
    }

    // The record of the current column carries its computed top and foot rows, also where they
    // lie outside the grid and their cells are not written.
    void storeExtent() {
        m_record->topRow = m_top;
        m_record->bottomRow = m_foot;
    }

    // A new column beside the current one, in the other direction, starting one row beyond the
    // current row. A falling column's record is made before its cells and a rising column's after
    // them: that order is what a build failing in between leaves behind.
    void reverse(std::int32_t index, const TFPoint& point, std::int32_t boxes) {
        finishColumn();
        m_grid->SetColCount(m_grid->ColCount() + 1);
        ++m_col;
        m_rising = !m_rising;
        m_stage.start(m_rising);
        m_row += rowStep();
        m_top = m_foot = m_row;
        tellDrawn(point, m_row);
        if (!m_rising)
            newRecord(point);
        extend(index, boxes);
        if (m_rising)
            newRecord(point);
    }

    // One-step-back: a turn of one box while the column holds a single box is drawn in the same
    // column, with the cells, direction, row and reference that the reversal would have made,
    // and no new column or record.
    void stepBack(std::int32_t index, const TFPoint& point) {
        m_rising = !m_rising;
        m_row += rowStep();
        tellDrawn(point, m_row);
        extend(index, 1);
        m_single = false;
        m_steppedBack = true;
        updateRecord(point);
    }

    // The current column is complete: its cells go into the grid, and its record names the
    // column's latest point in TrendEnd.
    void finishColumn() {
        m_stage.moveInto(*m_grid, m_col);
        if (m_latest != nullptr)
            m_record->SetTrendEnd(trendEnd(*m_latest));
        m_latest = nullptr;
    }

    // The record of a column that starts with point.
    void newRecord(const TFPoint& point) {
        ColumnRecord& record = m_columns->AddPoint();
        // Records never move, so the current one is kept at hand rather than looked up by column.
        m_record = &record;
        m_recordCol = m_col;
        m_latest = nullptr;
        storeExtent();
        record.SetTrendStart(point.Stamp.view());
        record.SetTrendEnd(trendEnd(point));
        record.SetOpen(point.Open);
        record.SetClose(point.Close);
        record.SetHigh(point.High);
        record.SetLow(point.Low);
        record.SetVolume(point.Volume);
    }

    // Folds point into the record of the current column. Its TrendEnd names the latest point,
    // so it is written once, when the column is finished, rather than at every step.
    void updateRecord(const TFPoint& point) {
        ColumnRecord& record = *m_record;
        m_latest = &point;
        record.SetClose(point.Close);
        if (point.High > record.High)
            record.SetHigh(point.High);
        if (point.Low < record.Low)
            record.SetLow(point.Low);
        record.SetVolume(storeDouble(Extended{record.Volume} + point.Volume));
    }

    // The point's stamp and the suffix of the current direction, in a buffer kept for the build.
    std::string_view trendEnd(const TFPoint& point) {
        m_text.assign(point.Stamp.view());
        m_text += m_rising ? UpSuffix : DownSuffix;
        return m_text;
    }

    Rule m_rule;
    BuildOptions m_options;
    std::int32_t m_rowCount;
    std::int64_t m_firstRow; // the row of the first point
    const TFList* m_points = nullptr;
    CellStore* m_grid = nullptr;
    ColumnList* m_columns = nullptr;
    ClippedCells* m_clipped = nullptr;
    ColumnStage m_stage;
    std::int32_t m_col = 0;
    ColumnRecord* m_record = nullptr;  // the record of column m_recordCol
    std::int32_t m_recordCol = -1;     // m_col, or the column before while a rising one starts
    const TFPoint* m_latest = nullptr; // its latest point, when not its first
    std::int64_t m_row = 0;
    std::int64_t m_top = 0;  // the highest computed row of the current column
    std::int64_t m_foot = 0; // its lowest
    bool m_rising = true;
    bool m_single = true; // the current column holds the one box of its start
    bool m_steppedBack = false;
    std::string m_text;
};

void ColumnBuildDeleter::operator()(FixedBuild* build) const noexcept {
    delete build;
}

namespace {

// A fresh grid of rowCount rows and one column for a build, without the records of an earlier
// build (they go with the list's points) or whatever the grid held.
void freshChart(std::int32_t rowCount, CellStore& grid, ColumnList& columns) {
    columns.Clear();
    grid = CellStore();
    grid.SetRowCount(rowCount);
    grid.SetColCount(1);
}

// The statistics of the records a walk made.
void recordStats(ColumnList& columns) {
    columns.resetStats();
    columns.CalcStats();
}

// A fresh grid of the scale's rows and one column, the build into it, and the records'
// statistics; true when a column took a step back.
template <typename Rule>
bool runBuild(const TFList& points, Rule rule, std::int32_t rowCount, std::int64_t firstRow,
              BuildOptions options, CellStore& grid, ColumnList& columns) {
    freshChart(rowCount, grid, columns);
    ColumnBuild<Rule> build(std::move(rule), rowCount, firstRow, options);
    build.bind(points, grid, columns, options.drawn, nullptr);
    const bool steppedBack = build.run();
    recordStats(columns);
    return steppedBack;
}

} // namespace

UniformScale chartScale(const TFList& points, double box) {
    // Only a load that failed leaves points beside the reset statistics (AvgChange below 0):
    // their range would read 1e9..0, which is no range of these points at all.
    if (points.Count() > 0 && points.AvgChange < 0.0)
        throw ERangeError(std::string(FailedLoadMessage));
    return UniformScale::ofRange(points.MinClose, points.MaxClose, box);
}

void buildColumns(const TFList& points, double box, double reversal, CellStore& grid,
                  ColumnList& columns, DrawnBoxes* drawn) {
    buildKeptColumns(points, box, reversal, grid, columns, drawn, nullptr);
}

KeptBuild buildKeptColumns(const TFList& points, double box, double reversal, CellStore& grid,
                           ColumnList& columns, DrawnBoxes* drawn, ClippedCells* clipped) {
    if (points.Count() < 1)
        return {};
    const UniformScale scale = chartScale(points, box);
    const double first = points.GetPoint(0).Close;
    freshChart(scale.rowCount(), grid, columns);
    KeptBuild build(new FixedBuild(FixedRule(box, Reversal{true, reversal, 0}), scale.rowCount(),
                                   scale.rowOfPrice(first),
                                   BuildOptions{PriceSource::Close, false, drawn}));
    build->bind(points, grid, columns, drawn, clipped);
    build->run();
    recordStats(columns);
    return build;
}

void resumeColumns(FixedBuild& build, const TFList& points, std::int32_t from, CellStore& grid,
                   ColumnList& columns, DrawnBoxes* drawn, ClippedCells* clipped) {
    build.bind(points, grid, columns, drawn, clipped);
    build.resume(from);
    recordStats(columns);
}

void moveBuildRows(FixedBuild& build, ColumnList& columns, std::int32_t rowCount,
                   std::int64_t shift) {
    build.moveRows(columns, rowCount, shift);
}

std::int32_t buildRowCount(const FixedBuild& build) noexcept {
    return build.rowCount();
}

std::int64_t buildFirstRow(const FixedBuild& build) noexcept {
    return build.firstRow();
}

namespace {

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
                     MethodChart& chart, CellStore& grid, ColumnList& columns, DrawnBoxes* drawn) {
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
        rows.rowCount, rows.firstRow, {method.price, method.oneStepBack, drawn}, grid, columns);
}

// The exact build of percent boxes: rows from the exactly rounded logarithm of the range, and
// levels from the stored values, as the percent scale computes them.
void buildExactPercent(const TFList& points, const ChartMethod& method, const PriceRange& range,
                       const ExactRatio& ratio, Extended step, MethodChart& chart, CellStore& grid,
                       ColumnList& columns, DrawnBoxes* drawn) {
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
                 {method.price, method.oneStepBack, drawn}, grid, columns);
}

// A build on a scale of doubles: the scale's rows, and the first row from the first price.
template <typename Scale, typename Rule>
void buildOnScale(const TFList& points, const ChartMethod& method, Scale scale, Rule rule,
                  MethodChart& chart, CellStore& grid, ColumnList& columns, DrawnBoxes* drawn) {
    chart.firstRow = scale.rowOfPrice(firstPrice(points.GetPoint(0), method.price));
    const std::int32_t rows = scale.rowCount();
    chart.scale = std::make_shared<Scale>(std::move(scale));
    chart.steppedBack = runBuild(points, std::move(rule), rows, chart.firstRow,
                                 {method.price, method.oneStepBack, drawn}, grid, columns);
}

void buildFixedBox(const TFList& points, const ChartMethod& method, const MethodParams& params,
                   const PriceRange& range, double box, MethodChart& chart, CellStore& grid,
                   ColumnList& columns, DrawnBoxes* drawn) {
    const Reversal reversal{!method.reversalInBoxes(), params.reversal, method.reversalBoxCount()};
    buildOnScale(points, method, UniformScale::ofRange(range.low, range.high, box),
                 FixedRule(box, reversal), chart, grid, columns, drawn);
}

} // namespace

MethodChart buildMethodChart(const TFList& points, const ChartMethod& method,
                             const MethodParams& params, bool valid, const FormatSettings& settings,
                             CellStore& grid, ColumnList& columns, DrawnBoxes* drawn) {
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
                                        params.box, chart, grid, columns, drawn);
        else
            buildFixedBox(points, method, params, range, params.box, chart, grid, columns, drawn);
        break;
    case BoxMethod::Atr:
        if (method.exact)
            buildExactFixed<ExactInt>(points, method, range,
                                      exactTrueRangeSum(points, method.atrPeriod),
                                      trueRangeCount(points, method.atrPeriod), 0,
                                      *chart.outcome.atrBox, chart, grid, columns, drawn);
        else
            buildFixedBox(points, method, params, range, *chart.outcome.atrBox, chart, grid,
                          columns, drawn);
        break;
    case BoxMethod::Percent: {
        const Extended step = PercentScale::stepOf(*chart.outcome.boxPercent);
        if (method.exact)
            buildExactPercent(points, method, range, ExactRatio(exact.percent), step, chart, grid,
                              columns, drawn);
        else
            buildOnScale(points, method, PercentScale::ofRange(range.low, range.high, step),
                         PercentRule(step, n), chart, grid, columns, drawn);
        break;
    }
    case BoxMethod::Traditional:
        // The table's levels are doubles, and a stored price lies on the same side of each as
        // the decimal it was read from: exact counting gives the same chart, from prices that it
        // can hold all the same.
        if (method.exact)
            checkExactPrices(points, method.price);
        buildOnScale(points, method, TableScale::ofRange(range.low, range.high), TableRule(n),
                     chart, grid, columns, drawn);
        break;
    }
    return chart;
}

} // namespace borvel
