#pragma once
// The names of the months in the languages of the header names, as dates write them
// ("Jan 02, 2024", "02-Jan-2024", "2 janv. 2024", "2 января 2024").

#include <string_view>

namespace borvel {

// The month (1 to 12) that a word names, in full or cut to three letters or more, in any case;
// 0 for a word that names none.
int monthOfName(std::string_view word);

} // namespace borvel
