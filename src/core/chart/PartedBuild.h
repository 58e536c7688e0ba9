#pragma once
// The build of a long series in parts: the walk alone finds the column starts, threads build.

#include "CellStore.h"
#include "ColumnBuilder.h"
#include "ColumnWalk.h"
#include "DrawnBoxes.h"
#include "TFList.h"

#include <cstdint>
#include <memory>

namespace borvel {

// Where a build in parts reads and writes: part 0 builds into grid and columns, the others into
// their own.
template <typename Rule> struct PartedBuild {
    const TFList& points;
    const ColumnWalk<Rule>& walk;
    std::int32_t rowCount;
    std::int64_t firstRow;
    CellStore& grid;
    ColumnList& columns;
    DrawnBoxes* drawn;
    ClippedCells* clipped;
    unsigned threads; // the most threads that build at once
};

// The build in parts, into build's grid and columns (fresh for it), and its drawn and clipped as
// one walk tells them; the build of the last part. None, with grid and columns fresh, when the
// series is too short for parts, on one thread, or when anything fails: the caller then builds
// the one way, which fails as such a build does. PartedBuild.cpp makes it for every step rule.
template <typename Rule>
std::unique_ptr<ColumnBuild<Rule>> buildInParts(const PartedBuild<Rule>& build);

} // namespace borvel
