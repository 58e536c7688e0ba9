#pragma once
// The decimal and thousands separators that number conversion and formatting use.

#include <string>

namespace borvel {

struct FormatSettings {
    // One byte, as the quote files and the edits are single-byte text.
    char decimalSeparator = '.';
    // May be empty (no grouping) or several bytes (a UTF-8 no-break space, for instance).
    std::string thousandsSeparator;

    // The separators of the user's LC_NUMERIC locale, read without touching the process locale.
    // Falls back to "." and no grouping when the locale cannot be loaded.
    static FormatSettings fromUserLocale();
};

} // namespace borvel
