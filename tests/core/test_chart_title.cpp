// The title of a picture of the chart: the instrument the file names or its file name, the box,
// the reversal, the method and the stamps' range.

#include "ChartTitle.h"
#include "QuoteLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ""};

// Runs the text through loadQuotes from memory, so no file is opened and fileName serves only as
// the name handed to instrumentName. The layout passed on is optional: it is empty where the
// loader reads seven fields by position.
std::string instrumentOfFile(const std::string& text, const char* fileName) {
    TFList points;
    MemoryStream stream(text);
    const LoadOutcome outcome = loadQuotes(points, stream, PointLocale, 1);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a string. After a failure the name is still worked out.
    EXPECT_GE(points.Count(), 1) << outcome.warning;
    return instrumentName(outcome.layout, fileName);
}

} // namespace

TEST(ChartTitle, TheInstrumentIsTheOneTheFileNamesElseItsFileName) {
    struct Case {
        const char* name;
        std::string file;
        const char* fileName;
        const char* instrument;
    };
    // The first three files name their instrument in a ticker or symbol column; the others fall
    // back to the file name. Only the last extension goes, so history.2024.csv gives history.2024,
    // and the leading dot of .quotes starts no extension.
    const std::vector<Case> cases = {
        {"a ticker row of a header in three rows",
         "Price,Close,High,Low,Open,Volume\nTicker,XYZ,XYZ,XYZ,XYZ,XYZ\nDate,,,,,\n"
         "2024-01-02,10.5,11,9,10,7\n",
         "download.csv", "XYZ"},
        {"a bracketed ticker column of a terminal",
         "<TICKER>,<PER>,<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\n"
         "SBER,D,20240102,000000,10,11,9,10.5,7\n",
         "export.txt", "SBER"},
        {"a symbol column", "Date,Symbol,Close\n2024-01-02,ABC,10\n2024-01-03,ABC,11\n",
         "prices.csv", "ABC"},
        {"a title names nothing",
         "Historical data for XYZ\nDate,Open,High,Low,Close\n2024-01-02,10,11,9,10.5\n",
         "history.2024.csv", "history.2024"},
        {"the seven fields",
         "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n"
         "20240102;093000;10;11;9;10.5;7\n",
         "quotes.txt", "quotes"},
        {"a file name without an extension", "Date,Close\n2024-01-02,10.5\n", "quotes", "quotes"},
        {"a dot file", "Date,Close\n2024-01-02,10.5\n", ".quotes", ".quotes"},
    };
    for (const Case& c : cases) {
        // Failures inside the helper report the same line for each case; the trace tells which one
        // it was.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(instrumentOfFile(c.file, c.fileName), c.instrument);
    }
}

TEST(ChartTitle, NamesTheBoxTheReversalTheMethodAndTheRange) {
    // The empty braces leave the method at its defaults, which the title words as "fixed" with no
    // price source.
    ChartTitleParts parts{"XYZ", "2", "6", {}, "20240102 100000", "20240105 153000"};
    EXPECT_EQ(chartTitle(parts),
              "XYZ | box 2, reversal 6 | Box method: fixed | 20240102 100000 - 20240105 153000");
    // The instrument and the stamps carry over from the first title; only the fields set below
    // change.
    parts.box = "12.345";
    parts.reversal = "3";
    parts.method.box = BoxMethod::Percent;
    parts.method.boxPercentText = "0.5";
    parts.method.price = PriceSource::HighLow;
    EXPECT_EQ(chartTitle(parts), "XYZ | box 12.345, reversal 3 | Box method: percent 0.5%, "
                                 "reversal 3 boxes, high/low | 20240102 100000 - 20240105 153000");
}
