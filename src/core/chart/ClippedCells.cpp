/*
 * Keeps, as runs in the order written, the parts of column writes that fall above row 0 or at or
 * past rowCount, and merges them into a grid whose rows move. Each change adds runs at the end of
 * one list; moveRows replays that list from the front, so a later run overrides an earlier one.
 */
#include "ClippedCells.h"

#include <algorithm>
#include <utility>

namespace borvel {

// A run across the whole grid leaves two pieces: with 10 rows, -3..12 keeps -3..-1 and 10..12.
void ClippedCells::keepOutside(const Run& run, std::int32_t rowCount) {
    if (run.firstRow < 0) {
        Run above = run;
        above.lastRow = std::min<std::int64_t>(run.lastRow, -1);
        m_runs.push_back(above);
    }
    if (run.lastRow >= rowCount) {
        Run below = run;
        below.firstRow = std::max<std::int64_t>(run.firstRow, rowCount);
        m_runs.push_back(below);
    }
}

void ClippedCells::write(std::int32_t col, std::int64_t first, std::int64_t last, Mark mark,
                         std::int32_t link, std::int32_t rowCount) {
    if (first < 0 || last >= rowCount)
        keepOutside(Run{col, first, last, link, mark}, rowCount);
}

void ClippedCells::unlink(std::int32_t col, std::int64_t row, std::int32_t rowCount) {
    if (row >= 0 && row < rowCount)
        return;
    // Searched from the back, since the latest run over the row holds its mark. The one-row run
    // added below overrides it there without splitting it.
    const auto holder = std::find_if(m_runs.rbegin(), m_runs.rend(), [&](const Run& run) {
        return run.col == col && run.firstRow <= row && row <= run.lastRow;
    });
    if (holder != m_runs.rend())
        m_runs.push_back(Run{col, row, row, NoLink, holder->mark});
}

void ClippedCells::append(ClippedCells&& later) {
    if (m_runs.empty())
        m_runs = std::move(later.m_runs);
    else
        m_runs.insert(m_runs.end(), later.m_runs.begin(), later.m_runs.end());
    later.m_runs.clear();
}

void ClippedCells::moveRows(CellStore& grid, std::int64_t shift, std::int32_t rowCount) {
    std::vector<Run> kept = std::move(m_runs);
    m_runs.clear();
    // The grid's cells that leave it are kept here; the grid moves the others in place.
    for (std::int32_t col = 0; col < grid.ColCount(); ++col) {
        for (const CellRun& cell : grid.runs(col)) {
            const Run run{col, cell.firstRow + shift, cell.lastRow + shift, cell.link, cell.mark};
            if (run.firstRow < 0 || run.lastRow >= rowCount)
                keepOutside(run, rowCount);
        }
    }
    // Must follow the loop above, which reads the cells at their old rows.
    grid.moveRows(shift, rowCount);
    // The cells that were outside, in the order they were written, which settles their overlaps:
    // the part that comes inside goes into the grid, the rest stays kept.
    for (Run run : kept) {
        run.firstRow += shift;
        run.lastRow += shift;
        const std::int64_t top = std::max<std::int64_t>(run.firstRow, 0);
        const std::int64_t bottom = std::min<std::int64_t>(run.lastRow, rowCount - 1);
        // Fails while the run is still wholly outside: rows 12..14 against 10 rows give top 12,
        // bottom 9.
        if (top <= bottom)
            grid.write(run.col, static_cast<std::int32_t>(top), static_cast<std::int32_t>(bottom),
                       run.mark, run.link);
        keepOutside(run, rowCount);
    }
}

} // namespace borvel
