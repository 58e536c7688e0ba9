#include "ChartAnalysis.h"

#include "NumberText.h"
#include "ParallelTasks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <span>

// The grid's conventions. Row 0 is the top row and a higher price has a smaller row number.
// Column 0 rises, and the kinds alternate: even columns rise ("x"), odd ones fall ("0"). Column 0
// counts as a real rising column even when it holds only the first close. Each column's extent
// is the top and foot row the builder computed for it, so a foot below the grid takes part.
//
// Marks are counted as the chart draws them: a column of a move of A boxes holds A + 1 marks,
// one more than on a chart whose columns start one box beyond the previous one. Comparisons of
// tops with tops and of feet with feet do not depend on it.

namespace borvel {

namespace {

// Makes room for count elements, at least doubling: a chart that grows a column at a time
// reallocates now and then, not at every column.
template <class Vector> void reserveAtLeast(Vector& items, std::size_t count) {
    if (items.capacity() < count)
        items.reserve(std::max(count, items.capacity() * 2));
}

struct PatternInfo {
    std::string_view name;
    Side side;
};

constexpr std::array<PatternInfo, 24> Patterns{{
    {"double_top_breakout", Side::Bullish},
    {"double_bottom_breakdown", Side::Bearish},
    {"triple_top_breakout", Side::Bullish},
    {"triple_bottom_breakdown", Side::Bearish},
    {"quadruple_top_breakout", Side::Bullish},
    {"quadruple_bottom_breakdown", Side::Bearish},
    {"spread_triple_top_breakout", Side::Bullish},
    {"spread_triple_bottom_breakdown", Side::Bearish},
    {"ascending_triple_top_breakout", Side::Bullish},
    {"descending_triple_bottom_breakdown", Side::Bearish},
    {"bullish_catapult", Side::Bullish},
    {"bearish_catapult", Side::Bearish},
    {"bearish_signal_reversed", Side::Bullish},
    {"bullish_signal_reversed", Side::Bearish},
    {"bullish_triangle", Side::Bullish},
    {"bearish_triangle", Side::Bearish},
    {"long_tail_down", Side::Bearish},
    {"long_tail_down_reversal", Side::Bullish},
    {"high_pole", Side::Bearish},
    {"low_pole", Side::Bullish},
    {"shakeout_action", Side::Bullish},
    {"shakeout_completed", Side::Bullish},
    {"bull_trap", Side::Bearish},
    {"bear_trap", Side::Bullish},
}};

// Each pattern's place among the pattern names in alphabetical order: the events of a column on
// one row come in that order.
constexpr std::array<std::uint8_t, Patterns.size()> NameRanks = [] {
    std::array<std::uint8_t, Patterns.size()> ranks{};
    for (std::size_t p = 0; p < Patterns.size(); ++p)
        for (const PatternInfo& other : Patterns)
            if (other.name < Patterns[p].name)
                ++ranks[p];
    return ranks;
}();

std::uint8_t nameRank(Pattern pattern) noexcept {
    return NameRanks[static_cast<std::size_t>(pattern)];
}

// The pattern that names a signal among the events of its column, the most specific first.
constexpr std::array BuyNames{
    Pattern::BullishCatapult,
    Pattern::BearishSignalReversed,
    Pattern::ShakeoutCompleted,
    Pattern::SpreadTripleTopBreakout,
    Pattern::QuadrupleTopBreakout,
    Pattern::TripleTopBreakout,
    Pattern::AscendingTripleTopBreakout,
    Pattern::BullishTriangle,
    Pattern::DoubleTopBreakout,
};
constexpr std::array SellNames{
    Pattern::BearishCatapult,
    Pattern::BullishSignalReversed,
    Pattern::SpreadTripleBottomBreakdown,
    Pattern::QuadrupleBottomBreakdown,
    Pattern::TripleBottomBreakdown,
    Pattern::DescendingTripleBottomBreakdown,
    Pattern::BearishTriangle,
    Pattern::DoubleBottomBreakdown,
};

// A column that falls 20 marks or more is a long tail.
constexpr std::int64_t LongTailMarks = 20;
// A pole exceeds the column of its kind before it by at least this many boxes.
constexpr std::int64_t PoleExcess = 3;
// The narrowest base that gives a horizontal count.
constexpr std::int32_t MinCountWidth = 5;

// The top and foot rows of the columns read.
class Extents {
public:
    // Keeps the first count columns and reads the records from there on.
    void readFrom(const ColumnList& columns, std::int32_t count) {
        m_top.resize(static_cast<std::size_t>(count));
        m_foot.resize(static_cast<std::size_t>(count));
        reserveAtLeast(m_top, static_cast<std::size_t>(columns.Count()));
        reserveAtLeast(m_foot, static_cast<std::size_t>(columns.Count()));
        columns.forEachPointFrom(count, [this](std::int32_t, const ColumnRecord& record) {
            m_top.push_back(record.topRow);
            m_foot.push_back(record.bottomRow);
        });
    }
    void moveRows(std::int64_t shift) noexcept {
        for (std::size_t c = 0; c < m_top.size(); ++c) {
            m_top[c] += shift;
            m_foot[c] += shift;
        }
    }
    std::int32_t count() const noexcept { return static_cast<std::int32_t>(m_top.size()); }
    std::int64_t t(std::int32_t c) const noexcept { return m_top[static_cast<std::size_t>(c)]; }
    std::int64_t b(std::int32_t c) const noexcept { return m_foot[static_cast<std::size_t>(c)]; }
    std::int64_t len(std::int32_t c) const noexcept { return b(c) - t(c) + 1; }

private:
    std::vector<std::int64_t> m_top;
    std::vector<std::int64_t> m_foot;
};

bool isRising(std::int32_t column) noexcept {
    return column % 2 == 0;
}

struct Firing {
    Pattern pattern;
    std::int64_t row;
};

// The patterns of rising column c; before is the signal state after column c - 2.
// The patterns that fire in one column; each fires at most once there.
class Firings {
public:
    void push_back(const Firing& firing) noexcept { m_items[m_size++] = firing; }
    void clear() noexcept { m_size = 0; }
    const Firing* begin() const noexcept { return m_items.data(); }
    const Firing* end() const noexcept { return m_items.data() + m_size; }

