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

    // A regular file is read into a buffer of its size and one byte more, so that the read
    // which finds the end needs no larger buffer: the file is never held twice. Other files
    // (pipes, devices) grow the buffer as they deliver.
    std::string bytes;
    bytes.resize(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 1 << 16);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(file.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EFileError("Cannot read file \"" + path + "\". " + std::strerror(errno));
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return MemoryStream(std::move(bytes));
}

void MemoryStream::release() noexcept {
    // Swapping with an empty string frees the buffer; assigning one would keep its capacity.
    std::string().swap(m_bytes);
    m_position = 0;
}

} // namespace borvel
