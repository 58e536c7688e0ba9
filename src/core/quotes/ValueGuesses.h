#pragma once
// Guesses of the layout detector: the separator of a window's lines, and the forms of dates,
// times and numbers a column of values holds.

#include "ImportChoices.h"
#include "QuoteLayout.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace borvel {

// Two values in three decide a column or a separator: a footer, a stray line or a malformed
// field does not hide the layout, and the reader then names the line that does not fit it.
bool mostly(std::size_t fitting, std::size_t all) noexcept;

// The separator that cuts the lines into one number of fields (two or more) most often: tab,
// ";" and "|" before ",", since a decimal comma inside a ";" or tab file would also cut it.
std::optional<char> chooseSeparator(const std::vector<std::string_view>& lines);

struct DateGuess {
    DateForm form = DateForm::Compact;
    bool withTime = false;
    bool dayFirst = false;
    bool dayOrderKnown = true;
};

// The date form that reads (mostly) every value, or nothing. The user's order of day, month and
// year, where given, decides the slash forms, or keeps the year-first forms alone.
std::optional<DateGuess> guessDates(const std::vector<std::string_view>& values,
                                    DateOrder order = DateOrder::Detected);

// The time form that reads the values; HHMM only where hourMinute allows it.
std::optional<TimeForm> guessTimes(const std::vector<std::string_view>& values, bool hourMinute);

// A field that looks like a number in some writing: digits with signs, points, commas,
// blanks, apostrophes or an exponent, and at least one digit, with a currency sign or a scale
// letter around them or not.
bool looksNumeric(std::string_view field);

} // namespace borvel
