#include "ChartAxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace borvel {

namespace {

// The round steps are these factors of a power of ten.
constexpr std::array<Extended, 4> RoundFactors{1, 2, 2.5L, 5};
// A box such as 0.1 is no exact double: a level that is a multiple of the step may come out a
// hair beyond the first or last row's level. This many steps beyond still count as on the row.
constexpr Extended EdgeTolerance = 1e-9L;

// The row between firstRow and lastRow whose level lies nearest to level. The scale gives the
// row of the box that holds the level, whose own level may lie farther than a neighbour's.
std::int64_t nearestRow(const PriceScale& scale, Extended level, std::int64_t firstRow,
                        std::int64_t lastRow) {
    const std::int64_t held =
        std::clamp(scale.rowOfPrice(static_cast<double>(level)), firstRow, lastRow);
    const auto distance = [&](std::int64_t row) { return fabsl(scale.levelOfRow(row) - level); };
    std::int64_t nearest = held;
    for (const std::int64_t row : {held - 1, held + 1})
        if (row >= firstRow && row <= lastRow && distance(row) < distance(nearest))
            nearest = row;
    return nearest;
}

// The rows nearest to the multiples of step from the level top down to the level bottom, or none
// when two of them lie less than minRowsApart apart.
std::optional<std::vector<std::int64_t>> rowsOfStep(const PriceScale& scale, std::int64_t firstRow,
                                                    std::int64_t lastRow, Extended step,
                                                    std::int64_t minRowsApart) {
    const Extended highest = floorl(scale.levelOfRow(firstRow) / step + EdgeTolerance);
    const Extended lowest = ceill(scale.levelOfRow(lastRow) / step - EdgeTolerance);
    // More multiples than rows would share a row.
    if (highest - lowest + 1 > static_cast<Extended>(lastRow - firstRow + 1))
        return std::nullopt;
    std::vector<std::int64_t> rows;
    for (Extended multiple = highest; multiple >= lowest; multiple -= 1) {
        const std::int64_t row = nearestRow(scale, multiple * step, firstRow, lastRow);
        if (!rows.empty() && row - rows.back() < minRowsApart)
            return std::nullopt;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

std::vector<std::int64_t> labelledRows(const PriceScale& scale, std::int64_t firstRow,
                                       std::int64_t lastRow, std::int64_t minRowsApart) {
    if (firstRow > lastRow)
        return {};
    const Extended span = scale.levelOfRow(firstRow) - scale.levelOfRow(lastRow);
    if (firstRow == lastRow || !(span > 0))
        return {firstRow};
    const auto* uniform = dynamic_cast<const UniformScale*>(&scale);
    // Uniform boxes count the steps in boxes; other scales start from a power of ten below the
    // rows' mean box, where the multiples are still fewer than the rows.
    const Extended unit = uniform ? Extended{uniform->box()} : 1;
    Extended power =
        uniform ? 1
                : powl(10, floorl(log10l(span / static_cast<Extended>(lastRow - firstRow + 1))));
    // A step wider than the span has at most one multiple in it, which always fits.
    for (; std::isfinite(power) && power * unit <= span * 10; power *= 10) {
        for (const Extended factor : RoundFactors) {
            // Two and a half boxes fall between rows.
            if (uniform && power == 1 && factor == 2.5L)
                continue;
            if (auto rows = rowsOfStep(scale, firstRow, lastRow, power * factor * unit,
                                       std::max<std::int64_t>(minRowsApart, 1)))
                return *rows;
        }
    }
    return {};
}

std::vector<DateTick> dateTicks(std::span<const MonthStart> starts) {
    std::vector<DateTick> ticks;
    std::int64_t previousMonth = 0;
    for (const MonthStart& start : starts) {
        const bool startsYear = ticks.empty() || start.month / 12 != previousMonth / 12;
        previousMonth = start.month;
        if (!ticks.empty() && ticks.back().column == start.column) {
            // The year, once it starts in the column, is what the column's tick tells.
            if (startsYear && !ticks.back().startsYear)
                ticks.back() = {start.column, start.month, true};
        } else
            ticks.push_back({start.column, start.month, startsYear});
    }
    return ticks;
}

} // namespace borvel
