#pragma once
// Extended-precision arithmetic: quotients, products and sums are formed in the x87 80-bit type
// and rounded to a double only when they are stored. These conversions run several times for
// every point of a load or a build, so they are inline.

#include <cmath>
#include <cstdint>

namespace borvel {

using Extended = long double;

static_assert(sizeof(Extended) >= 10, "the engine needs the x87 80-bit extended type");

// Raises EOverflow ("Floating point overflow"); kept out of line, off the hot paths.
[[noreturn]] void throwOverflow();

// The smallest magnitude that a store into a double rounds to infinity: the largest double plus
// half of its last place (2^1024 - 2^970). Halfway rounds to even, and the largest double has an
// odd significand, so the edge itself overflows; anything below it rounds to the largest double.
inline constexpr Extended DoubleOverflowEdge = 0x1.fffffffffffff8p+1023L;

// Rounds an extended result to the double it is stored in. This is the one place that decides
// what an overflow does: a finite result beyond the range of a double raises EOverflow, as the
// FPU's overflow trap does when an extended value is stored into a double, so a result is never
// silently infinite; a result too small for a double becomes a denormal or 0 without an error,
// as the FPU does too; an infinite or NaN value (only ever made from such inputs) stays as it is.
inline double storeDouble(Extended value) {
    if (std::fabs(value) >= DoubleOverflowEdge && std::isfinite(value)) [[unlikely]]
        throwOverflow();
    return static_cast<double>(value);
}

// Nearest integer, halves to the even neighbour (nearbyint under the default rounding mode).
// Callers keep the value inside the 64-bit range: beyond it the conversion is undefined.
inline std::int64_t roundHalfEven(Extended value) {
    return static_cast<std::int64_t>(std::nearbyint(value));
}

// Drops the fraction. Callers keep the value inside the 64-bit range.
inline std::int64_t Trunc(Extended value) {
    // The x87 conversion switches the rounding mode there and back, which stalls the unit. Inside
    // 2^52 the nearest double is on the same side of every integer as the value (integers are
    // doubles there), so its truncation, by SSE, is the value's or one more, which one comparison
    // takes back.
    if (std::fabs(value) < 0x1p52L) {
        std::int64_t truncated = static_cast<std::int64_t>(static_cast<double>(value));
        if (value >= 0 ? static_cast<Extended>(truncated) > value
                       : static_cast<Extended>(truncated) < value)
            truncated += value >= 0 ? -1 : 1;
        return truncated;
    }
    return static_cast<std::int64_t>(value);
}

// The low 32 bits of a 64-bit integer, as a signed 32-bit integer: rows and columns are 32-bit.
// The unsigned narrowing is modular, and so is the signed reinterpretation in C++20.
inline std::int32_t low32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace borvel
