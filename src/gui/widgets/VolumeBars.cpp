#include "VolumeBars.h"

#include "NumberText.h"
#include "StripPainter.h"

#include <algorithm>
#include <cmath>

namespace borvel {

namespace {

constexpr int RoomDivisor = 4;
constexpr int MinRoom = 48;

} // namespace

int volumeBarRoom(int cellsWidth) {
    return std::min(cellsWidth, std::max(cellsWidth / RoomDivisor, MinRoom));
}

int volumeBarLength(double volume, double largest, int room) {
    if (!(volume > 0) || !(largest > 0) || room <= 0)
        return 0;
    const double share = std::min(1.0, volume / largest);
    return std::max(1, static_cast<int>(std::lround(share * room)));
}

// The bars are measured against the largest row of the whole chart, not of the rows in view: a
// row keeps its bar while the view scrolls, and a quiet stretch of the chart looks quiet.
void paintVolumeBars(QPainter& painter, const GridGeometry& geometry,
                     const VolumeAtPrice& volumes) {
    const QRect area = geometry.cellsArea();
    const GridGeometry::CellRange range = geometry.cellsIn(area);
    if (range.empty() || volumes.largest() <= 0)
        return;
    const int room = volumeBarRoom(area.width());
    for (const RowVolume& held : volumes.heldFrom(range.firstRow)) {
        if (held.row > range.lastRow)
            break;
        const int length = volumeBarLength(held.volume, volumes.largest(), room);
        if (length == 0)
            continue;
        const QRect cell = geometry.cellRect(range.firstCol, static_cast<int>(held.row));
        painter.fillRect(QRect(area.right() - length + 1, cell.top(), length, cell.height()),
                         VolumeBarColor);
    }
}

QString volumeHintLine(const VolumeAtPrice& volumes, int row, const FormatSettings& settings) {
    return QStringLiteral("Volume at price: ") +
           displayText(formatNumber3(volumes.ofRow(row), settings));
}

} // namespace borvel
