/*
 * Turns the text of a quote file into points, following a layout that names its columns,
 * separators and date form. Reader parses the lines into quotes held aside in m_quotes, and after
 * the last line checks their time order, turns a newest-first file around and copies them into the
 * point list. Holding them back lets a later date settle the day order of the earlier ones. A line
 * that cannot be read raises ELayoutError, with the quotes before it left in the list. The layout
 * is also written to: it learns the day order and whether the file was reversed.
 */
#include "LayoutReader.h"

#include "Errors.h"
#include "NumberText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace borvel {

namespace {

// One quote as read, before the order of the file is known.
struct Quote {
    double open;
    double high;
    double low;
    double close;
    double volume;
    // Date and time as the decimal digits YYYYMMDDHHMMSS: 9:30 on 15 March 2024 is 20240315093000.
    // Comparing two stamps as integers thus compares them in time.
    StampValue stamp;
    // Kept for the message of putInOrder, which runs when the lines themselves are long past.
    std::size_t line;
};

// Number fields are rewritten to this form before the conversion, so that the same digits give
// the same double as in a seven-field file read with a decimal point.
const FormatSettings PlainNumbers{'.', ""};

std::string lineText(std::size_t line) {
    return "line " + std::to_string(line);
}

std::string stampText(StampValue stamp) {
    // Eight digits, a space, six digits and the closing NUL fill it exactly.
    char text[16];
    const auto date = static_cast<unsigned long long>(stamp / 1000000);
    const auto time = static_cast<unsigned long long>(stamp % 1000000);
    std::snprintf(text, sizeof text, "%08llu %06llu", date, time);
    return text;
}

// "YYYYMMDD HHMMSS" into the point's stamp, without a format call per quote.
void writeStamp(CompactText& target, StampValue stamp) {
    char text[15];
    auto date = static_cast<std::uint64_t>(stamp / 1000000);
    auto time = static_cast<std::uint64_t>(stamp % 1000000);
    // Digits are taken from the right, so leading zeros come by themselves: a time of 93000 is
    // written 093000.
    for (int i = 7; i >= 0; --i, date /= 10)
        text[i] = static_cast<char>('0' + date % 10);
    text[8] = ' ';
    for (int i = 14; i >= 9; --i, time /= 10)
        text[i] = static_cast<char>('0' + time % 10);
    target = std::string_view(text, sizeof text);
}

// The day and month of a stamp swapped: a month-first reading turned day-first.
StampValue swapDayAndMonth(StampValue stamp) {
    const StampValue time = stamp % 1000000;
    const StampValue date = stamp / 1000000;
    const StampValue day = date % 100;
    const StampValue month = date / 100 % 100;
    const StampValue year = date / 10000;
    // For 20240304093000 the day is 4 and the month 3, which gives 20240403093000. The result is a
    // real date only if the old day was at most 12.
    return (year * 10000 + day * 100 + month) * 1000000 + time;
}

class Reader {
public:
    Reader(QuoteLayout& layout, TFList& points)
        : m_layout(layout), m_points(points), m_splitter(layout.separator),
          m_description(describeLayout(layout, false)),
          m_dayFirst(layout.dateForm == DateForm::SlashDmy),
          m_needed(static_cast<std::size_t>(layout.neededFields())) {}

