// Times the quote reader against a baseline that does only the unavoidable work (cut the same
// bytes into lines, split each line at ";" and convert the five numbers into doubles) on one
// thread, the open and load of the file on 1, 2, 4, 8 and all threads (BM_LoadFile), the whole
// run on a CPU set of two CPUs with the hardware threads against the cores given, the point
// store filled with 1,000,000 to 50,000,000 points in default and in huge pages, and the
// chart build of the loaded series with the proposed box and reversal, and a comma file of
// 1,000,000 lines through the layout detector and the general reader beside the same quotes in
// the seven-field layout. Besides the given file:
// one file of 1,000,000 lines written with LF, CR LF and CR-only breaks (the three must take
// the same time), and a text beyond 4 GiB held by a price point's text type.
//
//   bench_load QUOTE_FILE [benchmark options]

#include "ChartSession.h"
#include "CompactText.h"
#include "CpuAllowance.h"
#include "MemoryStream.h"
#include "ParallelTasks.h"
#include "QuoteLoader.h"
#include "StableVector.h"
#include "TFList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <thread>

using namespace borvel;

namespace {

MemoryStream* g_stream = nullptr;
const char* g_path = nullptr;
// The threads of the loads: BORVEL_THREADS, read at the start.
unsigned g_threads = 1;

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
        points.LoadFromStream(stream, settings, g_threads);
        benchmark::DoNotOptimize(points.AvgChange);
        state.PauseTiming(); // the list's release is not part of the load
        points.Clear();
        state.ResumeTiming();
    }
    g_stream->seek(0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_stream->size()));
}