    // By row, then by name. A column fires a few patterns at most, and a pattern fires once, so
    // a plain insertion sort orders them.
    void sortByRowAndName() noexcept {
        const auto before = [](const Firing& x, const Firing& y) {
            return x.row != y.row ? x.row < y.row : nameRank(x.pattern) < nameRank(y.pattern);
        };
        for (std::size_t i = 1; i < m_size; ++i) {
            const Firing item = m_items[i];
            std::size_t j = i;
            for (; j > 0 && before(item, m_items[j - 1]); --j)
                m_items[j] = m_items[j - 1];
            m_items[j] = item;
        }
    }

private:
    std::array<Firing, Patterns.size()> m_items{};
    std::size_t m_size = 0;
};

// The signal that column c fires: a rising column's double top breakout (a top above the top
// of the rising column before it), a falling column's double bottom breakdown.
Signal signalAt(const Extents& e, std::int32_t c) noexcept {
    if (isRising(c))
        return c >= 2 && e.t(c) < e.t(c - 2) ? Signal::Buy : Signal::None;
    return c >= 3 && e.b(c) > e.b(c - 2) ? Signal::Sell : Signal::None;
}

// The signal state after column c: the signal of the latest column up to c that fired one,
// looked for at most reach columns back; none when it would lie farther back.
std::optional<Signal> signalAfter(const Extents& e, std::int32_t c, std::int32_t reach) noexcept {
    const std::int64_t stop = std::int64_t{c} - reach;
    for (; c >= 0 && c > stop; --c)
        if (const Signal signal = signalAt(e, c); signal != Signal::None)
            return signal;
    return c < 0 ? std::optional(Signal::None) : std::nullopt;
}

void risingPatterns(const Extents& e, std::int32_t c, Signal before, Firings& out) {
    const auto t = [&e](std::int32_t k) { return e.t(k); };
    const auto b = [&e](std::int32_t k) { return e.b(k); };
    if (signalAt(e, c) == Signal::Buy) {
        const std::int64_t row = t(c - 2) - 1;
        out.push_back({Pattern::DoubleTopBreakout, row});
        if (c >= 4 && t(c - 2) == t(c - 4))
            out.push_back({Pattern::TripleTopBreakout, row});
        if (c >= 6 && t(c - 2) == t(c - 4) && t(c - 4) == t(c - 6))
            out.push_back({Pattern::QuadrupleTopBreakout, row});
        if (c >= 4 && t(c - 2) < t(c - 4))
            out.push_back({Pattern::AscendingTripleTopBreakout, row});
        // A triple top broken at c - 2, a pullback to a higher bottom, and a second breakout.
        if (c >= 6 && t(c - 2) < t(c - 4) && t(c - 4) == t(c - 6) && b(c - 1) < b(c - 3))
            out.push_back({Pattern::BullishCatapult, row});
        // Lower tops and lower bottoms over the last seven columns, then a breakout.
        if (c >= 6 && t(c - 6) < t(c - 4) && t(c - 4) < t(c - 2) && b(c - 5) < b(c - 3) &&
            b(c - 3) < b(c - 1))
            out.push_back({Pattern::BearishSignalReversed, row});
        if (c >= 4 && t(c - 2) > t(c - 4) && b(c - 1) < b(c - 3))
            out.push_back({Pattern::BullishTriangle, row});
    }
    // Two equal tops and one lower between them or after the second, broken together.
    if (c >= 6) {
        const std::int64_t r = std::min({t(c - 2), t(c - 4), t(c - 6)});
        if (t(c - 6) == r && (t(c - 2) == r) != (t(c - 4) == r) && t(c) < r)
            out.push_back({Pattern::SpreadTripleTopBreakout, r - 1});
    }
    if (c >= 2 && e.len(c - 1) >= LongTailMarks)
        out.push_back({Pattern::LongTailDownReversal, b(c)});
    // The retracing column starts one row above the pole's foot, so its marks are also the rows
    // it has retraced; more than half of the pole's marks makes the pattern.
    if (c >= 4 && b(c - 1) >= b(c - 3) + PoleExcess) {
        const std::int64_t pole = e.len(c - 1);
        if (2 * e.len(c) > pole)
            out.push_back({Pattern::LowPole, b(c - 1) - pole / 2 - 1});
    }
    // A double top, then a sell signal that breaks an uptrend's double bottom; the reversal up
    // is the action point, a rise beyond the two tops completes it.
    if (c >= 4 && t(c - 4) == t(c - 2) && b(c - 1) > b(c - 3) && before == Signal::Buy) {
        out.push_back({Pattern::ShakeoutAction, b(c)});
        if (t(c) < t(c - 2))
            out.push_back({Pattern::ShakeoutCompleted, t(c - 2) - 1});
    }
    if (c >= 6 && b(c - 1) == b(c - 3) + 1 && b(c - 3) == b(c - 5))
        out.push_back({Pattern::BearTrap, b(c)});
}

// The patterns of falling column c: the rising ones turned upside down.
void fallingPatterns(const Extents& e, std::int32_t c, Firings& out) {
    const auto t = [&e](std::int32_t k) { return e.t(k); };
    const auto b = [&e](std::int32_t k) { return e.b(k); };
    if (signalAt(e, c) == Signal::Sell) {
        const std::int64_t row = b(c - 2) + 1;
        out.push_back({Pattern::DoubleBottomBreakdown, row});
        if (c >= 5 && b(c - 2) == b(c - 4))
            out.push_back({Pattern::TripleBottomBreakdown, row});
        if (c >= 7 && b(c - 2) == b(c - 4) && b(c - 4) == b(c - 6))
            out.push_back({Pattern::QuadrupleBottomBreakdown, row});
        if (c >= 5 && b(c - 2) > b(c - 4))
            out.push_back({Pattern::DescendingTripleBottomBreakdown, row});
        if (c >= 7 && b(c - 2) > b(c - 4) && b(c - 4) == b(c - 6) && t(c - 1) > t(c - 3))
            out.push_back({Pattern::BearishCatapult, row});
        if (c >= 7 && b(c - 6) > b(c - 4) && b(c - 4) > b(c - 2) && t(c - 5) > t(c - 3) &&
            t(c - 3) > t(c - 1))
            out.push_back({Pattern::BullishSignalReversed, row});
        if (c >= 5 && b(c - 2) < b(c - 4) && t(c - 1) > t(c - 3))
            out.push_back({Pattern::BearishTriangle, row});
    }
    if (c >= 7) {
        const std::int64_t r = std::max({b(c - 2), b(c - 4), b(c - 6)});
        if (b(c - 6) == r && (b(c - 2) == r) != (b(c - 4) == r) && b(c) > r)
            out.push_back({Pattern::SpreadTripleBottomBreakdown, r + 1});
    }
    if (e.len(c) >= LongTailMarks)
        out.push_back({Pattern::LongTailDown, t(c) + LongTailMarks - 1});
    if (c >= 3 && t(c - 1) <= t(c - 3) - PoleExcess) {
        const std::int64_t pole = e.len(c - 1);
        if (2 * e.len(c) > pole)
            out.push_back({Pattern::HighPole, t(c - 1) + pole / 2 + 1});
    }
    if (c >= 5 && t(c - 1) == t(c - 3) - 1 && t(c - 3) == t(c - 5))
        out.push_back({Pattern::BullTrap, t(c)});
}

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

// The widest base that ends at the latest column: the columns back from it that all hold one
// common row, with the lowest foot and the highest top among them. Adding a column can only move
// the base's first column to the right, so the window slides, and each column enters and leaves
// the four queues of extremes once: the cost stays linear however wide the bases grow.
class BaseWindow {
public:
    // A window whose columns are added from column first on.
    explicit BaseWindow(std::int32_t first = 0) : m_first(first) {}

