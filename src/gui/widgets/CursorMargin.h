#pragma once
// How far below the pointer the hint goes: the distance from the cursor's hot spot down to the
// lowest visible row of its image, or the system cursor height when the image cannot be examined.

#include "CursorImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace borvel {

// What the measurement can learn about the cursor now shown.
struct CursorInfo {
    QPoint hotSpot;
    std::optional<MaskBitmap> mask; // none when the mask bitmap cannot be read
};

// The system cursor height: 32 unless the desktop says otherwise.
int systemCursorHeight();

// The number of bytes that follow the first byte differing from value among the length bytes
// from source on; 0 when all are equal (also when only the last differs, and for length 0).
std::size_t FindScanline(const std::uint8_t* source, std::size_t length, std::uint8_t value);

// The margin for a cursor: none (no icon information) gives systemHeight.
int CursorHeightMargin(const std::optional<CursorInfo>& cursor, int systemHeight);

} // namespace borvel
