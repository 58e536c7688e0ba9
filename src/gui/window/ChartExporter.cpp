#include "ChartExporter.h"

#include "AnalysisLayers.h"
#include "ChartExport.h"
#include "ChartTheme.h"
#include "ColumnCsv.h"
#include "Errors.h"
#include "MainForm.h"
#include "StringGrid.h"
#include "UserDialogs.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QScopedValueRollback>
#include <QStatusBar>

#include <algorithm>

namespace borvel {

namespace {

GridGeometry::CellRange wholeChart(const StringGrid& grid) {
    return {0, grid.ColCount() - 1, 0, grid.RowCount() - 1};
}

// The cells that the viewport shows, wholly or in part.
GridGeometry::CellRange visibleCells(const StringGrid& grid) {
    const QSize view = grid.viewport()->size();
    const auto last = [](int first, int pixels, int cell, int count) {
        return std::min<qint64>(count - 1, first + (qint64{pixels} + cell - 1) / cell - 1);
    };
    GridGeometry::CellRange range{grid.LeftCol(), 0, grid.TopRow(), 0};
    range.lastCol = static_cast<int>(
        std::max<qint64>(range.firstCol, last(range.firstCol, view.width(), grid.DefaultColWidth(),
                                              grid.ColCount())));
    range.lastRow = static_cast<int>(
        std::max<qint64>(range.firstRow, last(range.firstRow, view.height(),
                                              grid.DefaultRowHeight(), grid.RowCount())));
    return range;
}

// An export is proposed beside the quote file, under its name.
QString exportProposal(const ExportSource& chart, const QString& suffix) {
    const QFileInfo file(chart.quoteFile);
    return file.dir().filePath(file.completeBaseName() + suffix);
}

void requireChart(const ExportSource& chart) {
    if (!chart.scale || chart.columns.Count() == 0)
        throw EFileError("There is no chart to export: open a quote file first");
}

} // namespace

ChartExporter::ChartExporter(QWidget& window, UserDialogs& dialogs, QStatusBar& statusBar,
                             const FormatSettings& settings, const ChartTheme& theme)
    : m_window(window), m_dialogs(dialogs), m_statusBar(statusBar), m_settings(settings),
      m_theme(theme) {}

// The objective's tick, which the left ruler shows on screen, goes into the picture's scale, the
// chart's title above it.
ChartPicture ChartExporter::picture(const ExportSource& chart, const GridGeometry::CellRange& range,
                                    int cellSize) const {
    ChartPicture shown(chart.grid, chart.columns, *chart.scale, m_settings, range,
                       QSize(cellSize, cellSize), chart.font);
    const ChartColors& colors = m_theme.colors();
    shown.setColors(colors);
    shown.setTitle(chart.title);
    const VerticalCount* count = chart.objective;
    if (const std::optional<int> y = count ? shown.rowCentre(count->targetRow) : std::nullopt)
        shown.setScaleOverHandler(
            [this, count, y = *y, &colors](QPainter& painter, int scaleWidth) {
                paintObjectiveTick(painter, scaleWidth, true, y, *count, m_settings, colors.ground,
                                   colors);
            });
    return shown;
}

int ChartExporter::largestMagnitudeFitting(const ExportSource& chart) const {
    for (int magnitude = chart.magnitude; magnitude >= MinMagnitude; --magnitude)
        if (fitsOneImage(picture(chart, wholeChart(chart.grid), magnitude)))
            return magnitude;
    return 0;
}

void ChartExporter::writePicture(const QString& path, const ChartPicture& shown) {
    const QScopedValueRollback painting(m_paintingPicture, true);
    writeChartImage(path, shown);
}

void ChartExporter::writeImage(const ExportSource& chart, const QString& path) {
    requireChart(chart);
    const ChartPicture whole = picture(chart, wholeChart(chart.grid), chart.magnitude);
    if (!fitsOneImage(whole))
        throw EFileError(QStringLiteral("The chart is %1 x %2 pixels at magnitude %3, more than "
                                        "%4 in a direction: choose a smaller magnitude")
                             .arg(whole.width())
                             .arg(whole.height())
                             .arg(chart.magnitude)
                             .arg(MaxImageSide)
                             .toStdString());
    writePicture(path, whole);
}

void ChartExporter::exportImage(const ExportSource& chart) {
    requireChart(chart);
    const QString path = m_dialogs.chooseSaveFile(
        &m_window, QStringLiteral("Export chart image"),
        QStringLiteral("PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf)"),
        exportProposal(chart, QStringLiteral(".png")));
    if (path.isEmpty())
        return;
    // A name of no known format is refused before the question about the chart's size.
    imageFormatFor(path);
    const int magnitude = chart.magnitude;
    const ChartPicture whole = picture(chart, wholeChart(chart.grid), magnitude);
    if (fitsOneImage(whole)) {
        writePicture(path, whole);
        m_statusBar.showMessage(QStringLiteral("Exported the chart to ") + path);
        return;
    }
    const int smaller = largestMagnitudeFitting(chart);
    const QString why = QStringLiteral("The whole chart is %1 x %2 pixels at magnitude %3, more "
                                       "than %4 pixels in a direction.")
                            .arg(whole.width())
                            .arg(whole.height())
                            .arg(magnitude)
                            .arg(MaxImageSide);
    switch (m_dialogs.askTooLarge(&m_window, why, smaller)) {
    case TooLargeChoice::SmallerMagnitude:
        writePicture(path, picture(chart, wholeChart(chart.grid), smaller));
        m_statusBar.showMessage(QStringLiteral("Exported the whole chart at magnitude %1 to %2")
                                    .arg(smaller)
                                    .arg(path));
        break;
    case TooLargeChoice::VisibleOnly:
        writePicture(path, picture(chart, visibleCells(chart.grid), magnitude));
        m_statusBar.showMessage(QStringLiteral("Exported the visible part of the chart to ") +
                                path);
        break;
    case TooLargeChoice::Cancel:
        break;
    }
}

void ChartExporter::exportCsv(const ExportSource& chart) {
    requireChart(chart);
    const QString path = m_dialogs.chooseSaveFile(
        &m_window, QStringLiteral("Export columns as CSV"), QStringLiteral("CSV files (*.csv)"),
        exportProposal(chart, QStringLiteral(".csv")));
    if (path.isEmpty())
        return;
    const std::string text = columnCsv(chart.columns, chart.cells, *chart.scale);
    writeFileAtomically(path, [&](QIODevice& device) { writeAll(device, text, path); });
    m_statusBar.showMessage(QStringLiteral("Exported the columns to ") + path);
}

void ChartExporter::copyVisible(const ExportSource& chart) {
    requireChart(chart);
    const QScopedValueRollback painting(m_paintingPicture, true);
    // The cells in view alone, to be pasted beside other texts: no title.
    ChartPicture visible = picture(chart, visibleCells(chart.grid), chart.magnitude);
    visible.setTitle(QString());
    QGuiApplication::clipboard()->setImage(chartImage(visible));
}

} // namespace borvel
