#pragma once
// The rule of one step of the column walk: what a new close does to the current column. The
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

// A move of a fixed box: its size, stored, and when it is more than one box (a move of exactly
// one box is not), its count of whole boxes.
struct BoxMove {
    double size = 0.0;
    bool counts = false;
    std::int32_t boxes = 0;
};

inline BoxMove fixedBoxMove(double price, double reference, double box) {
    const double size = storeDouble(std::fabs(Extended{price} - reference));
    if (size <= box)
        return {size, false, 0};
    return {size, true, low32(Trunc(Extended{size} / box))};
}

// The step of close against the reference price of the current column (rising or not). As the
// box is positive, a move that counts lies strictly above or below the reference price.
inline ColumnStep columnStep(double close, double reference, bool rising, double box,
                             double reversal) {
    const BoxMove move = fixedBoxMove(close, reference, box);
    if (!move.counts)
        return {};
    const bool withColumn = rising ? close > reference : close < reference;
    if (withColumn)
        return {StepKind::Extend, move.boxes};
    return {move.size >= reversal ? StepKind::Reverse : StepKind::Hold, move.boxes};
}

// The reference price after the column moved by boxes in its direction.
inline double movedReference(double reference, bool rising, std::int32_t boxes, double box) {
    const Extended shift = static_cast<Extended>(boxes) * box;
    return storeDouble(rising ? reference + shift : reference - shift);
}

} // namespace borvel
