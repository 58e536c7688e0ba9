#pragma once
// The colours the chart is painted in, one set for each theme: the ground, the cells, the strips
// and rulers, the hint and the analysis layers. Every painter of the chart takes them from here.

#include "CellColors.h"
#include "CellStore.h"

#include <QColor>

namespace borvel {

struct ChartColors {
    QColor ground;    // the strips, the rulers, the empty cells and a picture's ground
    QColor grid;      // the grid outside its cells, and its current cell
    QColor rising;    // the fill of a rising column's marks
    QColor falling;   // the fill of a falling column's marks
    QColor text;      // the texts of a picture's scale and stamps
    QColor tick;      // the ticks of a picture's scale and stamps
    QColor crossHair; // the cross-hair lines in the strips and rulers
    QColor volume;    // the bars of the volume histogram
    QColor hint;      // the hint window's ground
    QColor supportLine;
    QColor resistanceLine;
    // The layers draw their marks in a shade of the column's fill that stands out from it
    // towards the text: darker on a light ground, lighter on a dark one.
    bool shadesLighter = false;

    // The colours of the light theme, as the window has always shown them, and of the dark one.
    static const ChartColors& light();
    static const ChartColors& dark();

    const QColor& fillOf(Mark mark) const { return mark == Mark::Up ? rising : falling; }
    // The shade in which the layers mark the cells of a column of the mark.
    QColor layerShade(Mark mark) const;
};

} // namespace borvel
