#pragma once
// The layouts of quote files beyond the seven ";"-separated fields: what a file's first 64 KiB
// tell of its separator, columns, dates and numbers, and the pieces that read its fields.

#include "ImportChoices.h"
#include "TextEncoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace borvel {

// How a date is written. The slash form with the year last is month-first (M/D/YYYY) or
// day-first (D/M/YYYY); which one the values of the file decide.
enum class DateForm {
    Compact,  // YYYYMMDD
    DashYmd,  // YYYY-MM-DD
    DotYmd,   // YYYY.MM.DD
    SlashYmd, // YYYY/MM/DD
    DotDmy,   // DD.MM.YYYY
    DashDmy,  // DD-MM-YYYY
    SlashMdy, // M/D/YYYY
    SlashDmy, // D/M/YYYY
    UnixSeconds,
    UnixMillis,
    // Two-digit years, 00 to 69 in the 2000s and 70 to 99 in the 1900s.
    CompactShort,  // YYMMDD, as some terminals write by default
    DotDmyShort,   // DD.MM.YY
    DashDmyShort,  // DD-MM-YY
    SlashMdyShort, // M/D/YY, or D/M/YY as the values decide
    SlashDmyShort, // D/M/YY
    // The month by its name, in the languages of the header names: "Jan 02, 2024",
    // "02-Jan-2024", "2 janv. 2024", "02-Jan-24".
    MonthName,
    // Monthly data: the first of the month.
    DotMonthYear,  // MM.YYYY
    DashYearMonth, // YYYY-MM
};

// The slash forms whose order of day and month the values of the file decide: the month-first
// ones, and their day-first twins.
inline bool isMonthFirstSlash(DateForm form) noexcept {
    return form == DateForm::SlashMdy || form == DateForm::SlashMdyShort;
}
inline DateForm dayFirstTwin(DateForm form) noexcept {
    return form == DateForm::SlashMdyShort ? DateForm::SlashDmyShort : DateForm::SlashDmy;
}

enum class TimeForm {
    None,    // daily data: the time is 000000
    Compact, // HHMMSS
    Colon,   // HH:MM or HH:MM:SS
    // HHMM or HMM, as terminals write a bar's time; four digits also read as a price, so the
    // detector takes this form where a header names the column a time, or where reading the
    // column as the open breaks the order of the prices.
    HourMinute,
};

// Lines the reader counted for the user: how many, and the numbers of the first of them.
struct CountedLines {
    static constexpr std::size_t NamedLines = 3;
    std::size_t count = 0;
    std::vector<std::size_t> first; // up to NamedLines line numbers, in file order

    void add(std::size_t line);
};

struct QuoteLayout {
    char separator = ',';
    char decimalSeparator = '.';
    std::string grouping; // the digit grouping of the numbers, "" for none
    DateForm dateForm = DateForm::Compact;
    // The slash form's order is not yet known when every day and month seen is 12 or less;
    // the reader then takes month-first until a value decides it.
    bool dayOrderKnown = true;
    bool dateHasTime = false; // the date field carries the time too ("2024-01-02 09:30:00")
    TimeForm timeForm = TimeForm::None;
    int dateColumn = -1;
    int timeColumn = -1;
    int openColumn = -1; // -1 for open, high and low: a price list, they are the close
    int highColumn = -1;
    int lowColumn = -1;
    int closeColumn = -1;
    int volumeColumn = -1; // -1: volume 0
    bool header = false;
    std::vector<std::string> headerNames; // the header's fields, when there is one
    // The instrument the file names in the lines before its quotes (a "Ticker" row of a header
    // in several rows, or the first quote's field under a header's "ticker" or "symbol"
    // column); empty when it names none.
    std::string instrument;
    // The lines the reader passes over before the quotes, blank ones not counted: the header,
    // and the lines before it (a title, Excel's "sep=" line, comments, more header rows).
    std::size_t leadingLines = 0;
    // The line of today's intraday quote above daily ones, which the reader passes over (0 for
    // none).
    std::size_t intradayLine = 0;
    bool reversed = false; // the file ran newest first (the reader sets it)
    TextEncoding encoding = TextEncoding::Utf8;
    // What the reader did with missing values (it sets them): lines without a close give no
    // quote; open, high or low missing are the close; a line that ends before the volume
    // column has no volume.
    CountedLines skippedLines;
    CountedLines filledLines;
    CountedLines shortLines;

    // The columns a data line must have.
    int neededFields() const noexcept;
    // The columns a data line must have for its prices: a line may end before the volume.
    int neededPriceFields() const noexcept;

