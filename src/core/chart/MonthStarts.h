#pragma once
// The month starts that a chart build gathers as it draws: where the month markers go.

#include "DrawnBoxes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace borvel {

// Where a month starts on the chart: the first new box (column and computed row, which may lie
// outside the grid) of a point that draws in another month than the last point that drew, and
// that month as year * 12 + month - 1.
struct MonthStart {
    std::int32_t column;
    std::int64_t row;
    std::int64_t month;
};

// Gathers the month starts while buildColumns walks the points. Only stamps that begin with a
// YYYYMMDD date have a month; the others leave the month as it is.
class MonthStarts final : public DrawnBoxes {
public:
    void firstNewBox(const TFPoint& point, std::int32_t column, std::int64_t row) override;
    std::unique_ptr<DrawnBoxes> forLaterStretch() const override;
    void join(DrawnBoxes& later) override;
    const std::vector<MonthStart>& starts() const noexcept { return m_starts; }
    // The chart's cells moved down by shift rows (a grown grid's new rows at the top).
    void shiftRows(std::int64_t shift) noexcept;

private:
    std::vector<MonthStart> m_starts;
    std::int64_t m_current = -1; // the month of the last point that drew, -1 before any
    std::array<char, 6> m_currentDigits{};
};

} // namespace borvel
