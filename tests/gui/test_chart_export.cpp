// The chart's exports: the image files and their picture, the columns as CSV, the clipboard, a
// chart too large for one image, and writes that fail without leaving a half file behind.

#include "AnalysisLayers.h"
#include "BoxMethodDialog.h"
#include "ChartExport.h"
#include "ChartPicture.h"
#include "ColumnBuilder.h"
#include "ColumnCsv.h"
#include "Errors.h"
#include "FakeDialogs.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace borvel;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeText(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Two quotes far apart: with a box of 0.01 the chart has 20,002 rows, more than one image holds
// at any magnitude; with 0.02, 10,002 rows, which fit at magnitude 1.
QByteArray tallQuotes() {
    return "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n"
           "20240102;100000;100;100;100;100;1\n"
           "20240102;100100;300;300;300;300;1\n";
}

// Lifts the limit on the size of the files this process writes when it goes out of scope; a
// write past the limit then fails as on a full disk, for root as for anyone.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestChartExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pngHoldsTheWholeChartWithScaleAndStamps();
    void svgAndPdfDescribeThePicture();
    void objectiveTicksThePictureScale_data();
    void objectiveTicksThePictureScale();
    void csvReadsBackAsTheColumns();
    void copiedChartIsTheVisibleCellsAsPainted();
    void tooLargeChartAsksAndExportsWhatWasChosen_data();
    void tooLargeChartAsksAndExportsWhatWasChosen();
    void headlessExportOfATooLargeChartFails();
    void failedWritesLeaveNoHalfFile_data();
    void failedWritesLeaveNoHalfFile();
    void fullDiskKeepsTheOldFile();
    void aFailureAtTheLastBytesKeepsTheOldFile_data();
    void aFailureAtTheLastBytesKeepsTheOldFile();
    void aDeviceThatRefusesTheFlushNamesTheReason();
    void cancelledDialogWritesNothing();
    void nothingToExportSaysSo();
    void titleNamesTheChartAboveTheCells();

private:
    QString path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    void openSample();
    void openTall(const char* box);
    ChartPicture wholePicture() const;
    void setLayers(bool on);
    QStringList leftovers() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestChartExport::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, FormatSettings{});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestChartExport::cleanup() {
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestChartExport::openSample() {
    m_form->openFile(QByteArrayLiteral(BORVEL_SAMPLE));
    QVERIFY(m_form->columns().Count() > 10);
}

void TestChartExport::openTall(const char* box) {
    writeText(path("tall.txt"), tallQuotes());
    m_form->openFile(QFile::encodeName(path("tall.txt")));
    m_form->applyParams(QString::fromLatin1(box), QStringLiteral("0.03"), std::nullopt);
    QVERIFY(m_form->grid()->RowCount() > 10000);
}

ChartPicture TestChartExport::wholePicture() const {
    const StringGrid& grid = *m_form->grid();
    const int magnitude = grid.DefaultColWidth();
    ChartPicture picture(grid, m_form->columns(), chartScale(m_form->points(), m_form->box()),
                         FormatSettings{}, {0, grid.ColCount() - 1, 0, grid.RowCount() - 1},
                         QSize(magnitude, magnitude), m_form->font());
    // The exports write the chart's title above the cells.
    picture.setTitle(m_form->chartTitle());
    return picture;
}

void TestChartExport::setLayers(bool on) {
    for (const char* name : {"aSignals", "aTrendLines", "aObjectives", "aMonthMarkers"})
        m_form->findChild<QAction*>(name)->setChecked(on);
}

// The files in the export folder besides those the test made: a temporary file left behind
// would show here.
QStringList TestChartExport::leftovers() const {
    QStringList names = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("tall.txt"));
    return names;
}

