#pragma once
// The title line of a picture of the chart: the instrument, the box and reversal, the box method
// and the range of the stamps.

#include "ChartMethod.h"
#include "QuoteLayout.h"

#include <optional>
#include <string>
#include <string_view>

namespace borvel {

// The instrument that a quote file holds: the name its lines give (the layout's instrument),
// else fileName (the file's name without its folder) without its extension: "quotes.txt" is
// "quotes", a name without an extension or of a dot file itself.
std::string instrumentName(const std::optional<QuoteLayout>& layout, std::string_view fileName);

struct ChartTitleParts {
    std::string instrument;
    std::string box;      // as the BOX edit shows it: for a method, its first row's box
    std::string reversal; // as the REVERSAL edit shows it: for a method, its count of boxes
    ChartMethod method;
    std::string firstStamp; // of the first point
    std::string lastStamp;  // of the last point
};

// "XYZ | box 2, reversal 6 | Box method: fixed | 20240102 100000 - 20240105 153000": the method
// as the status bar names it, the fixed box by its name.
std::string chartTitle(const ChartTitleParts& parts);

} // namespace borvel
