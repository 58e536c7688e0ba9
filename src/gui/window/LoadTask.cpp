#include "LoadTask.h"

#include "ChartParams.h"
#include "MemoryStream.h"

#include <utility>

namespace borvel {

LoadTask::LoadTask(std::string path, FormatSettings settings, unsigned threads,
                   ImportChoices choices)
    : m_path(std::move(path)), m_settings(std::move(settings)), m_threads(threads),
      m_choices(std::move(choices)) {}

LoadTask::~LoadTask() {
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void LoadTask::start() {
    m_thread = std::jthread([this] { load(); });
}

void LoadTask::load() {
    try {
        // Running out of memory on the way is reported as such, with the file's name.
        whileReading(m_path, [this] {
            MemoryStream stream = MemoryStream::loadFromFile(m_path, m_threads);
            m_total = stream.size();
            m_text = LoadedText::of(stream);
            stream.watch(this);
            // A cancel asked for while the file was read stops the load before the parse.
            advanced(0, stream.size());
            m_outcome = loadQuotes(m_points, stream, m_settings, m_threads, m_choices);
            m_done = stream.size();
        });
        prebuild();
    } catch (...) {
        m_error = std::current_exception();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_hasEnded = true;
    }
    m_ended.notify_all();
    // Dropped when the task is gone before the event loop delivers it.
    QMetaObject::invokeMethod(
        this, [this] { emit finished(); }, Qt::QueuedConnection);
}

void LoadTask::prebuild() {
    if (m_points.Count() == 0)
        return;
    auto chart = std::make_unique<PrebuiltChart>();
    chart->state.threads = m_threads;
    try {
        const ParamTexts proposal = ProposeParams(m_points.AvgChange, m_settings);
        double box = 0.0;
        double reversal = 0.0;
        if (!ReadParams(proposal.box, proposal.reversal, box, reversal, m_settings))
            return;
        chart->state.build(m_points, {box, reversal, proposal.box, proposal.reversal}, true,
                           m_settings, chart->grid, chart->columns);
    } catch (const BorvelError&) {
        // The window's own Refresh meets the same error and reports it.
        return;
    } catch (const std::bad_alloc&) {
        return;
    }
    m_chart = std::move(chart);
}

void LoadTask::wait() {
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_hasEnded; });
}

void LoadTask::advanced(std::uint64_t done, std::uint64_t total) {
    m_total = total;
    m_done = done;
    if (onProgress)
        onProgress(done);
    if (m_cancel)
        throw ELoadCancelled();
}

} // namespace borvel
