// Decides a quote file's layout from its first bytes: separator, columns, dates and numbers.
#include "QuoteLayout.h"

#include "HeaderNames.h"
#include "LineCursor.h"
#include "LowerCase.h"
#include "NumberForms.h"
#include "PriceOrder.h"
#include "TrimBlanks.h"
#include "ValueGuesses.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace borvel {

namespace {

struct WindowLine {
    std::string_view text;
    std::size_t number; // counted from 1, as the reader counts the lines
};

// The lines of the window, without empty ones; a line cut by the window's end is left out.
std::vector<WindowLine> windowLines(std::string_view text) {
    const std::string_view window = text.substr(0, LayoutWindow);
    std::vector<WindowLine> lines;
    LineCursor cursor(window);
    std::size_t number = 0;
    for (std::string_view line; cursor.next(line);)
        lines.push_back({line, ++number});
    if (text.size() > window.size() && !lines.empty() && !isLineBreak(window.back()))
        lines.pop_back();
    std::erase_if(lines, [](const WindowLine& line) { return trimBlanks(line.text).empty(); });
    return lines;
}

std::vector<std::string_view> column(const std::vector<std::vector<std::string>>& rows,
                                     std::size_t index) {
    std::vector<std::string_view> values;
    for (const auto& row : rows) {
        if (index < row.size())
            values.push_back(row[index]);
    }
    return values;
}

// Columns mapped from a header's names; false unless a date and a close are among them.
bool mapHeader(const std::vector<std::string>& names, QuoteLayout& layout) {
    int date = -1;
    int dateTime = -1;
    int time = -1;
    int close = -1;
    int adjClose = -1;
    int volume = -1;
    int tickVolume = -1;
    const auto first = [](int& slot, int index) {
        if (slot < 0)
            slot = index;
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int index = static_cast<int>(i);
        switch (roleOf(names[i])) {
        case ColumnRole::Date:
            first(date, index);
            break;
        case ColumnRole::DateTime:
            first(dateTime, index);
            break;
        case ColumnRole::Time:
            first(time, index);
            break;
        case ColumnRole::Open:
            first(layout.openColumn, index);
            break;
        case ColumnRole::High:
            first(layout.highColumn, index);
            break;
        case ColumnRole::Low:
            first(layout.lowColumn, index);
            break;
        case ColumnRole::Close:
            first(close, index);
            break;
        case ColumnRole::AdjClose:
            first(adjClose, index);
            break;
        case ColumnRole::Volume:
            first(volume, index);
            break;
        case ColumnRole::TickVolume:
            first(tickVolume, index);
            break;
        case ColumnRole::Other:
            break;
        }
    }
    if (date < 0 && dateTime < 0 && time >= 0) {
        // "time" alone names the moment of a bar: a date-time or Unix seconds.
        dateTime = time;
        time = -1;
    }
    layout.dateColumn = date >= 0 ? date : dateTime;
    layout.timeColumn = date >= 0 ? time : -1;
    // The plain close is the price the chart follows; the adjusted one only stands in for it.
    layout.closeColumn = close >= 0 ? close : adjClose;
    layout.volumeColumn = volume >= 0 ? volume : tickVolume;
    // Open, high and low come together or not at all: a price list has only the close.
    if (layout.openColumn < 0 || layout.highColumn < 0 || layout.lowColumn < 0)
        layout.openColumn = layout.highColumn = layout.lowColumn = -1;
    return layout.dateColumn >= 0 && layout.closeColumn >= 0;
}

// Columns mapped by what the data lines hold: the first column of dates, a column of times
// right after it (HHMM only where hourMinute allows it), then the numbers: open, high, low,
// close and volume, or open to close, or close and volume, or the close alone.
bool mapByValues(const std::vector<std::vector<std::string>>& rows, std::size_t fieldCount,
                 QuoteLayout& layout, bool hourMinute) {
    for (std::size_t c = 0; c < fieldCount; ++c) {
        if (!guessDates(column(rows, c)))
            continue;
        layout.dateColumn = static_cast<int>(c);
        std::size_t next = c + 1;
        if (next < fieldCount && guessTimes(column(rows, next), hourMinute)) {
            layout.timeColumn = static_cast<int>(next);
            ++next;
        }
        std::vector<int> numbers;
        for (std::size_t n = next; n < fieldCount; ++n) {
            const auto values = column(rows, n);
            if (!mostly(static_cast<std::size_t>(
                            std::count_if(values.begin(), values.end(), looksNumeric)),
                        values.size()))
                break;
            numbers.push_back(static_cast<int>(n));
        }
        if (numbers.size() >= 4) {
            layout.openColumn = numbers[0];
            layout.highColumn = numbers[1];
            layout.lowColumn = numbers[2];
            layout.closeColumn = numbers[3];
            if (numbers.size() >= 5)
                layout.volumeColumn = numbers[4];
        } else if (numbers.size() == 2 || numbers.size() == 1) {
            layout.closeColumn = numbers[0];
            if (numbers.size() == 2)
                layout.volumeColumn = numbers[1];
        } else {
            return false;
        }
        return true;
    }
    return false;
}

// The rows of the window: every line cut into its fields, with its line number in the file.
struct Sample {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> lineNumbers;
    std::size_t fieldCount = 0; // the number of fields most lines have
    // The lines before rows.front() that the reader passes over (a title, "sep=", comments, and
    // the header's rows but its last).
    std::size_t leadingLines = 0;
    bool joinedHeader = false; // rows.front() was joined from the rows before the data
};

// True for a row of the usual field count with a date in it: a data line, not a title or a
// header.
bool isDataRow(const std::vector<std::string>& row, std::size_t fieldCount) {
    return row.size() == fieldCount && std::any_of(row.begin(), row.end(), [](const auto& field) {
               return guessDates({field}).has_value();
           });
}

// Portals write today's intraday quote first, with its time where the date stands, above the
// daily quotes: a row of the usual length after the header without a date but with a time,
// before a data row. It is dropped; the line number of it is returned (0 for none).
std::size_t dropIntradayRow(Sample& sample) {
    const auto& rows = sample.rows;
    if (rows.size() < 3 || rows[1].size() != sample.fieldCount ||
        isDataRow(rows[1], sample.fieldCount) || !isDataRow(rows[2], sample.fieldCount))
        return 0;
    int hhmmss = 0;
    if (std::none_of(rows[1].begin(), rows[1].end(), [&](const std::string& field) {
            return readTime(field, TimeForm::Colon, hhmmss);
        }))
        return 0;
    const std::size_t line = sample.lineNumbers[1];
    sample.rows.erase(sample.rows.begin() + 1);
    sample.lineNumbers.erase(sample.lineNumbers.begin() + 1);
    return line;
}

// A header name as it names a column whatever its case and brackets: "<TICKER>" is "ticker".
std::string bareName(std::string_view name) {
    name = trimBlanks(name);
    if (name.size() > 2 && name.front() == '<' && name.back() == '>')
        name = name.substr(1, name.size() - 2);
    return lowerCaseText(name);
}

bool namesTheInstrument(std::string_view name) {
    const std::string bare = bareName(name);
    return bare == "ticker" || bare == "symbol";
}

// The instrument that the rows before the quotes name: a row above the header of a header in
// several rows that starts with "Ticker" names it in its next field that is not empty; the
// header's column named "ticker" or "symbol" holds it in the first quote's row. Empty when none
// names it.
std::string instrumentOf(const Sample& sample) {
    const auto& rows = sample.rows;
    std::size_t firstData = 0;
    while (firstData < rows.size() && !isDataRow(rows[firstData], sample.fieldCount))
        ++firstData;
    if (firstData == 0 || firstData == rows.size())
        return {};
    for (std::size_t r = 0; r + 1 < firstData; ++r) {
        const std::vector<std::string>& row = rows[r];
        if (row.empty() || !namesTheInstrument(row.front()))
            continue;
        for (std::size_t c = 1; c < row.size(); ++c)
            if (!trimBlanks(row[c]).empty())
                return std::string(trimBlanks(row[c]));
    }
    const std::vector<std::string>& header = rows[firstData - 1];
    const std::vector<std::string>& quote = rows[firstData];
    for (std::size_t c = 0; c < header.size() && c < quote.size(); ++c)
        if (namesTheInstrument(header[c]) && !trimBlanks(quote[c]).empty())
            return std::string(trimBlanks(quote[c]));
    return {};
}

// Rows before the first data row beyond the first one are a title or a link before the header,
// or a header in several rows, as Python's download libraries write it: the names in the first
// row, the ticker in the second, the index ("Date") in the third. They become one header row:
// each column takes the known name nearest the data, else the name of the full row nearest it.
// Returns the number of rows dropped before rows.front().
std::size_t joinHeaderRows(Sample& sample) {
    const auto& rows = sample.rows;
    std::size_t firstData = 0;
    while (firstData < rows.size() && !isDataRow(rows[firstData], sample.fieldCount))
        ++firstData;
    if (firstData == 0 || firstData == rows.size())
        return 0;
    if (firstData == 1) {
        // One line before the data is their header, unless it is too short to be one and
        // holds no known names: then it is a title, and there is no header.
        QuoteLayout mapped;
        if (rows[0].size() == sample.fieldCount || mapHeader(rows[0], mapped))
            return 0;
        sample.rows.erase(sample.rows.begin());
        sample.lineNumbers.erase(sample.lineNumbers.begin());
        return 1;
    }
    sample.joinedHeader = true;
    std::vector<std::string> header(sample.fieldCount);
    for (std::size_t c = 0; c < sample.fieldCount; ++c) {
        for (std::size_t r = firstData; r-- > 0 && header[c].empty();) {
            if (c < rows[r].size() && roleOf(rows[r][c]) != ColumnRole::Other)
                header[c] = rows[r][c];
        }
        for (std::size_t r = firstData; r-- > 0 && header[c].empty();) {
            if (rows[r].size() == sample.fieldCount)
                header[c] = rows[r][c];
        }
    }
    const auto dropped = static_cast<std::ptrdiff_t>(firstData - 1);
    sample.rows.erase(sample.rows.begin(), sample.rows.begin() + dropped);
    sample.lineNumbers.erase(sample.lineNumbers.begin(), sample.lineNumbers.begin() + dropped);
    sample.rows.front() = std::move(header);
    return firstData - 1;
}

// The rows that hold quotes: those of the usual field count, after the header if there is one.
struct DataRows {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> lineNumbers;
};

DataRows dataRows(const Sample& sample, bool header) {
    DataRows data;
    for (std::size_t i = header ? 1 : 0; i < sample.rows.size(); ++i) {
        if (sample.rows[i].size() == sample.fieldCount) {
            data.rows.push_back(sample.rows[i]);
            data.lineNumbers.push_back(sample.lineNumbers[i]);
        }
    }
    return data;
}

// The header's names over the columns of the data rows. R writes a header without a name for
// its column of row names, so a header one name short belongs to the last columns; a header
// one name short over rows that end in an empty field (a separator after the last field) is
// the rows' first columns, as it stands.
std::vector<std::string> alignedNames(const std::vector<std::string>& names, const DataRows& data,
                                      std::size_t fieldCount) {
    const std::size_t endingEmpty = static_cast<std::size_t>(
        std::count_if(data.rows.begin(), data.rows.end(),
                      [](const auto& row) { return trimBlanks(row.back()).empty(); }));
    if (names.size() + 1 != fieldCount || mostly(endingEmpty, data.rows.size()))
        return names;
    std::vector<std::string> aligned{""};
    aligned.insert(aligned.end(), names.begin(), names.end());
    return aligned;
}

// The mapping by the header's names, the best of the ways to map the columns, or nothing.
std::optional<QuoteLayout> headerCandidate(const Sample& sample, const QuoteLayout& base) {
    QuoteLayout byHeader = base;
    const std::vector<std::string> names =
        alignedNames(sample.rows.front(), dataRows(sample, true), sample.fieldCount);
    if (!mapHeader(names, byHeader))
        return std::nullopt;
    // A volume that no line of the usual length reaches is not there: the rows end before the
    // header does.
    if (byHeader.volumeColumn >= static_cast<int>(sample.fieldCount))
        byHeader.volumeColumn = -1;
    byHeader.header = true;
    byHeader.headerNames = names;
    return byHeader;
}

// The mappings by what the data lines hold, for a file whose header's names map nothing or a
// mapping that fails: first with a four-digit column after the dates read as a price, then as
// a time.
std::vector<QuoteLayout> positionCandidates(const Sample& sample, const QuoteLayout& base,
                                            bool namedHeader) {
    std::vector<QuoteLayout> candidates;
    const std::vector<std::string>& first = sample.rows.front();
    const DataRows data = dataRows(sample, namedHeader);
    for (const bool hourMinute : {false, true}) {
        QuoteLayout byValues = base;
        if (!mapByValues(data.rows, sample.fieldCount, byValues, hourMinute))
            continue;
        if (namedHeader || sample.joinedHeader) {
            byValues.header = true;
        } else {
            // A first line that the columns found in the others do not read is a header of
            // names that are not known: it is skipped, and the columns go by position.
            const auto dateColumn = static_cast<std::size_t>(byValues.dateColumn);
            const auto firstDate =
                guessDates({first.size() > dateColumn ? first[dateColumn] : std::string_view()});
            byValues.header =
                !firstDate && data.rows.size() > 1 && first.size() == sample.fieldCount;
        }
        if (byValues.header)
            byValues.headerNames = first;
        if (hourMinute && !candidates.empty() &&
            candidates.back().namedColumns() == byValues.namedColumns())
            continue;
        candidates.push_back(byValues);
    }
    return candidates;
}

// What a candidate's columns are without the forms: "comma-separated, header, columns date=1
// close=2", for a sentence about a candidate whose numbers do not decide their writing.
std::string describeColumns(const QuoteLayout& layout) {
    std::string text = std::string(separatorName(layout.separator)) + "-separated";
    text += layout.header ? ", header, columns" : ", no header, columns";
    for (const auto& [name, column] : layout.namedColumns())
        text += std::string(" ") + name + "=" + std::to_string(column + 1);
    return text;
}

// The sentence for a column of the header's names whose values do not read: "'2024/13/45' in
// line 2 is no date in a form known (layout: ...)", naming the first field that reads in no
// form; "" when each field reads alone (the forms differ from line to line).
template <class Reads>
std::string unreadableField(const QuoteLayout& layout, const DataRows& data, int column,
                            const char* what, Reads&& reads) {
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        // A row too short for the column (a ragged row) has no field there to name.
        const auto& row = data.rows[r];
        if (static_cast<std::size_t>(column) >= row.size())
            continue;
        const std::string& field = row[static_cast<std::size_t>(column)];
        if (!reads(std::string_view(field)))
            return "the header names the columns, but '" + field + "' in line " +
                   std::to_string(data.lineNumbers[r]) + " is no " + what +
                   " in a form known (layout: " + describeColumns(layout) + ")";
    }
    return "";
}

