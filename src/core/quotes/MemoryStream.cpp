#include "MemoryStream.h"

#include "Errors.h"
#include "ParallelTasks.h"
#include "TextEncoding.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <new>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace borvel {

namespace {

constexpr std::uint64_t MaxStreamBytes = std::uint64_t{64} << 30;
constexpr std::size_t FirstStreamBuffer = std::size_t{1} << 16;

[[noreturn]] void failOpen(const std::string& path, int error) {
    throw EFileError("Cannot open file \"" + path + "\". " + std::strerror(error));
}

// Messages name a file by its quoted path, and standard input as such.
std::string sourceText(const std::string& name) {
    return name == StandardInputName ? std::string(name) : "file \"" + name + "\"";
}

[[noreturn]] void failRead(const std::string& name, int error) {
    throw EFileError("Cannot read " + sourceText(name) + ". " + std::strerror(error));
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

// Reads what the descriptor has into buffer, blocking until it has something: a descriptor in
// non-blocking mode (a pipe somebody else set so) is waited for instead of being taken as ended.
// Returns 0 at the end.
std::size_t readSome(int fd, char* buffer, std::size_t size, const std::string& name) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, -1) < 0 && errno != EINTR)
                failRead(name, errno);
        } else if (errno != EINTR) {
            failRead(name, errno);
        }
    }
}

// A buffer of malloc'd bytes that grows in place where the system can (realloc moves the pages
// of a large block), and whose bytes are never cleared first.
class Buffer {
public:
    char* data() const noexcept { return m_bytes.get(); }
    std::size_t capacity() const noexcept { return m_capacity; }
    // Makes the capacity exactly capacity (larger or smaller), keeping the bytes that fit.
    // Even an empty buffer gets an address, as the C functions that see its bytes want one.
    void resize(std::size_t capacity) {
        if (capacity == m_capacity && m_bytes)
            return;
        void* moved = std::realloc(m_bytes.get(), capacity > 0 ? capacity : 1);
        if (moved == nullptr)
            throw std::bad_alloc();
        m_bytes.release();
        m_bytes.reset(static_cast<char*>(moved));
        m_capacity = capacity;
    }
    MemoryStream::Bytes take() noexcept { return std::move(m_bytes); }

private:
    MemoryStream::Bytes m_bytes;
    std::size_t m_capacity = 0;
};

// Fills buffer[used, want) from fd, stopping early at the end or at a NUL byte: the quote text
// ends at its first NUL, so nothing after it is needed. A text that starts with the mark of
// UTF-16 has a NUL in every ASCII character and is read whole. Returns the bytes kept; nulCut
// tells that a NUL ended them.
std::size_t readInto(int fd, Buffer& buffer, std::size_t used, std::size_t want,
                     const std::string& name, bool& ended, bool& nulCut) {
    ended = false;
    while (used < want) {
        const std::size_t got = readSome(fd, buffer.data() + used, want - used, name);
        if (got == 0) {
            ended = true;
            break;
        }
        if (const void* nul = std::memchr(buffer.data() + used, '\0', got)) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer.data());
            if (at < 2 || !startsWithUtf16Mark(std::string_view(buffer.data(), 2))) {
                ended = true;
                nulCut = true;
                return at;
            }
        }
        used += got;
    }
    return used;
}

// A regular file: one buffer of the size it has now, so that the file is never held twice and a
// file that grows while it is read is read up to the size it had.
std::size_t readRegular(int fd, std::uint64_t size, const std::string& name, Buffer& buffer,
                        bool& nulCut) {
    if (size > std::numeric_limits<std::size_t>::max() / 2)
        throw std::bad_alloc();
    buffer.resize(static_cast<std::size_t>(size));
    bool ended = false;
    return readInto(fd, buffer, 0, buffer.capacity(), name, ended, nulCut);
}

// A stream: the buffer doubles as the stream delivers, up to the limit.
std::size_t readStream(int fd, std::uint64_t limit, const std::string& name, Buffer& buffer,
                       bool& nulCut) {
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.capacity()) {
            if (used > limit) {
                throw EFileError("Cannot read " + sourceText(name) + ". It goes on beyond " +
                                 std::to_string(limit) +
                                 " bytes, the most that is read from a stream (half the "
                                 "available memory, at most 64 GiB)");
            }
            // One byte beyond the limit tells a stream that ends at the limit from a longer one.
            const std::uint64_t grown = std::min<std::uint64_t>(
                std::max<std::uint64_t>(2 * std::uint64_t{buffer.capacity()}, FirstStreamBuffer),
                limit + 1);
            buffer.resize(static_cast<std::size_t>(grown));
        }
        bool ended = false;
        used = readInto(fd, buffer, used, buffer.capacity(), name, ended, nulCut);
        if (ended)
            return used;
    }
}

// Where the first NUL of bytes lies, or bytes.size(). A large file is searched on `threads`
// threads, which also brings its pages in at once.
std::size_t firstNul(std::string_view bytes, unsigned threads) {
    constexpr std::size_t PartBytes = std::size_t{16} << 20;
    const std::size_t parts = (bytes.size() + PartBytes - 1) / PartBytes;
    std::atomic<std::size_t> found{bytes.size()};
    runTasks(parts, threads, [&](std::size_t part) {
        const std::size_t start = part * PartBytes;
        if (found.load(std::memory_order_relaxed) < start)
            return;
        const std::size_t length = std::min(PartBytes, bytes.size() - start);
        if (const void* nul = std::memchr(bytes.data() + start, '\0', length)) {
            lowerTo(found, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
        }
    });
    return found;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Half of what the system reports as available ("MemAvailable" counts the caches it can drop),
// or of the free memory where that is not reported.
std::uint64_t halfAvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:")
            return kib * 1024 / 2;
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
    return MaxStreamBytes;
}

} // namespace

