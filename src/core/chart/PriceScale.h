#pragma once
// The map between prices and the rows of a chart grid, in both directions, for the three ways of
// sizing boxes: uniform boxes, percent boxes and the traditional table of boxes by price band.

#include "Extended.h"

#include <cstdint>
#include <string>

namespace borvel {

// Row 0 is the top row, and a higher price has a smaller row number; rows outside the grid keep
// counting the same way (objectives and clipped feet lie there). The builder, the text chart, the
// JSON and the analysis all read rows and levels through this one map.
class PriceScale {
public:
    virtual ~PriceScale() = default;

    virtual std::int32_t rowCount() const noexcept = 0;

    // The row of a price inside the range of the chart, as the first point is placed.
    virtual std::int64_t rowOfPrice(double price) const = 0;

    // The price level of a row.
    virtual Extended levelOfRow(std::int64_t row) const = 0;

protected:
    PriceScale() = default;
    PriceScale(const PriceScale&) = default;
    PriceScale& operator=(const PriceScale&) = default;
};

// Boxes of one size: the last row, rowCount - 1, holds the level minClose, and each row above it
// stands one box higher. Every quotient and product is formed in extended precision from the
// stored doubles, so that the builder, the text chart and the window count the same rows for the
// same close.
class UniformScale final : public PriceScale {
public:
    UniformScale(std::int32_t rowCount, double minClose, double box) noexcept
        : m_rowCount(rowCount), m_minClose(minClose), m_box(box) {}

    // The scale of a chart of closes from minClose to maxClose: Round((maxClose - minClose) /
    // box) + 2 rows, one per box of the range and one more at either end. A range that needs
    // more rows than a signed 32-bit count, or a quotient that is no number, raises ERangeError.
    static UniformScale ofRange(double minClose, double maxClose, double box);

    std::int32_t rowCount() const noexcept override { return m_rowCount; }
    double minClose() const noexcept { return m_minClose; }
    double box() const noexcept { return m_box; }

    // rowCount - Trunc((price - minClose) / box) - 1, of whose truncated quotient only the low
    // 32 bits count, as for every row. So minClose lands on the last row, and a close a hair
    // short of a whole number of boxes one row below that number's level.
    std::int64_t rowOfPrice(double price) const noexcept override;

    // minClose + (rowCount - 1 - row) * box, unrounded.
    Extended levelOfRow(std::int64_t row) const noexcept override;

    // Equal scales give every row the same level.
    friend bool operator==(const UniformScale& a, const UniformScale& b) noexcept {
        return a.m_rowCount == b.m_rowCount && a.m_minClose == b.m_minClose && a.m_box == b.m_box;
    }

private:
    std::int32_t m_rowCount;
    double m_minClose;
    double m_box;
};

// Boxes of a constant ratio 1 + p/100: row r stands for low * exp((rowCount - 1 - r) * s) with
// s = log(1 + p/100), a step kept in extended precision. Logarithms and exponentials are taken
// in extended precision too, in one fixed order, since another order would move some boxes.
class PercentScale final : public PriceScale {
public:
    PercentScale(std::int32_t rowCount, double low, Extended step) noexcept
        : m_rowCount(rowCount), m_low(low), m_step(step) {}

    // The step of p percent: logl(1 + p / 100).
    static Extended stepOf(double percent) noexcept;

    // Round(log(high / low) / s) + 2 rows; low must be positive. A count beyond a signed 32-bit
    // one raises ERangeError.
    static PercentScale ofRange(double low, double high, Extended step);

    std::int32_t rowCount() const noexcept override { return m_rowCount; }
    Extended step() const noexcept { return m_step; }

    // rowCount - Trunc(log(price / low) / s) - 1.
    std::int64_t rowOfPrice(double price) const override;
    Extended levelOfRow(std::int64_t row) const override;

private:
    std::int32_t m_rowCount;
    double m_low;
    Extended m_step;
};

// The traditional table: levels of a quarter up to 5, a half up to 20, 1 up to 100, 2 up to 200,
// 4 up to 500, 5 up to 1000, 10 up to 2500, 50 up to 25000 and 500 beyond. Row r stands for the
// level of index firstIndex + rowCount - 1 - r.
class TableScale final : public PriceScale {
public:
    TableScale(std::int32_t rowCount, std::int64_t firstIndex) noexcept
        : m_rowCount(rowCount), m_firstIndex(firstIndex) {}

    // From the highest level at or below low to the lowest level at or above high, and one spare
    // row on top. Prices beyond the table's 64-bit index, or a count beyond a signed 32-bit one,
    // raise ERangeError.
    static TableScale ofRange(double low, double high);

    std::int32_t rowCount() const noexcept override { return m_rowCount; }
    std::int64_t firstIndex() const noexcept { return m_firstIndex; }
    std::int64_t indexOfRow(std::int64_t row) const noexcept {
        return m_firstIndex + std::int64_t{m_rowCount} - 1 - row;
    }

    // The row of the highest level at or below the price.
    std::int64_t rowOfPrice(double price) const override;
    Extended levelOfRow(std::int64_t row) const override;

private:
    std::int32_t m_rowCount;
    std::int64_t m_firstIndex;
};

// Raises the ERangeError of a price range whose boxes (named as in "a box of 0.5") need more
// rows than a signed 32-bit count.
[[noreturn]] void throwGridRange(double low, double high, const std::string& boxes);

// The level of table index j, T(j); below index 0 the first band's quarter steps go on.
Extended tableLevel(std::int64_t index) noexcept;

// How a price compares with T(j), decided exactly: -1 below, 0 equal, 1 above.
int compareWithLevel(double price, std::int64_t index) noexcept;

// J(price), the largest index whose level is at or below the price, and J+(price), the smallest
// whose level is at or above it, for a price of at least 0. A price whose index would not fit 63
// bits raises ERangeError.
std::int64_t tableIndexAtOrBelow(double price);
std::int64_t tableIndexAtOrAbove(double price);

} // namespace borvel
