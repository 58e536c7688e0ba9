// Reads the date and time fields of a quote line in the forms the detector knows.
#include "MonthNames.h"
#include "QuoteLayout.h"
#include "TrimBlanks.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace borvel {

namespace {

// Empty text is refused, so a missing part such as the day in "2024-01-" fails here and needs no
// check of its own. Signs and blanks fail too.
bool allDigits(std::string_view text) noexcept {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Callers check the digits and bound the length first: nothing here guards against other
// characters or overflow, and empty text would give 0.
int digitsValue(std::string_view text) noexcept {
    int value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

int daysInMonth(int year, int month) noexcept {
    static constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month indexes the table, so it must already be 1 to 12.
    return month == 2 && leap ? 29 : Days[static_cast<std::size_t>(month - 1)];
}

// A two-digit year: 00 to 69 are the 2000s, 70 to 99 the 1900s, as spreadsheets read them.
int fullYear(int year) noexcept {
    return year < 70 ? 2000 + year : 1900 + year;
}

bool validDate(int year, int month, int day) noexcept {
    // The order matters: the month's range is tested before daysInMonth uses it as an index. The
    // year's range keeps a stamp at fourteen digits.
    return year >= 1000 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

StampValue stampOf(int year, int month, int day, int hhmmss) noexcept {
    // The decimal digits read YYYYMMDDhhmmss: 2024-01-02 at 163000 gives 20240102163000, so later
    // moments have larger stamps. Starting from StampValue keeps the products out of int, which
    // fourteen digits would overflow where it has 32 bits.
    return (StampValue{year} * 10000 + month * 100 + day) * 1000000 + hhmmss;
}

// The civil date of a count of days since 1970-01-01 (the proleptic Gregorian calendar).
void civilFromDays(std::int64_t days, int& year, int& month, int& day) noexcept {
    // Moves day 0 to 0000-03-01. With years that begin in March the leap day comes last and shifts
    // no other month. Day 19724 becomes 739192.
    days += 719468;
    // An era is 400 years, 146097 days, after which the calendar repeats. The adjustment makes the
    // division round down for negative counts as well. 739192 lies in era 5, at day 8707 of it.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year, 0 to 399:
    // (8707 - 5) / 365 is 23.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and each run of five from there has 153 days. Day 307 of the
    // year gives index 10, which is January, and the next line makes it the 2nd.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February close a March year but belong to the next civil one: 23 + 2000 + 1 is
    // 2024.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Three numbers separated by mark: "2024-01-02", "02.01.2024", "1/2/2024".
bool threeParts(std::string_view text, char mark, std::string_view& a, std::string_view& b,
                std::string_view& c) noexcept {
    const std::size_t first = text.find(mark);
    if (first == std::string_view::npos)
        return false;
    const std::size_t second = text.find(mark, first + 1);
    // Exactly two marks are wanted; a third one refuses the text.
    if (second == std::string_view::npos || text.find(mark, second + 1) != std::string_view::npos)
        return false;
    a = text.substr(0, first);
    b = text.substr(first + 1, second - first - 1);
    c = text.substr(second + 1);
    // Either end may hold a four-digit year, so both are allowed four digits here, and the caller
    // narrows them to its form.
    return allDigits(a) && allDigits(b) && allDigits(c) && a.size() <= 4 && b.size() <= 2 &&
           c.size() <= 4;
}

// A date with the month by its name: "Jan 02, 2024", "02-Jan-2024", "2 janv. 2024",
// "02. Mär. 2024", "02-Jan-24": the name and two numbers between blanks, "-", ",", "/" or
// ".", a four-digit one the year; of two short ones the second is the year.
bool readMonthNameDate(std::string_view text, int& year, int& month, int& day) {
    std::string_view numbers[2];
    std::size_t numberCount = 0;
    month = 0;
    std::size_t start = 0;
    // Runs one step past the last character, so that the end of the text closes the last word as a
    // separator would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && std::string_view(" -,/.").find(text[i]) == std::string_view::npos)
            continue;
        const std::string_view word = text.substr(start, i - start);
        start = i + 1;
        // Neighbouring separators, as in "02, 2024", leave empty words between them.
        if (word.empty())
            continue;
        // A third number, or one longer than four digits, is not stored but goes on to the month
        // branch.
        if (allDigits(word) && numberCount < 2 && word.size() <= 4) {
            numbers[numberCount++] = word;
        } else {
            if (month != 0)
                return false;
            month = monthOfName(word);
            if (month == 0)
                return false;
        }
    }
    if (numberCount != 2 || month == 0)
        return false;
    const bool firstIsYear = numbers[0].size() == 4;
    const std::string_view yearText = firstIsYear ? numbers[0] : numbers[1];
    const std::string_view dayText = firstIsYear ? numbers[1] : numbers[0];
    // Three-digit numbers are refused here. Whether the day exists in its month is left to
    // validDate in readDateOnly.
    if (dayText.size() > 2 || (yearText.size() != 4 && yearText.size() != 2))
        return false;
    year = yearText.size() == 2 ? fullYear(digitsValue(yearText)) : digitsValue(yearText);
    day = digitsValue(dayText);
    return true;
}

// Two numbers separated by mark: "01.2024", "2024-01".
bool twoParts(std::string_view text, char mark, std::string_view& a, std::string_view& b) {
    const std::size_t at = text.find(mark);
    if (at == std::string_view::npos)
        return false;
    a = text.substr(0, at);
    b = text.substr(at + 1);
    // A second mark would stay inside b and fail the digit test, so "01.02.2024" is not taken for
    // two parts.
    return allDigits(a) && allDigits(b);
}

// Each form only fills year, month and day; the shared check at the end decides whether they make
// a date. stamp is written on success alone, while slash is filled by the day-and-month forms even
// if the date then proves impossible.
bool readDateOnly(std::string_view text, DateForm form, bool dayFirst, StampValue& stamp,
                  SlashParts& slash, int hhmmss) {
    std::string_view a;
    std::string_view b;
    std::string_view c;
    int year = 0;
    int month = 0;
    int day = 0;
    switch (form) {
    case DateForm::Compact:
        if (text.size() != 8 || !allDigits(text))
            return false;
        year = digitsValue(text.substr(0, 4));
        month = digitsValue(text.substr(4, 2));
        day = digitsValue(text.substr(6, 2));
        break;
    case DateForm::DashYmd:
    case DateForm::DotYmd:
    case DateForm::SlashYmd: {
        const char mark = form == DateForm::DashYmd ? '-' : form == DateForm::DotYmd ? '.' : '/';
        // threeParts has already held the month to two digits.
        if (!threeParts(text, mark, a, b, c) || a.size() != 4 || c.size() > 2)
            return false;
        year = digitsValue(a);
        month = digitsValue(b);
        day = digitsValue(c);
        break;
    }
    case DateForm::DotDmy:
    case DateForm::DashDmy:
    case DateForm::SlashMdy:
    case DateForm::SlashDmy:
    case DateForm::DotDmyShort:
    case DateForm::DashDmyShort:
    case DateForm::SlashMdyShort:
    case DateForm::SlashDmyShort: {
        // The same three parts with a year of four digits or of two.
        const bool shortYear = form == DateForm::DotDmyShort || form == DateForm::DashDmyShort ||
                               form == DateForm::SlashMdyShort || form == DateForm::SlashDmyShort;
        const char mark = form == DateForm::DotDmy || form == DateForm::DotDmyShort     ? '.'
                          : form == DateForm::DashDmy || form == DateForm::DashDmyShort ? '-'
                                                                                        : '/';
        if (!threeParts(text, mark, a, b, c) || a.size() > 2 || c.size() != (shortYear ? 2u : 4u))
            return false;
        year = shortYear ? fullYear(digitsValue(c)) : digitsValue(c);
        // Both numbers are handed out in the order of the text, before it is settled which one is
        // the month.
        slash.first = digitsValue(a);
        slash.second = digitsValue(b);
        // dayFirst overrides only the month-first slash forms: "03/04/2024" as SlashMdy is 4
        // March, and with dayFirst 3 April.
        const bool monthFirst =
            (form == DateForm::SlashMdy || form == DateForm::SlashMdyShort) && !dayFirst;
        month = monthFirst ? slash.first : slash.second;
        day = monthFirst ? slash.second : slash.first;
        break;
    }
    case DateForm::CompactShort:
        if (text.size() != 6 || !allDigits(text))
            return false;
        year = fullYear(digitsValue(text.substr(0, 2)));
        month = digitsValue(text.substr(2, 2));
        day = digitsValue(text.substr(4, 2));
        break;
    case DateForm::MonthName:
        if (!readMonthNameDate(text, year, month, day))
            return false;
        break;
    case DateForm::DotMonthYear:
        if (!twoParts(text, '.', a, b) || a.size() > 2 || b.size() != 4)
            return false;
        year = digitsValue(b);
        month = digitsValue(a);
        // A month without a day is stamped with its first day.
        day = 1;
        break;
    case DateForm::DashYearMonth:
        if (!twoParts(text, '-', a, b) || a.size() != 4 || b.size() > 2)
            return false;
        year = digitsValue(a);
        month = digitsValue(b);
        day = 1;
        break;
    case DateForm::UnixSeconds:
    case DateForm::UnixMillis: {
        // Fifteen digits keep the sum below well within 64 bits; a year too far off is refused
        // later by validDate.
        if (!allDigits(text) || text.size() > 15)
            return false;
        std::int64_t seconds = 0;
        for (const char digit : text)
            seconds = seconds * 10 + (digit - '0');
        if (form == DateForm::UnixMillis)
            seconds /= 1000;
        civilFromDays(seconds / 86400, year, month, day);
        // The time comes from the number itself and replaces the one passed in: 1704213000 leaves
        // 59400 seconds in the day, which is 163000.
        const std::int64_t inDay = seconds % 86400;
        hhmmss = static_cast<int>(inDay / 3600 * 10000 + inDay / 60 % 60 * 100 + inDay % 60);
        break;
    }
    }
    if (!validDate(year, month, day))
        return false;
    stamp = stampOf(year, month, day, hhmmss);
    return true;
}

// 0 for a time that ends in AM, 12 for PM (in any case), -1 for one without.
int halfDayOf(std::string_view field) noexcept {
    if (field.size() < 2)
        return -1;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "PM" and "pm" compare
    // alike.
    const char mark = static_cast<char>(field[field.size() - 2] | 0x20);
    const char m = static_cast<char>(field.back() | 0x20);
    if (m != 'm' || (mark != 'a' && mark != 'p'))
        return -1;
    return mark == 'a' ? 0 : 12;
}

} // namespace

// hhmmss counts only when the result is true: a refused half-day time may already have changed it.
bool readTime(std::string_view field, TimeForm form, int& hhmmss) {
    field = trimBlanks(field);
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (form == TimeForm::Compact) {
        if (field.size() != 6 || !allDigits(field))
            return false;
        hours = digitsValue(field.substr(0, 2));
        minutes = digitsValue(field.substr(2, 2));
        seconds = digitsValue(field.substr(4, 2));
    } else if (form == TimeForm::HourMinute) {
        if (field.size() < 3 || field.size() > 4 || !allDigits(field))
            return false;
        // The last two digits are the minutes, so "930" is 9:30 and "1600" is 16:00.
        hours = digitsValue(field.substr(0, field.size() - 2));
        minutes = digitsValue(field.substr(field.size() - 2));
    } else if (form == TimeForm::Colon) {
        // "4:00 PM": the hours of the clock's half day, 12 standing for 0.
        const int halfDay = halfDayOf(field);
        if (halfDay >= 0) {
            // The rest is read again as a plain clock time, which also checks its minutes and
            // seconds.
            if (!readTime(trimBlanks(field.substr(0, field.size() - 2)), form, hhmmss))
                return false;
            const int hour = hhmmss / 10000;
            if (hour < 1 || hour > 12)
                return false;
            // 12:30 AM becomes 3000 (00:30:00), 12:30 PM stays 123000, and 4:00 PM becomes 160000.
            hhmmss = (hour % 12 + halfDay) * 10000 + hhmmss % 10000;
            return true;
        }
        // H:MM, HH:MM, HH:MM:SS, with fractions of a second or a zone mark after it dropped.
        const std::size_t cut = field.find_first_of(".,+Z", field.find(':'));
        if (cut != std::string_view::npos)
            field = field.substr(0, cut);
        const std::size_t first = field.find(':');
        if (first == std::string_view::npos || first == 0 || first > 2)
            return false;
        const std::string_view h = field.substr(0, first);
        const std::string_view rest = field.substr(first + 1);
        const std::string_view m = rest.substr(0, 2);
        if (!allDigits(h) || m.size() != 2 || !allDigits(m))
            return false;
        hours = digitsValue(h);
        minutes = digitsValue(m);
        if (rest.size() > 2) {
            const std::string_view s = rest.substr(2);
            // What follows the minutes must be exactly a colon and two digits.
            if (s.size() != 3 || s[0] != ':' || !allDigits(s.substr(1)))
                return false;
            seconds = digitsValue(s.substr(1));
        }
    } else {
        return false;
    }
    if (hours > 23 || minutes > 59 || seconds > 59)
        return false;
    hhmmss = hours * 10000 + minutes * 100 + seconds;
    return true;
}

bool readDate(std::string_view field, DateForm form, bool dayFirst, bool withTime,
              StampValue& stamp, SlashParts& slash) {
    field = trimBlanks(field);
    int hhmmss = 0;
    if (withTime) {
        const std::size_t cut = field.find_first_of(" T");
        if (cut == std::string_view::npos)
            return false;
        const std::string_view time = trimBlanks(field.substr(cut + 1));
        // The colon form is tried first, then six bare digits, as in "20240102 163000".
        if (!readTime(time, TimeForm::Colon, hhmmss) && !readTime(time, TimeForm::Compact, hhmmss))
            return false;
        field = field.substr(0, cut);
    }
    // Without a time the stamp is that of midnight. A Unix form sets its own time in either case.
    return readDateOnly(field, form, dayFirst, stamp, slash, hhmmss);
}

} // namespace borvel