    // The window after adding the columns up to last, as adding every column from the first one
    // gives it, found from at most reach columns back; none when the base reaches farther back.
    // Adding from any column at or before the base's first column gives the same window, so the
    // columns are added from ever farther back until the base starts after the column they were
    // added from.
    static std::optional<BaseWindow> endingAt(const Extents& e, std::int32_t last,
                                              std::int32_t reach) {
        for (std::int64_t back = 64;; back *= 2) {
            back = std::min<std::int64_t>(back, reach);
            const auto from = static_cast<std::int32_t>(std::max<std::int64_t>(0, last - back));
            BaseWindow window(from);
            for (std::int32_t c = from; c <= last; ++c)
                window.add(e, c);
            if (from == 0 || window.first() > from)
                return window;
            if (back == reach)
                return std::nullopt;
        }
    }

    void add(const Extents& e, std::int32_t c) {
        const auto push = [c](std::deque<std::int32_t>& queue, auto worse) {
            while (!queue.empty() && worse(queue.back()))
                queue.pop_back();
            queue.push_back(c);
        };
        push(m_lowestTop, [&](std::int32_t k) { return e.t(k) <= e.t(c); });
        push(m_highestFoot, [&](std::int32_t k) { return e.b(k) >= e.b(c); });
        push(m_highestTop, [&](std::int32_t k) { return e.t(k) >= e.t(c); });
        push(m_lowestFoot, [&](std::int32_t k) { return e.b(k) <= e.b(c); });
        // The common rows run from the lowest top to the highest foot.
        while (e.t(m_lowestTop.front()) > e.b(m_highestFoot.front())) {
            ++m_first;
            for (std::deque<std::int32_t>* queue :
                 {&m_lowestTop, &m_highestFoot, &m_highestTop, &m_lowestFoot})
                if (queue->front() < m_first)
                    queue->pop_front();
        }
    }

