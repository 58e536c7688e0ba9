#pragma once
// The cells a build computed outside its grid's rows. A grid that grows later takes in those that
// come inside it, as a build of the larger range would have written them.

#include "CellStore.h"

#include <cstdint>
#include <vector>

namespace borvel {

class ClippedCells {
public:
    // Rows first..last of col, computed rows that may lie outside a grid of rowCount rows, get
    // mark and link; the part outside is kept.
    void write(std::int32_t col, std::int64_t first, std::int64_t last, Mark mark,
               std::int32_t link, std::int32_t rowCount);
    // The kept cell of col at row, outside a grid of rowCount rows, loses its link.
    void unlink(std::int32_t col, std::int64_t row, std::int32_t rowCount);

    // Moves every cell of grid down by shift rows (up when negative) into a grid of rowCount
    // rows: the cells that leave it are kept here, and the kept cells that come inside go into
    // it, so that grid holds what a build on the new rows would have written.
    void moveRows(CellStore& grid, std::int64_t shift, std::int32_t rowCount);

    // Takes in the cells kept of later columns, after these.
    void append(ClippedCells&& later);

    void clear() noexcept { m_runs.clear(); }

private:
    struct Run {
        std::int32_t col;
        std::int64_t firstRow;
        std::int64_t lastRow;
        std::int32_t link;
        Mark mark;
    };
    void keepOutside(const Run& run, std::int32_t rowCount);

    // In the order written: where runs overlap, the later one holds.
    std::vector<Run> m_runs;
};

} // namespace borvel
