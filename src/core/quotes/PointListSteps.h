#pragma once
// The steps that the sequential and the parallel read of a list share: a quote appended, its
// prices folded into the statistics.

#include "Errors.h"
#include "Extended.h"
#include "FormatSettings.h"
#include "StableVector.h"
#include "TFPoint.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace borvel {

// The first point's prices as the eight price extremes.
template <class Stats> void startExtremes(Stats& stats, const TFPoint& first) noexcept {
    stats.MinOpen = stats.MaxOpen = first.Open;
    stats.MinHigh = stats.MaxHigh = first.High;
    stats.MinLow = stats.MaxLow = first.Low;
    stats.MinClose = stats.MaxClose = first.Close;
}

// Strict comparisons: an extreme only moves when a value goes beyond it, so of equal values
// (0 and -0) the first one stays.
template <class Stats> void foldExtremes(Stats& stats, const TFPoint& p) noexcept {
    if (stats.MinOpen > p.Open)
        stats.MinOpen = p.Open;
    if (stats.MinHigh > p.High)
        stats.MinHigh = p.High;
    if (stats.MinLow > p.Low)
        stats.MinLow = p.Low;
    if (stats.MinClose > p.Close)
        stats.MinClose = p.Close;
    if (stats.MaxOpen < p.Open)
        stats.MaxOpen = p.Open;
    if (stats.MaxHigh < p.High)
        stats.MaxHigh = p.High;
    if (stats.MaxLow < p.Low)
        stats.MaxLow = p.Low;
    if (stats.MaxClose < p.Close)
        stats.MaxClose = p.Close;
    if (stats.MaxVolume < p.Volume)
        stats.MaxVolume = p.Volume;
}

// One step of the sum of the absolute close-to-close changes: the difference and the addition
// in extended precision, the sum stored back as a double. The steps depend on each other
// through the rounding, so the sum is formed in list order, one step after the other.
inline double addChange(double sum, double previousClose, double close) {
    return storeDouble(Extended(sum) + std::fabs(Extended(previousClose) - Extended(close)));
}

// The divisor is the number of points, not the number of changes summed.
inline double averageChange(double sum, std::size_t count) {
    return count > 0 ? storeDouble(Extended(sum) / Extended(count)) : 0.0;
}

inline constexpr std::size_t MaxPoints =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// Raises the list's error for a list of count points that can take no more.
[[noreturn]] void failCapacity(std::size_t count);

// Indices and Count are signed 32-bit.
template <class Point> Point& appendPoint(StableVector<Point>& points) {
    if (points.size() >= MaxPoints)
        failCapacity(points.size());
    return points.emplace_back();
}

// Fills a new last point from a quote line of text, and drops it again unless the line is a
// quote; the point, or nothing. The point is filled where it will stay, so a quote is never
// copied. The seven-field messages do not name the line: an error of the line gets its number
// and text beside the message.
const TFPoint* addQuote(StableVector<TFPoint>& points, std::string_view text, std::string_view line,
                        const FormatSettings& settings);

} // namespace borvel
