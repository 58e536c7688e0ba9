#pragma once
// The point-and-figure column builder: closes in, marked cells and column records out.

#include "CellStore.h"
#include "TFList.h"

namespace borvel {

// Builds the chart of points with box and reversal (both price units, at least 0.01) into grid,
// a fresh grid of 5 x 5 empty cells, and into columns, one record per chart column; then
// recomputes the statistics of columns. An empty series leaves grid and columns as they are.
// A price range that needs more rows than a signed 32-bit count raises ERangeError, with grid and
// columns untouched.
void BuildColumns(const TFList& points, double box, double reversal, CellStore& grid,
                  TFList& columns);

} // namespace borvel
