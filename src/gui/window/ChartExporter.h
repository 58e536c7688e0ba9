#pragma once
// The window's exports of the chart: its picture into an image file or onto the clipboard, its
// columns into a CSV file.

#include "ChartPicture.h"
#include "FormatSettings.h"
#include "GridGeometry.h"

#include <QFont>
#include <QString>

class QPrinter;
class QStatusBar;
class QWidget;

namespace borvel {

class CellStore;
class ChartTheme;
class PriceScale;
class StringGrid;
class UserDialogs;
struct VerticalCount;

// The chart that an export reads, as the window shows it when the export runs.
struct ExportSource {
    const StringGrid& grid;
    const ColumnList& columns;
    const CellStore& cells;
    const PriceScale* scale; // none without a chart
    // The objective whose tick the left ruler shows, which the picture's scale shows too.
    const VerticalCount* objective;
    int magnitude; // the cell size on screen
    QFont font;
    QString quoteFile; // the file the chart was built from, beside which exports are proposed
    QString title;     // the line above the pictures of exports and prints
};

// Runs the exports; every one of them refuses, with EFileError, a window without a chart.
class ChartExporter {
public:
    // window owns the dialogs; the status bar tells what was exported; the pictures are painted
    // in the theme's colours.
    ChartExporter(QWidget& window, UserDialogs& dialogs, QStatusBar& statusBar,
                  const FormatSettings& settings, const ChartTheme& theme);

    // Writes the whole chart into path (PNG, SVG or PDF by its suffix). A chart too large for one
    // image raises EFileError.
    void writeImage(const ExportSource& chart, const QString& path);
    // Asks for the file, and for a chart too large for one image whether to write it smaller or
    // only its visible part.
    void exportImage(const ExportSource& chart);
    void exportCsv(const ExportSource& chart);
    // The visible part of the chart onto the clipboard.
    void copyVisible(const ExportSource& chart);
    // The print preview of the whole chart, from which the user prints it.
    void print(const ExportSource& chart);
    // Paints the whole chart onto the printer's pages. It goes onto one page, scaled to it with
    // its aspect kept, below the title, when its cells are 1.5 mm wide there at least; a chart
    // far larger than a page is cut into parts of as many columns and rows as a page holds at
    // that cell size, each a page with its own scale and stamps below the title and the page's
    // number: the parts of the first columns
    // from the top row down, then those of the next columns. The rows above and below the marks
    // of a part's columns are left out.
    void printPages(QPrinter& printer, const ExportSource& chart);

    // A picture is being painted: the grid's cells show no current cell meanwhile.
    bool paintingPicture() const { return m_paintingPicture; }

private:
    ChartPicture picture(const ExportSource& chart, const GridGeometry::CellRange& range,
                         int cellSize) const;
    // The largest magnitude at which the whole chart fits one image, 0 for none.
    int largestMagnitudeFitting(const ExportSource& chart) const;
    void writePicture(const QString& path, const ChartPicture& picture);

    QWidget& m_window;
    UserDialogs& m_dialogs;
    QStatusBar& m_statusBar;
    const FormatSettings& m_settings;
    const ChartTheme& m_theme;
    bool m_paintingPicture = false;
};

} // namespace borvel
