#pragma once
// The state of a GrowingAnalysis: what the columns read for good left, and the last column's
// reading on top of it.

#include "CellStore.h"
#include "ChartAnalysis.h"
#include "ChartCounts.h"
#include "ChartPatterns.h"
#include "Extents.h"
#include "FormatSettings.h"
#include "MonthStarts.h"
#include "PriceScale.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace borvel {

// Below this many columns a chart is read in one pass; a longer one is read in parts on the
// threads it is given (PartedReading.cpp).
inline constexpr std::int32_t PartedReadColumns = 8000;

// The reading's state after the columns read for good, and what reading the last column on top
// of it changed, so that it can be undone when the chart grows.
struct GrowingAnalysis::Reading {
    ChartAnalysis analysis;
    Extents extents;
    // The columns read for good: all but the last one.
    std::int32_t finished = 0;
    // The signal state after the column before the previous one, and after the previous one.
    Signal beforePrevious = Signal::None;
    Signal previous = Signal::None;
    BaseWindow base;
    // The vertical counts of the columns read for good that no column after them has reached.
    OpenTargets openBullish{true};
    OpenTargets openBearish{false};
    Firings firings;
    // The uniform scale the levels were taken from, when it was one.
    std::optional<UniformScale> levelScale;

    // What the last column's reading found, kept to be undone.
    struct Last {
        Signal beforePrevious;
        Signal previous;
        Signal signal;
        BaseWindow base;
        std::size_t events;
        std::size_t trendLines;
        std::size_t verticalCounts;
        std::size_t horizontalCounts;
        std::optional<TrendLine> lineInForce;
        std::vector<std::size_t> reached;
    };
    std::optional<Last> last;

    void readColumn(std::int32_t c, const CellStore& grid, const PriceScale& scale);
    void readInParts(std::int32_t count, const CellStore& grid, const PriceScale& scale,
                     unsigned threads);
    void openTargets(std::size_t first);
    void settleTargets(std::int32_t count, std::vector<std::size_t>& reached);
    void settleReached(std::int32_t c);
    void saveLast();
    void undoLast();
    void moveRows(std::int64_t shift);
    void takeGrownGrid(const PriceScale& scale, const CellStore& grid, std::int64_t keptFirst,
                       std::int64_t keptRows);
    void readOn(const ColumnList& columns, const CellStore& grid, const PriceScale& scale,
                const FormatSettings& settings, const std::vector<MonthStart>& monthStarts,
                unsigned threads);
};

} // namespace borvel
