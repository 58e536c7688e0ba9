// A full repaint of the main window, offscreen, for a tiny chart, a chart that just fills the
// grid, and a chart of 100,000 rows by 10,000 columns scrolled to its middle, each plain and
// with the mouse over a cell. The grid paints only its visible cells, so the big chart should
// cost what the filling one does; the repaints of the grid's cells alone and of its scroll bars
// alone tell where the time of a whole window goes. The analysis layers are timed on a chart of
// the same size whose visible part holds signals, a trend line and month markers: its repaint with
// every layer on against the same repaint with every layer off.

#include "ParallelTasks.h"
#include "StringGrid.h"
#include "TForm1.h"
#include "UserDialogs.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using namespace borvel;

namespace {

// The threads of the windows' loads and builds: BORVEL_THREADS, read at the start.
unsigned g_threads = 1;

// Answers the open dialog with one file; any message or error ends the run, since a chart that
// failed to build would make every figure meaningless.
class FakeDialogs : public UserDialogs {
public:
    QString answer;
    QString getOpenFileName(QWidget*) override { return answer; }
    void showMessage(QWidget*, const QString& text) override { fail(text); }
    void showError(QWidget*, const QString&, const QString& text) override { fail(text); }

private:
    [[noreturn]] static void fail(const QString& text) {
        std::fprintf(stderr, "bench_paint: the window reported \"%s\"\n", qPrintable(text));
        std::exit(EXIT_FAILURE);
    }
};

// Counts the paint events that reach each watched widget.
class PaintCounter : public QObject {
public:
    int grid = 0;
    int strips = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++(watched->objectName().startsWith(QLatin1String("pb")) ? strips : grid);
        return false;
    }
};

constexpr int Box = 1;
// The rulers are made as wide as the widest close of a chart: every chart's closes have six
// digits, so that the grids of all windows are equally wide.
constexpr int Low = 100'000;

// A zigzag between two closes that lie rows - 2 boxes apart: with a box of 1 and a reversal of 3
// every point starts a new column that runs through almost all rows, so the chart holds one run
// per column while nearly every cell is marked.
void writeZigzag(const QString& path, int cols, int rows) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    QTextStream out(&file);
    out << "Date;Time;Open;High;Low;Close;Volume\n";
    const int high = Low + (rows - 2) * Box;
    int previous = Low;
    for (int i = 0; i <= cols; ++i) {
        const int close = i % 2 == 0 ? Low : high;
        out << "02.01.2024;" << QString::number(10000 + i) << ';' << previous << ';' << high << ';'
            << Low << ';' << close << ';' << 100 + i % 50 << '\n';
        previous = close;
    }
}

// A zigzag of columns of about Swing boxes that climbs a box per column, so that every rising
// column tops the one before it (a double top breakout) and the support line runs a row below
// the feet; its dates start a new month every 20 quotes. One spike near the end, to the top row,
// gives the chart its rows; the quote after it starts the last column.
constexpr int Swing = 10;
constexpr int QuotesPerMonth = 20;

void writeRisingZigzag(const QString& path, int cols, int rows) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    QTextStream out(&file);
    out << "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
    for (int i = 0; i <= cols; ++i) {
        const int close =
            i == cols - 1 ? Low + (rows - 2) * Box : Low + (i + (i % 2 == 1 ? Swing : 0)) * Box;
        const int month = i / QuotesPerMonth;
        const int date = (2000 + month / 12) * 10000 + (month % 12 + 1) * 100 + i % 20 + 1;
        out << date << ";100000;" << close << ';' << close << ';' << close << ';' << close << ';'
            << 100 + i % 50 << '\n';
    }
}

void waitFor(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!condition())
        throw std::runtime_error("the window did not settle");
}

enum Series { Flat, Rising };

