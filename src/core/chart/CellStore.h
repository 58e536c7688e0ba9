#pragma once
// The cells of the chart grid, stored as runs: a run is a stretch of consecutive rows of one
// column that carry the same mark and the same link. Only written cells take storage, and the
// storage grows with the number of writes, never with the number of marked cells.

#include "HugePages.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace borvel {

enum class Mark : std::uint8_t {
    None, // never written, or written empty
    Up,   // "x": a rising column
    Down, // "0": a falling column
};

// The cell text of a mark: "x", "0" or "".
std::string_view markText(Mark mark) noexcept;

// A link is the 0-based index of a point of the charted series; NoLink links to nothing.
inline constexpr std::int32_t NoLink = -1;

struct Cell {
    Mark mark = Mark::None;
    std::int32_t link = NoLink;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Rows firstRow..lastRow (inclusive) of one column, all with the same mark and link.
struct CellRun {
    std::int32_t firstRow;
    std::int32_t lastRow;
    std::int32_t link;
    Mark mark;
    friend bool operator==(const CellRun&, const CellRun&) = default;
};

// after starts on the row right after before ends, with the same mark and link: the two are one
// run, as every store of runs keeps them.
inline bool runsJoin(const CellRun& before, const CellRun& after) noexcept {
    return std::int64_t{before.lastRow} + 1 == after.firstRow && before.mark == after.mark &&
           before.link == after.link;
}

// A join resizes the runs to be overwritten.
using CellRuns = std::vector<CellRun, UninitializedAllocator<CellRun>>;

class CellStore {
public:
    // A fresh grid: 5 columns by 5 rows, every cell empty.
    CellStore();

    std::int32_t ColCount() const noexcept { return m_colCount; }
    std::int32_t RowCount() const noexcept { return m_rowCount; }
    // Both at least 1. Shrinking drops the cells that fall outside.
    void SetColCount(std::int32_t count);
    void SetRowCount(std::int32_t count);

    // The cell at (col, row); an empty cell outside the grid.
    Cell cell(std::int32_t col, std::int32_t row) const noexcept;

    // Writes rows firstRow..lastRow of col (firstRow <= lastRow, inside the grid) with one mark
    // and link, replacing what they held; Mark::None with NoLink erases them.
    void write(std::int32_t col, std::int32_t firstRow, std::int32_t lastRow, Mark mark,
               std::int32_t link);
    void writeCell(std::int32_t col, std::int32_t row, Cell cell) {
        write(col, row, row, cell.mark, cell.link);
    }

    // Gives col, the grid's last column, which holds nothing yet, the runs, sorted by row and
    // maximal, as writing them one by one would; at the end of the store, in one step.
    void appendColumn(std::int32_t col, std::span<const CellRun> runs);

    // Appends the columns of each of parts (grids of the same rows) from column from on, in
    // order, after this grid's columns, as writing their runs there would. The runs are copied
    // on up to `threads` threads.
    void appendColumns(std::span<const CellStore* const> parts, std::int32_t from,
                       unsigned threads);

    // The runs of a column, sorted by row, maximal (neighbours differ or do not touch).
    std::span<const CellRun> runs(std::int32_t col) const noexcept;
    // The runs of col from the one that holds row, or the first one below it, to the last: what a
    // painter walks down from its top visible row.
    std::span<const CellRun> runsFrom(std::int32_t col, std::int32_t row) const noexcept;

    // Drops every link and keeps the marks: the points behind the links are gone.
    void clearLinks();

    // Moves every cell down by shift rows (up when shift is negative) in a grid of rowCount rows
    // (at least 1); the cells that fall outside are dropped. One pass, in place.
    void moveRows(std::int64_t shift, std::int32_t rowCount);

    std::size_t runCount() const noexcept { return m_runs.size(); }
    // Heap bytes held by the store.
    std::size_t memoryBytes() const noexcept;

private:
    // The fast path of write() for rows that reach the end of the last column's runs.
    bool writeAtEnd(std::size_t c, std::int32_t firstRow, std::int32_t lastRow, Mark mark,
                    std::int32_t link);

    std::int32_t m_colCount = 5;
    std::int32_t m_rowCount = 5;
    // All runs, sorted by column, then row. The runs of column c are
    // m_runs[m_colStart[c] .. m_colStart[c + 1]); m_colStart has one entry per column that holds
    // or held runs, plus one, so writing the last column (as the builder does) only appends.
    CellRuns m_runs;
    std::vector<std::uint32_t> m_colStart{0};
};

} // namespace borvel
