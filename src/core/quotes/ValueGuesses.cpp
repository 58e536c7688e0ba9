// Guesses of what the values of a column or the lines of a window are: their separator,
// dates, times and numbers.
#include "ValueGuesses.h"

#include "NumberForms.h"
#include "TrimBlanks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace borvel {

// Multiplying across avoids fractions: 2 of 3 passes with 6 >= 6, 3 of 5 fails with 9 < 10.
// Nothing fitting is never enough, even out of nothing.
bool mostly(std::size_t fitting, std::size_t all) noexcept {
    return fitting > 0 && fitting * 3 >= all * 2;
}

// For each candidate the map counts how many lines were cut into each number of fields. The first
// candidate whose commonest number passes is returned, even if a later one would cut more lines
// alike.
std::optional<char> chooseSeparator(const std::vector<std::string_view>& lines) {
    for (const char separator : {'\t', ';', '|', ','}) {
        FieldSplitter splitter(separator);
        std::map<std::size_t, std::size_t> counts;
        for (const std::string_view line : lines)
            ++counts[splitter.split(line).size()];
        // The map runs from few fields to many and max_element keeps the first of equals, so a tie
        // goes to the smaller number of fields.
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        // With ten lines, seven that agree are enough (21 >= 20) and six are not (18 < 20).
        // Agreement on a single field means no cut at all.
        if (most->first >= 2 && mostly(most->second, lines.size()))
            return separator;
    }
    return std::nullopt;
}

namespace {

// The forms left to try when the user chose year, month, day. The Unix counts stay among them,
// having no written order that could contradict the choice.
bool isYearFirst(DateForm form) noexcept {
    switch (form) {
    case DateForm::Compact:
    case DateForm::DashYmd:
    case DateForm::DotYmd:
    case DateForm::SlashYmd:
    case DateForm::UnixSeconds:
    case DateForm::UnixMillis:
    case DateForm::CompactShort:
    case DateForm::DashYearMonth:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<DateGuess> guessDates(const std::vector<std::string_view>& values, DateOrder order) {
    if (values.empty())
        return std::nullopt;
    // Six digits are tried last as a date (YYMMDD): they are a time or a volume more often.
    static constexpr std::array<DateForm, 16> Forms = {
        DateForm::Compact,     DateForm::DashYmd,      DateForm::DotYmd,
        DateForm::SlashYmd,    DateForm::DotDmy,       DateForm::DashDmy,
        DateForm::SlashMdy,    DateForm::UnixSeconds,  DateForm::UnixMillis,
        DateForm::DotDmyShort, DateForm::DashDmyShort, DateForm::SlashMdyShort,
        DateForm::MonthName,   DateForm::DotMonthYear, DateForm::DashYearMonth,
        DateForm::CompactShort};
    // Every form is tried as a bare date before any is tried with a time behind it, and the first
    // that reads enough values wins. The order of Forms therefore decides between forms that fit
    // the same values.
    for (const bool withTime : {false, true}) {
        for (const DateForm form : Forms) {
            const bool unix = form == DateForm::UnixSeconds || form == DateForm::UnixMillis;
            // A Unix count already includes the time of day, so it is tried in the first round
            // only.
            if ((unix && withTime) || (order == DateOrder::YearMonthDay && !isYearFirst(form)))
                continue;
            // A given order of day and month settles the slash forms alone; the dotted, dashed and
            // other forms are still tried as they are.
            const bool slashOrderGiven =
                isMonthFirstSlash(form) &&
                (order == DateOrder::DayMonthYear || order == DateOrder::MonthDayYear);
            const bool dayFirstGiven = order == DateOrder::DayMonthYear;
            std::size_t fitting = 0;
            bool firstAbove12 = false;
            bool secondAbove12 = false;
            for (const std::string_view value : values) {
                const std::string_view v = trimBlanks(value);
                if (unix) {
                    // Seconds have 9 to 11 digits for the years 1973 to 5138, milliseconds 12
                    // or 13; an eight-digit number is a YYYYMMDD date.
                    const std::size_t digits = v.size();
                    const bool fits = form == DateForm::UnixSeconds ? digits >= 9 && digits <= 11
                                                                    : digits >= 12 && digits <= 13;
                    if (!fits)
                        continue;
                }
                StampValue stamp = 0;
                // Made anew for each value, so the parts of one date cannot count for the next.
                SlashParts slash;
                // Day-first reading accepts what either order accepts, when the parts allow it.
                const bool read = slashOrderGiven
                                      ? readDate(v, form, dayFirstGiven, withTime, stamp, slash)
                                      : readDate(v, form, false, withTime, stamp, slash) ||
                                            (isMonthFirstSlash(form) &&
                                             readDate(v, form, true, withTime, stamp, slash));
                if (!read)
                    continue;
                ++fitting;
                // A part above 12 cannot be a month. One such value is enough to settle the order
                // for the whole column.
                firstAbove12 = firstAbove12 || slash.first > 12;
                secondAbove12 = secondAbove12 || slash.second > 12;
            }
            if (!mostly(fitting, values.size()))
                continue;
            DateGuess guess{form, withTime, false, true};
            if (slashOrderGiven) {
                guess.dayFirst = dayFirstGiven;
                guess.form = dayFirstGiven ? dayFirstTwin(form) : form;
            } else if (isMonthFirstSlash(form)) {
                if (firstAbove12 && secondAbove12)
                    continue; // neither order reads every value
                // 25/03/2024 makes the column day-first and 03/25/2024 month-first. If all values
                // are like 03/04/2024, month-first is taken and dayOrderKnown is false, which
                // marks the order as assumed.
                guess.dayFirst = firstAbove12;
                guess.form = firstAbove12 ? dayFirstTwin(form) : form;
                guess.dayOrderKnown = firstAbove12 || secondAbove12;
            }
            return guess;
        }
    }
    return std::nullopt;
}

std::optional<TimeForm> guessTimes(const std::vector<std::string_view>& values, bool hourMinute) {
    if (values.empty())
        return std::nullopt;
    // HourMinute stands last, so the break skips nothing but that form.
    for (const TimeForm form : {TimeForm::Compact, TimeForm::Colon, TimeForm::HourMinute}) {
        if (form == TimeForm::HourMinute && !hourMinute)
            break;
        int hhmmss = 0;
        const auto fitting = std::count_if(values.begin(), values.end(), [&](std::string_view v) {
            return readTime(v, form, hhmmss);
        });
        if (mostly(static_cast<std::size_t>(fitting), values.size()))
            return form;
    }
    return std::nullopt;
}

// Checks only which characters occur, not their order: 1-2 passes once undecorated. It picks out
// likely numbers and does not replace parsing them.
bool looksNumeric(std::string_view field) {
    const UndecoratedNumber number = undecorate(field);
    if (number.percent)
        return false; // a change in percent is no price
    field = number.number;
    bool digit = false;
    // C2 A0 is the no-break space in UTF-8. Both bytes are passed over together, since neither is
    // in the accepted set by itself.
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '\xC2' && i + 1 < field.size() && field[i + 1] == '\xA0')
            ++i;
        else if (!std::strchr("+-.,' eE", c))
            return false;
    }
    // Signs, points or blanks alone, and an empty field, are no number.
    return digit;
}

} // namespace borvel
