#pragma once
// The chart parameters (box size and reversal amount): their proposal from a loaded series, the
// check of a typed text, the reading of both texts, and the statistics report.

#include "Extended.h"
#include "FormatSettings.h"
#include "TFList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace borvel {

// The smallest usable parameter, as an extended value: 0.0099999999999999999998, a hair below
// the double 0.01, so that 0.01 itself passes every test against it.
inline constexpr Extended ParamThreshold = 0.01L;

struct ParamTexts {
    std::string box;
    std::string reversal;
};

// The proposal for a series with the given mean change: "0<sep>01" and "0<sep>03" when the change
// is below the threshold, otherwise the change and three times the change in "%.3f".
ParamTexts ProposeParams(double avgChange, const FormatSettings& settings);

// Converts both texts to extended, box first, and stores each as a double into its field as soon
// as it is converted, as the exit check stores its value (an error in the reversal text leaves
// the new box in place). True when both stored values lie above the threshold. Conversion errors
// propagate.
bool ReadParams(std::string_view boxText, std::string_view reversalText, double& box,
                double& reversal, const FormatSettings& settings);

// The input pattern of the edits: one or more ASCII digits, optionally followed by the locale's
// decimal separator and zero or more digits; nothing else.
bool matchesParamPattern(std::string_view text, char decimalSeparator) noexcept;

// The check run when the focus leaves a parameter edit.
struct ParamCheck {
    bool accepted = false;
    double value = 0.0;  // when accepted: the value to store
    std::string message; // when refused: the text for the message box
};
ParamCheck checkParamText(std::string_view text, const FormatSettings& settings);

// The twelve lines of the statistics report.
std::vector<std::string> statsReport(const TFList& points, double box, double reversal,
                                     const FormatSettings& settings);

// The reversal read in boxes: the quotient rounded half up, at least 1. The 1e-9 lets a decimal
// half such as 0.25 / 0.1 (2.4999999999999998 in binary) round as the 2.5 it stands for.
std::int64_t reversalBoxes(double box, double reversal) noexcept;

} // namespace borvel
