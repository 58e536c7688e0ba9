/*
 * Charts a series with fixed boxes: chartScale turns the range of closes into rows, the walk
 * starts on the first close's row, and buildChart fills the grid and records. The returned build
 * keeps the walk's state, so resumeColumns can go on from it and moveBuildRows can shift it.
 * Building and resuming both end by recomputing the records' statistics.
 */
#include "ColumnBuilder.h"

#include "ColumnBuild.h"
#include "Errors.h"
#include "StepRules.h"

#include <string>
#include <utility>

namespace borvel {

// Lives here because the header only forward-declares ColumnBuild, and delete needs the complete
// type to run its destructor.
void ColumnBuildDeleter::operator()(FixedBuild* build) const noexcept {
    delete build;
}

void freshChart(std::int32_t rowCount, CellStore& grid, ColumnList& columns) {
    columns.Clear();
    grid = CellStore();
    grid.SetRowCount(rowCount);
    grid.SetColCount(1);
}

void recordStats(ColumnList& columns) {
    columns.resetStats();
    columns.CalcStats();
}

UniformScale chartScale(const TFList& points, double box) {
    // Only a load that failed leaves points beside the reset statistics (AvgChange below 0):
    // their range would read 1e9..0, which is no range of these points at all.
    if (points.Count() > 0 && points.AvgChange < 0.0)
        throw ERangeError(std::string(FailedLoadMessage));
    return UniformScale::ofRange(points.MinClose, points.MaxClose, box);
}

void buildColumns(const TFList& points, double box, double reversal, CellStore& grid,
                  ColumnList& columns, unsigned threads, DrawnBoxes* drawn) {
    buildKeptColumns(points, box, reversal, grid, columns, threads, drawn, nullptr);
}

KeptBuild buildKeptColumns(const TFList& points, double box, double reversal, CellStore& grid,
                           ColumnList& columns, unsigned threads, DrawnBoxes* drawn,
                           ClippedCells* clipped) {
    if (points.Count() < 1)
        return {};
    // Comes before buildChart clears anything, so a refused range leaves grid and columns
    // untouched.
    const UniformScale scale = chartScale(points, box);
    const std::int64_t firstRow = scale.rowOfPrice(points.GetPoint(0).Close);
    ColumnWalk<FixedRule> walk(FixedRule(box, Reversal{true, reversal, 0}), firstRow,
                               PriceSource::Close, false);
    return KeptBuild(buildChart(points, std::move(walk), scale.rowCount(), firstRow, grid, columns,
                                threads, drawn, clipped)
                         .release());
}

void resumeColumns(FixedBuild& build, const TFList& points, std::int32_t from, CellStore& grid,
                   ColumnList& columns, DrawnBoxes* drawn, ClippedCells* clipped) {
    // Must precede resume, which reopens the walk's current column in the grid and reads the
    // points through these pointers.
    build.bind(points, grid, columns, drawn, clipped);
    build.resume(from);
    recordStats(columns);
}

// Leaves the grid's cells alone: ClippedCells::moveRows shifts those, and must be given the same
// shift and rowCount.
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

} // namespace borvel
