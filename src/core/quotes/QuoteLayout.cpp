#include "QuoteLayout.h"

#include <algorithm>

namespace borvel {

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

int QuoteLayout::neededFields() const noexcept {
    return 1 + std::max({dateColumn, timeColumn, openColumn, highColumn, lowColumn, closeColumn,
                         volumeColumn});
}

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
    }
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
    if (grouping == "\xC2\xA0")
        return "no-break space";
    return grouping.empty() ? "none" : "other";
}

std::string describeLayout(const QuoteLayout& layout, bool withOrder) {
    std::string text = std::string(separatorName(layout.separator)) + "-separated";
    text += layout.header ? ", header" : ", no header";
    text += layout.decimalSeparator == ',' ? ", decimal comma" : ", decimal point";
    // The grouping is named in words: a quote character here would read as the end of the
    // quoted field in an error message.
    if (!layout.grouping.empty())
        text += ", grouping " + std::string(groupingName(layout.grouping));
    text += ", dates " + std::string(dateFormName(layout.dateForm, layout.dayOrderKnown));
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
    return text;
}

} // namespace borvel
