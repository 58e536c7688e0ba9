#pragma once
// The chart as terminal text: one line per row, the row's price level at the left, "x" and "0"
// marks, "." for empty cells; with months, the month markers of the analysis in place of the
// marks of their cells.

#include "ChartSession.h"

#include <ostream>

namespace borvel {

// Charts wider than MaxTextColumns or higher than MaxTextRows show their last columns and the
// rows around the last close, and say what they left out, unless full is set.
inline constexpr int MaxTextColumns = 200;
inline constexpr int MaxTextRows = 200;

void writeTextChart(std::ostream& out, const ChartSession& session, bool full,
                    const FormatSettings& settings, bool months = false);

} // namespace borvel
