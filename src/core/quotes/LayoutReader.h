#pragma once
// Reads a quote file of a detected layout into a point list, oldest quote first.

#include "QuoteLayout.h"
#include "TFList.h"

#include <string_view>

namespace borvel {

// Reads every line of text (UTF-8, no mark) by the layout into points, which is cleared first.
// Blank lines are skipped, and the layout's leading lines (its header and what stands before it).
// Each quote gets the stamp "YYYYMMDD HHMMSS" (000000 for daily data); open, high and low are the
// close for a price list, and the volume is 0 without a volume column. A file that runs newest
// first is turned around and layout.reversed set. Then the statistics are computed.
//
// A field that does not read as the layout (a number, a date, a time), a line with too few
// fields, or a quote out of time order raises ELayoutError, naming the field, the line and the
// layout; the list then holds the quotes of the lines before that line, in file order, with the
// reset statistics.
void readLayoutQuotes(std::string_view text, QuoteLayout& layout, TFList& points);

} // namespace borvel
