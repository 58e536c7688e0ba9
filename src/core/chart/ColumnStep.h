#pragma once
// The rule of one step of the column walk: what a new price does to the current column. The
// builder follows it to write the cells; whoever needs to know which point drew which box
// without the cells (a check of the month markers, say) replays it, so the rule is written once.

#include "Extended.h"

#include <cmath>
#include <cstdint>

namespace borvel {

enum class StepKind : std::uint8_t {
    Small,   // a move of at most one box: nothing is drawn
    Extend,  // the column grows by boxes
    Reverse, // a new column in the other direction, boxes beyond its first cell
    Hold,    // against the column, short of the reversal: nothing is drawn
};

struct ColumnStep {
    StepKind kind = StepKind::Small;
    std::int32_t boxes = 0;
};

// What one price does against the reference of the current column: its side (1 above, -1
// below, 0 equal), whether it moves more than one box (a move of exactly one box does not), by
// how many whole boxes, and whether that passes the reversal test, should it go against the
// column.
struct Move {
    int side = 0;
    bool counts = false;
    bool reverses = false;
    std::int32_t boxes = 0;
};

// The reversal test: a price amount, compared with the size of the move, or a count of boxes.
struct Reversal {
    bool byPrice = true;
    double amount = 0.0;
    std::int32_t boxes = 0;
};

inline int sideOf(double price, double reference) noexcept {
    return price > reference ? 1 : price < reference ? -1 : 0;
}

// The kind of step that a move makes of the current column, rising or not.
inline StepKind stepKind(const Move& move, bool rising) noexcept {
    if (!move.counts)
        return StepKind::Small;
    if (move.side == (rising ? 1 : -1))
        return StepKind::Extend;
    return move.reverses ? StepKind::Reverse : StepKind::Hold;
}

// The move of a price against the reference by boxes of one size: the size stored, then its
// count of whole boxes. As the box is positive, a move that counts lies strictly above or below
// the reference.
inline Move fixedMove(double price, double reference, double box, const Reversal& reversal) {
    const double size = storeDouble(std::fabs(Extended{price} - reference));
    const int side = sideOf(price, reference);
    if (size <= box)
        return {side, false, false, 0};
    const std::int32_t boxes = low32(Trunc(Extended{size} / box));
    const bool reverses = reversal.byPrice ? size >= reversal.amount : boxes >= reversal.boxes;
    return {side, true, reverses, boxes};
}

// The step of close against the reference price of the current column, by a box and a reversal
// amount in price.
inline ColumnStep columnStep(double close, double reference, bool rising, double box,
                             double reversal) {
    const Move move = fixedMove(close, reference, box, Reversal{true, reversal, 0});
    return {stepKind(move, rising), move.boxes};
}

// The reference price after the column moved by boxes in its direction.
inline double movedReference(double reference, bool rising, std::int32_t boxes, double box) {
    const Extended shift = static_cast<Extended>(boxes) * box;
    return storeDouble(rising ? reference + shift : reference - shift);
}

} // namespace borvel
