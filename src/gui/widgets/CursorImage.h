#pragma once
// Monochrome cursors drawn by the program itself (an AND mask above an XOR mask), so that the hint
// placement can examine the cursor's image; and the mask bitmap in the layout the measurement
// reads: rows bottom-up, each padded to 4 bytes.

#include <QCursor>
#include <QPoint>

#include <cstdint>
#include <optional>
#include <vector>

namespace borvel {

// The mask bitmap of a cursor as a device-independent bitmap: the AND mask is its top half,
// the XOR mask its bottom half.
struct MaskBitmap {
    int biWidth = 0;
    int biHeight = 0;               // twice the width for a monochrome cursor
    int biBitCount = 1;             // bits per pixel
    std::vector<std::uint8_t> bits; // rows bottom-up, each dibRowBytes(biWidth, biBitCount) long
};

// The length in bytes of one row of a device-independent bitmap: its bits padded to 4 bytes.
std::int64_t dibRowBytes(std::int64_t width, std::int64_t bitCount);

// A monochrome cursor: per pixel, AND 1 and XOR 0 is transparent, AND 0 and XOR 0 black,
// AND 0 and XOR 1 white, AND 1 and XOR 1 inverts the screen.
class MonochromeCursor {
public:
    MonochromeCursor(int size, QPoint hotSpot);

    // The cross cursor of the chart grid.
    static MonochromeCursor cross();

    int size() const { return m_size; }
    QPoint hotSpot() const { return m_hotSpot; }
    bool andBit(int x, int y) const;
    bool xorBit(int x, int y) const;
    void setPixel(int x, int y, bool andBit, bool xorBit);

    QCursor toQCursor() const;
    MaskBitmap maskBitmap() const;

private:
    int m_size;
    QPoint m_hotSpot;
    std::vector<bool> m_and; // row-major, top row first
    std::vector<bool> m_xor;
};

} // namespace borvel
