#include "CellStore.h"

#include "Errors.h"
#include "ParallelTasks.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>

namespace borvel {

namespace {

// b starts on the row right after a ends: the two runs touch.
bool touches(const CellRun& a, const CellRun& b) noexcept {
    return std::int64_t{a.lastRow} + 1 == b.firstRow;
}

// Appends run to the runs out[0..size), joining it to the last one when both touch and carry the
// same content, so that the runs stay maximal.
void appendMerged(CellRun* out, std::size_t& size, const CellRun& run) noexcept {
    if (size > 0 && runsJoin(out[size - 1], run)) {
        out[size - 1].lastRow = run.lastRow;
        return;
    }
    out[size++] = run;
}

// The slice offsets are 32-bit; a store never holds more runs than they can address.
constexpr std::size_t MaxRuns = UINT32_MAX;

// Replaces runs[from, to), which lie in column col, by pieces, and moves the slices of the later
// columns by the change in size. Writing the last column moves no slice but its own end.
void replaceRuns(CellRuns& runs, std::vector<std::uint32_t>& colStart, std::size_t from,
                 std::size_t to, std::size_t col, std::span<const CellRun> pieces) {
    const std::size_t removed = to - from;
    const std::size_t common = std::min(removed, pieces.size());
    const auto at = [&runs](std::size_t index) {
        return runs.begin() + static_cast<std::ptrdiff_t>(index);
    };
    std::copy_n(pieces.begin(), common, at(from));
    if (pieces.size() > removed) {
        if (runs.size() + (pieces.size() - removed) > MaxRuns)
            throw ERangeError("Too many cell runs in the chart grid");
        runs.insert(at(to), pieces.begin() + static_cast<std::ptrdiff_t>(common), pieces.end());
    } else {
        runs.erase(at(from + common), at(to));
    }
    const std::int64_t delta =
        static_cast<std::int64_t>(pieces.size()) - static_cast<std::int64_t>(removed);
    for (std::size_t c = col + 1; c < colStart.size(); ++c)
        colStart[c] = static_cast<std::uint32_t>(colStart[c] + delta);
}

// Rewrites every run through reshape in one compacting pass over all columns. reshape returns
// false to drop a run; the runs that remain are merged where they now touch with equal content.
template <class Reshape>
void compactRuns(CellRuns& runs, std::vector<std::uint32_t>& colStart, Reshape reshape) {
    std::size_t kept = 0;
    std::uint32_t columnBegin = colStart[0];
    for (std::size_t c = 0; c + 1 < colStart.size(); ++c) {
        const std::uint32_t columnEnd = colStart[c + 1];
        CellRun* column = runs.data() + kept;
        std::size_t inColumn = 0;
        for (std::uint32_t i = columnBegin; i < columnEnd; ++i) {
            CellRun run = runs[i];
            if (reshape(run))
                appendMerged(column, inColumn, run);
        }
        kept += inColumn;
        columnBegin = columnEnd;
        colStart[c + 1] = static_cast<std::uint32_t>(kept);
    }
    runs.resize(kept);
}

} // namespace

std::string_view markText(Mark mark) noexcept {
    switch (mark) {
    case Mark::Up:
        return "x";
    case Mark::Down:
        return "0";
    case Mark::None:
        break;
    }
    return "";
}

CellStore::CellStore() = default;

void CellStore::SetColCount(std::int32_t count) {
    if (count < 1)
        throw ERangeError("Grid column count out of range (" + std::to_string(count) + ")");
    m_colCount = count;
    const std::size_t held = m_colStart.size() - 1;
    if (static_cast<std::size_t>(count) >= held)
        return;
    m_runs.resize(m_colStart[static_cast<std::size_t>(count)]);
    m_colStart.resize(static_cast<std::size_t>(count) + 1);
}

void CellStore::SetRowCount(std::int32_t count) {
    if (count < 1)
        throw ERangeError("Grid row count out of range (" + std::to_string(count) + ")");
    const bool shrinks = count < m_rowCount;
    m_rowCount = count;
    if (!shrinks)
        return;
    // Runs that start below the new last row go; a run that crosses it is cut there.
    compactRuns(m_runs, m_colStart, [count](CellRun& run) {
        run.lastRow = std::min(run.lastRow, count - 1);
        return run.firstRow < count;
    });
}

std::span<const CellRun> CellStore::runs(std::int32_t col) const noexcept {
    if (col < 0 || static_cast<std::size_t>(col) + 1 >= m_colStart.size())
        return {};
    const auto c = static_cast<std::size_t>(col);
    return std::span<const CellRun>(m_runs).subspan(m_colStart[c],
                                                    m_colStart[c + 1] - m_colStart[c]);
}

std::span<const CellRun> CellStore::runsFrom(std::int32_t col, std::int32_t row) const noexcept {
    const std::span<const CellRun> all = runs(col);
    // The runs of a column are disjoint and sorted, so their last rows are sorted too.
    const auto first = std::partition_point(
        all.begin(), all.end(), [row](const CellRun& run) { return run.lastRow < row; });
    return all.subspan(static_cast<std::size_t>(first - all.begin()));
}

Cell CellStore::cell(std::int32_t col, std::int32_t row) const noexcept {
    if (col >= m_colCount || row < 0 || row >= m_rowCount)
        return {};
    const std::span<const CellRun> from = runsFrom(col, row);
    if (from.empty() || from.front().firstRow > row)
        return {};
    return {from.front().mark, from.front().link};
}

void CellStore::write(std::int32_t col, std::int32_t firstRow, std::int32_t lastRow, Mark mark,
                      std::int32_t link) {
    if (col < 0 || col >= m_colCount || firstRow < 0 || firstRow > lastRow || lastRow >= m_rowCount)
        throw ERangeError("Grid cells out of range (column " + std::to_string(col) + ", rows " +
                          std::to_string(firstRow) + ".." + std::to_string(lastRow) + ")");
    const auto c = static_cast<std::size_t>(col);
    // A column that never held runs gets its (empty) slice at the end of the store.
    while (m_colStart.size() < c + 2)
        m_colStart.push_back(static_cast<std::uint32_t>(m_runs.size()));
    if (writeAtEnd(c, firstRow, lastRow, mark, link))
        return;

    const auto columnBegin = m_runs.begin() + m_colStart[c];
    const auto columnEnd = m_runs.begin() + m_colStart[c + 1];
    // [hit, past) are the runs that overlap the written rows.
    auto hit = std::partition_point(
        columnBegin, columnEnd, [firstRow](const CellRun& run) { return run.lastRow < firstRow; });
    auto past = std::partition_point(
        hit, columnEnd, [lastRow](const CellRun& run) { return run.firstRow <= lastRow; });

    // The replacement of [from, to): the neighbours that touch the written rows (they may merge
    // with the new run), the uncovered ends of the overlapped runs, and the new run itself.
    std::array<CellRun, 5> pieces{};
    std::size_t count = 0;
    const CellRun written{firstRow, lastRow, link, mark};
    auto from = hit;
    auto to = past;
    if (from != columnBegin && touches(*(from - 1), written))
        appendMerged(pieces.data(), count, *--from);
    if (hit != past && hit->firstRow < firstRow)
        appendMerged(pieces.data(), count,
                     CellRun{hit->firstRow, firstRow - 1, hit->link, hit->mark});
    if (mark != Mark::None || link != NoLink)
        appendMerged(pieces.data(), count, written);
    if (hit != past && (past - 1)->lastRow > lastRow) {
        const CellRun& last = *(past - 1);
        appendMerged(pieces.data(), count,
                     CellRun{lastRow + 1, last.lastRow, last.link, last.mark});
    }
    if (to != columnEnd && touches(written, *to))
        appendMerged(pieces.data(), count, *to++);

    replaceRuns(m_runs, m_colStart, static_cast<std::size_t>(from - m_runs.begin()),
                static_cast<std::size_t>(to - m_runs.begin()), c,
                std::span<const CellRun>(pieces.data(), count));
}

void CellStore::appendColumn(std::int32_t col, std::span<const CellRun> runs) {
    const auto c = static_cast<std::size_t>(col);
    bool inside = col >= 0 && col < m_colCount && !runs.empty() && runs.front().firstRow >= 0 &&
                  runs.back().lastRow < m_rowCount;
    for (std::size_t i = 0; inside && i < runs.size(); ++i) {
        const CellRun& run = runs[i];
        inside = run.firstRow <= run.lastRow && (run.mark != Mark::None || run.link != NoLink) &&
                 (i == 0 || (runs[i - 1].lastRow < run.firstRow && !runsJoin(runs[i - 1], run)));
    }
    const bool emptyLast = inside && m_colStart.size() <= c + 2 &&
                           (m_colStart.size() < c + 2 || m_colStart[c] == m_runs.size());
    if (!emptyLast || m_runs.size() + runs.size() > MaxRuns) {
        // Anything else goes the general way, with its checks and errors.
        for (const CellRun& run : runs)
            write(col, run.firstRow, run.lastRow, run.mark, run.link);
        return;
    }
    while (m_colStart.size() < c + 2)
        m_colStart.push_back(static_cast<std::uint32_t>(m_runs.size()));
    m_runs.insert(m_runs.end(), runs.begin(), runs.end());
    m_colStart[c + 1] = static_cast<std::uint32_t>(m_runs.size());
}

void CellStore::appendColumns(std::span<const CellStore* const> parts, std::int32_t from,
                              unsigned threads) {
    const auto first = static_cast<std::size_t>(from);
    const auto firstRun = [first](const CellStore& part) -> std::size_t {
        return first < part.m_colStart.size() ? part.m_colStart[first] : part.m_runs.size();
    };
    // Where each part's runs go, and the counts that all of them reach.
    std::vector<std::size_t> runsAt;
    runsAt.reserve(parts.size());
    std::size_t runs = m_runs.size();
    std::int64_t columns = m_colCount;
    for (const CellStore* part : parts) {
        runsAt.push_back(runs);
        runs += part->m_runs.size() - firstRun(*part);
        columns += std::int64_t{part->m_colCount} - from;
    }
    if (runs > MaxRuns)
        throw ERangeError("Too many cell runs in the chart grid");
    if (columns > INT32_MAX)
        throw ERangeError("Grid column count out of range (" + std::to_string(columns) + ")");
    m_colStart.reserve(static_cast<std::size_t>(columns) + 1);
    m_runs.resize(runs);
    runTasks(parts.size(), threads, [&](std::size_t p) {
        const CellStore& part = *parts[p];
        std::copy(part.m_runs.begin() + static_cast<std::ptrdiff_t>(firstRun(part)),
                  part.m_runs.end(), m_runs.begin() + static_cast<std::ptrdiff_t>(runsAt[p]));
    });
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const CellStore& part = *parts[p];
        // Every column before the part's gets its slice, so that the part's slices follow them.
        while (m_colStart.size() < static_cast<std::size_t>(m_colCount) + 1)
            m_colStart.push_back(static_cast<std::uint32_t>(runsAt[p]));
        const std::int64_t shift =
            static_cast<std::int64_t>(runsAt[p]) - static_cast<std::int64_t>(firstRun(part));
        for (std::size_t c = first + 1; c < part.m_colStart.size(); ++c)
            m_colStart.push_back(static_cast<std::uint32_t>(part.m_colStart[c] + shift));
        m_colCount += part.m_colCount - from;
    }
}

