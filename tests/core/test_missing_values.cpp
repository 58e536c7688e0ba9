// Lines with missing values: without a close they give no quote, without open, high or low
// they take the close; the layout line and the warning count both, naming the first lines.

#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "QuoteLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ""};

} // namespace

TEST(MissingValues, SkippedAndFilledLinesAreCounted) {
    struct Case {
        const char* name;
        std::string file;
        int points;
        double lastOpen;
        std::string missing; // as the layout line and the warning end
    };
    const std::vector<Case> cases = {
        {"closes not there",
         "Date,Close\n2024-01-02,10\n2024-01-03,null\n2024-01-04,\n2024-01-05,-\n"
         "2024-01-08,NA\n2024-02-30,n/a\n2024-01-10,11\n",
         2, 11, "5 lines without a close skipped (lines 3, 4, 5, ...)"},
        {"open, high and low not there",
         "Date,Open,High,Low,Close\n2024-01-02,10,11,9,10.5\n2024-01-03,-,-,-,11\n"
         "2024-01-04,11,12,,11.5\n",
         3, 11, "2 lines without open, high or low filled from the close (lines 3, 4)"},
        {"both", "Date,Open,High,Low,Close\n2024-01-02,,,,\n2024-01-03,NaN,NaN,NaN,11\n", 1, 11,
         "1 line without a close skipped (line 2), 1 line without open, high or low filled from "
         "the close (line 3)"},
        {"none", "Date,Open,High,Low,Close\n2024-01-02,10,11,9,10.5\n", 1, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFList points;
        MemoryStream stream(c.file);
        const LoadOutcome outcome = loadQuotes(points, stream, PointLocale, 1);
        ASSERT_EQ(points.Count(), c.points);
        EXPECT_EQ(points.GetPoint(c.points - 1).Open, c.lastOpen);
        ASSERT_TRUE(outcome.layout);
        EXPECT_EQ(describeMissingValues(*outcome.layout), c.missing);
        const std::string line = describeLayout(*outcome.layout);
        EXPECT_TRUE(line.ends_with(c.missing)) << line;
        EXPECT_EQ(outcome.warning, c.missing.empty() ? "" : "Missing values: " + c.missing);
    }
    // A line skipped does not shift the lines that an error names.
    TFList points;
    MemoryStream stream("Date,Close\n2024-01-02,1\n2024-01-03,null\n2024-01-05,1\n2024-01-04,1\n");
    EXPECT_THROW_MSG(loadQuotes(points, stream, PointLocale, 1), ELayoutError,
                     "'20240104 000000' in line 5 is out of time order: the file runs oldest "
                     "first, and line 4 holds 20240105 000000 (layout: comma-separated, header, "
                     "decimal point, dates YYYY-MM-DD, no time, columns date=1 close=2, UTF-8)");
}