// The image is the picture's size; its cells are the chart's marks in their colours, on the
// rows and columns the grid has them, right of the scale and above the stamps.
void TestChartExport::pngHoldsTheWholeChartWithScaleAndStamps() {
    openSample();
    // The analysis layers drawn over the cells go into the picture as they are on screen; the
    // marks alone are checked with the layers off.
    m_form->exportChartImage(path("layers.png"));
    setLayers(false);
    m_form->exportChartImage(path("chart.png"));
    QVERIFY(QImage(path("layers.png")) != QImage(path("chart.png")));
    const QImage image(path("chart.png"));
    QVERIFY(!image.isNull());
    const ChartPicture picture = wholePicture();
    QCOMPARE(image.size(), QSize(int(picture.width()), int(picture.height())));
    const StringGrid& grid = *m_form->grid();
    const int cell = grid.DefaultColWidth();
    QVERIFY(image.width() > grid.ColCount() * cell + 40);
    QVERIFY(image.height() > grid.RowCount() * cell + 40);

    // Where the cells start: the scale's texts are black on white, so the leftmost pixel of the
    // first column's colour is that column's left edge, and the topmost one there the top of
    // its first mark.
    const CellStore& store = m_form->cells().store();
    const CellRun first = store.runs(0).front();
    const QColor up(160, 255, 160);
    const QColor down(255, 160, 160);
    const QColor firstColour = first.mark == Mark::Up ? up : down;
    int left = -1;
    int top = -1;
    for (int x = 0; x < image.width() / 2 && top < 0; ++x)
        for (int y = 0; y < image.height() && top < 0; ++y)
            if (image.pixelColor(x, y) == firstColour) {
                left = x;
                top = y - first.firstRow * cell;
            }
    QVERIFY2(left > 20, "the price scale stands left of the cells");
    for (int col = 0; col < grid.ColCount(); col += 7) {
        for (const CellRun& run : store.runs(col)) {
            const QPoint centre(left + col * cell + cell / 2, top + run.firstRow * cell + cell / 2);
            QCOMPARE(image.pixelColor(centre), run.mark == Mark::Up ? up : down);
        }
    }
    // Above the first mark of the first column the cells are white.
    QCOMPARE(image.pixelColor(left + cell / 2, top + cell / 2 - cell), QColor(Qt::white));
    // Text in the scale and below the cells.
    const auto hasDark = [&image](QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    QVERIFY(hasDark(QRect(0, top, left - 4, 20)));
    QVERIFY(hasDark(QRect(left, top + grid.RowCount() * cell + 4, 20, 40)));
}

void TestChartExport::svgAndPdfDescribeThePicture() {
    openSample();
    const ChartPicture picture = wholePicture();
    m_form->exportChartImage(path("chart.svg"));
    QXmlStreamReader svg(readAll(path("chart.svg")));
    int rects = 0;
    QString viewBox;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (svg.name() == QLatin1String("svg")) {
            viewBox = svg.attributes().value("viewBox").toString();
        }
        rects += svg.name() == QLatin1String("rect");
    }
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QCOMPARE(viewBox, QStringLiteral("0 0 %1 %2").arg(picture.width()).arg(picture.height()));
    QVERIFY(rects > m_form->grid()->ColCount());

    m_form->exportChartImage(path("chart.pdf"));
    const QByteArray pdf = readAll(path("chart.pdf"));
    QVERIFY(pdf.startsWith("%PDF-"));
    // One page, one point per pixel of the picture.
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch page = mediaBox.match(QString::fromLatin1(pdf));
    QVERIFY(page.hasMatch());
    QCOMPARE(page.captured(1).toDouble(), double(picture.width()));
    QCOMPARE(page.captured(2).toDouble(), double(picture.height()));
}

void TestChartExport::objectiveTicksThePictureScale_data() {
    QTest::addColumn<bool>("on");
    QTest::newRow("objectives on") << true;
    QTest::newRow("objectives off") << false;
}

// The chart of the layers' fixture has a vertical count aiming at row 5: the scale ticks that
// row at the cells' edge, as the left ruler does on screen, while the layer is on.
void TestChartExport::objectiveTicksThePictureScale() {
    QFETCH(bool, on);
    m_form->openFile(QByteArrayLiteral(BORVEL_GUI_FIXTURES "/layers.txt"));
    m_form->applyParams(QStringLiteral("1"), QStringLiteral("3"), 10);
    m_form->findChild<QAction*>("aObjectives")->setChecked(on);
    m_form->exportChartImage(path("chart.png"));
    const QImage image(path("chart.png"));
    const ChartPicture picture = wholePicture();
    const int y = *picture.rowCentre(5);
    QCOMPARE(image.pixelColor(picture.scaleWidth() - 1, y) == SupportLineColor, on);
    QCOMPARE(image.pixelColor(picture.scaleWidth() - 1, y + 2), QColor(Qt::white));
}

