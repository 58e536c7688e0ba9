#include "ChartParams.h"

#include "NumberText.h"

#include <climits>
#include <cmath>

namespace borvel {

namespace {

bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

std::string bracketed(std::string_view fixedPart, std::string_view text) {
    std::string message(fixedPart);
    message += '<';
    message += text;
    message += '>';
    return message;
}

} // namespace

ParamTexts ProposeParams(double avgChange, const FormatSettings& settings) {
    if (ParamThreshold > Extended(avgChange)) {
        // The smallest usable box and three times it, written with the locale's separator so
        // that they convert back and pass the input pattern.
        const std::string zero = std::string("0") + settings.decimalSeparator;
        return {zero + "01", zero + "03"};
    }
    return {formatFixed3(avgChange, settings), formatFixed3(3.0L * Extended(avgChange), settings)};
}

bool ReadParams(std::string_view boxText, std::string_view reversalText, double& box,
                double& reversal, const FormatSettings& settings) {
    // A typed text converts to extended and is then rounded once more as it is stored, as the
    // exit check stores it, so one text gives one value whichever of the two reads it. (Only the
    // file reader converts straight to the nearest double.)
    box = storeDouble(textToExtended(boxText, settings));
    reversal = storeDouble(textToExtended(reversalText, settings));
    return Extended(box) > ParamThreshold && Extended(reversal) > ParamThreshold;
}

bool matchesParamPattern(std::string_view text, char decimalSeparator) noexcept {
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == 0)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != decimalSeparator)
        return false;
    for (++i; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return false;
    }
    return true;
}

ParamCheck checkParamText(std::string_view text, const FormatSettings& settings) {
    ParamCheck check;
    if (!matchesParamPattern(text, settings.decimalSeparator)) {
        check.message = bracketed("Неверный формат ", text);
        return check;
    }
    // The test is made on the converted value before it is rounded to a double, and it is not
    // strict: the threshold itself is accepted.
    const Extended value = textToExtended(text, settings);
    if (value < ParamThreshold) {
        check.message = bracketed("Слишком малое значение ", text);
        return check;
    }
    check.value = storeDouble(value);
    check.accepted = true;
    return check;
}

std::vector<std::string> statsReport(const TFList& points, double box, double reversal,
                                     const FormatSettings& settings) {
    const auto number = [&settings](double value) { return formatNumber3(value, settings); };
    return {
        "Count point = " + formatInt(points.Count()),
        "OPEN  max = " + number(points.MaxOpen),
        "OPEN  min = " + number(points.MinOpen),
        "HIGH  max = " + number(points.MaxHigh),
        "HIGH  min = " + number(points.MinHigh),
        "LOW   max = " + number(points.MaxLow),
        "LOW   min = " + number(points.MinLow),
        "CLOSE max = " + number(points.MaxClose),
        "CLOSE min = " + number(points.MinClose),
        "Avg (High-Low) = " + number(points.AvgChange),
        "Auto box = " + number(box),
        "Auto reversal = " + number(reversal),
    };
}

std::int64_t reversalBoxes(double box, double reversal) noexcept {
    const Extended boxes = std::floor(Extended{reversal} / box + 0.5L + 1e-9L);
    // A reversal beyond any grid's height reverses nothing; the bound keeps the counts' products
    // inside 64 bits.
    if (!(boxes >= 1))
        return 1;
    return boxes >= INT32_MAX ? INT32_MAX : static_cast<std::int64_t>(boxes);
}

} // namespace borvel
