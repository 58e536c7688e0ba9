#pragma once
// The point-and-figure column builder: closes in, marked cells and column records out.

#include "CellStore.h"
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
PriceScale chartScale(const TFList& points, double box);

// Told, in the order of the walk, of each point that draws new boxes: the point, its column and
// the computed row of the first new box it draws, also where that row lies outside the grid.
// The build has each point at hand, so what follows the points box by box (the month markers)
// costs nothing beyond the walk; the cells' links would tell it only by reading the points again.
class DrawnBoxes {
public:
    virtual void firstNewBox(const TFPoint& point, std::int32_t column, std::int64_t row) = 0;

protected:
    ~DrawnBoxes() = default;
};

// Builds the chart of points with box and reversal (both price units, at least 0.01) into grid,
// a fresh grid of 5 x 5 empty cells, and into columns, one record per chart column; then
// recomputes the statistics of columns, telling drawn (when given) of every point's new boxes.
// An empty series leaves grid and columns as they are.
// A series that chartScale refuses raises its ERangeError, with grid and columns untouched.
void buildColumns(const TFList& points, double box, double reversal, CellStore& grid,
                  TFList& columns, DrawnBoxes* drawn = nullptr);

// A build kept past its last point, so that points appended to the series go on from its state
// (ChartExtension does that).
class ClippedCells;
class ColumnBuild;
struct ColumnBuildDeleter {
    void operator()(ColumnBuild* build) const noexcept;
};
using KeptBuild = std::unique_ptr<ColumnBuild, ColumnBuildDeleter>;

// buildColumns, keeping the build (none for an empty series); clipped, when given, keeps the
// cells computed outside the grid.
KeptBuild buildKeptColumns(const TFList& points, double box, double reversal, CellStore& grid,
                           TFList& columns, DrawnBoxes* drawn, ClippedCells* clipped);
// Charts the points from index from on with the kept build into the grid, records and kept
// cells it made (or objects that hold what they held), and recomputes the statistics of
// columns.
void resumeColumns(ColumnBuild& build, const TFList& points, std::int32_t from, CellStore& grid,
                   TFList& columns, DrawnBoxes* drawn, ClippedCells* clipped);
// The grid's rows have moved by shift onto scale: the build's rows and the computed extents of
// its records, columns, move with them.
void moveBuildRows(ColumnBuild& build, TFList& columns, const PriceScale& scale,
                   std::int64_t shift);
const PriceScale& buildScale(const ColumnBuild& build) noexcept;

} // namespace borvel
