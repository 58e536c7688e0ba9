#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "MemoryStream.h"
#include "ResetStats.h"
#include "TFList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ","};
const FormatSettings CommaLocale{',', " "};

const char* const Header = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>";

TFList load(const std::string& bytes, const FormatSettings& settings = PointLocale) {
    TFList list;
    MemoryStream stream(bytes);
    EXPECT_TRUE(list.LoadFromStream(stream, settings));
    return list;
}

std::vector<double> closesOf(const TFList& list) {
    std::vector<double> closes;
    for (int i = 0; i < list.Count(); ++i)
        closes.push_back(list.GetPoint(i).Close);
    return closes;
}

// A load of bytes must fail with Error and exactly the message; list keeps what the error left.
template <class Error>
void expectLoadError(const std::string& bytes, TFList& list, const std::string& message,
                     const FormatSettings& settings = PointLocale) {
    SCOPED_TRACE(bytes);
    MemoryStream stream(bytes);
    EXPECT_THROW_MSG(list.LoadFromStream(stream, settings), Error, message);
}

} // namespace

TEST(QuoteReader, ReadsFieldsIntoPointsAndStatistics) {
    const TFList list = load(std::string(Header) + "\n20240102;100000;10;12.5;9.5;11;1500\n"
                                                   "20240102;100100;11;13;10.75;12.25;300\n");
    ASSERT_EQ(list.Count(), 2);
    const TFPoint& p = list.GetPoint(0);
    EXPECT_EQ(p.Stamp.view(), "20240102 100000");
    EXPECT_EQ(p.Open, 10.0);
    EXPECT_EQ(p.High, 12.5);
    EXPECT_EQ(p.Low, 9.5);
    EXPECT_EQ(p.Close, 11.0);
    EXPECT_EQ(p.Volume, 1500.0);
    EXPECT_TRUE(p.TrendStart.empty());
    EXPECT_EQ(list.MaxHigh, 13.0);
    EXPECT_EQ(list.MinLow, 9.5);
    EXPECT_EQ(list.MaxVolume, 1500.0);
    EXPECT_EQ(list.AvgChange, 0.625); // |12.25 - 11| / 2
}

TEST(QuoteReader, FilesWithoutQuotesGiveNoPoints) {
    for (const std::string bytes : {"", "H", "H\n", "H\r\n", "d;t;1;1;1;1;1\n"}) {
        const TFList list = load(bytes);
        EXPECT_EQ(list.Count(), 0) << bytes;
        EXPECT_EQ(list.AvgChange, 0.0) << bytes;
        EXPECT_EQ(list.MinClose, 1e9) << bytes;
        EXPECT_EQ(list.MaxClose, 0.0) << bytes;
    }
}

TEST(QuoteReader, LineBreaksOfEveryKindCutTheSameLines) {
    const std::vector<double> expected{1, 2, 3};
    for (const std::string breakText : {"\r\n", "\n", "\r"}) {
        std::string bytes = "H";
        for (const char* quote : {"d;t;0;0;0;1;0", "d;t;0;0;0;2;0", "d;t;0;0;0;3;0"})
            bytes += breakText + quote;
        EXPECT_EQ(closesOf(load(bytes)), expected) << "no final break";
        EXPECT_EQ(closesOf(load(bytes + breakText)), expected) << "final break";
    }
}

TEST(QuoteReader, EmptyBlankAndShortLinesAreSkipped) {
    const std::string bytes = "H\n"
                              "d;t;0;0;0;1;0\n"
                              "\n"
                              "     \n"
                              "d;t;0;0;0;1\n" // six fields, no trailing ";"
                              "\n\r"          // LF CR: a line and an empty line
                              "d;t;0;0;0;2;0;extra;;\n"
                              "\r\r\n"
                              "d;t;0;0;0;3;0;\n";
    EXPECT_EQ(closesOf(load(bytes)), (std::vector<double>{1, 2, 3}));
}

TEST(QuoteReader, NulEndsTheText) {
    const char raw[] = "H\nd;t;0;0;0;1;0\nd;t;0;0;0;2;0\0;5\nd;t;0;0;0;3;0\n";
    const std::string bytes(raw, sizeof raw - 1);
    // The line before the NUL is still read, up to the NUL; nothing after it.
    EXPECT_EQ(closesOf(load(bytes)), (std::vector<double>{1, 2}));
    EXPECT_EQ(load(std::string("\0H\nd;t;0;0;0;1;0", 16)).Count(), 0);
}

