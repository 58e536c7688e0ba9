// The column builder over series at its limits, built as Refresh builds them (the session's
// read-back of the parameter texts, the report and the build): a million steps in one rising
// column, and two quotes whose chart has about 2.1 billion marks. (bench_load builds a realistic
// series.)

#include "ChartSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

ChartSession sessionOf(TFList points, const char* boxText, const char* reversalText) {
    ChartSession session;
    session.points = std::move(points);
    session.boxText = boxText;
    session.reversalText = reversalText;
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

} // namespace

BENCHMARK_MAIN();
