// The trend lines' anchors and breaks, and the line in force after each column.
#include "TrendLines.h"

#include <algorithm>
#include <optional>

namespace borvel {

namespace {

// The anchor of a line that comes into force at column current, among the columns of the
// line's kind in [from, current) whose own line no column after them up to current breaks: the
// lowest foot for a support line, the highest top for a resistance line. A support line from
// foot b(a) is broken by column k when b(k) > b(a) + 1 - (k - a), that is when b(k) + k exceeds
// b(a) + a + 1; so one walk back from current, keeping the largest b(k) + k seen, finds every
// qualifying candidate. The column before current always qualifies.
std::int32_t lineAnchor(const Extents& e, bool support, std::int32_t from, std::int32_t current) {
    std::int32_t best = -1;
    if (support) {
        std::int64_t reach = e.b(current) + current;
        for (std::int32_t a = current - 1; a >= from; --a) {
            const std::int64_t own = e.b(a) + a;
            if (!isRising(a) && own + 1 >= reach && (best < 0 || e.b(a) > e.b(best)))
                best = a;
            reach = std::max(reach, own);
        }
    } else {
        std::int64_t reach = e.t(current) - current;
        for (std::int32_t a = current - 1; a >= from; --a) {
            const std::int64_t own = e.t(a) - a;
            if (isRising(a) && own - 1 <= reach && (best < 0 || e.t(a) < e.t(best)))
                best = a;
            reach = std::min(reach, own);
        }
    }
    return best;
}

TrendLine lineFrom(const Extents& e, bool support, std::int32_t from, std::int32_t current) {
    const std::int32_t anchor = lineAnchor(e, support, from, current);
    const std::int64_t row = support ? e.b(anchor) + 1 : e.t(anchor) - 1;
    return {support, anchor, row, current, std::nullopt};
}

// A mark beyond the line's cell breaks it; a mark on the cell keeps the trend.
bool breaksLine(const Extents& e, const TrendLine& line, std::int32_t column) {
    const std::int64_t row = line.rowIn(column);
    return line.support ? e.b(column) > row : e.t(column) < row;
}

} // namespace

void followTrend(const Extents& e, std::vector<TrendLine>& lines, std::int32_t c, Signal fired) {
    if (lines.empty()) {
        if (fired != Signal::None)
            lines.push_back(lineFrom(e, fired == Signal::Buy, 0, c));
    } else if (breaksLine(e, lines.back(), c)) {
        lines.back().endColumn = c;
        const TrendLine next = lineFrom(e, !lines.back().support, lines.back().anchorColumn, c);
        lines.push_back(next);
    }
}

} // namespace borvel
