#pragma once
// The encodings a quote file may come in, and their transcoding to UTF-8 for the layout reader.

#include <string>
#include <string_view>

namespace borvel {

enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1252 };

// How the layout line names an encoding: "UTF-8", "UTF-8 with BOM", "UTF-16LE with BOM", ...
std::string_view encodingName(TextEncoding encoding);

// True when bytes start with the byte-order mark of UTF-16 (FF FE or FE FF). Such a text holds a
// NUL byte in every ASCII character, so its NULs do not end it.
bool startsWithUtf16Mark(std::string_view bytes) noexcept;

// A quote text as UTF-8 without a byte-order mark: a view into the bytes where they are UTF-8
// already, otherwise the transcoded text held in storage.
struct DecodedText {
    std::string storage;
    std::string_view text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// UTF-16 with its mark is transcoded (a character U+0000 ends the text, as a NUL byte ends an
// 8-bit one; unpaired surrogates become U+FFFD); a UTF-8 mark is dropped; a text whose first
// 64 KiB are no valid UTF-8 is read as Windows-1252 (a superset of Latin-1), which is what
// spreadsheets on Western systems save header names such as "Eröffnung" in. Otherwise the text
// is the bytes up to their first NUL.
DecodedText decodeQuoteText(std::string_view bytes);

// Appends the UTF-8 bytes of the code point code.
void appendUtf8(std::string& out, char32_t code);

} // namespace borvel
