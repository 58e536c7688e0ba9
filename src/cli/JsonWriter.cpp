#include "JsonWriter.h"

#include "OrderedPieces.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace borvel {

namespace {

constexpr std::size_t BufferBytes = std::size_t{1} << 20;
// A text gathers the buffer's bytes in memory anyway: a smaller buffer serves it as well.
constexpr std::size_t TextBufferBytes = std::size_t{1} << 16;
// The most one value needs besides a string's text: a double's longest form.
constexpr std::size_t NumberBytes = 40;
// Below this magnitude every integral double is exactly a 64-bit integer of at most 16 digits.
constexpr double IntegerLimit = 9007199254740992.0; // 2^53

constexpr std::size_t StringPiece = std::size_t{1} << 14;
constexpr char HexDigits[] = "0123456789abcdef";
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at text[i] (its first byte 0x80 or above), or 0 when
// it is none: a lead byte from 0xC2 to 0xF4 with its continuation bytes, no overlong form, no
// surrogate, nothing beyond U+10FFFF.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t code = 0;
    if (lead < 0xC2 || lead > 0xF4)
        return 0;
    if (lead < 0xE0) {
        length = 2;
        minimum = 0x80;
        code = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0F;
    } else {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07;
    }
    if (text.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(byte))
            return 0;
        code = code << 6 | (byte & 0x3F);
    }
    if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

// The shortest digits of a finite, non-zero magnitude, and the exponent of its first digit.
struct Digits {
    char digits[20];
    std::size_t count = 0;
    int exponent = 0;
};

Digits shortestDigits(double magnitude) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    Digits d;
    const char* cursor = text;
    for (; cursor != result.ptr && *cursor != 'e'; ++cursor) {
        if (*cursor != '.')
            d.digits[d.count++] = *cursor;
    }
    std::from_chars(cursor + 1 + (cursor[1] == '+'), result.ptr, d.exponent);
    return d;
}

std::size_t exponentDigits(int exponent) {
    const int magnitude = exponent < 0 ? -exponent : exponent;
    return magnitude >= 100 ? 3 : 2;
}

// Writes the magnitude in the shorter form to out; returns the end.
char* writeMagnitude(char* out, const Digits& d) {
    const auto count = static_cast<std::ptrdiff_t>(d.count);
    const int point = d.exponent + 1; // digits before the decimal point
    const std::size_t exponentForm =
        d.count + (d.count > 1 ? 1 : 0) + 2 + exponentDigits(d.exponent);
    const std::size_t decimalForm = point <= 0 ? 2 + static_cast<std::size_t>(-point) + d.count
                                    : point >= count ? static_cast<std::size_t>(point)
                                                     : d.count + 1;
    if (decimalForm <= exponentForm) {
        if (point <= 0) {
            *out++ = '0';
            *out++ = '.';
            out = std::fill_n(out, -point, '0');
            return std::copy_n(d.digits, count, out);
        }
        if (point >= count) {
            out = std::copy_n(d.digits, count, out);
            return std::fill_n(out, point - count, '0');
        }
        out = std::copy_n(d.digits, point, out);
        *out++ = '.';
        return std::copy_n(d.digits + point, count - point, out);
    }
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = std::copy_n(d.digits + 1, count - 1, out);
    }
    *out++ = 'e';
    *out++ = d.exponent < 0 ? '-' : '+';
    const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    if (magnitude < 10)
        *out++ = '0';
    return std::to_chars(out, out + 4, magnitude).ptr;
}

// An ASCII byte as it stands in a JSON string.
char* escaped(char* out, unsigned char byte) {
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
        *out++ = static_cast<char>(byte);
        return out;
    }
    *out++ = '\\';
    switch (byte) {
    case '"':
    case '\\':
        *out++ = static_cast<char>(byte);
        break;
    case '\b':
        *out++ = 'b';
        break;
    case '\f':
        *out++ = 'f';
        break;
    case '\n':
        *out++ = 'n';
        break;
    case '\r':
        *out++ = 'r';
        break;
    case '\t':
        *out++ = 't';
        break;
    default:
        out = std::copy_n("u00", 3, out);
        *out++ = HexDigits[byte >> 4];
        *out++ = HexDigits[byte & 0xF];
    }
    return out;
}

} // namespace

// The buffer is never cleared: every byte sent out was written first.
JsonWriter::JsonWriter(std::ostream& out)
    : m_out(&out), m_buffer(new char[BufferBytes]), m_capacity(BufferBytes) {}

JsonWriter::JsonWriter(std::string& text)
    : m_text(&text), m_buffer(new char[TextBufferBytes]), m_capacity(TextBufferBytes) {}

void JsonWriter::makeRoom(std::size_t size) {
    flush();
    if (m_capacity < size) {
        m_buffer.reset(new char[size]);
        m_capacity = size;
    }
}

void JsonWriter::flush() {
    send(std::string_view(m_buffer.get(), m_used));
    m_used = 0;
}

void JsonWriter::send(std::string_view text) {
    if (m_out != nullptr)
        m_out->write(text.data(), static_cast<std::streamsize>(text.size()));
    else
        m_text->append(text);
}

JsonWriter& JsonWriter::pieces(std::size_t count, unsigned threads, const PieceWrite& write) {
    // One thread, or a list of one piece, is written straight into this writer.
    if (threads <= 1 || count <= ItemsPerPiece) {
        write(*this, 0, count);
        return *this;
    }
    flush();
    writeInOrder(
        count, threads,
        [&](std::size_t first, std::size_t end, std::string& text) {
            JsonWriter piece(text);
            write(piece, first, end);
            piece.flush();
        },
        [&](std::string_view text) { send(text); });
    return *this;
}

JsonWriter& JsonWriter::number(double value) {
    if (!std::isfinite(value))
        return raw("null");
    if (std::fabs(value) < IntegerLimit && std::trunc(value) == value)
        return integer(static_cast<std::int64_t>(value));
    char* const start = room(NumberBytes);
    char* out = start;
    if (value < 0)
        *out++ = '-';
    out = writeMagnitude(out, shortestDigits(std::fabs(value)));
    m_used += static_cast<std::size_t>(out - start);
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    raw("\"");
    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < text.size()) {
        // A piece of the text at a time, so that a long text needs no buffer of its size: each
        // byte takes at most six bytes of output (a \u escape), a sequence that starts in the
        // piece at most four more.
        const std::size_t pieceEnd = std::min(text.size(), i + StringPiece);
        char* const start = room(6 * (pieceEnd - i) + 4);
        char* out = start;
        while (i < pieceEnd) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte >= 0x80) {
                const std::size_t length = sequenceLength(text, i);
                if (length == 0) {
                    out = std::copy(Replacement.begin(), Replacement.end(), out);
                    ++i;
                } else {
                    out = std::copy_n(text.data() + i, length, out);
                    i += length;
                }
            } else {
                ++i;
                out = escaped(out, byte);
            }
        }
        m_used += static_cast<std::size_t>(out - start);
    }
    return raw("\"");
}

} // namespace borvel