    void read(std::string_view text) {
        // CalcStats folds points into the extremes already held unless the list was reset, so
        // those of an earlier file would survive without this. After a failed load the statistics
        // stay in the reset state.
        m_points.ResetStats();
        m_points.Clear();
        // A text with LF breaks is cut at LF and loses a CR before it; one without LF is cut
        // at CR (the old Mac files).
        const char lineEnd =
            text.empty() || std::memchr(text.data(), '\n', text.size()) ? '\n' : '\r';
        bool headerPending = m_layout.header;
        std::size_t lineNumber = 0;
        const char* cursor = text.data();
        const char* const end = text.data() + text.size();
        while (cursor < end) {
            const void* found =
                std::memchr(cursor, lineEnd, static_cast<std::size_t>(end - cursor));
            const char* stop = found ? static_cast<const char*>(found) : end;
            std::string_view line(cursor, static_cast<std::size_t>(stop - cursor));
            cursor = stop + 1;
            // Counted before any line is skipped, so that messages give the line's number in the
            // file, blank lines and header included.
            ++lineNumber;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.find_first_not_of(" \t") == std::string_view::npos)
                continue;
            if (headerPending) {
                headerPending = false;
                continue;
            }
            readLine(line, lineNumber);
        }
        putInOrder();
        m_points.CalcStats();
    }

private:
    [[noreturn]] void fail(const std::string& what, std::size_t line) {
        // readLine appends a quote only when it is complete, so m_quotes holds just the lines
        // before the failing one.
        keepQuotesBefore(m_quotes.size());
        throw ELayoutError(what + " in " + lineText(line) + " (layout: " + m_description + ")");
    }

    // The failed load keeps the quotes of the lines before the failure, as the file has them.
    void keepQuotesBefore(std::size_t count) {
        m_points.Clear();
        for (std::size_t i = 0; i < count; ++i)
            addPoint(m_quotes[i]);
        m_quotes.clear();
    }

    void addPoint(const Quote& quote) {
        TFPoint& point = m_points.AddPoint();
        point.Open = quote.open;
        point.High = quote.high;
        point.Low = quote.low;
        point.Close = quote.close;
        point.Volume = quote.volume;
        writeStamp(point.Stamp, quote.stamp);
    }

    // The column must not be negative; callers test the optional ones first. Messages quote the
    // field as the file has it, not its rewritten form.
    double number(const std::vector<std::string_view>& fields, int column, std::size_t line) {
        const std::string_view field = fields[static_cast<std::size_t>(column)];
        const std::string_view plain =
            plainNumber(field, m_layout.decimalSeparator, m_layout.grouping, m_number);
        try {
            return TextToDouble(plain, PlainNumbers);
        } catch (const EOverflow&) {
            fail("'" + std::string(field) + "' is beyond the range of a floating point value",
                 line);
        } catch (const EConvertError&) {
            fail("'" + std::string(field) + "' is not a valid floating point value", line);
        }
    }

    StampValue stamp(const std::vector<std::string_view>& fields, std::size_t line) {
        const std::string_view field = fields[static_cast<std::size_t>(m_layout.dateColumn)];
        StampValue value = 0;
        SlashParts slash;
        const DateForm form = m_layout.dateForm;
        bool read = readDate(field, form, m_dayFirst, m_layout.dateHasTime, value, slash);
        if (form == DateForm::SlashMdy && !m_layout.dayOrderKnown) {
            // Month-first until a day above 12 stands first; the dates read before were all
            // unambiguous both ways, so they are turned day-first too.
            if (!read && slash.first > 12 && slash.second <= 12) {
                // Say 03/04/2024 was read as 4 March and now 15/03/2024 comes: 15 is no month but
                // 3 is, so the earlier date becomes 3 April and this one is read again as 15
                // March. With the order marked known, this branch is not entered a second time.
                m_dayFirst = true;
                m_layout.dayOrderKnown = true;
                m_layout.dateForm = DateForm::SlashDmy;
                for (Quote& quote : m_quotes)
                    quote.stamp = swapDayAndMonth(quote.stamp);
                read = readDate(field, form, true, m_layout.dateHasTime, value, slash);
            } else if (read && slash.second > 12) {
                // A date such as 03/25/2024 proves month-first. From here on a first number above
                // 12 is an error and no longer a reason to switch.
                m_layout.dayOrderKnown = true;
            }
        }
        if (!read)
            fail("'" + std::string(field) + "' is not a valid date", line);
        if (m_layout.timeColumn >= 0) {
            const std::string_view timeField =
                fields[static_cast<std::size_t>(m_layout.timeColumn)];
            int hhmmss = 0;
            if (!readTime(timeField, m_layout.timeForm, hhmmss))
                fail("'" + std::string(timeField) + "' is not a valid time", line);
            // The time is a number too, 93000 for 9:30, and goes into the six lowest digits of the
            // stamp.
            value += hhmmss;
        }
        return value;
    }

