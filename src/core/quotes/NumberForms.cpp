#include "NumberForms.h"

#include "TrimBlanks.h"

#include <algorithm>

namespace borvel {

namespace {

bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// The number of a decorated field without its decoration ("-0,18%" gives "-0,18", "13,20M"
// gives "13,20"), or nothing for a field that is no such number.
std::optional<std::string_view> decoratedNumber(std::string_view field) {
    field = trimBlanks(field);
    if (field.empty() || std::string_view("%KMBTkmbt").find(field.back()) == std::string_view::npos)
        return std::nullopt;
    const std::string_view number = trimBlanks(field.substr(0, field.size() - 1));
    const std::size_t start = number.starts_with('-') || number.starts_with('+') ? 1 : 0;
    const bool digitsAndMarks =
        start < number.size() && isDigit(number[start]) &&
        std::all_of(number.begin() + static_cast<std::ptrdiff_t>(start), number.end(),
                    [](char c) { return isDigit(c) || c == '.' || c == ','; });
    if (!digitsAndMarks)
        return std::nullopt;
    return number;
}

const char* signText(int sign) {
    static const char* const Texts[] = {
        "a decimal point", "a decimal comma", "points grouping digits", "commas grouping digits",
        "a point",         "a comma",         "blanks grouping digits"};
    return Texts[sign];
}

} // namespace

void NumberFormGuess::note(Sign sign, std::string_view field, std::size_t line) {
    Witness& witness = m_witnesses[sign];
    if (witness.seen)
        return;
    witness = {std::string(field), line, true};
}

void NumberFormGuess::add(std::string_view field, std::size_t line) {
    addNumber(trimBlanks(field), trimBlanks(field), line);
}

void NumberFormGuess::addOther(std::string_view field, std::size_t line) {
    if (const std::optional<std::string_view> number = decoratedNumber(field))
        addNumber(*number, trimBlanks(field), line);
}

void NumberFormGuess::addNumber(std::string_view v, std::string_view field, std::size_t line) {
    const auto points = std::count(v.begin(), v.end(), '.');
    const auto commas = std::count(v.begin(), v.end(), ',');
    if (points > 0)
        note(PointSeen, field, line);
    if (commas > 0)
        note(CommaSeen, field, line);
    if (points > 0 && commas > 0) {
        const bool pointLast = v.rfind('.') > v.rfind(',');
        note(pointLast ? PointDecimal : CommaDecimal, field, line);
        note(pointLast ? CommaGroups : PointGroups, field, line);
    } else if (points > 1) {
        note(PointGroups, field, line);
    } else if (commas > 1) {
        note(CommaGroups, field, line);
    } else if (points + commas == 1) {
        const char mark = points == 1 ? '.' : ',';
        const std::size_t at = v.find(mark);
        std::size_t digitsAfter = 0;
        while (at + 1 + digitsAfter < v.size() && isDigit(v[at + 1 + digitsAfter]))
            ++digitsAfter;
        if (digitsAfter != 3)
            note(mark == '.' ? PointDecimal : CommaDecimal, field, line);
    }
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] == ' ' || v[i] == '\'')
            m_blankGrouping = std::string(1, v[i]);
        else if (v[i] == '\xC2' && v[i + 1] == '\xA0')
            m_blankGrouping = "\xC2\xA0";
        else
            continue;
        note(BlankGroups, field, line);
    }
}

NumberFormat NumberFormGuess::format(bool commaLanguage) const {
    const auto seen = [&](Sign sign) { return m_witnesses[sign].seen; };
    const bool decided =
        seen(PointDecimal) || seen(CommaDecimal) || seen(PointGroups) || seen(CommaGroups);
    NumberFormat format;
    if (seen(CommaDecimal) || seen(PointGroups) ||
        (seen(CommaSeen) && !seen(PointSeen) && !seen(CommaGroups)) ||
        (!decided && commaLanguage && !seen(CommaSeen) && !seen(BlankGroups)))
        format.decimal = ',';
    if (format.decimal == ',' && (seen(PointGroups) || seen(PointSeen)))
        format.grouping = ".";
    else if (format.decimal == '.' && (seen(CommaGroups) || seen(CommaSeen)))
        format.grouping = ",";
    if (seen(BlankGroups) && format.grouping.empty())
        format.grouping = m_blankGrouping;
    return format;
}

std::optional<std::pair<NumberFormGuess::Sign, NumberFormGuess::Sign>>
NumberFormGuess::conflict() const {
    const auto seen = [&](Sign sign) { return m_witnesses[sign].seen; };
    for (const auto& [a, b] : {std::pair{PointDecimal, CommaDecimal},
                               {PointDecimal, PointGroups},
                               {CommaDecimal, CommaGroups},
                               {PointGroups, CommaGroups}}) {
        if (seen(a) && seen(b))
            return std::pair{a, b};
    }
    // Blanks group the digits only where no mark does (the language of the header never
    // makes a mark group digits beside blanks).
    const NumberFormat mark = format(false);
    if (seen(BlankGroups) && !mark.grouping.empty() && mark.grouping != m_blankGrouping)
        return std::pair{BlankGroups, mark.grouping == "." ? PointSeen : CommaSeen};
    return std::nullopt;
}

std::optional<NumberFormat> NumberFormGuess::decide(bool commaLanguage) const {
    if (conflict())
        return std::nullopt;
    return format(commaLanguage);
}

std::string NumberFormGuess::contradiction() const {
    const auto pair = conflict();
    if (!pair)
        return "";
    const Witness& first = m_witnesses[pair->first];
    const Witness& second = m_witnesses[pair->second];
    return "'" + first.field + "' in line " + std::to_string(first.line) + " has " +
           signText(pair->first) + ", '" + second.field + "' in line " +
           std::to_string(second.line) + " " + signText(pair->second);
}

} // namespace borvel
