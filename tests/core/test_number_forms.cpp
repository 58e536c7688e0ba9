// The decimal mark is decided by the whole file: the fields that are not read, and the language
// of the header, decide a price that is ambiguous alone; fields that contradict each other are
// refused with the reason.

#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "QuoteLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

namespace {

// Runs small quote files held in memory through loadQuotes and checks how the text of their
// numbers is understood. Each case gets a fresh point list and stream, so nothing carries over
// from one case to the next. The three tests cover the choice of the decimal mark, the refusal of
// files whose fields cannot agree, and prices or volumes with signs and suffixes. They share this
// locale with a decimal point, yet some cases expect a decimal comma, so the file's own evidence
// has to prevail over it.
const FormatSettings PointLocale{'.', ""};

} // namespace

// A price such as 108.841 has three digits after its mark, so it reads as 108.841 or as a grouped
// 108841. In -0,18% only two digits follow the comma, which rules out grouping there; the comma is
// then the decimal mark and the price becomes 108841.
TEST(NumberForms, TheWholeFileDecidesTheDecimalMark) {
    struct Case {
        const char* name;
        std::string file;
        double close;
        char decimal;
    };
    const std::vector<Case> cases = {
        {"alone, a point is the decimal mark", "Date;Price\n2024-01-02;108.841\n", 108.841, '.'},
        {"a change in percent shows the comma", "Date;Price;Change %\n2024-01-02;108.841;-0,18%\n",
         108841, ','},
        {"a suffixed figure shows the comma", "Date;Price;Cap\n2024-01-02;108.841;13,20M\n", 108841,
         ','},
        {"a change in percent shows the point", "Date;Price;Change %\n2024-01-02;108,841;-0.18%\n",
         108841, '.'},
        {"a French header implies the comma",
         "Date;Dernier;Ouv.;Plus Haut;Plus Bas\n2024-01-02;1.234;1.200;1.250;1.100\n", 1234, ','},
        {"a Russian header implies the comma", "Дата;Цена\n2024-01-02;108.841\n", 108841, ','},
        {"an English header does not",
         "Date;Close;Open;High;Low\n2024-01-02;1.234;1.200;1.250;1.100\n", 1.234, '.'},
        {"a Chinese header does not", "日期,收盘\n2024-01-02,108.841\n", 108.841, '.'},
        // Numbers that decide the mark themselves outweigh the language.
        {"the numbers outweigh the language",
         "Date;Dernier\n2024-01-02;108.841\n2024-01-03;108.85\n", 108.841, '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFList points;
        MemoryStream stream(c.file);
        const LoadOutcome outcome = loadQuotes(points, stream, PointLocale, 1);
        // The expected count comes from the text itself: two quotes where the second date occurs,
        // otherwise one. It is asserted, since the checks below read point 0.
        ASSERT_EQ(points.Count(), c.file.find("2024-01-03") == std::string::npos ? 1 : 2)
            << outcome.warning;
        EXPECT_EQ(points.GetPoint(0).Close, c.close);
        ASSERT_TRUE(outcome.layout);
        EXPECT_EQ(outcome.layout->decimalSeparator, c.decimal);
    }
}

TEST(NumberForms, FieldsThatContradictEachOtherAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::string file;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a decimal point beside a comma change", "Date;Close;Change\n2024-01-02;10.25;-0,18%\n",
         "'10.25' in line 2 has a decimal point, '-0,18%' in line 2 a decimal comma (layout: "
         "semicolon-separated, header, columns date=1 close=2)"},
        {"a decimal comma beside grouping commas",
         "Date;Close;Volume\n2024-01-02;10,5;7\n2024-01-03;11;1,234,567\n",
         "'10,5' in line 2 has a decimal comma, '1,234,567' in line 3 commas grouping digits "
         "(layout: semicolon-separated, header, columns date=1 close=2 volume=3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFList points;
        MemoryStream stream(c.file);
        EXPECT_THROW_MSG(loadQuotes(points, stream, PointLocale, 1), ELayoutError,
                         "the numbers contradict each other: " + c.reason);
        // The list must stay empty even where the first data line would read well alone.
        EXPECT_EQ(points.Count(), 0);
    }
}

TEST(NumberForms, SuffixedAndDecoratedNumbersAreRead) {
    struct Case {
        const char* name;
        std::string file;
        double close;
        double volume;
    };
    // The suffix scales the number: 11,809.97B is 11809.97 times 10^9, or 11809970000000. That
    // field is quoted because its comma is also the field separator. A file without a volume
    // column expects volume 0.
    const std::vector<Case> cases = {
        {"thousands", "Date,Price,Vol.,Change %\n2024-01-02,10.5,221.74K,-0.50%\n", 10.5, 221740},
        {"millions", "Date,Price,Vol.\n2024-01-02,10.5,1.11M\n", 10.5, 1110000},
        {"billions with grouping", "Date,Price,Vol.\n2024-01-02,10.5,\"11,809.97B\"\n", 10.5,
         11809970000000},
        {"trillions", "Date,Price,Vol.\n2024-01-02,10.5,2T\n", 10.5, 2e12},
        {"a comma form", "Datum;Schluss;Volumen\n02.01.2024;10,5;13,20M\n", 10.5, 13200000},
        {"a currency sign before", "Date,Close,Volume\n2024-01-02,$3204.40,7\n", 3204.4, 7},
        {"a currency sign after", "Datum;Schluss\n02.01.2024;3204,40 €\n", 3204.4, 0},
        {"columns by position", "2024-01-02,$10,$11,$9,$10.5,1.2m\n", 10.5, 1200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFList points;
        MemoryStream stream(c.file);
        const LoadOutcome outcome = loadQuotes(points, stream, PointLocale, 1);
        ASSERT_EQ(points.Count(), 1) << outcome.warning;
        EXPECT_EQ(points.GetPoint(0).Close, c.close);
        // The comparison is exact, so a rounding error left by the scaling would fail here.
        EXPECT_EQ(points.GetPoint(0).Volume, c.volume);
    }
    // A volume that is not there is no volume, in each of the ways files write it.
    for (const char* missing : {"-", "", " ", "null", "NA", "NaN", "n/a", "N/A"}) {
        SCOPED_TRACE(missing);
        TFList points;
        // The first line has volume 7, so a 0 in the second cannot pass by carrying over the
        // previous value.
        MemoryStream stream(std::string("Date,Close,Volume\n2024-01-02,10.5,7\n2024-01-03,11,") +
                            missing + "\n");
        loadQuotes(points, stream, PointLocale, 1);
        ASSERT_EQ(points.Count(), 2);
        EXPECT_EQ(points.GetPoint(1).Volume, 0);
    }
}
