// Files of other layouts, encodings and orders read to the same series as the same quotes in
// the seven-field layout; their errors, and the sentence for a file without quotes.

#include "ChartSession.h"
#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "GridRuns.h"
#include "QuoteLayout.h"
#include "QuoteLoader.h"
#include "ResetStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace borvel;

namespace {

// The same decimal point is given to every file that uses these settings, so a file with decimal
// commas reads correctly only if its number form is taken from the file itself.
const FormatSettings PointLocale{'.', ""};

// Prices are kept as texts so that each file writer puts down the same digits and changes just the
// separator. The volume is a number because its grouping differs from file to file.
struct Quote {
    int year, month, day;
    const char *open, *high, *low, *close;
    long volume;
};

// Ten days of January 2024; the first day above 12 comes ninth, so that the order of day and
// month in a slash date is decided late in the file.
const std::vector<Quote> Quotes = {
    {2024, 1, 2, "10.5", "11.25", "10", "10.75", 1500},
    {2024, 1, 3, "10.75", "11.5", "10.5", "11.5", 1234567},
    {2024, 1, 4, "11.5", "12.5", "11.25", "12.25", 2500},
    {2024, 1, 5, "12.25", "12.5", "10.75", "11", 980},
    {2024, 1, 8, "11", "11.125", "9.25", "9.5", 3300000},
    {2024, 1, 9, "9.5", "10.5", "9.5", "10.25", 1200},
    {2024, 1, 10, "10.25", "12.875", "10", "12.75", 45000},
    {2024, 1, 11, "12.75", "13.5", "12.5", "13.5", 1750},
    {2024, 1, 15, "13.5", "13.5", "11.75", "12", 2210},
    {2024, 1, 16, "12", "12.25", "10.25", "10.5", 1999},
};

// The values pass through C varargs, so their types must match the pattern and a std::string has
// to go in as c_str(). A result longer than 127 characters would be cut without an error; the
// lines written here stay well below that.
std::string format(const char* pattern, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Takes its text by value, so the literal in Quotes stays as it is: "10.75" gives "10,75".
std::string commaDecimals(std::string number) {
    std::replace(number.begin(), number.end(), '.', ',');
    return number;
}

// The volume with its digits grouped by three.
std::string grouped(long volume, const std::string& mark) {
    std::string digits = std::to_string(volume);
    // Marks go in from the right, so an insertion does not move the places still to come: 1234567
    // gets its first mark at 4 and its second at 1, giving 1,234,567. The position is signed
    // because it can fall below 0, and 0 itself is left out so that 980 gets no mark in front.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), mark);
    return digits;
}

// An empty header means no header line at all, not a blank one. Every line, the last included,
// ends with lineEnd.
std::string fileOf(const std::string& header, const std::function<std::string(const Quote&)>& line,
                   bool newestFirst = false, const std::string& lineEnd = "\n") {
    std::string text = header.empty() ? "" : header + lineEnd;
    // A copy, because Quotes is shared by all the files and must keep its oldest-first order.
    std::vector<Quote> quotes = Quotes;
    if (newestFirst)
        std::reverse(quotes.begin(), quotes.end());
    for (const Quote& q : quotes)
        text += line(q) + lineEnd;
    return text;
}

// The quotes in the seven-field layout, stamps as imported quotes get them.
std::string sevenFieldFile(bool priceList = false) {
    // A file that has just a date and a price is expected to load with that price as open, high,
    // low and close and with volume 0, so the price list variant writes exactly that. The time
    // 000000 is the stamp expected for files without a time of day.
    return fileOf("<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>", [&](const Quote& q) {
        if (priceList)
            return format("%04d%02d%02d;000000;%s;%s;%s;%s;0", q.year, q.month, q.day, q.close,
                          q.close, q.close, q.close);
        return format("%04d%02d%02d;000000;%s;%s;%s;%s;%ld", q.year, q.month, q.day, q.open, q.high,
                      q.low, q.close, q.volume);
    });
}

// UTF-8 of the Basic Multilingual Plane as UTF-16 with its mark.
std::string utf16(const std::string& text, bool littleEndian) {
    // The byte order mark comes first, in the same byte order as the units after it.
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through unsigned char keeps bytes from 0x80 up positive; a signed char would widen
        // to a huge code and fail the comparison below in its meaning.
        unsigned code = static_cast<unsigned char>(text[i]);
        if (code >= 0xC0) {
            // A lead byte is joined with the one byte after it: C3 B6 gives (3 << 6) | 0x36 =
            // 0xF6, the ö of the German header, which is the one character beyond ASCII in the
            // files converted here. The extra step of i passes over the second byte.
            code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            ++i;
        }
        const char low = static_cast<char>(code & 0xFF);
        const char high = static_cast<char>(code >> 8);
        // Built from a list of two characters, so the zero high byte of an ASCII character is kept
        // as data and does not end the string.
        out += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

// The adjusted close is 9.99 on every line, a price that none of the quotes has, so a reader that
// took this column for the close would give visibly different points. The volume is quoted because
// its grouping commas are also the field separator.
std::string yahoo() {
    return fileOf(
        "Date,Open,High,Low,Close,Adj Close,Volume",
        [](const Quote& q) {
            return format("%04d-%02d-%02d,%s,%s,%s,%s,9.99,\"%s\"", q.year, q.month, q.day, q.open,
                          q.high, q.low, q.close, grouped(q.volume, ",").c_str());
        },
        true);
}

// Without a header the columns have to be found from the fields alone. The time is written as
// 00:00 and still has to come out as 000000 in the stamp.
std::string terminalHistory(const std::string& lineEnd) {
    return fileOf(
        "",
        [](const Quote& q) {
            return format("%04d.%02d.%02d,00:00,%s,%s,%s,%s,%ld", q.year, q.month, q.day, q.open,
                          q.high, q.low, q.close, q.volume);
        },
        false, lineEnd);
}

// The header literal is split after \xB6 because the next letter, f, is a hex digit and would
// otherwise be read as part of the escape. The point stands for two things in this file: it
// separates the parts of the date and groups the volume, while the comma marks decimals.
std::string germanTab() {
    return fileOf(
        "Datum\tEr\xC3\xB6"
        "ffnung\tHoch\tTief\tSchluss\tVolumen",
        [](const Quote& q) {
            return format("%02d.%02d.%04d\t%s\t%s\t%s\t%s\t%s", q.day, q.month, q.year,
                          commaDecimals(q.open).c_str(), commaDecimals(q.high).c_str(),
                          commaDecimals(q.low).c_str(), commaDecimals(q.close).c_str(),
                          grouped(q.volume, ".").c_str());
        },
        false, "\r\n");
}

// A file together with what is expected of it: reversed is the order its layout must report, and
// priceList chooses the seven-field file it is compared with.
struct Family {
    const char* name;
    std::string file;
    bool reversed = false;
    bool priceList = false;
};

// The files all hold the same ten quotes and differ in separator, header, column order, date form,
// number form, line end or encoding. A new family belongs here only if it loses nothing that the
// comparison looks at, or is marked as a price list.
std::vector<Family> families() {
    std::vector<Family> all;
    all.push_back({"web download, newest first", yahoo(), true});
    // Two columns that are not part of a quote push the date to the third place, so columns cannot
    // be taken by position.
    all.push_back({"ticker and period in front",
                   fileOf("<TICKER>;<PER>;<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>",
                          [](const Quote& q) {
                              return format("ABC;D;%04d%02d%02d;000000;%s;%s;%s;%s;%ld", q.year,
                                            q.month, q.day, q.open, q.high, q.low, q.close,
                                            q.volume);
                          })});
    all.push_back({"terminal history without header", terminalHistory("\n")});
    // With no header, the UTF-8 mark stands directly before the first date and would spoil it if
    // it were left in the field.
    all.push_back({"terminal history, UTF-8 mark, CR", "\xEF\xBB\xBF" + terminalHistory("\r")});
    all.push_back({"tab, German names, decimal comma", germanTab()});
    // In Windows-1252 the ö is the single byte F6. Followed by a plain letter it is not valid
    // UTF-8, which is what tells the two encodings apart. The literal is split for the same reason
    // as in germanTab.
    all.push_back({"German names in Windows-1252",
                   fileOf("Datum;Er\xF6"
                          "ffnung;Hoch;Tief;Schluss;Volumen",
                          [](const Quote& q) {
                              return format("%02d.%02d.%04d;%s;%s;%s;%s;%ld", q.day, q.month,
                                            q.year, commaDecimals(q.open).c_str(),
                                            commaDecimals(q.high).c_str(),
                                            commaDecimals(q.low).c_str(),
                                            commaDecimals(q.close).c_str(), q.volume);
                          })});
    // The fields stand in the seven-field order, but between pipes, so this file still has to go
    // through layout detection.
    all.push_back({"pipe, seven fields in order, slash dates",
                   fileOf("date|time|open|high|low|close|volume", [](const Quote& q) {
                       return format("%04d/%02d/%02d|000000|%s|%s|%s|%s|%ld", q.year, q.month,
                                     q.day, q.open, q.high, q.low, q.close, q.volume);
                   })});
    all.push_back({"month-first dates, other column order",
                   fileOf("Date,Close/Last,Volume,Open,High,Low", [](const Quote& q) {
                       return format("%d/%d/%04d,%s,%ld,%s,%s,%s", q.month, q.day, q.year, q.close,
                                     q.volume, q.open, q.high, q.low);
                   })});
    // The first eight lines, such as 2/1/2024, can be read either way; 15/1/2024 on the ninth
    // settles that the day comes first. Blanks inside a volume, as in 1 234 567, must not split or
    // end the number.
    all.push_back({"day-first dates decided late, blank grouping", fileOf("", [](const Quote& q) {
                       return format("%d/%d/%04d;%s;%s;%s;%s;%s", q.day, q.month, q.year,
                                     commaDecimals(q.open).c_str(), commaDecimals(q.high).c_str(),
                                     commaDecimals(q.low).c_str(), commaDecimals(q.close).c_str(),
                                     grouped(q.volume, " ").c_str());
                   })});
    all.push_back({"Unix seconds", fileOf("time,open,high,low,close,Volume", [](const Quote& q) {
                       // The first quote, 2 January, is day 19724, and 19724 * 86400 = 1704153600
                       // seconds. The month is not used, so this holds just while all the quotes
                       // are from January 2024.
                       const long days = 19723 + (q.day - 1); // 2024-01-01 is day 19723
                       return format("%ld,%s,%s,%s,%s,%ld", days * 86400, q.open, q.high, q.low,
                                     q.close, q.volume);
                   })});
    all.push_back({"Unix milliseconds without header", fileOf("", [](const Quote& q) {
                       const long days = 19723 + (q.day - 1);
                       // The milliseconds are made by writing 000 after the seconds, because
                       // 1704153600000 does not fit a long of 32 bits.
                       return format("%ld000,%s,%s,%s,%s,%ld", days * 86400, q.open, q.high, q.low,
                                     q.close, q.volume);
                   })});
    // One field has to supply both halves of the stamp, so these lines have six fields.
    all.push_back({"date and time in one field",
                   fileOf("Timestamp;Open;High;Low;Close;Volume", [](const Quote& q) {
                       return format("%04d-%02d-%02d 00:00:00;%s;%s;%s;%s;%ld", q.year, q.month,
                                     q.day, q.open, q.high, q.low, q.close, q.volume);
                   })});
    all.push_back({"quoted names with separators and quotes",
                   fileOf("Name,Symbol,Date,Open,High,Low,Close,Volume", [](const Quote& q) {
                       // The first field reads "A ""B"", Inc" in the file: a doubled quote stands
                       // for one quote, and the comma inside is text. Splitting at every comma
                       // would shift all later columns by one. The open is quoted too, to show
                       // that quotes around a number do not matter.
                       return format("\"A \"\"B\"\", Inc\",\"AB\",%04d%02d%02d,\"%s\",%s,%s,%s,%ld",
                                     q.year, q.month, q.day, q.open, q.high, q.low, q.close,
                                     q.volume);
                   })});
    // The download runs newest first, so its UTF-16 form must be reported as reversed as well. The
    // German file below takes the other byte order and brings in a character beyond ASCII.
    all.push_back({"UTF-16LE", utf16(yahoo(), true), true});
    all.push_back({"UTF-16BE", utf16(germanTab(), false)});
    // The two flags say that the file runs oldest first and is compared with the price list
    // variant of the seven-field file.
    all.push_back({"price list",
                   fileOf("Date,Price",
                          [](const Quote& q) {
                              return format("%04d-%02d-%02d,%s", q.year, q.month, q.day, q.close);
                          }),
                   false, true});
    return all;
}

// Runs a file through the whole session with one fixed pair of settings, so that reports and grids
// of different files can be compared directly.
ChartSession sessionOf(const std::string& file) {
    ChartSession session;
    runSession(session, MemoryStream(file), {"0.5", "2"}, PointLocale);
    return session;
}

} // namespace

TEST(QuoteLayouts, EveryFamilyGivesTheSeriesOfTheSevenFieldFile) {
    const ChartSession full = sessionOf(sevenFieldFile());
    const ChartSession prices = sessionOf(sevenFieldFile(true));
    // These checks keep the comparison from passing on nothing: the reference has all ten points,
    // was read without a detected layout, and gives a chart of more than two columns.
    ASSERT_EQ(full.points.Count(), 10);
    ASSERT_FALSE(full.loaded.layout);
    ASSERT_GT(full.columns.Count(), 2);
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        // A price list has no open, high, low or volume of its own, so it can match just the
        // reference that was written without them.
        const ChartSession& expected = family.priceList ? prices : full;
        const ChartSession read = sessionOf(family.file);
        // Has to stop the test on failure, because the next line dereferences the layout.
        ASSERT_TRUE(read.loaded.layout);
        EXPECT_EQ(read.loaded.layout->reversed, family.reversed);
        EXPECT_TRUE(read.loaded.warning.empty());
        // Also has to stop the test: the loop uses the same index in both lists, and GetPoint
        // throws for an index outside its list.
        ASSERT_EQ(read.points.Count(), expected.points.Count());
        for (std::int32_t i = 0; i < read.points.Count(); ++i) {
            const TFPoint& got = read.points.GetPoint(i);
            const TFPoint& want = expected.points.GetPoint(i);
            // Point i must match point i even for files that run newest first, so this also checks
            // that their points were turned round. The prices are compared exactly, since the same
            // digits must give the same double.
            EXPECT_EQ(got.Stamp.view(), want.Stamp.view()) << "point " << i;
            EXPECT_EQ(got.Open, want.Open) << "point " << i;
            EXPECT_EQ(got.High, want.High) << "point " << i;
            EXPECT_EQ(got.Low, want.Low) << "point " << i;
            EXPECT_EQ(got.Close, want.Close) << "point " << i;
            EXPECT_EQ(got.Volume, want.Volume) << "point " << i;
        }
        EXPECT_EQ(read.points.AvgChange, expected.points.AvgChange);
        EXPECT_EQ(read.points.MaxVolume, expected.points.MaxVolume);
        // Report, grid runs and columns come from the points, so a difference here with equal
        // points would mean that the layout had reached further than the loading.
        EXPECT_EQ(read.report, expected.report);
        EXPECT_EQ(runsOf(read.grid), runsOf(expected.grid));
        EXPECT_EQ(read.columns.Count(), expected.columns.Count());
    }
}

// Line ends converted twice (CR CR LF, as a CSV writer on Windows gives without newline=''),
// LF CR, or mixed within one file: the detector and the reader both end a line at every CR and
// every LF, so the empty lines between are passed over, not read into the last field.
TEST(QuoteLayouts, AnyRunOfCarriageReturnsAndLineFeedsEndsOneLine) {
    const ChartSession plain = sessionOf(terminalHistory("\n"));
    std::string mixed = terminalHistory("\n");
    // The four ends are used in turn, so the ten lines of the file meet each of them at least
    // twice.
    const char* const ends[] = {"\r\n", "\r", "\n\r", "\r\r\n"};
    std::size_t line = 0;
    for (std::size_t at = mixed.find('\n'); at != std::string::npos;
         at = mixed.find('\n', at + 1)) {
        const std::string end = ends[line++ % std::size(ends)];
        mixed.replace(at, 1, end);
        // Moves to the last character of the new end, so the next search starts behind it. Without
        // this step the LF inside a replacement such as CR LF would be found and replaced again,
        // and the loop would not finish.
        at += end.size() - 1;
    }
    const struct {
        const char* name;
        std::string file;
    } cases[] = {{"CR CR LF", terminalHistory("\r\r\n")},
                 {"LF CR", terminalHistory("\n\r")},
                 {"mixed", mixed}};
    for (const auto& c : cases) {
        const ChartSession read = sessionOf(c.file);
        // Stops the test here, since a file that was not recognised would just add further
        // failures below.
        ASSERT_TRUE(read.loaded.layout) << c.name;
        EXPECT_EQ(read.points.Count(), plain.points.Count()) << c.name;
        EXPECT_EQ(read.report, plain.report) << c.name;
        EXPECT_EQ(runsOf(read.grid), runsOf(plain.grid)) << c.name;
    }
}

TEST(QuoteLayouts, TheLayoutLineSaysWhatWasRead) {
    // The adjusted close is column 6 and is left out of the list, which goes from close=5 to
    // volume=7. A grouping mark is named because the volumes contain one.
    const ChartSession web = sessionOf(yahoo());
    EXPECT_EQ(describeLayout(*web.loaded.layout),
              "comma-separated, header, decimal point, grouping comma, dates YYYY-MM-DD, no time, "
              "columns date=1 open=2 high=3 low=4 close=5 volume=7, newest first (reversed), "
              "UTF-8");
    // The same kind of line for a UTF-16 file: the encoding is described together with its byte
    // order mark, while separator and number form are those of the text inside it.
    const ChartSession german = sessionOf(utf16(germanTab(), false));
    EXPECT_EQ(describeLayout(*german.loaded.layout),
              "tab-separated, header, decimal comma, grouping point, dates DD.MM.YYYY, no time, "
              "columns date=1 open=2 high=3 low=4 close=5 volume=6, oldest first, UTF-16BE with "
              "BOM");
    // No number in this file is grouped, so no grouping mark is named. Its times are written as
    // 00:00 but described by the general form HH:MM:SS.
    const ChartSession terminal = sessionOf(terminalHistory("\n"));
    EXPECT_EQ(describeLayout(*terminal.loaded.layout),
              "comma-separated, no header, decimal point, dates YYYY.MM.DD, time HH:MM:SS, "
              "columns date=1 time=2 open=3 high=4 low=5 close=6 volume=7, oldest first, UTF-8");
}

// The seven-field reader keeps every file that it reads with a point or an error.
TEST(QuoteLayouts, SevenFieldFilesStayWithTheirReader) {
    // The number of points is what the seven-field reader gives for the file, its first line being
    // skipped whatever it holds.
    struct Case {
        const char* name;
        std::string file;
        int points;
    };
    // Each first line could tempt a detector in its own way, but the line after it has seven
    // fields between semicolons, and that decides. The stamp "d" and "t" is no date, so it also
    // shows that this reader does not check dates.
    const std::vector<Case> cases = {
        {"names in the seven-field order",
         "Date;Time;Open;High;Low;Close;Volume\nd;t;1;2;0.5;1;7\n", 1},
        {"six names over seven fields", "Date;Time;Open;High;Low;Close\nd;t;1;2;0.5;1;7\n", 1},
        {"no header names at all", "x\n20240102;000000;1;2;0.5;1;7\n", 1},
        {"a comma header over seven-field lines", "Close,Date\nd;t;1;2;0.5;1;7\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartSession session;
        openSession(session, MemoryStream(c.file), PointLocale);
        EXPECT_FALSE(session.loaded.layout);
        ASSERT_EQ(session.points.Count(), c.points);
        // The volume is the seventh field, so the value 7 shows that the fields were taken by
        // position and not by the header names.
        EXPECT_EQ(session.points.GetPoint(0).Volume, 7.0);
    }
    // Its error stays its own, word for word.
    ChartSession session;
    // With a decimal point set, 1,5 is an error for this reader. The file must fail with that
    // error and not be tried again as a layout with decimal commas, so the type is EConvertError
    // and the message has no layout in it.
    EXPECT_THROW_MSG(openSession(session,
                                 MemoryStream("Date;Time;Open;High;Low;Close;Volume\n"
                                              "20240102;000000;1,5;2;1;1;7\n"),
                                 PointLocale),
                     EConvertError, "'1,5' is not a valid floating point value");
}

TEST(QuoteLayouts, ErrorsNameTheFieldTheLineAndTheLayout) {
    // The cases share one header, so this description ends every message, whatever the fault in
    // the file.
    const std::string layout = "(layout: comma-separated, header, decimal point, dates "
                               "YYYY-MM-DD, no time, columns date=1 close=2 volume=3, UTF-8)";
    struct Case {
        const char* name;
        std::string file;
        std::string message;
        // Points read before the failing line stay in the list.
        int pointsKept;
    };
    const std::vector<Case> cases = {
        {"malformed number", "Date,Close,Volume\n2024-01-02,10.5,100\n\n2024-01-03,10.5x,100\n",
         "'10.5x' is not a valid floating point value in line 4 " + layout, 1},
        {"too large a number", "Date,Close,Volume\n2024-01-02,10.5,100\n2024-01-03,1e400,1\n",
         "'1e400' is beyond the range of a floating point value in line 3 " + layout, 1},
        {"malformed date",
         "Date,Close,Volume\n2024-01-02,10.5,100\n2024-01-03,11,1\n2024-02-30,11,1\n",
         "'2024-02-30' is not a valid date in line 4 " + layout, 2},
        {"missing fields", "Date,Close,Volume\n2024-01-02,10.5,100\n2024-01-03\n",
         "the line has 1 fields, fewer than the 3 that the columns need in line 3 " + layout, 1},
        {"mixed order",
         "Date,Close,Volume\n2024-01-02,10.5,100\n2024-01-04,11,1\n2024-01-03,12,1\n"
         "2024-01-05,12,1\n",
         "'20240103 000000' in line 4 is out of time order: the file runs oldest first, and "
         "line 3 holds 20240104 000000 " +
             layout,
         2},
        {"mixed order, newest first",
         "Date,Close,Volume\n2024-01-05,10.5,100\n2024-01-03,11,1\n2024-01-04,12,1\n"
         "2024-01-02,12,1\n",
         "'20240104 000000' in line 4 is out of time order: the file runs newest first, and "
         "line 3 holds 20240103 000000 " +
             layout,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartSession session;
        // The whole message is compared, so a change to the wording or to the layout description
        // has to be made here too.
        EXPECT_THROW_MSG(openSession(session, MemoryStream(c.file), PointLocale), ELayoutError,
                         c.message);
        EXPECT_EQ(session.points.Count(), c.pointsKept);
        // The error comes before any statistics are worked out, so they still hold their reset
        // values although points were kept.
        expectResetStats(session.points);
    }
}

// With both volume columns present, the real volume is used unless the file has nothing but zeros
// in it: 0 beside 120 ticks gives 120, and 75 beside 120 ticks gives 75.
TEST(QuoteLayouts, TickVolumeStandsInForAVolumeOfZeros) {
    const std::string header = "<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\n";
    const ChartSession currency = sessionOf(header + "2024.01.02\t09:30:00\t1\t2\t1\t1\t120\t0\n");
    EXPECT_EQ(currency.points.GetPoint(0).Volume, 120.0);
    const ChartSession stock = sessionOf(header + "2024.01.02\t09:30:00\t1\t2\t1\t1\t120\t75\n");
    EXPECT_EQ(stock.points.GetPoint(0).Volume, 75.0);
}

TEST(QuoteLayouts, DatesAndNumbersAreDecidedByTheWholeFile) {
    // Every day and month 12 or less: month-first, and the layout says it was assumed.
    ChartSession assumed = sessionOf("Date,Close\n1/2/2024,1\n1/3/2024,2\n");
    // Read month-first, 1/3/2024 is 3 January; day-first it would be 1 March.
    EXPECT_EQ(assumed.points.GetPoint(1).Stamp.view(), "20240103 000000");
    EXPECT_EQ(dateFormName(assumed.loaded.layout->dateForm, assumed.loaded.layout->dayOrderKnown),
              "M/D/YYYY (assumed)");
    // A day above 12 beyond the detector's window turns the dates read before it day-first.
    std::string late = "Date,Close\n";
    // Each line is 11 bytes long, so the deciding date comes after about 77000 bytes. The repeated
    // date also shows that equal stamps count as being in order.
    for (int i = 0; i < 7000; ++i)
        late += "3/1/2024,1\n";
    late += "13/1/2024,2\n";
    ChartSession turned = sessionOf(late);
    ASSERT_EQ(turned.points.Count(), 7001);
    // The first line was 3/1/2024, which is 1 March when read month-first. The 13 in the last line
    // cannot be a month, so even this first point has to become 3 January.
    EXPECT_EQ(turned.points.GetPoint(0).Stamp.view(), "20240103 000000");
    EXPECT_EQ(turned.points.GetPoint(7000).Stamp.view(), "20240113 000000");
    // Numbers: one point in a number that also has a comma groups, a single comma with other
    // than three digits after it separates decimals, whatever the user's locale.
    struct Case {
        std::string file;
        double close;
        double volume;
    };
    // In 1.234,5 both marks occur, so the point groups and the value is 1234.5; 102.223.600 has
    // two points, so they can only group. In the last file 1.234 would be open on its own, but
    // 12,5 makes the comma the decimal mark, and the volume becomes 1234.
    const std::vector<Case> cases = {
        {"Date;Close;Volume\n2024-01-02;1.234,5;102.223.600\n", 1234.5, 102223600},
        {"Date,Close,Volume\n2024-01-02,\"1,234.5\",\"102,223,600\"\n", 1234.5, 102223600},
        {"Date;Close;Volume\n2024-01-02;1 234,5;7\n", 1234.5, 7},
        {"Date;Close;Volume\n2024-01-02;12,5;1.234\n", 12.5, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ChartSession session;
        // These settings have a decimal comma and a grouping point, the opposite of the file with
        // "1,234.5", so that case passes only if the file outweighs the settings.
        openSession(session, MemoryStream(c.file), FormatSettings{',', "."});
        ASSERT_EQ(session.points.Count(), 1);
        EXPECT_EQ(session.points.GetPoint(0).Close, c.close);
        EXPECT_EQ(session.points.GetPoint(0).Volume, c.volume);
    }
}

TEST(QuoteLayouts, AFileWithoutQuotesSaysWhy) {
    struct Case {
        const char* name;
        std::string file;
        std::string sentence;
    };
    // The sentence is left open here; each case adds its first line in quotes and the closing
    // bracket.
    const std::string generic = "No quotes: no line has the seven fields "
                                "date;time;open;high;low;close;volume, and no other layout was "
                                "recognised (first line: ";
    // Binary samples with a NUL inside are built with an explicit length, since a plain literal
    // would end at the NUL. The ZIP sample holds NUL bytes as well, yet must get its own sentence,
    // so known signatures come before the general answer for binary files. A first line of 100
    // characters is cut to 80 and an ellipsis.
    const std::vector<Case> cases = {
        {"empty", "", "No quotes: the file is empty"},
        {"blank lines", "\r\n \n", "No quotes: the file is empty"},
        {"words", "hello,world\nfoo\n", generic + "\"hello,world\")"},
        {"header only", "Date,Open,High,Low,Close\n", generic + "\"Date,Open,High,Low,Close\")"},
        {"long first line", std::string(100, 'a'), generic + "\"" + std::string(80, 'a') + "…\")"},
        {"workbook", std::string("PK\x03\x04\x14\0\0\0", 8),
         "No quotes: the file is a ZIP archive (a spreadsheet workbook such as .xlsx or .ods is "
         "one), not a text file of quotes"},
        {"old workbook", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1",
         "No quotes: the file is an Excel 97-2003 workbook (.xls), not a text file of quotes"},
        {"image", "\x89PNG\r\n\x1A\n",
         "No quotes: the file is a PNG image, not a text file of quotes"},
        {"other binary", std::string("\x01\x02\x03\0abc", 7),
         "No quotes: the file is binary (it holds NUL or control bytes), not a text file of "
         "quotes"},
        {"web page", "\n<!DOCTYPE html>\n<html><body>Download</body></html>\n",
         "No quotes: the file is a web page (HTML), not the quote file itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartSession session;
        // A file without quotes is not an error: the session opens, has no points and carries the
        // reason as a warning.
        openSession(session, MemoryStream(c.file), PointLocale);
        EXPECT_EQ(session.points.Count(), 0);
        EXPECT_EQ(session.loaded.warning, c.sentence);
    }
    // A file with quotes has no warning.
    EXPECT_TRUE(sessionOf(sevenFieldFile()).loaded.warning.empty());
}

// UTF-16 holds a NUL in every ASCII character; a file read from disk keeps its bytes past them.
TEST(QuoteLayouts, UnicodeFilesAreReadPastTheirNulBytes) {
    const std::string path = ::testing::TempDir() + "borvel_utf16.csv";
    // Binary mode matters, because text mode on Windows would put a CR before each LF byte and so
    // break the two-byte units.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string bytes = utf16(yahoo(), true);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing writes out what is still buffered, so the file is complete before it is read back.
    std::fclose(file);
    MemoryStream stream = MemoryStream::loadFromFile(path, 1);
    // After the mark FF FE and the D of "Date" the fourth byte is already NUL, so a reader that
    // stopped there would keep three bytes.
    EXPECT_EQ(stream.size(), bytes.size());
    EXPECT_FALSE(stream.cutAtNul());
    TFList points;
    // Calls the loader directly, without a session, so the outcome can be checked together with
    // the points it filled in.
    const LoadOutcome outcome = loadQuotes(points, stream, PointLocale, 1);
    EXPECT_EQ(points.Count(), 10);
    EXPECT_EQ(outcome.layout->encoding, TextEncoding::Utf16Le);
    std::remove(path.c_str());
}
