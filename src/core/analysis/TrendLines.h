#pragma once
// The 45-degree trend lines: where the first one starts, which column breaks one, what follows.

#include "ChartAnalysis.h"
#include "Extents.h"

#include <cstdint>
#include <vector>

namespace borvel {

// The trend after column c, which fires fired: the first signal draws the first line; afterwards
// a column that breaks the line in force ends it and starts the opposite one, anchored since the
// broken anchor.
void followTrend(const Extents& e, std::vector<TrendLine>& lines, std::int32_t c, Signal fired);

} // namespace borvel
