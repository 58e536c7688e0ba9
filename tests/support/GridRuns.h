#pragma once
// The cells of a grid as plain values, column by column, for comparing two charts.

#include "CellStore.h"

#include <cstdint>
#include <vector>

inline std::vector<std::vector<borvel::CellRun>> runsOf(const borvel::CellStore& grid) {
    std::vector<std::vector<borvel::CellRun>> columns;
    for (std::int32_t c = 0; c < grid.ColCount(); ++c) {
        const auto runs = grid.runs(c);
        columns.emplace_back(runs.begin(), runs.end());
    }
    return columns;
}
