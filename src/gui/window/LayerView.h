#pragma once
// The window's side of the analysis layers: the View menu's switches, the status line that tells
// the analysis, the objective's tick in the rulers, and the volume at price over the grid.

#include "AnalysisLayers.h"
#include "FormatSettings.h"

class QBrush;
class QPainter;
class QString;

namespace borvel {

class CellStore;
class ChartTheme;
class GridGeometry;
class MainForm;
class VolumeAtPrice;
struct ChartAnalysis;
struct VerticalCount;

// Works on the form's layer actions, status bar, rulers and grid, in the theme's colours; the
// analysis is the window's.
class LayerView {
public:
    LayerView(const MainForm& form, const FormatSettings& settings, const ChartTheme& theme)
        : m_form(form), m_settings(settings), m_theme(theme) {}

    // The layers that the View menu shows; setting them checks its items.
    AnalysisLayers layers() const;
    void setLayers(const AnalysisLayers& layers);
    // The latest objective of analysis, when the rulers show objectives; none otherwise.
    const VerticalCount* shownObjective(const ChartAnalysis* analysis) const;

    // Paints the grid's layers of analysis over the cells, if there is an analysis; glyphGround
    // is the cells' ground where the marks are glyphs (see paintGridLayers).
    void paintGrid(QPainter& painter, const GridGeometry& geometry, const CellStore& cells,
                   const ChartAnalysis* analysis, int lastColumn, const QBrush& glyphGround) const;
    // Whether View > Volume at price is on; then paints its bars over the grid.
    bool volumesShown() const;
    void paintVolumes(QPainter& painter, const GridGeometry& geometry,
                      const VolumeAtPrice& volumes) const;
    // Paints the objective's tick into a ruler of the given width, at the middle of its row when
    // the grid shows that row; its price covers what lies under it with ground, if that is a
    // brush.
    void paintObjective(QPainter& painter, int rulerWidth, bool gridAtRight,
                        const ChartAnalysis* analysis, const QBrush& ground) const;
    // A layer was switched: the grid and the rulers paint anew.
    void repaint() const;
    // The objective's tick stands at its row of the grid: the rulers paint anew when the rows
    // move.
    void updateObjectiveRulers() const;

    // The analysis' status line, with its whole text in the tooltip.
    void showStatus(const QString& text) const;
    // Fits the status line's width to its text and the room the status bar leaves it.
    void fitStatus() const;

private:
    const MainForm& m_form;
    const FormatSettings& m_settings;
    const ChartTheme& m_theme;
};

} // namespace borvel