void TestChartExport::csvReadsBackAsTheColumns() {
    openSample();
    m_dialogs->saveAnswer = path("columns.csv");
    m_form->findChild<QAction*>("aExportCsv")->trigger();
    QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->texts().join('\n')));
    const QList<QByteArray> lines = readAll(path("columns.csv")).split('\n');
    const ColumnList& columns = m_form->columns();
    QCOMPARE(lines.size(), columns.Count() + 2); // the header, a line per column, the last end
    QCOMPARE(lines.front(), QByteArray(ColumnCsvHeader.data()) + "\r");
    for (int c : {0, columns.Count() / 2, columns.Count() - 1}) {
        const QList<QByteArray> fields = lines.at(c + 1).chopped(1).split(',');
        QCOMPARE(fields.size(), 12);
        QCOMPARE(fields.at(0).toInt(), c);
        QCOMPARE(fields.at(2), QByteArray(columns.GetPoint(c).TrendStart.view().data(),
                                          columns.GetPoint(c).TrendStart.view().size()));
        QCOMPARE(fields.at(7).toDouble(), columns.GetPoint(c).Close);
        QVERIFY(fields.at(10).toDouble() <= fields.at(9).toDouble());
        QVERIFY(fields.at(11).toInt() > 0);
    }
}

// The clipboard gets the cells in view as the grid paints them (the current cell aside, which a
// picture does not show), with the scale left of them.
void TestChartExport::copiedChartIsTheVisibleCellsAsPainted() {
    openSample();
    StringGrid& grid = *m_form->grid();
    grid.setTopLeft(10, 20);
    QTest::keyClick(m_form.get(), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    const QImage screen = grid.viewport()->grab().toImage();
    const int cell = grid.DefaultColWidth();
    const QSize shown(grid.VisibleColCount() * cell, grid.VisibleRowCount() * cell);
    QVERIFY(copied.width() > shown.width() && copied.height() > shown.height());
    // The place in the picture where the screen's cells match best.
    const auto differing = [&](QPoint origin) {
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += copied.pixel(origin + QPoint(x, y)) != screen.pixel(x, y);
        return count;
    };
    QPoint best;
    int fewest = shown.width() * shown.height();
    for (int y = 0; y <= std::min(10, copied.height() - shown.height()); ++y)
        for (int x = 0; x <= copied.width() - shown.width(); ++x)
            if (const int count = differing(QPoint(x, y)); count < fewest) {
                fewest = count;
                best = QPoint(x, y);
            }
    // Only the current cell, which the screen marks, may differ.
    QVERIFY2(fewest <= cell * cell, qPrintable(QString::number(fewest)));
    QVERIFY2(best.x() > 20, "the price scale stands left of the cells");
}

void TestChartExport::tooLargeChartAsksAndExportsWhatWasChosen_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("offered"); // the magnitude offered, 0 for none
    QTest::addColumn<bool>("written");
    QTest::newRow("smaller magnitude")
        << "0.02" << int(TooLargeChoice::SmallerMagnitude) << 1 << true;
    QTest::newRow("visible part") << "0.01" << int(TooLargeChoice::VisibleOnly) << 0 << true;
    QTest::newRow("cancelled") << "0.02" << int(TooLargeChoice::Cancel) << 1 << false;
}

void TestChartExport::tooLargeChartAsksAndExportsWhatWasChosen() {
    QFETCH(QString, box);
    QFETCH(int, answer);
    QFETCH(int, offered);
    QFETCH(bool, written);
    openTall(box.toLatin1().constData());
    m_dialogs->saveAnswer = path("chart.png");
    m_dialogs->tooLargeAnswer = TooLargeChoice(answer);
    m_form->findChild<QAction*>("aExportImage")->trigger();
    QCOMPARE(m_dialogs->tooLargeQuestions.size(), 1);
    QVERIFY2(m_dialogs->tooLargeQuestions.front().contains("16384"),
             qPrintable(m_dialogs->tooLargeQuestions[0]));
    QCOMPARE(m_dialogs->offeredMagnitudes.front(), offered);
    QCOMPARE(QFile::exists(path("chart.png")), written);
    QVERIFY(m_dialogs->texts().isEmpty());
    if (!written)
        return;
    const QImage image(path("chart.png"));
    QVERIFY(image.height() <= MaxImageSide && image.width() <= MaxImageSide);
    const StringGrid& grid = *m_form->grid();
    if (TooLargeChoice(answer) == TooLargeChoice::VisibleOnly)
        QVERIFY(image.height() < grid.viewport()->height() + 200);
    else
        QVERIFY(image.height() > grid.RowCount());
    // The status bar says what was exported.
    QVERIFY(!m_form->findChild<QStatusBar*>("stb")->currentMessage().isEmpty());
}

