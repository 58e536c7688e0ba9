#pragma once
// The bullish percent of a set of instruments: the share of them on a buy signal at each date.

#include "ChartAnalysis.h"
#include "ColumnBuilder.h"
#include "TFList.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace borvel {

// A date written as the number YYYYMMDD, so that dates compare as days do.
using CompactDate = std::int32_t;

// A signal that came into force on a date.
struct SignalChange {
    CompactDate date;
    Signal signal;
    friend bool operator==(const SignalChange&, const SignalChange&) = default;
};

// What the bullish percent needs of one charted instrument: the dates of its quotes, and its
// signals with the dates they came on, both in the order of the quotes.
struct InstrumentSignals {
    std::vector<CompactDate> dates;
    std::vector<SignalChange> changes;
    friend bool operator==(const InstrumentSignals&, const InstrumentSignals&) = default;
};

// The bullish percent on one date.
struct BreadthPoint {
    CompactDate date;
    double percent;
    friend bool operator==(const BreadthPoint&, const BreadthPoint&) = default;
};

// The date of a stamp that starts with eight digits YYYYMMDD (alone or before a blank and the
// time); nothing for any other stamp.
std::optional<CompactDate> stampDate(std::string_view stamp) noexcept;

// The dates and signals of a chart of points and its analysis. A signal comes on the date of the
// quote that drew the box which broke the earlier column's top or bottom (the cell the signal's
// event names); a signal whose cell has no link to a quote comes on the date of its column's
// last quote. Raises EConvertError for a quote whose stamp has no YYYYMMDD date, as such a quote
// has no place among the dates of other instruments.
InstrumentSignals instrumentSignals(const TFList& points, const ColumnList& columns,
                                    const ChartAnalysis& analysis);

// One point per date on which any instrument has a quote, in date order: the percent of the
// instruments counted on that date that are on a buy signal. An instrument is counted from the
// date of its first signal on, to the end of the series; its signal on a date is the last one
// that came on or before it (its last change of the day, for changes on the same day). Dates on
// which no instrument is counted yet have no percent and are left out.
std::vector<BreadthPoint> bullishPercent(std::span<const InstrumentSignals> instruments);

} // namespace borvel
