#pragma once
// The names that quote files' headers give their columns, in the languages traders download in.

#include <string>
#include <string_view>
#include <vector>

namespace borvel {

// What a header name says its column holds.
enum class ColumnRole {
    Other,
    Date,
    Time,
    DateTime,
    Open,
    High,
    Low,
    Close,
    AdjClose,
    Volume,
    TickVolume
};

// The role of a header name in any of the languages known, Other for a name not known. Names
// match in any case (Latin and Cyrillic letters), with or without angle brackets, quotes and
// the marks around words, and with blanks, "-" or "_" between words: "<Plus Haut>",
// "plus_haut" and "PLUS HAUT" are one name.
ColumnRole roleOf(std::string_view name);

// True when most known names of the header are of a language that writes a decimal comma
// (German, Portuguese, Spanish, French, Italian, Dutch, Polish, Russian, Turkish): the numbers
// that decide nothing by themselves are read so. A name English shares counts as English.
bool headerImpliesDecimalComma(const std::vector<std::string>& names);

} // namespace borvel
