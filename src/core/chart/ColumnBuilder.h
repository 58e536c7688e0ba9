#pragma once
// The point-and-figure column builder: prices in, marked cells and column records out.

#include "CellStore.h"
#include "ChartMethod.h"
#include "DrawnBoxes.h"
#include "FormatSettings.h"
#include "PriceScale.h"
#include "TFList.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace borvel {

// The refusal of a build from the points of a load that failed.
inline constexpr std::string_view FailedLoadMessage =
    "The last file could not be loaded; there is no price range to chart";

// The price scale of the chart of points with box: its rows reach from MinClose to MaxClose of
// the points' statistics. Raises ERangeError when the statistics are still those of a reset
// while the list holds points (the last load failed, FailedLoadMessage), or when the range needs
// more rows than a signed 32-bit count.
UniformScale chartScale(const TFList& points, double box);

// Builds the chart of points with box and reversal (both price units, at least 0.01) into grid,
// a fresh grid of 5 x 5 empty cells, and into columns, one record per chart column; then
// recomputes the statistics of columns, telling drawn (when given) of every point's new boxes.
// A long series is built in parts on up to `threads` threads, with the same result.
// An empty series leaves grid and columns as they are.
// A series that chartScale refuses raises its ERangeError, with grid and columns untouched.
void buildColumns(const TFList& points, double box, double reversal, CellStore& grid,
                  ColumnList& columns, unsigned threads, DrawnBoxes* drawn = nullptr);

// A build of fixed boxes kept past its last point, so that points appended to the series go on
// from its state (ChartExtension does that). The builds of the other methods are not kept.
class ClippedCells;
class FixedRule;
template <typename Rule> class ColumnBuild;
using FixedBuild = ColumnBuild<FixedRule>;
struct ColumnBuildDeleter {
    void operator()(FixedBuild* build) const noexcept;
};
using KeptBuild = std::unique_ptr<FixedBuild, ColumnBuildDeleter>;

// buildColumns, keeping the build (none for an empty series); clipped, when given, keeps the
// cells computed outside the grid.
KeptBuild buildKeptColumns(const TFList& points, double box, double reversal, CellStore& grid,
                           ColumnList& columns, unsigned threads, DrawnBoxes* drawn,
                           ClippedCells* clipped);
// Charts the points from index from on with the kept build into the grid, records and kept
// cells it made (or objects that hold what they held), and recomputes the statistics of
// columns.
void resumeColumns(FixedBuild& build, const TFList& points, std::int32_t from, CellStore& grid,
                   ColumnList& columns, DrawnBoxes* drawn, ClippedCells* clipped);
// The grid's rows have moved by shift into a grid of rowCount rows: the build's rows and the
// computed extents of its records, columns, move with them.
void moveBuildRows(FixedBuild& build, ColumnList& columns, std::int32_t rowCount,
                   std::int64_t shift);
// The rows of the build's grid, and the row of the series' first point on them.
std::int32_t buildRowCount(const FixedBuild& build) noexcept;
std::int64_t buildFirstRow(const FixedBuild& build) noexcept;

// The parameters as Refresh read them: the stored values and the texts they came from.
struct MethodParams {
    double box = 0.0;
    double reversal = 0.0;
    std::string_view boxText;
    std::string_view reversalText;
};

// What a build by a method made besides the cells.
struct MethodChart {
    MethodOutcome outcome;
    // The rows and levels of the chart; empty when there is none, or the series has no points.
    std::shared_ptr<const PriceScale> scale;
    std::int64_t firstRow = 0;      // the row of the first point
    std::int64_t reversalBoxes = 1; // the reversal read in boxes
    bool built = false;             // a chart was built (valid parameters, no refusal)
    // A column took a step back and holds marks of both kinds: the columns no longer alternate
    // in kind, which the analysis of patterns, lines and counts rests on.
    bool steppedBack = false;
};

// The build by method: the refusals first (whatever valid is), then, while valid holds and the
// method takes the series, the chart into grid and columns as buildColumns makes it. The
// conversion of the percent text and the checks of exact counting raise their errors; a build
// error propagates as buildColumns' does. drawn is told of the new boxes, and threads build, as
// there.
MethodChart buildMethodChart(const TFList& points, const ChartMethod& method,
                             const MethodParams& params, bool valid, const FormatSettings& settings,
                             CellStore& grid, ColumnList& columns, unsigned threads,
                             DrawnBoxes* drawn = nullptr);

} // namespace borvel
