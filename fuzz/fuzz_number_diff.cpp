// Fuzz target, differential. The first byte picks the separators (FuzzSupport.h); the rest is a
// number text.
//
// Conversion. The text is parsed by this target's own reading of the number syntax, and its
// value taken from the C library's correctly rounded strtod and strtold (in the "C" locale that
// the process keeps). textToDouble must give exactly the correctly rounded double. textToExtended
// must give the nearest extended value for texts of up to 19 significant digits, and one at most
// a unit in the last place away beyond. storeDouble must round an extended value as the hardware
// does and overflow exactly where that reaches infinity; as the value has then been rounded
// twice, it may lie one unit in the last place from the correctly rounded double, and a value
// within half an extended unit below the double overflow edge may overflow. Malformed texts and
// values beyond the extended range raise EConvertError naming the whole text; values beyond a
// double raise EOverflow in textToDouble.
//
// "%.3f". The converted values, and an extended and a double taken from the input bytes, are
// formatted. The text must be the value's exact decimal expansion brought to 18 significant
// digits and then cut to three decimals, a remaining half going away from zero; "%.3n" must be
// the same text grouped by three; and textToExtended must read the text back as the extended
// value nearest to that decimal.

#include "Errors.h"
#include "Extended.h"
#include "FormatSettings.h"
#include "FuzzSupport.h"
#include "NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace borvel;
using fuzz::fail;
using fuzz::require;

// ---------------------------------------------------------------------------------------------
// The number syntax, read without the engine

struct Reading {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    int exponent = 0;