// The forms of the candidate's dates, times and numbers, decided from its data rows; false
// when its columns do not hold them. Numbers that contradict each other set the refusal.
bool decideForms(QuoteLayout& layout, const DataRows& data, const ImportChoices& choices,
                 std::string& refusal, std::string& unreadable) {
    if (data.rows.empty())
        return false;
    if (layout.header && layout.volumeColumn >= 0) {
        // A terminal's export of currency pairs has a real volume column of zeros beside the
        // tick volume: the tick volume is then the one that says something.
        const auto volumes = column(data.rows, static_cast<std::size_t>(layout.volumeColumn));
        const bool allZero = std::all_of(volumes.begin(), volumes.end(), [](std::string_view v) {
            v = trimBlanks(v);
            return !v.empty() && v.find_first_not_of("0.,") == std::string_view::npos;
        });
        for (std::size_t i = 0; allZero && i < layout.headerNames.size(); ++i) {
            if (roleOf(layout.headerNames[i]) == ColumnRole::TickVolume) {
                layout.volumeColumn = static_cast<int>(i);
                break;
            }
        }
    }
    const std::optional<DateGuess> dates =
        guessDates(column(data.rows, layout.dateColumn), choices.dateOrder);
    if (!dates) {
        unreadable = unreadableField(layout, data, layout.dateColumn, "date",
                                     [](auto field) { return guessDates({field}).has_value(); });
        return false;
    }
    layout.dateForm = dates->form;
    layout.dateHasTime = dates->withTime;
    layout.dayOrderKnown = dates->dayOrderKnown;
    if (layout.timeColumn >= 0) {
        const std::optional<TimeForm> times =
            guessTimes(column(data.rows, layout.timeColumn), true);
        if (!times) {
            unreadable = unreadableField(layout, data, layout.timeColumn, "time", [](auto field) {
                return guessTimes({field}, true).has_value();
            });
            return false;
        }
        layout.timeForm = *times;
    }
    // Every field of the rows speaks for the number writing: the columns read, and the
    // decorated numbers of the others (a change "-0,18%").
    const auto isRead = [&](int c) {
        return c == layout.openColumn || c == layout.highColumn || c == layout.lowColumn ||
               c == layout.closeColumn || c == layout.volumeColumn;
    };
    NumberFormGuess guess;
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        const auto& row = data.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const int index = static_cast<int>(c);
            if (isRead(index))
                guess.add(row[c], data.lineNumbers[r]);
            else if (index != layout.dateColumn && index != layout.timeColumn)
                guess.addOther(row[c], data.lineNumbers[r]);
        }
    }
    const std::optional<NumberFormat> format = guess.decide(
        layout.header && headerImpliesDecimalComma(layout.headerNames), choices.decimalMark);
    if (!format) {
        refusal = "the numbers contradict each other: " + guess.contradiction() +
                  " (layout: " + describeColumns(layout) + ")";
        return false;
    }
    layout.decimalSeparator = format->decimal;
    layout.grouping = format->grouping;
    return true;
}

