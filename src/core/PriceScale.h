#pragma once
// The map between prices and the rows of a chart grid, in both directions.

#include "Extended.h"

#include <cstdint>

namespace borvel {

// Row 0 is the top row, and a higher price has a smaller row number: the last row,
// rowCount - 1, holds the level minClose, and each row above it stands one box higher. Every
// quotient and product is formed in extended precision from the stored doubles, so that the
// builder, the text chart and the window count the same rows for the same close.
class PriceScale {
public:
    PriceScale(std::int32_t rowCount, double minClose, double box) noexcept
        : m_rowCount(rowCount), m_minClose(minClose), m_box(box) {}

    // The scale of a chart of closes from minClose to maxClose: Round((maxClose - minClose) /
    // box) + 2 rows, one per box of the range and one more at either end. A range that needs
    // more rows than a signed 32-bit count, or a quotient that is no number, raises ERangeError.
    static PriceScale ofRange(double minClose, double maxClose, double box);

    std::int32_t rowCount() const noexcept { return m_rowCount; }
    double minClose() const noexcept { return m_minClose; }
    double box() const noexcept { return m_box; }

    // The row of a close between minClose and the highest close: rowCount - 1 less the whole
    // boxes by which the close lies above minClose, rowCount - Trunc((close - minClose) / box)
    // - 1, of whose truncated quotient only the low 32 bits count, as for every row. So minClose
    // lands on the last row, and a close a hair short of a whole number of boxes one row below
    // that number's level.
    std::int64_t rowOfClose(double close) const noexcept;

    // The price level of a row, minClose + (rowCount - 1 - row) * box, unrounded.
    Extended levelOfRow(std::int64_t row) const noexcept;

private:
    std::int32_t m_rowCount;
    double m_minClose;
    double m_box;
};

} // namespace borvel
