#pragma once
// What the fuzz targets share: the separators an input selects, and the report of a broken rule.

#include "FormatSettings.h"

#include <cstdint>
#include <string_view>

namespace borvel::fuzz {

// A point or a comma locale (bit 0) with one of four thousands separators (bits 1 and 2): none,
// a space, a UTF-8 no-break space, or the other of point and comma.
FormatSettings settingsFromByte(std::uint8_t selector);

// Prints the broken rule and the text it broke on (bytes outside printable ASCII escaped), then
// aborts, so that libFuzzer reports the input as a crash and keeps it.
[[noreturn]] void fail(std::string_view rule, std::string_view text);

// fail(rule, text) unless holds.
void require(bool holds, std::string_view rule, std::string_view text);

} // namespace borvel::fuzz
