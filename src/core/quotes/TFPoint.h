#pragma once
// One price point of a quote file, and the record that sums up one chart column.

#include "CompactText.h"
#include "FormatSettings.h"

#include <cstdint>
#include <string_view>

namespace borvel {

class TFPoint {
public:
    double Close = 0.0;
    double Open = 0.0;
    double Low = 0.0;
    double Volume = 0.0;
    double High = 0.0;
    CompactText Stamp; // date, one blank, time: kept exactly as read

    // The setters assign and do nothing else; the column builder fills records with them.
    void SetClose(double value) { Close = value; }
    void SetOpen(double value) { Open = value; }
    void SetLow(double value) { Low = value; }
    void SetHigh(double value) { High = value; }
    void SetVolume(double value) { Volume = value; }

    // Fills the point from one quote line "date;time;open;high;low;close;volume[;...]".
    // Returns false, changing nothing, when the line has fewer than 7 pieces. A malformed number
    // raises EConvertError (EOverflow for a value beyond a double) after the fields before the
    // failing piece have been assigned.
    bool ParseLine(std::string_view line, const FormatSettings& settings);
};

// The record of one chart column: the prices and volume of its points summed up as a point,
// with the stamps that open and close the column and its computed rows. Only records carry
// these, so a quote point of a long series does not hold them unused.
class ColumnRecord : public TFPoint {
public:
    CompactText TrendEnd;   // last stamp and " - UP" or " - DOWN"
    CompactText TrendStart; // first stamp
    // The highest and the lowest row that the builder computed for the column, also where they
    // lie outside the grid (a clipped foot); never shown in the texts.
    std::int64_t topRow = 0;
    std::int64_t bottomRow = 0;

    void SetTrendStart(std::string_view text) { TrendStart = text; }
    void SetTrendEnd(std::string_view text) { TrendEnd = text; }
};

} // namespace borvel
