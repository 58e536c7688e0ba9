#include "Extended.h"

#include "Errors.h"

#include <cmath>

namespace borvel {

namespace {

// The smallest magnitude that a store into a double rounds to infinity: the largest double plus
// half of its last place (2^1024 - 2^970). Halfway rounds to even, and the largest double has an
// odd significand, so the edge itself overflows; anything below it rounds to the largest double.
constexpr Extended kDoubleOverflowEdge = 0x1.fffffffffffff8p+1023L;

} // namespace

double StoreDouble(Extended value) {
    if (std::isfinite(value) && std::fabs(value) >= kDoubleOverflowEdge) {
        throw EOverflow();
    }
    // Within range (or infinite, or NaN) the conversion rounds to nearest; results too small for
    // a double become a denormal or zero, which the FPU does without raising an error either.
    return static_cast<double>(value);
}

// Callers keep the value inside the 64-bit range: beyond it the conversion to an integer is
// undefined.
std::int64_t RoundHalfEven(Extended value) {
    // Under the default rounding mode nearbyint rounds halves to the even neighbour.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::int64_t Trunc(Extended value) {
    return static_cast<std::int64_t>(value);
}

std::int32_t Low32(std::int64_t value) {
    // The unsigned narrowing is modular; the signed reinterpretation is modular in C++20.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace borvel
