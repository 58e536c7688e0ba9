#pragma once
// How a chart is counted: the box method and its parameter, the reversal in price or in boxes,
// the prices read from each point, the one-step-back rule and exact decimal counting.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace borvel {

enum class BoxMethod : std::uint8_t { Fixed, Percent, Traditional, Atr };
enum class PriceSource : std::uint8_t { Close, HighLow };

// Why a method gives a series no chart.
enum class Refusal : std::uint8_t {
    None,
    PercentTooSmall,
    PriceNotPositive,
    PriceNegative,
    TooFewPoints,
    BoxTooSmall,
};

struct ChartMethod {
    // The reversal counted in boxes when none is given and the box is not a fixed price amount.
    static constexpr std::int32_t DefaultReversalBoxes = 3;

    BoxMethod box = BoxMethod::Fixed;
    std::string boxPercentText = "1"; // percent per box, read as the box text is
    std::int32_t atrPeriod = 20;
    std::optional<std::int32_t> reversalBoxes;
    PriceSource price = PriceSource::Close;
    bool oneStepBack = false;
    bool exact = false;

    // Only a fixed box without a count of boxes reverses on a price amount.
    bool reversalInBoxes() const noexcept {
        return box != BoxMethod::Fixed || reversalBoxes.has_value();
    }
    std::int32_t reversalBoxCount() const noexcept {
        return reversalBoxes.value_or(DefaultReversalBoxes);
    }
    friend bool operator==(const ChartMethod&, const ChartMethod&) = default;
};

// What a build by a method found besides the cells.
struct MethodOutcome {
    Refusal refusal = Refusal::None;
    std::optional<double> boxPercent; // the percent method's P
    std::optional<double> atrBox;     // the box of the average true range
    std::string atrBoxExact;          // its exact value as text, in exact mode
};

// "fixed", "percent", "traditional", "atr"; "close", "highlow"; the refusal's key.
std::string_view boxMethodName(BoxMethod method) noexcept;
std::optional<BoxMethod> boxMethodNamed(std::string_view name) noexcept;
std::string_view priceSourceName(PriceSource source) noexcept;
std::optional<PriceSource> priceSourceNamed(std::string_view name) noexcept;
std::string_view refusalName(Refusal refusal) noexcept;

// The sentence that says why there is no chart.
std::string_view refusalSentence(Refusal refusal) noexcept;

// The method in a few words, for a status line: "percent 1%, reversal 3 boxes, high/low".
std::string describeMethod(const ChartMethod& method);

} // namespace borvel
