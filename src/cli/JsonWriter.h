#pragma once
// JSON text written straight into a large buffer, which goes out to the stream in blocks: no
// document tree, no allocation per value; its long lists can be formatted on several threads.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace borvel {

class JsonWriter {
public:
    // Writes to out, which must outlive the writer; flush() sends what is left.
    explicit JsonWriter(std::ostream& out);
    // Appends to text, which must outlive the writer; flush() appends what is left.
    explicit JsonWriter(std::string& text);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // Text that is JSON already (punctuation, keys, names that need no escaping). This and
    // integer() run for nearly every byte of a large chart's JSON, so they are inline.
    JsonWriter& raw(std::string_view text) {
        char* out = room(text.size());
        std::memcpy(out, text.data(), text.size());
        m_used += text.size();
        return *this;
    }
    JsonWriter& integer(std::int64_t value) {
        char* out = room(IntegerBytes);
        m_used += static_cast<std::size_t>(std::to_chars(out, out + IntegerBytes, value).ptr - out);
        return *this;
    }
    // A double: an integral value below 2^53 as an integer, any other finite one by its
    // shortest round-trip digits in the shorter of the decimal and the exponent form (the
    // decimal one when both are as long; the exponent with a sign and at least two digits),
    // null when not finite.
    JsonWriter& number(double value);
    // Text as a JSON string: the bytes are read as UTF-8, each byte that starts no valid
    // sequence becoming U+FFFD, a leading byte-order mark dropped; '"', '\' and the control
    // characters are escaped.
    JsonWriter& string(std::string_view text);
    JsonWriter& boolean(bool value) { return raw(value ? "true" : "false"); }

    // Sends the buffer to the stream or the text.
    void flush();

    // Items [0, count) in pieces formatted on up to `threads` threads, each piece by
    // write(piece, first, end) into a writer of its own, written here in the order of the items:
    // the text one thread writes.
    using PieceWrite = std::function<void(JsonWriter& piece, std::size_t first, std::size_t end)>;
    JsonWriter& pieces(std::size_t count, unsigned threads, const PieceWrite& write);

private:
    static constexpr std::size_t IntegerBytes = 20;

    // Room for at least size more bytes, flushing first when the buffer is full.
    char* room(std::size_t size) {
        if (m_capacity - m_used < size) [[unlikely]]
            makeRoom(size);
        return m_buffer.get() + m_used;
    }
    void makeRoom(std::size_t size);

    void send(std::string_view text);

    std::ostream* m_out = nullptr;
    std::string* m_text = nullptr;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
};

} // namespace borvel
