#pragma once
// The cells of the column that the builder is drawing, kept apart from the grid until the column
// ends.

#include "CellStore.h"

#include <cstdint>
#include <vector>

namespace borvel {

// A column grows away from its first cell: a falling one towards higher rows, a rising one
// towards lower rows. The grid keeps a column's runs in row order, so a falling column could go
// in by appending, but a rising one would insert in front of all of its runs at every step, a
// cost that grows with the square of the column's length. The current column therefore lives in
// runs of its own, upside down while it rises, so that it grows by appending in either
// direction; its runs move into the grid, in row order, when the column ends. The runs follow
// the grid's rules (sorted, maximal, no run of empty cells), and a write or unlink anywhere
// gives what the grid's own would.
class ColumnStage {
public:
    explicit ColumnStage(std::int32_t rowCount) : m_rowCount(rowCount) {}

    void start(bool rising) noexcept { m_rising = rising; }

    // Writes the grid rows first..last; the part outside the grid is not written.
    void write(std::int64_t first, std::int64_t last, Mark mark, std::int32_t link);

    // The cell of the grid row keeps its mark and loses its link; a row outside holds nothing.
    void unlink(std::int64_t row);

    // Moves the column into grid column col, the grid's last, which holds nothing yet, and
    // empties the stage.
    void moveInto(CellStore& grid, std::int32_t col);

    // Takes column col, the grid's last, back from the grid, to go on with it.
    void reopen(CellStore& grid, std::int32_t col);

private:
    std::int32_t stageRow(std::int32_t row) const noexcept {
        return m_rising ? m_rowCount - 1 - row : row;
    }
    void put(const CellRun& run);
    void putAnywhere(const CellRun& run, bool empty);

    std::vector<CellRun> m_runs;        // in stage rows
    std::vector<CellRun> m_inGridOrder; // a rising column's runs on their way into the grid
    std::int32_t m_rowCount;
    bool m_rising = true;
};

} // namespace borvel
