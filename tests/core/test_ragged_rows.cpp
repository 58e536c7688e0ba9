// Rows and headers of different lengths are aligned as the tools that write them mean them: R's
// header without a name for its row names, pandas' empty first name, rows that end before the
// header's volume, and rows that end in a separator.

#include "QuoteLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

TEST(RaggedRows, HeaderAndRowsAreAligned) {
    struct Case {
        const char* name;
        std::string file;
        double open;
        double volume;
        const char* columns; // as the layout line names them, all of them
    };
    const std::vector<Case> cases = {
        {"R's row names",
         "\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\n"
         "\"1\",\"2024-01-02\",10,11,9,10.5,7\n\"2\",\"2024-01-03\",10.5,12,10,11,8\n",
         10, 7, "columns date=2 open=3 high=4 low=5 close=6 volume=7"},
        {"pandas' index", ",Date,Open,High,Low,Close\n0,2024-01-02,10,11,9,10.5\n", 10, 0,
         "columns date=2 open=3 high=4 low=5 close=6"},
        {"rows without the header's volume",
         "Date,Open,High,Low,Close,Volume\n2024-01-02,10,11,9,10.5\n2024-01-03,10.5,12,10,11\n", 10,
         0, "columns date=1 open=2 high=3 low=4 close=5"},
        {"rows ending in a separator", "Date,Close\n2024-01-02,10.5,\n2024-01-03,11,\n", 10.5, 0,
         "columns date=1 close=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFList points;
        MemoryStream stream(c.file);
        const LoadOutcome outcome = loadQuotes(points, stream, FormatSettings{'.', ""}, 1);
        ASSERT_GE(points.Count(), 1) << outcome.warning;
        EXPECT_EQ(points.GetPoint(0).Open, c.open);
        EXPECT_EQ(points.GetPoint(0).Volume, c.volume);
        ASSERT_TRUE(outcome.layout);
        EXPECT_NE(describeLayout(*outcome.layout).find(c.columns + std::string(", ")),
                  std::string::npos)
            << describeLayout(*outcome.layout);
    }
}

// Among full rows, a row that ends before the volume is read with no volume and counted, as the
// rows without a close are: nothing is passed over silently.
TEST(RaggedRows, ARowEndingBeforeTheVolumeAmongFullRowsHasNoVolume) {
    TFList points;
    MemoryStream stream(std::string("Date,Close,Volume\n2024-01-02,10.5,100\n2024-01-03,11\n"
                                    "2024-01-04,12,300\n2024-01-05,12.5\n2024-01-08,13,400\n"
                                    "2024-01-09,13.5,500\n"));
    const LoadOutcome outcome = loadQuotes(points, stream, FormatSettings{'.', ""}, 1);
    ASSERT_EQ(points.Count(), 6) << outcome.warning;
    EXPECT_EQ(points.GetPoint(1).Close, 11);
    EXPECT_EQ(points.GetPoint(1).Volume, 0);
    EXPECT_EQ(points.GetPoint(2).Volume, 300);
    EXPECT_NE(outcome.warning.find("2 lines ending before the volume read with no volume (lines "
                                   "3, 5)"),
              std::string::npos)
        << outcome.warning;
    ASSERT_TRUE(outcome.layout);
    EXPECT_NE(describeLayout(*outcome.layout).find("volume=3"), std::string::npos);
}
