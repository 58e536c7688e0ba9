#pragma once
// An Open whose file is being read on a thread of its own, and what the window shows meanwhile.

#include "BusyIndicator.h"
#include "CommandLock.h"
#include "FormatSettings.h"
#include "ImportChoices.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QShortcut;
class QStatusBar;
class QWidget;

namespace borvel {

class LoadProgressBar;
class LoadTask;

// The load's task, the hour-glass and the status text, the commands disabled and, for a long
// load, the progress bar and Esc that cancel it; all of it ends with this object, on every way
// out. The window keeps one while a file is read, so that it stays alive meanwhile.
class PendingOpen final : public QObject {
    Q_OBJECT
public:
    // The window whose commands wait (but the free ones and the menus), the controls that wait
    // too, and the bars that show the load.
    struct View {
        QWidget& window;
        QStatusBar& statusBar;
        LoadProgressBar& progressBar;
        std::vector<const QAction*> freeCommands;
        std::vector<QWidget*> lockedControls;
    };

    // The load reads by the user's choices of the layout on up to threads threads; onProgress
    // runs at each report of its progress, on the load's own thread.
    PendingOpen(const View& view, const QByteArray& path, const FormatSettings& settings,
                const ImportChoices& choices, unsigned threads,
                std::function<void(std::uint64_t done)> onProgress);
    ~PendingOpen() override;

    // The path as the system names the file: bytes, not necessarily UTF-8.
    const QByteArray& path() const { return m_path; }
    LoadTask& task() const { return *m_task; }

    // Starts the read. A small file is read in a moment: it is waited for, so that the window
    // never shows it half-opened, and true tells that the read has ended. A larger one loads
    // while the window lives, and finished() tells its end.
    bool start();
    // The progress bar and Esc go at the load's end; the commands wait until this object goes.
    void endProgress();

signals:
    void finished();

private:
    void showProgress();
    void cancel();

    QByteArray m_path;
    BusyIndicator m_busy;
    CommandLock m_lock;
    QElapsedTimer m_started;
    std::unique_ptr<LoadTask> m_task;
    LoadProgressBar& m_progressBar;
    QWidget& m_window;
    std::unique_ptr<QShortcut> m_cancelKey; // Esc, while a long load runs
    QTimer m_progressTimer;
};

} // namespace borvel