// The number of a field in the layout's writing, or nothing where it does not read; the reader
// names such a field later, the check of the prices passes over it.
std::optional<double> priceOf(std::string_view field, const QuoteLayout& layout,
                              std::string& buffer) {
    std::string_view plain =
        trimBlanks(conversionText(field, layout.decimalSeparator, layout.grouping, buffer));
    if (plain.starts_with('+'))
        plain.remove_prefix(1);
    double value = 0;
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt; // "NaN" is a missing value, "inf" no price
    return value;
}

PriceOrderCheck checkPrices(const QuoteLayout& layout, const DataRows& data) {
    PriceOrderCheck check;
    if (layout.openColumn < 0)
        return check; // a price list has only the close
    std::string buffer;
    for (std::size_t i = 0; i < data.rows.size(); ++i) {
        const auto& row = data.rows[i];
        // A row too short for a column (a ragged row) has no such price: it tells nothing here.
        const auto price = [&](int column) -> std::optional<double> {
            const auto at = static_cast<std::size_t>(column);
            return at < row.size() ? priceOf(row[at], layout, buffer) : std::nullopt;
        };
        const auto open = price(layout.openColumn);
        const auto high = price(layout.highColumn);
        const auto low = price(layout.lowColumn);
        const auto close = price(layout.closeColumn);
        if (open && high && low && close)
            check.add(*open, *high, *low, *close, data.lineNumbers[i]);
    }
    return check;
}

} // namespace

