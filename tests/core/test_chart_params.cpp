/*
 * Checks the path of the box and reversal parameters: a mean price change becomes two proposed
 * texts, texts are matched against an input pattern, converted to numbers, compared with a minimum
 * of about one hundredth, and finally shown in a twelve-line report. Most cases run under a
 * decimal comma and a decimal point, since texts must be read with the separators they were
 * written with. Several cases sit exactly where extended and double precision give different
 * answers. The tests share only the two constant locales, so their order is free.
 */
#include "ChartParams.h"
#include "Errors.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings CommaLocale{',', " "};
const FormatSettings PointLocale{'.', ","};

} // namespace

TEST(ChartParams, ThresholdIsTheExtendedValueNearestToOneHundredth) {
    // The threshold lies strictly between two neighbouring doubles, so a double passes exactly
    // when it is at least the double 0.01, whichever way the extended comparison is made.
    EXPECT_LT(ParamThreshold, Extended(0.01));
    EXPECT_GT(ParamThreshold, Extended(std::nextafter(0.01, 0.0)));
}

TEST(ChartParams, ProposalFollowsTheMeanChange) {
    struct Case {
        double avgChange;
        const FormatSettings* settings;
        const char* box;
        const char* reversal;
    };
    // Below the threshold the fixed texts 0.01 and 0.03 are proposed; from it upwards, three
    // decimals, hence "0,010" for 0.01. The reversal is three times the unrounded mean: 1234.5678
    // gives 3703.7034 and so 3703.703, while three times the displayed 1234.568 would give
    // 3703.704. No thousands separator appears, as the input pattern would reject it.
    const std::vector<Case> cases = {
        {0.004, &CommaLocale, "0,01", "0,03"},
        {0.004, &PointLocale, "0.01", "0.03"},
        {std::nextafter(0.01, 0.0), &CommaLocale, "0,01", "0,03"},
        {0.0, &CommaLocale, "0,01", "0,03"},
        {0.01, &CommaLocale, "0,010", "0,030"},
        {1234.5678, &CommaLocale, "1234,568", "3703,703"},
        {1234.5678, &PointLocale, "1234.568", "3703.703"},
        // Three times the mean change is handed to the format in extended: 9217.4345000000003,
        // where the product rounded to a double would lie below the half and give 9217.434.
        {3072.4781666666668, &PointLocale, "3072.478", "9217.435"},
    };
    for (const Case& c : cases) {
        const ParamTexts texts = ProposeParams(c.avgChange, *c.settings);
        EXPECT_EQ(texts.box, c.box) << c.avgChange;
        EXPECT_EQ(texts.reversal, c.reversal) << c.avgChange;
    }
}

TEST(ChartParams, FallbackTextsReadBackInBothLocales) {
    for (const FormatSettings* settings : {&CommaLocale, &PointLocale}) {
        const ParamTexts texts = ProposeParams(0.004, *settings);
        double box = 0;
        double reversal = 0;
        EXPECT_TRUE(ReadParams(texts.box, texts.reversal, box, reversal, *settings));
        EXPECT_EQ(box, 0.01);
        EXPECT_EQ(reversal, 0.03);
        // The fallback texts also pass the check of the edits.
        EXPECT_TRUE(checkParamText(texts.box, *settings).accepted);
    }
}

TEST(ChartParams, ReadParamsStoresBothAndTestsTheThreshold) {
    double box = 0;
    double reversal = 0;
    // A false result does not mean untouched outputs: both numbers are stored before the threshold
    // is tested, so callers must go by the return value.
    EXPECT_FALSE(ReadParams("0,001", "3", box, reversal, CommaLocale));
    EXPECT_EQ(box, 0.001);
    EXPECT_EQ(reversal, 3.0);
    EXPECT_FALSE(ReadParams("1", "0,00999", box, reversal, CommaLocale));
    EXPECT_TRUE(ReadParams("1", "3", box, reversal, CommaLocale));
    EXPECT_TRUE(ReadParams("0,01", "0,01", box, reversal, CommaLocale));
}

// A typed text goes to extended and is then stored as a double, by ReadParams and the exit check
// alike. For this text the two roundings end one double away from the nearest one (...321).
TEST(ChartParams, ReadParamsStoresWhatTheExitCheckStores) {
    // The text lies about 1e-18 above the midpoint of two doubles. Rounding to extended lands on
    // that midpoint, and the tie then goes to the even neighbour below; a single rounding goes up.
    const char* typed = "62.57577320776431762";
    double box = 0;
    double reversal = 0;
    EXPECT_TRUE(ReadParams(typed, typed, box, reversal, PointLocale));
    EXPECT_EQ(box, checkParamText(typed, PointLocale).value);
    EXPECT_EQ(reversal, box);
    EXPECT_EQ(box, 62.575773207764314066);
    EXPECT_NE(box, textToDouble(typed, PointLocale));
}

TEST(ChartParams, ReadParamsErrorInTheReversalKeepsTheNewBox) {
    double box = 1;
    double reversal = 3;
    // The box is converted and stored before the reversal is read, so a bad reversal leaves a new
    // box beside the old reversal. A bad box changes neither.
    EXPECT_THROW(ReadParams("2", "abc", box, reversal, CommaLocale), EConvertError);
    EXPECT_EQ(box, 2.0);
    EXPECT_EQ(reversal, 3.0);
    EXPECT_THROW(ReadParams("0,5", "1", box, reversal, PointLocale), EConvertError);
    EXPECT_EQ(box, 2.0);
    // 1e400 fits in extended but not in a double, so this is an overflow and not a conversion
    // error.
    EXPECT_THROW(ReadParams("1e400", "1", box, reversal, PointLocale), EOverflow);
}