void TestChartExport::headlessExportOfATooLargeChartFails() {
    openTall("0.01");
    try {
        m_form->exportChartImage(path("chart.png"));
        QFAIL("no error");
    } catch (const EFileError& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains("smaller magnitude"), error.what());
    }
    QVERIFY(leftovers().isEmpty());
}

void TestChartExport::failedWritesLeaveNoHalfFile_data() {
    QTest::addColumn<QString>("target"); // relative to the export folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing/chart.png"
                                    << "No such file or directory";
    QTest::newRow("a folder in the file's place") << "chart.png"
                                                  << "directory";
    QTest::newRow("unknown suffix") << "chart.jpg"
                                    << ".png, .svg nor .pdf";
}

// The error names the file and the reason; nothing is left in the folder but what was there.
void TestChartExport::failedWritesLeaveNoHalfFile() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    openSample();
    if (target == QLatin1String("chart.png"))
        QVERIFY(QDir(m_dir->path()).mkdir(target));
    const QStringList before = leftovers();
    m_dialogs->saveAnswer = m_dir->filePath(target);
    m_form->findChild<QAction*>("aExportImage")->trigger();
    QCOMPARE(m_dialogs->texts().size(), 1);
    const QString error = m_dialogs->texts().front();
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write \"%1\": ").arg(m_dir->filePath(target))),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(leftovers(), before);
}

// A write that fails part way, through a full disk or an error of the writer, keeps the file it
// was to replace.
void TestChartExport::fullDiskKeepsTheOldFile() {
    openSample();
    const QString target = path("chart.png");
    writeText(target, "old picture");
    {
        const FileSizeLimit limit(4096);
        try {
            m_form->exportChartImage(target);
            QFAIL("no error");
        } catch (const EFileError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith("Cannot write"), error.what());
        }
    }
    QCOMPARE(readAll(target), QByteArray("old picture"));
    QCOMPARE(leftovers(), QStringList{"chart.png"});

    try {
        writeFileAtomically(target, [](QIODevice& device) {
            device.write("half");
            throw EFileError("stopped");
        });
        QFAIL("no error");
    } catch (const EFileError& error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("stopped"));
    }
    QCOMPARE(readAll(target), QByteArray("old picture"));
    QCOMPARE(leftovers(), QStringList{"chart.png"});
}

void TestChartExport::aFailureAtTheLastBytesKeepsTheOldFile_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << "aExportImage"
                         << "chart.png";
    QTest::newRow("SVG") << "aExportImage"
                         << "chart.svg";
    QTest::newRow("PDF") << "aExportImage"
                         << "chart.pdf";
    QTest::newRow("CSV") << "aExportCsv"
                         << "columns.csv";
}

// The disk fills up just before the export's end, where the last bytes wait in the file's
// buffer: the export fails with the system's reason and the old file stays whole. The commit
// took such a write for a success, and the window said "Exported" over a short file.
void TestChartExport::aFailureAtTheLastBytesKeepsTheOldFile() {
    QFETCH(QString, action);
    QFETCH(QString, name);
    openSample();
    const QString target = m_dir->filePath(name);
    m_dialogs->saveAnswer = target;
    m_form->findChild<QAction*>(action)->trigger();
    QVERIFY(m_dialogs->texts().isEmpty());
    const qint64 size = QFileInfo(target).size();
    QVERIFY(size > 100);
    writeText(target, "old file");
    m_form->statusBar()->clearMessage();
    {
        const FileSizeLimit limit(static_cast<rlim_t>(size - 10));
        m_form->findChild<QAction*>(action)->trigger();
    }
    QCOMPARE(m_dialogs->texts(),
             QStringList{QStringLiteral("Cannot write \"%1\": File too large.").arg(target)});
    QVERIFY(!m_form->statusBar()->currentMessage().startsWith(QStringLiteral("Exported")));
    QCOMPARE(readAll(target), QByteArray("old file"));
    QCOMPARE(leftovers(), QStringList{name});
}

