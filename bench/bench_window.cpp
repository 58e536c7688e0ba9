// The viewer's window on a large quote file, measured as a user meets it: the time from the
// start of the process to the painted chart (the window itself shows at once and lives while
// the file loads on its worker thread), how much of that is the load and how much the build
// and paint on the window's thread, and, with File > Follow file on, the time from the append
// of one quote to the repaint of the grid that shows it.
//
//   QT_QPA_PLATFORM=offscreen bench_window FILE [APPENDS]
//
// FILE is appended to and truncated back to its size at the end; use a copy.

#include "FileFollower.h"
#include "ParallelTasks.h"
#include "StringGrid.h"
#include "TForm1.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace borvel;

namespace {

class FailingDialogs : public UserDialogs {
public:
    QString getOpenFileName(QWidget*) override { return {}; }
    void showMessage(QWidget*, const QString& text) override { fail(text); }
    void showError(QWidget*, const QString&, const QString& text) override { fail(text); }

private:
    [[noreturn]] static void fail(const QString& text) {
        std::fprintf(stderr, "bench_window: the window reported \"%s\"\n", qPrintable(text));
        std::exit(EXIT_FAILURE);
    }
};

// Milliseconds since the process started, as the system counts them (so the start-up of the
// program and its libraries is included).
double msSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    // Field 22 is the start time in clock ticks after boot.
    for (int i = 1; i <= 22 && stat >> field; ++i) {
    }
    const double startTicks = std::stod(field);
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - startTicks / ticks) * 1000.0;
}

// Counts the paints of the chart: of the grid that the window shows at the time (every build
// brings a new one) once it holds more than its one starting column, watching the whole
// application so that no paint is missed.
class GridPaints : public QObject {
public:
    explicit GridPaints(const TForm1& form) : m_form(form) { qApp->installEventFilter(this); }
    int count = 0;
    double firstWindowPaint = -1; // ms after the process started
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        if (firstWindowPaint < 0 && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_form)
            firstWindowPaint = msSinceProcessStart();
        if (watched == m_form.grid()->viewport() && m_form.grid()->ColCount() > 1)
            ++count;
        return false;
    }

private:
    const TForm1& m_form;
};

// The longest time the event loop was kept from running by the work it dispatched: how long
// the window was frozen at most.
double longestStall = 0;

// Runs the event loop until done holds; false after the time ran out.
template <class Done> bool waitFor(Done done, int ms = 120000) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QElapsedTimer stall;
        stall.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longestStall = std::max(longestStall, static_cast<double>(stall.nsecsElapsed()) / 1e6);
    }
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_window FILE [APPENDS]\n", stderr);
        return 2;
    }
    const QByteArray path(argv[1]);
    const int appends = argc > 2 ? std::atoi(argv[2]) : 20;
    QApplication::setApplicationName(QStringLiteral("Borvel"));
    FailingDialogs dialogs;
    TForm1 form(dialogs, FormatSettings{});
    form.setThreads(threadsFromSetting(std::getenv(ThreadsVariable)));
    GridPaints painted(form);
    form.show();
    const double shown = msSinceProcessStart();
    QElapsedTimer open;
    open.start();
    form.openFile(path);
    if (!waitFor([&] { return painted.count > 0; })) {
        std::fputs("bench_window: no chart was painted\n", stderr);
        return 1;
    }
    const double chart = msSinceProcessStart();
    const double opened = static_cast<double>(open.nsecsElapsed()) / 1e6;
    std::printf("points                  %d\n", form.points().Count());
    std::printf("window shown            %.1f ms after the process started, painted at %.1f ms\n",
                shown, painted.firstWindowPaint);
    std::printf("chart painted           %.1f ms after the process started\n", chart);
    std::printf("  Open to painted chart %.1f ms\n", opened);
    std::printf("  longest freeze        %.1f ms (the window's event loop held up)\n",
                longestStall);

    // Follow: one quote appended at a time, the time until the grid has painted it; first closes
    // inside the chart's price range, then new highs, each of which makes the grid grow.
    QFile file(QString::fromLocal8Bit(path));
    const qint64 size = file.size();
    form.followAction()->setChecked(true);
    const double high = form.points().MaxClose;
    for (const bool newHighs : {false, true}) {
        std::vector<double> latencies;
        for (int i = 0; i < appends; ++i) {
            const int before = form.points().Count();
            const int paints = painted.count;
            const double low = form.points().MinClose;
            const double close = newHighs ? high * (1.01 + 0.01 * i) : i % 2 == 0 ? high : low;
            QElapsedTimer append;
            append.start();
            {
                std::ofstream out(argv[1], std::ios::app | std::ios::binary);
                out << "20991231;235959;" << close << ';' << close << ';' << close << ';' << close
                    << ";1\n";
            }
            if (!waitFor([&] { return form.points().Count() > before && painted.count > paints; },
                         10000)) {
                std::fputs("bench_window: an appended quote never showed\n", stderr);
                break;
            }
            latencies.push_back(static_cast<double>(append.nsecsElapsed()) / 1e6);
        }
        if (!latencies.empty())
            std::printf("append to repaint       %.1f ms median, %.1f ms max (%zu quotes, %s)\n",
                        median(latencies), *std::max_element(latencies.begin(), latencies.end()),
                        latencies.size(), newHighs ? "new highs: the grid grows" : "in the range");
    }
    form.followAction()->setChecked(false);
    if (!file.resize(size))
        std::fputs("bench_window: the file could not be cut back to its size\n", stderr);
    return 0;
}
