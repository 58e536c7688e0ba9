#pragma once
// The blanks around a field's text, which the date, time and number readers pass over.

#include <string_view>

namespace borvel {

// Spaces and tabs at both ends dropped.
inline std::string_view trimBlanks(std::string_view text) noexcept {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace borvel
