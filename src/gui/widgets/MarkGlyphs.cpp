#include "MarkGlyphs.h"

#include <QPen>

#include <algorithm>

namespace borvel {

namespace {

// The glyph keeps this many pixels free inside the cell's edges, so that the glyphs of a column
// stand apart.
constexpr int GlyphInset = 1;
// Its strokes grow one pixel wider for each this many pixels of the cell.
constexpr int CellPerStrokePixel = 8;

} // namespace

bool markGlyphsFit(QSize cell) {
    return std::min(cell.width(), cell.height()) >= MarkGlyphMinCell;
}

void paintMarkGlyph(QPainter& painter, const QRect& rect, Mark mark, const ChartColors& colors) {
    if (mark == Mark::None)
        return;
    const QRect box = rect.adjusted(GlyphInset, GlyphInset, -GlyphInset, -GlyphInset);
    const int stroke = std::max(1, std::min(rect.width(), rect.height()) / CellPerStrokePixel);
    painter.save();
    // Whole pixels: a glyph reads sharper, and every paint of a cell gives the same pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(colors.layerShade(mark), stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A pen of more than one pixel is centred on the path: the path runs inside by half of it.
    const int half = (stroke - 1) / 2;
    const QRect path = box.adjusted(half, half, -(stroke - 1 - half), -(stroke - 1 - half));
    if (mark == Mark::Up) {
        painter.drawLine(path.topLeft(), path.bottomRight());
        painter.drawLine(path.bottomLeft(), path.topRight());
    } else {
        painter.drawEllipse(path);
    }
    painter.restore();
}

} // namespace borvel
