// The counts that a column's signal makes, and the objective in force.
#include "ChartCounts.h"

#include <algorithm>

namespace borvel {

namespace {

// The narrowest base that gives a horizontal count.
constexpr std::int32_t MinCountWidth = 5;

} // namespace

std::optional<VerticalTarget> verticalCountAt(const Extents& e, std::int32_t c, Signal fired,
                                              Signal previous, std::int64_t n) noexcept {
    // A buy after a buy adds no count, but the first signal of a chart does, as previous is then
    // None. A reversal of one box gives no vertical counts.
    if (n <= 1 || fired == Signal::None || fired == previous)
        return std::nullopt;
    const bool buy = fired == Signal::Buy;
    const std::int64_t marks = e.len(c);
    const std::int64_t baseRow = buy ? e.b(c) : e.t(c);
    // Rows are numbered downwards, so a bullish target has the smaller row: base row 40, 6 marks
    // and 3 boxes give 40 - 18 = 22.
    return VerticalTarget{buy, marks, baseRow, buy ? baseRow - marks * n : baseRow + marks * n};
}

std::optional<HorizontalCount> horizontalCountAt(const Extents& e, std::int32_t c, bool buy,
                                                 const BaseWindow& base, const PriceScale& scale,
                                                 std::int64_t n) {
    // Both end columns count: a base from column 10 to 14 is 5 wide, just enough. With base row 40
    // and n = 3, its bullish target is row 25.
    const std::int32_t width = c - base.first() + 1;
    if (width < MinCountWidth)
        return std::nullopt;
    const std::int64_t baseRow = buy ? base.lowestFootRow(e) : base.highestTopRow(e);
    const std::int64_t target = buy ? baseRow - width * n : baseRow + width * n;
    return HorizontalCount{buy,     c,
                           width,   base.first(),
                           baseRow, scale.levelOfRow(baseRow),
                           target,  scale.levelOfRow(target)};
}

const VerticalCount* latestObjective(const ChartAnalysis& analysis) {
    // Searching from the back gives the latest count, passing over one whose column has no later
    // column yet.
    const auto count =
        std::find_if(analysis.verticalCounts.rbegin(), analysis.verticalCounts.rend(),
                     [](const VerticalCount& c) { return c.complete; });
    return count == analysis.verticalCounts.rend() ? nullptr : &*count;
}

} // namespace borvel
