#pragma once
// The rules by which the column builder measures a price against the reference of the current
// column, one per way of counting boxes. Each starts at the first price, measures a price as a
// Move (its side, whether it counts, its boxes, whether it would reverse the column), and moves
// its reference by whole boxes along the column.

#include "ColumnStep.h"
#include "ExactDecimal.h"
#include "ExactRatio.h"
#include "Extended.h"
#include "PriceScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace borvel {

// The prices strictly between two bounds around a reference, which a rule has placed far enough
// inside them that every price between them surely moves in one way (a small move, say); two
// comparisons tell them, without the rule's own arithmetic.
template <typename Bound> struct Band {
    Bound lowest = 0;
    Bound highest = 0;
    bool hold(double price) const noexcept { return price > lowest && price < highest; }
};
using PriceBand = Band<double>;

// Boxes of one size, in extended arithmetic on the stored doubles.
class FixedRule {
public:
    FixedRule(double box, Reversal reversal)
        : m_box(box), m_perBox(1.0 / box), m_reversal(reversal) {}
    void start(double price) noexcept { setReference(price); }
    Move measure(double price) const {
        Move move;
        if (quickMove(price, move))
            return move;
        return fixedMove(price, m_reference, m_box, m_reversal);
    }
    void advance(bool up, std::int32_t boxes) {
        setReference(movedReference(m_reference, up, boxes, m_box));
    }
    // Whether price surely neither extends nor turns a column, rising or not, at the reference:
    // it is a small move or a hold.
    bool inert(double price, bool rising) const noexcept {
        return (rising ? m_inertRising : m_inertFalling).hold(price);
    }

private:
    // A column grows by a move of more than a box its way and turns by one of the reversal's
    // reach (the larger of box and amount, or the boxes of the reversal) the other way. Prices
    // inside these bounds, a margin of a billionth of the box and 1e-15 of the reference short of
    // them, surely do neither: the margin exceeds every rounding of the bounds and the moves.
    void setReference(double reference) noexcept {
        m_reference = reference;
        const double margin = m_box * 1e-9 + std::fabs(reference) * 1e-15;
        const double reach = m_reversal.byPrice
                                 ? std::max(m_box, m_reversal.amount)
                                 : m_box * std::max<std::int32_t>(m_reversal.boxes, 1);
        m_inertRising = {reference - reach + margin, reference + m_box - margin};
        m_inertFalling = {reference - m_box + margin, reference + reach - margin};
    }

    // Most moves are told by the quotient in doubles: the difference, its size times the
    // reciprocal of the box. Its three roundings, and those of the extended arithmetic, lie
    // within 1e-15 of the quotient; so a quotient farther than the margin (1e-13 of itself, and
    // a billionth of a box) from every whole number has the whole boxes of the full measure,
    // and a size farther than 1e-12 of the reversal amount from it is on the same side of it.
    // Anything else (near a whole box or the reversal, beyond 2^31 boxes, not finite) is
    // measured in full. False when it is.
    bool quickMove(double price, Move& move) const noexcept {
        const double difference = price - m_reference;
        const double size = std::fabs(difference);
        const double quotient = size * m_perBox;
        if (!(quotient < QuickBoxes))
            return false;
        const double margin = 1e-9 + quotient * 1e-13;
        const int side = difference > 0 ? 1 : difference < 0 ? -1 : 0;
        if (quotient < 1 - margin) {
            move = {side, false, false, 0};
            return true;
        }
        const double whole = std::floor(quotient);
        if (quotient - whole < margin || whole + 1 - quotient < margin)
            return false;
        const auto boxes = static_cast<std::int32_t>(whole);
        bool reverses = boxes >= m_reversal.boxes;
        if (m_reversal.byPrice) {
            if (std::fabs(size - m_reversal.amount) <= m_reversal.amount * 1e-12)
                return false;
            reverses = size > m_reversal.amount;
        }
        move = {side, true, reverses, boxes};
        return true;
    }
    static constexpr double QuickBoxes = 0x1p31;

    double m_box;
    double m_perBox;
    Reversal m_reversal;
    double m_reference = 0.0;
    PriceBand m_inertRising;
    PriceBand m_inertFalling;
};

