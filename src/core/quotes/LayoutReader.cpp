#include "LayoutReader.h"

#include "Errors.h"
#include "LineCursor.h"
#include "NumberForms.h"
#include "NumberText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace borvel {

namespace {

// Number fields are rewritten to this form before the conversion, so that the same digits give
// the same double as in a seven-field file read with a decimal point.
const FormatSettings PlainNumbers{'.', ""};

bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

std::string lineText(std::size_t line) {
    return "line " + std::to_string(line);
}

std::string stampText(StampValue stamp) {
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
    return (year * 10000 + day * 100 + month) * 1000000 + time;
}

// Calls take(line, lineNumber) for every data line of text, whose lines end as LineCursor ends
// them; blank lines are passed over, and the first leading other lines (the header and what
// stands before it).
template <class Take>
void forEachDataLine(std::string_view text, std::size_t leading, Take&& take) {
    std::size_t leadingPending = leading;
    std::size_t lineNumber = 0;
    LineCursor lines(text);
    for (std::string_view line; lines.next(line);) {
        ++lineNumber;
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        if (leadingPending > 0) {
            --leadingPending;
            continue;
        }
        if (!take(line, lineNumber))
            return;
    }
}

// The line numbers of the quotes at index first and first + 1; skipped holds the numbers of
// the data lines that gave no quote, in file order.
std::pair<std::size_t, std::size_t> linesOf(std::string_view text, std::size_t leading,
                                            std::size_t first,
                                            const std::vector<std::size_t>& skipped) {
    std::pair<std::size_t, std::size_t> lines{0, 0};
    std::size_t index = 0;
    auto nextSkipped = skipped.begin();
    forEachDataLine(text, leading, [&](std::string_view, std::size_t line) {
        if (nextSkipped != skipped.end() && *nextSkipped == line) {
            ++nextSkipped;
            return true;
        }
        if (index == first)
            lines.first = line;
        if (index == first + 1) {
            lines.second = line;
            return false;
        }
        ++index;
        return true;
    });
    return lines;
}

class Reader {
public:
    Reader(QuoteLayout& layout, TFList& points)
        : m_layout(layout), m_points(points), m_splitter(layout.separator),
          m_description(describeLayout(layout, false)),
          m_dayFirst(layout.dateForm == DateForm::SlashDmy ||
                     layout.dateForm == DateForm::SlashDmyShort),
          m_needed(static_cast<std::size_t>(layout.neededFields())),
          m_neededForPrices(static_cast<std::size_t>(layout.neededPriceFields())),
          m_plainNumbers(layout.decimalSeparator == '.' && layout.grouping.empty()) {}

    void read(std::string_view text) {
        m_points.resetStats();
        m_points.Clear();
        m_layout.skippedLines = {};
        m_layout.filledLines = {};
        m_layout.shortLines = {};
        forEachDataLine(text, m_layout.leadingLines,
                        [&](std::string_view line, std::size_t number) {
                            // The detector named today's intraday line; the layout says so.
                            if (number == m_layout.intradayLine)
                                m_skipped.push_back(number);
                            else
                                readLine(line, number);
                            return true;
                        });
        putInOrder(text);
        m_points.CalcStats();
    }

private:
    // The points of the lines before the failing one stay, in file order, with the reset
    // statistics: a point is only added once its whole line has been read.
    [[noreturn]] void fail(const std::string& what, std::size_t line) {
        throw ELayoutError(what + " in " + lineText(line) + " (layout: " + m_description + ")");
    }

    // A field that starts with a digit, a sign or a point and ends in a digit carries no
    // currency sign or scale letter and is no missing value: a few bytes keep the usual number
    // on its fast path.
    static bool isPlainNumber(std::string_view field) noexcept {
        return !field.empty() && isDigit(field.back()) &&
               (isDigit(field.front()) || field.front() == '-' || field.front() == '+' ||
                field.front() == '.');
    }

    double convert(std::string_view field, bool plain, std::size_t line) {
        const std::string_view text =
            !plain ? conversionText(field, m_layout.decimalSeparator, m_layout.grouping, m_number)
            : m_plainNumbers
                ? field
                : plainNumber(field, m_layout.decimalSeparator, m_layout.grouping, m_number);
        try {
            return textToDouble(text, PlainNumbers);
        } catch (const EOverflow&) {
            fail("'" + std::string(field) + "' is beyond the range of a floating point value",
                 line);
        } catch (const EConvertError&) {
            fail("'" + std::string(field) + "' is not a valid floating point value", line);
        }
    }

    double number(const std::vector<std::string_view>& fields, int column, std::size_t line) {
        const std::string_view field = fields[static_cast<std::size_t>(column)];
        return convert(field, isPlainNumber(field), line);
    }

    // The number of the column, or fallback where the field holds no value ("-", "null",
    // empty; missing is set then).
    double numberOr(const std::vector<std::string_view>& fields, int column, double fallback,
                    bool& missing, std::size_t line) {
        const std::string_view field = fields[static_cast<std::size_t>(column)];
        const bool plain = isPlainNumber(field);
        if (!plain && isNoValueText(field)) {
            missing = true;
            return fallback;
        }
        return convert(field, plain, line);
    }