std::string notRegularFileMessage(const std::string& path) {
    return path + " is not a regular file";
}

MemoryStream MemoryStream::loadFromFile(const std::string& path, unsigned threads) {
    // Without O_NONBLOCK, opening a FIFO that no program writes to would wait for a writer
    // forever; with it the open returns at once, and the type check below refuses the FIFO.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        failOpen(path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        failOpen(path, errno);
    if (S_ISDIR(info.st_mode))
        failOpen(path, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        // A pipe, a terminal or a device has no end that the program can rely on. Only the
        // process's own standard input, named by a path such as /dev/stdin, is read as the
        // stream the user handed over.
        struct stat input {};
        if (::fstat(STDIN_FILENO, &input) != 0 || !sameFile(info, input))
            throw EFileError(notRegularFileMessage(path));
        const int flags = ::fcntl(file.get(), F_GETFL);
        if (flags >= 0)
            ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    return readDescriptor(file.get(), path, defaultStreamLimit(), threads);
}

MemoryStream MemoryStream::loadFromStandardInput(unsigned threads) {
    return readDescriptor(STDIN_FILENO, std::string(StandardInputName), defaultStreamLimit(),
                          threads);
}

MemoryStream MemoryStream::readDescriptor(int fd, const std::string& name,
                                          std::uint64_t streamLimit, unsigned threads) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failRead(name, errno);
    Buffer buffer;
    std::size_t size = 0;
    bool nulCut = false;
    // A regular file of size 0 may still deliver bytes (the files of /proc say 0): it is read
    // as a stream.
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        // Standard input may be a file positioned somewhere inside.
        const off_t position = ::lseek(fd, 0, SEEK_CUR);
        const auto fileSize = static_cast<std::uint64_t>(info.st_size);
        const std::uint64_t from = position > 0 ? static_cast<std::uint64_t>(position) : 0;
        if (from < fileSize) {
            MemoryStream mapped = mapFile(fd, from, fileSize, threads);
            if (mapped.m_mapping) {
                mapped.m_name = name;
                return mapped;
            }
        }
        size = readRegular(fd, from < fileSize ? fileSize - from : 0, name, buffer, nulCut);
    } else {
        size = readStream(fd, streamLimit, name, buffer, nulCut);
    }
    // Gives back what a NUL, an early end or the stream's last doubling left unused.
    buffer.resize(size);
    MemoryStream stream(buffer.take(), size);
    stream.m_cutAtNul = nulCut;
    return stream;
}

std::uint64_t MemoryStream::defaultStreamLimit() {
    return std::min(MaxStreamBytes, halfAvailableMemory());
}

std::string_view untilNul(std::string_view bytes) noexcept {
    if (bytes.empty()) // an empty view may have no address, which memchr must not see
        return bytes;
    const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
    return nul ? bytes.substr(
                     0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()))
               : bytes;
}

MemoryStream MemoryStream::mapFile(int fd, std::uint64_t position, std::uint64_t fileSize,
                                   unsigned threads) {
    MemoryStream stream;
    // The mapping starts at the page of the position, as mmap wants.
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t start = position - position % page;
    if (fileSize - start > std::numeric_limits<std::size_t>::max() / 2)
        return stream;
    stream.m_mapping = FileMapping::map(fd, start, static_cast<std::size_t>(fileSize - start));
    if (!stream.m_mapping)
        return stream;
    stream.m_data = stream.m_mapping.data() + (position - start);
    const std::string_view bytes(stream.m_data, static_cast<std::size_t>(fileSize - position));
    stream.m_size = bytes.size();
    if (!startsWithUtf16Mark(bytes)) {
        const std::size_t nul = firstNul(bytes, threads);
        stream.m_cutAtNul = nul != bytes.size();
        stream.m_size = nul;
    }
    return stream;
}

MemoryStream::MemoryStream(std::string_view bytes) {
    Buffer buffer;
    buffer.resize(bytes.size());
    if (!bytes.empty())
        std::memcpy(buffer.data(), bytes.data(), bytes.size());
    m_bytes = buffer.take();
    m_data = m_bytes.get();
    m_size = bytes.size();
}

MemoryStream::MemoryStream(MemoryStream&& other) noexcept {
    *this = std::move(other);
}

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
    if (this != &other) {
        release();
        m_bytes = std::move(other.m_bytes);
        m_mapping = std::move(other.m_mapping);
        m_name = std::move(other.m_name);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_position = std::exchange(other.m_position, 0);
        m_cutAtNul = std::exchange(other.m_cutAtNul, false);
    }
    return *this;
}

void MemoryStream::release() noexcept {
    m_cutAtNul = false;
    m_bytes.reset();
    m_mapping.unmap();
    m_name.clear();
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
}

void MemoryStream::checkUnchanged() const {
    if (m_mapping.shrank())
        throw EFileError("Cannot read " + sourceText(m_name) +
                         ". It became shorter while it was read");
}

void whileReading(const std::string& name, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(name);
    } catch (const std::length_error&) {
        // A size beyond what a string or a list can hold: the same shortage, met earlier.
        throw EOutOfMemory(name);
    }
}

} // namespace borvel
