// The window's handlers of the chart on screen: the cells' paint, the layers, the strips, the
// hovered cell and its hint, and the commands that export the chart or move about it.

#include "TForm1.h"

#include "AboutBox.h"
#include "AxesView.h"
#include "ChartExporter.h"
#include "ChartHint.h"
#include "ChartNavigator.h"
#include "ChartStrips.h"
#include "ChartTitle.h"
#include "HintWindow.h"
#include "HoverText.h"
#include "LayerView.h"
#include "MarkGlyphs.h"
#include "PaintBox.h"
#include "StringGrid.h"
#include "StripPainter.h"
#include "VolumeBars.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <utility>

namespace borvel {

namespace {

Mark markOfText(std::string_view text) {
    if (text == "x")
        return Mark::Up;
    if (text == "0")
        return Mark::Down;
    return Mark::None;
}

} // namespace

void TForm1::sgDrawCell(QPainter& painter, int ACol, int ARow, const QRect& Rect,
                        std::string_view text) {
    const Mark mark = markOfText(text);
    if (mark != Mark::None) {
        // A mark covers the grid's text and the current cell's look, as a glyph on the ground
        // or, in cells too small to read one, as its column's fill.
        if (m_axesView->glyphsIn(Rect.size())) {
            painter.fillRect(Rect, colors().ground);
            paintMarkGlyph(painter, Rect, mark, colors());
        } else {
            painter.fillRect(Rect, colors().fillOf(mark));
        }
        return;
    }
    // A picture of the chart is painted on its own ground and has no current cell: an empty
    // cell is left as it is, so that it costs no element of a vector file.
    if (m_exporter->paintingPicture())
        return;
    // An empty cell takes the ground unless it is the current cell itself, which keeps the grid's
    // own look of the current cell: the two tests are separate on purpose.
    if (ACol != sg->Col())
        painter.fillRect(Rect, colors().ground);
    if (ARow != sg->Row())
        painter.fillRect(Rect, colors().ground);
}

void TForm1::sgTopLeftChanged() {
    pb->update();
    updateObjectiveRulers();
    m_axesView->updateRulers();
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
    const bool glyphs = m_axesView->glyphsIn(geometry.cellRect(0, 0).size());
    m_layerView->paintGrid(painter, geometry, m_cells.store(), analysis(), FColumns.Count() - 1,
                           glyphs ? QBrush(colors().ground) : QBrush());
    // The bars go over the analysis, whose lines they leave readable.
    m_layerView->paintVolumes(painter, geometry, m_chart.volumes);
}

void TForm1::layersToggled() {
    m_layerView->repaint();
}

void TForm1::volumesToggled() {
    m_layerView->repaint();
    scheduleHoverRefresh();
}

// The axes change the rulers, the bottom strip and the hovered cell's hint.
void TForm1::axesToggled() {
    m_axesView->repaint();
    scheduleHoverRefresh();
}

void TForm1::updateObjectiveRulers() {
    m_layerView->updateObjectiveRulers();
}

std::optional<int> TForm1::hoveredRowY() const {
    return hovering() ? std::optional<int>(FCrossY) : std::nullopt;
}

StripHover TForm1::hover() const {
    return StripHover{FCrossX, FCrossY, FHotPoint, FHotColumn};
}

// The axes go under the strips' own drawing: the hovered cell's texts stand over them.
void TForm1::pbPaint(QPainter& painter) {
    m_axesView->paintDates(painter, m_chart.months.starts());
    m_strips->paintBottom(painter, hover(), FColumns);
}

void TForm1::pb1Paint(QPainter& painter) {
    m_strips->paintTop(painter, hover());
}

void TForm1::pbcPaint(QPainter& painter) {
    m_axesView->paintRuler(painter, *pbc, true, m_chartScale.get(), hoveredRowY());
    m_layerView->paintObjective(painter, pbc->width(), true, analysis(),
                                m_axesView->labelsGround(*pbc));
    paintSideStrip(painter, pbc->width(), hover(), m_settings, colors());
    paintRowLevelIn(painter, pbc->width());
    m_strips->matchRightStrip();
}

void TForm1::pbc1Paint(QPainter& painter) {
    m_axesView->paintRuler(painter, *pbc1, false, m_chartScale.get(), hoveredRowY());
    m_layerView->paintObjective(painter, pbc1->width(), false, analysis(),
                                m_axesView->labelsGround(*pbc1));
    paintSideStrip(painter, pbc1->width(), hover(), m_settings, colors());
    paintRowLevelIn(painter, pbc1->width());
}

// ---- Theme ----

void TForm1::aDarkToggled() {
    m_theme.setDark(aDark->isChecked());
    applyTheme();
}

// The desktop's palette is inherited, not set, so that the window follows it as it did. The
// report keeps the button face it has in every theme; the chart panel and the strips show the
// chart's ground wherever nothing is painted. The hint goes and comes back in the new colours.
void TForm1::applyTheme() {
    const QPalette palette = m_theme.desktopPalette() ? QPalette() : m_theme.palette();
    for (QWidget* window : std::initializer_list<QWidget*>{this, m_helpWindow, m_aboutBox})
        if (window)
            window->setPalette(palette);
    QPalette report = Memo1->palette();
    report.setColor(QPalette::Base, this->palette().color(QPalette::Button));
    Memo1->setPalette(report);
    for (QWidget* ground : std::initializer_list<QWidget*>{Panel2, pb1, pb, pbc, pbc1}) {
        QPalette chart = ground->palette();
        chart.setColor(QPalette::Window, colors().ground);
        ground->setPalette(chart);
    }
    colorGrid(sg);
    destroyHint();
    sg->viewport()->update();
    invalidateStrips();
}

void TForm1::colorGrid(StringGrid* grid) const {
    grid->setColor(colors().grid);
    grid->setOverviewColors({colors().ground, colors().rising, colors().falling});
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
        QString hint = CellHint();
        if (hint.isEmpty() && cell.col < FColumns.Count()) {
            FHotColumn = &FColumns.GetPoint(cell.col);
            hint = columnText(*FHotColumn, m_settings);
        }
        hint = withRowLevel(hint);
        // The layers tell what happened in the cell after the cell's own lines.
        if (!hint.isEmpty() && analysis())
            hint = appendHintLines(
                hint, layerHintLines(*analysis(), cell.col, cell.row, rect.size(), layers()));
        // The row's volume at price comes last, below every line about the cell.
        if (!hint.isEmpty() && m_layerView->volumesShown())
            hint = appendHintLines(hint, {volumeHintLine(m_chart.volumes, cell.row, m_settings)});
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
                        .quoteFile = m_chartFile,
                        .title = chartTitle()};
}

QString TForm1::chartTitle() const {
    if (FPoints.Count() == 0)
        return {};
    const ChartTitleParts parts{
        .instrument = m_instrument,
        .box = eBox->text().toStdString(),
        .reversal = eReverse->text().toStdString(),
        .method = m_chart.method.value_or(ChartMethod()),
        .firstStamp = displayText(FPoints.GetPoint(0).Stamp.view()).toStdString(),
        .lastStamp = displayText(FPoints.GetPoint(FPoints.Count() - 1).Stamp.view()).toStdString()};
    return QString::fromStdString(borvel::chartTitle(parts));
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

void TForm1::aPrintExecute() {
    m_exporter->print(exportSource());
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
