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

// The width of the widest label of rows. A label grows with the distance of its level from zero
// (and its sign), so the widest is that of the top or of the bottom row.
std::size_t labelWidth(const PriceScale& scale, RowRange rows, const FormatSettings& settings) {
    return std::max(levelText(scale, rows.first, settings).size(),
                    levelText(scale, rows.last, settings).size());
}

char markChar(Mark mark, char empty) {
    return mark == Mark::Up ? 'x' : mark == Mark::Down ? '0' : empty;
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
               RowRange rows, std::span<const MonthMarker> markers, const FormatSettings& settings,
               bool blank) {
    const std::size_t width = labelWidth(scale, rows, settings);
    const char empty = blank ? ' ' : '.';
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
                line += markChar(inRun ? runs.front().mark : Mark::None, empty);
        }
        if (blank)
            line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

// What of the chart is shown: the columns from firstCol on, the rows they use, and the rows
// shown of those.
struct ChartWindow {
    int firstCol = 0;
    RowRange used;
    RowRange shown;
};

// The last columns that fit in the line width beside the price labels, and their rows. The
// labels' width depends on the rows shown, and the rows on the columns: starting from no labels,
// each pass widens the labels to those of the rows it shows, which leaves fewer columns. The
// labels only grow, so the passes end, and the lines of the last one fit in the width.
ChartWindow chartWindow(const ChartSession& session, const PriceScale& scale,
                        const TextChartOptions& options, const FormatSettings& settings) {
    const std::int64_t colCount = session.grid.ColCount();
    std::int64_t labels = 0;
    for (;;) {
        ChartWindow window;
        if (!options.full) {
            const std::int64_t room = options.width
                                          ? std::max<std::int64_t>(1, *options.width - labels - 1)
                                          : MaxTextColumns;
            window.firstCol = static_cast<int>(std::max<std::int64_t>(0, colCount - room));
        }
        window.used = usedRows(session.grid, window.firstCol);
        if (window.used.count() <= 0)
            return window;
        window.shown = options.full || window.used.count() <= MaxTextRows
                           ? window.used
                           : rowsAroundLastClose(session, scale, window.used);
        const auto needed = static_cast<std::int64_t>(labelWidth(scale, window.shown, settings));
        if (options.full || !options.width || needed <= labels)
            return window;
        labels = needed;
    }
}

} // namespace

std::optional<std::string_view> noChartSentence(const ChartSession& session) noexcept {
    if (!session.valid)
        return "No chart: the box and the reversal must both be at least 0.01.";
    if (!session.charted())
        return refusalSentence(session.methodOutcome.refusal);
    if (session.points.Count() == 0)
        return "No chart: the file holds no quotes.";
    return std::nullopt;
}

void writeTextChart(std::ostream& out, const ChartSession& session, const TextChartOptions& options,
                    const FormatSettings& settings) {
    if (const auto sentence = noChartSentence(session)) {
        out << *sentence << '\n';
        return;
    }
    const PriceScale& scale = session.scale();
    const auto [firstCol, used, shown] = chartWindow(session, scale, options, settings);
    if (used.count() <= 0) {
        out << "No chart: no cell of the grid holds a mark.\n";
        return;
    }
    const std::vector<MonthMarker> markers =
        options.months ? markersFrom(session, firstCol) : std::vector<MonthMarker>();
    writeRows(out, session.grid, scale, firstCol, shown, markers, settings, options.blank);

    if (firstCol > 0 || shown.count() < used.count()) {
        out << "Left out:";
        if (firstCol > 0)
            out << " the first " << firstCol << " of " << session.grid.ColCount() << " columns;";
        if (shown.count() < used.count())
            out << " " << used.count() - shown.count() << " of " << used.count() << " rows, above "
                << levelText(scale, shown.first, settings) << " or below "
                << levelText(scale, shown.last, settings) << ";";
        out << " --full prints the whole chart.\n";
    }
}

} // namespace borvel
