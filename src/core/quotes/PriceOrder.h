#pragma once
// The check that columns read as open, high, low and close hold prices in their order.

#include <cstddef>
#include <string>

namespace borvel {

// Counts the lines whose low lies above the open or the close, or whose high lies below them.
// Real quotes keep low <= min(open, close) and high >= max(open, close) on every line, so a
// mapping of columns that breaks it has read a time, a volume or another price in their place.
// A small relative tolerance lets rounded prices pass, and one line in a hundred may break it
// (a bad tick in a vendor's file) before the mapping is taken for a wrong one.
class PriceOrderCheck {
public:
    void add(double open, double high, double low, double close, std::size_t line) noexcept;

    // True while (nearly) every line added keeps the order; true without lines too.
    bool holds() const noexcept;

    // The pair of columns that disagrees most, for a mapping that does not hold, e.g.
    // "high=3 is below low=4 in 5 of 5 lines, first in line 2"; columns are numbered from 1.
    std::string disagreement(int openColumn, int highColumn, int lowColumn, int closeColumn) const;

private:
    // The pairs that must stand in order, upper price first.
    enum Pair { HighLow, HighOpen, HighClose, OpenLow, CloseLow, PairCount };
    struct Breaks {
        std::size_t lines = 0;
        std::size_t firstLine = 0;
    };
    Breaks m_breaks[PairCount];
    std::size_t m_lines = 0;
    std::size_t m_brokenLines = 0;
};

} // namespace borvel
