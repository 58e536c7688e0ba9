/*
 * Lays out and paints the price labels beside the grid and the date labels below it, choosing
 * which labels fit from the painter's current font. For prices, the text height is turned into a
 * distance in rows, labelledRows picks the rows, and labels that touch the kept pixels are
 * dropped. For dates, the ticks in view are placed first with months; if any label would reach the
 * next tick, they are placed again with years alone. The painter's font must therefore be set
 * before either call, and its state is restored afterwards.
 */
#include "AxisPainter.h"

#include "NumberText.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace borvel {

namespace {

// The ticks are this long, and their labels stand this far from them.
constexpr int TickLength = 3;
constexpr int LabelGap = 2;
// Two labels keep at least this many pixels between them.
constexpr int LabelSpacing = 1;
// Of the axis colour, these parts are the text's, the rest the ground's.
constexpr int TextParts = 3;
constexpr int GroundParts = 2;

int blend(int text, int ground) {
    // Black text on a white ground gives (0 * 3 + 255 * 2) / 5 = 102 for each channel.
    return (text * TextParts + ground * GroundParts) / (TextParts + GroundParts);
}

const std::array<const char*, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A tick with its place on the strip and its label.
struct PlacedTick {
    int x;
    QString label;
};

std::vector<PlacedTick> placedTicks(const DateAxisView& view, bool months) {
    std::vector<PlacedTick> placed;
    // The ticks must be sorted by column: the search skips those left of the view, and the loop
    // ends at the first one beyond it.
    const auto first =
        std::partition_point(view.ticks.begin(), view.ticks.end(),
                             [&](const DateTick& tick) { return tick.column < view.leftCol; });
    for (auto tick = first; tick != view.ticks.end(); ++tick) {
        const std::int64_t shown = std::int64_t{tick->column} - view.leftCol;
        if (shown >= view.visibleColCount)
            break;
        if (months || tick->startsYear)
            placed.push_back({view.gridLeft + static_cast<int>(shown * view.colWidth),
                              dateTickText(*tick, months)});
    }
    return placed;
}

// Where a label that starts right of its tick at x ends, with the room it keeps.
int labelEnd(const QFontMetrics& metrics, const PlacedTick& tick) {
    return tick.x + LabelGap + metrics.horizontalAdvance(tick.label) + LabelSpacing;
}

bool eachLabelHasRoom(const QFontMetrics& metrics, const std::vector<PlacedTick>& ticks) {
    // Each label is measured against the next tick only, so an empty or single list passes and the
    // last label is not checked.
    for (std::size_t i = 1; i < ticks.size(); ++i)
        if (labelEnd(metrics, ticks[i - 1]) > ticks[i].x)
            return false;
    return true;
}

} // namespace

QColor axisColor(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor ground = palette.color(QPalette::Window);
    return QColor(blend(text.red(), ground.red()), blend(text.green(), ground.green()),
                  blend(text.blue(), ground.blue()));
}

void paintPriceAxis(QPainter& painter, int stripWidth, bool gridAtRight, const PriceAxisView& view,
                    const FormatSettings& settings, const QColor& color) {
    // A default view has lastRow below firstRow and so paints nothing.
    if (view.scale == nullptr || view.firstRow > view.lastRow)
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    // At least 1, as the next line divides by it.
    const int rowHeight = std::max(1, view.rowHeight);
    // Rounds up to whole rows: a text 14 pixels high needs 15 with its spacing, which at 4 pixels
    // a row makes 4 rows.
    const int rowsApart = (metrics.height() + LabelSpacing + rowHeight - 1) / rowHeight;
    const int tickLeft = gridAtRight ? stripWidth - TickLength : 0;
    painter.save();
    painter.setPen(color);
    for (const std::int64_t row :
         labelledRows(*view.scale, view.firstRow, view.lastRow, rowsApart)) {
        const int middle = view.firstRowTop + static_cast<int>(row - view.firstRow) * rowHeight +
                           (rowHeight - 1) / 2;
        const int top = middle - metrics.height() / 2;
        // Both spans exclude their end, so a label may touch the kept rows without overlapping
        // them. With 50 to 64 kept and a text height of 14, tops from 37 to 63 are left out,
        // together with their ticks. Equal bounds keep nothing free.
        if (view.keptFrom < view.keptTo && top < view.keptTo &&
            top + metrics.height() > view.keptFrom)
            continue;
        painter.fillRect(QRect(tickLeft, middle, TickLength, 1), color);
        const QString level =
            QString::fromStdString(formatNumber3(view.scale->levelOfRow(row), settings));
        const int width = metrics.horizontalAdvance(level);
        const int left = gridAtRight ? tickLeft - LabelGap - width : TickLength + LabelGap;
        painter.drawText(QPoint(left, top + metrics.ascent()), level);
    }
    painter.restore();
}

QString dateTickText(const DateTick& tick, bool monthsShown) {
    if (tick.startsYear || !monthsShown)
        return QString::number(tickYear(tick));
    // Months count from 1, the array from 0.
    return QString::fromLatin1(MonthNames[static_cast<std::size_t>(tickMonth(tick) - 1)]);
}

void paintDateAxis(QPainter& painter, const DateAxisView& view, const QColor& color) {
    const QFontMetrics metrics = painter.fontMetrics();
    std::vector<PlacedTick> ticks = placedTicks(view, true);
    if (!eachLabelHasRoom(metrics, ticks))
        ticks = placedTicks(view, false);
    painter.save();
    painter.setPen(color);
    // The lowest int lets the first tick through wherever it stands.
    int freeFrom = std::numeric_limits<int>::min();
    for (const PlacedTick& tick : ticks) {
        // Takes effect only for years, since months are used only when they all have room. A
        // skipped year leaves freeFrom alone, so the next one is measured against the last label
        // drawn.
        if (tick.x < freeFrom)
            continue;
        painter.fillRect(QRect(tick.x, 0, 1, TickLength + 1), color);
        painter.drawText(QPoint(tick.x + LabelGap, metrics.ascent()), tick.label);
        freeFrom = labelEnd(metrics, tick);
    }
    painter.restore();
}

} // namespace borvel
