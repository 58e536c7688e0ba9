#include "ColumnBuilder.h"
#include "ColumnCsv.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <sstream>

#include <string>
#include <vector>

using namespace borvel;

namespace {

struct Quote {
    const char* stamp;
    double close, open, high, low, volume;
};

TFList seriesOf(const std::vector<Quote>& quotes) {
    TFList points;
    for (const Quote& quote : quotes) {
        TFPoint& point = points.AddPoint();
        point.Stamp = quote.stamp;
        point.Close = quote.close;
        point.Open = quote.open;
        point.High = quote.high;
        point.Low = quote.low;
        point.Volume = quote.volume;
    }
    points.resetStats();
    points.CalcStats();
    return points;
}

std::string csvOf(const TFList& points, double box, double reversal) {
    CellStore grid;
    ColumnList columns;
    buildColumns(points, box, reversal, grid, columns, 1);
    return columnCsv(columns, grid, chartScale(points, box));
}

} // namespace

// Box 1, reversal 3: a rising column of 10..13, a falling one down to 9 whose foot falls outside
// the grid, and a rising one back to 12. Row n stands for 14 - n.
TEST(ColumnCsv, WritesOneLinePerColumnAfterTheHeader) {
    const TFList points = seriesOf({{"S0", 10, 9.5, 10.2, 9.4, 100},
                                    {"S1", 13, 10, 13.2, 9.9, 150},
                                    {"S2", 9, 13, 13.1, 8.8, 200},
                                    {"S3", 12, 9, 12.4, 8.9, 120}});
    EXPECT_EQ(csvOf(points, 1.0, 3.0),
              "index,direction,first_stamp,last_stamp,open,high,low,close,volume,top_level,"
              "bottom_level,marks\r\n"
              "0,UP,S0,S1,9.5,13.2,9.4,13,250,13,10,4\r\n"
              "1,DOWN,S2,S2,13,13.1,8.8,9,200,12,9,4\r\n"
              "2,UP,S3,S3,9,12.4,8.9,12,120,12,9,4\r\n");
}

// Stamps are the file's text: a comma, a quote or a line end in one must not break the record.
TEST(ColumnCsv, QuotesStampsThatHoldSeparatorsQuotesOrLineEnds) {
    const TFList points = seriesOf({{"2024-01-02, 10:00", 10, 10, 10, 10, 1},
                                    {"say \"hi\"", 10.5, 10, 11, 10, 2},
                                    {"a\r\nb", 12, 10, 12, 10, 3}});
    const std::string csv = csvOf(points, 1.0, 3.0);
    EXPECT_NE(csv.find("0,UP,\"2024-01-02, 10:00\",\"a\r\nb\",10,12,10,12,6,"), std::string::npos)
        << csv;
    const TFList quoted = seriesOf({{"say \"hi\"", 10, 10, 10, 10, 1}});
    EXPECT_NE(csvOf(quoted, 1.0, 3.0).find(",\"say \"\"hi\"\"\",\"say \"\"hi\"\"\","),
              std::string::npos);
}

// The shortest round-trip text, with a point: 0.1 + 0.2 keeps its last digit, 1e21 its exponent.
TEST(ColumnCsv, NumbersReadBackToTheSameDouble) {
    const double sum = 0.1 + 0.2;
    const TFList points = seriesOf({{"S0", sum, 1e21, 1e21, 0.1, 1234567.25}});
    const std::string csv = csvOf(points, 0.1, 0.3);
    EXPECT_NE(csv.find("S0,1e+21,1e+21,0.1,0.30000000000000004,1234567.25,0.30000000000000004,"
                       "0.30000000000000004,1\r\n"),
              std::string::npos)
        << csv;
}

// 1.1 plus one and three boxes of 0.1 are 1.2000000000000002 and 1.4000000000000001 as doubles:
// the levels are written in the decimals of the close and the box, and still read back as the
// scale's levels to within those decimals.
TEST(ColumnCsv, LevelsOfUniformBoxesCarryNoBinaryNoise) {
    const TFList points = seriesOf({{"S0", 1.1, 1.1, 1.1, 1.1, 1},
                                    {"S1", 1.45, 1.1, 1.45, 1.1, 1},
                                    {"S2", 1.15, 1.45, 1.45, 1.15, 1}});
    const std::string csv = csvOf(points, 0.1, 0.3);
    EXPECT_NE(csv.find("0,UP,S0,S2,1.1,1.45,1.1,1.15,3,1.4,1.1,4\r\n"), std::string::npos) << csv;
    const UniformScale scale = chartScale(points, 0.1);
    std::istringstream lines(volumeCsv(VolumeAtPrice(), scale.rowCount(), scale));
    std::string line;
    std::getline(lines, line);
    int noisy = 0;
    for (std::int64_t row = 0; std::getline(lines, line); ++row) {
        const double level = storeDouble(scale.levelOfRow(row));
        std::array<char, 32> shortest{};
        noisy += std::to_chars(shortest.data(), shortest.data() + shortest.size(), level).ptr -
                     shortest.data() >
                 16;
        const std::size_t from = line.find(',') + 1;
        const std::string text = line.substr(from, line.rfind(',') - from);
        EXPECT_LE(text.size(), 3u) << line;
        EXPECT_NEAR(std::stod(text), level, 0.05) << line;
    }
    EXPECT_GE(noisy, 2);
}

// On many threads the text is that of one: a column and a row a quote of a zigzag, so that the
// lines are several pieces.
TEST(ColumnCsv, ManyThreadsWriteTheTextOfOne) {
    std::vector<Quote> quotes;
    std::vector<std::string> stamps;
    for (int i = 0; i < 20000; ++i)
        stamps.push_back("S" + std::to_string(i));
    for (int i = 0; i < 20000; ++i) {
        const double close = 1000.0 + 0.37 * i + (i % 2 == 0 ? 0.0 : 5.0);
        quotes.push_back({stamps[static_cast<std::size_t>(i)].c_str(), close, close, close, close,
                          double(i % 5)});
    }
    const TFList points = seriesOf(quotes);
    CellStore grid;
    ColumnList columns;
    buildColumns(points, 0.1, 3.0, grid, columns, 1);
    const UniformScale scale = chartScale(points, 0.1);
    ASSERT_GT(columns.Count(), 3 * 4096);
    ASSERT_GT(scale.rowCount(), 3 * 4096);
    std::ostringstream columnText;
    writeColumnCsv(columnText, columns, grid, scale, 8);
    EXPECT_EQ(columnText.str(), columnCsv(columns, grid, scale));
    VolumeAtPrice volumes;
    volumes.count(points, scale, PriceSource::Close, grid, 1);
    std::ostringstream volumeText;
    writeVolumeCsv(volumeText, volumes, scale.rowCount(), scale, 8);
    EXPECT_EQ(volumeText.str(), volumeCsv(volumes, scale.rowCount(), scale));
}

TEST(ColumnCsv, AnEmptyChartIsTheHeaderAlone) {
    const ColumnList columns;
    EXPECT_EQ(columnCsv(columns, CellStore(), UniformScale(5, 0.0, 1.0)),
              std::string(ColumnCsvHeader) + "\r\n");
}
