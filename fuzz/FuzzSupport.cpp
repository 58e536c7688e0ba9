/*
 * Turns one input byte into number separators, and ends the process with a readable report when a
 * condition passed to require does not hold.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace borvel::fuzz {

FormatSettings settingsFromByte(std::uint8_t selector) {
    const bool comma = (selector & 1) != 0;
    FormatSettings settings;
    settings.decimalSeparator = comma ? ',' : '.';
    switch ((selector >> 1) & 3) {
    case 0:
        break;
    case 1:
        settings.thousandsSeparator = " ";
        break;
    case 2:
        settings.thousandsSeparator = "\xc2\xa0";
        break;
    default:
        // Taking the opposite sign keeps the two separators distinct: selector 7 gives a decimal
        // comma and a point for thousands.
        settings.thousandsSeparator = comma ? "." : ",";
        break;
    }
    return settings;
}

void fail(std::string_view rule, std::string_view text) {
    std::fprintf(stderr, "\n==== broken rule: %.*s\n==== text (%zu bytes): \"", int(rule.size()),
                 rule.data(), text.size());
    for (const char c : text) {
        // Where char is signed, byte c2 would be sign-extended without this cast and print as
        // ffffffc2.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '"')
            std::fputc(byte, stderr);
        else
            std::fprintf(stderr, "\\x%02x", byte);
    }
    std::fputs("\"\n", stderr);
    std::abort();
}

void require(bool holds, std::string_view rule, std::string_view text) {
    if (!holds)
        fail(rule, text);
}

} // namespace borvel::fuzz