    bool hasDigits() const { return !integerDigits.empty() || !fractionDigits.empty(); }
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}
    bool at(char c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }
    bool atDigit() const {
        return m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9';
    }
    bool atEnd() const { return m_pos == m_text.size(); }
    char take() { return m_text[m_pos++]; }
    std::size_t pos() const { return m_pos; }
    void skip(char c) {
        while (at(c))
            ++m_pos;
    }
    std::string_view digits() {
        const std::size_t start = m_pos;
        while (atDigit())
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Blanks (spaces only), a sign, digits, the separator and digits (at least one character of the
// two), an exponent whose digits are read while its value is below 500, blanks, the end.
std::optional<Reading> readNumber(std::string_view text, char separator) {
    Scanner scan(text);
    Reading reading;
    scan.skip(' ');
    if (scan.at('+') || scan.at('-'))
        reading.negative = scan.take() == '-';
    const std::size_t mantissa = scan.pos();
    reading.integerDigits = scan.digits();
    if (scan.at(separator)) {
        scan.take();
        reading.fractionDigits = scan.digits();
    }
    if (scan.pos() == mantissa)
        return std::nullopt;
    if (scan.at('E') || scan.at('e')) {
        scan.take();
        bool negative = false;
        if (scan.at('+') || scan.at('-'))
            negative = scan.take() == '-';
        int value = 0;
        while (scan.atDigit() && value < 500)
            value = value * 10 + (scan.take() - '0');
        reading.exponent = negative ? -value : value;
    }
    scan.skip(' ');
    if (!scan.atEnd())
        return std::nullopt;
    return reading;
}

// The digits from the first to the last non-zero one.
std::size_t significantDigits(const Reading& reading) {
    const std::string digits =
        std::string(reading.integerDigits) + std::string(reading.fractionDigits);
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : digits.find_last_not_of('0') - first + 1;
}

// The reading written for the C library, which knows "." as its decimal point.
std::string cText(const Reading& reading) {
    std::string text = reading.negative ? "-" : "";
    text.append(reading.integerDigits);
    text += '.';
    text.append(reading.fractionDigits);
    text += 'e';
    text += std::to_string(reading.exponent);
    return text;
}

// ---------------------------------------------------------------------------------------------
// What a conversion did

enum class Kind { Value, Malformed, Overflow };

struct Outcome {
    Kind kind = Kind::Value;
    Extended value = 0;
    std::string message;
};

template <class Convert> Outcome outcomeOf(Convert&& convert) {
    Outcome outcome;
    try {
        outcome.value = convert();
    } catch (const EConvertError& error) {
        outcome.kind = Kind::Malformed;
        outcome.message = error.what();
    } catch (const EOverflow& error) {
        outcome.kind = Kind::Overflow;
        outcome.message = error.what();
    }
    return outcome;
}

// The message of the conversion error as what() carries it: a C string, so a text with a NUL
// byte in it shows only up to that byte.
std::string malformedMessage(std::string_view text) {
    const std::string message = "'" + std::string(text) + "' is not a valid floating point value";
    return message.substr(0, message.find('\0'));
}

template <class Real> bool identical(Real a, Real b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

template <class Real> bool neighbours(Real a, Real b) {
    return identical(a, b) || b == std::nextafter(a, Real(INFINITY)) ||
           b == std::nextafter(a, -Real(INFINITY));
}

void requireError(const Outcome& outcome, Kind kind, std::string_view message,
                  std::string_view rule, std::string_view text) {
    require(outcome.kind == kind && outcome.message == message, rule, text);
}

// ---------------------------------------------------------------------------------------------
// Conversion

struct Expected {
    Kind extendedKind = Kind::Value;
    Kind doubleKind = Kind::Value;
    Extended nearestExtended = 0;
    double nearestDouble = 0;
    std::size_t significant = 0;
};

Expected expectedConversion(const Reading& reading) {
    Expected expected;
    if (!reading.hasDigits()) { // a lone separator reads as 0
        expected.nearestExtended = reading.negative ? -0.0L : 0.0L;
        expected.nearestDouble = reading.negative ? -0.0 : 0.0;
        return expected;
    }
    const std::string text = cText(reading);
    expected.significant = significantDigits(reading);
    expected.nearestExtended = std::strtold(text.c_str(), nullptr);
    expected.nearestDouble = std::strtod(text.c_str(), nullptr);
    if (std::isinf(expected.nearestExtended))
        expected.extendedKind = expected.doubleKind = Kind::Malformed;
    else if (std::isinf(expected.nearestDouble))
        expected.doubleKind = Kind::Overflow;
    return expected;
}

void checkExtended(const Outcome& got, const Expected& expected, std::string_view text) {
    if (expected.extendedKind == Kind::Malformed) {
        requireError(got, Kind::Malformed, malformedMessage(text),
                     "a value beyond the extended range is malformed", text);
        return;
    }
    require(got.kind == Kind::Value, "textToExtended converts a well-formed text in range", text);
    const Extended nearest = expected.nearestExtended;
    if (nearest != 0 && std::fabs(nearest) < LDBL_MIN) {
        // Below the normal extended range the conversion may give up and flush to zero.
        require(neighbours(got.value, nearest) || identical(got.value, nearest * 0),
                "textToExtended of a tiny value is the nearest extended or zero", text);
    } else if (expected.significant <= 19) {
        require(identical(got.value, nearest),
                "textToExtended of up to 19 significant digits is the nearest extended", text);
    } else {
        require(neighbours(got.value, nearest),
                "textToExtended is within one unit in the last place", text);
    }
}

void checkDouble(const Outcome& got, const Expected& expected, std::string_view text) {
    if (expected.doubleKind == Kind::Malformed) {
        requireError(got, Kind::Malformed, malformedMessage(text),
                     "textToDouble of a value beyond the extended range is malformed", text);
    } else if (expected.doubleKind == Kind::Overflow) {
        requireError(got, Kind::Overflow, "Floating point overflow",
                     "textToDouble of a value beyond a double overflows", text);
    } else {
        require(got.kind == Kind::Value &&
                    identical(static_cast<double>(got.value), expected.nearestDouble),
                "textToDouble is the correctly rounded double", text);
    }
}

// storeDouble rounds as the hardware does and overflows exactly where that rounding reaches
// infinity. Against the correctly rounded double the stored value has been rounded twice.
void checkStoredExtended(const Outcome& extended, const Expected& expected, std::string_view text) {
    if (extended.kind != Kind::Value)
        return;
    const Outcome stored = outcomeOf([&] { return storeDouble(extended.value); });
    const double rounded = static_cast<double>(extended.value);
    if (std::isinf(rounded)) {
        requireError(stored, Kind::Overflow, "Floating point overflow",
                     "storeDouble overflows where the rounding reaches infinity", text);
        require(expected.doubleKind == Kind::Overflow ||
                    std::fabs(expected.nearestDouble) == DBL_MAX,
                "only a value next to the largest double may overflow when rounded twice", text);
        return;
    }
    require(stored.kind == Kind::Value && identical(static_cast<double>(stored.value), rounded),
            "storeDouble rounds to nearest", text);
    require(expected.doubleKind == Kind::Value && neighbours(rounded, expected.nearestDouble),
            "the stored extended value is within one unit in the last place", text);
}

// Checks both conversions of text; returns the values they gave, for the format checks.
std::vector<Extended> checkConversion(std::string_view text, const FormatSettings& settings) {
    const Outcome extended = outcomeOf([&] { return textToExtended(text, settings); });
    const Outcome asDouble = outcomeOf([&] { return textToDouble(text, settings); });
    const std::optional<Reading> reading = readNumber(text, settings.decimalSeparator);
    if (!reading) {
        requireError(extended, Kind::Malformed, malformedMessage(text),
                     "textToExtended refuses a text outside the syntax", text);
        requireError(asDouble, Kind::Malformed, malformedMessage(text),
                     "textToDouble refuses a text outside the syntax", text);
        return {};
    }
    const Expected expected = expectedConversion(*reading);
    checkExtended(extended, expected, text);
    checkDouble(asDouble, expected, text);
    checkStoredExtended(extended, expected, text);
    std::vector<Extended> values;
    for (const Outcome* outcome : {&extended, &asDouble}) {
        if (outcome->kind == Kind::Value)
            values.push_back(outcome->value);
    }
    return values;
}

// ---------------------------------------------------------------------------------------------
// Exact decimal expansions

// A non-negative number: digits times ten to the power, the digits without leading zeros ("0"
// for zero).
struct Decimal {
    std::string digits;
    long power = 0;
};

// A big integer in base 10^9, least significant limb first.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint64_t LimbBase = 1000000000;

void multiply(Limbs& limbs, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product % LimbBase);
        carry = product / LimbBase;
    }
    for (; carry != 0; carry /= LimbBase)
        limbs.push_back(static_cast<std::uint32_t>(carry % LimbBase));
}

std::string decimalDigits(const Limbs& limbs) {
    std::string digits = std::to_string(limbs.back());
    for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
        const std::string part = std::to_string(*limb);
        digits.append(9 - part.size(), '0');
        digits += part;
    }
    return digits;
}

