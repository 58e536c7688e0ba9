#pragma once
// The one rule of line breaks for quote texts: CR LF, LF or CR ends a line.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace borvel {

// The characters that end a line, for a search of either.
inline constexpr std::string_view LineBreakChars = "\r\n";

inline constexpr bool isLineBreak(char c) noexcept {
    return c == '\n' || c == '\r';
}

// The high bit of every byte of word that is zero, and no other bit: the low seven bits of a
// byte plus 0x7F reach the high bit unless they are all zero, without a carry into the next
// byte, and the byte's own high bit is added by the OR.
inline constexpr std::uint64_t zeroBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7F;
    return ~(((word & Lows) + Lows) | word | Lows);
}

// The first CR or LF in [cursor, end), or end. One pass over the bytes, whatever the line ends:
// searching the rest of the text for an LF before looking for a CR would cost the whole rest of
// the text for every line of a file with CR-only breaks. Sixteen bytes are tested at a time
// where the processor has SSE2 (every x86-64 one), eight elsewhere, then one by one.
inline const char* findLineBreak(const char* cursor, const char* const end) noexcept {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - cursor >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cursor));
        const auto marks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        if (marks != 0)
            return cursor + std::countr_zero(marks);
        cursor += 16;
    }
#endif
    constexpr std::uint64_t Ones = 0x0101010101010101;
    while (end - cursor >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, cursor, sizeof word);
        const std::uint64_t marks =
            zeroBytes(word ^ (Ones * '\n')) | zeroBytes(word ^ (Ones * '\r'));
        if (marks != 0) {
            // The first byte in memory is the lowest of the word on a little-endian machine.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                       : std::countl_zero(marks);
            return cursor + bit / 8;
        }
        cursor += 8;
    }
    while (cursor != end && !isLineBreak(*cursor))
        ++cursor;
    return cursor;
}

// The lines of a text, one at a time. A line runs up to the next CR or LF or the end of the
// text; after it one CR and then one LF are passed over. So CR LF, a lone LF and a lone CR each
// end one line, LF CR ends a line and then an empty one, and a break at the very end adds no
// empty line. The lines are views into the text: nothing is copied.
class LineCursor {
public:
    explicit LineCursor(std::string_view text)
        : m_cursor(text.data()), m_end(text.data() + text.size()) {}

    bool next(std::string_view& line) noexcept {
        if (m_cursor == m_end)
            return false;
        const char* const lineEnd = findLineBreak(m_cursor, m_end);
        line = std::string_view(m_cursor, static_cast<std::size_t>(lineEnd - m_cursor));
        m_cursor = lineEnd;
        if (m_cursor != m_end && *m_cursor == '\r')
            ++m_cursor;
        if (m_cursor != m_end && *m_cursor == '\n')
            ++m_cursor;
        return true;
    }

private:
    const char* m_cursor;
    const char* m_end;
};

// The first line start at or after position (0 < position <= text.size()), or the end of the
// text: a line starts after an LF, and after a CR that no LF follows.
inline std::size_t lineStartFrom(std::string_view text, std::size_t position) {
    const char* const end = text.data() + text.size();
    const char* cursor = findLineBreak(text.data() + position - 1, end);
    if (cursor == end)
        return text.size();
    if (*cursor++ == '\r' && cursor != end && *cursor == '\n')
        ++cursor;
    return static_cast<std::size_t>(cursor - text.data());
}

// The number, from 1, of the line of text that starts at position: one more than the lines
// before it. Counting is a pass over the text before the line, for a message only.
inline std::size_t lineNumberAt(std::string_view text, std::size_t position) {
    LineCursor lines(text.substr(0, position));
    std::size_t before = 0;
    for (std::string_view line; lines.next(line);)
        ++before;
    return before + 1;
}

} // namespace borvel
