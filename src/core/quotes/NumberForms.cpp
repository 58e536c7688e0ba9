/*
 * Strips currency signs, percent marks and scale letters from number fields, and infers from many
 * such fields which mark is the decimal separator and which one groups digits. add and addOther
 * feed one field at a time into a shared table of witnesses, one per sign, each holding the first
 * field that showed the sign. decide turns that table into a format or into nothing when two signs
 * exclude each other, and contradiction words such a clash for a message. They see just the fields
 * added so far, so feeding comes first. conversionText then rewrites a field with a chosen decimal
 * mark and grouping.
 */
#include "NumberForms.h"

#include "QuoteLayout.h"
#include "TrimBlanks.h"

#include <algorithm>

namespace borvel {

namespace {

bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Digits with points and commas after an optional sign: the number of a decorated field, which
// no date, time or name is.
bool digitsAndMarks(std::string_view number) {
    // The size check keeps a lone sign or an empty text from being indexed past its end.
    const std::size_t start = number.starts_with('-') || number.starts_with('+') ? 1 : 0;
    return start < number.size() && isDigit(number[start]) &&
           std::all_of(number.begin() + static_cast<std::ptrdiff_t>(start), number.end(),
                       [](char c) { return isDigit(c) || c == '.' || c == ','; });
}

// lower must already be in small letters: just the ASCII capitals of text are folded before
// comparing.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// The currency signs that web pages and spreadsheets write before or after a price.
constexpr std::string_view CurrencySigns[] = {"US$", "R$", "$", "€", "£", "¥", "₹", "₽", "₺"};

// The text without a currency sign at its start or its end, and the blanks beside it.
std::string_view withoutCurrency(std::string_view text) {
    // The usual number starts and ends in a digit: no sign to look for.
    if (!text.empty() && isDigit(text.front()) && isDigit(text.back()))
        return text;
    // Longer signs stand before the "$" they end in: with "$" tried first, "5 US$" would be left
    // as "5 US".
    for (const std::string_view sign : CurrencySigns) {
        if (text.starts_with(sign))
            return trimBlanks(text.substr(sign.size()));
        if (text.ends_with(sign))
            return trimBlanks(text.substr(0, text.size() - sign.size()));
    }
    return text;
}

// The power of ten of a scale letter after a number, 0 for no such letter.
int scaleExponent(char letter) {
    switch (letter) {
    case 'K':
    case 'k':
        return 3;
    case 'M':
    case 'm':
        return 6;
    case 'B':
    case 'b':
        return 9;
    case 'T':
    case 't':
        return 12;
    }
    return 0;
}

const char* signText(int sign) {
    // The sign is the index, so these texts must keep the order of the Sign values.
    static const char* const Texts[] = {
        "a decimal point", "a decimal comma", "points grouping digits", "commas grouping digits",
        "a point",         "a comma",         "blanks grouping digits"};
    return Texts[sign];
}

} // namespace

UndecoratedNumber undecorate(std::string_view field) {
    UndecoratedNumber out;
    std::string_view text = withoutCurrency(trimBlanks(field));
    if (text.ends_with('%')) {
        out.percent = true;
        text = trimBlanks(text.substr(0, text.size() - 1));
    } else if (!text.empty() && scaleExponent(text.back()) > 0) {
        out.exponent = scaleExponent(text.back());
        text = trimBlanks(text.substr(0, text.size() - 1));
    }
    // A second pass for a sign that the suffix hid: "5 €K" ends in no currency sign until the K is
    // gone, then "5 €" becomes "5".
    out.number = withoutCurrency(text);
    return out;
}

// The result is a view of buffer, or of field for a percentage, so it lasts no longer than those
// two stay unchanged.
std::string_view conversionText(std::string_view field, char decimalSeparator,
                                std::string_view grouping, std::string& buffer) {
    const UndecoratedNumber number = undecorate(field);
    if (number.percent)
        return field; // a percentage is no price or volume: the conversion names the field
    const std::size_t length =
        plainNumber(number.number, decimalSeparator, grouping, buffer).size();
    buffer.resize(length);
    // The scale is appended as a decimal exponent, K as "e3" and M as "e6", which spares any
    // arithmetic on the digits.
    if (number.exponent > 0)
        buffer += "e" + std::to_string(number.exponent);
    return buffer;
}

bool isNoValueText(std::string_view field) {
    field = trimBlanks(field);
    return field.empty() || field == "-" || equalsIgnoringCase(field, "null") ||
           equalsIgnoringCase(field, "na") || equalsIgnoringCase(field, "nan") ||
           equalsIgnoringCase(field, "n/a");
}

void NumberFormGuess::note(Sign sign, std::string_view field, std::size_t line) {
    Witness& witness = m_witnesses[sign];
    if (witness.seen)
        return;
    // The field is copied, since the witness is quoted long after the caller's view may be gone.
    witness = {std::string(field), line, true};
}

void NumberFormGuess::add(std::string_view field, std::size_t line) {
    addNumber(undecorate(field).number, trimBlanks(field), line);
}

void NumberFormGuess::addOther(std::string_view field, std::size_t line) {
    const UndecoratedNumber number = undecorate(field);
    // Undecorated fields are passed over here: a date such as 02.01.2024 would otherwise count as
    // a number with points grouping its digits.
    if ((number.percent || number.exponent > 0) && digitsAndMarks(number.number))
        addNumber(number.number, trimBlanks(field), line);
}

void NumberFormGuess::addNumber(std::string_view v, std::string_view field, std::size_t line) {
    const auto points = std::count(v.begin(), v.end(), '.');
    const auto commas = std::count(v.begin(), v.end(), ',');
    if (points > 0)
        note(PointSeen, field, line);
    if (commas > 0)
        note(CommaSeen, field, line);
    if (points > 0 && commas > 0) {
        // With both marks present the later one is the decimal: "1.234,56" shows a decimal comma
        // and grouping points.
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
        // Three digits after a single mark prove nothing: "1,234" may be a thousand or a fraction,
        // so it leaves just CommaSeen. "1,23" and "1,2345" can't be groups and show a decimal
        // comma.
        if (digitsAfter != 3)
            note(mark == '.' ? PointDecimal : CommaDecimal, field, line);
    }
    // Looks strictly inside the number; writing i + 1 on the left keeps an empty text from
    // wrapping the unsigned size. An apostrophe counts as a blank, and a no-break space is matched
    // by its two UTF-8 bytes.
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
    // Ambiguous commas with no point anywhere are taken as decimal, so a file of "1,234" alone
    // reads as 1.234. The header's language has a say just when nothing is decided and neither
    // commas nor blank groups occur: "1.234" then becomes 1234 in a comma language.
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
    // Each pair gives one mark two roles or one role to two marks. The first pair found is the one
    // reported.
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
    // The grouping mark's Seen witness exists whenever that grouping was chosen, because addNumber
    // notes it before any role. "1 234" beside "1,234.5" ends here.
    if (seen(BlankGroups) && !mark.grouping.empty() && mark.grouping != m_blankGrouping)
        return std::pair{BlankGroups, mark.grouping == "." ? PointSeen : CommaSeen};
    return std::nullopt;
}

std::optional<NumberFormat> NumberFormGuess::decide(bool commaLanguage,
                                                    std::optional<char> decimalMark) const {
    // A given decimal mark overrides the evidence: conflicts are not checked, and the other mark,
    // if seen, groups digits.
    if (decimalMark) {
        NumberFormat given;
        given.decimal = *decimalMark;
        const Sign otherSeen = *decimalMark == ',' ? PointSeen : CommaSeen;
        if (m_witnesses[otherSeen].seen)
            given.grouping = *decimalMark == ',' ? "." : ",";
        else if (m_witnesses[BlankGroups].seen)
            given.grouping = m_blankGrouping;
        return given;
    }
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
