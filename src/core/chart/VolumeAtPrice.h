#pragma once
// The volume traded at each price level of a chart: per row of its scale, the summed volumes of
// the quotes whose price fell in that row's box.

#include "CellStore.h"
#include "ChartMethod.h"
#include "Extended.h"
#include "PriceScale.h"
#include "TFList.h"

#include <cstdint>
#include <span>
#include <vector>

namespace borvel {

// A row that holds volume, and that volume.
struct RowVolume {
    std::int64_t row;
    double volume;
    friend bool operator==(const RowVolume&, const RowVolume&) = default;
};

// Each quote counts once, in the row of the one price the chart reads for it: its close on a
// chart of closes. A chart of highs and lows reads the high of a rising column and the low of a
// falling one, so a quote counts at its high when the column rises after it and at its low when
// the column falls: the price that drew its boxes, or for a quote that drew none, the price the
// walk measured first. A quote whose high and low lie rows apart thus still counts in one row,
// the one its step on the chart stands for. The sums are formed in extended precision, so that
// whole volumes sum exactly however the points were cut among threads or appended.
class VolumeAtPrice {
public:
    // The volumes of all of points on scale, the scale of grid, the chart that source built from
    // them. On up to `threads` threads.
    void count(const TFList& points, const PriceScale& scale, PriceSource source,
               const CellStore& grid, unsigned threads);

    // The closes of the points appended since the last count or add, on scale: the scale of that
    // one, its rows moved down by shift (a grown grid's new rows at the top) and its boxes where
    // they were. The volumes equal a count of all the points.
    void add(const TFList& points, const PriceScale& scale, std::int64_t shift);

    void clear() noexcept;

    // The points counted, and the rows of the scale they were counted on.
    std::int32_t counted() const noexcept { return m_counted; }
    std::int32_t rowCount() const noexcept { return m_rowCount; }

    // The volume of a row; 0 for a row that no quote fell in. A sum beyond the range of a
    // double reads as infinity: the volumes are a reading of the chart, never an error of it.
    double ofRow(std::int64_t row) const noexcept;
    // The largest volume of a row, 0 when none is positive.
    double largest() const noexcept { return m_largest; }
    // The rows that hold volume, top row first; from the one at or below row on.
    std::span<const RowVolume> held() const noexcept { return m_rows; }
    std::span<const RowVolume> heldFrom(std::int64_t row) const noexcept;

private:
    void keep(std::vector<RowVolume> rows, std::vector<Extended> sums);

    std::vector<RowVolume> m_rows;
    std::vector<Extended> m_sums; // the unrounded sums of m_rows, one for one
    std::int32_t m_counted = 0;
    std::int32_t m_rowCount = 0;
    double m_largest = 0.0;
};

} // namespace borvel
