#pragma once
// The fills of the chart's marked cells; the analysis layers draw their own marks in darker
// shades of them.

#include <QColor>

namespace borvel {

inline const QColor RisingCellColor{160, 255, 160};
inline const QColor FallingCellColor{255, 160, 160};

// The darker shade of a fill in which the layers and the X and O glyphs draw over the cells.
inline QColor darkerShade(const QColor& fill) {
    return fill.darker(200);
}

} // namespace borvel
