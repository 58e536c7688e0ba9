#include "ColumnStage.h"

#include <algorithm>
#include <utility>

namespace borvel {

void ColumnStage::write(std::int64_t first, std::int64_t last, Mark mark, std::int32_t link) {
    const std::int64_t top = std::max<std::int64_t>(first, 0);
    const std::int64_t bottom = std::min<std::int64_t>(last, m_rowCount - 1);
    if (top > bottom)
        return;
    const std::int32_t a = stageRow(static_cast<std::int32_t>(top));
    const std::int32_t b = stageRow(static_cast<std::int32_t>(bottom));
    put({std::min(a, b), std::max(a, b), link, mark});
}

void ColumnStage::unlink(std::int64_t row) {
    if (row < 0 || row >= m_rowCount)
        return;
    const std::int32_t at = stageRow(static_cast<std::int32_t>(row));
    // The builder unlinks the cell it wrote last, at the end of the last run.
    auto run = m_runs.end();
    if (!m_runs.empty() && m_runs.back().firstRow <= at && at <= m_runs.back().lastRow)
        --run;
    else
        run = std::find_if(m_runs.begin(), m_runs.end(),
                           [at](const CellRun& r) { return r.firstRow <= at && at <= r.lastRow; });
    if (run != m_runs.end())
        put({at, at, NoLink, run->mark});
}

void ColumnStage::moveInto(CellStore& grid, std::int32_t col) {
    if (m_runs.empty())
        return;
    if (m_rising) {
        m_inGridOrder.clear();
        for (auto run = m_runs.rbegin(); run != m_runs.rend(); ++run)
            m_inGridOrder.push_back(
                {stageRow(run->lastRow), stageRow(run->firstRow), run->link, run->mark});
        grid.appendColumn(col, m_inGridOrder);
    } else {
        grid.appendColumn(col, m_runs);
    }
    m_runs.clear();
}

void ColumnStage::reopen(CellStore& grid, std::int32_t col) {
    const std::span<const CellRun> runs = grid.runs(col);
    if (runs.empty())
        return;
    // In the order that appends to the stage, as moveInto does the other way.
    const auto take = [this](const CellRun& run) {
        const std::int32_t a = stageRow(run.firstRow);
        const std::int32_t b = stageRow(run.lastRow);
        put({std::min(a, b), std::max(a, b), run.link, run.mark});
    };
    if (m_rising)
        std::for_each(runs.rbegin(), runs.rend(), take);
    else
        std::for_each(runs.begin(), runs.end(), take);
    grid.write(col, 0, m_rowCount - 1, Mark::None, NoLink);
}

// Writes run over the stage's runs, replacing what its rows held.
void ColumnStage::put(const CellRun& run) {
    const bool empty = run.mark == Mark::None && run.link == NoLink;
    if (empty || (!m_runs.empty() && m_runs.back().lastRow > run.lastRow)) {
        putAnywhere(run, empty);
        return;
    }
    // The way a column grows: from its last run's rows on. What the run covers goes, the
    // run it cuts loses its tail, and the run joins the one before it when it can.
    while (!m_runs.empty() && m_runs.back().firstRow >= run.firstRow)
        m_runs.pop_back();
    if (!m_runs.empty() && m_runs.back().lastRow >= run.firstRow)
        m_runs.back().lastRow = run.firstRow - 1;
    if (!m_runs.empty() && runsJoin(m_runs.back(), run))
        m_runs.back().lastRow = run.lastRow;
    else
        m_runs.push_back(run);
}

// Any other write: the runs are made anew, the cells before the run, the run unless it is
// empty, and the cells after it.
void ColumnStage::putAnywhere(const CellRun& run, bool empty) {
    std::vector<CellRun> runs;
    runs.reserve(m_runs.size() + 2);
    const auto add = [&runs](const CellRun& piece) {
        if (!runs.empty() && runsJoin(runs.back(), piece))
            runs.back().lastRow = piece.lastRow;
        else
            runs.push_back(piece);
    };
    for (const CellRun& r : m_runs)
        if (r.firstRow < run.firstRow)
            add({r.firstRow, std::min(r.lastRow, run.firstRow - 1), r.link, r.mark});
    if (!empty)
        add(run);
    for (const CellRun& r : m_runs)
        if (r.lastRow > run.lastRow)
            add({std::max(r.firstRow, run.lastRow + 1), r.lastRow, r.link, r.mark});
    m_runs = std::move(runs);
}

} // namespace borvel