// One main window at its normal size with a zigzag chart of cols x rows built through its own
// commands: Open with the file, then BOX 1, REVERSAL 3 and Refresh, in cells of cellSize pixels.
class ChartWindow {
public:
    ChartWindow(const QTemporaryDir& dir, const char* name, int cols, int rows,
                Series series = Flat, int cellSize = 3) {
        m_dialogs.answer = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".txt"));
        if (series == Flat)
            writeZigzag(m_dialogs.answer, cols, rows);
        else
            writeRisingZigzag(m_dialogs.answer, cols, rows);
        m_form = std::make_unique<TForm1>(m_dialogs, FormatSettings{});
        m_form->setThreads(g_threads);
        m_form->show();
        waitFor([this] { return m_form->windowHandle() && m_form->windowHandle()->isExposed(); });
        m_form->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(cellSize);
        command("Action1");
        m_form->findChild<QLineEdit*>(QStringLiteral("eBox"))->setText(QString::number(Box));
        m_form->findChild<QLineEdit*>(QStringLiteral("eReverse"))->setText(QStringLiteral("3"));
        command("aRefresh");
        if (grid().ColCount() != cols || grid().RowCount() != rows)
            throw std::runtime_error(std::string(name) + ": the chart has the wrong size");
        if (series == Flat)
            grid().setTopLeft(cols / 2, rows / 2);
        else
            showLayersAt(cols / 2);
        settle();
    }

    StringGrid& grid() const { return *m_form->grid(); }
    TForm1& form() const { return *m_form; }

    // Moves the mouse over a marked cell in the middle of the visible cells: the hint shows and
    // the strips get the point's stamp and close.
    void hoverMiddle() {
        const int col = grid().LeftCol() + grid().VisibleColCount() / 2;
        const int row = grid().TopRow() + grid().VisibleRowCount() / 2;
        const QPointF at = grid().CellRect(col, row).center();
        QMouseEvent move(QEvent::MouseMove, at, grid().viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid().viewport(), &move);
        if (!m_form->hotPoint())
            throw std::runtime_error("the hovered cell has no point");
        settle();
    }

    // A repaint of the whole window, done before it returns. A repaint of the window alone would
    // leave out its opaque children (the chart panel, the report), whose backing store stays
    // valid, so every widget is marked first, as an expose of the whole window marks them.
    void repaint() {
        for (QWidget* widget : m_widgets)
            widget->update();
        m_form->repaint();
    }

    // A repaint of the grid's cells alone, or of its scroll bars alone.
    void repaintCells() { grid().viewport()->repaint(); }
    void repaintScrollBars() {
        grid().horizontalScrollBar()->repaint();
        grid().verticalScrollBar()->repaint();
    }

    // The cells that the viewport shows, wholly or in part.
    double paintedCells() const {
        const QSize viewport = grid().viewport()->size();
        const auto across = [](int pixels, int cell, int left) {
            return std::min<double>((pixels + cell - 1) / cell, left);
        };
        return across(viewport.width(), grid().DefaultColWidth(),
                      grid().ColCount() - grid().LeftCol()) *
               across(viewport.height(), grid().DefaultRowHeight(),
                      grid().RowCount() - grid().TopRow());
    }

    // Every strip and the grid must be painted once by a repaint, or the figure measures nothing.
    void checkRepaintReachesAll() {
        const QList<QWidget*> watched = {grid().viewport(), child("pb"), child("pb1"), child("pbc"),
                                         child("pbc1")};
        PaintCounter counter;
        for (QWidget* widget : watched)
            widget->installEventFilter(&counter);
        repaint();
        for (QWidget* widget : watched)
            widget->removeEventFilter(&counter);
        if (counter.grid != 1 || counter.strips != 4)
            throw std::runtime_error("a repaint did not paint the grid and all four strips once");
    }

