// Dates and times in the forms web pages, terminals and spreadsheets write: two-digit years,
// month names, monthly data, four-digit times and the clock's AM and PM.

#include "QuoteLayout.h"
#include "QuoteLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

TEST(DateForms, EveryFormGivesTheStampOfItsDay) {
    struct Case {
        std::string file;  // the header, then one or two lines
        const char* stamp; // of the first quote
        // The name dateFormName gives, with "(assumed)" where the lines leave open whether day or
        // month comes first.
        const char* form;
    };
    // 1/2/24 fits both orders, and with 1/3/24 after it nothing decides, so the month is taken
    // first and the form is marked as assumed. With 13/2/24 after it, 13 can only be a day, and
    // the same first date becomes 1 February. Two-digit years fall in either century: 24 is 2024,
    // 99 is 1999.
    const std::vector<Case> cases = {
        {"Date,Close\n02-01-24,10\n", "20240102 000000", "DD-MM-YY"},
        {"Date;Close\n02.01.24;10\n", "20240102 000000", "DD.MM.YY"},
        {"Date,Close\n1/2/24,10\n1/3/24,11\n", "20240102 000000", "M/D/YY (assumed)"},
        {"Date,Close\n1/2/24,10\n13/2/24,11\n", "20240201 000000", "D/M/YY"},
        {"Date,Close\n240102,10\n", "20240102 000000", "YYMMDD"},
        {"Date,Close\n991231,10\n", "19991231 000000", "YYMMDD"},
        {"Date,Close\n\"Jan 02, 2024\",10\n", "20240102 000000", "with month names"},
        {"Date,Close\n\"January 2, 2024\",10\n", "20240102 000000", "with month names"},
        {"Date,Close\n02-Jan-2024,10\n", "20240102 000000", "with month names"},
        {"Date,Close\n02-Jan-24,10\n", "20240102 000000", "with month names"},
        {"Date;Dernier\n2 janv. 2024;10\n", "20240102 000000", "with month names"},
        {"Datum;Schluss\n02. Mär. 2024;10\n", "20240302 000000", "with month names"},
        {"Дата;Цена\n2 января 2024;10\n", "20240102 000000", "with month names"},
        {"Fecha;Último\n02 ene. 2024;10\n", "20240102 000000", "with month names"},
        {"Date,Close\n01.2024,10\n", "20240101 000000", "MM.YYYY"},
        {"Date,Close\n2024-01,10\n", "20240101 000000", "YYYY-MM"},
        {"Date,Time,Close\n2024-01-02,0930,10\n", "20240102 093000", "YYYY-MM-DD"},
        {"Date,Time,Close\n2024-01-02,4:00 PM,10\n", "20240102 160000", "YYYY-MM-DD"},
        {"Date,Time,Close\n2024-01-02,12:30 am,10\n", "20240102 003000", "YYYY-MM-DD"},
        {"Date,Close\n1/2/2024 4:05:30 PM,10\n", "20240102 160530", "M/D/YYYY (assumed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TFList points;
        MemoryStream stream(c.file);
        const LoadOutcome outcome = loadQuotes(points, stream, FormatSettings{'.', ""}, 1);
        // GetPoint(0) below needs a point, so the test stops here if none was read, and the
        // warning tells why.
        ASSERT_GE(points.Count(), 1) << outcome.warning;
        // The stamp has a 24-hour clock, and midnight where the line gives no time: 4:00 PM
        // becomes 160000, 12:30 am becomes 003000.
        EXPECT_EQ(points.GetPoint(0).Stamp.view(), c.stamp);
        ASSERT_TRUE(outcome.layout);
        EXPECT_EQ(dateFormName(outcome.layout->dateForm, outcome.layout->dayOrderKnown), c.form);
    }
}

TEST(DateForms, TodaysIntradayQuoteAboveDailyOnesIsSkippedAndNamed) {
    TFList points;
    MemoryStream stream("Date,Price,Open,High,Low\n16:35:00,11.5,11,12,10.5\n"
                        "01/03/2024,11,10.5,11.5,10\n01/02/2024,10.5,10,11,9\n");
    const LoadOutcome outcome = loadQuotes(points, stream, FormatSettings{'.', ""}, 1);
    ASSERT_EQ(points.Count(), 2);
    EXPECT_EQ(points.GetPoint(0).Stamp.view(), "20240102 000000");
    ASSERT_TRUE(outcome.layout);
    // Only the end of the description is compared, so its other parts can change without breaking
    // this test.
    EXPECT_TRUE(
        describeLayout(*outcome.layout).ends_with(", today's intraday quote in line 2 skipped"))
        << describeLayout(*outcome.layout);
    EXPECT_EQ(outcome.warning, "Daily quotes: today's intraday quote in line 2 skipped");
}

TEST(DateForms, AHeaderWhoseDatesOrTimesDoNotReadNamesTheField) {
    struct Case {
        std::string file;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"Date,Close\n2024/13/45,10\n2024/13/46,11\n",
         "No quotes: the header names the columns, but '2024/13/45' in line 2 is no date in a "
         "form known (layout: comma-separated, header, columns date=1 close=2)"},
        {"Date,Time,Close\n\n2024-01-02,25:99,10\n",
         "No quotes: the header names the columns, but '25:99' in line 3 is no time in a form "
         "known (layout: comma-separated, header, columns date=1 time=2 close=3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TFList points;
        MemoryStream stream(c.file);
        const LoadOutcome outcome = loadQuotes(points, stream, FormatSettings{'.', ""}, 1);
        EXPECT_EQ(points.Count(), 0);
        EXPECT_EQ(outcome.warning, c.warning);
    }
}
