#pragma once
// A picture of the chart for export, print and the clipboard: a range of the grid's cells painted
// by the grid's own drawing, with a price scale on the left, the columns' first stamps below and
// a title line above, when it has one.

#include "ChartColors.h"
#include "FormatSettings.h"
#include "GridGeometry.h"
#include "PriceScale.h"
#include "TFList.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace borvel {

class StringGrid;

class ChartPicture {
public:
    // Paints over the price scale, the painter at the picture's top-left corner, once the levels
    // are written: scaleWidth is the scale's width, its right edge the cells' left edge.
    using ScaleOverHandler = std::function<void(QPainter& painter, int scaleWidth)>;

    // The cells of range of grid, each of the size cell; columns are the chart's column records
    // (their first stamps label the columns) and scale maps its rows to the price levels on the
    // left, written with settings in font.
    ChartPicture(const StringGrid& grid, const ColumnList& columns, const PriceScale& scale,
                 const FormatSettings& settings, const GridGeometry::CellRange& range, QSize cell,
                 const QFont& font);

    // The picture's size in pixels, counted wide enough for charts of any size.
    qint64 width() const;
    qint64 height() const;
    // Paints the picture with its top-left corner at (0, 0) on the ground of its colours; the size
    // must fit int coordinates.
    void paint(QPainter& painter) const;
    // The colours of the ground, the texts and the ticks: the light theme's unless set. The cells
    // are the grid's own drawing.
    void setColors(const ChartColors& colors) { m_colors = &colors; }

    void setScaleOverHandler(ScaleOverHandler handler) { m_scaleOver = std::move(handler); }
    // A line written above the cells, in the picture's font made bold; the picture grows by its
    // height, and to its width where the cells are narrower. None by default.
    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    // The width of the price scale, where the cells begin.
    int scaleWidth() const { return m_scaleWidth; }
    // The y of the middle of a row in the picture, none for a row outside the picture's cells.
    std::optional<int> rowCentre(qint64 row) const;

private:
    // The margin round the cells, the scale, the stamps and the title, in pixels.
    static constexpr int Margin = 4;

    // Every how many rows a price level and every how many columns a stamp is written, so that
    // the texts do not overlap.
    int rowStep() const;
    int colStep() const;
    void paintScale(QPainter& painter) const;
    void paintStamps(QPainter& painter) const;
    void paintTitle(QPainter& painter) const;
    QFont titleFont() const;
    // The y of the cells' top edge.
    int cellsTop() const { return Margin + m_titleHeight; }

    const StringGrid& m_grid;
    const ColumnList& m_columns;
    const PriceScale& m_scale;
    FormatSettings m_settings;
    GridGeometry::CellRange m_range;
    QSize m_cell;
    QFont m_font;
    int m_scaleWidth = 0;
    int m_stampsHeight = 0;
    QString m_title;
    int m_titleHeight = 0; // the title's line and the margin below it, 0 without a title
    int m_titleWidth = 0;  // the title's line and the margins beside it
    ScaleOverHandler m_scaleOver;
    const ChartColors* m_colors = &ChartColors::light();
};

} // namespace borvel
