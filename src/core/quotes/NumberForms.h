#pragma once
// How a file writes its numbers, the decimal mark and the digit grouping, decided by all of its
// number fields at once.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace borvel {

struct NumberFormat {
    char decimal = '.';
    std::string grouping; // "" for none
};

// A number field without its decoration: a currency sign before or after it ("$3204.40",
// "3204,40 €"), and a K, M, B or T after it that scales it by a thousand, a million, a
// billion or a trillion ("221.74K", "1,11M"), or a percent sign.
struct UndecoratedNumber {
    std::string_view number;
    int exponent = 0; // the power of ten of the scale letter
    bool percent = false;
};
UndecoratedNumber undecorate(std::string_view field);

// The text of a number field for the conversion: its decoration dropped, the scale letter made
// an exponent ("221.74K" becomes "221.74e3", the same double as "221740"), the grouping removed
// and the decimal separator made a point. Writes into buffer and returns the view of it; a
// percentage is returned as it stands, for the conversion to name it.
std::string_view conversionText(std::string_view field, char decimalSeparator,
                                std::string_view grouping, std::string& buffer);

// True for a text that says there is no value: empty, "-", "null", "NA", "NaN" or "n/a" (in
// any case), with blanks around it or not.
bool isNoValueText(std::string_view field);

// The same for a field of the reader's every line: one that ends in a digit is decided by that
// byte, inline.
inline bool isMissingValue(std::string_view field) {
    return (field.empty() || field.back() < '0' || field.back() > '9') && isNoValueText(field);
}

// Gathers what the fields of a file tell of its number writing, and decides it. A mark that
// occurs twice in a number or before the other mark groups digits; a single mark with other
// than three digits after it separates decimals; blanks, no-break spaces and apostrophes
// between digits group them. A price like "108.841" alone decides nothing: the other fields of
// the file decide it, and where none does, the language of the header (a decimal comma for
// most European ones), else the mark that occurs is the decimal separator.
class NumberFormGuess {
public:
    // A field of a column read as a number.
    void add(std::string_view field, std::size_t line);

    // A field of a column that is not read: it counts only when written as a number that no
    // date or name is, with a percent sign or a K, M, B or T after it ("-0,18%", "13,20M").
    void addOther(std::string_view field, std::size_t line);

    // The writing of the numbers, or nothing when the fields contradict each other. A decimal
    // mark the user gave is taken, the other mark then grouping the digits.
    std::optional<NumberFormat> decide(bool commaLanguage,
                                       std::optional<char> decimalMark = std::nullopt) const;

    // How the fields contradict each other, for a guess that decides nothing: "'10,5' in line 3
    // has a decimal comma, '10.25' in line 2 a decimal point".
    std::string contradiction() const;

private:
    // What a field shows, with the first field that showed it.
    enum Sign {
        PointDecimal,
        CommaDecimal,
        PointGroups,
        CommaGroups,
        PointSeen,
        CommaSeen,
        BlankGroups,
        SignCount
    };
    struct Witness {
        std::string field;
        std::size_t line = 0;
        bool seen = false;
    };
    // The number v of a field (the field without its decoration) speaks.
    void addNumber(std::string_view v, std::string_view field, std::size_t line);
    void note(Sign sign, std::string_view field, std::size_t line);
    std::optional<std::pair<Sign, Sign>> conflict() const;
    NumberFormat format(bool commaLanguage) const;

    Witness m_witnesses[SignCount];
    std::string m_blankGrouping;
};

} // namespace borvel
