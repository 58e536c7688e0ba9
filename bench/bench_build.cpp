// The column builder over series at its limits, built as Refresh builds them (the session's
// read-back of the parameter texts, the report and the build): a million steps in one rising
// column, and two quotes whose chart has about 2.1 billion marks. Given a quote file, also the
// analysis of its chart against the build, with the proposed box and reversal, and the append
// of one quote after another to it, as a followed file grows.
//
//   bench_build [QUOTE_FILE] [benchmark options]

#include "ChartAnalysis.h"
#include "ChartParams.h"
#include "ChartSession.h"
#include "ParallelTasks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

using namespace borvel;

namespace {

constexpr std::int32_t SeriesLength = 1'000'000;

// A new point stamped like "03.01.2024 10:17", one minute per point.
TFPoint& addQuote(TFList& points) {
    const std::int32_t index = points.Count();
    TFPoint& point = points.AddPoint();
    const int minutes = index % (24 * 60);
    const int day = index / (24 * 60);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d %02d:%02d", day % 28 + 1, day / 28 % 12 + 1,
                  2000 + day / 336, minutes / 60, minutes % 60);
    point.Stamp = stamp;
    return point;
}

TFList withStats(TFList points) {
    points.resetStats();
    points.CalcStats();
    return points;
}

// The texts are written with a point, and read so.
const FormatSettings PointNumbers{'.', ""};

// The threads of the builds and the analyses: BORVEL_THREADS, read at the start.
unsigned g_threads = 1;

ChartSession sessionOf(TFList points, const char* boxText, const char* reversalText) {
    ChartSession session;
    session.threads = g_threads;
    session.points = std::move(points);
    session.boxText = boxText;
    session.reversalText = reversalText;
    // These benchmarks time the builder alone; the analysis has its own below.
    session.withAnalysis = false;
    return session;
}

// A close that rises by two boxes at every point: a single rising column of a million steps.
TFList steadyRise() {
    TFList points;
    for (std::int32_t i = 0; i < SeriesLength; ++i) {
        TFPoint& point = addQuote(points);
        point.Close = point.Open = point.High = point.Low = 2.0 * i;
        point.Volume = 1.0;
    }
    return withStats(std::move(points));
}

TFList twoQuotes(double first, double second) {
    TFList points;
    for (const double close : {first, second}) {
        TFPoint& point = addQuote(points);
        point.Close = point.Open = point.High = point.Low = close;
    }
    return withStats(std::move(points));
}

