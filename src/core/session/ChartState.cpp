#include "ChartState.h"

#include "ChartParams.h"

#include <memory>
#include <utility>

namespace borvel {

void ChartState::build(const TFList& points, const MethodParams& params, bool valid,
                       const FormatSettings& settings, CellStore& grid, ColumnList& columns) {
    forget();
    methodOutcome = MethodOutcome();
    priceScale.reset();
    if (method) {
        buildByMethod(points, params, valid, settings, grid, columns);
        return;
    }
    if (!valid)
        return;
    // Every build starts from a fresh grid, an empty series included.
    grid = CellStore();
    months = MonthStarts();
    extension.build(points, params.box, params.reversal, grid, columns, threads, gatheredMonths());
    finishKeptChart(points, 0, settings, grid, columns);
}

std::int64_t ChartState::extend(const TFList& points, const MethodParams& params, bool valid,
                                const FormatSettings& settings, CellStore& grid,
                                ColumnList& columns) {
    if (method) {
        // The build of a method is not kept: the grown series is charted afresh by it.
        build(points, params, valid, settings, grid, columns);
        return 0;
    }
    if (!extension.built()) {
        analysis.clear();
        volumes.clear();
        return 0;
    }
    try {
        const std::int64_t shift =
            extension.extend(points, grid, columns, threads, gatheredMonths());
        finishKeptChart(points, shift, settings, grid, columns);
        return shift;
    } catch (...) {
        analysis.clear();
        volumes.clear();
        throw;
    }
}

void ChartState::forget() noexcept {
    analysis.clear();
    volumes.clear();
    extension.reset();
}

bool ChartState::keeps(double box, double reversal) const noexcept {
    return extension.built() && extension.box() == box && extension.reversal() == reversal;
}

const PriceScale& ChartState::scale() const {
    static const UniformScale none(1, 0, 1);
    return priceScale ? *priceScale : none;
}

// A build error leaves the grid that the builder wrote, as the kept build does; a build that
// charts nothing leaves the grid as it was.
void ChartState::buildByMethod(const TFList& points, const MethodParams& params, bool valid,
                               const FormatSettings& settings, CellStore& grid,
                               ColumnList& columns) {
    CellStore built;
    const auto keep = [&] {
        if (valid && methodOutcome.refusal == Refusal::None)
            grid = std::move(built);
    };
    MethodChart chart;
    months = MonthStarts();
    try {
        chart = buildMethodChart(points, *method, params, valid, settings, built, columns, threads,
                                 gatheredMonths());
    } catch (...) {
        keep();
        throw;
    }
    methodOutcome = chart.outcome;
    keep();
    if (!chart.built || points.Count() == 0)
        return;
    priceScale = chart.scale;
    firstRow = chart.firstRow;
    volumes.count(points, *priceScale, method->price, grid, threads);
    // A chart with one-step-back columns has no analysis: its columns do not alternate in kind.
    if (chart.steppedBack || !withAnalysis)
        return;
    analysis.read(points, columns, grid, *priceScale, chart.reversalBoxes, settings,
                  months.starts(), threads);
}

// The chart of the fixed box as the kept build made or grew it, its cells moved down by
// rowsMoved: the builder's own scale, and the analysis grown from the one of the chart before
// (a chart just built has none, and is read whole).
void ChartState::finishKeptChart(const TFList& points, std::int64_t rowsMoved,
                                 const FormatSettings& settings, const CellStore& grid,
                                 const ColumnList& columns) {
    // A series without quotes has no chart to read.
    if (points.Count() == 0)
        return;
    const UniformScale rows = chartScale(points, extension.box());
    const auto before = std::dynamic_pointer_cast<const UniformScale>(priceScale);
    priceScale = std::make_shared<UniformScale>(rows);
    firstRow = rows.rowOfPrice(points.GetPoint(0).Close);
    countKeptVolumes(points, before.get(), rows, grid);
    if (withAnalysis)
        analysis.grow(points, columns, grid, rows, rowsMoved,
                      reversalBoxes(extension.box(), extension.reversal()), settings,
                      months.starts(), threads);
}

// The volumes of the kept chart. While its lowest box and its box stay, a grown grid only moves
// the rows down by the rows it gained at the top, and the appended closes add theirs; a lower
// close moves every box's bounds, and all the points are counted again.
void ChartState::countKeptVolumes(const TFList& points, const UniformScale* before,
                                  const UniformScale& rows, const CellStore& grid) {
    if (before != nullptr && volumes.counted() > 0 && volumes.rowCount() == before->rowCount() &&
        before->minClose() == rows.minClose() && before->box() == rows.box())
        volumes.add(points, rows, std::int64_t{rows.rowCount()} - before->rowCount());
    else
        volumes.count(points, rows, PriceSource::Close, grid, threads);
}

// The month starts are gathered only for an analysis.
MonthStarts* ChartState::gatheredMonths() noexcept {
    return withAnalysis ? &months : nullptr;
}

} // namespace borvel
