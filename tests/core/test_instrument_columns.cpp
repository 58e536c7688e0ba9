// A file of several instruments, the closes of each in a column named by its ticker, is refused
// naming the columns; a chosen column reads as the closes of a price list.

#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "QuoteLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ""};

const std::string Wide = "Date,AAPL,MSFT,GOOG\n2024-01-02,185.64,370.87,138.17\n"
                         "2024-01-03,184.25,370.6,138.92\n";

ImportChoices columnNamed(const std::string& name) {
    ImportChoices choices;
    choices.column = name;
    return choices;
}

} // namespace

TEST(InstrumentColumns, AFileOfSeveralInstrumentsIsRefusedNamingThem) {
    TFList points;
    MemoryStream stream(Wide);
    EXPECT_THROW_MSG(loadQuotes(points, stream, PointLocale, 1), ELayoutError,
                     "the file holds the prices of several instruments, one column each (AAPL, "
                     "MSFT, GOOG): name the column to read");
    EXPECT_EQ(points.Count(), 0);
}

TEST(InstrumentColumns, AChosenColumnIsReadAsTheCloses) {
    struct Case {
        std::string file;
        std::string column;
        double close;
    };
    const std::vector<Case> cases = {
        {Wide, "MSFT", 370.87},
        {Wide, "GOOG", 138.17},
        // Any file: the column chosen is the close, whatever the header's names say.
        {"Date,Open,High,Low,Close,Adj Close\n2024-01-02,10,11,9,10.5,10.25\n", "Adj Close", 10.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        TFList points;
        MemoryStream stream(c.file);
        const LoadOutcome outcome =
            loadQuotes(points, stream, PointLocale, 1, columnNamed(c.column));
        ASSERT_GE(points.Count(), 1) << outcome.warning;
        EXPECT_EQ(points.GetPoint(0).Close, c.close);
        EXPECT_EQ(points.GetPoint(0).Open, c.close);
        EXPECT_EQ(points.GetPoint(0).Stamp.view(), "20240102 000000");
    }
    TFList points;
    MemoryStream stream(Wide);
    EXPECT_THROW_MSG(loadQuotes(points, stream, PointLocale, 1, columnNamed("IBM")), ELayoutError,
                     "no column has the name 'IBM' beside a column of dates (columns: Date, AAPL, "
                     "MSFT, GOOG)");
}