    std::int32_t first() const noexcept { return m_first; }
    std::int64_t lowestFootRow(const Extents& e) const { return e.b(m_lowestFoot.front()); }
    std::int64_t highestTopRow(const Extents& e) const { return e.t(m_highestTop.front()); }

private:
    std::int32_t m_first;
    // Columns of the window whose extreme no later column beats, the extreme in front: the
    // largest top row (the lowest top), the smallest foot row, the smallest top row and the
    // largest foot row.
    std::deque<std::int32_t> m_lowestTop;
    std::deque<std::int32_t> m_highestFoot;
    std::deque<std::int32_t> m_highestTop;
    std::deque<std::int32_t> m_lowestFoot;
};

// The vertical counts that no column after them has reached yet, by target row: a rising column
// reaches every bullish target at or below its top, a falling one every bearish target at or
// above its foot. A binary heap keeps the target nearest to be reached in front, so that a
// column that reaches none costs one comparison.
class OpenTargets {
public:
    explicit OpenTargets(bool bullish) : m_bullish(bullish) {}

    void add(std::int64_t target, std::size_t count) {
        m_heap.push_back({target, count});
        std::push_heap(m_heap.begin(), m_heap.end(), order());
    }

    // A column with this extreme row reaches a target.
    bool anyReached(std::int64_t row) const noexcept {
        return !m_heap.empty() && reaches(m_heap.front().target, row);
    }

    // The counts whose targets a column with this extreme row reaches, taken out.
    template <class Reach> void settle(std::int64_t row, Reach reach) {
        while (anyReached(row)) {
            reach(m_heap.front().count);
            std::pop_heap(m_heap.begin(), m_heap.end(), order());
            m_heap.pop_back();
        }
    }

    // The same counts, left open: a heap entry that the row does not reach hides none below it.
    template <class Reach> void visit(std::int64_t row, Reach reach, std::size_t at = 0) const {
        if (at >= m_heap.size() || !reaches(m_heap[at].target, row))
            return;
        reach(m_heap[at].count);
        visit(row, reach, 2 * at + 1);
        visit(row, reach, 2 * at + 2);
    }

    // Moving every target by the same rows keeps the heap's order.
    void moveRows(std::int64_t shift) noexcept {
        for (Entry& entry : m_heap)
            entry.target += shift;
    }

private:
    struct Entry {
        std::int64_t target;
        std::size_t count;
    };

    bool reaches(std::int64_t target, std::int64_t row) const noexcept {
        return m_bullish ? target >= row : target <= row;
    }
    // The heap's front is its largest element: the largest bullish, the smallest bearish target.
    struct Order {
        bool bullish;
        bool operator()(const Entry& a, const Entry& b) const noexcept {
            return bullish ? a.target < b.target : a.target > b.target;
        }
    };
    Order order() const noexcept { return Order{m_bullish}; }