bool CellStore::writeAtEnd(std::size_t c, std::int32_t firstRow, std::int32_t lastRow, Mark mark,
                           std::int32_t link) {
    // The way a chart is built: rows written in the last column down to (or beyond) the end of
    // its runs. The runs they cover go and the one they cut loses its tail, all at the back of
    // the store, and the new run goes after them: no search, nothing moved.
    const bool lastColumn = c + 2 == m_colStart.size();
    const bool empty = mark == Mark::None && link == NoLink;
    const std::size_t columnBegin = m_colStart[c];
    if (!lastColumn || empty || m_runs.size() > MaxRuns - 1 ||
        (m_runs.size() > columnBegin && m_runs.back().lastRow > lastRow))
        return false;
    while (m_runs.size() > columnBegin && m_runs.back().firstRow >= firstRow)
        m_runs.pop_back();
    if (m_runs.size() > columnBegin && m_runs.back().lastRow >= firstRow)
        m_runs.back().lastRow = firstRow - 1;
    const CellRun written{firstRow, lastRow, link, mark};
    if (m_runs.size() > columnBegin && runsJoin(m_runs.back(), written))
        m_runs.back().lastRow = lastRow;
    else
        m_runs.push_back(written);
    m_colStart[c + 1] = static_cast<std::uint32_t>(m_runs.size());
    return true;
}

void CellStore::clearLinks() {
    // Without their links, touching runs of one mark become one run, and runs without a mark go.
    compactRuns(m_runs, m_colStart, [](CellRun& run) {
        run.link = NoLink;
        return run.mark != Mark::None;
    });
}

void CellStore::moveRows(std::int64_t shift, std::int32_t rowCount) {
    if (rowCount < 1)
        throw ERangeError("Grid row count out of range (" + std::to_string(rowCount) + ")");
    m_rowCount = rowCount;
    // Runs stay apart as they were: the ones that differed still differ, and cut ones only
    // lose rows at the grid's ends.
    compactRuns(m_runs, m_colStart, [shift, rowCount](CellRun& run) {
        const std::int64_t first = std::max<std::int64_t>(run.firstRow + shift, 0);
        const std::int64_t last = std::min<std::int64_t>(run.lastRow + shift, rowCount - 1);
        if (first > last)
            return false;
        run.firstRow = static_cast<std::int32_t>(first);
        run.lastRow = static_cast<std::int32_t>(last);
        return true;
    });
}

std::size_t CellStore::memoryBytes() const noexcept {
    return m_runs.capacity() * sizeof(CellRun) + m_colStart.capacity() * sizeof(std::uint32_t);
}

} // namespace borvel
