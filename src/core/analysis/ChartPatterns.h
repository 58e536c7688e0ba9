#pragma once
// The patterns that fire in a column and the signal it gives, read from the columns' extents.

#include "ChartAnalysis.h"
#include "Extents.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace borvel {

// The number of patterns, the last one's place plus one.
inline constexpr std::size_t PatternCount = static_cast<std::size_t>(Pattern::BearTrap) + 1;

struct Firing {
    Pattern pattern;
    std::int64_t row;
};

// The patterns that fire in one column; each fires at most once there.
class Firings {
public:
    void push_back(const Firing& firing) noexcept { m_items[m_size++] = firing; }
    void clear() noexcept { m_size = 0; }
    const Firing* begin() const noexcept { return m_items.data(); }
    const Firing* end() const noexcept { return m_items.data() + m_size; }

    // By row, then by name. A column fires a few patterns at most, and a pattern fires once, so
    // a plain insertion sort orders them.
    void sortByRowAndName() noexcept;

private:
    std::array<Firing, PatternCount> m_items{};
    std::size_t m_size = 0;
};

// The signal that column c fires: a rising column's double top breakout (a top above the top
// of the rising column before it), a falling column's double bottom breakdown.
inline Signal signalAt(const Extents& e, std::int32_t c) noexcept {
    if (isRising(c))
        return c >= 2 && e.t(c) < e.t(c - 2) ? Signal::Buy : Signal::None;
    return c >= 3 && e.b(c) > e.b(c - 2) ? Signal::Sell : Signal::None;
}

// The signal state after column c: the signal of the latest column up to c that fired one,
// looked for at most reach columns back; none when it would lie farther back.
std::optional<Signal> signalAfter(const Extents& e, std::int32_t c, std::int32_t reach) noexcept;

// The patterns of rising column c; before is the signal state after column c - 2.
void risingPatterns(const Extents& e, std::int32_t c, Signal before, Firings& out);

// The patterns of falling column c: the rising ones turned upside down.
void fallingPatterns(const Extents& e, std::int32_t c, Firings& out);

} // namespace borvel
