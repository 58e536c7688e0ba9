#include "LowerCase.h"

#include "TextEncoding.h"

namespace borvel {

char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 1 || i + length > text.size()) {
        ++i;
        return lead;
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return code;
}

char32_t lowerCase(char32_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7))
        return code + 0x20;
    if (code == 0x130) // the Turkish capital I with a dot
        return 'i';
    // Latin Extended-A pairs each capital with the small letter after it: at even code points
    // in two runs, at odd ones in two others.
    const bool evenCapitals = (code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177);
    const bool oddCapitals = (code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E);
    if ((evenCapitals && code % 2 == 0) || (oddCapitals && code % 2 == 1))
        return code + 1;
    if (code >= 0x400 && code <= 0x40F)
        return code + 0x50;
    if (code >= 0x410 && code <= 0x42F)
        return code + 0x20;
    return code;
}

std::string lowerCaseText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();)
        appendUtf8(out, lowerCase(nextCodePoint(text, i)));
    return out;
}

} // namespace borvel
