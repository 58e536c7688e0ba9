// Reads a chart column by column and reads on from its last column when the chart grows.
#include "ColumnFindings.h"
#include "GrowingReading.h"
#include "NumberText.h"
#include "StatusLine.h"
#include "TrendLines.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace borvel {

namespace {

char monthCharacter(std::int64_t month) {
    constexpr std::string_view Characters = "123456789ABC";
    return Characters[static_cast<std::size_t>(month % 12)];
}

std::string yearText(std::int64_t month) {
    std::string text = formatInt(month / 12);
    return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

// The markers of the month starts on the grid. A start outside the grid gets no marker, but its
// month has started all the same. A year's text stands at the column of its first marker.
void placeMonths(const std::vector<MonthStart>& starts, std::int64_t rowCount,
                 ChartAnalysis& analysis) {
    std::int64_t lastYear = -1;
    for (const MonthStart& start : starts) {
        if (start.row < 0 || start.row >= rowCount)
            continue;
        analysis.months.push_back(
            {start.column, static_cast<std::int32_t>(start.row), monthCharacter(start.month)});
        if (start.month / 12 != lastYear) {
            lastYear = start.month / 12;
            analysis.years.push_back({start.column, yearText(start.month)});
        }
    }
}

} // namespace

// The open counts that column c reaches. A column read for good settles them; the last column
// marks them, and its undoing opens them again.
void GrowingAnalysis::Reading::settleReached(std::int32_t c) {
    const std::int64_t top = extents.t(c);
    const std::int64_t foot = extents.b(c);
    auto& counts = analysis.verticalCounts;
    if (!last) {
        const auto mark = [&counts](std::size_t index) { counts[index].reached = true; };
        openBullish.settle(top, mark);
        openBearish.settle(foot, mark);
        return;
    }
    const auto mark = [&counts, this](std::size_t index) {
        counts[index].reached = true;
        last->reached.push_back(index);
    };
    openBullish.visit(top, mark);
    openBearish.visit(foot, mark);
}

void GrowingAnalysis::Reading::readColumn(std::int32_t c, const CellStore& grid,
                                          const PriceScale& scale) {
    const Extents& e = extents;
    const bool forGood = !last;
    base.add(e, c);
    // Most columns reach no target: the nearest open ones tell at once.
    if (openBullish.anyReached(e.t(c)) || openBearish.anyReached(e.b(c)))
        settleReached(c);
    const std::size_t firstCount = analysis.verticalCounts.size();
    const Signal fired = readFindings(
        e, c, beforePrevious, previous, base, grid, scale, analysis.reversalBoxes, forGood, firings,
        Findings{analysis.events, analysis.verticalCounts, analysis.horizontalCounts});
    if (forGood)
        openTargets(firstCount);
    followTrend(e, analysis.trendLines, c, fired);
    beforePrevious = previous;
    if (fired != Signal::None)
        analysis.signal = fired;
    previous = analysis.signal;
}

// The vertical counts from index first on are open.
void GrowingAnalysis::Reading::openTargets(std::size_t first) {
    for (std::size_t index = first; index < analysis.verticalCounts.size(); ++index) {
        const VerticalCount& count = analysis.verticalCounts[index];
        (count.bullish ? openBullish : openBearish).add(count.targetRow, index);
    }
}

void GrowingAnalysis::Reading::saveLast() {
    last =
        Last{beforePrevious,
             previous,
             analysis.signal,
             base,
             analysis.events.size(),
             analysis.trendLines.size(),
             analysis.verticalCounts.size(),
             analysis.horizontalCounts.size(),
             analysis.trendLines.empty() ? std::nullopt : std::optional(analysis.trendLines.back()),
             {}};
}

void GrowingAnalysis::Reading::undoLast() {
    if (!last)
        return;
    beforePrevious = last->beforePrevious;
    previous = last->previous;
    analysis.signal = last->signal;
    base = std::move(last->base);
    analysis.events.resize(last->events);
    analysis.trendLines.resize(last->trendLines);
    if (last->lineInForce)
        analysis.trendLines.back() = *last->lineInForce;
    analysis.verticalCounts.resize(last->verticalCounts);
    analysis.horizontalCounts.resize(last->horizontalCounts);
    for (const std::size_t index : last->reached)
        analysis.verticalCounts[index].reached = false;
    last.reset();
}

// Rows added at the top move every row of the chart down; the levels stay with the rows.
void GrowingAnalysis::Reading::moveRows(std::int64_t shift) {
    extents.moveRows(shift);
    for (AnalysisEvent& event : analysis.events)
        event.row += shift;
    for (TrendLine& line : analysis.trendLines)
        line.anchorRow += shift;
    for (VerticalCount& count : analysis.verticalCounts) {
        count.baseRow += shift;
        count.targetRow += shift;
    }
    for (HorizontalCount& count : analysis.horizontalCounts) {
        count.baseRow += shift;
        count.targetRow += shift;
    }
    openBullish.moveRows(shift);
    openBearish.moveRows(shift);
}

// A grid that grew: its rows stand for other prices than before, and it may hold cells that
// lay outside it, which events name now. The cells of the rows it had, from row keptFirst on
// (none when it had no uniform scale), are the ones they were.
void GrowingAnalysis::Reading::takeGrownGrid(const PriceScale& scale, const CellStore& grid,
                                             std::int64_t keptFirst, std::int64_t keptRows) {
    for (AnalysisEvent& event : analysis.events) {
        event.level = scale.levelOfRow(event.row);
        if (event.row < keptFirst || event.row >= keptFirst + keptRows)
            event.point = linkAt(grid.runs(event.column), event.row);
    }
    for (VerticalCount& count : analysis.verticalCounts) {
        count.baseLevel = scale.levelOfRow(count.baseRow);
        count.targetLevel = scale.levelOfRow(count.targetRow);
    }
    for (HorizontalCount& count : analysis.horizontalCounts) {
        count.baseLevel = scale.levelOfRow(count.baseRow);
        count.targetLevel = scale.levelOfRow(count.targetRow);
    }
}

// Reads the columns from the first one not read for good on: all but the last for good, then
// the last one on top; then places the months and writes the status.
void GrowingAnalysis::Reading::readOn(const ColumnList& columns, const CellStore& grid,
                                      const PriceScale& scale, const FormatSettings& settings,
                                      const std::vector<MonthStart>& monthStarts,
                                      unsigned threads) {
    extents.readFrom(columns, finished);
    const std::int32_t count = extents.count();
    // Room at once for what the columns are likely to give: a vector that doubles its way there
    // copies its items and touches twice the fresh memory, whose first touch costs more than the
    // reading. Room that is not used is never touched.
    const auto columnCount = static_cast<std::size_t>(count);
    reserveAtLeast(analysis.events, columnCount * 5 / 4 + 16);
    reserveAtLeast(analysis.verticalCounts, columnCount / 2 + 16);
    reserveAtLeast(analysis.horizontalCounts, columnCount / 2 + 16);
    reserveAtLeast(analysis.trendLines, columnCount / 8 + 16);
    if (finished == 0 && count - 1 >= PartedReadColumns && threads > 1)
        readInParts(count - 1, grid, scale, threads);
    else
        for (std::int32_t c = finished; c + 1 < count; ++c)
            readColumn(c, grid, scale);
    finished = count - 1;
    saveLast();
    readColumn(count - 1, grid, scale);
    analysis.months.clear();
    analysis.years.clear();
    placeMonths(monthStarts, scale.rowCount(), analysis);
    analysis.status = statusText(analysis, extents, scale, settings);
}

GrowingAnalysis::GrowingAnalysis() = default;
GrowingAnalysis::~GrowingAnalysis() = default;
GrowingAnalysis::GrowingAnalysis(GrowingAnalysis&&) noexcept = default;
GrowingAnalysis& GrowingAnalysis::operator=(GrowingAnalysis&&) noexcept = default;

const ChartAnalysis& GrowingAnalysis::read(const TFList& points, const ColumnList& columns,
                                           const CellStore& grid, const PriceScale& scale,
                                           std::int64_t reversalBoxes,
                                           const FormatSettings& settings,
                                           const std::vector<MonthStart>& monthStarts,
                                           unsigned threads) {
    m_reading = std::make_unique<Reading>();
    ChartAnalysis& analysis = m_reading->analysis;
    analysis.reversalBoxes = reversalBoxes;
    if (points.Count() == 0 || columns.Count() == 0) {
        analysis.status = "No signal | Trend: none | Objective: none";
        return analysis;
    }
    if (const auto* uniform = dynamic_cast<const UniformScale*>(&scale))
        m_reading->levelScale = *uniform;
    m_reading->readOn(columns, grid, scale, settings, monthStarts, threads);
    return analysis;
}

const ChartAnalysis& GrowingAnalysis::grow(const TFList& points, const ColumnList& columns,
                                           const CellStore& grid, const UniformScale& scale,
                                           std::int64_t rowsMoved, std::int64_t reversalBoxes,
                                           const FormatSettings& settings,
                                           const std::vector<MonthStart>& monthStarts,
                                           unsigned threads) {
    Reading* reading = m_reading.get();
    if (reading == nullptr || !reading->last || reading->analysis.reversalBoxes != reversalBoxes ||
        columns.Count() <= reading->finished)
        return read(points, columns, grid, scale, reversalBoxes, settings, monthStarts, threads);
    reading->undoLast();
    if (rowsMoved != 0)
        reading->moveRows(rowsMoved);
    if (reading->levelScale != scale) {
        const std::int64_t keptRows = reading->levelScale ? reading->levelScale->rowCount() : 0;
        reading->takeGrownGrid(scale, grid, rowsMoved, keptRows);
        reading->levelScale = scale;
    }
    reading->readOn(columns, grid, scale, settings, monthStarts, threads);
    return reading->analysis;
}

const ChartAnalysis* GrowingAnalysis::result() const noexcept {
    return m_reading ? &m_reading->analysis : nullptr;
}

ChartAnalysis GrowingAnalysis::take() {
    ChartAnalysis analysis = m_reading ? std::move(m_reading->analysis) : ChartAnalysis();
    m_reading.reset();
    return analysis;
}

void GrowingAnalysis::clear() noexcept {
    m_reading.reset();
}

} // namespace borvel