private:
    // Scrolls to the first signal from column col on, in the middle of the cells shown; the
    // window must show signals, the trend line and month markers there.
    void showLayersAt(int col) {
        const ChartAnalysis& analysis = *m_form->analysis();
        const auto event = std::find_if(analysis.events.begin(), analysis.events.end(),
                                        [col](const AnalysisEvent& e) { return e.column >= col; });
        if (event == analysis.events.end() || analysis.trendLines.empty() ||
            analysis.months.size() < 2)
            throw std::runtime_error("the rising chart lacks signals, lines or months");
        grid().setTopLeft(col - grid().VisibleColCount() / 2,
                          static_cast<int>(event->row) - grid().VisibleRowCount() / 2);
    }
    QWidget* child(const char* name) const {
        return m_form->findChild<QWidget*>(QString::fromLatin1(name));
    }
    void command(const char* name) {
        m_form->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    // Lets the pending layout and paint events pass, so that a timed repaint starts from rest.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        m_widgets.clear();
        for (QWidget* widget : m_form->findChildren<QWidget*>())
            if (!widget->isWindow())
                m_widgets << widget;
    }

    FakeDialogs m_dialogs;
    std::unique_ptr<TForm1> m_form;
    QList<QWidget*> m_widgets; // the window's own widgets, the hint window left out
};

enum Chart { Tiny, Filling, Big, ChartKinds };
// The rising chart of the big chart's size, in the default cells and in cells that show the
// month characters.
enum Layered { LayeredSmall, LayeredLarge, LayeredKinds };
constexpr int LargeCell = 12;

