#pragma once
// A buffered output stream over a file descriptor that notices every failed write, so that a
// full disk or a closed output ends the program with the reason instead of losing the output.

#include <array>
#include <ostream>
#include <streambuf>

namespace borvel {

class CheckedOutput : private std::streambuf, public std::ostream {
public:
    // Writes to fd, which it does not own. A failed write makes the stream throw
    // std::ios_base::failure; error() then holds the errno of the write.
    explicit CheckedOutput(int fd);

    // Writes out the buffer and closes the descriptor, where a delayed write error (on a
    // network file system, say) shows. Returns false on failure, with error() set.
    bool finish();

    // The errno of the first failed write or close, 0 while none failed.
    int error() const noexcept { return m_error; }

private:
    std::streambuf::int_type overflow(std::streambuf::int_type byte) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;
    bool writeBuffer();
    bool writeAll(const char* from, const char* to);

    int m_fd;
    int m_error = 0;
    std::array<char, 1 << 16> m_buffer{};
};

} // namespace borvel
