#pragma once
// Painting of the chart's axes in the strips around the grid: the price scale in the left ruler
// and the right strip, the months and years in the bottom strip. Each paints into any QPainter,
// so a test can render it into a QImage.

#include "ChartAxes.h"
#include "FormatSettings.h"
#include "PriceScale.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QString>

#include <span>

namespace borvel {

// The axes' ticks and labels are drawn in a lighter shade of the window text: between it and
// the window's ground, so that they stand behind the hovered cell's texts in any palette.
QColor axisColor(const QPalette& palette);

// What the price scale needs of the grid: the rows wholly shown, and where they stand.
struct PriceAxisView {
    const PriceScale* scale = nullptr;
    int firstRow = 0;
    int lastRow = -1;
    int firstRowTop = 0; // the first row's top edge, in strip pixels
    int rowHeight = 1;
    // The strip's rows from keptFrom up to keptTo - 1 keep no label: the hovered row's texts
    // stand there.
    int keptFrom = 0;
    int keptTo = 0;
};

// The price scale into a ruler of the given width: at each labelled row a short tick at the
// grid's side, at the row's middle, and the row's level ("%.3n") beside it, centred on the row.
// A left ruler has the grid at its right, the right strip at its left. The labels stand at
// least a text height apart; a label that would reach into the kept rows is left out.
void paintPriceAxis(QPainter& painter, int stripWidth, bool gridAtRight, const PriceAxisView& view,
                    const FormatSettings& settings, const QColor& color);

// What the date axis needs of the grid and the chart's month starts.
struct DateAxisView {
    std::span<const DateTick> ticks;
    int gridLeft = 0;        // the grid's left position in the strip
    int leftCol = 0;         // first column shown
    int visibleColCount = 0; // fully visible columns
    int colWidth = 1;
};

// The label of a tick on the date axis: the year at the first month of a year on the chart, or
// where only years are shown; otherwise the month's short name ("Jan" ... "Dec").
QString dateTickText(const DateTick& tick, bool monthsShown);

// The date axis along the top of the bottom strip: a tick at the left edge of the first column
// of each month shown and its label right of it, when every label has room before the next
// month's tick; otherwise the same at the first column of each year, leaving out a year whose
// label would run into the one before.
void paintDateAxis(QPainter& painter, const DateAxisView& view, const QColor& color);

} // namespace borvel
