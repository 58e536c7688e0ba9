#include "FileChangeNotice.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace borvel {

namespace {

// A write, a file made or removed in the folder, or one moved in or out of it (a file replaced
// by a rename), or changed in its size or rights.
constexpr std::uint32_t WatchedEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;

// The quiet after a notice that ends its burst, and the longest wait for that quiet.
constexpr std::chrono::milliseconds SettleTime{5};
constexpr std::chrono::milliseconds SettleLimit{30};

std::string folderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

} // namespace

FileChangeNotice::FileChangeNotice(const std::string& path)
    : m_descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_descriptor >= 0 &&
        ::inotify_add_watch(m_descriptor, folderOf(path).c_str(), WatchedEvents) < 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

FileChangeNotice::~FileChangeNotice() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void FileChangeNotice::wait(std::chrono::milliseconds timeout) {
    if (m_descriptor < 0) {
        std::this_thread::sleep_for(timeout);
        return;
    }
    if (!noticed(timeout))
        return;
    // A writer that replaces the file, or writes it in several calls, sends a burst of notices:
    // the look waits until the burst is over, so that it sees the file as the writer left it
    // rather than the moment between its calls, but not longer than SettleLimit.
    const auto settled = std::chrono::steady_clock::now() + SettleLimit;
    while (std::chrono::steady_clock::now() < settled && noticed(SettleTime)) {
    }
}

bool FileChangeNotice::noticed(std::chrono::milliseconds timeout) const {
    pollfd watched{m_descriptor, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(timeout.count())) <= 0)
        return false;
    // The notices that came are all answered by the one look that follows.
    alignas(inotify_event) std::array<char, 4096> events;
    while (::read(m_descriptor, events.data(), events.size()) > 0) {
    }
    return true;
}

} // namespace borvel
