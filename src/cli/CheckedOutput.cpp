/*
 * Collects output in a fixed buffer and passes it to a descriptor, keeping the errno of the first
 * failure. Formatted output reaches the buffer through the stream base, and a full buffer, a flush
 * or a large text leads to writeAll. Callers end with finish(), since no destructor here writes
 * out what is left.
 */
#include "CheckedOutput.h"

#include <cerrno>
#include <unistd.h>

namespace borvel {

CheckedOutput::CheckedOutput(int fd) : std::ostream(static_cast<std::streambuf*>(this)), m_fd(fd) {
    // Done in the body because m_buffer is constructed only after both bases.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    exceptions(std::ios_base::badbit);
}

bool CheckedOutput::writeAll(const char* from, const char* to) {
    // One call may take only part: if 4096 of 65536 bytes go out, the loop goes on with the other
    // 61440. An interrupted call is repeated, and once m_error is set nothing more is written.
    while (from != to && m_error == 0) {
        const ssize_t written = ::write(m_fd, from, static_cast<std::size_t>(to - from));
        if (written > 0)
            from += written;
        else if (written < 0 && errno != EINTR)
            m_error = errno;
    }
    return m_error == 0;
}

bool CheckedOutput::writeBuffer() {
    writeAll(pbase(), pptr());
    // The buffer is emptied after a failure too; m_error still tells of the loss.
    std::streambuf::setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return m_error == 0;
}

// A text as long as the buffer goes straight to the descriptor, after what the buffer holds:
// copying it through the buffer would only cut it into more writes.
std::streamsize CheckedOutput::xsputn(const char* text, std::streamsize size) {
    if (size < static_cast<std::streamsize>(m_buffer.size()))
        return std::streambuf::xsputn(text, size);
    if (!writeBuffer() || !writeAll(text, text + size))
        return 0;
    return size;
}

std::streambuf::int_type CheckedOutput::overflow(std::streambuf::int_type byte) {
    using traits_type = std::streambuf::traits_type;
    if (!writeBuffer())
        return traits_type::eof();
    // An eof argument asks only for the flush; not_eof then turns it into a value that means
    // success.
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int CheckedOutput::sync() {
    return writeBuffer() ? 0 : -1;
}

bool CheckedOutput::finish() {
    if (m_error == 0)
        writeBuffer();
    if (m_fd >= 0) {
        if (::close(m_fd) != 0 && m_error == 0 && errno != EINTR)
            m_error = errno;
        // Marks the descriptor as closed, so that a second finish() cannot close a number the
        // system has since reused.
        m_fd = -1;
    }
    return m_error == 0;
}

} // namespace borvel