// A full disk refuses the bytes only when they leave the buffer; the check names its reason.
void TestChartExport::aDeviceThatRefusesTheFlushNamesTheReason() {
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("no /dev/full");
    QCOMPARE(full.write("a few bytes"), 11);
    try {
        requireWritten(full, QStringLiteral("chart.png"));
        QFAIL("no error");
    } catch (const EFileError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Cannot write \"chart.png\": No space left on device"));
    }
}

// The dialogs propose the quote file's name, in its folder.
void TestChartExport::cancelledDialogWritesNothing() {
    openSample();
    for (const char* name : {"aExportImage", "aExportCsv"})
        m_form->findChild<QAction*>(name)->trigger();
    QVERIFY(m_dialogs->texts().isEmpty());
    const QString sample = QFileInfo(QStringLiteral(BORVEL_SAMPLE)).absolutePath();
    QCOMPARE(m_dialogs->saveProposals,
             QStringList({sample + "/quotes.png", sample + "/quotes.csv"}));
    QVERIFY(leftovers().isEmpty());
}

void TestChartExport::nothingToExportSaysSo() {
    m_dialogs->saveAnswer = path("chart.png");
    for (const char* name : {"aExportImage", "aExportCsv", "aCopyChart"})
        m_form->findChild<QAction*>(name)->trigger();
    QCOMPARE(m_dialogs->texts().size(), 3);
    QVERIFY(m_dialogs->texts().front().startsWith("There is no chart to export"));
    QVERIFY(leftovers().isEmpty());
}

// The picture of an export starts with the title line: the file's name, the box and reversal
// the chart was built with, its method and the points' range; the cells follow below it.
void TestChartExport::titleNamesTheChartAboveTheCells() {
    openSample();
    m_form->applyParams(QStringLiteral("2"), QStringLiteral("6"), std::nullopt);
    QCOMPARE(m_form->chartTitle(),
             QStringLiteral("quotes | box 2, reversal 6 | Box method: fixed | "
                            "20240102 100000 - 20240109 161400"));
    m_form->exportChartImage(path("chart.png"));
    const QImage image(path("chart.png"));
    ChartPicture untitled = wholePicture();
    untitled.setTitle(QString());
    const int band = int(image.height() - untitled.height());
    QVERIFY2(band >= QFontMetrics(m_form->font()).height(), qPrintable(QString::number(band)));
    QCOMPARE(image.width(), int(untitled.width()));
    // The title's text is in the band, left-aligned, and ends well before the picture's edge.
    const auto darkIn = [&image](QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(image.pixel(x, y)) < 100;
        return count;
    };
    QVERIFY(darkIn(QRect(0, 0, 40, band)) > 10);
    QCOMPARE(darkIn(QRect(image.width() - 40, 0, 40, band)), 0);
    QCOMPARE(*wholePicture().rowCentre(0), *untitled.rowCentre(0) + band);

    // By a method: its name as the status bar says it, and the box of the chart's first row.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<BoxMethodDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* method = dialog->findChild<QComboBox*>("cbBoxMethod");
        method->setCurrentIndex(method->findText(QStringLiteral("percent")));
        dialog->findChild<QLineEdit*>("ePercent")->setText(QStringLiteral("0.1"));
        dialog->accept();
    });
    m_form->findChild<QAction*>("aBoxMethod")->trigger();
    const QString box = m_form->findChild<QLineEdit*>("eBox")->text();
    QCOMPARE(m_form->chartTitle(),
             QStringLiteral("quotes | box %1, reversal 3 | Box method: percent 0.1%, reversal 3 "
                            "boxes | 20240102 100000 - 20240109 161400")
                 .arg(box));
    QVERIFY(box != QStringLiteral("2"));
}

QTEST_MAIN(TestChartExport)
#include "test_chart_export.moc"