    // The columns that the layout reads, by name ("date", "time", "open", ...) in the order of
    // the seven fields, numbered from 0; columns it does not read are left out.
    std::vector<std::pair<const char*, int>> namedColumns() const;
};

// The bytes the detector looks at to decide a layout.
inline constexpr std::size_t LayoutWindow = std::size_t{64} << 10;

// What the detector found in a text: the layout to read it by, or none. A mapping of columns
// whose prices break the order low <= open, close <= high is never the layout; when every
// mapping that reads the dates and numbers breaks it, the first of them is kept as refused,
// with the sentence that names the columns that disagree (ending in the layout).
struct LayoutDetection {
    std::optional<QuoteLayout> layout;
    std::optional<QuoteLayout> refused;
    std::string refusal;
    // When the header's names map the columns but their dates or times do not read: the
    // sentence that names the first field that does not, for the file without quotes, and the
    // mapping, which an import preview shows the lines by.
    std::string unreadable;
    std::optional<QuoteLayout> unreadableLayout;
};

// The layout of the text (UTF-8, no mark), decided from its first LayoutWindow bytes, or
// nothing when no layout fits: no separator cuts the lines into the same number of fields, or
// no column holds dates, or the columns after it are no prices, or the prices break their
// order. The candidates are tried in turn: the header's names, then the columns by position.
// The encoding is left to the caller.
// A file of several instruments (a header of a date and names that are no known ones over
// two or more columns of prices) is refused, naming those columns, unless choices name the
// column to read: then that column is read as the closes of a price list.
LayoutDetection detectLayout(std::string_view text, const ImportChoices& choices = {});

// True when the layout comes from a header whose order is not the seven ";"-separated fields
// date;time;open;high;low;close;volume: such a file is read by its header, not by position.
bool isForeignHeaderLayout(const QuoteLayout& layout);

// One line for people: "comma-separated, header, decimal point, grouping comma, dates YYYY-MM-DD,
// no time, columns date=1 open=2 high=3 low=4 close=5 volume=7, newest first reversed, UTF-8".
// Error messages leave the order out (withOrder false): it is known only after the whole file.
std::string describeLayout(const QuoteLayout& layout, bool withOrder = true);

// What the reader did with missing values, for the layout line and the warning: "2 lines
// without a close skipped (lines 3, 7), 1 line without open, high or low filled from its close
// (line 5)"; "" when it did nothing.
std::string describeMissingValues(const QuoteLayout& layout);

// "today's intraday quote in line 2 skipped", for the layout line and the warning; "" for a
// file without one.
std::string describeIntradayLine(const QuoteLayout& layout);

// Names of the forms and separators, as describeLayout and the JSON write them.
std::string_view dateFormName(DateForm form, bool dayOrderKnown);
std::string_view timeFormName(TimeForm form);
std::string_view separatorName(char separator);
std::string_view groupingName(std::string_view grouping);

// Cuts one line into its fields at the separator. Lines without a double quote are cut in
// place; a line with one is read as RFC 4180 text ("a ""b""", separators inside quotes) by
// libcsv, whose unquoted fields are held by the splitter until the next line.
class FieldSplitter {
public:
    explicit FieldSplitter(char separator);
    ~FieldSplitter();
    FieldSplitter(const FieldSplitter&) = delete;
    FieldSplitter& operator=(const FieldSplitter&) = delete;

    const std::vector<std::string_view>& split(std::string_view line);

private:
    struct Parser;
    char m_separator;
    Parser* m_parser = nullptr;
    std::vector<std::string_view> m_fields;
    std::string m_unquoted;
    std::vector<std::pair<std::size_t, std::size_t>> m_spans;
};

// A date and time as one number YYYYMMDDHHMMSS, so that stamps compare as times do.
using StampValue = std::int64_t;

// Reads a date field of the form (with its time where dateHasTime), giving the date as
// YYYYMMDD*1000000 plus HHMMSS. For the slash forms with the year last, first and second are
// the two leading numbers, so that the caller can decide and check the day order; dayFirst
// says how to read them. False for a field that is no such date.
struct SlashParts {
    int first = 0;
    int second = 0;
};
bool readDate(std::string_view field, DateForm form, bool dayFirst, bool withTime,
              StampValue& stamp, SlashParts& slash);

// Reads a time field of the form into HHMMSS; false for a field that is no such time.
bool readTime(std::string_view field, TimeForm form, int& hhmmss);

// The number text of a field, rewritten for the number conversion with a point as its decimal
// separator and no grouping: grouping removed, the decimal separator made a point. Writes into
// out and returns the view of it (out is grown when the field is long).
std::string_view plainNumber(std::string_view field, char decimalSeparator,
                             std::string_view grouping, std::string& out);

} // namespace borvel
