#pragma once
// The rules of the chart's axes: the rows that the price scale labels, and the columns where the
// date axis marks a month or a year.

#include "MonthStarts.h"
#include "PriceScale.h"

#include <cstdint>
#include <span>
#include <vector>

namespace borvel {

// The rows from firstRow down to lastRow that the price scale labels, top first: the rows nearest
// to the multiples of the smallest round step whose rows lie at least minRowsApart apart, so that
// labels as high as that many rows never overlap. A round step is 1, 2, 2.5 or 5 times a power of
// ten. On a scale of uniform boxes it is a whole number of boxes (1, 2, 5, 10, 20, 25, 50, 100,
// ...), so that the labels fall on every k-th row, at round levels when the rows' levels are
// multiples of the box. On percent and table scales they fall on the rows nearest to round
// levels. None when firstRow lies below lastRow.
std::vector<std::int64_t> labelledRows(const PriceScale& scale, std::int64_t firstRow,
                                       std::int64_t lastRow, std::int64_t minRowsApart);

// A column where the date axis may put a tick: the first column of a month, that month as
// year * 12 + month - 1, and whether the month is the first of its year on the chart.
struct DateTick {
    std::int32_t column;
    std::int64_t month;
    bool startsYear;
    friend bool operator==(const DateTick&, const DateTick&) = default;
};

// The ticks of the month starts of a chart, in their order of columns: one for each column where
// a month starts, with the first month that starts there, or the first there that starts a year:
// one that lies in another year than the month before it (the chart's first month starts a
// year).
std::vector<DateTick> dateTicks(std::span<const MonthStart> starts);

// The year of a tick's month, and its month from 1 to 12.
inline std::int64_t tickYear(const DateTick& tick) noexcept {
    return tick.month / 12;
}
inline int tickMonth(const DateTick& tick) noexcept {
    return static_cast<int>(tick.month % 12) + 1;
}

} // namespace borvel