void build(benchmark::State& state, ChartSession& session) {
    for (auto _ : state) {
        refreshSession(session, PointNumbers);
        benchmark::ClobberMemory();
    }
    if (!session.valid)
        state.SkipWithError("the parameter texts are not valid");
    const CellStore& grid = session.grid;
    const double steps = session.points.Count();
    state.counters["steps"] = steps;
    state.counters["columns"] = grid.ColCount();
    state.counters["rows"] = grid.RowCount();
    state.counters["runs"] = static_cast<double>(grid.runCount());
    state.counters["store_bytes_per_step"] = static_cast<double>(grid.memoryBytes()) / steps;
    state.counters["time_per_step"] = benchmark::Counter(
        steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildSteadyRise(benchmark::State& state) {
    static ChartSession session = sessionOf(steadyRise(), "1", "3");
    build(state, session);
}
BENCHMARK(BM_BuildSteadyRise)->Unit(benchmark::kMillisecond);

// 0 to 21474836 in boxes of 0.01: about 2.1 billion marks, just inside a 32-bit row count.
void BM_BuildWidestRange(benchmark::State& state) {
    static ChartSession session = sessionOf(twoQuotes(0.0, 21474836.0), "0.01", "0.03");
    build(state, session);
}
BENCHMARK(BM_BuildWidestRange)->Unit(benchmark::kMicrosecond);

// The session of the quote file, opened once with the proposed parameters and built.
ChartSession* g_file = nullptr;

// The build as Refresh makes it, without the analysis.
void BM_BuildFile(benchmark::State& state) {
    ChartSession& session = *g_file;
    session.withAnalysis = false;
    for (auto _ : state) {
        refreshSession(session, PointNumbers);
        benchmark::ClobberMemory();
    }
    state.counters["points"] = session.points.Count();
    state.counters["columns"] = session.grid.ColCount();
}

// The build of the file's chart by other methods, beside BM_BuildFile's fixed box: a percent
// chart (the goal is within 1.5 x the fixed build) and exact counting on the fixed box (within
// 3 x). Each method_over_fixed counter is the method's build time over the fixed box's, both
// timed here on the wall clock in turn.
void BM_BuildFileMethod(benchmark::State& state, ChartMethod method) {
    using Clock = std::chrono::steady_clock;
    ChartSession& session = *g_file;
    session.withAnalysis = false;
    Clock::duration fixed{};
    Clock::duration byMethod{};
    for (auto _ : state) {
        session.method.reset();
        const Clock::time_point start = Clock::now();
        refreshSession(session, PointNumbers);
        const Clock::time_point built = Clock::now();
        session.method = method;
        refreshSession(session, PointNumbers);
        benchmark::ClobberMemory();
        fixed += built - start;
        byMethod += Clock::now() - built;
    }
    state.counters["columns"] = session.grid.ColCount();
    state.counters["method_over_fixed"] =
        std::chrono::duration<double>(byMethod) / std::chrono::duration<double>(fixed);
    session.method.reset();
}

// The analysis of the built chart alone.
void BM_AnalyzeFile(benchmark::State& state) {
    ChartSession& session = *g_file;
    session.withAnalysis = false;
    refreshSession(session, PointNumbers);
    CellStore grid;
    ColumnList columns;
    MonthStarts starts;
    buildColumns(session.points, session.box, session.reversal, grid, columns, g_threads, &starts);
    std::size_t events = 0;
    std::size_t months = 0;
    for (auto _ : state) {
        const ChartAnalysis analysis = analyzeChart(session.points, columns, grid, session.scale(),
                                                    reversalBoxes(session.box, session.reversal),
                                                    PointNumbers, starts.starts(), g_threads);
        events = analysis.events.size();
        months = analysis.months.size();
        benchmark::DoNotOptimize(analysis.status.data());
    }
    state.counters["events"] = static_cast<double>(events);
    state.counters["months"] = static_cast<double>(months);
    state.counters["runs"] = static_cast<double>(session.grid.runCount());
}

// Both in turn, timed on the wall clock: analysis_share is the analysis time over the build
// time (the goal is at most 0.2). The build gathers the month starts for the analysis, as the
// session's does. Both take all the threads (argument 0), or one (argument 1: the work as one
// core does it).
void BM_AnalysisShare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const unsigned threads = state.range(0) == 1 ? 1 : g_threads;
    ChartSession& session = *g_file;
    session.withAnalysis = false;
    refreshSession(session, PointNumbers);
    Clock::duration build{};
    Clock::duration analysis{};
    for (auto _ : state) {
        session.grid = CellStore();
        session.columns.Clear();
        MonthStarts starts;
        const Clock::time_point start = Clock::now();
        buildColumns(session.points, session.box, session.reversal, session.grid, session.columns,
                     threads, &starts);
        const Clock::time_point built = Clock::now();
        const ChartAnalysis result = analyzeChart(
            session.points, session.columns, session.grid, session.scale(),
            reversalBoxes(session.box, session.reversal), PointNumbers, starts.starts(), threads);
        benchmark::DoNotOptimize(result.status.data());
        build += built - start;
        analysis += Clock::now() - built;
    }
    state.counters["analysis_share"] =
        std::chrono::duration<double>(analysis) / std::chrono::duration<double>(build);
}

// A followed file that grows by one quote at a time: the append, as borvel-print --follow and
// the window make it (the statistics, the report, the chart extended and its analysis), on the
// file's session built with its analysis. The quotes go up and down a box around the last close.
void BM_AppendToFile(benchmark::State& state) {
    ChartSession& session = *g_file;
    session.withAnalysis = true;
    refreshSession(session, PointNumbers);
    double close = session.points.GetPoint(session.points.Count() - 1).Close;
    std::int64_t appended = 0;
    for (auto _ : state) {
        close += (appended % 4 < 2 ? 1 : -1) * session.box;
        char line[96];
        std::snprintf(line, sizeof line, "20400101;%06lld;%.2f;%.2f;%.2f;%.2f;100\n",
                      static_cast<long long>(appended % 1000000), close, close, close, close);
        appendToSession(session, line, PointNumbers);
        benchmark::DoNotOptimize(session.analysis->status.data());
        ++appended;
    }
    state.counters["points"] = session.points.Count();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: bench_build [QUOTE_FILE] [benchmark options]\n");
        return 2;
    }
    g_threads = threadsFromSetting(std::getenv(ThreadsVariable));
    ChartSession file;
    file.threads = g_threads;
    if (argc == 2) {
        openSession(file, MemoryStream::loadFromFile(argv[1], g_threads), PointNumbers);
        g_file = &file;
        benchmark::RegisterBenchmark("BM_BuildFile", BM_BuildFile)->Unit(benchmark::kMillisecond);
        ChartMethod percent;
        percent.box = BoxMethod::Percent;
        ChartMethod exact;
        exact.exact = true;
        benchmark::RegisterBenchmark("BM_BuildFilePercent", BM_BuildFileMethod, percent)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_BuildFileExact", BM_BuildFileMethod, exact)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AnalyzeFile", BM_AnalyzeFile)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AppendToFile", BM_AppendToFile)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AnalysisShare", BM_AnalysisShare)
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