// The layout of the columns the user gave; the first line is a header when it holds no date
// where the dates stand.
QuoteLayout givenColumns(const Sample& sample, const QuoteLayout& base,
                         const ImportChoices& choices) {
    QuoteLayout layout = base;
    layout.dateColumn = choices.dateColumn;
    layout.timeColumn = choices.timeColumn;
    layout.openColumn = choices.openColumn;
    layout.highColumn = choices.highColumn;
    layout.lowColumn = choices.lowColumn;
    layout.closeColumn = choices.closeColumn;
    layout.volumeColumn = choices.volumeColumn;
    const std::vector<std::string>& first = sample.rows.front();
    const auto dateColumn = static_cast<std::size_t>(layout.dateColumn);
    layout.header = dateColumn >= first.size() || !guessDates({first[dateColumn]});
    if (layout.header)
        layout.headerNames = first;
    return layout;
}

// "AAPL, MSFT, GOOG": names for a sentence.
std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + std::string(trimBlanks(name));
    return text;
}

// The columns of a file of several instruments: a header whose known names are the date (or
// the date and time) alone, over two or more columns of numbers. Empty for any other file.
std::vector<int> instrumentColumns(const Sample& sample) {
    const std::vector<std::string>& names = sample.rows.front();
    std::vector<int> columns;
    bool date = false;
    const DataRows data = dataRows(sample, true);
    for (std::size_t c = 0; c < names.size(); ++c) {
        const ColumnRole role = roleOf(names[c]);
        if (role == ColumnRole::Date || role == ColumnRole::DateTime || role == ColumnRole::Time) {
            date = true;
            continue;
        }
        if (role != ColumnRole::Other)
            return {};
        const auto values = column(data.rows, c);
        if (!values.empty() && mostly(static_cast<std::size_t>(std::count_if(
                                          values.begin(), values.end(), looksNumeric)),
                                      values.size()))
            columns.push_back(static_cast<int>(c));
    }
    return date && columns.size() >= 2 ? columns : std::vector<int>{};
}