// The three windows, plain and hovered, made once for all benchmarks.
class Scenes {
public:
    Scenes() {
        add(Tiny, "tiny", 10, 10);
        add(Big, "big", 10'000, 100'000);
        // A few columns and rows more than fit wholly beside the scroll bars: the grid shows
        // both bars, as the big chart's does, and the same cells.
        const StringGrid& big = m_windows[0][Big]->grid();
        const int spare =
            big.style()->pixelMetric(QStyle::PM_ScrollBarExtent) / big.DefaultColWidth() + 2;
        add(Filling, "filling", big.VisibleColCount() + spare, big.VisibleRowCount() + spare);
        if (m_windows[0][Filling]->grid().viewport()->size() != big.viewport()->size())
            throw std::runtime_error("the filling chart's grid differs from the big chart's");
        m_layered[LayeredSmall] =
            std::make_unique<ChartWindow>(m_dir, "rising", 10'000, 100'000, Rising);
        m_layered[LayeredLarge] = std::make_unique<ChartWindow>(m_dir, "rising-large", 10'000,
                                                                100'000, Rising, LargeCell);
        for (auto& row : m_windows)
            for (auto& window : row)
                window->checkRepaintReachesAll();
        for (auto& window : m_layered)
            window->checkRepaintReachesAll();
    }

    ChartWindow& window(Chart chart, bool hovered) { return *m_windows[hovered][chart]; }
    ChartWindow& layered(Layered kind) { return *m_layered[kind]; }

private:
    void add(Chart chart, const char* name, int cols, int rows) {
        for (int hovered = 0; hovered < 2; ++hovered) {
            auto window = std::make_unique<ChartWindow>(m_dir, name, cols, rows);
            if (hovered)
                window->hoverMiddle();
            m_windows[hovered][chart] = std::move(window);
        }
    }

    QTemporaryDir m_dir;
    std::array<std::array<std::unique_ptr<ChartWindow>, ChartKinds>, 2> m_windows;
    std::array<std::unique_ptr<ChartWindow>, LayeredKinds> m_layered;
};

Scenes* g_scenes = nullptr;

const char* const ChartNames[] = {"tiny 10x10", "filling", "big 10000x100000"};

// One window's full repaint. Arguments: the chart, and 1 with the mouse over a cell.
void BM_RepaintWindow(benchmark::State& state) {
    const auto chart = static_cast<Chart>(state.range(0));
    ChartWindow& window = g_scenes->window(chart, state.range(1) != 0);
    state.SetLabel(std::string(ChartNames[chart]) + (state.range(1) ? ", hovered" : ""));
    for (auto _ : state)
        window.repaint();
    state.counters["painted_cells"] = window.paintedCells();
}
BENCHMARK(BM_RepaintWindow)
    ->ArgsProduct({{Tiny, Filling, Big}, {0, 1}})
    ->ArgNames({"chart", "hover"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// What a timed repaint covers: the whole window, or the parts that tell where its time goes.
enum Part { Window, Cells, ScrollBars };

double repaintSeconds(ChartWindow& window, Part part) {
    const auto start = std::chrono::steady_clock::now();
    switch (part) {
    case Window:
        window.repaint();
        break;
    case Cells:
        window.repaintCells();
        break;
    case ScrollBars:
        window.repaintScrollBars();
        break;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The three windows repainted in turn, so that a load on the machine falls on all alike; the
// counters give each mean repaint time and the ratios of the big chart to the others.
// Arguments: the part repainted, and 1 with the mouse over a cell.
void BM_RepaintRatio(benchmark::State& state) {
    const auto part = static_cast<Part>(state.range(0));
    const bool hovered = state.range(1) != 0;
    std::array<double, ChartKinds> seconds{};
    for (auto _ : state)
        for (int chart = 0; chart < ChartKinds; ++chart)
            seconds[chart] +=
                repaintSeconds(g_scenes->window(static_cast<Chart>(chart), hovered), part);
    const char* const parts[] = {"whole window", "grid cells", "grid scroll bars"};
    state.SetLabel(std::string(parts[part]) + (hovered ? ", hovered" : ""));
    const double n = static_cast<double>(state.iterations());
    state.counters["tiny_us"] = seconds[Tiny] / n * 1e6;
    state.counters["filling_us"] = seconds[Filling] / n * 1e6;
    state.counters["big_us"] = seconds[Big] / n * 1e6;
    state.counters["big_over_tiny"] = seconds[Big] / seconds[Tiny];
    state.counters["big_over_filling"] = seconds[Big] / seconds[Filling];
}
BENCHMARK(BM_RepaintRatio)
    ->ArgsProduct({{Window, Cells, ScrollBars}, {0, 1}})
    ->ArgNames({"part", "hover"})
    ->Unit(benchmark::kMicrosecond);

// The rising 10,000 x 100,000 chart repainted with all analysis layers on and with all of them
// off, in turn; the counters give both mean times and their ratio (the goal: at most 1.3).
// Arguments: the cells (3 pixels, or 12 with the month characters), and the part repainted.
void BM_RepaintLayers(benchmark::State& state) {
    ChartWindow& window = g_scenes->layered(static_cast<Layered>(state.range(0)));
    const auto part = static_cast<Part>(state.range(1));
    constexpr AnalysisLayers AllOff{false, false, false, false};
    std::array<double, 2> seconds{}; // off, on
    for (auto _ : state)
        for (int on = 0; on < 2; ++on) {
            window.form().setLayers(on ? AnalysisLayers{} : AllOff);
            seconds[on] += repaintSeconds(window, part);
        }
    window.form().setLayers(AnalysisLayers{});
    state.SetLabel(std::string(state.range(0) == LayeredSmall ? "3 px cells" : "12 px cells") +
                   (part == Window ? ", whole window" : ", grid cells"));
    const double n = static_cast<double>(state.iterations());
    state.counters["off_us"] = seconds[0] / n * 1e6;
    state.counters["on_us"] = seconds[1] / n * 1e6;
    state.counters["on_over_off"] = seconds[1] / seconds[0];
}
BENCHMARK(BM_RepaintLayers)
    ->ArgsProduct({{LayeredSmall, LayeredLarge}, {Window, Cells}})
    ->ArgNames({"cells", "part"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Borvel"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    g_threads = threadsFromSetting(std::getenv(ThreadsVariable));
    Scenes scenes;
    g_scenes = &scenes;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_scenes = nullptr;
    return EXIT_SUCCESS;
}
