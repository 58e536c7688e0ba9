#include "CursorImage.h"

#include <QBitmap>
#include <QByteArray>
#include <QImage>

#include <algorithm>

namespace borvel {

namespace {

// The cross of the chart grid: a black line of 19 pixels each way through the hot spot, outlined
// in white so that it shows on dark and light cells alike. The rows below the outline stay
// transparent, so the visible image ends 10 rows below the hot spot.
constexpr int CrossSize = 32;
constexpr int CrossCentre = 15;
constexpr int CrossArm = 9;

// Qt takes a bitmap cursor as two 1-bit images, each row padded to whole bytes, leftmost pixel in
// the lowest bit.
QBitmap bitmapFromBits(int size, const QByteArray& bits) {
    return QBitmap::fromData(QSize(size, size), reinterpret_cast<const uchar*>(bits.constData()),
                             QImage::Format_MonoLSB);
}

} // namespace

std::int64_t dibRowBytes(std::int64_t width, std::int64_t bitCount) {
    return ((width * bitCount + 31) & ~std::int64_t{31}) / 8;
}

MonochromeCursor::MonochromeCursor(int size, QPoint hotSpot)
    : m_size(size), m_hotSpot(hotSpot),
      m_and(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), true),
      m_xor(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), false) {}

MonochromeCursor MonochromeCursor::cross() {
    MonochromeCursor cursor(CrossSize, QPoint(CrossCentre, CrossCentre));
    const int first = CrossCentre - CrossArm;
    const int last = CrossCentre + CrossArm;
    // The outline first: a white band three pixels thick around each line, one pixel longer at
    // both ends; the black lines are then drawn over its middle.
    for (int along = first - 1; along <= last + 1; ++along) {
        for (int across = CrossCentre - 1; across <= CrossCentre + 1; ++across) {
            cursor.setPixel(across, along, false, true);
            cursor.setPixel(along, across, false, true);
        }
    }
    for (int along = first; along <= last; ++along) {
        cursor.setPixel(CrossCentre, along, false, false);
        cursor.setPixel(along, CrossCentre, false, false);
    }
    return cursor;
}

bool MonochromeCursor::andBit(int x, int y) const {
    return m_and.at(static_cast<std::size_t>(y) * m_size + x);
}

bool MonochromeCursor::xorBit(int x, int y) const {
    return m_xor.at(static_cast<std::size_t>(y) * m_size + x);
}

void MonochromeCursor::setPixel(int x, int y, bool andBit, bool xorBit) {
    const std::size_t index = static_cast<std::size_t>(y) * m_size + x;
    m_and.at(index) = andBit;
    m_xor.at(index) = xorBit;
}

QCursor MonochromeCursor::toQCursor() const {
    // Qt's bitmap cursor: mask 0 is transparent, mask 1 with bitmap 1 black, mask 1 with
    // bitmap 0 white. An inverting pixel (AND 1, XOR 1) has no portable form and is drawn black.
    const int stride = (m_size + 7) / 8;
    QByteArray bitmapBits(stride * m_size, '\0');
    QByteArray maskBits(stride * m_size, '\0');
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            const bool a = andBit(x, y);
            const bool b = xorBit(x, y);
            const int byte = y * stride + x / 8;
            const char bit = static_cast<char>(1 << (x % 8));
            if (!a || b)
                maskBits[byte] = static_cast<char>(maskBits[byte] | bit);
            if (a == b)
                bitmapBits[byte] = static_cast<char>(bitmapBits[byte] | bit);
        }
    }
    return QCursor(bitmapFromBits(m_size, bitmapBits), bitmapFromBits(m_size, maskBits),
                   m_hotSpot.x(), m_hotSpot.y());
}

MaskBitmap MonochromeCursor::maskBitmap() const {
    MaskBitmap mask;
    mask.biWidth = m_size;
    mask.biHeight = 2 * m_size;
    mask.biBitCount = 1;
    const auto stride = static_cast<std::size_t>(dibRowBytes(mask.biWidth, mask.biBitCount));
    mask.bits.assign(stride * static_cast<std::size_t>(mask.biHeight), 0);
    for (int imageRow = 0; imageRow < mask.biHeight; ++imageRow) {
        const bool andHalf = imageRow < m_size;
        const int y = andHalf ? imageRow : imageRow - m_size;
        // Rows are stored bottom-up: the image's last row comes first.
        const auto stored = static_cast<std::size_t>(mask.biHeight - 1 - imageRow);
        std::uint8_t* row = mask.bits.data() + stored * stride;
        // The padding of an AND row is transparent (1) like the pixels a cursor leaves unused,
        // so that a scan for visible pixels does not stop at it; XOR padding stays 0.
        if (andHalf)
            std::fill(row, row + stride, std::uint8_t{0xFF});
        for (int x = 0; x < m_size; ++x) {
            const bool set = andHalf ? andBit(x, y) : xorBit(x, y);
            // The leftmost pixel of a row is the highest bit of its first byte.
            const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            if (set)
                row[x / 8] |= bit;
            else
                row[x / 8] &= static_cast<std::uint8_t>(~bit);
        }
    }
    return mask;
}

} // namespace borvel
