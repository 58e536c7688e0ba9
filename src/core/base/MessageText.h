#pragma once
// How a message of the engine is shown to a person, on a terminal or in a dialog.

#include <cstddef>
#include <string>
#include <string_view>

namespace borvel {

// The characters of a quoted field that a message shows; the rest is left out with "…".
inline constexpr std::size_t ShownFieldCharacters = 200;

// The message made safe to show: a control character other than tab, a C1 control and a byte
// that is no part of valid UTF-8 are written as \xHH, so that a crafted file cannot send escape
// sequences to the terminal; and a quoted field (the text between the message's first quote
// character, ' or ", and its last one) of more than ShownFieldCharacters characters is cut there
// with "…", so that the reason after it still shows. A message without such bytes and fields is
// returned as it is. Files and JSON output keep the full message.
std::string displayMessage(std::string_view message);

} // namespace borvel
