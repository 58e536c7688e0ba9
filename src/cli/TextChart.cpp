#include "TextChart.h"

#include "NumberText.h"
#include "PriceScale.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace borvel {

namespace {

struct RowRange {
    std::int64_t first = 0;
    std::int64_t last = -1;
    std::int64_t count() const { return last - first + 1; }
};

// The rows that the columns from firstCol on hold marks in.
RowRange usedRows(const CellStore& grid, int firstCol) {
    RowRange range{grid.RowCount(), -1};
    for (int col = firstCol; col < grid.ColCount(); ++col) {
        const std::span<const CellRun> runs = grid.runs(col);
        if (runs.empty())
            continue;
        range.first = std::min<std::int64_t>(range.first, runs.front().firstRow);
        range.last = std::max<std::int64_t>(range.last, runs.back().lastRow);
    }
    return range;
}

// At most MaxTextRows rows of range, centred on the row of the last close.
RowRange rowsAroundLastClose(const ChartSession& session, const PriceScale& scale, RowRange range) {
    const double lastClose = session.points.GetPoint(session.points.Count() - 1).Close;
    const std::int64_t centre = std::clamp(scale.rowOfClose(lastClose), range.first, range.last);
    const std::int64_t first =
        std::clamp(centre - MaxTextRows / 2, range.first, range.last - MaxTextRows + 1);
    return {first, first + MaxTextRows - 1};
}

std::string levelText(const PriceScale& scale, std::int64_t row, const FormatSettings& settings) {
    return formatFixed3(scale.levelOfRow(row), settings);
}

char markChar(Mark mark) {
    return mark == Mark::Up ? 'x' : mark == Mark::Down ? '0' : '.';
}

void writeRows(std::ostream& out, const CellStore& grid, const PriceScale& scale, int firstCol,
               RowRange rows, const FormatSettings& settings) {
    const std::size_t width = std::max(levelText(scale, rows.first, settings).size(),
                                       levelText(scale, rows.last, settings).size());
    // One cursor per column walks down its runs as the rows go down.
    std::vector<std::span<const CellRun>> cursors;
    for (int col = firstCol; col < grid.ColCount(); ++col)
        cursors.push_back(grid.runsFrom(col, static_cast<std::int32_t>(rows.first)));
    std::string line;
    for (std::int64_t row = rows.first; row <= rows.last; ++row) {
        const std::string level = levelText(scale, row, settings);
        line.assign(width - level.size(), ' ');
        line += level;
        line += ' ';
        for (std::span<const CellRun>& runs : cursors) {
            while (!runs.empty() && runs.front().lastRow < row)
                runs = runs.subspan(1);
            const bool inRun = !runs.empty() && runs.front().firstRow <= row;
            line += markChar(inRun ? runs.front().mark : Mark::None);
        }
        out << line << '\n';
    }
}

} // namespace

void writeTextChart(std::ostream& out, const ChartSession& session, bool full,
                    const FormatSettings& settings) {
    if (!session.valid) {
        out << "No chart: the box and the reversal must both be at least 0.01.\n";
        return;
    }
    if (session.points.Count() == 0) {
        out << "No chart: the file holds no quotes.\n";
        return;
    }
    const int colCount = session.grid.ColCount();
    const int firstCol = full ? 0 : std::max(0, colCount - MaxTextColumns);
    const RowRange used = usedRows(session.grid, firstCol);
    if (used.count() <= 0) {
        out << "No chart: no cell of the grid holds a mark.\n";
        return;
    }
    const PriceScale scale = session.scale();
    const RowRange shown =
        full || used.count() <= MaxTextRows ? used : rowsAroundLastClose(session, scale, used);
    writeRows(out, session.grid, scale, firstCol, shown, settings);

    if (firstCol > 0 || shown.count() < used.count()) {
        out << "Left out:";
        if (firstCol > 0)
            out << " the first " << firstCol << " of " << colCount << " columns;";
        if (shown.count() < used.count())
            out << " " << used.count() - shown.count() << " of " << used.count() << " rows, above "
                << levelText(scale, shown.first, settings) << " or below "
                << levelText(scale, shown.last, settings) << ";";
        out << " --full prints the whole chart.\n";
    }
}

} // namespace borvel