// A finite magnitude is m times 2^e with an integer m of at most 64 bits: m times 2^e exactly
// when e is not negative, and m times 5^-e times 10^e when it is.
Decimal exactDecimal(Extended magnitude) {
    if (magnitude == 0)
        return {"0", 0};
    int exponent = 0;
    const Extended fraction = std::frexp(magnitude, &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    exponent -= 64;
    for (; (mantissa & 1) == 0; mantissa >>= 1)
        ++exponent;
    Limbs limbs;
    for (; mantissa != 0; mantissa /= LimbBase)
        limbs.push_back(static_cast<std::uint32_t>(mantissa % LimbBase));
    Decimal exact;
    if (exponent >= 0) {
        for (; exponent >= 31; exponent -= 31)
            multiply(limbs, std::uint32_t{1} << 31);
        multiply(limbs, std::uint32_t{1} << exponent);
    } else {
        exact.power = exponent;
        constexpr std::uint32_t FivePow13 = 1220703125;
        for (exponent = -exponent; exponent >= 13; exponent -= 13)
            multiply(limbs, FivePow13);
        for (; exponent > 0; --exponent)
            multiply(limbs, 5);
    }
    exact.digits = decimalDigits(limbs);
    return exact;
}

void increment(std::string& digits) {
    auto digit = digits.rbegin();
    for (; digit != digits.rend() && *digit == '9'; ++digit)
        *digit = '0';
    if (digit == digits.rend())
        digits.insert(digits.begin(), '1');
    else
        ++*digit;
}

// The number brought to 18 significant digits, to nearest. Exactly halfway the rule does not say
// which way it goes, so both neighbours are returned then.
std::vector<Decimal> toSignificant18(const Decimal& exact) {
    constexpr std::size_t Digits = 18;
    if (exact.digits.size() <= Digits)
        return {exact};
    const std::string_view rest = std::string_view(exact.digits).substr(Digits);
    const Decimal down{exact.digits.substr(0, Digits),
                       exact.power + static_cast<long>(rest.size())};
    Decimal up = down;
    increment(up.digits);
    if (rest[0] < '5')
        return {down};
    if (rest[0] > '5' || rest.find_first_not_of('0', 1) != std::string_view::npos)
        return {up};
    return {down, up};
}

// The number in thousandths, a remaining half going away from zero.
std::string thousandths(const Decimal& number) {
    const long shift = number.power + 3;
    if (shift >= 0)
        return number.digits == "0" ? "0" : number.digits + std::string(std::size_t(shift), '0');
    const auto cut = static_cast<std::size_t>(-shift);
    if (cut > number.digits.size())
        return "0"; // less than a tenth of a thousandth
    std::string kept = number.digits.substr(0, number.digits.size() - cut);
    if (kept.empty())
        kept = "0";
    if (number.digits[number.digits.size() - cut] >= '5')
        increment(kept);
    return kept;
}

// A count of thousandths as "%.3f" writes it; a count of zero shows no sign.
std::string fixedText(const std::string& count, bool negative, char separator) {
    std::string digits = count;
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    std::string text = negative && count != "0" ? "-" : "";
    text.append(digits, 0, digits.size() - 3);
    text += separator;
    text.append(digits, digits.size() - 3);
    return text;
}

// The text with the digits before its separator (the fourth character from the end) grouped by
// three from the right.
std::string groupedText(std::string_view fixed, const std::string& separator) {
    const std::size_t sign = fixed.starts_with('-') ? 1 : 0;
    const std::size_t point = fixed.size() - 4;
    std::string text(fixed.substr(0, sign));
    for (std::size_t i = sign; i < point; ++i) {
        if (i > sign && (point - i) % 3 == 0)
            text += separator;
        text += fixed[i];
    }
    text.append(fixed.substr(point));
    return text;
}

std::string describe(Extended value, std::string_view shown) {
    char printed[64];
    std::snprintf(printed, sizeof printed, "%La", value);
    return std::string("value ") + printed + ", shown " + std::string(shown);
}

// ---------------------------------------------------------------------------------------------
// "%.3f" and "%.3n"

// Below this magnitude even the rounding to 18 digits stays under half a thousandth, so the
// value shows as zero; the exact expansion of such a value is not needed.
constexpr Extended ShownAsZero = 0x1p-17L;

void checkFormats(Extended value, const FormatSettings& settings) {
    if (!std::isfinite(value))
        return;
    const std::string shown = formatFixed3(value, settings);
    const Extended magnitude = std::fabs(value);
    std::vector<std::string> counts;
    if (magnitude < ShownAsZero) {
        counts.push_back("0");
    } else {
        for (const Decimal& rounded : toSignificant18(exactDecimal(magnitude)))
            counts.push_back(thousandths(rounded));
    }
    const auto count = std::find_if(counts.begin(), counts.end(), [&](const std::string& c) {
        return fixedText(c, std::signbit(value), settings.decimalSeparator) == shown;
    });
    if (count == counts.end()) {
        fail("\"%.3f\" shows 18 significant digits cut to three decimals, half away from zero",
             describe(value, shown) + ", expected " +
                 fixedText(counts.front(), std::signbit(value), settings.decimalSeparator));
    }
    require(formatNumber3(value, settings) == groupedText(shown, settings.thousandsSeparator),
            "\"%.3n\" is \"%.3f\" with the digits grouped by three", describe(value, shown));

    // The shown text has at most 19 significant digits, where the conversion is the nearest.
    const bool negative = std::signbit(value) && *count != "0";
    const Extended nearest = std::strtold((*count + "e-3").c_str(), nullptr);
    const Outcome back = outcomeOf([&] { return textToExtended(shown, settings); });
    if (std::isinf(nearest)) {
        requireError(back, Kind::Malformed, malformedMessage(shown),
                     "a shown value beyond the extended range does not convert back",
                     describe(value, shown));
    } else {
        require(back.kind == Kind::Value && identical(back.value, negative ? -nearest : nearest),
                "the shown text converts back to the nearest extended", describe(value, shown));
    }
}

// An extended value from ten bytes (a 64-bit integer, a sign and a power of two covering the
// whole range down to the denormals) and a double from the first eight of them.
std::vector<Extended> valuesFromBytes(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::size_t Bytes = 10;
    if (size < Bytes)
        return {};
    std::uint64_t integer = 0;
    std::memcpy(&integer, bytes, sizeof integer);
    std::uint16_t scale = 0;
    std::memcpy(&scale, bytes + sizeof integer, sizeof scale);
    constexpr int Lowest = -16445;
    constexpr int Span = 16384 - Lowest + 1;
    const Extended extended =
        std::ldexp(static_cast<Extended>(integer), (scale & 0x7fff) % Span + Lowest);
    double asDouble = 0;
    std::memcpy(&asDouble, bytes, sizeof asDouble);
    return {(scale & 0x8000) != 0 ? -extended : extended, asDouble};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const FormatSettings settings = fuzz::settingsFromByte(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const Extended value : checkConversion(text, settings))
        checkFormats(value, settings);
    for (const Extended value : valuesFromBytes(data + 1, size - 1))
        checkFormats(value, settings);
    return 0;
}