// The layout of the header's date and the column the user named as the closes; false when no
// column has that name or no column of the header is a date.
bool mapChosenColumn(const Sample& sample, const std::string& name, QuoteLayout& layout) {
    const std::vector<std::string>& names = sample.rows.front();
    const auto chosen = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
        return trimBlanks(n) == trimBlanks(name);
    });
    if (chosen == names.end())
        return false;
    // The header's own names place the date; the chosen column stands in for their close,
    // and the other columns are not read.
    const auto chosenIndex = static_cast<std::size_t>(chosen - names.begin());
    std::vector<std::string> withClose(names.size());
    for (std::size_t c = 0; c < names.size(); ++c) {
        const ColumnRole role = roleOf(names[c]);
        if (c == chosenIndex)
            withClose[c] = "close";
        else if (role == ColumnRole::Date || role == ColumnRole::DateTime ||
                 role == ColumnRole::Time)
            withClose[c] = names[c];
    }
    if (!mapHeader(withClose, layout))
        return false;
    layout.header = true;
    layout.headerNames = names;
    return true;
}

LayoutDetection detectLayout(std::string_view text, const ImportChoices& choices) {
    std::vector<WindowLine> lines = windowLines(text);
    // Excel's "sep=;" line and comment lines stand before the rest; the first names the
    // separator.
    std::optional<char> separator;
    std::size_t leading = 0;
    for (; leading < lines.size(); ++leading) {
        const std::string_view line = trimBlanks(lines[leading].text);
        if (line.size() == 5 && (line.starts_with("sep=") || line.starts_with("SEP=")))
            separator = line[4];
        else if (!line.starts_with('#'))
            break;
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(leading));
    if (lines.empty())
        return {};
    std::vector<std::string_view> texts;
    for (const WindowLine& line : lines)
        texts.push_back(line.text);
    if (!separator)
        separator = chooseSeparator(texts);
    if (!separator)
        return {};
    QuoteLayout base;
    base.separator = *separator;
    FieldSplitter splitter(*separator);
    Sample sample;
    for (const WindowLine& line : lines) {
        std::vector<std::string> row;
        for (const std::string_view field : splitter.split(line.text))
            row.emplace_back(field);
        sample.rows.push_back(std::move(row));
        sample.lineNumbers.push_back(line.number);
    }
    std::map<std::size_t, std::size_t> counts;
    for (const auto& row : sample.rows)
        ++counts[row.size()];
    sample.fieldCount = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first;
    const std::size_t intradayLine = dropIntradayRow(sample);
    base.instrument = instrumentOf(sample);
    sample.leadingLines = leading + joinHeaderRows(sample);

    LayoutDetection detection;
    std::vector<QuoteLayout> candidates;
    bool namedHeader = false;
    if (choices.closeColumn >= 0) {
        candidates.push_back(givenColumns(sample, base, choices));
    } else if (!choices.column.empty()) {
        QuoteLayout chosen = base;
        if (!mapChosenColumn(sample, choices.column, chosen)) {
            chosen.header = true;
            detection.refusal =
                "no column has the name '" + choices.column +
                "' beside a column of dates (columns: " + joinedNames(sample.rows.front()) + ")";
            detection.refused = chosen;
            return detection;
        }
        candidates.push_back(chosen);
    } else if (const std::vector<int> columns = instrumentColumns(sample); !columns.empty()) {
        std::vector<std::string> names;
        for (const int c : columns)
            names.push_back(sample.rows.front()[static_cast<std::size_t>(c)]);
        detection.refusal = "the file holds the prices of several instruments, one column each (" +
                            joinedNames(names) + "): name the column to read";
        detection.refused = base;
        detection.refused->header = true;
        detection.refused->headerNames = sample.rows.front();
        return detection;
    } else if (std::optional<QuoteLayout> byHeader = headerCandidate(sample, base)) {
        namedHeader = true;
        candidates.push_back(std::move(*byHeader));
    } else {
        candidates = positionCandidates(sample, base, false);
    }
    // The mappings by position are looked for only when the header's own one fails.
    bool positionsTried = !namedHeader;
    for (std::size_t i = 0;; ++i) {
        if (i == candidates.size() && !positionsTried) {
            positionsTried = true;
            for (QuoteLayout& byValues : positionCandidates(sample, base, true))
                candidates.push_back(std::move(byValues));
        }
        if (i == candidates.size())
            break;
        QuoteLayout& candidate = candidates[i];
        const bool byNames = namedHeader && i == 0;
        candidate.leadingLines = sample.leadingLines + (candidate.header ? 1 : 0);
        candidate.intradayLine = intradayLine;
        const DataRows data = dataRows(sample, candidate.header);
        std::string refusal;
        std::string unreadable;
        if (!decideForms(candidate, data, choices, refusal, unreadable)) {
            // Only the header's own mapping speaks of its names; the ones by position follow.
            if (candidate.header && detection.unreadable.empty() && byNames) {
                detection.unreadable = std::move(unreadable);
                detection.unreadableLayout = candidate;
            }
            if (!refusal.empty() && !detection.refused) {
                detection.refusal = std::move(refusal);
                detection.refused = std::move(candidate);
            }
            continue;
        }
        const PriceOrderCheck check = checkPrices(candidate, data);
        if (check.holds()) {
            detection.layout = std::move(candidate);
            return detection;
        }
        if (!detection.refused) {
            detection.refusal = "the columns do not hold prices in their order: " +
                                check.disagreement(candidate.openColumn, candidate.highColumn,
                                                   candidate.lowColumn, candidate.closeColumn) +
                                ", and no other reading of the columns fits (layout: " +
                                describeLayout(candidate, false) + ")";
            detection.refused = std::move(candidate);
        }
    }
    return detection;
}

