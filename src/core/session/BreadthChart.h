#pragma once
// The bullish percent of a set of instruments charted as a point-and-figure chart of its own.

#include "BullishPercent.h"
#include "ChartSession.h"
#include "FormatSettings.h"

#include <span>

namespace borvel {

// The box of a bullish percent chart in percentage points, and its reversal (three boxes).
inline constexpr const char* BreadthBoxText = "2";
inline constexpr const char* BreadthReversalText = "6";

// Charts series into session, a fresh one, as Refresh charts a file whose closes are the percents
// (the stamps their dates YYYYMMDD, the other prices the same as the close): the fixed box of
// BreadthBoxText points on closes and the reversal of BreadthReversalText, with the report and
// the analysis. The rows are counted in boxes from the lowest percent up, so the chart stays
// inside 0..100 as the percents do. The session's method is dropped; its threads and
// withAnalysis are read as Refresh reads them.
void chartBreadth(ChartSession& session, std::span<const BreadthPoint> series,
                  const FormatSettings& settings);

} // namespace borvel
