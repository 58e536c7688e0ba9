#include "MessageText.h"

#include <cstddef>

namespace borvel {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at text[at], or 0 when the byte there begins none
// (a stray continuation byte, an overlong form, a surrogate, a value beyond U+10FFFF, a cut
// sequence).
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80; // the range of the second byte
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
    }
    return length;
}

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char Digits[] = "0123456789abcdef";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0xF];
}

// Appends the shown form of one character (a valid sequence or a single byte) and returns its
// length in text.
std::size_t appendCharacter(std::string& out, std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = sequenceLength(text, at);
    // C0 controls and DEL; C1 controls are U+0080 to U+009F, written C2 80 to C2 9F.
    const bool control =
        (lead < 0x20 && lead != '\t') || lead == 0x7F ||
        (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0);
    if (length == 0) {
        appendEscaped(out, lead);
        return 1;
    }
    if (control) {
        for (std::size_t i = 0; i < length; ++i)
            appendEscaped(out, static_cast<unsigned char>(text[at + i]));
    } else {
        out.append(text.substr(at, length));
    }
    return length;
}

// Appends text shown, up to limit characters; "…" stands for the rest.
void appendShown(std::string& out, std::string_view text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        if (characters == limit) {
            out += "\xE2\x80\xA6"; // "…"
            return;
        }
        at += appendCharacter(out, text, at);
    }
}

} // namespace

std::string displayMessage(std::string_view message) {
    std::string out;
    out.reserve(message.size() < 4096 ? message.size() : 4096);
    const std::size_t open = message.find_first_of("'\"");
    const std::size_t close =
        open == std::string_view::npos ? open : message.find_last_of(message[open]);
    if (open == std::string_view::npos || close == open) {
        appendShown(out, message, std::string_view::npos);
        return out;
    }
    appendShown(out, message.substr(0, open + 1), std::string_view::npos);
    appendShown(out, message.substr(open + 1, close - open - 1), ShownFieldCharacters);
    appendShown(out, message.substr(close), std::string_view::npos);
    return out;
}

} // namespace borvel
