#pragma once
// A chart that grows with its series: the points appended to the series go on from the build's
// state after its last point instead of a build from the first point, with the same result.

#include "CellStore.h"
#include "ClippedCells.h"
#include "ColumnBuilder.h"
#include "TFList.h"

#include <cstdint>

namespace borvel {

class MonthStarts;

// It may move (the window builds its chart on the loading thread and takes it over): the kept
// build is told at every step where the grid, the records and the kept cells now are.
class ChartExtension {
public:
    // Builds the chart of points with box and reversal as buildColumns does, on up to `threads`
    // threads (months, when given, gathers the month starts), and keeps the build. Errors
    // propagate as buildColumns raises them, and nothing is kept.
    void build(const TFList& points, double box, double reversal, CellStore& grid,
               ColumnList& columns, unsigned threads, MonthStarts* months);

    // Charts the points appended to points since the last build or extension into grid and
    // columns, which hold what that one made, so that they (and months) equal a build of all the
    // points. When the new closes leave the grid's price range, the grid grows first: rows come
    // at the top or the bottom, the cells keep their prices, and the build goes on. Returns the
    // rows by which the cells moved down. A chart of no points yet is built afresh, on up to
    // `threads` threads. Errors propagate as a build raises them, and nothing is kept.
    std::int64_t extend(const TFList& points, CellStore& grid, ColumnList& columns,
                        unsigned threads, MonthStarts* months);

    // The box and reversal of the chart in force.
    double box() const noexcept { return m_box; }
    double reversal() const noexcept { return m_reversal; }
    bool built() const noexcept { return m_hasChart; }
    void reset() noexcept;

private:
    KeptBuild m_build; // none while the series is empty
    ClippedCells m_clipped;
    std::int32_t m_charted = 0;
    double m_box = 0.0;
    double m_reversal = 0.0;
    bool m_hasChart = false;
};

} // namespace borvel
