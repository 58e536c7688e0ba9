#pragma once
// The one-line status that sums up an analysis: the signal, the trend, the objective, the alerts.

#include "ChartAnalysis.h"
#include "Extents.h"
#include "FormatSettings.h"
#include "PriceScale.h"

#include <string>

namespace borvel {

// The status of analysis, whose columns' extents are e, with the levels of scale written as the
// statistics report writes numbers.
std::string statusText(const ChartAnalysis& analysis, const Extents& e, const PriceScale& scale,
                       const FormatSettings& settings);

} // namespace borvel
