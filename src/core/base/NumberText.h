#pragma once
// Number text: the conversion of decimal texts and the "%d", "%.3f" and "%.3n" formats.

#include "Extended.h"
#include "FormatSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace borvel {

// Converts a decimal text of the number syntax to an extended value:
//   blanks (spaces only), an optional sign, digits, optionally the locale's decimal separator
//   and digits (at least one character of digits or separator), optionally an exponent ("E" or
//   "e", an optional sign, digits read until their value reaches 500), blanks, end.
// A text that does not fit, or whose value lies beyond the extended range, raises EConvertError
// "'<text>' is not a valid floating point value".
Extended textToExtended(std::string_view text, const FormatSettings& settings);

// The same conversion stored into a double: malformed texts raise EConvertError, values beyond
// the range of a double raise EOverflow, values too small become 0 or the nearest double.
// Fast for the common case (the quote reader calls it five times per line).
double textToDouble(std::string_view text, const FormatSettings& settings);

// "%d": decimal, leading "-" when negative, no grouping.
std::string formatInt(std::int64_t value);

// "%.3f": fixed point with three decimals, no grouping. The value is first brought to 18
// significant digits (nearest), then cut to three decimals with a remaining half going away
// from zero.
std::string formatFixed3(Extended value, const FormatSettings& settings);

// "%.3n": as "%.3f", with the digits before the separator grouped by three.
std::string formatNumber3(Extended value, const FormatSettings& settings);

} // namespace borvel
