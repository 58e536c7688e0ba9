#pragma once
// Ordered lists of price points with the statistics of the series: the quotes of a file and the
// records of a chart's columns.

#include "FormatSettings.h"
#include "MemoryStream.h"
#include "StableVector.h"
#include "TFPoint.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace borvel {

// An ordered list of points with the statistics of the series: the quote points of a file
// (TFList) or the records of a chart's columns (ColumnList).
template <class Point> class PointList {
public:
    // Statistics, in declaration order; only resetStats and CalcStats write them.
    double MaxLow = 0.0;
    double MaxClose = 0.0;
    double MaxHigh = 0.0;
    double MaxOpen = 0.0;
    double MinLow = 1e9;
    double MinOpen = 1e9;
    double MinClose = 1e9;
    double MinHigh = 1e9;
    double AvgChange = -1.0;
    double MaxVolume = 0.0;

    // Appends a new point (prices 0, texts empty) and returns it. The list owns its points;
    // references stay valid until Clear or the list's end.
    Point& AddPoint();

    // The point at index; raises EListError "List index out of bounds (<index>)" otherwise.
    Point& GetPoint(std::int32_t index);
    const Point& GetPoint(std::int32_t index) const;

    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(m_points.size()); }

    // Calls visit(index, point) for the points from first on, in order, at less cost a point
    // than GetPoint.
    template <class Visit> void forEachPointFrom(std::int32_t first, Visit visit) const {
        m_points.forEachFrom(static_cast<std::size_t>(first),
                             [&visit](std::size_t index, const Point& point) {
                                 visit(static_cast<std::int32_t>(index), point);
                             });
    }
    // The same for the points first .. last - 1, up to the first for which visit returns false.
    template <class Visit>
    void forEachPointWhile(std::int32_t first, std::int32_t last, Visit visit) const {
        m_points.forEachWhile(static_cast<std::size_t>(first), static_cast<std::size_t>(last),
                              [&visit](std::size_t index, const Point& point) {
                                  return visit(static_cast<std::int32_t>(index), point);
                              });
    }

    // Moves the points of later to the end of the list, without copying one; later is empty
    // afterwards. The statistics of both are left as they are. The list's parts were made on
    // `threads` threads, and as many free them.
    void append(PointList&& later, unsigned threads) {
        m_points.append(std::move(later.m_points), threads);
    }

    // Removes and destroys all points; the statistics are left as they are.
    void Clear() noexcept { m_points.clear(); }

    // Minima 1e9, maxima 0, AvgChange -1.
    void resetStats() noexcept;

    // Folds the points into the statistics as they stand, and sets AvgChange to the sum of the
    // absolute close-to-close changes divided by Count (0 for an empty list). After a reset the
    // eight price extremes start from the first point, so for a non-empty list each is the
    // extreme of the points; an empty list keeps the reset values. MaxVolume is never below 0.
    void CalcStats();

    // The statistics of the list after points were appended to it from index first on, as a
    // reset and CalcStats would give them, folding in only the new points: the extremes take
    // them in, and the sum of the changes goes on from where CalcStats left it, in the same
    // order and rounding, so AvgChange comes out bit for bit the same.
    void appendStats(std::int32_t first);

protected:
    // Folds points first.. into the statistics, the sum of the changes continuing m_changeSum.
    void foldStats(std::size_t first);

    StableVector<Point> m_points;
    double m_changeSum = 0.0; // the sum of the absolute changes that CalcStats last formed
};

extern template class PointList<TFPoint>;
extern template class PointList<ColumnRecord>;

// The points of a quote file.
class TFList : public PointList<TFPoint> {
public:
    // How a load reads its text: in one pass on the calling thread (partBytes 0), or cut at
    // line starts into parts of about partBytes that up to `threads` threads read at once. Both
    // give the same list, statistics and error.
    struct LoadPlan {
        unsigned threads = 1;
        std::size_t partBytes = 0;
    };

    // The plan for a text of that size: one pass below 1 MiB, otherwise parts on `threads`
    // threads.
    static LoadPlan planFor(std::size_t textBytes, unsigned threads);

    // Reads a quote file from the stream's position to its end into the list (see TFList.cpp),
    // by the plan for its size on up to `threads` threads, or by the given plan. Always returns
    // true; a malformed number raises EConvertError or EOverflow, and the list then keeps the
    // points before the bad line with the reset statistics.
    bool LoadFromStream(MemoryStream& stream, const FormatSettings& settings, unsigned threads);
    bool LoadFromStream(MemoryStream& stream, const FormatSettings& settings, const LoadPlan& plan);

private:
    void readSequential(const MemoryStream& stream, std::string_view bytes,
                        const FormatSettings& settings);
    void readParallel(const MemoryStream& stream, std::string_view bytes,
                      const FormatSettings& settings, const LoadPlan& plan);
};

// The records of a chart's columns, one per column.
using ColumnList = PointList<ColumnRecord>;

} // namespace borvel
