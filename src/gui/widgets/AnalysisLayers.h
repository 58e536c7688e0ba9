#pragma once
// The chart's analysis drawn over the grid and the rulers: the outlines of the cells where a
// pattern fired, the 45-degree trend lines, the month characters, the objective's tick, and the
// lines the layers add to a cell's hint. Each paints into any QPainter, so a test can render it
// into a QImage.

#include "CellStore.h"
#include "ChartAnalysis.h"
#include "ChartColors.h"
#include "FormatSettings.h"
#include "GridGeometry.h"

#include <QColor>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace borvel {

// Which layers show; all of them until the user turns one off.
struct AnalysisLayers {
    bool signalCells = true;
    bool trendLines = true;
    bool objectives = true;
    bool monthMarkers = true;
};

// A month's character is painted into cells at least this many pixels wide and high; smaller
// cells keep their fill and show the character in the hint.
inline constexpr int MonthCharacterMinCell = 8;
bool monthCharactersFit(QSize cell);

// The cells of one column of a trend line: the line runs from the centre of (firstCol, firstRow)
// to the centre of (lastCol, lastRow).
struct LineSegment {
    int firstCol;
    std::int64_t firstRow;
    int lastCol;
    std::int64_t lastRow;
    friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

// The part of line that a paint needs: its columns from its start to its end (or to lastColumn
// while it is in force), cut to the cells of range and one cell more on every side, so that it
// runs on to the viewport's edges. None when no cell of it lies there.
std::optional<LineSegment> visibleSegment(const TrendLine& line, int lastColumn,
                                          const GridGeometry::CellRange& range);

// Paints the grid's layers over the cells that geometry shows: outlines and month characters
// into their cells, then the trend lines over all marks. lastColumn is the chart's last column.
// The marks take the colours' shades of their columns' fills, the lines their line colours. Where
// the marks are drawn as glyphs, glyphGround is the cells' ground: a month's character then
// stands in place of its cell's glyph, inside the outline.
void paintGridLayers(QPainter& painter, const GridGeometry& geometry, const CellStore& cells,
                     const ChartAnalysis& analysis, int lastColumn, const AnalysisLayers& layers,
                     const ChartColors& colors = ChartColors::light(),
                     const QBrush& glyphGround = Qt::NoBrush);

// A short tick at the grid's side of a ruler of the given width, at y, and the objective's
// price beside it: a left ruler has the grid at its right, the right strip at its left.
void paintObjectiveTick(QPainter& painter, int rulerWidth, bool gridAtRight, int y,
                        const VerticalCount& count, const FormatSettings& settings,
                        const QBrush& ground = Qt::NoBrush,
                        const ChartColors& colors = ChartColors::light());

// The lines the layers add to the hint of a cell: one per event that fired there ("Double top
// breakout (buy)"), and its month's character when the cells are too small to show it.
QStringList layerHintLines(const ChartAnalysis& analysis, int col, int row, QSize cell,
                           const AnalysisLayers& layers);

// hint with lines after its own, in the hint's CR LF line ends.
QString appendHintLines(const QString& hint, const QStringList& lines);

} // namespace borvel
