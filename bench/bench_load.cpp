// Times the quote reader against a baseline that does only the unavoidable work (cut the same
// bytes into lines, split each line at ";" and convert the five numbers into doubles), and the
// chart build of the loaded series with the proposed box and reversal.
//
//   bench_load QUOTE_FILE [benchmark options]

#include "ChartSession.h"
#include "MemoryStream.h"
#include "TFList.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using namespace borvel;

namespace {

MemoryStream* g_stream = nullptr;

double baselineLoad(std::string_view text) {
    double sum = 0;
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    bool first = true;
    while (cursor < end) {
        const void* lf = std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor));
        const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
        std::string_view line(cursor, static_cast<std::size_t>(lineEnd - cursor));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        cursor = lineEnd + 1;
        if (first) {
            first = false;
            continue;
        }
        std::size_t piece = 0;
        std::size_t start = 0;
        while (start <= line.size() && piece < 7) {
            std::size_t stop = line.find(';', start);
            if (stop == std::string_view::npos)
                stop = line.size();
            if (piece >= 2) {
                double value = 0;
                std::from_chars(line.data() + start, line.data() + stop, value);
                sum += value;
            }
            ++piece;
            start = stop + 1;
        }
    }
    return sum;
}

void BM_Baseline(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(baselineLoad(g_stream->remaining()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_stream->size()));
}

void BM_LoadFromStream(benchmark::State& state) {
    const FormatSettings settings{'.', ""};
    for (auto _ : state) {
        TFList points;
        MemoryStream& stream = *g_stream;
        stream.seek(0);
        points.LoadFromStream(stream, settings);
        benchmark::DoNotOptimize(points.AvgChange);
        state.PauseTiming(); // the list's release is not part of the load
        points.Clear();
        state.ResumeTiming();
    }
    g_stream->seek(0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_stream->size()));
}

// The build from the proposal, as Open followed by Refresh makes it: the Open once, the Refresh
// timed. The cell store is measured in bytes per step of the builder (one step per point).
void BM_BuildColumns(benchmark::State& state) {
    const FormatSettings settings{'.', ""};
    ChartSession session;
    g_stream->seek(0);
    openSession(session, MemoryStream(std::string(g_stream->remaining())), settings);
    for (auto _ : state) {
        refreshSession(session, settings);
        benchmark::ClobberMemory();
    }
    const CellStore& grid = session.grid;
    state.counters["columns"] = grid.ColCount();
    state.counters["runs"] = static_cast<double>(grid.runCount());
    state.counters["store_bytes_per_step"] =
        static_cast<double>(grid.memoryBytes()) / session.points.Count();
}

BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildColumns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_load QUOTE_FILE [benchmark options]\n");
        return 2;
    }
    MemoryStream stream = MemoryStream::LoadFromFile(argv[1]);
    g_stream = &stream;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
