/*
 * Draws the results of a chart's analysis over cells already painted, and words them for the hint.
 * paintGridLayers asks the geometry which cells show and hands that range to a painter for each
 * layer; these find their items by binary search, so events, months and lines must come sorted by
 * column. Marks take their shade from the column's fill, while trend lines are first cut to the
 * range by visibleSegment. The objective's tick is painted separately, into a ruler. The hint
 * functions use the same column search and the same cell size test as the painting.
 */
#include "AnalysisLayers.h"

#include "NumberText.h"

#include <QPen>

#include <algorithm>
#include <span>

namespace borvel {

namespace {

// The objective's tick: its length at the ruler's grid side, and the gap before its price.
constexpr int TickLength = 6;
constexpr int TickTextGap = 2;

// The events, markers and lines keep the order of their columns: each paint looks up the visible
// columns in them instead of walking through the whole chart.
template <class Item, class Allocator>
std::span<const Item> inColumns(const std::vector<Item, Allocator>& items, int first, int last) {
    // The first search skips the items left of first, the second starts there and stops after the
    // last item in column last. With first equal to last the result is one column's items, which
    // is how the hint uses it. The span points into the vector, so the vector must outlive it and
    // stay unchanged.
    const auto begin = std::partition_point(
        items.begin(), items.end(), [first](const Item& item) { return item.column < first; });
    const auto end = std::partition_point(begin, items.end(),
                                          [last](const Item& item) { return item.column <= last; });
    return {begin, end};
}

// The layers' shade of the column's fill; none for a column without marks.
std::optional<QColor> columnShade(const CellStore& cells, int col, const ChartColors& colors) {
    const std::span<const CellRun> runs = cells.runsFrom(col, 0);
    // The mark of the first run stands for the whole column. The emptiness test must come first,
    // since front() on an empty span is undefined.
    if (runs.empty() || runs.front().mark == Mark::None)
        return std::nullopt;
    return colors.layerShade(runs.front().mark);
}

bool inRows(const GridGeometry::CellRange& range, std::int64_t row) {
    return row >= range.firstRow && row <= range.lastRow;
}

// A frame one pixel wide along the inside of the cell.
void outlineCell(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
}

void paintEventCells(QPainter& painter, const GridGeometry& geometry, const CellStore& cells,
                     const ChartAnalysis& analysis, const GridGeometry::CellRange& range,
                     const ChartColors& colors) {
    for (const AnalysisEvent& event : inColumns(analysis.events, range.firstCol, range.lastCol)) {
        // The column search says nothing about rows, so each event is tested here. The test also
        // comes before the cast to int below, so that only rows of the shown range are narrowed.
        if (!inRows(range, event.row))
            continue;
        if (const std::optional<QColor> color = columnShade(cells, event.column, colors))
            outlineCell(painter, geometry.cellRect(event.column, static_cast<int>(event.row)),
                        *color);
    }
}

// Leaves its font and pen set on the painter; the save and restore in paintGridLayers undo them.
// The range must not be empty, because its first cell gives the font's pixel size.
void paintMonthCharacters(QPainter& painter, const GridGeometry& geometry, const CellStore& cells,
                          const ChartAnalysis& analysis, const GridGeometry::CellRange& range,
                          const ChartColors& colors, const QBrush& glyphGround) {
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(geometry.cellRect(range.firstCol, range.firstRow).height());
    painter.setFont(font);
    for (const MonthMarker& marker : inColumns(analysis.months, range.firstCol, range.lastCol)) {
        if (!inRows(range, marker.row))
            continue;
        const std::optional<QColor> color = columnShade(cells, marker.column, colors);
        if (!color)
            continue;
        const QRect cell = geometry.cellRect(marker.column, marker.row);
        // The fill covers the glyph but stays one pixel inside the cell, so an outline painted
        // earlier by paintEventCells survives: in a cell of 10 by 10 pixels it covers the inner 8
        // by 8.
        if (glyphGround.style() != Qt::NoBrush)
            painter.fillRect(cell.adjusted(1, 1, -1, -1), glyphGround);
        painter.setPen(*color);
        painter.drawText(cell, Qt::AlignCenter, QString(QLatin1Char(marker.character)));
    }
}

// Lines come into force in column order, each where the one before it ended: the lines that
// reach the visible columns are the last ones that start at or before the range's end.
void paintTrendLines(QPainter& painter, const GridGeometry& geometry, const ChartAnalysis& analysis,
                     int lastColumn, const GridGeometry::CellRange& range,
                     const ChartColors& colors) {
    const std::vector<TrendLine>& lines = analysis.trendLines;
    // Finds the end of the lines that start early enough; the loop then walks back from there.
    // With columns 10 to 20 shown, it tries lines that start at column 21 or before and stops at
    // the first that ended before column 9. The extra column on each side matches the margin of
    // visibleSegment.
    auto line = std::partition_point(lines.begin(), lines.end(), [&range](const TrendLine& l) {
        return l.startColumn <= range.lastCol + 1;
    });
    QPen pen;
    pen.setWidth(1);
    // A cosmetic pen keeps its width of one pixel under any scaling of the painter.
    pen.setCosmetic(true);
    while (line != lines.begin()) {
        --line;
        if (line->endColumn.value_or(lastColumn) < range.firstCol - 1)
            break;
        const std::optional<LineSegment> segment = visibleSegment(*line, lastColumn, range);
        // A line outside the shown rows is only skipped: an earlier one may still cross them, so
        // the walk goes on.
        if (!segment)
            continue;
        pen.setColor(line->support ? colors.supportLine : colors.resistanceLine);
        painter.setPen(pen);
        painter.drawLine(
            geometry.cellRect(segment->firstCol, static_cast<int>(segment->firstRow)).center(),
            geometry.cellRect(segment->lastCol, static_cast<int>(segment->lastRow)).center());
    }
}

QString sentenceCase(std::string words) {
    QString text = QString::fromStdString(words);
    // Indexing an empty text is not allowed, hence the test. Only the first letter changes.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

std::optional<LineSegment> visibleSegment(const TrendLine& line, int lastColumn,
                                          const GridGeometry::CellRange& range) {
    if (range.empty())
        return std::nullopt;
    // Columns and rows are added to each other below, so the sums are taken in 64 bits to keep
    // them from overflowing an int.
    const std::int64_t anchor = line.anchorColumn;
    const std::int64_t anchorRow = line.anchorRow;
    const std::int64_t top = std::int64_t{range.firstRow} - 1;
    const std::int64_t bottom = std::int64_t{range.lastRow} + 1;
    std::int64_t first = std::max<std::int64_t>(line.startColumn, std::int64_t{range.firstCol} - 1);
    std::int64_t last = std::min<std::int64_t>(line.endColumn.value_or(lastColumn),
                                               std::int64_t{range.lastCol} + 1);
    // A support line climbs a row per column, a resistance line falls one: the columns where it
    // stays between the top and the bottom row follow from its anchor.
    if (line.support) {
        // Climbing means smaller row numbers, so the bottom row bounds the first column and the
        // top row the last. With the anchor at column 10, row 20 and rows 5 to 15 shown, top is 4
        // and bottom 16: the line is in row 16 at column 14 and in row 4 at column 26.
        first = std::max(first, anchor + anchorRow - bottom);
        last = std::min(last, anchor + anchorRow - top);
    } else {
        // Here the row grows with the column, so the bounds change places. With the anchor at
        // column 10, row 2 and the same rows shown, the line is in row 4 at column 12 and in row
        // 16 at column 24.
        first = std::max(first, anchor + top - anchorRow);
        last = std::min(last, anchor + bottom - anchorRow);
    }
    if (first > last)
        return std::nullopt;
    // The casts lose nothing: first is no less than the line's start, last no more than its end,
    // and first does not exceed last here.
    const auto firstCol = static_cast<std::int32_t>(first);
    const auto lastCol = static_cast<std::int32_t>(last);
    return LineSegment{firstCol, line.rowIn(firstCol), lastCol, line.rowIn(lastCol)};
}

void paintGridLayers(QPainter& painter, const GridGeometry& geometry, const CellStore& cells,
                     const ChartAnalysis& analysis, int lastColumn, const AnalysisLayers& layers,
                     const ChartColors& colors, const QBrush& glyphGround) {
    const GridGeometry::CellRange range = geometry.cellsIn(geometry.cellsArea());
    if (range.empty())
        return;
    painter.save();
    // Without antialiasing the frames and lines one pixel wide stay sharp instead of spreading
    // over neighbouring pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (layers.signalCells)
        paintEventCells(painter, geometry, cells, analysis, range, colors);
    // The first shown cell stands for the size of all cells. Characters come after the outlines,
    // since their ground is cut to fit inside them.
    if (layers.monthMarkers &&
        monthCharactersFit(geometry.cellRect(range.firstCol, range.firstRow).size()))
        paintMonthCharacters(painter, geometry, cells, analysis, range, colors, glyphGround);
    // The lines go over every mark.
    if (layers.trendLines)
        paintTrendLines(painter, geometry, analysis, lastColumn, range, colors);
    painter.restore();
}

void paintObjectiveTick(QPainter& painter, int rulerWidth, bool gridAtRight, int y,
                        const VerticalCount& count, const FormatSettings& settings,
                        const QBrush& ground, const ChartColors& colors) {
    const QColor color = count.bullish ? colors.supportLine : colors.resistanceLine;
    // The ruler's own texts are painted after the tick, in the pen the painter came with.
    const QPen rulerPen = painter.pen();
    // In a ruler 60 pixels wide with the grid at its right, the tick starts at 54 and the price
    // ends before 52. With the grid at its left, the tick starts at 0 and the price at 8.
    const int tickLeft = gridAtRight ? rulerWidth - TickLength : 0;
    painter.fillRect(QRect(tickLeft, y, TickLength, 1), color);
    const QString price = QString::fromStdString(formatNumber3(count.targetLevel, settings));
    const QFontMetrics metrics = painter.fontMetrics();
    const int width = metrics.horizontalAdvance(price);
    const int textLeft = gridAtRight ? tickLeft - TickTextGap - width : TickLength + TickTextGap;
    // On a scale of levels the price covers the labels it would run into.
    if (ground.style() != Qt::NoBrush)
        painter.fillRect(QRect(textLeft, y - metrics.height() / 2, width, metrics.height()),
                         ground);
    painter.setPen(color);
    // drawText takes the baseline, so the ascent is added to the top of the centred text: with a
    // height of 14, an ascent of 11 and y at 100, the top is 93 and the baseline 104.
    painter.drawText(QPoint(textLeft, y - metrics.height() / 2 + metrics.ascent()), price);
    painter.setPen(rulerPen);
}

bool monthCharactersFit(QSize cell) {
    // The shorter side decides: a cell of 8 by 20 pixels fits, one of 7 by 20 does not.
    return std::min(cell.width(), cell.height()) >= MonthCharacterMinCell;
}

QStringList layerHintLines(const ChartAnalysis& analysis, int col, int row, QSize cell,
                           const AnalysisLayers& layers) {
    QStringList lines;
    if (layers.signalCells)
        for (const AnalysisEvent& event : inColumns(analysis.events, col, col))
            if (event.row == row)
                lines << sentenceCase(patternWords(event.pattern)) +
                             (event.side == Side::Bullish ? QStringLiteral(" (buy)")
                                                          : QStringLiteral(" (sell)"));
    // The opposite of the test in paintGridLayers, so the hint takes over at the very size where
    // the cells stop showing the character.
    if (layers.monthMarkers && !monthCharactersFit(cell))
        for (const MonthMarker& marker : inColumns(analysis.months, col, col))
            if (marker.row == row)
                lines << QStringLiteral("Month marker: ") + QLatin1Char(marker.character);
    return lines;
}

QString appendHintLines(const QString& hint, const QStringList& lines) {
    if (lines.isEmpty())
        return hint;
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = hint;
    // A line end is added only where one is needed: an empty hint gets no blank first line, and a
    // hint that already ends in CR LF gets no second one. The result itself ends without a line
    // end after the last added line.
    if (!text.isEmpty() && !text.endsWith(lineEnd))
        text += lineEnd;
    return text + lines.join(lineEnd);
}

} // namespace borvel
