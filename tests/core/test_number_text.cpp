// Number text: conversion of decimal texts, the "%d", "%.3f" and "%.3n" formats, and the
// extended-precision helpers they rest on.

#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "Extended.h"
#include "FormatSettings.h"
#include "NumberText.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace borvel {
namespace {

const FormatSettings Point{'.', ","};
const FormatSettings Comma{',', " "};

// ---------------------------------------------------------------------------------------------
// Extended helpers

TEST(ExtendedArith, StoreDoubleOverflowsOnlyPastTheRoundingEdge) {
    const Extended dblMax = DBL_MAX;
    const Extended halfUlp = std::ldexp(1.0L, 970);
    EXPECT_EQ(storeDouble(dblMax), DBL_MAX);
    // Just below the midpoint to infinity still rounds down to the largest double.
    EXPECT_EQ(storeDouble(dblMax + halfUlp - std::ldexp(1.0L, 960)), DBL_MAX);
    EXPECT_THROW(storeDouble(dblMax + halfUlp), EOverflow);
    EXPECT_THROW(storeDouble(-1e400L), EOverflow);
    EXPECT_THROW_MSG(storeDouble(1e4000L), EOverflow, "Floating point overflow");
}

TEST(ExtendedArith, StoreDoubleKeepsTinyAndNonFiniteValues) {
    EXPECT_EQ(storeDouble(1e-400L), 0.0);
    EXPECT_EQ(storeDouble(-1e-400L), 0.0);
    EXPECT_TRUE(std::signbit(storeDouble(-1e-400L)));
    EXPECT_EQ(storeDouble(1e-320L), 1e-320); // a denormal
    EXPECT_EQ(storeDouble(std::numeric_limits<Extended>::infinity()),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(storeDouble(-std::numeric_limits<Extended>::infinity()),
              -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(storeDouble(std::numeric_limits<Extended>::quiet_NaN())));
    // Rounded once, from extended to double.
    EXPECT_EQ(storeDouble(0.1L), 0.1);
}

TEST(ExtendedArith, RoundHalfEvenAndTrunc) {
    struct Case {
        Extended value;
        std::int64_t rounded;
        std::int64_t truncated;
    };
    const Case cases[] = {
        {2.5L, 2, 2},
        {3.5L, 4, 3},
        {-2.5L, -2, -2},
        {-3.5L, -4, -3},
        {0.5L, 0, 0},
        {2.4L, 2, 2},
        {2.6L, 3, 2},
        {-1.7L, -2, -1},
        {0.0L, 0, 0},
        // The double 0.1 lies above one tenth, so 0.5 / 0.1 in extended falls short of 5.
        {0.5L / 0.1, 5, 4},
        {9007199254740993.0L, 9007199254740993, 9007199254740993}, // beyond a double's 53 bits
        // Just short of an integer: the nearest double is the integer itself.
        {5.0L - 0x1p-60L, 5, 4},
        {-(5.0L - 0x1p-60L), -5, -4},
        {0x1p52L - 0.25L, 4503599627370496, 4503599627370495},
        {1e18L + 0.5L, 1000000000000000000, 1000000000000000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << static_cast<double>(c.value);
        EXPECT_EQ(Trunc(c.value), c.truncated) << static_cast<double>(c.value);
    }
}

TEST(ExtendedArith, Low32KeepsTheLowBitsAsSigned) {
    EXPECT_EQ(low32(5), 5);
    EXPECT_EQ(low32(-5), -5);
    EXPECT_EQ(low32(0x1'0000'0005LL), 5);
    EXPECT_EQ(low32(0xFFFF'FFFFLL), -1);
    EXPECT_EQ(low32(0x8000'0000LL), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(low32(std::numeric_limits<std::int64_t>::min()), 0);
}

// ---------------------------------------------------------------------------------------------
// Conversion

enum class Outcome { Value, Malformed, Overflow };

struct ConversionCase {
    const char* text;
    const FormatSettings* settings;
    Outcome outcome;
    double value = 0.0;
};

// The text and the decimal separator, which also name the case in the test names: a long text
// shows its ends and its length, so that names stay short and apart.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    const std::string_view text = c.text;
    if (text.size() <= 12)
        *os << "'" << text << "'";
    else
        *os << "'" << text.substr(0, 5) << ".." << text.substr(text.size() - 5) << "'("
            << text.size() << ")";
    *os << " " << c.settings->decimalSeparator;
}

std::string malformedMessage(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

// Runs a conversion and checks its outcome against the case.
template <typename Convert> void expectOutcome(const ConversionCase& c, Convert convert) {
    switch (c.outcome) {
    case Outcome::Value:
        EXPECT_EQ(convert(), c.value);
        break;
    case Outcome::Malformed:
        EXPECT_THROW_MSG(convert(), EConvertError, malformedMessage(c.text));
        break;
    case Outcome::Overflow:
        EXPECT_THROW(convert(), EOverflow);
        break;
    }
}

class Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, ToDouble) {
    const ConversionCase& c = GetParam();
    expectOutcome(c, [&] { return textToDouble(c.text, *c.settings); });
}

// The fast double path and the extended conversion stored into a double agree on every text,
// errors included.
TEST_P(Conversion, ExtendedStored) {
    const ConversionCase& c = GetParam();
    expectOutcome(c, [&] { return storeDouble(textToExtended(c.text, *c.settings)); });
}

const std::string LongComma = "0," + std::string(80, '0') + "125E81"; // longer than a stack copy

const ConversionCase ConversionCases[] = {
    // Sign, digits, separator.
    {"+3", &Point, Outcome::Value, 3.0},
    {"-0.25", &Point, Outcome::Value, -0.25},
    {"1E3", &Point, Outcome::Value, 1000.0},
    {"2.5e-1", &Point, Outcome::Value, 0.25},
    {".5", &Point, Outcome::Value, 0.5},
    {"5.", &Point, Outcome::Value, 5.0},
    {".", &Point, Outcome::Value, 0.0},
    {"-.", &Point, Outcome::Value, 0.0},
    {".E7", &Point, Outcome::Value, 0.0},
    {"007", &Point, Outcome::Value, 7.0},
    {"-", &Point, Outcome::Malformed},
    {"+", &Point, Outcome::Malformed},
    {"", &Point, Outcome::Malformed},
    {"   ", &Point, Outcome::Malformed},
    {"--1", &Point, Outcome::Malformed},
    {"- 5", &Point, Outcome::Malformed},
    {"E5", &Point, Outcome::Malformed},
    {"1.5.2", &Point, Outcome::Malformed},
    {"inf", &Point, Outcome::Malformed},
    {"nan", &Point, Outcome::Malformed},
    {"0x10", &Point, Outcome::Malformed},
    // Exponent.
    {"1E", &Point, Outcome::Value, 1.0},
    {"1e+", &Point, Outcome::Value, 1.0},
    {"1E-", &Point, Outcome::Value, 1.0},
    {"1E+2", &Point, Outcome::Value, 100.0},
    {"1E0000000000000000000002", &Point, Outcome::Value, 100.0},
    {"1E 5", &Point, Outcome::Malformed},
    {"1e5e5", &Point, Outcome::Malformed},
    {"1E1.5", &Point, Outcome::Malformed},
    // Range: overflow within extended, malformed beyond it, tiny values without an error.
    {"1.7976931348623158e308", &Point, Outcome::Value, DBL_MAX},
    {"1.8e308", &Point, Outcome::Overflow},
    {"1E400", &Point, Outcome::Overflow},
    {"-1E400", &Point, Outcome::Overflow},
    {"1E499", &Point, Outcome::Overflow},
    {"1E500", &Point, Outcome::Overflow}, // the exponent reaches 500 on its last digit
    {"1.18e4932", &Point, Outcome::Overflow},
    {"1.19e4932", &Point, Outcome::Malformed},
    {"100000E4927", &Point, Outcome::Overflow},
    {"0.00001E4937", &Point, Outcome::Overflow},
    {"0.00001E4938", &Point, Outcome::Malformed},
    {"1E4999", &Point, Outcome::Malformed},
    {"1E5000", &Point, Outcome::Malformed}, // a digit left over after the exponent reached 500
    {"1E-400", &Point, Outcome::Value, 0.0},
    {"-1E-400", &Point, Outcome::Value, 0.0},
    {"1E-4999", &Point, Outcome::Value, 0.0},
    {"12345E-4940", &Point, Outcome::Value, 0.0},
    {"1E-320", &Point, Outcome::Value, 1e-320},
    {"3e-324", &Point, Outcome::Value, 4.9406564584124654e-324},
    {"2e-324", &Point, Outcome::Value, 0.0},
    {"1E-5000", &Point, Outcome::Malformed},
    // Correct rounding on both sides of the limits of the exact path (2^53, 10^22).
    {"0.1", &Point, Outcome::Value, 0.1},
    {"2.675", &Point, Outcome::Value, 2.675},
    {"1234.5678", &Point, Outcome::Value, 1234.5678},
    {"9007199254740992", &Point, Outcome::Value, 9007199254740992.0},
    {"9007199254740993", &Point, Outcome::Value, 9007199254740992.0},
    {"900719925474099.3", &Point, Outcome::Value, 900719925474099.3},
    {"1e22", &Point, Outcome::Value, 1e22},
    {"1e23", &Point, Outcome::Value, 1e23},
    {"123.456e-20", &Point, Outcome::Value, 123.456e-20},
    {"0.0000000000000000000001", &Point, Outcome::Value, 1e-22},
    {"0.00000000000000000000001", &Point, Outcome::Value, 1e-23},
    {"0E400", &Point, Outcome::Value, 0.0},
    // Blanks are spaces only.
    {"  42  ", &Point, Outcome::Value, 42.0},
    {" -1.5e1 ", &Point, Outcome::Value, -15.0},
    {"\t42", &Point, Outcome::Malformed},
    {"42\t", &Point, Outcome::Malformed},
    {"42\n", &Point, Outcome::Malformed},
    {"4 2", &Point, Outcome::Malformed},
    // Only the locale's decimal separator, and no thousands separator.
    {"1.5", &Point, Outcome::Value, 1.5},
    {"1,5", &Point, Outcome::Malformed},
    {"1,234.5", &Point, Outcome::Malformed},
    {"1 234.5", &Point, Outcome::Malformed},
    {"1,5", &Comma, Outcome::Value, 1.5},
    {"1.5", &Comma, Outcome::Malformed},
    {"1 234,5", &Comma, Outcome::Malformed},
    {"1.234,5", &Comma, Outcome::Malformed},
    {"-0,25", &Comma, Outcome::Value, -0.25},
    {",5", &Comma, Outcome::Value, 0.5},
    {"5,", &Comma, Outcome::Value, 5.0},
    {",", &Comma, Outcome::Value, 0.0},
    {"1,5E2", &Comma, Outcome::Value, 150.0},
    {"1,5,2", &Comma, Outcome::Malformed},
    {"1,8e308", &Comma, Outcome::Overflow},
    {"1,19e4932", &Comma, Outcome::Malformed},
    {"1,5e-400", &Comma, Outcome::Value, 0.0},
    {LongComma.c_str(), &Comma, Outcome::Value, 1.25},
};

INSTANTIATE_TEST_SUITE_P(NumberText, Conversion, testing::ValuesIn(ConversionCases));

// Typical quote numbers, generated, some negative: the conversion gives what from_chars gives for
// the same digits written with a point, the short ones read in one pass as the long ones.
TEST(NumberTextGenerated, MatchesFromChars) {
    std::mt19937_64 random(20240102);
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::to_string(random() % 10'000'000);
        const auto decimals = static_cast<int>(random() % 10);
        if (decimals > 0) {
            const std::string fraction = std::to_string(random() % 10'000'000'000ULL);
            text +=
                "." + std::string(10 - fraction.size(), '0').append(fraction).substr(0, decimals);
        }
        if (random() % 4 == 0) {
            text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        }
        if (random() % 5 == 0)
            text.insert(0, "-");
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        EXPECT_EQ(textToDouble(text, Point), expected) << text;
        std::string comma = text;
        std::replace(comma.begin(), comma.end(), '.', ',');
        EXPECT_EQ(textToDouble(comma, Comma), expected) << comma;
    }
}

TEST(NumberTextMessages, CarryTheWholePieceBlanksIncluded) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {" 1.5 ", "' 1.5 ' is not a valid floating point value"},
        {"", "'' is not a valid floating point value"},
        {"  12x  ", "'  12x  ' is not a valid floating point value"},
    };
    for (const Case& c : cases)
        EXPECT_THROW_MSG(textToDouble(c.text, Comma), EConvertError, c.message);
    EXPECT_THROW_MSG(textToDouble("1E400", Point), EOverflow, "Floating point overflow");
}

TEST(NumberTextExtended, KeepsExtendedPrecision) {
    // The extended value nearest to 0.01 lies below the double 0.01.
    EXPECT_EQ(textToExtended("0,01", Comma), 0.01L);
    EXPECT_LT(textToExtended("0,01", Comma), static_cast<Extended>(0.01));
    EXPECT_EQ(textToExtended("1234567890123456789", Point), 1234567890123456789.0L);
    EXPECT_EQ(textToExtended("1E400", Point), 1e400L);
    EXPECT_EQ(textToExtended("-1E-400", Point), -1e-400L);
    EXPECT_EQ(textToExtended("1E-4999", Point), 0.0L);
}

// ---------------------------------------------------------------------------------------------
// Formats

TEST(NumberTextFormat, formatInt) {
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(1234567), "1234567");
    EXPECT_EQ(formatInt(-42), "-42");
    EXPECT_EQ(formatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

struct FormatCase {
    Extended value;
    const char* fixed;  // "%.3f" with a point and no grouping
    const char* number; // "%.3n" with a comma and a space
};

const FormatCase FormatCases[] = {
    {1234.5678L, "1234.568", "1 234,568"},
    {1234.5678, "1234.568", "1 234,568"},
    {0.0L, "0.000", "0,000"},
    {1e9L, "1000000000.000", "1 000 000 000,000"},
    {123.0L, "123.000", "123,000"},
    {123456.0L, "123456.000", "123 456,000"},
    {1234567.0L, "1234567.000", "1 234 567,000"},
    {-1234567.5L, "-1234567.500", "-1 234 567,500"},
    {0.01, "0.010", "0,010"},
    // A remaining half goes away from zero, decided on the 18 decimal digits: the double 1.0585
    // lies below the half in binary but reads 1.05850000000000000.
    {1.0585, "1.059", "1,059"},
    {-1.0585, "-1.059", "-1,059"},
    {0.0195, "0.020", "0,020"},
    {1.0005L, "1.001", "1,001"},
    {2.0005, "2.001", "2,001"},
    {0.0005, "0.001", "0,001"},
    {-0.0005, "-0.001", "-0,001"},
    // Below the half even at 18 digits: 1.00049999999999994 and 1.23449999999999993.
    {1.0005, "1.000", "1,000"},
    {1.2345, "1.234", "1,234"},
    {0.0004999L, "0.000", "0,000"},
    // The carry runs into a new digit and a new group.
    {999.9995L, "1000.000", "1 000,000"},
    {-999999.9995L, "-1000000.000", "-1 000 000,000"},
    // Rounding to zero shows no sign.
    {-0.0001, "0.000", "0,000"},
    {-0.0L, "0.000", "0,000"},
    {std::numeric_limits<Extended>::infinity(), "INF", "INF"},
    {-std::numeric_limits<Extended>::infinity(), "-INF", "-INF"},
    {std::numeric_limits<Extended>::quiet_NaN(), "NAN", "NAN"},
};

TEST(NumberTextFormat, FixedAndNumberFormats) {
    const FormatSettings point{'.', ""};
    for (const FormatCase& c : FormatCases) {
        EXPECT_EQ(formatFixed3(c.value, point), c.fixed) << static_cast<double>(c.value);
        EXPECT_EQ(formatNumber3(c.value, Comma), c.number) << static_cast<double>(c.value);
        // Without a thousands separator "%.3n" is "%.3f".
        EXPECT_EQ(formatNumber3(c.value, point), c.fixed) << static_cast<double>(c.value);
    }
}

TEST(NumberTextFormat, FixedNeverGroupsAndUsesTheLocaleSeparator) {
    EXPECT_EQ(formatFixed3(1234.5678L, Comma), "1234,568");
    EXPECT_EQ(formatNumber3(1234.5678L, Point), "1,234.568");
}

TEST(NumberTextFormat, MultiByteThousandsSeparator) {
    const FormatSettings noBreakSpace{',', "\xC2\xA0"};
    EXPECT_EQ(formatNumber3(-1234567.25L, noBreakSpace), "-1\xC2\xA0"
                                                         "234\xC2\xA0"
                                                         "567,250");
    EXPECT_EQ(formatNumber3(999.0L, noBreakSpace), "999,000");
}

TEST(NumberTextFormat, LargeValuesShowEighteenDigitsThenZeros) {
    // The double 1e300 is 1.00000000000000005250...e300.
    const std::string text = formatFixed3(1e300, FormatSettings{'.', ""});
    ASSERT_EQ(text.size(), 301u + 4u);
    EXPECT_EQ(text.substr(0, 18), "100000000000000005");
    EXPECT_EQ(text.substr(18, 283), std::string(283, '0'));
    EXPECT_EQ(text.substr(301), ".000");
    const std::string largest = formatFixed3(std::numeric_limits<Extended>::max(), Point);
    EXPECT_EQ(largest.size(), 4933u + 4u);
    EXPECT_EQ(largest.substr(0, 18), "118973149535723177");
}

// Formatting and converting back give the value to three decimals.
TEST(NumberTextFormat, FixedTextConvertsBack) {
    for (const Extended value : {1234.5678L, -0.25L, 3703.7034L, 1e15L}) {
        const std::string text = formatFixed3(value, Comma);
        EXPECT_NEAR(static_cast<double>(textToExtended(text, Comma)), static_cast<double>(value),
                    0.0005)
            << text;
    }
}

// ---------------------------------------------------------------------------------------------
// Locale

// glibc 2.36's newlocale never frees its copy of LOCPATH, which the test locales need; that leak
// belongs to the C library, so the leak checker is told to look away from this one call.
FormatSettings readUserLocale() {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler ignoreLibraryLeak;
#endif
    return FormatSettings::fromUserLocale();
}

// Makes a locale the user's locale for one test. useNumericLocale compiles one that defines only
// its numeric category into a temporary directory (skipping the test where glibc's localedef or
// its character maps are missing), so that no installed locale is needed.
class FormatSettingsLocale : public testing::Test {
protected:
    void TearDown() override {
        if (!m_dir.empty()) {
            std::filesystem::remove_all(m_dir);
        }
    }

    void useLocale(const std::string& name) { m_all.set(name); }

    bool useNumericLocale(const char* decimalPoint, const char* thousandsSeparator) {
        m_dir =
            std::filesystem::temp_directory_path() / ("borvel-locale-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        const std::filesystem::path source = m_dir / "numeric.src";
        std::ofstream(source) << "LC_NUMERIC\ndecimal_point \"" << decimalPoint
                              << "\"\nthousands_sep \"" << thousandsSeparator
                              << "\"\ngrouping 3\nEND LC_NUMERIC\n";
        // -c writes the locale although the other categories are missing.
        const std::string command = "localedef -c -i '" + source.string() + "' -f UTF-8 '" +
                                    (m_dir / "xx_TEST.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1 ||
            !std::filesystem::exists(m_dir / "xx_TEST.UTF-8" / "LC_NUMERIC")) {
            return false;
        }
        m_path.set(m_dir.string());
        useLocale("xx_TEST.UTF-8");
        return true;
    }

private:
    ScopedEnv m_all{"LC_ALL"};
    ScopedEnv m_path{"LOCPATH"};
    std::filesystem::path m_dir;
};

TEST_F(FormatSettingsLocale, ReadsTheSeparatorsOfTheUserLocale) {
    if (!useNumericLocale("<U002C>", "<U00A0>")) {
        GTEST_SKIP() << "localedef cannot build a test locale here";
    }
    const FormatSettings settings = readUserLocale();
    EXPECT_EQ(settings.decimalSeparator, ',');
    EXPECT_EQ(settings.thousandsSeparator, "\xC2\xA0");
}

TEST_F(FormatSettingsLocale, MultiByteDecimalPointFallsBackToPoint) {
    if (!useNumericLocale("<U066B>", "<U0020>")) {
        GTEST_SKIP() << "localedef cannot build a test locale here";
    }
    const FormatSettings settings = readUserLocale();
    EXPECT_EQ(settings.decimalSeparator, '.');
    EXPECT_EQ(settings.thousandsSeparator, " ");
}

TEST_F(FormatSettingsLocale, CLocaleHasAPointAndNoGrouping) {
    useLocale("C");
    const FormatSettings settings = readUserLocale();
    EXPECT_EQ(settings.decimalSeparator, '.');
    EXPECT_EQ(settings.thousandsSeparator, "");
}

TEST_F(FormatSettingsLocale, UnknownLocaleGivesPointAndNoGrouping) {
    useLocale("xx_NOWHERE.UTF-8");
    const FormatSettings settings = readUserLocale();
    EXPECT_EQ(settings.decimalSeparator, '.');
    EXPECT_EQ(settings.thousandsSeparator, "");
}

} // namespace
} // namespace borvel
