// The volume at price of 10,000,000 quotes, counted on one thread and on all of them
// (BORVEL_THREADS), on uniform boxes and on percent boxes (a logarithm per quote): the count
// runs with every build, so it goes parallel only where that pays.
//
//   bench_volumes [benchmark options]

#include "ParallelTasks.h"
#include "PriceScale.h"
#include "VolumeAtPrice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>

using namespace borvel;

namespace {

constexpr std::int32_t SeriesLength = 10'000'000;

// A walk of closes between 50 and 150 in cents, with whole volumes.
const TFList& series() {
    static const TFList points = [] {
        TFList walk;
        std::mt19937 random(1);
        std::uniform_int_distribution<int> step(-5, 5);
        std::uniform_int_distribution<int> volume(1, 10'000);
        int cents = 10'000;
        for (std::int32_t i = 0; i < SeriesLength; ++i) {
            cents = std::clamp(cents + step(random), 5'000, 15'000);
            TFPoint& point = walk.AddPoint();
            point.Close = point.High = point.Low = point.Open = cents / 100.0;
            point.Volume = volume(random);
        }
        walk.resetStats();
        walk.CalcStats();
        return walk;
    }();
    return points;
}

unsigned g_threads = 1;

// Argument 1 counts on one thread, 0 on all.
void countOn(benchmark::State& state, const PriceScale& scale) {
    const TFList& points = series();
    const unsigned threads = state.range(0) == 1 ? 1 : g_threads;
    const CellStore grid;
    VolumeAtPrice volumes;
    for (auto _ : state) {
        volumes.count(points, scale, PriceSource::Close, grid, threads);
        benchmark::DoNotOptimize(volumes.largest());
    }
    state.counters["threads"] = threads;
    state.counters["rows"] = scale.rowCount();
    state.counters["time_per_quote"] = benchmark::Counter(
        SeriesLength, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_VolumesUniform(benchmark::State& state) {
    const TFList& points = series();
    countOn(state, UniformScale::ofRange(points.MinClose, points.MaxClose, 0.25));
}
BENCHMARK(BM_VolumesUniform)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_VolumesPercent(benchmark::State& state) {
    const TFList& points = series();
    countOn(state,
            PercentScale::ofRange(points.MinClose, points.MaxClose, PercentScale::stepOf(0.5)));
}
BENCHMARK(BM_VolumesPercent)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    g_threads = threadsFromSetting(std::getenv(ThreadsVariable));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
