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

// Round(boxes) + 2 as a signed 32-bit row count, or nothing when it does not fit. roundHalfEven
// takes values within 64 bits; the bound keeps it there and the sum below. The low 32 bits of a
// larger count would give a meaningless chart, so it is refused.
bool rowCountOf(Extended boxes, std::int32_t& rowCount) {
    if (!std::isfinite(boxes) || std::fabs(boxes) >= 0x1p62L)
        return false;
    const std::int64_t rows = roundHalfEven(boxes) + 2;
    if (rows < 1 || rows > INT32_MAX)
        return false;
    rowCount = low32(rows);
    return true;
}

// One band of the traditional table: from index first on, the levels level + step * (j - first).
// Levels and steps are counted in quarters, so that every level of the table is an integer.
struct Band {
    std::int64_t first;
    std::int64_t level;
    std::int64_t step;
};

constexpr std::array<Band, 9> Bands{{
    {0, 0, 1},           // 0, 0.25, ..., 5
    {21, 22, 2},         // 5.5, 6, ..., 20
    {51, 84, 4},         // 21, 22, ..., 100
    {131, 408, 8},       // 102, 104, ..., 200
    {181, 816, 16},      // 204, 208, ..., 500
    {256, 2020, 20},     // 505, 510, ..., 1000
    {356, 4040, 40},     // 1010, 1020, ..., 2500
    {506, 10200, 200},   // 2550, 2600, ..., 25000
    {956, 102000, 2000}, // 25500, 26000, ...
}};

// The largest index that the table gives a level: levels beyond it (about 4.6e21) are refused.
constexpr std::int64_t LastIndex = INT64_MAX - 1;

// Quarters of the table, in 128 bits (a GNU extension of the compilers this builds with).
__extension__ using Quarters = __int128;

// T(j) in quarters, exactly: at most 2000 * 2^63, well inside 128 bits.
Quarters quarterLevel(std::int64_t index) noexcept {
    if (index < 0)
        return index;
    std::size_t band = Bands.size() - 1;
    while (Bands[band].first > index)
        --band;
    const Band& b = Bands[band];
    return Quarters{b.level} + Quarters{b.step} * (index - b.first);
}

[[noreturn]] void throwBeyondTable(double price) {
    throw ERangeError("The price " + plainNumber(price) +
                      " lies beyond the traditional box table, whose levels end near 4.6e21");
}

} // namespace

void throwGridRange(double low, double high, const std::string& boxes) {
    throw ERangeError("The price range " + plainNumber(low) + ".." + plainNumber(high) + " with " +
                      boxes + " does not fit a chart grid of 1 to 2147483647 rows");
}

UniformScale UniformScale::ofRange(double minClose, double maxClose, double box) {
    std::int32_t rows = 0;
    if (!rowCountOf((Extended{maxClose} - minClose) / box, rows))
        throwGridRange(minClose, maxClose, "a box of " + plainNumber(box));
    return UniformScale(rows, minClose, box);
}

std::int64_t UniformScale::rowOfPrice(double price) const noexcept {
    const Extended boxes = (Extended{price} - m_minClose) / m_box;
    return std::int64_t{m_rowCount} - low32(Trunc(boxes)) - 1;
}

Extended UniformScale::levelOfRow(std::int64_t row) const noexcept {
    const Extended steps = static_cast<Extended>(std::int64_t{m_rowCount} - 1 - row);
    return Extended{m_minClose} + steps * m_box;
}

Extended PercentScale::stepOf(double percent) noexcept {
    return std::log(1.0L + static_cast<Extended>(percent) / 100.0L);
}

PercentScale PercentScale::ofRange(double low, double high, Extended step) {
    std::int32_t rows = 0;
    const Extended ratio = static_cast<Extended>(high) / static_cast<Extended>(low);
    if (!rowCountOf(std::log(ratio) / step, rows))
        throwGridRange(low, high, "percent boxes");
    return PercentScale(rows, low, step);
}

std::int64_t PercentScale::rowOfPrice(double price) const {
    const Extended ratio = static_cast<Extended>(price) / static_cast<Extended>(m_low);
    return std::int64_t{m_rowCount} - low32(Trunc(std::log(ratio) / m_step)) - 1;
}

Extended PercentScale::levelOfRow(std::int64_t row) const {
    const auto steps = static_cast<Extended>(std::int64_t{m_rowCount} - 1 - row);
    return static_cast<double>(static_cast<Extended>(m_low) * std::exp(steps * m_step));
}

Extended tableLevel(std::int64_t index) noexcept {
    return static_cast<Extended>(quarterLevel(index)) / 4;
}

int compareWithLevel(double price, std::int64_t index) noexcept {
    const Quarters level = quarterLevel(index);
    const double quarters = price * 4; // exact: a power of two
    if (!(quarters < 0x1p126) || !(quarters > -0x1p126))
        return quarters > 0 ? 1 : -1;
    const double whole = std::floor(quarters);
    const auto floorValue = static_cast<Quarters>(whole);
    if (floorValue != level)
        return floorValue < level ? -1 : 1;
    return quarters > whole ? 1 : 0;
}

std::int64_t tableIndexAtOrBelow(double price) {
    if (!(price >= 0))
        return 0;
    std::size_t band = Bands.size() - 1;
    while (static_cast<double>(Bands[band].level) / 4 > price)
        --band;
    const Band& b = Bands[band];
    // The band's arithmetic gives the index up to a rounding; the comparisons settle it.
    const Extended steps = (static_cast<Extended>(price) * 4 - b.level) / b.step;
    if (!(steps < static_cast<Extended>(LastIndex - b.first - 2)))
        throwBeyondTable(price);
    std::int64_t index = b.first + static_cast<std::int64_t>(steps);
    while (index > 0 && compareWithLevel(price, index) < 0)
        --index;
    while (compareWithLevel(price, index + 1) >= 0)
        ++index;
    return index;
}

std::int64_t tableIndexAtOrAbove(double price) {
    const std::int64_t index = tableIndexAtOrBelow(price);
    return compareWithLevel(price, index) == 0 ? index : index + 1;
}

TableScale TableScale::ofRange(double low, double high) {
    const std::int64_t first = tableIndexAtOrBelow(low);
    const std::int64_t last = tableIndexAtOrAbove(high);
    if (last - first > std::int64_t{INT32_MAX} - 2)
        throwGridRange(low, high, "the traditional box table");
    return TableScale(low32(last - first + 2), first);
}

std::int64_t TableScale::rowOfPrice(double price) const {
    return std::int64_t{m_rowCount} - (tableIndexAtOrBelow(price) - m_firstIndex) - 1;
}

Extended TableScale::levelOfRow(std::int64_t row) const {
    return tableLevel(indexOfRow(row));
}

} // namespace borvel
