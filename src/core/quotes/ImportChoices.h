#pragma once
// What the user decides about a file's layout where the file leaves it open.

#include <optional>
#include <string>

namespace borvel {

// The order of day, month and year in dates whose form alone does not tell it.
enum class DateOrder { Detected, DayMonthYear, MonthDayYear, YearMonthDay };

struct ImportChoices {
    // The name of the header's column to read as the closes of a price list: one instrument of
    // a file that holds the closes of several, one column each. Empty: the detector decides.
    std::string column;
    // The columns of the seven fields, numbered from 0 (-1: not read); all -1 when the detector
    // maps them. Date and close are needed, and open, high and low come together.
    int dateColumn = -1;
    int timeColumn = -1;
    int openColumn = -1;
    int highColumn = -1;
    int lowColumn = -1;
    int closeColumn = -1;
    int volumeColumn = -1;
    DateOrder dateOrder = DateOrder::Detected;
    // The decimal mark of a detected layout's numbers ('.' or ','), or the file's own.
    std::optional<char> decimalMark;

    // True when the user gave the columns, or the one column to read: the file goes to the
    // detector, not to the seven-field reader.
    bool choosesColumns() const noexcept { return !column.empty() || closeColumn >= 0; }
};

} // namespace borvel
