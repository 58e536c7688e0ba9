// A mapping of columns is taken only where its prices keep low <= open, close <= high: the
// other mappings are tried, and a file that no mapping fits is refused, naming the columns.

#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "QuoteLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ""};

struct Loaded {
    TFList points;
    LoadOutcome outcome;
};

Loaded load(const std::string& file) {
    Loaded loaded;
    MemoryStream stream(file);
    loaded.outcome = loadQuotes(loaded.points, stream, PointLocale, 1);
    return loaded;
}

} // namespace

TEST(ColumnMapping, AMappingThatBreaksThePriceOrderIsNotTaken) {
    struct Case {
        const char* name;
        std::string file;
        const char* stamp; // of the first point
        double open;
        double volume;
        bool detected; // read by a detected layout, not as seven fields by position
    };
    const std::vector<Case> cases = {
        {"four-digit time, commas",
         "20240102,1000,12450.5,12453,12446,12452,3345\n"
         "20240102,1001,12452,12455,12447,12448,1054\n",
         "20240102 100000", 12450.5, 3345, true},
        {"three-digit time, no volume",
         "20240102;930;12450;12453;12446;12452\n"
         "20240102;931;12452;12455;12447;12448\n",
         "20240102 093000", 12450, 0, true},
        {"a header names the four-digit time",
         "Date,Time,Open,High,Low,Close,Volume\n2024-01-02,0930,10,11,9,10.5,7\n",
         "20240102 093000", 10, 7, true},
        {"seven fields without the time",
         "20240102;12450;12453;12446;12452;3345;0\n"
         "20240103;12452;12455;12447;12448;1054;0\n",
         "20240102 000000", 12450, 3345, true},
        // The header swaps low and close; the columns by position hold them in order.
        {"a header that misnames two columns",
         "Date,Open,High,Close,Low\n2024-01-02,10,11,9,10.5\n2024-01-03,10.5,12,10,11\n",
         "20240102 000000", 10, 0, true},
        {"rounding within a ten-thousandth",
         "Date,Open,High,Low,Close\n2024-01-02,100,100.005,99.995,100.009\n", "20240102 000000",
         100, 0, true},
        // The seven-field reader's own files stay its own, even where their prices break the
        // order and no other mapping holds them.
        {"seven fields out of order", "<DATE>;<TIME>\n20240102;000000;1;2;3;4;5\n",
         "20240102 000000", 1, 5, false},
        {"seven fields with a four-digit time",
         "<DATE>;<TIME>\n20240102;1000;12450;12453;12446;12452;3345\n", "20240102 1000", 12450,
         3345, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(c.file);
        ASSERT_GT(loaded.points.Count(), 0);
        EXPECT_EQ(loaded.points.GetPoint(0).Stamp.view(), c.stamp);
        EXPECT_EQ(loaded.points.GetPoint(0).Open, c.open);
        EXPECT_EQ(loaded.points.GetPoint(0).Volume, c.volume);
        EXPECT_EQ(loaded.outcome.layout.has_value(), c.detected);
    }
}

TEST(ColumnMapping, OneLineInAHundredMayBreakTheOrder) {
    std::string file = "Date,Open,High,Low,Close\n";
    const auto lines = [&](int count, int start) {
        for (int i = 0; i < count; ++i)
            file += "2024-01-02," + std::to_string(start + i) + ",200,1," +
                    std::to_string(start + i) + "\n";
    };
    lines(99, 10);
    file += "2024-01-02,10,9,11,10\n"; // a bad tick: high below low
    EXPECT_EQ(load(file).points.Count(), 100);
    file += "2024-01-02,10,9,11,10\n";
    EXPECT_THROW(load(file), ELayoutError);
}

TEST(ColumnMapping, AFileNoMappingFitsIsRefusedNamingTheColumns) {
    struct Case {
        const char* name;
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"low and high swapped",
         "Date,Open,High,Low,Close,Volume\n2024-01-02,10,9,11,10.5,7\n2024-01-03,10,9.5,12,11,7\n",
         "the columns do not hold prices in their order: high=3 is below low=4 in 2 of 2 lines, "
         "first in line 2, and no other reading of the columns fits (layout: comma-separated, "
         "header, decimal point, dates YYYY-MM-DD, no time, columns date=1 open=2 high=3 low=4 "
         "close=5 volume=6, UTF-8)"},
        // A header the seven-field reader would read by position is refused, not read so.
        {"a foreign header over seven fields",
         "Date;Open;High;Low;Close;Volume;Interest\n2024-01-02;10;11;9;12;7;0\n"
         "2024-01-03;10;11;9;12.5;7;0\n",
         "the columns do not hold prices in their order: high=3 is below close=5 in 2 of 2 lines, "
         "first in line 2, and no other reading of the columns fits (layout: semicolon-separated, "
         "header, decimal point, dates YYYY-MM-DD, no time, columns date=1 open=2 high=3 low=4 "
         "close=5 volume=6, UTF-8)"},
        {"a four-digit time that no reading fits", "20240102,1000,5,4,6,5\n20240103,1000,5,4,6,5\n",
         "the columns do not hold prices in their order: high=3 is below open=2 in 2 of 2 lines, "
         "first in line 1, and no other reading of the columns fits (layout: comma-separated, no "
         "header, decimal point, dates YYYYMMDD, no time, columns date=1 open=2 high=3 low=4 "
         "close=5 "
         "volume=6, UTF-8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFList points;
        points.AddPoint();
        MemoryStream stream(c.file);
        EXPECT_THROW_MSG(loadQuotes(points, stream, PointLocale, 1), ELayoutError, c.message);
        EXPECT_EQ(points.Count(), 0);
    }
}
