// The window's handlers of the chart on screen: the cells' paint, the layers, the strips, the
// hovered cell and its hint, and the commands that export the chart or move about it.

#include "TForm1.h"

#include "CellColors.h"
#include "ChartExporter.h"
#include "ChartHint.h"
#include "ChartNavigator.h"
#include "ChartStrips.h"
#include "HintWindow.h"
#include "HoverText.h"
#include "LayerView.h"
#include "PaintBox.h"
#include "StringGrid.h"
#include "StripPainter.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QSpinBox>

#include <utility>

namespace borvel {

void TForm1::sgDrawCell(QPainter& painter, int ACol, int ARow, const QRect& Rect,
                        std::string_view text) {
    if (text == "x") {
        painter.fillRect(Rect, RisingCellColor);
        return;
    }
    if (text == "0") {
        painter.fillRect(Rect, FallingCellColor);
        return;
    }
    // A picture of the chart is painted on a white ground and has no current cell: an empty
    // cell is left as it is, so that it costs no element of a vector file.
    if (m_exporter->paintingPicture())
        return;
    // An empty cell is whitened unless it is the current cell itself, which keeps the grid's own
    // look of the current cell: the two tests are separate on purpose.
    if (ACol != sg->Col())
        painter.fillRect(Rect, Qt::white);
    if (ARow != sg->Row())
        painter.fillRect(Rect, Qt::white);
}

void TForm1::sgTopLeftChanged() {
    pb->update();
    updateObjectiveRulers();
    scheduleHoverRefresh();
}

// ---- Analysis layers ----

AnalysisLayers TForm1::layers() const {
    return m_layerView->layers();
}

void TForm1::setLayers(const AnalysisLayers& layers) {
    m_layerView->setLayers(layers);
}

void TForm1::sgPaintLayers(QPainter& painter, const GridGeometry& geometry) {
    m_layerView->paintGrid(painter, geometry, m_cells.store(), analysis(), FColumns.Count() - 1);
}

void TForm1::layersToggled() {
    m_layerView->repaint();
}

void TForm1::updateObjectiveRulers() {
    m_layerView->updateObjectiveRulers();
}

StripHover TForm1::hover() const {
    return StripHover{FCrossX, FCrossY, FHotPoint, FHotColumn};
}

void TForm1::pbPaint(QPainter& painter) {
    m_strips->paintBottom(painter, hover(), FColumns);
}

void TForm1::pb1Paint(QPainter& painter) {
    m_strips->paintTop(painter, hover());
}

void TForm1::pbcPaint(QPainter& painter) {
    m_layerView->paintObjective(painter, pbc->width(), true, analysis());
    paintSideStrip(painter, pbc->width(), hover(), m_settings);
    paintRowLevelIn(painter, pbc->width());
    m_strips->matchRightStrip();
}

void TForm1::pbc1Paint(QPainter& painter) {
    m_layerView->paintObjective(painter, pbc1->width(), false, analysis());
    paintSideStrip(painter, pbc1->width(), hover(), m_settings);
    paintRowLevelIn(painter, pbc1->width());
}

void TForm1::invalidateStrips() {
    m_strips->invalidate();
}

// ---- Hover hints ----

void TForm1::sgMouseMove(int X, int Y) {
    m_chartHint->setByKeys(false);
    hoverCell(sg->MouseToCell(QPoint(X, Y)));
}

// The cell that a key made current reads as a hovered cell does, its hint beside the cell.
void TForm1::sgCurrentCellKeyed() {
    m_chartHint->setByKeys(true);
    hoverCell({sg->Col(), sg->Row()});
}

void TForm1::hoverCell(GridGeometry::Cell cell) {
    FCrossX = -10000;
    FCrossY = -10000;
    FHotColumn = nullptr;
    if (cell.col >= 0 && cell.col < sg->ColCount() && cell.row >= 0 && cell.row < sg->RowCount()) {
        const int link = sg->cellLink(cell.col, cell.row);
        FHotPoint = link == NoLink ? nullptr : &FPoints.GetPoint(link);
        sg->setCurrent(cell.col, cell.row);
        const QRect rect = sg->CellRect(cell.col, cell.row);
        FCrossX = rect.left();
        FCrossY = rect.top();
        const QPoint anchor = m_chartHint->byKeys()
                                  ? sg->viewport()->mapToGlobal(rect.bottomRight())
                                  : QCursor::pos();
        QString hint = withRowLevel(CellHint());
        if (hint.isEmpty() && cell.col < FColumns.Count()) {
            FHotColumn = &FColumns.GetPoint(cell.col);
            hint = withRowLevel(columnText(*FHotColumn, m_settings));
        }
        // The layers tell what happened in the cell after the cell's own lines.
        if (!hint.isEmpty() && analysis())
            hint = appendHintLines(
                hint, layerHintLines(*analysis(), cell.col, cell.row, rect.size(), layers()));
        m_chartHint->show(hint, anchor);
    }
    invalidateStrips();
}

// The strips, the rulers and the hint describe what is on screen. When the view moved or the
// chart was built anew under a hovered cell, they take the cell now under the pointer or, for a
// keyed cell, the current cell at its new place. The look waits until the view has settled: a
// key moves the current cell and scrolls before it says that a key moved it.
void TForm1::scheduleHoverRefresh() {
    if (!hovering() || std::exchange(m_hoverRefreshPending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_hoverRefreshPending = false;
            if (hovering())
                run([this] { refreshHover(); });
        },
        Qt::QueuedConnection);
}

// A cell that is not wholly in view is hovered no more: hovering it would scroll the view.
void TForm1::refreshHover() {
    const GridGeometry::Cell cell =
        m_chartHint->byKeys() ? GridGeometry::Cell{sg->Col(), sg->Row()}
                              : sg->MouseToCell(sg->viewport()->mapFromGlobal(QCursor::pos()));
    if (cell.col >= 0 && sg->viewport()->rect().contains(sg->CellRect(cell.col, cell.row)))
        hoverCell(cell);
    else
        clearHover();
}

void TForm1::clearHover() {
    hoverCell({});
    destroyHint();
}

const HintWindow* TForm1::hintWnd() const {
    return m_chartHint->window();
}

QString TForm1::Hint() const {
    return m_chartHint->text();
}

QString TForm1::CellHint() const {
    return FHotPoint ? cellText(*FHotPoint, m_settings) : QString();
}

void TForm1::destroyHint() {
    m_chartHint->close();
}

void TForm1::Timer1Timer() {
    m_chartHint->closeIfPointerLeft();
}

void TForm1::Memo1MouseMove() {
    destroyHint();
}

void TForm1::FormDeactivate() {
    destroyHint();
}

bool TForm1::anotherWindowOfOursActive() const {
    const QWidget* active = QApplication::activeWindow();
    return active && active != this && active != m_chartHint->window();
}

// ---- Export ----

ExportSource TForm1::exportSource() const {
    return ExportSource{.grid = *sg,
                        .columns = FColumns,
                        .cells = m_cells.store(),
                        .scale = m_chartScale.get(),
                        .objective = m_layerView->shownObjective(analysis()),
                        .magnitude = SpinEdit1->value(),
                        .font = font(),
                        .quoteFile = m_chartFile};
}

void TForm1::exportChartImage(const QString& path) {
    m_exporter->writeImage(exportSource(), path);
}

void TForm1::aExportImageExecute() {
    m_exporter->exportImage(exportSource());
}

void TForm1::aExportCsvExecute() {
    m_exporter->exportCsv(exportSource());
}

void TForm1::aCopyChartExecute() {
    m_exporter->copyVisible(exportSource());
}

// ---- Navigation ----

// The latest cell is the current one, as a key makes it: its hint shows beside it.
void TForm1::aGoToLatestExecute() {
    m_navigator->goToLatest(FPoints, FColumns, m_chartScale.get());
    if (FColumns.Count() > 0)
        sgCurrentCellKeyed();
}

void TForm1::showOpeningPlace() {
    if (aStartAtLatest->isChecked())
        m_navigator->openAtLatest(FPoints, FColumns, m_chartScale.get());
}

void TForm1::aZoomInExecute() {
    m_navigator->zoomByKeys(1);
}

void TForm1::aZoomOutExecute() {
    m_navigator->zoomByKeys(-1);
}

void TForm1::aFitChartExecute() {
    m_navigator->fitChart();
}

} // namespace borvel
