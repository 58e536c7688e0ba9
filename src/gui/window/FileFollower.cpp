#include "FileFollower.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace borvel {

namespace {

// The look where the file system sends no notice (a network share, say): often enough that a
// minute's quote shows at once, rarely enough to cost nothing.
constexpr int PollIntervalMs = 500;
// The look while the path names no regular file: it waits for one, at little cost.
constexpr int AwayPollIntervalMs = 2000;

} // namespace

FileFollower::FileFollower(QObject* parent) : QObject(parent) {
    m_poll.setInterval(PollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &FileFollower::look);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileFollower::look);
    // A rotation removes or renames the file and makes a new one: the folder tells of that.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileFollower::look);
}

void FileFollower::setFile(std::unique_ptr<FollowedFile> file) {
    unwatch();
    m_file = std::move(file);
    setActive(m_active);
}

void FileFollower::setActive(bool active) {
    m_active = active;
    if (!following()) {
        unwatch();
        return;
    }
    watchPath();
    setPace();
    m_poll.start();
    look();
}

void FileFollower::setPace() {
    // A running timer starts its wait anew at a new interval: only a change sets it.
    const int interval = m_file->notAFile() ? AwayPollIntervalMs : PollIntervalMs;
    if (m_poll.interval() != interval)
        m_poll.setInterval(interval);
}

void FileFollower::unwatch() {
    m_poll.stop();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
}

// A watch ends when its file goes: it is set again for the file now at the path.
void FileFollower::watchPath() {
    const QString path = QFile::decodeName(QByteArray::fromStdString(m_file->path()));
    if (m_watcher.files().isEmpty() && QFileInfo(path).isFile())
        m_watcher.addPath(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (m_watcher.directories().isEmpty())
        m_watcher.addPath(folder);
}

void FileFollower::look() {
    // A dialog of the window waits for the user: the file is looked at once it is closed, so
    // that no change opens another dialog over it.
    if (!following() || QApplication::activeModalWidget() != nullptr)
        return;
    watchPath();
    FollowedFile::Look look = m_file->look();
    setPace();
    switch (look.change) {
    case FollowedFile::Change::None:
        break;
    case FollowedFile::Change::Lines:
        emit linesAdded(QByteArray::fromStdString(look.lines));
        break;
    case FollowedFile::Change::Reopen:
        emit reopenNeeded();
        break;
    case FollowedFile::Change::NotAFile:
        emit notAFile();
        break;
    }
}

} // namespace borvel
