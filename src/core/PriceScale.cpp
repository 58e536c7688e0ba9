#include "PriceScale.h"

#include "Errors.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace borvel {

namespace {

// A double as its shortest exact text, with no locale: "0.01", "1000000000", "1e+300". Plain
// digits from 1e-5 to 1e15; beyond, the exponent form reads better (and stays short).
std::string plainNumber(double value) {
    std::array<char, 64> text{};
    const double size = std::fabs(value);
    const bool plain = size == 0 || (size >= 1e-5 && size < 1e15);
    const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value, format).ptr;
    return std::string(text.data(), end);
}

} // namespace

PriceScale PriceScale::ofRange(double minClose, double maxClose, double box) {
    const Extended boxes = (Extended{maxClose} - minClose) / box;
    // roundHalfEven takes values within 64 bits; this bound keeps it there and the sum below.
    // The low 32 bits of a larger count would give a meaningless chart, so it is refused.
    if (std::isfinite(boxes) && std::fabs(boxes) < 0x1p62L) {
        const std::int64_t rows = roundHalfEven(boxes) + 2;
        if (rows >= 1 && rows <= INT32_MAX)
            return PriceScale(low32(rows), minClose, box);
    }
    throw ERangeError("The price range " + plainNumber(minClose) + ".." + plainNumber(maxClose) +
                      " with a box of " + plainNumber(box) +
                      " does not fit a chart grid of 1 to 2147483647 rows");
}

std::int64_t PriceScale::rowOfClose(double close) const noexcept {
    const Extended boxes = (Extended{close} - m_minClose) / m_box;
    return std::int64_t{m_rowCount} - low32(Trunc(boxes)) - 1;
}

Extended PriceScale::levelOfRow(std::int64_t row) const noexcept {
    const Extended steps = static_cast<Extended>(std::int64_t{m_rowCount} - 1 - row);
    return Extended{m_minClose} + steps * m_box;
}

} // namespace borvel