TEST(QuoteReader, OnlyTheFirstLineIsSkipped) {
    // A quote in line 1 is lost; an empty line 1 is the skipped one.
    EXPECT_EQ(closesOf(load("d;t;0;0;0;1;0\nd;t;0;0;0;2;0")), (std::vector<double>{2}));
    EXPECT_EQ(closesOf(load("\nd;t;0;0;0;1;0\nd;t;0;0;0;2;0")), (std::vector<double>{1, 2}));
    EXPECT_EQ(closesOf(load("\rd;t;0;0;0;1;0")), (std::vector<double>{1}));
    TFList list;
    expectLoadError<EConvertError>(std::string("\n") + Header, list,
                                   "'<OPEN>' is not a valid floating point value");
}

TEST(QuoteReader, StampKeepsDateAndTimeAsWritten) {
    const TFList list = load("H\n;;1;1;1;1;1\n 2024 ; 10:00 ;1;1;1;1;1\n\xff\xfe;t;1;1;1;1;1\n");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetPoint(0).Stamp.view(), " ");
    EXPECT_EQ(list.GetPoint(1).Stamp.view(), " 2024   10:00 ");
    EXPECT_EQ(list.GetPoint(2).Stamp.view(), "\xff\xfe t");
}

TEST(QuoteReader, NumbersFollowTheLocaleSeparator) {
    const TFList comma = load("H\nd;t; 1,5 ;2;1;1,25;1000\n", CommaLocale);
    ASSERT_EQ(comma.Count(), 1);
    EXPECT_EQ(comma.GetPoint(0).Open, 1.5);
    EXPECT_EQ(comma.GetPoint(0).Close, 1.25);

    TFList list;
    expectLoadError<EConvertError>("H\nd;t;1.5;2;1;1;1\n", list,
                                   "'1.5' is not a valid floating point value", CommaLocale);
    expectLoadError<EConvertError>("H\nd;t;1,5;2;1;1;1\n", list,
                                   "'1,5' is not a valid floating point value", PointLocale);
}

TEST(QuoteReader, MalformedPiecesStopTheLoadWithTheWholePiece) {
    struct Case {
        const char* line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"d;t;1;1;1;1;", "'' is not a valid floating point value"},
        {";;;;;;", "'' is not a valid floating point value"},
        {"d;t;1;1;1;\t2;1", "'\t2' is not a valid floating point value"},
        {"d;t;1;1; x ;1;1", "' x ' is not a valid floating point value"},
        {"d;t;1;1;1;1;1E5000", "'1E5000' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        TFList list;
        expectLoadError<EConvertError>(std::string("H\n") + c.line, list, c.message);
    }
    TFList list;
    expectLoadError<EOverflow>("H\nd;t;1;1;1;1E400;1", list, "Floating point overflow");
}

TEST(QuoteReader, FailedLoadKeepsEarlierPointsWithResetStatistics) {
    TFList list = load("H\nd;t;0;0;0;7;0\n");
    ASSERT_EQ(list.Count(), 1);
    expectLoadError<EConvertError>(
        "H\nd;t;0;0;0;1;0\nd;t;0;0;0;2;0\nd;t;0;0;0;bad;0\nd;t;0;0;0;4;0\n", list,
        "'bad' is not a valid floating point value");
    EXPECT_EQ(closesOf(list), (std::vector<double>{1, 2}));
    expectResetStats(list);

    // A later good load replaces everything.
    MemoryStream stream(std::string("H\nd;t;0;0;0;9;0\n"));
    list.LoadFromStream(stream, PointLocale);
    EXPECT_EQ(closesOf(list), (std::vector<double>{9}));
    EXPECT_EQ(list.MaxClose, 9.0);
}

TEST(QuoteReader, ReadsFromTheStreamPosition) {
    MemoryStream stream(std::string("junk\nH\nd;t;0;0;0;5;0\n"));
    stream.seek(5);
    TFList list;
    list.LoadFromStream(stream, PointLocale);
    EXPECT_EQ(closesOf(list), (std::vector<double>{5}));
    EXPECT_TRUE(stream.remaining().empty());
}

TEST(QuoteReader, FileErrorsNameTheFile) {
    EXPECT_THROW_MSG(MemoryStream::LoadFromFile("/nonexistent/borvel/quotes.txt"), EFileError,
                     "Cannot open file \"/nonexistent/borvel/quotes.txt\". No such file or "
                     "directory");
    EXPECT_THROW_MSG(MemoryStream::LoadFromFile("."), EFileError,
                     "Cannot open file \".\". Is a directory");
    const std::string path = testing::TempDir() + "borvel_reader_test.txt";
    std::ofstream(path, std::ios::binary) << "H\nd;t;0;0;0;5;0";
    MemoryStream stream = MemoryStream::LoadFromFile(path);
    EXPECT_EQ(stream.remaining(), "H\nd;t;0;0;0;5;0");
    std::remove(path.c_str());
}
