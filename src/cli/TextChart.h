#pragma once
// The chart as terminal text: one line per row, the row's price level at the left, "x" and "0"
// marks, "." (or a blank) for empty cells; with months, the month markers of the analysis in
// place of the marks of their cells.

#include "ChartSession.h"

#include <optional>
#include <ostream>
#include <string_view>

namespace borvel {

// Without a line width, a chart wider than MaxTextColumns shows its last MaxTextColumns
// columns; a chart higher than MaxTextRows shows the rows around the last close.
inline constexpr int MaxTextColumns = 200;
inline constexpr int MaxTextRows = 200;

struct TextChartOptions {
    // The whole chart, however large: neither the width nor MaxTextRows applies.
    bool full = false;
    // The characters a line may take, price labels included: a wider chart shows its last
    // columns, at least one. None: the last MaxTextColumns columns beside the labels.
    std::optional<int> width;
    // Empty cells as blanks (and no blanks at the ends of the lines) instead of ".".
    bool blank = false;
    // The month markers of the analysis in place of the marks of their cells.
    bool months = true;
};

// Why the session has no chart to show (the parameters, the method's refusal, or no quotes), as
// the sentence that stands in its place; nothing when it has one.
std::optional<std::string_view> noChartSentence(const ChartSession& session) noexcept;

// The chart, and a line that says what it left out.
void writeTextChart(std::ostream& out, const ChartSession& session, const TextChartOptions& options,
                    const FormatSettings& settings);

} // namespace borvel
