#include "CursorMargin.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace borvel {

namespace {

constexpr int DefaultCursorHeight = 32;

// The index, counted from the top of the mask's first band, of the row that decides the margin;
// none when the mask cannot be examined.
//
// The mask is a 1-bit bitmap stored bottom-up. The band of biWidth rows that ends where the bits
// end is the top of the image, which for a cursor is its AND mask; a scan from the band's start
// therefore meets its lowest rows first, and the count of bytes behind the first visible one,
// divided by the row length, is that row's index from the band's top. A blank AND mask (or one
// whose first visible byte is the band's very last) sends the scan to the XOR mask below it,
// where a set bit shows on the screen.
std::optional<std::int64_t> decidingRow(const std::optional<MaskBitmap>& mask) {
    if (!mask || mask->biBitCount != 1)
        return std::nullopt;
    const std::int64_t width = mask->biWidth;
    const std::int64_t height = mask->biHeight;
    // A band needs at least one byte and must lie within the bits: a zero width would give
    // empty rows to divide by, and a bitmap lower than wide has no full band to scan.
    if (width <= 0 || height < width)
        return std::nullopt;
    const std::int64_t rowBytes = dibRowBytes(width, mask->biBitCount);
    const std::int64_t bandBytes = width * rowBytes;
    const std::int64_t imageBytes = height * rowBytes;
    if (static_cast<std::uint64_t>(imageBytes) > mask->bits.size())
        return std::nullopt;
    const std::uint8_t* band = mask->bits.data() + (imageBytes - bandBytes);
    const auto length = static_cast<std::size_t>(bandBytes);
    std::size_t k = FindScanline(band, length, 0xFF);
    if (k == 0 && height >= 2 * width)
        k = FindScanline(band - bandBytes, length, 0x00);
    return static_cast<std::int64_t>(k) / rowBytes;
}

} // namespace

int systemCursorHeight() {
    // The X cursor themes take their size from XCURSOR_SIZE; without a usable value the desktop
    // draws cursors 32 pixels high.
    const char* setting = std::getenv("XCURSOR_SIZE");
    if (setting == nullptr)
        return DefaultCursorHeight;
    const std::string_view text(setting);
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size <= 0)
        return DefaultCursorHeight;
    return size;
}

std::size_t FindScanline(const std::uint8_t* source, std::size_t length, std::uint8_t value) {
    const std::uint8_t* end = source + length;
    const std::uint8_t* differing =
        std::find_if(source, end, [value](std::uint8_t byte) { return byte != value; });
    if (differing == end)
        return 0;
    return static_cast<std::size_t>(end - differing - 1);
}

int CursorHeightMargin(const std::optional<CursorInfo>& cursor, int systemHeight) {
    if (!cursor)
        return systemHeight;
    // An image that cannot be examined gives the plain cursor height, not measured from the
    // hot spot.
    const std::optional<std::int64_t> row = decidingRow(cursor->mask);
    if (!row)
        return systemHeight;
    return static_cast<int>(*row - cursor->hotSpot.y());
}

} // namespace borvel
