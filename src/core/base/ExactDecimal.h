#pragma once
// Exact decimals for exact counting: a number of at most 18 digits after the point and a
// magnitude below 10^18, held as the integer count of its units of 10^-18.

#include "FormatSettings.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <string>
#include <string_view>

namespace borvel {

// A value in units: below 10^36, inside 128 bits, and so is the difference of two (a GNU
// extension of the compilers this builds with).
__extension__ using ExactUnits = __int128;

// 256 bits for what grows beyond: a price of 36 digits times a divisor of 31 bits, or a sum of
// two billion of them, stays far inside.
using ExactInt = boost::multiprecision::int256_t;

// The units of one: 10^18.
inline constexpr ExactUnits ExactOne = 1'000'000'000'000'000'000;

// The exact value of a number text (what names it in the message: "the box"). The text is
// checked by the number syntax first, whose conversion error propagates; a value outside the
// exact range raises EExactRange.
ExactUnits exactOfText(std::string_view text, const FormatSettings& settings,
                       std::string_view what);

// The exact value of a stored price: the shortest decimal that reads back as that double, which
// is the value of its text for every text of up to 15 significant digits. A value outside the
// exact range, or no number, raises EExactRange.
ExactUnits exactOfDouble(double value);

// numerator / denominator (in units) as a plain decimal ("1.75") when it has one, otherwise as
// "numerator/denominator" in lowest terms ("5/6"); denominator above 0.
std::string exactRatioText(const ExactInt& numerator, const ExactInt& denominator);

} // namespace borvel
