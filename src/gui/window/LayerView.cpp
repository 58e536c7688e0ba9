#include "LayerView.h"

#include "ChartAnalysis.h"
#include "ChartTheme.h"
#include "MainForm.h"
#include "PaintBox.h"
#include "StringGrid.h"
#include "VolumeBars.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>

namespace borvel {

AnalysisLayers LayerView::layers() const {
    return AnalysisLayers{m_form.aSignals->isChecked(), m_form.aTrendLines->isChecked(),
                          m_form.aObjectives->isChecked(), m_form.aMonthMarkers->isChecked()};
}

void LayerView::setLayers(const AnalysisLayers& layers) {
    m_form.aSignals->setChecked(layers.signalCells);
    m_form.aTrendLines->setChecked(layers.trendLines);
    m_form.aObjectives->setChecked(layers.objectives);
    m_form.aMonthMarkers->setChecked(layers.monthMarkers);
}

const VerticalCount* LayerView::shownObjective(const ChartAnalysis* analysis) const {
    return analysis && m_form.aObjectives->isChecked() ? latestObjective(*analysis) : nullptr;
}

void LayerView::paintGrid(QPainter& painter, const GridGeometry& geometry, const CellStore& cells,
                          const ChartAnalysis* analysis, int lastColumn,
                          const QBrush& glyphGround) const {
    if (analysis)
        paintGridLayers(painter, geometry, cells, *analysis, lastColumn, layers(), m_theme.colors(),
                        glyphGround);
}

bool LayerView::volumesShown() const {
    return m_form.aVolumeAtPrice->isChecked();
}

void LayerView::paintVolumes(QPainter& painter, const GridGeometry& geometry,
                             const VolumeAtPrice& volumes) const {
    if (volumesShown())
        paintVolumeBars(painter, geometry, volumes);
}

// A target often lies beyond the grid's rows.
void LayerView::paintObjective(QPainter& painter, int rulerWidth, bool gridAtRight,
                               const ChartAnalysis* analysis, const QBrush& ground) const {
    const VerticalCount* count = shownObjective(analysis);
    const StringGrid* grid = m_form.sg;
    if (!count || count->targetRow < grid->TopRow() - 1 ||
        count->targetRow > std::int64_t{grid->TopRow()} + grid->VisibleRowCount() + 1)
        return;
    const int y = grid->CellRect(grid->LeftCol(), static_cast<int>(count->targetRow)).center().y();
    paintObjectiveTick(painter, rulerWidth, gridAtRight, y, *count, m_settings, ground,
                       m_theme.colors());
}

void LayerView::repaint() const {
    m_form.sg->viewport()->update();
    m_form.pbc->update();
    m_form.pbc1->update();
}

void LayerView::updateObjectiveRulers() const {
    if (!m_form.aObjectives->isChecked())
        return;
    m_form.pbc->update();
    m_form.pbc1->update();
}

// The status line's panel shows only with a text in it.
void LayerView::showStatus(const QString& text) const {
    m_form.stbAnalysis->setText(text);
    m_form.stbAnalysis->setToolTip(text);
    m_form.stbAnalysis->setVisible(!text.isEmpty());
    fitStatus();
}

// The status line is as wide as its text, but leaves the status text at the left half of the bar
// while one shows, and otherwise the room of the bar's size grip: a longer status line is cut at
// its end, and its tooltip holds it whole. Only its largest width is set, which the window's
// own size does not follow.
void LayerView::fitStatus() const {
    constexpr int GripRoom = 20;
    const QStatusBar* bar = m_form.stb;
    QLabel* line = m_form.stbAnalysis;
    const int room = bar->currentMessage().isEmpty() ? bar->width() - GripRoom : bar->width() / 2;
    const int wanted = line->fontMetrics().horizontalAdvance(line->text()) +
                       2 * (line->margin() + line->frameWidth()) + 2;
    line->setMaximumWidth(std::clamp(wanted, 0, std::max(0, room)));
}

} // namespace borvel
