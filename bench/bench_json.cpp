// The JSON of borvel-print --json for a quote file: the session (load, proposal, build and
// analysis) is made once, and its JSON written into a stream that drops the bytes, so that
// bytes_per_second is the writer's own speed (the goal: 400 MB/s or more); and the follow mode's
// line after one appended quote.
//
//   bench_json QUOTE_FILE [benchmark options]

#include "ChartSession.h"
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

void BM_SessionJson(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        writeSessionJson(out, *g_session);
        bytes = buffer.count;
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_SessionJson)->Unit(benchmark::kMillisecond);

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
    const unsigned threads = threadsFromSetting(std::getenv(ThreadsVariable));
    ChartSession session;
    session.threads = threads;
    runSession(session, MemoryStream::loadFromFile(argv[1], threads), {}, FormatSettings{'.', ""});
    g_session = &session;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