// What Open does with the file before the proposal: map it (finding its first NUL), and read it
// by the plan for its size on the argument's number of threads (0: those of BORVEL_THREADS).
void BM_LoadFile(benchmark::State& state) {
    const FormatSettings settings{'.', ""};
    const unsigned threads = state.range(0) > 0 ? static_cast<unsigned>(state.range(0)) : g_threads;
    std::size_t bytes = 0;
    for (auto _ : state) {
        TFList points;
        MemoryStream stream = MemoryStream::loadFromFile(g_path, threads);
        bytes = stream.size();
        points.LoadFromStream(stream, settings, threads);
        benchmark::DoNotOptimize(points.AvgChange);
        state.PauseTiming();
        points.Clear();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The whole run of borvel-print without its output, on a CPU set of two CPUs (taskset -c 0,1 or
// a container of two cores): the file opened, read, built and analysed, with the threads of the
// argument: 0 the machine's hardware threads (what the programs started before they took the
// cores they are given), 1 coresGiven(). Held against BM_Baseline on one thread; the goal is
// within 1.2 times it.
void BM_RunOnTwoCpus(benchmark::State& state) {
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    if (CPU_COUNT(&two) < 2 || sched_setaffinity(0, sizeof two, &two) != 0) {
        state.SkipWithError("needs two CPUs");
        return;
    }
    const unsigned threads =
        state.range(0) == 0 ? std::max(1u, std::thread::hardware_concurrency()) : coresGiven();
    const FormatSettings settings{'.', ""};
    for (auto _ : state) {
        auto session = std::make_unique<ChartSession>();
        session->threads = threads;
        runSession(*session, MemoryStream::loadFromFile(g_path, threads), ParamOverrides{},
                   settings);
        benchmark::DoNotOptimize(session->grid.ColCount());
        state.PauseTiming(); // the session's release is not part of the run
        session.reset();
        state.ResumeTiming();
    }
    sched_setaffinity(0, sizeof all, &all);
    state.counters["threads"] = threads;
    state.SetLabel(state.range(0) == 0 ? "hardware threads" : "cores given");
}

// The point store filled on one thread as the read fills it: the argument's number of points
// appended to one sequence, in the system's default pages (0) or preferring huge pages (1), as
// nanoseconds a point. The points of a large file cost mostly the first touch of their fresh
// memory, and its price is the machine's: where fresh huge pages come slowly (a virtual machine
// whose host backs the memory at first touch), a point costs more in them the more points there
// are. The goal: 50,000,000 points within 1.1 times the cost of a point of 1,000,000. Each
// repetition meets memory that the one before it freed a moment ago, which flatters huge pages;
// the first one meets the machine as a fresh process does.
void BM_FillPoints(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(1));
    for (auto _ : state) {
        auto points = std::make_unique<StableVector<TFPoint>>();
        if (state.range(0) == 1)
            points->preferHugePages();
        for (std::size_t i = 0; i < count; ++i)
            points->emplace_back().SetClose(static_cast<double>(i));
        benchmark::DoNotOptimize((*points)[count / 2].Close);
        state.PauseTiming();
        points.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 1 ? "huge pages" : "default pages");
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(count) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The build from the proposal, as Open followed by Refresh makes it: the Open once, the Refresh
// timed. The cell store is measured in bytes per step of the builder (one step per point).
void BM_BuildColumns(benchmark::State& state) {
    const FormatSettings settings{'.', ""};
    ChartSession session;
    session.threads = g_threads;
    session.withAnalysis = false; // bench_build times the analysis
    g_stream->seek(0);
    openSession(session, MemoryStream(g_stream->remaining()), settings);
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

// The same 1,000,000 quotes with the line break of the argument: 0 LF, 1 CR LF, 2 CR.
std::string quotesWithBreak(int kind) {
    const char* const lineBreak = kind == 0 ? "\n" : kind == 1 ? "\r\n" : "\r";
    std::string text = std::string("<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>") + lineBreak;
    for (int i = 0; i < 1000000; ++i) {
        text += "20240102;" + std::to_string(100000 + i) + ";12450.5;12452.25;12448.75;" +
                std::to_string(12400 + i % 97) + ".5;" + std::to_string(1000 + i % 13) + lineBreak;
    }
    return text;
}

void BM_LoadLineBreaks(benchmark::State& state) {
    const FormatSettings settings{'.', ""};
    MemoryStream stream(quotesWithBreak(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        TFList points;
        stream.seek(0);
        points.LoadFromStream(stream, settings, g_threads);
        benchmark::DoNotOptimize(points.AvgChange);
        state.PauseTiming();
        if (points.Count() != 1000000)
            state.SkipWithError("the file did not give 1,000,000 points");
        points.Clear();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "LF" : state.range(0) == 1 ? "CR LF" : "CR");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// 1,000,000 quotes one minute apart, as a seven-field file (the reader's own layout) or as a
// comma file with a header, ISO dates and HH:MM:SS times (what the detector and the general
// reader take). The general reader's goal: within twice the time of the seven-field reader.
std::string minuteQuotes(bool comma) {
    std::string text = comma ? "Date,Time,Open,High,Low,Close,Volume\n"
                             : "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
    int year = 2000;
    int month = 1;
    int day = 3;
    static constexpr int MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    char line[160];
    for (int i = 0; i < 1000000; ++i) {
        const int minute = i % 1440;
        if (i > 0 && minute == 0 && ++day > MonthDays[month - 1] - (month == 2 && year % 4 != 0)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        // The bar's high and low lie around its open and close, as the detector checks.
        const int close = 12400 + i % 97;
        const int volume = 1000 + i % 13;
        if (comma)
            std::snprintf(
                line, sizeof line, "%04d-%02d-%02d,%02d:%02d:00,%d.5,%d.25,%d.75,%d.5,%d\n", year,
                month, day, minute / 60, minute % 60, close, close + 2, close - 2, close, volume);
        else
            std::snprintf(line, sizeof line, "%04d%02d%02d;%02d%02d00;%d.5;%d.25;%d.75;%d.5;%d\n",
                          year, month, day, minute / 60, minute % 60, close, close + 2, close - 2,
                          close, volume);
        text += line;
    }
    return text;
}

// Arg 0: the seven-field file through TFList::LoadFromStream in one pass; arg 1: the comma file
// through loadQuotes, the load both programs use (the seven-field reader finds no quote, the
// detector decides, the general reader reads).
void BM_LoadLayouts(benchmark::State& state) {
    const FormatSettings settings{'.', ""};
    const bool comma = state.range(0) == 1;
    MemoryStream stream(minuteQuotes(comma));
    for (auto _ : state) {
        TFList points;
        stream.seek(0);
        // The general reader reads in one pass, so it is held against the one-pass reader.
        if (comma)
            loadQuotes(points, stream, settings, g_threads);
        else
            points.LoadFromStream(stream, settings, TFList::LoadPlan{1, 0});
        benchmark::DoNotOptimize(points.AvgChange);
        state.PauseTiming();
        if (points.Count() != 1000000)
            state.SkipWithError("the file did not give 1,000,000 points");
        points.Clear();
        state.ResumeTiming();
    }
    state.SetLabel(comma ? "comma file, general reader" : "seven-field file");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// A text one byte beyond 4 GiB: its size must survive, not wrap to 1. The source is an
// untouched anonymous mapping (zero pages cost no memory), so the run needs the 4 GiB of the
// copy only.
void BM_TextBeyond4GiB(benchmark::State& state) {
    constexpr std::size_t Size = (std::size_t{4} << 30) + 1;
    // The copy is written page by page; without twice its size available, the system could end
    // the process instead of failing the allocation.
    if (MemoryStream::defaultStreamLimit() < Size) {
        state.SkipWithError("needs 8 GiB of available memory");
        return;
    }
    void* source =
        ::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (source == MAP_FAILED) {
        state.SkipWithError("no address space for the source");
        return;
    }
    for (auto _ : state) {
        try {
            const CompactText text(std::string_view(static_cast<const char*>(source), Size));
            if (text.size() != Size)
                state.SkipWithError("the text lost its size");
        } catch (const std::bad_alloc&) {
            state.SkipWithError("not enough memory for a 4 GiB text");
        }
    }
    ::munmap(source, Size);
}

BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunOnTwoCpus)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPoints)
    ->ArgsProduct({{0, 1}, {1000000, 10000000, 50000000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLineBreaks)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLayouts)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBeyond4GiB)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_load QUOTE_FILE [benchmark options]\n");
        return 2;
    }
    g_path = argv[1];
    g_threads = threadsFromSetting(std::getenv(ThreadsVariable));
    MemoryStream stream = MemoryStream::loadFromFile(argv[1], g_threads);
    g_stream = &stream;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
