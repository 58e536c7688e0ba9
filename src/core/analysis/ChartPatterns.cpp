// The patterns of a column, their names and sides, and the signals the columns give.
#include "ChartPatterns.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace borvel {

namespace {

struct PatternInfo {
    std::string_view name;
    Side side;
};

constexpr std::array<PatternInfo, PatternCount> Patterns{{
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

// A column that falls 20 marks or more is a long tail.
constexpr std::int64_t LongTailMarks = 20;
// A pole exceeds the column of its kind before it by at least this many boxes.
constexpr std::int64_t PoleExcess = 3;

} // namespace

void Firings::sortByRowAndName() noexcept {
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

} // namespace borvel
