/*
 * Checks what displayMessage returns for error messages that quote raw input: control bytes other
 * than tab and invalid UTF-8 become \xNN text, and an overlong quoted field is cut with an
 * ellipsis. One test compares whole strings from a table, the other varies only the quoted field.
 */
#include "MessageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace borvel;

TEST(MessageText, ControlBytesAndBrokenUtf8ShowAsEscapes) {
    struct Case {
        std::string message;
        std::string shown;
    };
    // The case with a NUL passes its length, 17, since a plain literal would end at the NUL. The
    // C1 literal is split so that "31" isn't read as more hex digits of \x9b.
    const std::vector<Case> cases = {
        {"'1.5x' is not a valid floating point value",
         "'1.5x' is not a valid floating point value"},
        {"'\t2' keeps its tab", "'\t2' keeps its tab"},
        {"'\x1b[2J\x1b[31m' clears", "'\\x1b[2J\\x1b[31m' clears"},
        {std::string("'a\0b\r\n\x7f' controls", 17), "'a\\x00b\\x0d\\x0a\\x7f' controls"},
        {"C1 '\xc2\x9b"
         "31m' CSI",
         "C1 '\\xc2\\x9b31m' CSI"},
        {"valid 'é € 𝄞 \xc2\xa0' kept", "valid 'é € 𝄞 \xc2\xa0' kept"},
        {"broken '\xff\xfe \xc3 \xe2\x82 \xed\xa0\x80 \xc0\xaf' bytes",
         "broken '\\xff\\xfe \\xc3 \\xe2\\x82 \\xed\\xa0\\x80 \\xc0\\xaf' bytes"},
        {"Cannot open file \"/tmp/a\x07\". No such file",
         "Cannot open file \"/tmp/a\\x07\". No such file"},
        {"", ""},
        {"'", "'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayMessage(c.message), c.shown) << c.message;
}

TEST(MessageText, ALongQuotedFieldIsCutAfter200Characters) {
    const std::string reason = "' is not a valid floating point value";
    // Adds only the opening quote, as reason starts with the closing one.
    const auto shown = [&](const std::string& field) {
        return displayMessage("'" + field + reason);
    };
    EXPECT_EQ(shown(std::string(200, '7')), "'" + std::string(200, '7') + reason);
    EXPECT_EQ(shown(std::string(201, '7')), "'" + std::string(200, '7') + "…" + reason);
    EXPECT_EQ(shown(std::string(10 << 20, '7')), "'" + std::string(200, '7') + "…" + reason);
    // Characters, not bytes: a two-byte letter counts once, an escaped byte once.
    std::string letters;
    // 250 letters take 500 bytes, so a limit counted in bytes would keep just 100 of them.
    for (int i = 0; i < 250; ++i)
        letters += "é";
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "é";
    EXPECT_EQ(shown(letters), "'" + expected + "…" + reason);
    // The 200 kept bytes show as 800 characters: the limit applies before escaping.
    EXPECT_EQ(
        shown(std::string(300, '\x1b')), "'" + [] {
            std::string escapes;
            for (int i = 0; i < 200; ++i)
                escapes += "\\x1b";
            return escapes;
        }() + "…" + reason);
    // A quote inside the field belongs to it: the field runs to the last quote of the message.
    EXPECT_EQ(shown("a'b"), "'a'b" + reason);
}
