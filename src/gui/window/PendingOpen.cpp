#include "PendingOpen.h"

#include "LoadProgressBar.h"
#include "LoadTask.h"

#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>

#include <utility>

namespace borvel {

namespace {

// A file this small is read in a moment, a larger one while the window lives.
constexpr qint64 SmallFileBytes = qint64{1} << 20;
// The progress bar shows for loads that take longer than this, and is updated this often.
constexpr qint64 ProgressDelayMs = 250;
constexpr int ProgressTickMs = 50;

} // namespace

PendingOpen::PendingOpen(const View& view, const QByteArray& path, const FormatSettings& settings,
                         const ImportChoices& choices, unsigned threads,
                         std::function<void(std::uint64_t)> onProgress)
    : m_path(path), m_busy(view.statusBar),
      m_lock(view.window, view.freeCommands, view.lockedControls),
      m_task(std::make_unique<LoadTask>(path.toStdString(), settings, threads, choices)),
      m_progressBar(view.progressBar), m_window(view.window) {
    m_started.start();
    m_task->onProgress = std::move(onProgress);
    connect(m_task.get(), &LoadTask::finished, this, &PendingOpen::finished);
    connect(&m_progressBar, &LoadProgressBar::cancelClicked, this, [this] { cancel(); });
    m_progressTimer.setInterval(ProgressTickMs);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { showProgress(); });
}

// A load still running is cancelled and waited for by its task.
PendingOpen::~PendingOpen() {
    endProgress();
}

bool PendingOpen::start() {
    m_task->start();
    if (QFileInfo(QFile::decodeName(m_path)).size() <= SmallFileBytes) {
        m_task->wait();
        return true;
    }
    m_cancelKey = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), &m_window);
    connect(m_cancelKey.get(), &QShortcut::activated, this, [this] { cancel(); });
    m_progressTimer.start();
    return false;
}

void PendingOpen::endProgress() {
    m_progressTimer.stop();
    m_cancelKey.reset();
    m_progressBar.hide();
}

void PendingOpen::showProgress() {
    if (m_started.elapsed() < ProgressDelayMs)
        return;
    m_progressBar.setProgress(m_task->done(), m_task->total());
    m_progressBar.show();
}

void PendingOpen::cancel() {
    m_task->cancel();
}

} // namespace borvel
