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
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIODevice>
#include <QPainter>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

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

// The smallest cell on paper that shows its mark plainly, in millimetres, and the size of the
// title that heads a page, in points.
constexpr double LegibleCellMillimetres = 1.5;
constexpr double TitlePoints = 9;

// The scale at which the picture fills the page, its aspect kept.
double fillingScale(const ChartPicture& picture, QSizeF page) {
    return std::min(page.width() / double(picture.width()),
                    page.height() / double(picture.height()));
}

// The first and the last row of the columns' marks; none when they hold none.
std::optional<std::pair<int, int>> markedRows(const CellStore& cells, int firstCol, int lastCol) {
    std::optional<std::pair<int, int>> rows;
    for (int col = firstCol; col <= lastCol; ++col)
        for (const CellRun& run : cells.runs(col)) {
            if (run.mark == Mark::None)
                continue;
            rows = rows ? std::pair(std::min(rows->first, int{run.firstRow}),
                                    std::max(rows->second, int{run.lastRow}))
                        : std::pair(int{run.firstRow}, int{run.lastRow});
        }
    return rows;
}

// The parts of whole of cols columns (fewer at its end) and, within the rows where those
// columns have marks, of rows rows each: the parts of the first columns first, top down. The
// rows without marks above and below a part's marks are left out.
std::vector<GridGeometry::CellRange>
partsWithMarks(const CellStore& cells, const GridGeometry::CellRange& whole, int cols, int rows) {
    std::vector<GridGeometry::CellRange> parts;
    for (qint64 first = whole.firstCol; first <= whole.lastCol; first += cols) {
        const auto firstCol = static_cast<int>(first);
        const auto lastCol = static_cast<int>(std::min<qint64>(first + cols - 1, whole.lastCol));
        const std::optional<std::pair<int, int>> marked = markedRows(cells, firstCol, lastCol);
        if (!marked)
            continue;
        for (qint64 row = marked->first; row <= marked->second; row += rows)
            parts.push_back({firstCol, lastCol, static_cast<int>(row),
                             static_cast<int>(std::min<qint64>(row + rows - 1, marked->second))});
    }
    return parts;
}

[[noreturn]] void cannotPrint(const char* reason) {
    throw EFileError(std::string("Cannot print the chart: ") + reason);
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

void ChartExporter::print(const ExportSource& chart) {
    requireChart(chart);
    m_dialogs.previewPrint(&m_window,
                           [this, &chart](QPrinter& printer) { printPages(printer, chart); });
}

// The title heads each page in a print size of its own, above the picture, so that a long title
// does not shrink the cells of a part. The parts are cut by the whole picture's room beside and
// around its cells (the scale, the margins and the stamps), which no part's exceeds by much:
// each part is scaled down to its page where it would run past it.
void ChartExporter::printPages(QPrinter& printer, const ExportSource& chart) {
    requireChart(chart);
    const QScopedValueRollback painting(m_paintingPicture, true);
    QFont titleFont = chart.font;
    titleFont.setBold(true);
    titleFont.setPointSizeF(TitlePoints);
    const QFontMetricsF title(titleFont, &printer);
    const QSizeF paper = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const QSizeF page(paper.width(), paper.height() - 1.5 * title.height());
    const int cell = chart.magnitude;
    const double legibleScale = LegibleCellMillimetres / 25.4 * printer.resolution() / cell;
    const GridGeometry::CellRange whole = wholeChart(chart.grid);
    const auto untitled = [&](const GridGeometry::CellRange& range) {
        ChartPicture shown = picture(chart, range, cell);
        shown.setTitle(QString());
        return shown;
    };
    const ChartPicture all = untitled(whole);
    std::vector<GridGeometry::CellRange> parts{whole};
    const bool onePage = fillingScale(all, page) >= legibleScale;
    if (!onePage) {
        const double around =
            double(all.width()) - double(whole.lastCol - whole.firstCol + 1) * cell;
        const double above =
            double(all.height()) - double(whole.lastRow - whole.firstRow + 1) * cell;
        const auto cellsIn = [&](double pagePixels, double besides) {
            return static_cast<int>(
                std::clamp(std::floor((pagePixels / legibleScale - besides) / cell), 1.0, 1e9));
        };
        parts = partsWithMarks(chart.cells, whole, cellsIn(page.width(), around),
                               cellsIn(page.height(), above));
        if (parts.empty())
            parts = {whole};
    }
    QPainter painter;
    if (!painter.begin(&printer))
        cannotPrint("the printer could not be started");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && !printer.newPage())
            cannotPrint("the printer gave no next page");
        const QString heading = parts.size() == 1 ? chart.title
                                                  : QStringLiteral("%1 | page %2 of %3")
                                                        .arg(chart.title)
                                                        .arg(i + 1)
                                                        .arg(parts.size());
        painter.setFont(titleFont);
        painter.setPen(m_theme.colors().text);
        painter.fillRect(QRectF(QPointF(0, 0), paper), m_theme.colors().ground);
        painter.drawText(QPointF(0, title.ascent()),
                         title.elidedText(heading, Qt::ElideRight, paper.width()));
        const ChartPicture shown = untitled(parts[i]);
        const double scale =
            onePage ? fillingScale(shown, page) : std::min(legibleScale, fillingScale(shown, page));
        painter.save();
        painter.translate(0, paper.height() - page.height());
        painter.scale(scale, scale);
        shown.paint(painter);
        painter.restore();
    }
    if (!painter.end())
        cannotPrint("the printer could not finish the pages");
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
