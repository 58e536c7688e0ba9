// Lines before the header: a title or a link, Excel's "sep=" line, comments, and the header in
// several rows that Python's download libraries write. The header is the first row of known
// names before the data lines; what stands before it is passed over and named in the layout.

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

TEST(LeadingLines, TheHeaderIsFoundAfterWhatStandsBeforeIt) {
    struct Case {
        const char* name;
        std::string file;
        double open; // of the first quote
        double close;
        const char* layoutStart;
    };
    const std::vector<Case> cases = {
        {"a title", "Historical data for XYZ\nDate,Open,High,Low,Close\n2024-01-02,10,11,9,10.5\n",
         10, 10.5, "comma-separated, header after 1 line, decimal point"},
        {"a link", "https://example.com/quotes/XYZ\n\nDate,Close\n2024-01-02,10.5\n", 10.5, 10.5,
         "comma-separated, header after 1 line, decimal point"},
        {"Excel's separator line", "sep=;\nDate;Close\n2024-01-02;10,5\n", 10.5, 10.5,
         "semicolon-separated, header after 1 line, decimal comma"},
        {"comments", "# exported 2024-01-05\n# symbol XYZ\nDate,Close\n2024-01-02,10.5\n", 10.5,
         10.5, "comma-separated, header after 2 lines, decimal point"},
        {"a header in three rows",
         "Price,Close,High,Low,Open,Volume\nTicker,XYZ,XYZ,XYZ,XYZ,XYZ\nDate,,,,,\n"
         "2024-01-02,10.5,11,9,10,7\n2024-01-03,11,11.5,10,10.5,8\n",
         10, 10.5, "comma-separated, header after 2 lines, decimal point"},
        {"a title without a header", "Quotes of XYZ\n2024-01-02,10.5\n2024-01-03,11\n", 10.5, 10.5,
         "comma-separated, no header after 1 line, decimal point"},
        // The seven fields after a line before their header: the seven-field reader would
        // take the header for a quote.
        {"seven fields after Excel's separator line",
         "sep=;\n<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n20240102;093000;10;11;9;10.5;7\n",
         10, 10.5, "semicolon-separated, header after 1 line, decimal point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFList points;
        MemoryStream stream(c.file);
        const LoadOutcome outcome = loadQuotes(points, stream, PointLocale, 1);
        ASSERT_GE(points.Count(), 1) << outcome.warning;
        EXPECT_EQ(points.GetPoint(0).Open, c.open);
        EXPECT_EQ(points.GetPoint(0).Close, c.close);
        ASSERT_TRUE(outcome.layout);
        EXPECT_TRUE(describeLayout(*outcome.layout).starts_with(c.layoutStart))
            << describeLayout(*outcome.layout);
    }
    // The lines an error names are the file's own.
    TFList points;
    MemoryStream stream("Historical data\nDate,Close\n2024-01-02,1\n2024-01-03,x\n");
    EXPECT_THROW_MSG(loadQuotes(points, stream, PointLocale, 1), ELayoutError,
                     "'x' is not a valid floating point value in line 4 (layout: comma-separated, "
                     "header after 1 line, decimal point, dates YYYY-MM-DD, no time, columns "
                     "date=1 close=2, UTF-8)");
}
