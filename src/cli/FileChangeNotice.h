#pragma once
// The system's notices of changes in a file's folder (inotify), so that a follower looks at the
// file as soon as it changes instead of only at the next tick of its interval.

#include <chrono>
#include <string>

namespace borvel {

class FileChangeNotice {
public:
    // Asks for the notices of the folder that holds path; where the system gives none (no
    // inotify, no such folder, the watches used up), wait() only waits.
    explicit FileChangeNotice(const std::string& path);
    ~FileChangeNotice();
    FileChangeNotice(const FileChangeNotice&) = delete;
    FileChangeNotice& operator=(const FileChangeNotice&) = delete;

    // Returns once a file of the folder was written, made, moved or removed since the last call
    // and the notices paused, or after timeout: the caller then looks at the file either way.
    void wait(std::chrono::milliseconds timeout);

private:
    // Takes the notices that came within timeout; false when none came.
    bool noticed(std::chrono::milliseconds timeout) const;

    int m_descriptor = -1;
};

} // namespace borvel
