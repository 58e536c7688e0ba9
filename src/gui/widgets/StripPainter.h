#pragma once
// Painting of the strips around the chart grid: the cross-hair lines, the hovered stamp and close,
// and the volume histogram. Each paints into any QPainter, so a test can render it into a QImage.

#include "ChartColors.h"
#include "FormatSettings.h"
#include "TFList.h"
#include "TFPoint.h"

#include <QFontMetrics>
#include <QPainter>

namespace borvel {

// The hover state the strips show.
struct StripHover {
    int crossX = -1000; // hovered cell's left edge, grid client pixels
    int crossY = -1000; // hovered cell's top edge, grid client pixels
    const TFPoint* hotPoint = nullptr;
    const ColumnRecord* hotColumn = nullptr;
};

// What the histogram needs of the grid and the column records.
struct VolumeView {
    const ColumnList* columns = nullptr;
    int gridLeft = 0;        // the grid's left position in the chart panel
    int leftCol = 0;         // first column shown
    int visibleColCount = 0; // fully visible columns
    int colWidth = 1;        // DefaultColWidth
};

// Each strip paints in the colours of the theme: its lines, bars and the grounds of its texts;
// the texts themselves take the painter's pen.

// The histogram into the bottom strip of the given height; pbcWidth is the left ruler's width.
void DrawVolume(QPainter& painter, int pbcWidth, int stripHeight, const VolumeView& view,
                const ChartColors& colors = ChartColors::light());

// The bottom strip: histogram, cross-hair line, hovered stamp or column span.
void paintBottomStrip(QPainter& painter, int pbcWidth, int stripHeight, const VolumeView& view,
                      const StripHover& hover, const ChartColors& colors = ChartColors::light());

// The top strip: cross-hair line and hovered stamp.
void paintTopStrip(QPainter& painter, int pbcWidth, const StripHover& hover,
                   const ChartColors& colors = ChartColors::light());

// The left ruler or the right strip of the given width: cross-hair line and "C: <close>".
void paintSideStrip(QPainter& painter, int stripWidth, const StripHover& hover,
                    const FormatSettings& settings,
                    const ChartColors& colors = ChartColors::light());

// The close as the side strips write it: "C: " and the close formatted with "%.3n".
QString closeText(double close, const FormatSettings& settings);

// The width of a side strip that shows the close of every point of the series whole, in the
// strip font of the given metrics: the widest close text and a pixel on either side of it.
int sideStripWidth(const QFontMetrics& metrics, const TFList& points,
                   const FormatSettings& settings);

// A text of the quote file (bytes) as shown: UTF-8, invalid bytes as replacement characters, and
// at most ShownTextLength characters, a longer text cut and followed by "…".
inline constexpr int ShownTextLength = 200;
QString displayText(std::string_view bytes);

} // namespace borvel
