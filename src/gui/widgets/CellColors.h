#pragma once
// The light theme's fills of the chart's marked cells and colours of its trend lines; the
// analysis layers draw their own marks in darker shades of the fills. ChartColors holds these
// with the rest of each theme's colours.

#include <QColor>

namespace borvel {

inline const QColor RisingCellColor{160, 255, 160};
inline const QColor FallingCellColor{255, 160, 160};
inline const QColor SupportLineColor{0, 128, 0};
inline const QColor ResistanceLineColor{128, 0, 0};

} // namespace borvel
