#include "MemoryStream.h"

#include "Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace borvel {

namespace {

[[noreturn]] void failOpen(const std::string& path, int error) {
    throw EFileError("Cannot open file \"" + path + "\". " + std::strerror(error));
}

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

MemoryStream MemoryStream::LoadFromFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        failOpen(path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        failOpen(path, errno);
    if (S_ISDIR(info.st_mode))
        failOpen(path, EISDIR);

    std::string bytes;
    if (S_ISREG(info.st_mode))
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    constexpr std::size_t Chunk = 1 << 20;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + Chunk);
        const ssize_t got = ::read(file.get(), bytes.data() + used, Chunk);
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(used);
                continue;
            }
            throw EFileError("Cannot read file \"" + path + "\". " + std::strerror(errno));
        }
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0)
            break;
    }
    bytes.shrink_to_fit();
    return MemoryStream(std::move(bytes));
}

} // namespace borvel
