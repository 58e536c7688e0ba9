/*
 * Joins ready-made texts into a title line, and derives an instrument name from a layout or a file
 * name.
 */
#include "ChartTitle.h"

namespace borvel {

std::string instrumentName(const std::optional<QuoteLayout>& layout, std::string_view fileName) {
    if (layout && !layout->instrument.empty())
        return layout->instrument;
    // The last dot counts, so "a.b.txt" gives "a.b"; a dot at 0 would leave an empty name.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string(fileName);
    return std::string(fileName.substr(0, dot));
}

std::string chartTitle(const ChartTitleParts& parts) {
    return parts.instrument + " | box " + parts.box + ", reversal " + parts.reversal +
           " | Box method: " + describeMethod(parts.method) + " | " + parts.firstStamp + " - " +
           parts.lastStamp;
}

} // namespace borvel
