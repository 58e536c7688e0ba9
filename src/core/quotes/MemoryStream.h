#pragma once
// The bytes of a whole file in memory, with a current position: what the quote reader reads from.

#include "FileMapping.h"
#include "LoadProgress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace borvel {

// The text of a quote file ends at its first NUL byte: the bytes before it.
std::string_view untilNul(std::string_view bytes) noexcept;

// Why a path that names a FIFO, a device or a folder gives no quote text.
std::string notRegularFileMessage(const std::string& path);

class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string_view bytes);
    MemoryStream(MemoryStream&& other) noexcept;
    MemoryStream& operator=(MemoryStream&& other) noexcept;
    ~MemoryStream() { release(); }

    // Reads a regular file up to the size it had when it was opened, or up to its first NUL
    // byte (the quote text ends there), unless the file starts with the mark of UTF-16. A regular
    // file is mapped into memory rather than copied, where the system allows. A path that
    // names something else (a FIFO, a device) is refused with EFileError "PATH is not a regular
    // file", unless it is this process's standard input (/dev/stdin), which is read as a stream.
    // Raises EFileError naming the file and the reason when it cannot be opened or read. The
    // NUL of a large mapped file is searched on up to `threads` threads.
    static MemoryStream loadFromFile(const std::string& path, unsigned threads);

    // Reads standard input to its end or its first NUL byte; a stream that goes on beyond
    // defaultStreamLimit() bytes is refused with EFileError.
    static MemoryStream loadFromStandardInput(unsigned threads);

    // Reads an open descriptor as the two functions above do, a stream being refused beyond
    // streamLimit bytes; name is how messages call the source.
    static MemoryStream readDescriptor(int fd, const std::string& name, std::uint64_t streamLimit,
                                       unsigned threads);

    // The most a stream (a pipe, a terminal, a device) is read to: half the memory available
    // when it is asked, at most 64 GiB. A regular file is bounded by its size instead.
    static std::uint64_t defaultStreamLimit();

    // The bytes from the current position to the end.
    std::string_view remaining() const noexcept {
        return std::string_view(m_data, m_size).substr(m_position);
    }
    void seek(std::size_t position) noexcept { m_position = position < m_size ? position : m_size; }
    std::size_t size() const noexcept { return m_size; }

    // True when reading stopped at a NUL byte, which a text file does not hold.
    bool cutAtNul() const noexcept { return m_cutAtNul; }

    // Gives the bytes back to the system; the stream is empty afterwards.
    void release() noexcept;

    // The watcher that the readers tell how far they have got (none: nobody is told).
    void watch(LoadProgress* progress) noexcept { m_progress = progress; }
    void tellProgress(std::size_t done) const {
        if (m_progress != nullptr)
            m_progress->advanced(done, m_size);
    }

    // Tells the system that range, a part of remaining(), is not needed for now. The pages of a
    // mapped file that lie wholly inside it leave the memory and are read from the file again
    // if they are looked at; the bytes of any other stream stay as they are.
    void dropPages(std::string_view range) const noexcept { m_mapping.dropPages(range); }

    // Raises EFileError "Cannot read file "PATH". It became shorter while it was read" when the
    // mapped file shrank under the stream: its bytes beyond the new end read as NULs.
    void checkUnchanged() const;

    // Bytes from malloc, given back with free: a stream's buffer grows with realloc, which moves
    // the pages of a large block instead of copying them, so a stream never needs its size twice.
    struct FreeBytes {
        void operator()(char* bytes) const noexcept { std::free(bytes); }
    };
    using Bytes = std::unique_ptr<char, FreeBytes>;

private:
    MemoryStream(Bytes bytes, std::size_t size) noexcept
        : m_bytes(std::move(bytes)), m_data(m_bytes.get()), m_size(size) {}

    // A mapping of the regular file fd from position on, cut at its first NUL as a read would
    // be; an empty stream when the system cannot map it.
    static MemoryStream mapFile(int fd, std::uint64_t position, std::uint64_t fileSize,
                                unsigned threads);

    Bytes m_bytes;
    // A mapped file: the mapping, which m_data points into, and how messages call the file.
    FileMapping m_mapping;
    std::string m_name;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
    bool m_cutAtNul = false;
    LoadProgress* m_progress = nullptr;
};

// How messages call standard input.
inline constexpr std::string_view StandardInputName = "standard input";

// Runs step, the reading of the source called name and the loading of its points: running out
// of memory there becomes EOutOfMemory "out of memory while reading NAME", so that the user
// learns which file was too large instead of the name of a C++ exception.
void whileReading(const std::string& name, const std::function<void()>& step);

} // namespace borvel
