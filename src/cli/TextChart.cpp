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
    const std::int64_t centre = std::clamp(scale.rowOfPrice(lastClose), range.first, range.last);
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

// The month markers of the columns from firstCol on, by column and row.
std::vector<MonthMarker> markersFrom(const ChartSession& session, int firstCol) {
    std::vector<MonthMarker> markers;
    if (!session.analysis)
        return markers;
    for (const MonthMarker& marker : session.analysis->months)
        if (marker.column >= firstCol)
            markers.push_back(marker);
    std::sort(markers.begin(), markers.end(), [](const MonthMarker& a, const MonthMarker& b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    return markers;
}

void writeRows(std::ostream& out, const CellStore& grid, const PriceScale& scale, int firstCol,
               RowRange rows, std::span<const MonthMarker> markers,
               const FormatSettings& settings) {
    const std::size_t width = std::max(levelText(scale, rows.first, settings).size(),
                                       levelText(scale, rows.last, settings).size());
    // One cursor per column walks down its runs, and one down its markers, as the rows go down.
    std::vector<std::span<const CellRun>> cursors;
    std::vector<std::span<const MonthMarker>> marks;
    for (int col = firstCol; col < grid.ColCount(); ++col) {
        cursors.push_back(grid.runsFrom(col, static_cast<std::int32_t>(rows.first)));
        const auto first = std::find_if(markers.begin(), markers.end(),
                                        [col](const auto& m) { return m.column >= col; });
        const auto last =
            std::find_if(first, markers.end(), [col](const auto& m) { return m.column > col; });
        marks.push_back({first, last});
        markers = {last, markers.end()};
    }
    std::string line;
    for (std::int64_t row = rows.first; row <= rows.last; ++row) {
        const std::string level = levelText(scale, row, settings);
        line.assign(width - level.size(), ' ');
        line += level;
        line += ' ';
        for (std::size_t i = 0; i < cursors.size(); ++i) {
            std::span<const CellRun>& runs = cursors[i];
            while (!runs.empty() && runs.front().lastRow < row)
                runs = runs.subspan(1);
            std::span<const MonthMarker>& month = marks[i];
            while (!month.empty() && month.front().row < row)
                month = month.subspan(1);
            const bool inRun = !runs.empty() && runs.front().firstRow <= row;
            if (inRun && !month.empty() && month.front().row == row)
                line += month.front().character;
            else
                line += markChar(inRun ? runs.front().mark : Mark::None);
        }
        out << line << '\n';
    }
}

} // namespace

void writeTextChart(std::ostream& out, const ChartSession& session, bool full,
                    const FormatSettings& settings, bool months) {
    if (!session.valid) {
        out << "No chart: the box and the reversal must both be at least 0.01.\n";
        return;
    }
    if (!session.charted()) {
        out << refusalSentence(session.methodOutcome.refusal) << '\n';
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
    const PriceScale& scale = session.scale();
    const RowRange shown =
        full || used.count() <= MaxTextRows ? used : rowsAroundLastClose(session, scale, used);
    const std::vector<MonthMarker> markers =
        months ? markersFrom(session, firstCol) : std::vector<MonthMarker>();
    writeRows(out, session.grid, scale, firstCol, shown, markers, settings);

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
