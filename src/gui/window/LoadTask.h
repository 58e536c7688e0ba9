#pragma once
// The load of a quote file on a thread of its own, so that the window stays alive meanwhile:
// progress in bytes, a cancel, and the points handed over to the window's thread at the end.

#include "CellStore.h"
#include "ChartState.h"
#include "FollowedFile.h"
#include "FormatSettings.h"
#include "ImportChoices.h"
#include "LoadProgress.h"
#include "QuoteLoader.h"
#include "TFList.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace borvel {

// The chart of the proposed box and reversal, built and analysed on the loading thread: the
// build and the analysis of a long series take long enough to freeze the window's thread. The
// window takes the state with its cells and records when its Refresh reads the same box and
// reversal.
struct PrebuiltChart {
    CellStore grid;
    ColumnList columns;
    ChartState state;
};

class LoadTask final : public QObject, private LoadProgress {
    Q_OBJECT
public:
    // The file at path (its bytes as the system names it), read with settings and the user's
    // choice of its layout; the load and the build of the proposal use up to `threads` threads.
    LoadTask(std::string path, FormatSettings settings, unsigned threads, ImportChoices choices);
    // Cancels a load still running and waits for its thread.
    ~LoadTask() override;

    // Runs the load; finished() follows on the thread of this object's owner.
    void start();
    // Waits for the end of the load.
    void wait();
    // Stops the load at its next report; the results then are those of a failed load.
    void cancel() noexcept { m_cancel = true; }
    bool cancelRequested() const noexcept { return m_cancel; }

    // How far the load has got: bytes of the file read, of its size (0 before it is known).
    std::uint64_t done() const noexcept { return m_done; }
    std::uint64_t total() const noexcept { return m_total; }

    // After the end: the points (those read before an error, with the reset statistics), what
    // the load found, and the error that ended it (none after a load that succeeded).
    TFList& points() noexcept { return m_points; }
    const LoadOutcome& outcome() const noexcept { return m_outcome; }
    // What a follower of the file needs to know of the text read.
    const LoadedText& loadedText() const noexcept { return m_text; }
    // The chart of the proposal, when the load succeeded and the proposal is valid.
    std::unique_ptr<PrebuiltChart> takeChart() noexcept { return std::move(m_chart); }
    std::exception_ptr error() const noexcept { return m_error; }

    // For tests: runs on the loading thread at every report of progress, before the cancel is
    // looked at, so that a test can hold a load part way.
    std::function<void(std::uint64_t done)> onProgress;

signals:
    void finished();

private:
    void advanced(std::uint64_t done, std::uint64_t total) override;
    void load();
    void prebuild();

    const std::string m_path;
    const FormatSettings m_settings;
    const unsigned m_threads;
    const ImportChoices m_choices;
    TFList m_points;
    LoadOutcome m_outcome;
    LoadedText m_text;
    std::unique_ptr<PrebuiltChart> m_chart;
    std::exception_ptr m_error;
    std::atomic<bool> m_cancel{false};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<std::uint64_t> m_total{0};
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_hasEnded = false;
    std::jthread m_thread; // last: it ends before the members it uses
};

} // namespace borvel
