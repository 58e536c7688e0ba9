#pragma once
// What the reading finds in one column besides the trend: its events and its counts.

#include "CellStore.h"
#include "ChartAnalysis.h"
#include "ChartCounts.h"
#include "ChartPatterns.h"
#include "Extents.h"
#include "PriceScale.h"

#include <cstdint>
#include <span>

namespace borvel {

// Where a column's events and counts go.
struct Findings {
    AnalysisEvents& events;
    VerticalCounts& verticalCounts;
    HorizontalCounts& horizontalCounts;
};

// What column c finds besides the trend and the targets it reaches: its events, by row and name,
// and its counts, into out; the signal it fires. before and previous are the signal states after
// columns c - 2 and c - 1, base the base that ends at c, n the reversal in boxes; a count is
// complete unless it is the last column's.
Signal readFindings(const Extents& e, std::int32_t c, Signal before, Signal previous,
                    const BaseWindow& base, const CellStore& grid, const PriceScale& scale,
                    std::int64_t n, bool complete, Firings& firings, const Findings& out);

// The link of the cell at row among a column's runs; NoLink where nothing is written.
std::int32_t linkAt(std::span<const CellRun> runs, std::int64_t row);

} // namespace borvel