    bool m_bullish;
    std::vector<Entry> m_heap;
};

char monthCharacter(std::int64_t month) {
    constexpr std::string_view Characters = "123456789ABC";
    return Characters[static_cast<std::size_t>(month % 12)];
}

std::string yearText(std::int64_t month) {
    std::string text = formatInt(month / 12);
    return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

// The markers of the month starts on the grid. A start outside the grid gets no marker, but its
// month has started all the same. A year's text stands at the column of its first marker.
void placeMonths(const std::vector<MonthStart>& starts, std::int64_t rowCount,
                 ChartAnalysis& analysis) {
    std::int64_t lastYear = -1;
    for (const MonthStart& start : starts) {
        if (start.row < 0 || start.row >= rowCount)
            continue;
        analysis.months.push_back(
            {start.column, static_cast<std::int32_t>(start.row), monthCharacter(start.month)});
        if (start.month / 12 != lastYear) {
            lastYear = start.month / 12;
            analysis.years.push_back({start.column, yearText(start.month)});
        }
    }
}

// The link of the cell at row among a column's runs; NoLink where nothing is written.
std::int32_t linkAt(std::span<const CellRun> runs, std::int64_t row) {
    const auto run = std::partition_point(runs.begin(), runs.end(),
                                          [row](const CellRun& r) { return r.lastRow < row; });
    return run != runs.end() && run->firstRow <= row ? run->link : NoLink;
}

std::string levelText(const PriceScale& scale, std::int64_t row, const FormatSettings& settings) {
    return formatNumber3(scale.levelOfRow(row), settings);
}

std::string statusText(const ChartAnalysis& analysis, const Extents& e, const PriceScale& scale,
                       const FormatSettings& settings) {
    const std::int32_t last = e.count() - 1;
    std::string text;
    if (const AnalysisEvent* named = latestSignal(analysis)) {
        text = std::string(named->side == Side::Bullish ? "Buy signal: " : "Sell signal: ") +
               patternWords(named->pattern) + " at " + formatNumber3(named->level, settings) +
               " (column " + formatInt(named->column) + ")";
    } else {
        text = "No signal";
    }
    if (analysis.trendLines.empty()) {
        text += " | Trend: none";
    } else {
        const TrendLine& line = analysis.trendLines.back();
        text += line.support ? " | Trend: positive, bullish support line at "
                             : " | Trend: negative, bearish resistance line at ";
        text += levelText(scale, line.rowIn(last), settings);
        if (analysis.reversalBoxes == 1)
            text += " (1-box chart)";
    }
    const VerticalCount* count = latestObjective(analysis);
    if (count == nullptr) {
        text += " | Objective: none";
    } else {
        text += " | Objective: " + formatNumber3(count->targetLevel, settings) + " (" +
                (count->bullish ? "bullish" : "bearish") + " vertical count, column " +
                formatInt(count->column) + ", " + (count->reached ? "reached" : "open") + ")";
    }
    // The patterns of the last column, each once, in the order of the pattern list.
    std::array<bool, Patterns.size()> alert{};
    for (auto event = analysis.events.rbegin();
         event != analysis.events.rend() && event->column == last; ++event)
        alert[static_cast<std::size_t>(event->pattern)] = true;
    const char* separator = " | Alerts: ";
    for (std::size_t p = 0; p < alert.size(); ++p) {
        if (!alert[p])
            continue;
        text += separator + patternWords(static_cast<Pattern>(p));
        separator = ", ";
    }
    return text;
}

} // namespace

const AnalysisEvent* latestSignal(const ChartAnalysis& analysis) {
    const auto signal = std::find_if(analysis.events.rbegin(), analysis.events.rend(),
                                     [](const AnalysisEvent& event) {
                                         return event.pattern == Pattern::DoubleTopBreakout ||
                                                event.pattern == Pattern::DoubleBottomBreakdown;
                                     });
    if (signal == analysis.events.rend())
        return nullptr;
    const bool buy = signal->pattern == Pattern::DoubleTopBreakout;
    const std::span<const Pattern> names =
        buy ? std::span<const Pattern>(BuyNames) : std::span<const Pattern>(SellNames);
    // The events of the signal's column stand together, around the signal itself.
    auto first = signal.base() - 1;
    while (first != analysis.events.begin() && (first - 1)->column == signal->column)
        --first;
    auto last = signal.base() - 1;
    while (last + 1 != analysis.events.end() && (last + 1)->column == signal->column)
        ++last;
    for (const Pattern pattern : names) {
        for (auto event = first; event <= last; ++event)
            if (event->pattern == pattern)
                return &*event;
    }
    return &*signal;
}

const VerticalCount* latestObjective(const ChartAnalysis& analysis) {
    const auto count =
        std::find_if(analysis.verticalCounts.rbegin(), analysis.verticalCounts.rend(),
                     [](const VerticalCount& c) { return c.complete; });
    return count == analysis.verticalCounts.rend() ? nullptr : &*count;
}

std::string_view patternName(Pattern pattern) noexcept {
    return Patterns[static_cast<std::size_t>(pattern)].name;
}

std::string patternWords(Pattern pattern) {
    std::string words(patternName(pattern));
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

Side patternSide(Pattern pattern) noexcept {
    return Patterns[static_cast<std::size_t>(pattern)].side;
}

namespace {

using Events = decltype(ChartAnalysis::events);
using VerticalCounts = decltype(ChartAnalysis::verticalCounts);
using HorizontalCounts = decltype(ChartAnalysis::horizontalCounts);

// Where a column's events and counts go.
struct Findings {
    Events& events;
    VerticalCounts& verticalCounts;
    HorizontalCounts& horizontalCounts;
};

// The rows of a vertical count.
struct VerticalTarget {
    bool bullish;
    std::int64_t marks;
    std::int64_t baseRow;
    std::int64_t targetRow;
};

// The vertical count that column c makes, firing fired after the signal state previous, with
// the reversal in n boxes: the first signal of a side after the other side's makes one. It is
// complete once a column follows, which is so for every column but the last.
std::optional<VerticalTarget> verticalCountAt(const Extents& e, std::int32_t c, Signal fired,
                                              Signal previous, std::int64_t n) noexcept {
    if (n <= 1 || fired == Signal::None || fired == previous)
        return std::nullopt;
    const bool buy = fired == Signal::Buy;
    const std::int64_t marks = e.len(c);
    const std::int64_t baseRow = buy ? e.b(c) : e.t(c);
    return VerticalTarget{buy, marks, baseRow, buy ? baseRow - marks * n : baseRow + marks * n};
}

// What column c finds besides the trend and the targets it reaches: its events, by row and name,
// and its counts, into out; the signal it fires. before and previous are the signal states after
// columns c - 2 and c - 1, base the base that ends at c, n the reversal in boxes; a count is
// complete unless it is the last column's.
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
    // The widest row of the base, unbroken up to the signal column: the columns back from c that
    // all share one row.
    const std::int32_t width = c - base.first() + 1;
    if (width >= MinCountWidth) {
        const std::int64_t baseRow = buy ? base.lowestFootRow(e) : base.highestTopRow(e);
        const std::int64_t target = buy ? baseRow - width * n : baseRow + width * n;
        out.horizontalCounts.push_back({buy, c, width, base.first(), baseRow,
                                        scale.levelOfRow(baseRow), target,
                                        scale.levelOfRow(target)});
    }
    return fired;
}

// The trend after column c, which fires fired: the first signal draws the first line; afterwards
// a column that breaks the line in force ends it and starts the opposite one, anchored since the
// broken anchor.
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

// A long chart is read in parts on all threads: each part's events and counts depend only on the
// columns near it, the signal state before it (the latest column that fired) and the base that
// ends before it, which it finds from a few columns back. Meanwhile one thread follows the trend
// and another opens and settles the targets, column by column, as one pass does. Below this many
// columns a chart is read in one pass.
constexpr std::int32_t PartedReadColumns = 8000;
constexpr std::int64_t ReadPartsPerThread = 4;
constexpr std::int64_t MinReadPartColumns = 500;

// What a part of the reading finds, and the state after its last column.
struct ReadPart {
    Events events;
    VerticalCounts verticalCounts;
    HorizontalCounts horizontalCounts;
    BaseWindow base;
    Signal before = Signal::None;
    Signal previous = Signal::None;
    bool read = false;
};

// Where a part's findings go among the joined ones.
struct PartPlace {
    std::size_t events = 0;
    std::size_t verticalCounts = 0;
    std::size_t horizontalCounts = 0;
};

// The state before column first of a part: the signal states and the base, found from at most
// reach columns back. False when one of them lies farther back (a base as wide as the part, or
// no signal for as long): the part is then read after the part before it, from where it ended,
// so that the cost stays linear however wide the bases grow.
bool startPart(const Extents& e, std::int32_t first, std::int32_t reach, ReadPart& part) {
    if (first == 0)
        return true;
    const std::optional<Signal> before = signalAfter(e, first - 2, reach);
    const std::optional<Signal> previous = signalAfter(e, first - 1, reach);
    std::optional<BaseWindow> base = BaseWindow::endingAt(e, first - 1, reach);
    if (!before || !previous || !base)
        return false;
    part.before = *before;
    part.previous = *previous;
    part.base = std::move(*base);
    return true;
}

// Reads columns first .. last - 1 into part, which holds the state before first; all of them
// complete.
void readPart(const Extents& e, std::int32_t first, std::int32_t last, const CellStore& grid,
              const PriceScale& scale, std::int64_t n, ReadPart& part) {
    Firings firings;
    const Findings out{part.events, part.verticalCounts, part.horizontalCounts};
    for (std::int32_t c = first; c < last; ++c) {
        part.base.add(e, c);
        const Signal fired = readFindings(e, c, part.before, part.previous, part.base, grid, scale,
                                          n, true, firings, out);
        part.before = part.previous;
        if (fired != Signal::None)
            part.previous = fired;
    }
    part.read = true;
}

} // namespace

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
    void readInParts(std::int32_t count, const CellStore& grid, const PriceScale& scale);
    void openTargets(std::size_t first);
    void settleTargets(std::int32_t count, std::vector<std::size_t>& reached);
    void settleReached(std::int32_t c);
    void saveLast();
    void undoLast();
    void moveRows(std::int64_t shift);
    void takeGrownGrid(const PriceScale& scale, const CellStore& grid, std::int64_t keptFirst,
                       std::int64_t keptRows);
    void readOn(const ColumnList& columns, const CellStore& grid, const PriceScale& scale,
                const FormatSettings& settings, const std::vector<MonthStart>& monthStarts);
};

// The open counts that column c reaches. A column read for good settles them; the last column
// marks them, and its undoing opens them again.
void GrowingAnalysis::Reading::settleReached(std::int32_t c) {
    const std::int64_t top = extents.t(c);
    const std::int64_t foot = extents.b(c);
    auto& counts = analysis.verticalCounts;
    if (!last) {
        const auto mark = [&counts](std::size_t index) { counts[index].reached = true; };
        openBullish.settle(top, mark);
        openBearish.settle(foot, mark);
        return;
    }
    const auto mark = [&counts, this](std::size_t index) {
        counts[index].reached = true;
        last->reached.push_back(index);
    };
    openBullish.visit(top, mark);
    openBearish.visit(foot, mark);
}

void GrowingAnalysis::Reading::readColumn(std::int32_t c, const CellStore& grid,
                                          const PriceScale& scale) {
    const Extents& e = extents;
    const bool forGood = !last;
    base.add(e, c);
    // Most columns reach no target: the nearest open ones tell at once.
    if (openBullish.anyReached(e.t(c)) || openBearish.anyReached(e.b(c)))
        settleReached(c);
    const std::size_t firstCount = analysis.verticalCounts.size();
    const Signal fired = readFindings(
        e, c, beforePrevious, previous, base, grid, scale, analysis.reversalBoxes, forGood, firings,
        Findings{analysis.events, analysis.verticalCounts, analysis.horizontalCounts});
    if (forGood)
        openTargets(firstCount);
    followTrend(e, analysis.trendLines, c, fired);
    beforePrevious = previous;
    if (fired != Signal::None)
        analysis.signal = fired;
    previous = analysis.signal;
}

// Columns 0 .. count - 1, read for good in parts: the parts on all threads and the trend beside
// them, then the parts joined, and the targets reached settled in the order one pass settles
// them.
void GrowingAnalysis::Reading::readInParts(std::int32_t count, const CellStore& grid,
                                           const PriceScale& scale) {
    const Extents& e = extents;
    const unsigned threads = workerThreads();
    const auto length = static_cast<std::int32_t>(
        std::max(count / (std::int64_t{threads} * ReadPartsPerThread), MinReadPartColumns));
    const auto partCount = static_cast<std::size_t>((count - 1) / length) + 1;
    std::vector<ReadPart> parts(partCount);
    std::vector<std::size_t> reached;
    // Task 0 follows the trend, task 1 settles the targets, task p + 2 reads part p.
    runTasks(partCount + 2, threads, [&](std::size_t task) {
        if (task == 0) {
            for (std::int32_t c = 0; c < count; ++c)
                followTrend(e, analysis.trendLines, c, signalAt(e, c));
        } else if (task == 1) {
            settleTargets(count, reached);
        } else {
            const auto first = static_cast<std::int32_t>((task - 2) * length);
            if (startPart(e, first, length, parts[task - 2]))
                readPart(e, first, std::min(count, first + length), grid, scale,
                         analysis.reversalBoxes, parts[task - 2]);
        }
    });
    // The parts that could not start on their own go on from the part before them.
    for (std::size_t p = 1; p < partCount; ++p) {
        ReadPart& part = parts[p];
        if (part.read)
            continue;
        part.base = parts[p - 1].base;
        part.before = parts[p - 1].before;
        part.previous = parts[p - 1].previous;
        const auto first = static_cast<std::int32_t>(p * length);
        readPart(e, first, std::min(count, first + length), grid, scale, analysis.reversalBoxes,
                 part);
    }
    // The joined findings: each part's go to their place on a thread of their own.
    std::vector<PartPlace> places(partCount);
    PartPlace total;
    for (std::size_t p = 0; p < partCount; ++p) {
        places[p] = total;
        total.events += parts[p].events.size();
        total.verticalCounts += parts[p].verticalCounts.size();
        total.horizontalCounts += parts[p].horizontalCounts.size();
    }
    analysis.events.resize(total.events);
    analysis.verticalCounts.resize(total.verticalCounts);
    analysis.horizontalCounts.resize(total.horizontalCounts);
    runTasks(partCount, threads, [&](std::size_t p) {
        const auto into = [](const auto& items, auto& joined, std::size_t at) {
            std::copy(items.begin(), items.end(), joined.begin() + static_cast<std::ptrdiff_t>(at));
        };
        into(parts[p].events, analysis.events, places[p].events);
        into(parts[p].verticalCounts, analysis.verticalCounts, places[p].verticalCounts);
        into(parts[p].horizontalCounts, analysis.horizontalCounts, places[p].horizontalCounts);
    });
    for (const std::size_t index : reached)
        analysis.verticalCounts[index].reached = true;
    ReadPart& lastPart = parts.back();
    base = std::move(lastPart.base);
    beforePrevious = lastPart.before;
    previous = lastPart.previous;
    analysis.signal = previous;
}

// The vertical counts from index first on are open.
void GrowingAnalysis::Reading::openTargets(std::size_t first) {
    for (std::size_t index = first; index < analysis.verticalCounts.size(); ++index) {
        const VerticalCount& count = analysis.verticalCounts[index];
        (count.bullish ? openBullish : openBearish).add(count.targetRow, index);
    }
}

// The targets of the vertical counts of columns 0 .. count - 1, opened and settled as reading
// those columns for good one by one opens and settles them: a column settles the open targets it
// reaches before its own count opens. The counts come from the columns' signals, as the parts
// find them, and are numbered in column order; the numbers of the counts reached go to reached.
void GrowingAnalysis::Reading::settleTargets(std::int32_t count,
                                             std::vector<std::size_t>& reached) {
    const Extents& e = extents;
    const auto mark = [&reached](std::size_t index) { reached.push_back(index); };
    Signal state = Signal::None;
    std::size_t counts = 0;
    for (std::int32_t c = 0; c < count; ++c) {
        openBullish.settle(e.t(c), mark);
        openBearish.settle(e.b(c), mark);
        const Signal fired = signalAt(e, c);
        if (const auto target = verticalCountAt(e, c, fired, state, analysis.reversalBoxes))
            (target->bullish ? openBullish : openBearish).add(target->targetRow, counts++);
        if (fired != Signal::None)
            state = fired;
    }
}

void GrowingAnalysis::Reading::saveLast() {
    last =
        Last{beforePrevious,
             previous,
             analysis.signal,
             base,
             analysis.events.size(),
             analysis.trendLines.size(),
             analysis.verticalCounts.size(),
             analysis.horizontalCounts.size(),
             analysis.trendLines.empty() ? std::nullopt : std::optional(analysis.trendLines.back()),
             {}};
}

void GrowingAnalysis::Reading::undoLast() {
    if (!last)
        return;
    beforePrevious = last->beforePrevious;
    previous = last->previous;
    analysis.signal = last->signal;
    base = std::move(last->base);
    analysis.events.resize(last->events);
    analysis.trendLines.resize(last->trendLines);
    if (last->lineInForce)
        analysis.trendLines.back() = *last->lineInForce;
    analysis.verticalCounts.resize(last->verticalCounts);
    analysis.horizontalCounts.resize(last->horizontalCounts);
    for (const std::size_t index : last->reached)
        analysis.verticalCounts[index].reached = false;
    last.reset();
}

// Rows added at the top move every row of the chart down; the levels stay with the rows.
void GrowingAnalysis::Reading::moveRows(std::int64_t shift) {
    extents.moveRows(shift);
    for (AnalysisEvent& event : analysis.events)
        event.row += shift;
    for (TrendLine& line : analysis.trendLines)
        line.anchorRow += shift;
    for (VerticalCount& count : analysis.verticalCounts) {
        count.baseRow += shift;
        count.targetRow += shift;
    }
    for (HorizontalCount& count : analysis.horizontalCounts) {
        count.baseRow += shift;
        count.targetRow += shift;
    }
    openBullish.moveRows(shift);
    openBearish.moveRows(shift);
}

// A grid that grew: its rows stand for other prices than before, and it may hold cells that
// lay outside it, which events name now. The cells of the rows it had, from row keptFirst on
// (none when it had no uniform scale), are the ones they were.
void GrowingAnalysis::Reading::takeGrownGrid(const PriceScale& scale, const CellStore& grid,
                                             std::int64_t keptFirst, std::int64_t keptRows) {
    for (AnalysisEvent& event : analysis.events) {
        event.level = scale.levelOfRow(event.row);
        if (event.row < keptFirst || event.row >= keptFirst + keptRows)
            event.point = linkAt(grid.runs(event.column), event.row);
    }
    for (VerticalCount& count : analysis.verticalCounts) {
        count.baseLevel = scale.levelOfRow(count.baseRow);
        count.targetLevel = scale.levelOfRow(count.targetRow);
    }
    for (HorizontalCount& count : analysis.horizontalCounts) {
        count.baseLevel = scale.levelOfRow(count.baseRow);
        count.targetLevel = scale.levelOfRow(count.targetRow);
    }
}

// Reads the columns from the first one not read for good on: all but the last for good, then
// the last one on top; then places the months and writes the status.
void GrowingAnalysis::Reading::readOn(const ColumnList& columns, const CellStore& grid,
                                      const PriceScale& scale, const FormatSettings& settings,
                                      const std::vector<MonthStart>& monthStarts) {
    extents.readFrom(columns, finished);
    const std::int32_t count = extents.count();
    // Room at once for what the columns are likely to give: a vector that doubles its way there
    // copies its items and touches twice the fresh memory, whose first touch costs more than the
    // reading. Room that is not used is never touched.
    const auto columnCount = static_cast<std::size_t>(count);
    reserveAtLeast(analysis.events, columnCount * 5 / 4 + 16);
    reserveAtLeast(analysis.verticalCounts, columnCount / 2 + 16);
    reserveAtLeast(analysis.horizontalCounts, columnCount / 2 + 16);
    reserveAtLeast(analysis.trendLines, columnCount / 8 + 16);
    if (finished == 0 && count - 1 >= PartedReadColumns && workerThreads() > 1)
        readInParts(count - 1, grid, scale);
    else
        for (std::int32_t c = finished; c + 1 < count; ++c)
            readColumn(c, grid, scale);
    finished = count - 1;
    saveLast();
    readColumn(count - 1, grid, scale);
    analysis.months.clear();
    analysis.years.clear();
    placeMonths(monthStarts, scale.rowCount(), analysis);
    analysis.status = statusText(analysis, extents, scale, settings);
}

GrowingAnalysis::GrowingAnalysis() = default;
GrowingAnalysis::~GrowingAnalysis() = default;
GrowingAnalysis::GrowingAnalysis(GrowingAnalysis&&) noexcept = default;
GrowingAnalysis& GrowingAnalysis::operator=(GrowingAnalysis&&) noexcept = default;

const ChartAnalysis& GrowingAnalysis::read(const TFList& points, const ColumnList& columns,
                                           const CellStore& grid, const PriceScale& scale,
                                           std::int64_t reversalBoxes,
                                           const FormatSettings& settings,
                                           const std::vector<MonthStart>& monthStarts) {
    m_reading = std::make_unique<Reading>();
    ChartAnalysis& analysis = m_reading->analysis;
    analysis.reversalBoxes = reversalBoxes;
    if (points.Count() == 0 || columns.Count() == 0) {
        analysis.status = "No signal | Trend: none | Objective: none";
        return analysis;
    }
    if (const auto* uniform = dynamic_cast<const UniformScale*>(&scale))
        m_reading->levelScale = *uniform;
    m_reading->readOn(columns, grid, scale, settings, monthStarts);
    return analysis;
}

const ChartAnalysis& GrowingAnalysis::grow(const TFList& points, const ColumnList& columns,
                                           const CellStore& grid, const UniformScale& scale,
                                           std::int64_t rowsMoved, std::int64_t reversalBoxes,
                                           const FormatSettings& settings,
                                           const std::vector<MonthStart>& monthStarts) {
    Reading* reading = m_reading.get();
    if (reading == nullptr || !reading->last || reading->analysis.reversalBoxes != reversalBoxes ||
        columns.Count() <= reading->finished)
        return read(points, columns, grid, scale, reversalBoxes, settings, monthStarts);
    reading->undoLast();
    if (rowsMoved != 0)
        reading->moveRows(rowsMoved);
    if (reading->levelScale != scale) {
        const std::int64_t keptRows = reading->levelScale ? reading->levelScale->rowCount() : 0;
        reading->takeGrownGrid(scale, grid, rowsMoved, keptRows);
        reading->levelScale = scale;
    }
    reading->readOn(columns, grid, scale, settings, monthStarts);
    return reading->analysis;
}

const ChartAnalysis* GrowingAnalysis::result() const noexcept {
    return m_reading ? &m_reading->analysis : nullptr;
}

ChartAnalysis GrowingAnalysis::take() {
    ChartAnalysis analysis = m_reading ? std::move(m_reading->analysis) : ChartAnalysis();
    m_reading.reset();
    return analysis;
}

void GrowingAnalysis::clear() noexcept {
    m_reading.reset();
}

ChartAnalysis analyzeChart(const TFList& points, const ColumnList& columns, const CellStore& grid,
                           const PriceScale& scale, std::int64_t reversalBoxes,
                           const FormatSettings& settings,
                           const std::vector<MonthStart>& monthStarts) {
    GrowingAnalysis reading;
    reading.read(points, columns, grid, scale, reversalBoxes, settings, monthStarts);
    return reading.take();
}

} // namespace borvel
