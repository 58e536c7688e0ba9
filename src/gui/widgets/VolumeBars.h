#pragma once
// The volume at price drawn over the grid: a bar per visible row at the cells' right edge, as
// long against the room it has as the row's volume against the chart's largest, and the line the
// layer adds to a row's hint.

#include "FormatSettings.h"
#include "GridGeometry.h"
#include "VolumeAtPrice.h"

#include <QColor>
#include <QPainter>
#include <QString>

namespace borvel {

// Translucent, so that the marks under a bar stay readable.
inline const QColor VolumeBarColor{40, 90, 200, 110};

// The room of the longest bar over cells of the given width in view: a quarter of them, but at
// least 48 pixels where they reach that far, so that the bars of a narrow chart still read.
int volumeBarRoom(int cellsWidth);

// The length in pixels of the bar of volume in room pixels: room for the chart's largest, at
// least one pixel for any positive volume, none for the others.
int volumeBarLength(double volume, double largest, int room);

// Paints the bars of the rows that geometry shows, from the right edge of its cells leftwards.
void paintVolumeBars(QPainter& painter, const GridGeometry& geometry, const VolumeAtPrice& volumes);

// "Volume at price: 1,234.000": the row's volume, in the format of the column's volume.
QString volumeHintLine(const VolumeAtPrice& volumes, int row, const FormatSettings& settings);

} // namespace borvel