bool isForeignHeaderLayout(const QuoteLayout& layout) {
    // Only a ";" file can be read by position as date;time;open;high;low;close;volume; the
    // others give that reader no quote at all, and come to the detector anyway.
    if (!layout.header || layout.headerNames.empty() || layout.separator != ';')
        return false;
    const auto& names = layout.headerNames;
    static constexpr std::array<ColumnRole, 7> PartOrder = {
        ColumnRole::Date, ColumnRole::Time,  ColumnRole::Open,  ColumnRole::High,
        ColumnRole::Low,  ColumnRole::Close, ColumnRole::Volume};
    // The order is that one when no known name stands at another column's place: a header of
    // six names over seven-field lines, or with a name of its own, is still read by position.
    bool partOrder = true;
    for (std::size_t i = 0; partOrder && i < std::min(names.size(), PartOrder.size()); ++i) {
        const ColumnRole role = roleOf(names[i]);
        partOrder = role == ColumnRole::Other || role == PartOrder[i] ||
                    (i == 6 && role == ColumnRole::TickVolume);
    }
    // Only a header of known names counts: one the detector skipped as unknown says nothing.
    // The seven-field reader passes over the first line only: a header after a title is no
    // file of its own.
    QuoteLayout mapped;
    return (!partOrder || layout.leadingLines > 1) && mapHeader(names, mapped);
}

} // namespace borvel