    void readLine(std::string_view line, std::size_t lineNumber) {
        const std::vector<std::string_view>& fields = m_splitter.split(line);
        // This one check lets stamp and number index the fields without testing again. Surplus
        // fields are accepted.
        if (fields.size() < m_needed)
            fail("the line has " + std::to_string(fields.size()) + " fields, fewer than the " +
                     std::to_string(m_needed) + " that the columns need",
                 lineNumber);
        Quote quote{};
        quote.line = lineNumber;
        quote.stamp = stamp(fields, lineNumber);
        quote.close = number(fields, m_layout.closeColumn, lineNumber);
        if (m_layout.openColumn >= 0) {
            quote.open = number(fields, m_layout.openColumn, lineNumber);
            quote.high = number(fields, m_layout.highColumn, lineNumber);
            quote.low = number(fields, m_layout.lowColumn, lineNumber);
        } else {
            // A layout with closes only: the quote becomes a bar without height. The open column
            // alone decides this, so a layout that has it must have the high and low columns as
            // well.
            quote.open = quote.high = quote.low = quote.close;
        }
        quote.volume =
            m_layout.volumeColumn >= 0 ? number(fields, m_layout.volumeColumn, lineNumber) : 0.0;
        m_quotes.push_back(quote);
    }

    // Oldest first: a file whose last stamp lies before its first runs newest first and is
    // turned around; equal stamps may follow each other; any other step back is an error.
    void putInOrder() {
        const std::size_t count = m_quotes.size();
        // Only the two ends decide the direction. If their stamps are equal the file counts as
        // oldest first, and then any step back within it is an error.
        const bool newestFirst = count > 1 && m_quotes.back().stamp < m_quotes.front().stamp;
        for (std::size_t i = 1; i < count; ++i) {
            const Quote& before = m_quotes[i - 1];
            const Quote& quote = m_quotes[i];
            // Stamps 5, 4, 4, 2 pass as newest first; 5, 4, 6, 2 fail at the 6, and the quotes 5
            // and 4 are kept.
            if (newestFirst ? quote.stamp > before.stamp : quote.stamp < before.stamp) {
                // The message is put together before keepQuotesBefore, which empties m_quotes and
                // leaves quote and before dangling.
                const std::string message =
                    "'" + stampText(quote.stamp) + "' in " + lineText(quote.line) +
                    " is out of time order: the file runs " + (newestFirst ? "newest" : "oldest") +
                    " first, and " + lineText(before.line) + " holds " + stampText(before.stamp) +
                    " (layout: " + m_description + ")";
                keepQuotesBefore(i);
                throw ELayoutError(message);
            }
        }
        // Quotes with equal stamps change places as well, so the one lower in the file comes
        // first.
        if (newestFirst)
            std::reverse(m_quotes.begin(), m_quotes.end());
        // Reached only when the whole file is in order; a failed load leaves the flag as it was.
        m_layout.reversed = newestFirst;
        for (const Quote& quote : m_quotes)
            addPoint(quote);
        m_quotes.clear();
        m_quotes.shrink_to_fit();
    }

    QuoteLayout& m_layout;
    TFList& m_points;
    FieldSplitter m_splitter;
    // Taken when the reader is made, so messages describe the layout as it was given, even after
    // the day order has been switched.
    std::string m_description;
    bool m_dayFirst;
    std::size_t m_needed;
    std::vector<Quote> m_quotes;
    std::string m_number;
};

} // namespace

void readLayoutQuotes(std::string_view text, QuoteLayout& layout, TFList& points) {
    Reader(layout, points).read(text);
}

} // namespace borvel
