/*
 * Tests whether four columns really hold open, high, low and close by counting the lines whose
 * prices stand out of order. Each line goes through add, which compares five pairs of prices and
 * counts breaks both per pair and per line. The line counts decide holds, while the pair counts
 * let disagreement name the pair broken most often.
 */
#include "PriceOrder.h"

#include <algorithm>
#include <cmath>

namespace borvel {

namespace {

// Prices rounded to their last digit may overlap by that digit: a ten-thousandth of the price.
constexpr double RelativeTolerance = 1e-4;

// One line in this many may break the order.
constexpr std::size_t LinesPerAllowedBreak = 100;

} // namespace

void PriceOrderCheck::add(double open, double high, double low, double close,
                          std::size_t line) noexcept {
    const double tolerance = RelativeTolerance * std::max({std::fabs(open), std::fabs(high),
                                                           std::fabs(low), std::fabs(close)});
    // The rows follow the Pair enum, as do those of names in disagreement: both index m_breaks, so
    // they must change together.
    const double pairs[PairCount][2] = {
        {high, low}, {high, open}, {high, close}, {open, low}, {close, low}};
    bool broken = false;
    for (int pair = 0; pair < PairCount; ++pair) {
        // With prices near 100 the tolerance is about 0.01: a low 0.005 above the high passes, one
        // 0.02 above it counts. A NaN difference fails this test and so counts as a break.
        if (pairs[pair][1] - pairs[pair][0] <= tolerance)
            continue;
        Breaks& breaks = m_breaks[pair];
        if (breaks.lines++ == 0)
            breaks.firstLine = line;
        broken = true;
    }
    ++m_lines;
    // A low above the three other prices breaks three pairs, yet it is one broken line.
    if (broken)
        ++m_brokenLines;
}

bool PriceOrderCheck::holds() const noexcept {
    // The division drops the remainder: below 100 lines no break is allowed, 250 lines allow two.
    return m_brokenLines <= m_lines / LinesPerAllowedBreak;
}

std::string PriceOrderCheck::disagreement(int openColumn, int highColumn, int lowColumn,
                                          int closeColumn) const {
    struct Names {
        const char* upper;
        int upperColumn;
        const char* lower;
        int lowerColumn;
    };
    const Names names[PairCount] = {{"high", highColumn, "low", lowColumn},
                                    {"high", highColumn, "open", openColumn},
                                    {"high", highColumn, "close", closeColumn},
                                    {"open", openColumn, "low", lowColumn},
                                    {"close", closeColumn, "low", lowColumn}};
    // Of equal counts max_element returns the first, so a tie names the earlier pair.
    const auto worst = static_cast<std::size_t>(
        std::max_element(std::begin(m_breaks), std::end(m_breaks),
                         [](const Breaks& a, const Breaks& b) { return a.lines < b.lines; }) -
        std::begin(m_breaks));
    const Names& pair = names[worst];
    const Breaks& breaks = m_breaks[worst];
    return std::string(pair.upper) + "=" + std::to_string(pair.upperColumn + 1) + " is below " +
           pair.lower + "=" + std::to_string(pair.lowerColumn + 1) + " in " +
           std::to_string(breaks.lines) + " of " + std::to_string(m_lines) +
           " lines, first in line " + std::to_string(breaks.firstLine);
}

} // namespace borvel
