// The JSON of borvel-print --json for a quote file: the session (load, proposal, build and
// analysis) is made once, and its JSON written into a stream that drops the bytes, so that
// bytes_per_second is the writer's own speed (the goal: 400 MB/s or more), on one thread (/1)
// and on all (/0); the CSV of --csv and of --csv --volume-at-price the same way; and the follow
// mode's line after one appended quote.
//
//   bench_json QUOTE_FILE [benchmark options]

#include "ChartSession.h"
#include "ColumnCsv.h"
#include "FollowJson.h"
#include "JsonReport.h"
#include "ParallelTasks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>

using namespace borvel;

namespace {

ChartSession* g_session = nullptr;

// Counts what it is given and keeps nothing.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize size) override {
        count += static_cast<std::size_t>(size);
        return size;
    }
    int_type overflow(int_type byte) override {
        ++count;
        return traits_type::not_eof(byte);
    }
};

// The threads of the run: BORVEL_THREADS, read at the start.
unsigned g_threads = 1;

// Times write(out, threads) into a stream that drops the bytes, on one thread for /1 and on
// g_threads for /0.
template <class Write> void timeOutput(benchmark::State& state, const char* counter, Write write) {
    const unsigned threads = state.range(0) == 1 ? 1 : g_threads;
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        write(out, threads);
        bytes = buffer.count;
    }
    state.counters[counter] = static_cast<double>(bytes);
    state.counters["threads"] = threads;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_SessionJson(benchmark::State& state) {
    timeOutput(state, "json_bytes", [](std::ostream& out, unsigned threads) {
        g_session->threads = threads;
        writeSessionJson(out, *g_session);
        g_session->threads = g_threads;
    });
}

void BM_ColumnCsv(benchmark::State& state) {
    const ChartSession& session = *g_session;
    timeOutput(state, "csv_bytes", [&](std::ostream& out, unsigned threads) {
        writeColumnCsv(out, session.columns, session.grid, session.scale(), threads);
    });
}

void BM_VolumeCsv(benchmark::State& state) {
    const ChartSession& session = *g_session;
    timeOutput(state, "csv_bytes", [&](std::ostream& out, unsigned threads) {
        writeVolumeCsv(out, session.volumes, session.grid.RowCount(), session.scale(), threads);
    });
}

BENCHMARK(BM_SessionJson)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnCsv)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VolumeCsv)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// borvel-print --follow --json after one appended quote: the append alone (/0), and the append
// with the line of what changed (/1), which the goal wants printed within 20 ms of the change on
// a 10,000,000-quote file. The quotes go up and down a box around the last close, inside the
// grid's rows, so that every line is a delta; it runs after the others, as it grows the session.
void BM_FollowLine(benchmark::State& state) {
    ChartSession& session = *g_session;
    const bool line = state.range(0) == 1;
    FollowJson lines;
    lines.whole(session);
    double close = session.points.GetPoint(session.points.Count() - 1).Close;
    std::size_t bytes = 0;
    std::int64_t appended = 0;
    for (auto _ : state) {
        close += (appended % 4 < 2 ? 1 : -1) * session.box;
        char quote[96];
        std::snprintf(quote, sizeof quote, "20990101;%06lld;%.2f;%.2f;%.2f;%.2f;100\n",
                      static_cast<long long>(appended % 1000000), close, close, close, close);
        const std::int64_t rowsMoved = appendToSession(session, quote, FormatSettings{'.', ""});
        if (line)
            bytes = lines.change(session, rowsMoved).size();
        ++appended;
    }
    state.counters["line_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_FollowLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_json QUOTE_FILE [benchmark options]\n");
        return 2;
    }
    g_threads = threadsFromSetting(std::getenv(ThreadsVariable));
    ChartSession session;
    session.threads = g_threads;
    runSession(session, MemoryStream::loadFromFile(argv[1], g_threads), {},
               FormatSettings{'.', ""});
    g_session = &session;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
