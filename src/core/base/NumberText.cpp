#include "NumberText.h"

#include "Errors.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace borvel {

namespace {

// The exponent's digits are read only while its value stays below this limit; a digit after that
// point is left over and makes the text malformed (1E4999 is read, 1E5000 is malformed).
constexpr int ExponentLimit = 500;

constexpr std::size_t NotFound = std::string_view::npos;

// A text that fits the number syntax, taken apart.
struct NumberShape {
    bool negative = false;
    // From the first digit or separator up to the end of the exponent, without the sign or the
    // blanks: the part that is handed to the decimal-to-binary conversion.
    std::string_view body;
    std::size_t separatorAt = NotFound; // position of the decimal separator within body
    std::string_view integerDigits;
    std::string_view fractionDigits;
    int exponent = 0;

    bool hasDigits() const { return !integerDigits.empty() || !fractionDigits.empty(); }
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipDigits(const char* pos, const char* end) {
    while (pos != end && isDigit(*pos)) {
        ++pos;
    }
    return pos;
}

// Only the space character is a blank: a tab next to a number makes it malformed.
const char* skipBlanks(const char* pos, const char* end) {
    while (pos != end && *pos == ' ') {
        ++pos;
    }
    return pos;
}

// Reads an optional sign and the exponent's digits from pos; returns the position after them.
const char* scanExponent(const char* pos, const char* end, int& exponent) {
    bool negative = false;
    if (pos != end && (*pos == '+' || *pos == '-')) {
        negative = *pos == '-';
        ++pos;
    }
    int value = 0; // an exponent mark without digits means exponent 0
    while (pos != end && isDigit(*pos) && value < ExponentLimit) {
        value = value * 10 + (*pos - '0');
        ++pos;
    }
    exponent = negative ? -value : value;
    return pos;
}

// One pass over the text: blanks, sign, digits, separator and digits (at least one character of
// these two), exponent, blanks, end. No thousands separator is accepted anywhere. Returns false
// when the text does not fit.
bool scanNumber(std::string_view text, char separator, NumberShape& shape) {
    const char* const end = text.data() + text.size();
    const char* pos = skipBlanks(text.data(), end);
    if (pos != end && (*pos == '+' || *pos == '-')) {
        shape.negative = *pos == '-';
        ++pos;
    }
    const char* const bodyStart = pos;
    pos = skipDigits(pos, end);
    shape.integerDigits = std::string_view(bodyStart, pos - bodyStart);
    if (pos != end && *pos == separator) {
        shape.separatorAt = pos - bodyStart;
        const char* const fractionStart = ++pos;
        pos = skipDigits(pos, end);
        shape.fractionDigits = std::string_view(fractionStart, pos - fractionStart);
    }
    if (pos == bodyStart) {
        return false; // a sign alone, or nothing at all
    }
    if (pos != end && (*pos == 'E' || *pos == 'e')) {
        pos = scanExponent(pos + 1, end, shape.exponent);
    }
    shape.body = std::string_view(bodyStart, pos - bodyStart);
    return skipBlanks(pos, end) == end;
}

[[noreturn]] void throwMalformed(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

template <typename Real> std::errc convertPlain(std::string_view plain, Real& value) {
    return std::from_chars(plain.data(), plain.data() + plain.size(), value).ec;
}

// Converts the body of a well-formed text. std::from_chars knows only "." as the decimal point,
// so a body with another separator is converted from a copy with the separator replaced; the
// copy lives on the stack for any number of ordinary length. The syntax has been checked, so
// from_chars reads the same digits and exponent (it stops by itself at an exponent mark without
// digits, which leaves the exponent 0).
template <typename Real>
std::errc convertBody(const NumberShape& shape, char separator, Real& value) {
    if (shape.separatorAt == NotFound || separator == '.') {
        return convertPlain(shape.body, value);
    }
    constexpr std::size_t StackCopy = 64;
    if (shape.body.size() <= StackCopy) {
        std::array<char, StackCopy> copy;
        std::copy(shape.body.begin(), shape.body.end(), copy.begin());
        copy[shape.separatorAt] = '.';
        return convertPlain(std::string_view(copy.data(), shape.body.size()), value);
    }
    std::string copy(shape.body);
    copy[shape.separatorAt] = '.';
    return convertPlain(copy, value);
}

// Accumulates a run of digits into mantissa; false once it holds more than an exact double can.
bool appendDigits(std::string_view digits, std::uint64_t& mantissa) {
    constexpr std::uint64_t ExactLimit = std::uint64_t{1} << 53;
    for (const char digit : digits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
        if (mantissa > ExactLimit) {
            return false;
        }
    }
    return true;
}

// The common case without from_chars: when the digits, read as an integer, are at most 2^53 and
// the power of ten is at most 22 in magnitude, both are exact doubles, and a single IEEE
// multiplication or division, rounding to nearest, gives the correctly rounded value, the one
// from_chars gives too. Nearly every price and volume fits. False when the text needs from_chars.
bool convertExactly(const NumberShape& shape, double& value) {
    static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double");
    static constexpr double ExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr long long MaxExactPower = 22;
    std::uint64_t mantissa = 0;
    if (!appendDigits(shape.integerDigits, mantissa) ||
        !appendDigits(shape.fractionDigits, mantissa)) {
        return false;
    }
    if (mantissa == 0) {
        value = 0; // zeros only, or a lone separator
        return true;
    }
    const long long power = shape.exponent - static_cast<long long>(shape.fractionDigits.size());
    if (power < -MaxExactPower || power > MaxExactPower) {
        return false;
    }
    const auto digits = static_cast<double>(mantissa);
    value = power >= 0 ? digits * ExactPowers[power] : digits / ExactPowers[-power];
    return true;
}

// The usual price or volume in one pass: an optional minus, digits with at most one separator
// among or before them, no blanks, no exponent, and at most 15 digits, which an integer below
// 2^53 holds exactly. Its value is then the digits divided by an exact power of ten, as
// convertExactly reads them too. False for any other text, which the full reading takes.
bool readPlainDecimal(std::string_view text, char separator, double& value) {
    static constexpr double ExactPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int MaxDigits = 15;
    const char* pos = text.data();
    const char* const end = pos + text.size();
    const bool negative = pos != end && *pos == '-';
    pos += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1; // the digits after the separator; -1 before one
    for (; pos != end; ++pos) {
        const char c = *pos;
        if (isDigit(c)) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            fraction += fraction >= 0 ? 1 : 0;
        } else if (c == separator && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > MaxDigits)
        return false;
    const double magnitude = static_cast<double>(mantissa) / ExactPowers[std::max(fraction, 0)];
    value = negative ? -magnitude : magnitude;
    return true;
}

// The power of ten of the first significant digit. Only asked for when the conversion found the
// value out of range, which a text of zeros never is, so there is such a digit.
long long leadingPowerOfTen(const NumberShape& shape) {
    const std::size_t first = shape.integerDigits.find_first_not_of('0');
    if (first != NotFound) {
        return shape.exponent + static_cast<long long>(shape.integerDigits.size() - first) - 1;
    }
    const std::size_t firstFraction = shape.fractionDigits.find_first_not_of('0');
    return shape.exponent - static_cast<long long>(firstFraction) - 1;
}

// The value of a well-formed text at extended precision. A value beyond the extended range counts
// as malformed; one too small for it becomes zero.
Extended toExtended(std::string_view text, const NumberShape& shape, char separator) {
    Extended value = 0;
    if (shape.hasDigits() && convertBody(shape, separator, value) != std::errc()) {
        // Out of range either way: tell the huge from the tiny by the decimal magnitude.
        if (leadingPowerOfTen(shape) >= 0) {
            throwMalformed(text);
        }
        value = 0;
    }
    return shape.negative ? -value : value;
}

NumberShape wellFormed(std::string_view text, char separator) {
    NumberShape shape;
    if (!scanNumber(text, separator, shape)) {
        throwMalformed(text);
    }
    return shape;
}

constexpr int SignificantDigits = 18;
constexpr int Decimals = 3;

// The first 18 significant digits of a magnitude, rounded to nearest, and the power of ten of the
// first of them. glibc's printf converts the binary value exactly before it rounds.
std::string significantDigits(Extended magnitude, int& power) {
    std::array<char, 32> printed{}; // "d.ddddddddddddddddde+xxxx"
    const int length =
        std::snprintf(printed.data(), printed.size(), "%.*Le", SignificantDigits - 1, magnitude);
    std::string digits(1, printed[0]);
    digits.append(printed.data() + 2, SignificantDigits - 1);
    const char* mark = printed.data() + SignificantDigits + 1; // the 'e'
    std::from_chars(mark + 2, printed.data() + length, power);
    if (mark[1] == '-') {
        power = -power;
    }
    return digits;
}

// Adds one to the number that a string of decimal digits spells.
void incrementDigits(std::string& digits) {
    auto digit = digits.rbegin();
    for (; digit != digits.rend() && *digit == '9'; ++digit) {
        *digit = '0';
    }
    if (digit == digits.rend()) {
        digits.insert(digits.begin(), '1');
    } else {
        ++*digit;
    }
}

// The magnitude's decimal digits with exactly three decimals and no separators ("1234568" for
// 1234.5678; at least four digits). The value is first brought to 18 significant digits, and the
// cut to three decimals is then decided on those decimal digits, a remaining half going away from
// zero: the double 1.0585 lies a hair below the half in binary but reads 1.05850000000000000, so
// it shows as 1.059. Digits beyond the 18th are zeros, however large the value.
std::string decimalDigits3(Extended magnitude) {
    int power = 0;
    const std::string significant = significantDigits(magnitude, power);
    // How many digits lie at or above the third decimal.
    const long long kept = static_cast<long long>(power) + 1 + Decimals;
    std::string digits;
    if (kept > 0) {
        digits = significant.substr(
            0, static_cast<std::size_t>(std::min<long long>(kept, SignificantDigits)));
        digits.append(static_cast<std::size_t>(kept) - digits.size(), '0');
    }
    const bool roundUp =
        kept >= 0 && kept < SignificantDigits && significant[static_cast<std::size_t>(kept)] >= '5';
    if (digits.size() < Decimals + 1) {
        digits.insert(0, Decimals + 1 - digits.size(), '0');
    }
    if (roundUp) {
        incrementDigits(digits);
    }
    return digits;
}

// Inserts the separator between the groups of three digits, counted from the right.
std::string grouped(std::string_view digits, const std::string& separator) {
    if (separator.empty()) {
        return std::string(digits);
    }
    std::string result;
    std::size_t groupLength = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (std::size_t pos = 0; pos < digits.size(); pos += groupLength, groupLength = 3) {
        if (pos > 0) {
            result += separator;
        }
        result.append(digits.substr(pos, groupLength));
    }
    return result;
}

// "%.3f" with the digits before the separator grouped by thousandsSeparator (empty: no grouping).
std::string formatDecimal3(Extended value, char decimalSeparator,
                           const std::string& thousandsSeparator) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    const std::string digits = decimalDigits3(std::fabs(value));
    const std::string_view all(digits);
    const std::string_view integerPart = all.substr(0, all.size() - Decimals);
    std::string result;
    // A value that rounds to zero shows no sign.
    if (std::signbit(value) && digits.find_first_not_of('0') != NotFound) {
        result += '-';
    }
    result += grouped(integerPart, thousandsSeparator);
    result += decimalSeparator;
    result.append(all.substr(all.size() - Decimals));
    return result;
}

} // namespace

Extended textToExtended(std::string_view text, const FormatSettings& settings) {
    return toExtended(text, wellFormed(text, settings.decimalSeparator), settings.decimalSeparator);
}

double textToDouble(std::string_view text, const FormatSettings& settings) {
    double plain = 0;
    if (readPlainDecimal(text, settings.decimalSeparator, plain))
        return plain;
    const NumberShape shape = wellFormed(text, settings.decimalSeparator);
    double value = 0;
    if (!convertExactly(shape, value) &&
        convertBody(shape, settings.decimalSeparator, value) != std::errc()) {
        // Beyond the range of a double: the extended conversion tells an overflow from a value
        // beyond even the extended range, and rounds a tiny value to a denormal or zero.
        return storeDouble(toExtended(text, shape, settings.decimalSeparator));
    }
    return shape.negative ? -value : value;
}

std::string formatInt(std::int64_t value) {
    std::array<char, 24> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

std::string formatFixed3(Extended value, const FormatSettings& settings) {
    return formatDecimal3(value, settings.decimalSeparator, std::string());
}

std::string formatNumber3(Extended value, const FormatSettings& settings) {
    return formatDecimal3(value, settings.decimalSeparator, settings.thousandsSeparator);
}

} // namespace borvel
