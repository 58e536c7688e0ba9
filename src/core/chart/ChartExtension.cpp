#include "ChartExtension.h"

#include "MonthStarts.h"

namespace borvel {

void ChartExtension::reset() noexcept {
    m_build.reset();
    m_clipped.clear();
    m_charted = 0;
    m_hasChart = false;
}

void ChartExtension::build(const TFList& points, double box, double reversal, CellStore& grid,
                           ColumnList& columns, unsigned threads, MonthStarts* months) {
    reset();
    m_build = buildKeptColumns(points, box, reversal, grid, columns, threads, months, &m_clipped);
    m_box = box;
    m_reversal = reversal;
    m_charted = points.Count();
    m_hasChart = true;
}

std::int64_t ChartExtension::extend(const TFList& points, CellStore& grid, ColumnList& columns,
                                    unsigned threads, MonthStarts* months) {
    if (!m_hasChart || points.Count() <= m_charted)
        return 0;
    if (!m_build) {
        grid = CellStore();
        build(points, m_box, m_reversal, grid, columns, threads, months);
        return 0;
    }
    try {
        // The rows are counted from the first point's row, which the statistics of the whole
        // series place: a build of all the points puts every cell where the kept one has it,
        // moved by as many rows as that row moves.
        const UniformScale scale = chartScale(points, m_box);
        const std::int64_t shift =
            scale.rowOfPrice(points.GetPoint(0).Close) - buildFirstRow(*m_build);
        if (shift != 0 || scale.rowCount() != buildRowCount(*m_build)) {
            m_clipped.moveRows(grid, shift, scale.rowCount());
            if (months != nullptr)
                months->shiftRows(shift);
            moveBuildRows(*m_build, columns, scale.rowCount(), shift);
        }
        resumeColumns(*m_build, points, m_charted, grid, columns, months, &m_clipped);
        m_charted = points.Count();
        return shift;
    } catch (...) {
        reset();
        throw;
    }
}

} // namespace borvel
