#pragma once
// The chart's marks as X and O glyphs: an X in a rising column's cell, an O in a falling one's,
// drawn where the cells are large enough to read them.

#include "CellStore.h"
#include "ChartColors.h"

#include <QPainter>
#include <QRect>
#include <QSize>

namespace borvel {

// The glyphs are drawn into cells at least this many pixels wide and high; smaller cells keep
// their fill.
inline constexpr int MarkGlyphMinCell = 8;
bool markGlyphsFit(QSize cell);

// The mark's glyph inside rect, in the colours' shade of its column's fill, on the ground the
// cell already has. A cell without a mark gets none.
void paintMarkGlyph(QPainter& painter, const QRect& rect, Mark mark, const ChartColors& colors);

} // namespace borvel