// Boxes of one ratio: a move counts |log(price / reference)| / s boxes.
class PercentRule {
public:
    PercentRule(Extended step, std::int32_t reversalBoxes)
        : m_step(step), m_reversalBoxes(reversalBoxes),
          // Ratios strictly inside these bounds lie more than 1e-12 of a box short of one box
          // away, far beyond any rounding of the logarithm or of the bounds' products: they are
          // small moves without it.
          m_smallBelow(std::exp(-step) * (1 + 1e-12L)), m_smallAbove(std::exp(step) * (1 - 1e-12L)),
          // And ratios inside these lie as far short of the reversal's boxes (at least one).
          m_reachBelow(std::exp(-reach(step, reversalBoxes)) * (1 + 1e-12L)),
          m_reachAbove(std::exp(reach(step, reversalBoxes)) * (1 - 1e-12L)) {}
    void start(double price) noexcept { setReference(price); }
    Move measure(double price) const {
        const int side = sideOf(price, m_reference);
        if (m_small.hold(price))
            return {side, false, false, 0};
        const Extended ratio = static_cast<Extended>(price) / static_cast<Extended>(m_reference);
        const Extended boxes = std::fabs(std::log(ratio)) / m_step;
        if (!(boxes > 1))
            return {side, false, false, 0};
        const std::int32_t count = low32(Trunc(boxes));
        return {side, true, count >= m_reversalBoxes, count};
    }
    void advance(bool up, std::int32_t boxes) {
        const auto exponent =
            static_cast<Extended>(up ? std::int64_t{boxes} : -std::int64_t{boxes});
        setReference(storeDouble(static_cast<Extended>(m_reference) * std::exp(exponent * m_step)));
    }
    // Whether price surely neither extends nor turns a column, rising or not, at the reference.
    bool inert(double price, bool rising) const noexcept {
        return (rising ? m_inertRising : m_inertFalling).hold(price);
    }

private:
    static Extended reach(Extended step, std::int32_t reversalBoxes) noexcept {
        return step * std::max<std::int32_t>(reversalBoxes, 1);
    }

    // The reference, and the prices around it whose moves are surely small, or surely neither
    // extend nor turn a column.
    void setReference(double reference) noexcept {
        m_reference = reference;
        const auto at = static_cast<Extended>(reference);
        m_small = {at * m_smallBelow, at * m_smallAbove};
        m_inertRising = {at * m_reachBelow, at * m_smallAbove};
        m_inertFalling = {at * m_smallBelow, at * m_reachAbove};
    }

    Extended m_step;
    std::int32_t m_reversalBoxes;
    Extended m_smallBelow;
    Extended m_smallAbove;
    Extended m_reachBelow;
    Extended m_reachAbove;
    double m_reference = 0.0;
    Band<Extended> m_small;
    Band<Extended> m_inertRising;
    Band<Extended> m_inertFalling;
};

// The traditional table: the reference is a level index, and a move counts the levels crossed.
class TableRule {
public:
    explicit TableRule(std::int32_t reversalBoxes) : m_reversalBoxes(reversalBoxes) {}
    void start(double price) { m_index = tableIndexAtOrBelow(price); }
    Move measure(double price) const {
        const int side = compareWithLevel(price, m_index);
        std::int64_t boxes = 0;
        if (side > 0 && compareWithLevel(price, m_index + 1) > 0)
            boxes = tableIndexAtOrBelow(price) - m_index;
        else if (side < 0 && m_index >= 1 && compareWithLevel(price, m_index - 1) < 0)
            boxes = m_index - tableIndexAtOrAbove(price);
        if (boxes == 0)
            return {side, false, false, 0};
        const std::int32_t count = low32(boxes);
        return {side, true, count >= m_reversalBoxes, count};
    }
    void advance(bool up, std::int32_t boxes) noexcept { m_index += up ? boxes : -boxes; }

private:
    std::int32_t m_reversalBoxes;
    std::int64_t m_index = 0;
};

// A whole count of exact values as a 64-bit integer; callers keep it inside.
inline std::int64_t toInt64(ExactUnits value) noexcept {
    return static_cast<std::int64_t>(value);
}
inline std::int64_t toInt64(const ExactInt& value) {
    return value.convert_to<std::int64_t>();
}

