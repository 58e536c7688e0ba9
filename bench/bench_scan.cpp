// borvel-print --scan over a folder of daily files: FILES files (5,000 by default) of 20 years
// of trading days each (5,040 quotes), written once into a temporary folder, scanned on all
// threads and on the given --jobs counts, the lines dropped; and the bullish percent of the same
// folder (borvel-print --breadth --csv), which reads each file as the scan does, beside it.
//
//   bench_scan [FILES] [benchmark options]

#include "Breadth.h"
#include "FormatSettings.h"
#include "ParallelTasks.h"
#include "Scan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

using namespace borvel;

namespace {

constexpr int TradingDays = 20 * 252;

std::filesystem::path g_folder;
// The program's threads: BORVEL_THREADS, read at the start.
unsigned g_threads = 1;

// With no put area set, single characters reach overflow and blocks reach xsputn; both report
// success, so the stream never goes bad and nothing is stored.
class DropBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize size) override { return size; }
    int_type overflow(int_type byte) override { return traits_type::not_eof(byte); }
};

// A random walk of daily closes, one file per instrument.
void writeFolder(int files) {
    std::filesystem::create_directories(g_folder);
    runTasks(static_cast<std::size_t>(files), g_threads, [](std::size_t i) {
        std::mt19937 random(static_cast<unsigned>(i));
        std::normal_distribution<double> step(0.0, 1.0);
        char name[32];
        std::snprintf(name, sizeof name, "daily-%05zu.txt", i);
        std::ofstream out(g_folder / name);
        out << "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
        double close = 100.0;
        char line[128];
        for (int day = 0; day < TradingDays; ++day) {
            const double open = close;
            close = std::max(1.0, close + step(random));
            std::snprintf(line, sizeof line, "%d%02d%02d;000000;%.2f;%.2f;%.2f;%.2f;%d\n",
                          2000 + day / 252, day % 252 / 21 + 1, day % 21 + 1, open,
                          std::max(open, close) + 0.5, std::min(open, close) - 0.5, close,
                          1000 + static_cast<int>(random() % 9000));
            out << line;
        }
    });
}

void BM_ScanFolder(benchmark::State& state) {
    ScanRequest request;
    request.requested = true;
    request.directory = g_folder.string();
    request.jobs = static_cast<unsigned>(state.range(0));
    request.threads = g_threads;
    for (auto _ : state) {
        DropBuffer drop;
        std::ostream out(&drop);
        benchmark::DoNotOptimize(runScan(out, request, {}, FormatSettings{'.', ""}, false));
    }
    state.counters["jobs"] = request.jobs > 0 ? request.jobs : g_threads;
}

// Wall time is the measure because the scan may work on other threads; the argument 0 is reported
// as workerThreads() in the counter.
BENCHMARK(BM_ScanFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BreadthFolder(benchmark::State& state) {
    ScanRequest request;
    request.directory = g_folder.string();
    request.jobs = static_cast<unsigned>(state.range(0));
    request.threads = g_threads;
    std::size_t dates = 0;
    for (auto _ : state) {
        const FolderBreadth breadth = folderBreadth(request, {}, FormatSettings{'.', ""});
        benchmark::DoNotOptimize(breadthCsv(breadth.series));
        dates = breadth.series.size();
    }
    state.counters["jobs"] = request.jobs > 0 ? request.jobs : g_threads;
    state.counters["dates"] = static_cast<double>(dates);
}

BENCHMARK(BM_BreadthFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_threads = threadsFromSetting(std::getenv(ThreadsVariable));
    const int files = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (argc > 2 || files <= 0) {
        std::fprintf(stderr, "usage: bench_scan [FILES] [benchmark options]\n");
        return 2;
    }
    g_folder =
        std::filesystem::temp_directory_path() / ("borvel-bench-scan-" + std::to_string(files));
    writeFolder(files);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_folder);
    return 0;
}
