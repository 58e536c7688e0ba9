#pragma once
// Moving about the chart: to its latest quotes, zooming about a point (below the smallest
// magnitude into the overview), and fitting it to the view.

#include "OverviewGeometry.h"
#include "TFList.h"

#include <QPoint>
#include <QPointer>

#include <optional>

namespace borvel {

class MainForm;
class PriceScale;
class StringGrid;

// Works on the form's grid and its magnitude. A change of the magnitude builds the chart anew
// in a new grid, so the grid is looked up afresh after each.
class ChartNavigator {
public:
    explicit ChartNavigator(const MainForm& form) : m_form(form) {}

    // Shows the last point's cell, with one spare column right of it and its row in the middle,
    // and makes it the current cell.
    void goToLatest(const TFList& points, const ColumnList& columns, const PriceScale* scale);
    // Goes to the latest cell of a chart just opened, and keeps it there while the grid's
    // viewport takes its size (its scroll bars show, the strips take their widths at their first
    // paint, a window manager gives the window its size), until the view is moved otherwise.
    void openAtLatest(const TFList& points, const ColumnList& columns, const PriceScale* scale);
    // The grid's viewport was resized.
    void viewResized(const TFList& points, const ColumnList& columns, const PriceScale* scale);
    // Zooms to magnitude (kept to the spin edit's range) with the cell under the viewport's
    // point staying under it, as far as the scroll range allows.
    void zoomAt(int magnitude, QPoint viewportPoint);
    // Zooms in (step 1) or out (step -1) by a step about the viewport's point: through the
    // magnitudes, and out of the smallest one into the overview, whose steps double the cells a
    // pixel each way until the whole chart fits the view, and halve them on the way back.
    void zoomBy(int step, QPoint viewportPoint);
    // Zooms by step about the current cell where it is in view, else about the view's middle.
    void zoomByKeys(int step);
    // The largest magnitude at which every cell fits the view without scroll bars; where none
    // does, magnitude 1 and the overview with the fewest columns and rows a pixel that fit.
    void fitChart();

    // The cells a pixel of the overview holds, one each way outside it; every new grid takes it.
    CellsPerPixel cellsPerPixel() const { return m_scale; }
    // The magnitude was set in its spin edit: the grid leaves the overview.
    void magnitudeChosen();

private:
    // The place that opening at the latest cell gave, in the grid it gave it.
    struct OpeningPlace {
        QPointer<StringGrid> grid;
        int leftCol;
        int topRow;
        int col;
        int row;
    };
    OpeningPlace placeNow() const;
    // Shows the overview of scale (one cell a pixel: magnitude 1) with the cell under the
    // viewport's point staying under it.
    void showOverview(CellsPerPixel scale, QPoint viewportPoint);
    void setScale(CellsPerPixel scale);
    // The whole chart fits the view at scale.
    bool fitsWhole(CellsPerPixel scale) const;

    const MainForm& m_form;
    std::optional<OpeningPlace> m_opening;
    CellsPerPixel m_scale;
};

} // namespace borvel
