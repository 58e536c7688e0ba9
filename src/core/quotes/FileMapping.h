#pragma once
// A regular file mapped read-only into memory, guarded against the file shrinking under it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace borvel {

// A file that another program truncates while it is mapped would end this one with SIGBUS at
// the first look at a page beyond the new end. Instead, such a page is replaced by one of zeros
// (NUL bytes, where a quote text ends) and the mapping remembers that the file shrank, so that
// the reader can say so.
class FileMapping {
public:
    FileMapping() = default;
    FileMapping(FileMapping&& other) noexcept;
    FileMapping& operator=(FileMapping&& other) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    ~FileMapping() { unmap(); }

    // Maps length bytes (at least 1) of the file fd from offset, a multiple of the page size;
    // an empty mapping when the system refuses, or when too many mappings are guarded at once.
    static FileMapping map(int fd, std::uint64_t offset, std::size_t length);

    const char* data() const noexcept { return m_data; }
    std::size_t size() const noexcept { return m_length; }
    explicit operator bool() const noexcept { return m_data != nullptr; }

    // True once a page beyond the file's end was looked at: the file shrank while mapped.
    bool shrank() const noexcept;

    // Gives the pages wholly inside range (a part of the mapping) back to the system; they are
    // read from the file again when they are looked at.
    void dropPages(std::string_view range) const noexcept;

    void unmap() noexcept;

private:
    const char* m_data = nullptr;
    std::size_t m_length = 0;
    int m_slot = -1;
};

} // namespace borvel
