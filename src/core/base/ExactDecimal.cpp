#include "ExactDecimal.h"

#include "Errors.h"
#include "NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace borvel {

namespace {

constexpr int FractionDigits = 18;
constexpr int MaxDigits = 36; // below 10^18 in units of 10^-18

constexpr std::array<ExactUnits, MaxDigits + 1> PowersOfTen = [] {
    std::array<ExactUnits, MaxDigits + 1> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i)
        table[i] = table[i - 1] * 10;
    return table;
}();

[[noreturn]] void throwOutOfRange(std::string_view what, std::string_view text) {
    throw EExactRange("Exact counting takes decimals with at most 18 digits after the point and a "
                      "magnitude below 10^18; " +
                      std::string(what) + " '" + std::string(text) + "' is not one");
}

// The digits of a decimal, without the point, and the power of ten they are to be multiplied
// by; what reads them drops leading and trailing zeros.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

// digits * 10^exponent in units, or false when it is no exact decimal of the range.
bool toUnits(DecimalDigits decimal, ExactUnits& units) {
    std::string& d = decimal.digits;
    const std::size_t first = d.find_first_not_of('0');
    if (first == std::string::npos) {
        units = 0;
        return true;
    }
    d.erase(0, first);
    while (d.back() == '0') {
        d.pop_back();
        ++decimal.exponent;
    }
    const long shift = decimal.exponent + FractionDigits;
    if (shift < 0 || static_cast<long>(d.size()) + shift > MaxDigits)
        return false;
    ExactUnits value = 0;
    for (const char c : d)
        value = value * 10 + (c - '0');
    value *= PowersOfTen[static_cast<std::size_t>(shift)];
    units = decimal.negative ? -value : value;
    return true;
}

// Blanks, sign, digits, separator, digits, exponent, blanks: the number syntax, already checked.
DecimalDigits digitsOfText(std::string_view text, char separator) {
    DecimalDigits decimal;
    std::size_t at = 0;
    const auto more = [&] { return at < text.size(); };
    while (more() && text[at] == ' ')
        ++at;
    if (more() && (text[at] == '+' || text[at] == '-'))
        decimal.negative = text[at++] == '-';
    while (more() && text[at] >= '0' && text[at] <= '9')
        decimal.digits += text[at++];
    if (more() && text[at] == separator) {
        ++at;
        while (more() && text[at] >= '0' && text[at] <= '9') {
            decimal.digits += text[at++];
            --decimal.exponent;
        }
    }
    if (more() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = false;
        if (more() && (text[at] == '+' || text[at] == '-'))
            negative = text[at++] == '-';
        long exponent = 0;
        // The syntax reads the exponent's digits while its value stays below 500.
        while (more() && text[at] >= '0' && text[at] <= '9' && exponent < 500)
            exponent = exponent * 10 + (text[at++] - '0');
        decimal.exponent += negative ? -exponent : exponent;
    }
    return decimal;
}

} // namespace

ExactUnits exactOfText(std::string_view text, const FormatSettings& settings,
                       std::string_view what) {
    // The number syntax decides what a text is, and its conversion error is the one to give.
    static_cast<void>(textToExtended(text, settings));
    ExactUnits units = 0;
    if (!toUnits(digitsOfText(text, settings.decimalSeparator), units))
        throwOutOfRange(what, text);
    return units;
}

namespace {

// The powers of ten that a double holds exactly, up to those a short price needs.
constexpr std::array<double, 16> DoublePowers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A decimal of at most 15 significant digits that reads back as the double is the only one, so
// it is the value of the shortest text: n / 10^d for the fewest decimals d whose n reads back.
// n / 10^d in double arithmetic is the correctly rounded quotient of two exact doubles. False
// when no such decimal of at most 15 decimals and digits exists.
bool shortDecimalUnits(double value, ExactUnits& units) {
    constexpr double DigitLimit = 1e15;
    for (std::size_t decimals = 0; decimals < DoublePowers.size(); ++decimals) {
        // The nearest whole number of the scaled value is the only candidate; the check below
        // decides, so its own rounding does not matter.
        const double scaled = value * DoublePowers[decimals];
        if (!(std::fabs(scaled) < DigitLimit))
            return false;
        const auto whole = static_cast<std::int64_t>(scaled + std::copysign(0.5, scaled));
        if (static_cast<double>(whole) / DoublePowers[decimals] == value) {
            units = ExactUnits{whole} * PowersOfTen[FractionDigits - decimals];
            return true;
        }
    }
    return false;
}

} // namespace

ExactUnits exactOfDouble(double value) {
    ExactUnits units = 0;
    if (shortDecimalUnits(value, units))
        return units;
    // The shortest text is "d.ddde+XX": at most 17 digits, read straight into 64 bits.
    std::array<char, 32> text{};
    const char* const end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific)
            .ptr;
    const std::string_view shortest(text.data(), static_cast<std::size_t>(end - text.data()));
    const std::size_t mark = shortest.find('e');
    if (!std::isfinite(value) || mark == std::string_view::npos)
        throwOutOfRange("the price", shortest);
    std::uint64_t digits = 0;
    int count = 0;
    for (std::size_t at = value < 0 ? 1 : 0; at < mark; ++at) {
        if (shortest[at] == '.')
            continue;
        digits = digits * 10 + static_cast<std::uint64_t>(shortest[at] - '0');
        ++count;
    }
    int exponent = 0;
    std::from_chars(shortest.data() + mark + (shortest[mark + 1] == '+' ? 2 : 1), end, exponent);
    if (digits == 0)
        return 0;
    const int shift = exponent - (count - 1) + FractionDigits;
    if (shift < 0 || count + shift > MaxDigits)
        throwOutOfRange("the price", shortest);
    units = ExactUnits{digits} * PowersOfTen[static_cast<std::size_t>(shift)];
    return value < 0 ? -units : units;
}

std::string exactRatioText(const ExactInt& numerator, const ExactInt& denominator) {
    // The value in ones is numerator / (denominator * 10^18), in lowest terms top / bottom.
    ExactInt top = numerator;
    ExactInt bottom = denominator * ExactInt(ExactOne);
    const ExactInt common = boost::multiprecision::gcd(top, bottom);
    top /= common;
    bottom /= common;
    // A plain decimal when bottom divides a power of ten: 10^places / bottom scales top to it.
    ExactInt rest = bottom;
    ExactInt scale = 1;
    std::size_t places = 0;
    for (; rest % 10 == 0 || rest % 2 == 0 || rest % 5 == 0; ++places) {
        const int factor = rest % 10 == 0 ? 10 : rest % 2 == 0 ? 2 : 5;
        rest /= factor;
        scale *= 10 / factor;
    }
    if (rest != 1)
        return top.str() + "/" + bottom.str();
    const bool negative = top < 0;
    std::string digits = ExactInt(boost::multiprecision::abs(top) * scale).str();
    if (places == 0)
        return (negative ? "-" : "") + digits;
    if (digits.size() <= places)
        digits.insert(0, places - digits.size() + 1, '0');
    digits.insert(digits.size() - places, ".");
    return (negative ? "-" : "") + digits;
}

} // namespace borvel
