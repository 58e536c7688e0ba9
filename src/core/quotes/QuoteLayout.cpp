/*
 * Answers questions about a detected layout and puts it into words for the user. The field counts
 * tell how long a line must be for its columns to be read. The name functions turn each form,
 * separator or grouping into a short text, and describeLayout strings these together with the
 * column list and the notes on skipped or filled lines. Columns are counted from 0 inside the
 * layout and from 1 in the text, and a negative column is one the file does not have.
 */
#include "QuoteLayout.h"

#include <algorithm>

namespace borvel {

// The order of this list is the order in which describeLayout prints the columns. The names are
// string literals, so the pointers stay valid after the layout is gone.
std::vector<std::pair<const char*, int>> QuoteLayout::namedColumns() const {
    std::vector<std::pair<const char*, int>> columns;
    for (const auto& [name, column] :
         {std::pair{"date", dateColumn}, std::pair{"time", timeColumn},
          std::pair{"open", openColumn}, std::pair{"high", highColumn}, std::pair{"low", lowColumn},
          std::pair{"close", closeColumn}, std::pair{"volume", volumeColumn}})
        if (column >= 0)
            columns.emplace_back(name, column);
    return columns;
}

// Every line is counted, but only the first NamedLines numbers are kept, so the memory stays
// bounded however many lines are added. countedText sees from count exceeding the kept numbers
// that some are left out.
void CountedLines::add(std::size_t line) {
    if (count++ < NamedLines)
        first.push_back(line);
}

// An absent volume column gives at most 0 here and so never raises the result. With the close in
// column 4 as the last price and the volume in column 5, this returns 6 and neededPriceFields 5: a
// line of five fields lacks only its volume.
int QuoteLayout::neededFields() const noexcept {
    return std::max(neededPriceFields(), 1 + volumeColumn);
}

int QuoteLayout::neededPriceFields() const noexcept {
    return 1 + std::max({dateColumn, timeColumn, openColumn, highColumn, lowColumn, closeColumn});
}

// dayOrderKnown matters only to the two month-first slash forms, which are marked as assumed when
// it is false; the other forms ignore it.
std::string_view dateFormName(DateForm form, bool dayOrderKnown) {
    switch (form) {
    case DateForm::Compact:
        return "YYYYMMDD";
    case DateForm::DashYmd:
        return "YYYY-MM-DD";
    case DateForm::DotYmd:
        return "YYYY.MM.DD";
    case DateForm::SlashYmd:
        return "YYYY/MM/DD";
    case DateForm::DotDmy:
        return "DD.MM.YYYY";
    case DateForm::DashDmy:
        return "DD-MM-YYYY";
    case DateForm::SlashMdy:
        return dayOrderKnown ? "M/D/YYYY" : "M/D/YYYY (assumed)";
    case DateForm::SlashDmy:
        return "D/M/YYYY";
    case DateForm::UnixSeconds:
        return "Unix seconds";
    case DateForm::UnixMillis:
        return "Unix milliseconds";
    case DateForm::CompactShort:
        return "YYMMDD";
    case DateForm::DotDmyShort:
        return "DD.MM.YY";
    case DateForm::DashDmyShort:
        return "DD-MM-YY";
    case DateForm::SlashMdyShort:
        return dayOrderKnown ? "M/D/YY" : "M/D/YY (assumed)";
    case DateForm::SlashDmyShort:
        return "D/M/YY";
    case DateForm::MonthName:
        return "with month names";
    case DateForm::DotMonthYear:
        return "MM.YYYY";
    case DateForm::DashYearMonth:
        return "YYYY-MM";
    }
    // Reached only by a value without a case above; the switch has no default, so compilers that
    // check enum switches can report a form left out.
    return "";
}

std::string_view timeFormName(TimeForm form) {
    switch (form) {
    case TimeForm::None:
        return "none";
    case TimeForm::Compact:
        return "HHMMSS";
    case TimeForm::Colon:
        return "HH:MM:SS";
    case TimeForm::HourMinute:
        return "HHMM";
    }
    return "";
}

std::string_view separatorName(char separator) {
    switch (separator) {
    case ',':
        return "comma";
    case ';':
        return "semicolon";
    case '\t':
        return "tab";
    case '|':
        return "pipe";
    }
    return "other";
}

std::string_view groupingName(std::string_view grouping) {
    if (grouping == ",")
        return "comma";
    if (grouping == ".")
        return "point";
    if (grouping == " ")
        return "blank";
    if (grouping == "'")
        return "apostrophe";
    // These two bytes are the no-break space in UTF-8, so the grouping is compared as a string and
    // not as one character.
    if (grouping == "\xC2\xA0")
        return "no-break space";
    return grouping.empty() ? "none" : "other";
}

std::string describeLayout(const QuoteLayout& layout, bool withOrder) {
    std::string text = std::string(separatorName(layout.separator)) + "-separated";
    // leadingLines includes the header's own line, which is taken off below: 3 leading lines with
    // a header read "header after 2 lines", without one "no header after 3 lines". A header
    // therefore needs leadingLines to be at least 1, or the unsigned difference wraps.
    text += layout.header ? ", header" : ", no header";
    // Lines passed over beside the header's one are named: the user sees what was not read.
    if (const std::size_t before = layout.leadingLines - (layout.header ? 1 : 0); before > 0)
        text += " after " + std::to_string(before) + (before == 1 ? " line" : " lines");
    text += layout.decimalSeparator == ',' ? ", decimal comma" : ", decimal point";
    // The grouping is named in words: a quote character here would read as the end of the
    // quoted field in an error message.
    if (!layout.grouping.empty())
        text += ", grouping " + std::string(groupingName(layout.grouping));
    text += ", dates " + std::string(dateFormName(layout.dateForm, layout.dayOrderKnown));
    // A time inside the date field takes precedence over a time column. Unix times carry the time
    // of day themselves, so without a time column they get no remark instead of "no time".
    if (layout.dateHasTime)
        text += " with time";
    else if (layout.timeColumn >= 0)
        text += ", time " + std::string(timeFormName(layout.timeForm));
    else if (layout.dateForm != DateForm::UnixSeconds && layout.dateForm != DateForm::UnixMillis)
        text += ", no time";
    text += ", columns";
    for (const auto& [name, column] : layout.namedColumns())
        text += std::string(" ") + name + "=" + std::to_string(column + 1);
    if (withOrder)
        text += layout.reversed ? ", newest first (reversed)" : ", oldest first";
    text += ", " + std::string(encodingName(layout.encoding));
    // Both notes come back empty when there is nothing to tell, and the comma is added only with a
    // text.
    if (const std::string intraday = describeIntradayLine(layout); !intraday.empty())
        text += ", " + intraday;
    if (const std::string missing = describeMissingValues(layout); !missing.empty())
        text += ", " + missing;
    return text;
}

namespace {

// "2 lines without a close skipped (lines 3, 7)", with "..." after the first lines named.
std::string countedText(const CountedLines& lines, const char* what) {
    // The word after the count follows all lines counted, the one in the brackets only the numbers
    // kept.
    std::string text = std::to_string(lines.count) + (lines.count == 1 ? " line " : " lines ") +
                       what + (lines.first.size() == 1 ? " (line " : " (lines ");
    for (std::size_t i = 0; i < lines.first.size(); ++i)
        text += (i > 0 ? ", " : "") + std::to_string(lines.first[i]);
    return text + (lines.count > lines.first.size() ? ", ...)" : ")");
}

} // namespace

// Each note puts a comma before itself only if an earlier one was written, so any combination of
// the three reads well and none at all gives an empty text.
std::string describeMissingValues(const QuoteLayout& layout) {
    std::string text;
    if (layout.skippedLines.count > 0)
        text = countedText(layout.skippedLines, "without a close skipped");
    if (layout.filledLines.count > 0)
        text += (text.empty() ? "" : ", ") +
                countedText(layout.filledLines, "without open, high or low filled from the close");
    if (layout.shortLines.count > 0)
        text += (text.empty() ? "" : ", ") +
                countedText(layout.shortLines, "ending before the volume read with no volume");
    return text;
}

// Lines are numbered from 1, which leaves 0 to mean that no intraday line was found.
std::string describeIntradayLine(const QuoteLayout& layout) {
    return layout.intradayLine == 0 ? ""
                                    : "today's intraday quote in line " +
                                          std::to_string(layout.intradayLine) + " skipped";
}

} // namespace borvel
