/*
 * Turns the raw bytes of a quote file into UTF-8, going by marks first and by content second.
 * decodeQuoteText looks for a UTF-16 mark, then cuts the bytes at the first NUL, drops a UTF-8
 * mark and tests the start of what is left. Both transcoders write through appendUtf8 into the
 * result's storage. Text that passes as UTF-8 is not copied: the result then views the caller's
 * bytes, which must outlive it.
 */
#include "TextEncoding.h"

#include "MemoryStream.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace borvel {

namespace {

constexpr std::size_t Utf8CheckWindow = std::size_t{64} << 10;

// Expects the bytes after the mark. An odd byte at the end forms no unit and is ignored.
std::string utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    std::string out;
    // One byte a unit, which suits ASCII, and a quarter more for longer characters; the string
    // still grows where that is too little.
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    const auto unit = [&](std::size_t at) -> std::uint32_t {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return littleEndian ? first | (second << 8) : (first << 8) | second;
    };
    constexpr std::uint32_t Replacement = 0xFFFD;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        std::uint32_t code = unit(at);
        if (code == 0)
            break;
        if (code >= 0xD800 && code < 0xDC00) {
            if (at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
                // Each half of a pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600. The extra step below passes over the second half.
                code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
                at += 2;
            } else {
                // Only the lone high half is replaced; the unit after it is decoded by itself in
                // the next round.
                code = Replacement;
            }
        } else if (code >= 0xDC00 && code < 0xE000) {
            code = Replacement;
        }
        appendUtf8(out, code);
    }
    return out;
}

// Valid UTF-8, where a sequence cut by the end of the window counts as valid.
bool isUtf8(std::string_view bytes) noexcept {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // C0 and C1 could only start overlong forms, and F5 and up would lie beyond U+10FFFF, so
        // they get length 0, as does a continuation byte in the lead's place.
        const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        if (length == 0)
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            if (at + i >= bytes.size())
                return true;
            if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80)
                return false;
        }
        at += length;
    }
    return true;
}

// The characters of Windows-1252 at 0x80..0x9F; the rest of its upper half is Latin-1. The five
// unassigned bytes are kept as the C1 controls of Latin-1.
constexpr std::array<std::uint16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x80 takes table entry 0, U+20AC, and becomes three bytes; 0xF6 is its own code
        // point and becomes the two bytes C3 B6.
        if (byte < 0x80)
            out += c;
        else
            appendUtf8(out, byte < 0xA0 ? Windows1252High[byte - 0x80] : byte);
    }
    return out;
}

} // namespace

// The lead byte tells the length and holds the top bits, and each byte after it holds six more:
// U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string_view encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf8Bom:
        return "UTF-8 with BOM";
    case TextEncoding::Utf16Le:
        return "UTF-16LE with BOM";
    case TextEncoding::Utf16Be:
        return "UTF-16BE with BOM";
    case TextEncoding::Windows1252:
        return "Windows-1252";
    }
    // Reached only by a value outside the enumerators.
    return "UTF-8";
}

bool startsWithUtf16Mark(std::string_view bytes) noexcept {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

DecodedText decodeQuoteText(std::string_view bytes) {
    DecodedText decoded;
    if (startsWithUtf16Mark(bytes)) {
        const bool little = bytes[0] == '\xFF';
        decoded.encoding = little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        decoded.storage = utf16ToUtf8(bytes.substr(2), little);
        decoded.text = decoded.storage;
        return decoded;
    }
    // This cut has to follow the UTF-16 branch, where NUL bytes are ordinary halves of characters.
    std::string_view text = untilNul(bytes);
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
        decoded.encoding = TextEncoding::Utf8Bom;
    }
    // In "Er\xF6ffnung" the byte F6 cannot lead a sequence, so the whole text is read as
    // Windows-1252, and that name replaces Utf8Bom if a mark was dropped above. Bytes past the
    // window are not tested.
    if (!isUtf8(text.substr(0, Utf8CheckWindow))) {
        decoded.encoding = TextEncoding::Windows1252;
        decoded.storage = windows1252ToUtf8(text);
        decoded.text = decoded.storage;
        return decoded;
    }
    decoded.text = text;
    return decoded;
}

} // namespace borvel
