#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "MemoryStream.h"
#include "QuoteLoader.h"
#include "ResetStats.h"
#include "TFList.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ","};
const FormatSettings CommaLocale{',', " "};

const char* const Header = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>";

TFList load(const std::string& bytes, const FormatSettings& settings = PointLocale) {
    TFList list;
    MemoryStream stream(bytes);
    EXPECT_TRUE(list.LoadFromStream(stream, settings, 1));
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
    EXPECT_THROW_MSG(list.LoadFromStream(stream, settings, 1), Error, message);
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

TEST(QuoteReader, BreaksAreFoundAtEveryPlaceOfAWord) {
    // The search for a break tests eight bytes at a time and the last few one by one: a break
    // is found at each of the eight places of a word and in the tail.
    for (std::size_t n = 0; n < 20; ++n) {
        for (const std::string breakText : {"\r\n", "\n", "\r"}) {
            const std::string stamp(n, 'd');
            const TFList list = load(std::string(n, 'h') + breakText + stamp + ";t;0;0;0;1;0" +
                                     breakText + "d;" + stamp + ";0;0;0;2;0");
            ASSERT_EQ(list.Count(), 2) << n << " break " << int(breakText.back());
            EXPECT_EQ(list.GetPoint(0).Stamp.view(), stamp + " t");
            EXPECT_EQ(list.GetPoint(1).Stamp.view(), "d " + stamp);
            EXPECT_EQ(closesOf(list), (std::vector<double>{1, 2}));
        }
    }
}

TEST(QuoteReader, LongFilesGiveTheSamePointsWithEveryLineBreak) {
    // Large enough that a cut which searched the rest of the text for one kind of break before
    // the other would take minutes for CR-only breaks.
    constexpr int Lines = 200000;
    std::vector<std::vector<double>> closes;
    for (const std::string breakText : {"\n", "\r\n", "\r"}) {
        std::string bytes = Header + breakText;
        for (int i = 0; i < Lines; ++i)
            bytes += "20240102;" + std::to_string(i) + ";1;2;0.5;" + std::to_string(i % 977) +
                     ";10" + breakText;
        const TFList list = load(bytes);
        ASSERT_EQ(list.Count(), Lines) << "break " << int(breakText.back());
        EXPECT_EQ(list.GetPoint(Lines - 1).Stamp.view(), "20240102 " + std::to_string(Lines - 1));
        closes.push_back(closesOf(list));
    }
    EXPECT_EQ(closes[0], closes[1]);
    EXPECT_EQ(closes[0], closes[2]);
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
    list.LoadFromStream(stream, PointLocale, 1);
    EXPECT_EQ(closesOf(list), (std::vector<double>{9}));
    EXPECT_EQ(list.MaxClose, 9.0);
}

TEST(QuoteReader, ReadsFromTheStreamPosition) {
    MemoryStream stream(std::string("junk\nH\nd;t;0;0;0;5;0\n"));
    stream.seek(5);
    TFList list;
    list.LoadFromStream(stream, PointLocale, 1);
    EXPECT_EQ(closesOf(list), (std::vector<double>{5}));
    EXPECT_TRUE(stream.remaining().empty());
}

TEST(QuoteReader, FileErrorsNameTheFile) {
    EXPECT_THROW_MSG(MemoryStream::loadFromFile("/nonexistent/borvel/quotes.txt", 1), EFileError,
                     "Cannot open file \"/nonexistent/borvel/quotes.txt\". No such file or "
                     "directory");
    EXPECT_THROW_MSG(MemoryStream::loadFromFile(".", 1), EFileError,
                     "Cannot open file \".\". Is a directory");
    const std::string path = testing::TempDir() + "borvel_reader_test.txt";
    std::ofstream(path, std::ios::binary) << "H\nd;t;0;0;0;5;0";
    MemoryStream stream = MemoryStream::loadFromFile(path, 1);
    EXPECT_EQ(stream.remaining(), "H\nd;t;0;0;0;5;0");
    std::remove(path.c_str());
}

namespace {

// A file in the test's temporary folder, removed at the end of the test.
class TempPath {
public:
    explicit TempPath(const std::string& name) : m_path(testing::TempDir() + name) {
        std::remove(m_path.c_str());
    }
    ~TempPath() { std::remove(m_path.c_str()); }
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Both ends of a pipe, closed on the way out.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        read = ends[0];
        write = ends[1];
    }
    ~Pipe() {
        closeWrite();
        if (read >= 0)
            ::close(read);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void put(const std::string& bytes) const {
        EXPECT_EQ(::write(write, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void closeWrite() {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

std::string fileErrorOf(const std::string& path) {
    try {
        MemoryStream::loadFromFile(path, 1);
    } catch (const EFileError& error) {
        return error.message();
    }
    ADD_FAILURE() << "no error for " << path;
    return {};
}

} // namespace

TEST(QuoteFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    // Opening a FIFO that nobody writes to would block until a writer comes, that is forever.
    TempPath fifo("borvel_reader_fifo");
    ASSERT_EQ(::mkfifo(fifo.path().c_str(), 0600), 0) << std::strerror(errno);
    // Not /dev/null: a test may well run with it as standard input, which is read as a stream.
    for (const std::string& path : {fifo.path(), std::string("/dev/zero")})
        EXPECT_EQ(fileErrorOf(path), path + " is not a regular file");
    EXPECT_EQ(fileErrorOf("/nonexistent/borvel/quotes.txt"),
              "Cannot open file \"/nonexistent/borvel/quotes.txt\". No such file or directory");
}

TEST(QuoteFile, StreamsEndAtTheirEndTheirFirstNulOrTheLimit) {
    {
        Pipe pipe;
        pipe.put("H\nd;t;0;0;0;5;0\n");
        pipe.closeWrite();
        EXPECT_EQ(MemoryStream::readDescriptor(pipe.read, "p", 1000, 1).remaining(),
                  "H\nd;t;0;0;0;5;0\n");
    }
    {
        // The writer stays open, as /dev/zero or an endless producer would: the NUL ends the
        // text, so the read does not wait for more.
        Pipe pipe;
        pipe.put(std::string("H\nd;t;0;0;0;5;0\0rest", 21));
        EXPECT_EQ(MemoryStream::readDescriptor(pipe.read, "p", 1000, 1).remaining(),
                  "H\nd;t;0;0;0;5;0");
    }
    {
        Pipe pipe;
        pipe.put(std::string(1000, 'y'));
        pipe.closeWrite();
        EXPECT_EQ(MemoryStream::readDescriptor(pipe.read, "p", 1000, 1).size(), 1000u)
            << "a stream of exactly the limit is read";
    }
    {
        Pipe pipe;
        pipe.put(std::string(1001, 'y'));
        try {
            MemoryStream::readDescriptor(pipe.read, std::string(StandardInputName), 1000, 1);
            ADD_FAILURE() << "a stream beyond the limit was read";
        } catch (const EFileError& error) {
            EXPECT_EQ(error.message(),
                      "Cannot read standard input. It goes on beyond 1000 bytes, the most that "
                      "is read from a stream (half the available memory, at most 64 GiB)");
        }
    }
    EXPECT_GT(MemoryStream::defaultStreamLimit(), 0u);
    EXPECT_LE(MemoryStream::defaultStreamLimit(), std::uint64_t{64} << 30);
}

// A regular file is mapped, not copied: its pages may leave the memory and come back unchanged,
// also when the stream starts inside the file, as standard input may.
TEST(QuoteFile, MappedFilesGiveTheirBytesAgainAfterTheirPagesLeft) {
    TempPath file("borvel_reader_mapped.txt");
    std::string bytes;
    for (int i = 0; bytes.size() < 50000; ++i)
        bytes += "20240102;" + std::to_string(i) + ";1;2;3;4;5\n";
    std::ofstream(file.path(), std::ios::binary) << bytes;
    MemoryStream stream = MemoryStream::loadFromFile(file.path(), 1);
    stream.dropPages(stream.remaining());
    EXPECT_EQ(stream.remaining(), bytes);

    const int fd = ::open(file.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 4099, SEEK_SET), 4099);
    MemoryStream inside = MemoryStream::readDescriptor(fd, "f", 1000, 1);
    ::close(fd);
    EXPECT_EQ(inside.remaining(), bytes.substr(4099));
    MemoryStream moved = std::move(inside);
    EXPECT_EQ(moved.remaining(), bytes.substr(4099));
    EXPECT_TRUE(inside.remaining().empty());
}

// Another program truncates the file while it is mapped: the pages beyond the new end read as
// NULs instead of ending the program with a bus error, and the load says what happened.
TEST(QuoteFile, AFileThatShrinksWhileItIsReadIsReported) {
    TempPath file("borvel_reader_shrinks.txt");
    std::string bytes = "H\n";
    while (bytes.size() < 3 * 4096)
        bytes += "d;t;1;2;3;4;5\n";
    std::ofstream(file.path(), std::ios::binary) << bytes;
    MemoryStream stream = MemoryStream::loadFromFile(file.path(), 1);
    ASSERT_EQ(::truncate(file.path().c_str(), 100), 0);
    EXPECT_EQ(stream.remaining()[2 * 4096 + 5], '\0');
    TFList list;
    EXPECT_THROW_MSG(loadQuotes(list, stream, PointLocale, 1), EFileError,
                     "Cannot read file \"" + file.path() +
                         "\". It became shorter while it was read");

    // A file that keeps its size loads as ever.
    std::ofstream(file.path(), std::ios::binary) << bytes;
    MemoryStream same = MemoryStream::loadFromFile(file.path(), 1);
    EXPECT_NO_THROW(loadQuotes(list, same, PointLocale, 1));
    EXPECT_EQ(list.Count(), static_cast<int>((bytes.size() - 2) / 14));
}

TEST(QuoteFile, RegularFilesAreReadUpToTheirFirstNul) {
    TempPath file("borvel_reader_nul.txt");
    std::ofstream(file.path(), std::ios::binary) << std::string("H\nd;t;0;0;0;5;0\0\n;;", 20);
    EXPECT_EQ(MemoryStream::loadFromFile(file.path(), 1).remaining(), "H\nd;t;0;0;0;5;0");

    // A large file is searched for its NUL on several threads: the first NUL counts.
    std::string large(std::size_t{33} << 20, 'a');
    large[std::size_t{30} << 20] = '\0';
    large[std::size_t{20} << 20] = '\0';
    std::ofstream(file.path(), std::ios::binary) << large;
    const MemoryStream stream = MemoryStream::loadFromFile(file.path(), 4);
    EXPECT_EQ(stream.size(), std::size_t{20} << 20);
    EXPECT_TRUE(stream.cutAtNul());
}

TEST(QuoteFile, RunningOutOfMemoryNamesTheFile) {
    const auto messageOf = [](const std::function<void()>& step) {
        try {
            whileReading("quotes.txt", step);
        } catch (const EOutOfMemory& error) {
            return error.message();
        }
        return std::string("no EOutOfMemory");
    };
    EXPECT_EQ(messageOf([] { throw std::bad_alloc(); }), "out of memory while reading quotes.txt");
    EXPECT_EQ(messageOf([] { throw std::length_error("basic_string::_M_create"); }),
              "out of memory while reading quotes.txt");
    // Other errors pass unchanged.
    EXPECT_THROW(whileReading("q", [] { throw EOverflow(); }), EOverflow);
    EXPECT_NO_THROW(whileReading("q", [] {}));
}
