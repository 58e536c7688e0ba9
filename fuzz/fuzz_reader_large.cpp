// Fuzz target: large quote files grown from small inputs, so that files of megabytes reach the
// reader (line cutting over every kind of break, huge fields, long runs of lines) while the
// fuzzer still mutates a few bytes. The input is
//
//   byte 0     the selector of the check (ReaderCheck.h)
//   byte 1     bits 0-1: the line break written between lines (LF, CR, CR LF, or LF CR);
//              bits 2-7: which ";"-piece of the body to grow (0 to 63)
//   bytes 2-3  how often the body is repeated (little end first)
//   bytes 4-5  how often the grown piece is repeated within the body (little end first)
//   the rest   the first line, an LF, and the body (one or more lines; its LFs become the
//              chosen break)
//
// and the file is the first line, the break, and the body repeated, each copy followed by the
// break. The file is capped at MaxFileBytes, by repeating the body fewer times.

#include "ReaderCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t MaxFileBytes = std::size_t{4} << 20;
constexpr std::string_view Breaks[] = {"\n", "\r", "\r\n", "\n\r"};

std::size_t twoBytes(const std::uint8_t* data) {
    return std::size_t{data[0]} | std::size_t{data[1]} << 8;
}

// The body with its piece number `piece` repeated `times` times, and its LFs written as the
// chosen break.
std::string grownBody(std::string_view body, std::size_t piece, std::size_t times,
                      std::string_view lineBreak) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < piece && start != std::string_view::npos; ++i) {
        start = body.find(';', start);
        if (start != std::string_view::npos)
            ++start;
    }
    std::string grown;
    if (start == std::string_view::npos) {
        grown = body;
    } else {
        const std::size_t stop = std::min(body.find_first_of(";\n", start), body.size());
        const std::string_view text = body.substr(start, stop - start);
        const std::size_t room = text.empty() ? 0 : MaxFileBytes / text.size();
        grown.append(body.substr(0, start));
        for (std::size_t i = 0; i < std::min(times, room); ++i)
            grown.append(text);
        grown.append(body.substr(stop));
    }
    std::string written;
    for (const char c : grown) {
        if (c == '\n')
            written.append(lineBreak);
        else
            written += c;
    }
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t HeaderBytes = 6;
    if (size < HeaderBytes)
        return 0;
    const std::string_view lineBreak = Breaks[data[1] & 3];
    const std::size_t piece = data[1] >> 2;
    const std::size_t copies = twoBytes(data + 2);
    const std::size_t pieceCopies = twoBytes(data + 4);
    const std::string_view rest(reinterpret_cast<const char*>(data) + HeaderBytes,
                                size - HeaderBytes);
    const std::size_t firstEnd = std::min(rest.find('\n'), rest.size());
    const std::string_view firstLine = rest.substr(0, firstEnd);
    const std::string body =
        grownBody(rest.substr(std::min(firstEnd + 1, rest.size())), piece, pieceCopies, lineBreak);

    std::string file(firstLine);
    file.append(lineBreak);
    const std::size_t copySize = body.size() + lineBreak.size();
    const std::size_t room =
        file.size() < MaxFileBytes ? (MaxFileBytes - file.size()) / copySize : 0;
    const std::size_t repeats = std::min(copies, room);
    file.reserve(file.size() + repeats * copySize);
    for (std::size_t i = 0; i < repeats; ++i) {
        file.append(body);
        file.append(lineBreak);
    }
    borvel::fuzz::checkQuoteFile(data[0], file, borvel::fuzz::fuzzThreads());
    return 0;
}
