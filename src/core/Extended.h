#pragma once
// Extended-precision arithmetic: quotients, products and sums are formed in the x87 80-bit type
// and rounded to a double only when they are stored.

#include <cstdint>

namespace borvel {

using Extended = long double;

static_assert(sizeof(Extended) >= 10, "the engine needs the x87 80-bit extended type");

// Rounds an extended result to the double it is stored in. A finite result beyond the range of a
// double raises EOverflow ("Floating point overflow"), as the FPU's overflow trap does when an
// extended value is stored into a double; a result too small for a double becomes 0 or the
// nearest denormal without an error.
double StoreDouble(Extended value);

// Nearest integer, halves to the even neighbour. The value must lie within the 64-bit range.
std::int64_t RoundHalfEven(Extended value);

// Drops the fraction. The value must lie within the 64-bit range.
std::int64_t Trunc(Extended value);

// The low 32 bits of a 64-bit integer, as a signed 32-bit integer: rows and columns are 32-bit.
std::int32_t Low32(std::int64_t value);

} // namespace borvel
