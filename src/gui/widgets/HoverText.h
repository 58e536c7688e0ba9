#pragma once
// The hover texts: the five lines of a hovered point and the six lines of a hovered column.

#include "FormatSettings.h"
#include "TFPoint.h"

#include <QString>

namespace borvel {

// "Cell: <stamp>", "Open: ", "High: ", "Low: ", "Close: " lines joined by CR LF, no final line end.
QString cellText(const TFPoint& point, const FormatSettings& settings);

// "Trend: <start>-<end>", "O: ", "H: ", "L: ", "C: ", "Volume: " lines, each ending in CR LF.
QString columnText(const ColumnRecord& column, const FormatSettings& settings);

} // namespace borvel
