#pragma once
// Small letters for the names in quote files: header names and month names, in the Latin and
// Cyrillic scripts, read from UTF-8 code point by code point.

#include <cstddef>
#include <string>
#include <string_view>

namespace borvel {

// The code point of the UTF-8 sequence at text[i], advancing i past it; a byte that starts no
// valid sequence stands for itself.
char32_t nextCodePoint(std::string_view text, std::size_t& i);

// The small letter of a capital in ASCII, Latin-1, Latin Extended-A (the Polish and Turkish
// letters) and Cyrillic; other code points are their own.
char32_t lowerCase(char32_t code);

// The text in small letters.
std::string lowerCaseText(std::string_view text);

} // namespace borvel
