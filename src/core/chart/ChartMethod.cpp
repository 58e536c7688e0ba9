/*
 * Turns the settings of a chart method and the reasons for refusing a chart into text, and reads
 * box methods and price sources back from their names. One table per enum serves both directions,
 * so a name that is written out reads back as the same value. The refusal texts go one way only,
 * through switches. Nothing here keeps state, and the returned views point at string literals, so
 * they stay valid after the call.
 */
#include "ChartMethod.h"

#include <array>
#include <utility>

namespace borvel {

namespace {

// A new enumerator needs a row here and a larger size; without the row its name comes out empty
// and cannot be read back.
constexpr std::array<std::pair<BoxMethod, std::string_view>, 4> BoxMethodNames{{
    {BoxMethod::Fixed, "fixed"},
    {BoxMethod::Percent, "percent"},
    {BoxMethod::Traditional, "traditional"},
    {BoxMethod::Atr, "atr"},
}};

constexpr std::array<std::pair<PriceSource, std::string_view>, 2> PriceSourceNames{{
    {PriceSource::Close, "close"},
    {PriceSource::HighLow, "highlow"},
}};

template <typename Value, std::size_t Size>
std::string_view nameIn(const std::array<std::pair<Value, std::string_view>, Size>& names,
                        Value value) noexcept {
    for (const auto& [known, name] : names)
        if (known == value)
            return name;
    return {};
}

// The match is exact, case included: "atr" gives Atr, while "ATR" or an empty text gives nullopt.
template <typename Value, std::size_t Size>
std::optional<Value> valueIn(const std::array<std::pair<Value, std::string_view>, Size>& names,
                             std::string_view name) noexcept {
    for (const auto& [value, known] : names)
        if (known == name)
            return value;
    return std::nullopt;
}

} // namespace

std::string_view boxMethodName(BoxMethod method) noexcept {
    return nameIn(BoxMethodNames, method);
}

std::optional<BoxMethod> boxMethodNamed(std::string_view name) noexcept {
    return valueIn(BoxMethodNames, name);
}

std::string_view priceSourceName(PriceSource source) noexcept {
    return nameIn(PriceSourceNames, source);
}

std::optional<PriceSource> priceSourceNamed(std::string_view name) noexcept {
    return valueIn(PriceSourceNames, name);
}

std::string_view refusalName(Refusal refusal) noexcept {
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::PercentTooSmall:
        return "percent-too-small";
    case Refusal::PriceNotPositive:
        return "price-not-positive";
    case Refusal::PriceNegative:
        return "price-negative";
    case Refusal::TooFewPoints:
        return "too-few-points";
    case Refusal::BoxTooSmall:
        return "box-too-small";
    }
    // Reached only by a value outside the enumerators, which reads like None.
    return {};
}

std::string_view refusalSentence(Refusal refusal) noexcept {
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::PercentTooSmall:
        return "No chart: the box percent must be above 0.01.";
    case Refusal::PriceNotPositive:
        return "No chart: percent boxes need prices above 0.";
    case Refusal::PriceNegative:
        return "No chart: the traditional box table has no levels below 0.";
    case Refusal::TooFewPoints:
        return "No chart: the average true range needs at least two quotes.";
    case Refusal::BoxTooSmall:
        return "No chart: the average true range box is not above 0.01.";
    }
    return {};
}

// Atr with period 20, no count of boxes and exact set gives "atr 20, reversal 3 boxes, exact".
std::string describeMethod(const ChartMethod& method) {
    std::string text(boxMethodName(method.box));
    if (method.box == BoxMethod::Percent)
        text += " " + method.boxPercentText + "%";
    if (method.box == BoxMethod::Atr)
        text += " " + std::to_string(method.atrPeriod);
    // A fixed box without a count must skip this, since reversalBoxCount() would still answer 3.
    if (method.reversalInBoxes())
        text += ", reversal " + std::to_string(method.reversalBoxCount()) + " boxes";
    if (method.price == PriceSource::HighLow)
        text += ", high/low";
    if (method.oneStepBack)
        text += ", one-step-back";
    if (method.exact)
        text += ", exact";
    return text;
}

} // namespace borvel
