#include "StripPainter.h"

#include "Extended.h"
#include "NumberText.h"

#include <QColor>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace borvel {

namespace {

// The bars are at most this many pixels high for the column of the largest volume.
constexpr Extended BarScale = 40;
// The cross-hair line in the top and bottom strips runs from y 0 to y 39.
constexpr std::int64_t VerticalLineLength = 40;
// The "Volume" caption sits this far above the bottom strip's lower edge...
constexpr std::int64_t CaptionRise = 15;
// ...and ends this far left of the grid's ruler edge.
constexpr std::int64_t CaptionGap = 3;

// Far beyond any paint device but well inside int: every coordinate is brought into this range
// before it reaches Qt, so that hover positions such as -10000 or extreme column geometry can
// never overflow an int. Clamping both edges of a rectangle keeps its part inside the range.
constexpr std::int64_t CoordinateLimit = std::int64_t{1} << 24;

int clampCoordinate(std::int64_t value) {
    return static_cast<int>(std::clamp(value, -CoordinateLimit, CoordinateLimit));
}

// Fills x from left to right - 1 and y from top to bottom - 1; an empty or inverted rectangle
// fills nothing.
void fillEdges(QPainter& painter, std::int64_t left, std::int64_t top, std::int64_t right,
               std::int64_t bottom, const QColor& color) {
    const int l = clampCoordinate(left);
    const int t = clampCoordinate(top);
    const int r = clampCoordinate(right);
    const int b = clampCoordinate(bottom);
    if (r > l && b > t) {
        painter.fillRect(QRect(l, t, r - l, b - t), color);
    }
}

// A 1-pixel vertical line from (x, 0) down to y = length - 1.
void verticalLine(QPainter& painter, std::int64_t x, std::int64_t length, const QColor& color) {
    fillEdges(painter, x, 0, x + 1, length, color);
}

// A 1-pixel horizontal line from (0, y) across to x = length - 1.
void horizontalLine(QPainter& painter, std::int64_t y, std::int64_t length, const QColor& color) {
    fillEdges(painter, 0, y, length, y + 1, color);
}

int textWidth(const QPainter& painter, const QString& text) {
    return painter.fontMetrics().horizontalAdvance(text);
}

// Writes text with its top-left corner at (x, y) in the painter's font and pen colour, on an
// opaque box of the ground as wide as the text and as high as the font.
void textOut(QPainter& painter, std::int64_t x, std::int64_t y, const QString& text,
             const QColor& ground) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int width = metrics.horizontalAdvance(text);
    fillEdges(painter, x, y, x + width, y + metrics.height(), ground);
    // A text far outside the strip is left out: the clamped position would otherwise pull it in.
    if (x < -CoordinateLimit || x > CoordinateLimit || y < -CoordinateLimit ||
        y > CoordinateLimit) {
        return;
    }
    painter.drawText(QPoint(static_cast<int>(x), static_cast<int>(y) + metrics.ascent()), text);
}

// A time stamp starts just right of the cross-hair. One that would run past the strip's right
// edge, where the window ends, goes left of the line, ending just before it, where it fits
// there; a text too wide for either side stays right of the line.
void stampOut(QPainter& painter, std::int64_t lineX, const QString& text, const QColor& ground) {
    const int width = textWidth(painter, text);
    const bool fitsRight = lineX + 1 + width <= painter.window().width();
    const bool fitsLeft = lineX - width >= 0;
    textOut(painter, !fitsRight && fitsLeft ? lineX - width : lineX + 1, 1, text, ground);
}

// Strip x of the cross-hair in the top and bottom strips: grid client x 0 lies at the left
// ruler's width plus the 3-pixel splitter, and the line runs 2 pixels inside the hovered cell.
std::int64_t crossHairStripX(int pbcWidth, const StripHover& hover) {
    return std::int64_t{pbcWidth} + hover.crossX + 5;
}

// Pixels per unit of volume. The quotient is formed in extended precision and stored as a
// double, as the chart keeps it: for a largest volume of 11 the stored factor is a little below
// 40/11, so the tallest bar is 39 pixels, while for 3 it is 40. A quotient beyond the range of a
// double (a largest volume near the smallest denormal) keeps its extended value: storing it
// would raise the overflow error, and a paint that raises would raise again at every paint.
Extended volumeScale(double maxVolume) {
    const Extended quotient = BarScale / maxVolume;
    if (quotient >= DoubleOverflowEdge) {
        return quotient;
    }
    return storeDouble(quotient);
}

// Bar height in pixels: the product is truncated toward zero in extended precision. Heights
// below one pixel, negative volumes and NaN give no bar (0); absurd heights are capped, since
// everything past the strip's top is clipped anyway.
std::int64_t barHeight(Extended scale, double volume) {
    const Extended product = scale * volume;
    if (!(product >= 1)) {
        return 0;
    }
    if (product >= static_cast<Extended>(CoordinateLimit)) {
        return CoordinateLimit;
    }
    return Trunc(product);
}

} // namespace

