#pragma once
// Long texts written on several threads: the items are cut into pieces, the pieces formatted at
// once and handed on in their order, so the text is byte for byte the one a single thread writes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace borvel {

// The items of one piece; a chart's column, a CSV line or a list item is some tens to some
// hundreds of bytes, so a piece is large enough to outweigh its handing on, small enough to be
// shared out evenly.
inline constexpr std::size_t ItemsPerPiece = 4096;

// Formats items [0, count) in pieces of ItemsPerPiece: format(first, end, text) appends the text
// of items [first, end) to text, on up to `threads` threads; emit(text) receives the pieces'
// texts in the order of their items, on one thread at a time. At most a few pieces per thread are
// held at once, so a text of any length needs memory for those alone. The first exception of
// format or emit is rethrown here, after which emit receives nothing more.
void writeInOrder(
    std::size_t count, unsigned threads,
    const std::function<void(std::size_t first, std::size_t end, std::string& text)>& format,
    const std::function<void(std::string_view text)>& emit);

} // namespace borvel