TEST(ChartParams, InputPatternAcceptsDigitsWithOneSeparator) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // A digit must come first and the fraction may be empty. Signs, exponents and blanks are
    // refused, which is stricter than ReadParams, where an exponent is read.
    const std::vector<Case> cases = {
        {"12", true},  {"0,5", true},  {"3,", true},  {"0,01", true},      {"", false},
        {",5", false}, {"1.5", false}, {"-1", false}, {"1e3", false},      {"1,2,3", false},
        {" 5", false}, {"5 ", false},  {"+5", false}, {"\xd9\xa3", false}, // an Arabic-Indic digit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesParamPattern(c.text, ','), c.accepted) << c.text;
        // In a point locale the point takes the comma's place.
        std::string pointText(c.text);
        // Both separators are swapped, so "1.5" becomes "1,5" and stays a rejected case.
        for (char& ch : pointText)
            ch = ch == ',' ? '.' : ch == '.' ? ',' : ch;
        EXPECT_EQ(matchesParamPattern(pointText, '.'), c.accepted) << pointText;
    }
}

TEST(ChartParams, ExitCheckMessagesAndValues) {
    struct Case {
        const char* text;
        const FormatSettings* settings;
        bool accepted;
        double value;
        const char* message;
    };
    // The pattern is tested before the size, so an empty text gives a format message and no
    // exception. The size test must precede the narrowing: 0,0099999999999999999 as a double
    // equals 0.01 and would pass.
    const std::vector<Case> cases = {
        {"1.5", &CommaLocale, false, 0, "Неверный формат <1.5>"},
        {"", &CommaLocale, false, 0, "Неверный формат <>"},
        {"1,5", &PointLocale, false, 0, "Неверный формат <1,5>"},
        {"0,009", &CommaLocale, false, 0, "Слишком малое значение <0,009>"},
        // 19 significant digits just below 0.01: too small at extended precision.
        {"0,0099999999999999999", &CommaLocale, false, 0,
         "Слишком малое значение <0,0099999999999999999>"},
        {"5,", &CommaLocale, true, 5.0, ""},
        {"0,01", &CommaLocale, true, 0.01, ""},
        {"0.01", &PointLocale, true, 0.01, ""},
        {"12", &PointLocale, true, 12.0, ""},
    };
    for (const Case& c : cases) {
        const ParamCheck check = checkParamText(c.text, *c.settings);
        EXPECT_EQ(check.accepted, c.accepted) << c.text;
        EXPECT_EQ(check.message, c.message) << c.text;
        if (c.accepted) {
            EXPECT_EQ(check.value, c.value) << c.text;
        }
    }
}

TEST(ChartParams, ExitCheckOfAnOverlongDigitStringOverflows) {
    // 400 nines satisfy the pattern but exceed the double range, so the check throws where other
    // bad input returns a message.
    EXPECT_THROW(checkParamText(std::string(400, '9'), PointLocale), EOverflow);
}

TEST(ChartParams, ReportOfAFreshListInACommaLocale) {
    TFList points;
    // Minima start at a billion and maxima at zero so that the first ordinary price replaces both;
    // the mean starts at -1. The last two lines print the arguments passed in.
    const std::vector<std::string> expected = {
        "Count point = 0",
        "OPEN  max = 0,000",
        "OPEN  min = 1 000 000 000,000",
        "HIGH  max = 0,000",
        "HIGH  min = 1 000 000 000,000",
        "LOW   max = 0,000",
        "LOW   min = 1 000 000 000,000",
        "CLOSE max = 0,000",
        "CLOSE min = 1 000 000 000,000",
        "Avg (High-Low) = -1,000",
        "Auto box = 1,000",
        "Auto reversal = 3,000",
    };
    EXPECT_EQ(statsReport(points, 1.0, 3.0, CommaLocale), expected);
}

TEST(ChartParams, ReportShowsTheSeries) {
    TFList points;
    TFPoint& a = points.AddPoint();
    a.Open = 1234.5;
    a.High = 1300;
    a.Low = 1200.25;
    a.Close = 1250;
    TFPoint& b = points.AddPoint();
    b.Open = 1250;
    b.High = 1260;
    b.Low = 1240;
    b.Close = 1251.5;
    points.CalcStats();
    const std::vector<std::string> report = statsReport(points, 0.75, 2.25, PointLocale);
    ASSERT_EQ(report.size(), 12u);
    EXPECT_EQ(report[0], "Count point = 2");
    EXPECT_EQ(report[1], "OPEN  max = 1,250.000");
    EXPECT_EQ(report[2], "OPEN  min = 1,234.500");
    EXPECT_EQ(report[7], "CLOSE max = 1,251.500");
    // The mean comes from the closes, divided by the number of points: |1251.5 - 1250| / 2 = 0.75.
    EXPECT_EQ(report[9], "Avg (High-Low) = 0.750");
    EXPECT_EQ(report[10], "Auto box = 0.750");
    EXPECT_EQ(report[11], "Auto reversal = 2.250");
}
