#pragma once
// The names that quote files' headers give their columns, in the languages traders download in.

#include <string_view>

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

} // namespace borvel