// Boxes of one size on exact decimals. The box is a ratio of units, box = units / divisor (the
// divisor is 1 but for the mean of the average true range), so every price is counted in
// 1/divisor of a unit, where the reference and each move stay whole. A fixed box counts in
// 128 bits; the mean of the true ranges, times its divisor, needs 256.
template <typename Int> class ExactFixedRule {
public:
    ExactFixedRule(Int boxUnits, Int divisor, bool byPrice, ExactUnits reversalUnits,
                   std::int32_t reversalBoxes)
        : m_box(std::move(boxUnits)), m_divisor(std::move(divisor)), m_byPrice(byPrice),
          m_reversal(Int(reversalUnits) * m_divisor), m_reversalBoxes(reversalBoxes) {}
    void start(double price) { m_reference = scaled(price); }
    Move measure(double price) {
        const Int& value = scaled(price);
        const int side = value > m_reference ? 1 : value < m_reference ? -1 : 0;
        m_size = side > 0 ? Int(value - m_reference) : Int(m_reference - value);
        if (m_size <= m_box)
            return {side, false, false, 0};
        const std::int32_t count = low32(toInt64(Int(m_size / m_box)));
        const bool reverses = m_byPrice ? m_size >= m_reversal : count >= m_reversalBoxes;
        return {side, true, reverses, count};
    }
    void advance(bool up, std::int32_t boxes) {
        const Int shift = m_box * boxes;
        m_reference = up ? Int(m_reference + shift) : Int(m_reference - shift);
    }

private:
    // The price in 1/divisor of a unit; the last price converted is kept, as quotes repeat.
    const Int& scaled(double price) {
        if (!(price == m_lastPrice) || !m_haveLast) {
            m_lastValue = Int(exactOfDouble(price)) * m_divisor;
            m_lastPrice = price;
            m_haveLast = true;
        }
        return m_lastValue;
    }

    Int m_box;
    Int m_divisor;
    bool m_byPrice;
    Int m_reversal;
    std::int32_t m_reversalBoxes;
    Int m_reference = 0;
    Int m_size = 0;
    Int m_lastValue = 0;
    double m_lastPrice = 0.0;
    bool m_haveLast = false;
};

// Boxes of one exact ratio r: the reference is the first price times r^k, and a price is
// placed among the powers of r by a long-double estimate, checked exactly near a whole number.
class ExactPercentRule {
public:
    ExactPercentRule(const ExactRatio& ratio, std::int32_t reversalBoxes)
        : m_ratio(ratio), m_reversalBoxes(reversalBoxes) {}
    void start(double price) {
        m_first = exactOfDouble(price);
        m_firstLog = std::log(static_cast<Extended>(price));
    }
    Move measure(double price) {
        const Extended estimate =
            (std::log(static_cast<Extended>(price)) - m_firstLog) / m_ratio.logRatio();
        const ExactRatio::Place place = m_ratio.place(exactOfDouble(price), m_first, estimate);
        // The price lies between g * r^c and g * r^(c + 1), or on g * r^c.
        const std::int64_t c = place.exponent - m_power;
        if (c > 0 || (c == 0 && !place.equal)) {
            const bool counts = c > 1 || (c == 1 && !place.equal);
            return counted(1, counts, c);
        }
        if (c == 0)
            return {0, false, false, 0};
        // Below: the smallest d with g * r^d at or above the price.
        const std::int64_t d = place.equal ? c : c + 1;
        return counted(-1, d < -1 || (d == -1 && !place.equal), -d);
    }
    void advance(bool up, std::int32_t boxes) noexcept { m_power += up ? boxes : -boxes; }

private:
    Move counted(int side, bool counts, std::int64_t boxes) const {
        if (!counts)
            return {side, false, false, 0};
        const std::int32_t count = low32(boxes);
        return {side, true, count >= m_reversalBoxes, count};
    }

    const ExactRatio& m_ratio;
    std::int32_t m_reversalBoxes;
    ExactUnits m_first = 0;
    Extended m_firstLog = 0;
    std::int64_t m_power = 0;
};

} // namespace borvel
