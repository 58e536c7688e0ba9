#pragma once
// The relative strength of a quote series against a benchmark: the ratio of their closes, times
// 100, on the stamps both have.

#include "TFList.h"

#include <cstdint>
#include <string>

namespace borvel {

struct RelativeStrength {
    // One point per common stamp, in the series' order, with the series' stamp: open, high, low
    // and close are the ratio, the volume 0; the statistics are those of the ratio.
    TFList points;
    // Matched by the date alone, as when either series is daily; else by the whole stamp.
    bool byDate = false;
    // Common stamps left out because the benchmark's close there was zero or negative.
    std::int32_t skipped = 0;
};

// A series is daily when no two of its points share a date (the stamp up to its first blank).
// Two intraday series are matched by the whole stamp; otherwise by the date, an intraday series
// giving the last point of each date (the day's close). Where the benchmark has a stamp twice,
// its last point counts. Raises ENoCommonDates when no stamp is common to both.
RelativeStrength relativeStrength(const TFList& series, const TFList& benchmark);

// "2 dates left out: the benchmark's close was zero or negative" for skipped > 0, else "".
std::string skippedDatesSentence(std::int32_t skipped);

} // namespace borvel