    // Turns the dates read so far day-first: a month-first reading was taken while every day and
    // month were 12 or less, so each of them reads the other way too.
    void turnDayFirst() {
        m_dayFirst = true;
        m_layout.dayOrderKnown = true;
        m_layout.dateForm = dayFirstTwin(m_layout.dateForm);
        for (std::size_t i = 0; i < m_stamps.size(); ++i) {
            m_stamps[i] = swapDayAndMonth(m_stamps[i]);
            writeStamp(m_points.GetPoint(static_cast<std::int32_t>(i)).Stamp, m_stamps[i]);
        }
    }

    StampValue stamp(const std::vector<std::string_view>& fields, std::size_t line) {
        const std::string_view field = fields[static_cast<std::size_t>(m_layout.dateColumn)];
        StampValue value = 0;
        SlashParts slash;
        const DateForm form = m_layout.dateForm;
        bool read = readDate(field, form, m_dayFirst, m_layout.dateHasTime, value, slash);
        if (isMonthFirstSlash(form) && !m_layout.dayOrderKnown) {
            if (!read && slash.first > 12 && slash.second <= 12) {
                turnDayFirst();
                read = readDate(field, form, true, m_layout.dateHasTime, value, slash);
            } else if (read && slash.second > 12) {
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
            value += hhmmss;
        }
        return value;
    }

    void readLine(std::string_view line, std::size_t lineNumber) {
        const std::vector<std::string_view>& fields = m_splitter.split(line);
        if (fields.size() < m_neededForPrices)
            fail("the line has " + std::to_string(fields.size()) + " fields, fewer than the " +
                     std::to_string(m_needed) + " that the columns need",
                 lineNumber);
        // A line without its close gives no quote; it is counted, never passed over silently.
        if (isMissingValue(fields[static_cast<std::size_t>(m_layout.closeColumn)])) {
            m_skipped.push_back(lineNumber);
            m_layout.skippedLines.add(lineNumber);
            return;
        }
        const StampValue stampValue = stamp(fields, lineNumber);
        const double close = number(fields, m_layout.closeColumn, lineNumber);
        double open = close;
        double high = close;
        double low = close;
        if (m_layout.openColumn >= 0) {
            // Open, high or low that are not there are the close, as in a price list.
            bool filled = false;
            open = numberOr(fields, m_layout.openColumn, close, filled, lineNumber);
            high = numberOr(fields, m_layout.highColumn, close, filled, lineNumber);
            low = numberOr(fields, m_layout.lowColumn, close, filled, lineNumber);
            if (filled)
                m_layout.filledLines.add(lineNumber);
        }
        // A volume that is not there ("-", "n/a", empty) is no volume, and so is the volume of a
        // line that ends before its column, which is counted.
        bool noVolume = false;
        double volume = 0.0;
        if (fields.size() < m_needed)
            m_layout.shortLines.add(lineNumber);
        else if (m_layout.volumeColumn >= 0)
            volume = numberOr(fields, m_layout.volumeColumn, 0.0, noVolume, lineNumber);
        m_stamps.push_back(stampValue);
        TFPoint& point = m_points.AddPoint();
        point.Open = open;
        point.High = high;
        point.Low = low;
        point.Close = close;
        point.Volume = volume;
        writeStamp(point.Stamp, stampValue);
    }

    // The list keeps its first count points and loses the rest.
    void keepFirst(std::size_t count) {
        std::vector<TFPoint> kept;
        kept.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            kept.push_back(std::move(m_points.GetPoint(static_cast<std::int32_t>(i))));
        m_points.Clear();
        for (TFPoint& point : kept)
            m_points.AddPoint() = std::move(point);
    }

    // Oldest first: a file whose last stamp lies before its first runs newest first and is
    // turned around; equal stamps may follow each other; any other step back is an error.
    void putInOrder(std::string_view text) {
        const std::size_t count = m_stamps.size();
        const bool newestFirst = count > 1 && m_stamps.back() < m_stamps.front();
        for (std::size_t i = 1; i < count; ++i) {
            const StampValue before = m_stamps[i - 1];
            const StampValue stamp = m_stamps[i];
            if (newestFirst ? stamp > before : stamp < before) {
                const auto [beforeLine, line] =
                    linesOf(text, m_layout.leadingLines, i - 1, m_skipped);
                keepFirst(i);
                throw ELayoutError("'" + stampText(stamp) + "' in " + lineText(line) +
                                   " is out of time order: the file runs " +
                                   (newestFirst ? "newest" : "oldest") + " first, and " +
                                   lineText(beforeLine) + " holds " + stampText(before) +
                                   " (layout: " + m_description + ")");
            }
        }
        if (newestFirst) {
            for (std::size_t i = 0; i < count / 2; ++i)
                std::swap(m_points.GetPoint(static_cast<std::int32_t>(i)),
                          m_points.GetPoint(static_cast<std::int32_t>(count - 1 - i)));
        }
        m_layout.reversed = newestFirst;
    }

    QuoteLayout& m_layout;
    TFList& m_points;
    FieldSplitter m_splitter;
    std::string m_description;
    bool m_dayFirst;
    std::size_t m_needed;
    std::size_t m_neededForPrices;
    bool m_plainNumbers;
    std::vector<StampValue> m_stamps;
    std::vector<std::size_t> m_skipped; // the lines without a close
    std::string m_number;
};

} // namespace

void readLayoutQuotes(std::string_view text, QuoteLayout& layout, TFList& points) {
    Reader(layout, points).read(text);
}

} // namespace borvel
