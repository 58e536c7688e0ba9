// File > Print...: the preview's pages, printed to a PDF file: a chart that fits a page at a
// legible cell size fills one page with its aspect kept; a far larger one is cut into pages of
// legible cells, each showing marks; a window without a chart refuses as the exports do.

#include "CellColors.h"
#include "Errors.h"
#include "FakeDialogs.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace borvel;

namespace {

// The PDF's pages, each a /Page object.
int pageCount(const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(file.readAll())
                   .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// The pages of the PDF rendered by Ghostscript at the resolution, none where it is not
// installed.
QList<QImage> renderedPages(const QString& pdf, const QString& folder, int dpi) {
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return {};
    QProcess render;
    render.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m",
                      QStringLiteral("-r%1").arg(dpi),
                      QStringLiteral("-sOutputFile=%1/page%03d.png").arg(folder), pdf});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    QList<QImage> pages;
    for (const QString& name : QDir(folder).entryList({"page*.png"}, QDir::Files, QDir::Name))
        pages << QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_RGB32);
    return pages;
}

bool near(QRgb pixel, const QColor& color) {
    return std::abs(qRed(pixel) - color.red()) <= 4 &&
           std::abs(qGreen(pixel) - color.green()) <= 4 &&
           std::abs(qBlue(pixel) - color.blue()) <= 4;
}

// The smallest rectangle that holds every pixel of the marks' fills.
QRect marksArea(const QImage& page) {
    QRect area;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (near(page.pixel(x, y), RisingCellColor) || near(page.pixel(x, y), FallingCellColor))
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

class TestChartPrint : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aChartThatFitsFillsOnePage();
    void aFarLargerChartIsCutIntoLegiblePages();
    void withoutAChartPrintRefuses();

private:
    QString path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    void print();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestChartPrint::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<FakeDialogs>();
    m_dialogs->printFile = path("chart.pdf");
    m_form = std::make_unique<TForm1>(*m_dialogs, FormatSettings{});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestChartPrint::cleanup() {
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestChartPrint::print() {
    m_form->findChild<QAction*>("aPrint")->trigger();
    QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->texts().join('\n')));
    QCOMPARE(m_dialogs->printPreviews, 1);
    QVERIFY(QFileInfo(path("chart.pdf")).size() > 0);
}

// The chart of the layers' fixture is small: one page, the picture scaled up to the page's width
// or height with the chart's aspect kept.
void TestChartPrint::aChartThatFitsFillsOnePage() {
    m_form->openFile(QByteArrayLiteral(BORVEL_GUI_FIXTURES "/layers.txt"));
    m_form->applyParams(QStringLiteral("1"), QStringLiteral("3"), 10);
    print();
    QCOMPARE(pageCount(path("chart.pdf")), 1);
    const QList<QImage> pages = renderedPages(path("chart.pdf"), m_dir->path(), 72);
    if (pages.isEmpty())
        QSKIP("Ghostscript renders no pages here");
    QCOMPARE(pages.size(), 1);
    const QImage& page = pages.front();
    QRect inked;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                inked |= QRect(x, y, 1, 1);
    QVERIFY2(inked.width() > page.width() * 0.8 || inked.height() > page.height() * 0.8,
             qPrintable(QStringLiteral("%1 x %2").arg(inked.width()).arg(inked.height())));
    // The marks of the first and last columns and of the top and bottom rows bound the area of
    // the marks, which keeps the cells square.
    const QRect marks = marksArea(page);
    const StringGrid& grid = *m_form->grid();
    const double across = double(marks.width()) / grid.ColCount();
    const double down = double(marks.height()) / grid.RowCount();
    QVERIFY2(std::abs(across / down - 1) < 0.1,
             qPrintable(QStringLiteral("%1 x %2").arg(across).arg(down)));
}

// The sample's chart at magnitude 3 is hundreds of columns wide: the pages hold a part each,
// every page shows marks, and its cells are 1.5 mm wide: side by side the pages' marks are as wide
// as all columns at that size.
void TestChartPrint::aFarLargerChartIsCutIntoLegiblePages() {
    m_form->openFile(QByteArrayLiteral(BORVEL_SAMPLE));
    m_form->applyParams(QStringLiteral("2"), QStringLiteral("6"), 3);
    const int columns = m_form->grid()->ColCount();
    QVERIFY(columns > 300);
    print();
    const int pages = pageCount(path("chart.pdf"));
    QVERIFY2(pages >= int(std::ceil(columns * 1.5 / 210)), qPrintable(QString::number(pages)));
    const int dpi = 72;
    const QList<QImage> rendered = renderedPages(path("chart.pdf"), m_dir->path(), dpi);
    if (rendered.isEmpty())
        QSKIP("Ghostscript renders no pages here");
    QCOMPARE(rendered.size(), pages);
    // The parts of the same columns lie one above the other: their widths count for each, and
    // the sum is at least that of all columns side by side.
    int markedWidth = 0;
    for (const QImage& page : rendered) {
        const QRect marks = marksArea(page);
        QVERIFY(!marks.isEmpty());
        markedWidth += marks.width();
    }
    const double legibleCell = 1.5 / 25.4 * dpi;
    QVERIFY2(markedWidth > columns * legibleCell * 0.9,
             qPrintable(QStringLiteral("%1 of %2").arg(markedWidth).arg(columns * legibleCell)));
}

void TestChartPrint::withoutAChartPrintRefuses() {
    m_form->findChild<QAction*>("aPrint")->trigger();
    QCOMPARE(m_dialogs->printPreviews, 0);
    QCOMPARE(m_dialogs->texts().size(), 1);
    QVERIFY(m_dialogs->texts().front().startsWith("There is no chart to export"));
    QVERIFY(!QFile::exists(path("chart.pdf")));
}

QTEST_MAIN(TestChartPrint)
#include "test_chart_print.moc"
