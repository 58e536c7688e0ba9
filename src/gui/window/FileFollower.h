#pragma once
// The watch over the open quote file while File > Follow file is on: the system's notice of a
// change where the file system gives one, and a look every so often where it does not.

#include "FollowedFile.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <memory>

namespace borvel {

class FileFollower final : public QObject {
    Q_OBJECT
public:
    explicit FileFollower(QObject* parent = nullptr);

    // The file to follow from now on, in the place of whatever was followed; none: nothing.
    void setFile(std::unique_ptr<FollowedFile> file);
    // Looks at the file while active; what it grows by meanwhile shows once it is active again.
    void setActive(bool active);
    bool following() const { return m_active && m_file != nullptr; }

    // Looks at the file now, as a notice or the poll does.
    void look();

signals:
    // The whole lines the file has grown by.
    void linesAdded(const QByteArray& lines);
    // The file was replaced, shrank or cannot grow by lines: it is for opening again.
    void reopenNeeded();
    // The path names a folder, a FIFO or a device now: once, until it is a file again.
    void notAFile();

private:
    void watchPath();
    void setPace();
    void unwatch();

    std::unique_ptr<FollowedFile> m_file;
    bool m_active = false;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
};

} // namespace borvel
