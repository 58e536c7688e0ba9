#include "ChartColors.h"

namespace borvel {

namespace {

// How far the layers' shade lies from the fill (a factor in percent).
constexpr int ShadeFactor = 200;

} // namespace

const ChartColors& ChartColors::light() {
    static const ChartColors colors{.ground = Qt::white,
                                    .grid = QColor(249, 249, 249),
                                    .rising = RisingCellColor,
                                    .falling = FallingCellColor,
                                    .text = Qt::black,
                                    .tick = QColor(128, 128, 128),
                                    .crossHair = QColor(0, 0, 255),
                                    .volume = QColor(255, 0, 0),
                                    .hint = QColor(230, 255, 230),
                                    .supportLine = SupportLineColor,
                                    .resistanceLine = ResistanceLineColor,
                                    .shadesLighter = false};
    return colors;
}

// The fills keep the light theme's hues at a third of their brightness, so that a mark reads
// against the dark ground as it does against the white one; the lines and the cross-hair are
// brightened to keep their contrast.
const ChartColors& ChartColors::dark() {
    static const ChartColors colors{.ground = QColor(30, 30, 30),
                                    .grid = QColor(45, 45, 45),
                                    .rising = QColor(40, 110, 50),
                                    .falling = QColor(130, 45, 45),
                                    .text = QColor(220, 220, 220),
                                    .tick = QColor(140, 140, 140),
                                    .crossHair = QColor(110, 160, 255),
                                    .volume = QColor(230, 80, 80),
                                    .hint = QColor(35, 60, 40),
                                    .supportLine = QColor(110, 220, 110),
                                    .resistanceLine = QColor(245, 120, 120),
                                    .shadesLighter = true};
    return colors;
}

QColor ChartColors::layerShade(Mark mark) const {
    const QColor& fill = fillOf(mark);
    return shadesLighter ? fill.lighter(ShadeFactor) : fill.darker(ShadeFactor);
}

} // namespace borvel
