// Reads one column's events and counts, each event with its level and the link of its cell.
#include "ColumnFindings.h"

#include <algorithm>
#include <optional>

namespace borvel {

std::int32_t linkAt(std::span<const CellRun> runs, std::int64_t row) {
    const auto run = std::partition_point(runs.begin(), runs.end(),
                                          [row](const CellRun& r) { return r.lastRow < row; });
    return run != runs.end() && run->firstRow <= row ? run->link : NoLink;
}

Signal readFindings(const Extents& e, std::int32_t c, Signal before, Signal previous,
                    const BaseWindow& base, const CellStore& grid, const PriceScale& scale,
                    std::int64_t n, bool complete, Firings& firings, const Findings& out) {
    const std::span<const CellRun> runs = grid.runs(c);
    firings.clear();
    if (isRising(c))
        risingPatterns(e, c, before, firings);
    else
        fallingPatterns(e, c, firings);
    // The events of a column come by row, then by name.
    firings.sortByRowAndName();
    for (const Firing& firing : firings) {
        // Filled where it stays: a copy of the whole event would cost a call per event.
        AnalysisEvent& event = out.events.emplace_back();
        event.pattern = firing.pattern;
        event.side = patternSide(firing.pattern);
        event.column = c;
        event.row = firing.row;
        event.level = scale.levelOfRow(firing.row);
        event.point = linkAt(runs, firing.row);
    }
    const Signal fired = signalAt(e, c);
    if (fired == Signal::None)
        return fired;
    const bool buy = fired == Signal::Buy;
    if (const std::optional<VerticalTarget> count = verticalCountAt(e, c, fired, previous, n))
        out.verticalCounts.push_back({buy, c, count->marks, count->baseRow,
                                      scale.levelOfRow(count->baseRow), count->targetRow,
                                      scale.levelOfRow(count->targetRow), complete, false});
    if (const std::optional<HorizontalCount> count = horizontalCountAt(e, c, buy, base, scale, n))
        out.horizontalCounts.push_back(*count);
    return fired;
}

} // namespace borvel