void DrawVolume(QPainter& painter, int pbcWidth, int stripHeight, const VolumeView& view,
                const ChartColors& colors) {
    const ColumnList* columns = view.columns;
    // The negated test also keeps a NaN largest volume out.
    if (columns == nullptr || !(columns->MaxVolume > 0) || columns->Count() == 0) {
        return;
    }
    const QString caption = QStringLiteral("Volume");
    textOut(painter, std::int64_t{pbcWidth} - textWidth(painter, caption) - CaptionGap,
            std::int64_t{stripHeight} - CaptionRise, caption, colors.ground);

    const Extended scale = volumeScale(columns->MaxVolume);
    // The bars stand on the second-lowest pixel row; the lowest stays the ground.
    const std::int64_t bottom = std::int64_t{stripHeight} - 1;
    for (std::int64_t i = 0; i < view.visibleColCount; ++i) {
        const std::int64_t index = view.leftCol + i;
        if (index < 0 || index >= columns->Count()) {
            break;
        }
        const ColumnRecord& record = columns->GetPoint(static_cast<std::int32_t>(index));
        // One bar under each fully visible column, leaving out the column's first pixel column.
        const std::int64_t left = view.gridLeft + i * view.colWidth;
        const std::int64_t right = left + view.colWidth - 1;
        const std::int64_t height = barHeight(scale, record.Volume);
        if (height > 0) {
            fillEdges(painter, left, bottom - height, right, bottom, colors.volume);
        }
    }
}

void paintBottomStrip(QPainter& painter, int pbcWidth, int stripHeight, const VolumeView& view,
                      const StripHover& hover, const ChartColors& colors) {
    DrawVolume(painter, pbcWidth, stripHeight, view, colors);
    const std::int64_t x = crossHairStripX(pbcWidth, hover);
    verticalLine(painter, x, VerticalLineLength, colors.crossHair);
    if (hover.hotPoint != nullptr) {
        stampOut(painter, x, displayText(hover.hotPoint->Stamp.view()), colors.ground);
    } else if (hover.hotColumn != nullptr) {
        const QString span = displayText(hover.hotColumn->TrendStart.view()) +
                             QStringLiteral(" - ") + displayText(hover.hotColumn->TrendEnd.view());
        stampOut(painter, x, span, colors.ground);
    }
}

void paintTopStrip(QPainter& painter, int pbcWidth, const StripHover& hover,
                   const ChartColors& colors) {
    const std::int64_t x = crossHairStripX(pbcWidth, hover);
    // The strip is lower than the line, so the line crosses it completely.
    verticalLine(painter, x, VerticalLineLength, colors.crossHair);
    if (hover.hotPoint != nullptr)
        stampOut(painter, x, displayText(hover.hotPoint->Stamp.view()), colors.ground);
}

void paintSideStrip(QPainter& painter, int stripWidth, const StripHover& hover,
                    const FormatSettings& settings, const ChartColors& colors) {
    const std::int64_t y = hover.crossY;
    horizontalLine(painter, y, stripWidth, colors.crossHair);
    if (hover.hotPoint != nullptr) {
        // The close sits right-aligned just below the line, one pixel short of the right edge.
        const QString text = closeText(hover.hotPoint->Close, settings);
        textOut(painter, std::int64_t{stripWidth} - textWidth(painter, text) - 1, y + 1, text,
                colors.ground);
    }
}

QString closeText(double close, const FormatSettings& settings) {
    return QStringLiteral("C: ") + displayText(formatNumber3(close, settings));
}

int sideStripWidth(const QFontMetrics& metrics, const TFList& points,
                   const FormatSettings& settings) {
    if (points.Count() == 0)
        return 0;
    // Formatting every close of a long series would cost more than the build. The digits of a
    // font share one advance, and a text has more digits, or a sign, the farther its close lies
    // from 0 on its side: the widest text is that of the largest or of the smallest close.
    int widest = 0;
    for (const double close : {points.MaxClose, points.MinClose})
        widest = std::max(widest, metrics.horizontalAdvance(closeText(close, settings)));
    // The text ends one pixel short of the strip's right edge, and keeps one pixel at its left.
    return widest + 2;
}

QString displayText(std::string_view bytes) {
    // A time stamp is whatever the file held, and a file may hold megabytes in one field. The
    // strips and the hint show a readable stamp's worth of it: converting and measuring all of
    // it at every mouse move would freeze the window. A UTF-8 character has at most four bytes,
    // so the bytes are cut first and the characters after.
    const std::size_t bytesNeeded = std::size_t{ShownTextLength} * 4 + 4;
    const bool cut = bytes.size() > bytesNeeded;
    QString text =
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(cut ? bytesNeeded : bytes.size()));
    if (!cut && text.size() <= ShownTextLength)
        return text;
    text.truncate(ShownTextLength);
    return text + QChar(0x2026); // "…"
}

} // namespace borvel
