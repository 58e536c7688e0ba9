#pragma once
// The bytes of a whole file in memory, with a current position: what the quote reader reads from.

#include <cstddef>
#include <string>
#include <string_view>

namespace borvel {

class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : m_bytes(std::move(bytes)) {}

    // Reads the whole file; raises EFileError naming the file and the reason when it cannot.
    static MemoryStream LoadFromFile(const std::string& path);

    // The bytes from the current position to the end.
    std::string_view remaining() const noexcept {
        return std::string_view(m_bytes).substr(m_position);
    }
    void seek(std::size_t position) noexcept {
        m_position = position < m_bytes.size() ? position : m_bytes.size();
    }
    std::size_t size() const noexcept { return m_bytes.size(); }

    // Gives the bytes back to the system; the stream is empty afterwards.
    void release() noexcept;

private:
    std::string m_bytes;
    std::size_t m_position = 0;
};

} // namespace borvel
