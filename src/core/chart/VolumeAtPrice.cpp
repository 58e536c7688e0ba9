#include "VolumeAtPrice.h"

#include "ParallelTasks.h"

#include <algorithm>
#include <utility>

namespace borvel {

namespace {

// A stretch of points counts on a thread of its own once it is this long: shorter ones cost
// more to hand out than to count.
constexpr std::int32_t MinPointsPerTask = 1 << 18;

// A grid of at most this many rows, or of no more rows than points, is counted into one sum per
// row; a taller one (a few quotes far apart) into one sum per point, sorted by row.
constexpr std::int64_t DenseRowLimit = 1 << 16;

struct PointVolume {
    std::int64_t row;
    Extended volume;
};

// The column's side after each point of a chart of highs and lows, from the marks linked to the
// points: a point that drew no box goes on with the side before it, and the chart starts rising.
std::vector<bool> risingAfter(const TFList& points, const CellStore& grid) {
    std::vector<Mark> drawn(static_cast<std::size_t>(points.Count()), Mark::None);
    for (std::int32_t col = 0; col < grid.ColCount(); ++col)
        for (const CellRun& run : grid.runs(col))
            if (run.link >= 0 && run.link < points.Count())
                drawn[static_cast<std::size_t>(run.link)] = run.mark;
    std::vector<bool> rising(drawn.size());
    bool side = true;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] != Mark::None)
            side = drawn[i] == Mark::Up;
        rising[i] = side;
    }
    return rising;
}

// The price a chart reads for each point.
class PriceReading {
public:
    // The closes.
    PriceReading() = default;
    PriceReading(const TFList& points, PriceSource source, const CellStore& grid)
        : m_source(source) {
        if (source == PriceSource::HighLow)
            m_rising = risingAfter(points, grid);
    }
    double operator()(std::int32_t index, const TFPoint& point) const {
        if (m_source == PriceSource::Close)
            return point.Close;
        return m_rising[static_cast<std::size_t>(index)] ? point.High : point.Low;
    }

private:
    PriceSource m_source = PriceSource::Close;
    std::vector<bool> m_rising;
};

// The rows of prices on a scale of percent or table boxes. A series mostly stays in the row of
// the price before: a price inside that row's box by more than a billionth of the box from
// either bound, far beyond every rounding of the scale's arithmetic, lies in that row without
// the arithmetic (a logarithm for percent boxes).
class RowFinder {
public:
    explicit RowFinder(const PriceScale& scale) : m_scale(scale) {}
    std::int64_t rowOf(double price) {
        if (price > m_lowest && price < m_highest)
            return m_row;
        m_row = m_scale.rowOfPrice(price);
        const Extended foot = m_scale.levelOfRow(m_row);
        const Extended top = m_scale.levelOfRow(m_row - 1);
        const Extended margin = (top - foot) * 1e-9L;
        m_lowest = foot + margin;
        m_highest = top - margin;
        return m_row;
    }

private:
    const PriceScale& m_scale;
    std::int64_t m_row = 0;
    // The prices surely in m_row; none before the first price.
    Extended m_lowest = 1;
    Extended m_highest = 0;
};

// Calls visit(row, volume) for points first .. last - 1 whose row (of the price the chart reads)
// lies on the scale, rowOf giving the rows.
template <typename RowOf, typename Visit>
void visitRowsBy(const TFList& points, std::int32_t first, std::int32_t last, std::int64_t rows,
                 const PriceReading& price, RowOf rowOf, Visit visit) {
    points.forEachPointWhile(first, last, [&](std::int32_t index, const TFPoint& point) {
        const std::int64_t row = rowOf(price(index, point));
        if (row >= 0 && row < rows)
            visit(row, point.Volume);
        return true;
    });
}

// Uniform boxes place a price by one division, which costs less than the finder's test.
template <typename Visit>
void visitRows(const TFList& points, std::int32_t first, std::int32_t last, const PriceScale& scale,
               const PriceReading& price, Visit visit) {
    const std::int64_t rows = scale.rowCount();
    if (const auto* uniform = dynamic_cast<const UniformScale*>(&scale)) {
        visitRowsBy(
            points, first, last, rows, price,
            [uniform](double at) { return uniform->rowOfPrice(at); }, visit);
        return;
    }
    RowFinder finder(scale);
    visitRowsBy(
        points, first, last, rows, price, [&finder](double at) { return finder.rowOf(at); }, visit);
}

// The sums of the rows, one per row, the points cut into stretches counted on threads and
// added in their order.
std::vector<Extended> denseSums(const TFList& points, const PriceScale& scale,
                                const PriceReading& price, unsigned threads) {
    const auto rows = static_cast<std::size_t>(scale.rowCount());
    const std::int32_t count = points.Count();
    // Every stretch has sums of its own: together never more of them than points.
    const std::size_t byLength = static_cast<std::size_t>(count / MinPointsPerTask);
    const std::size_t byRows = static_cast<std::size_t>(count) / std::max<std::size_t>(rows, 1);
    const std::size_t tasks =
        std::max<std::size_t>(1, std::min({std::size_t{threads}, byLength, byRows}));
    std::vector<std::vector<Extended>> parts(tasks, std::vector<Extended>(rows, 0));
    runTasks(tasks, threads, [&](std::size_t task) {
        const auto first = static_cast<std::int32_t>(count * task / tasks);
        const auto last = static_cast<std::int32_t>(count * (task + 1) / tasks);
        std::vector<Extended>& sums = parts[task];
        visitRows(points, first, last, scale, price, [&](std::int64_t row, double volume) {
            sums[static_cast<std::size_t>(row)] += volume;
        });
    });
    for (std::size_t task = 1; task < tasks; ++task)
        for (std::size_t row = 0; row < rows; ++row)
            parts[0][row] += parts[task][row];
    return std::move(parts[0]);
}

// The points' rows and volumes from first on, sorted by row, each row's in the order of the
// points.
std::vector<PointVolume> sortedVolumes(const TFList& points, std::int32_t first,
                                       const PriceScale& scale, const PriceReading& price) {
    std::vector<PointVolume> volumes;
    visitRows(points, first, points.Count(), scale, price, [&](std::int64_t row, double volume) {
        volumes.push_back({row, volume});
    });
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](const PointVolume& a, const PointVolume& b) { return a.row < b.row; });
    return volumes;
}

// A row's sum, as a reading: beyond a double's range it is infinite, not an overflow.
double readSum(Extended sum) noexcept {
    return static_cast<double>(sum);
}

// Collects the rows that hold volume, in increasing order.
class HeldRows {
public:
    void add(std::int64_t row, Extended sum) {
        if (!m_rows.empty() && m_rows.back().row == row) {
            m_sums.back() += sum;
            m_rows.back().volume = readSum(m_sums.back());
            return;
        }
        m_rows.push_back({row, readSum(sum)});
        m_sums.push_back(sum);
    }
    // Rows whose volumes cancelled out hold none.
    void dropEmpty() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_sums[i] == 0)
                continue;
            m_rows[kept] = m_rows[i];
            m_sums[kept++] = m_sums[i];
        }
        m_rows.resize(kept);
        m_sums.resize(kept);
    }
    std::vector<RowVolume> m_rows;
    std::vector<Extended> m_sums;
};

} // namespace

void VolumeAtPrice::count(const TFList& points, const PriceScale& scale, PriceSource source,
                          const CellStore& grid, unsigned threads) {
    const PriceReading price(points, source, grid);
    HeldRows held;
    if (scale.rowCount() <= std::max<std::int64_t>(DenseRowLimit, points.Count())) {
        const std::vector<Extended> sums = denseSums(points, scale, price, threads);
        for (std::size_t row = 0; row < sums.size(); ++row)
            if (sums[row] != 0)
                held.add(static_cast<std::int64_t>(row), sums[row]);
    } else {
        for (const PointVolume& point : sortedVolumes(points, 0, scale, price))
            held.add(point.row, point.volume);
        held.dropEmpty();
    }
    m_counted = points.Count();
    m_rowCount = scale.rowCount();
    keep(std::move(held.m_rows), std::move(held.m_sums));
}

void VolumeAtPrice::add(const TFList& points, const PriceScale& scale, std::int64_t shift) {
    const std::vector<PointVolume> added = sortedVolumes(points, m_counted, scale, PriceReading());
    HeldRows held;
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const std::int64_t row = m_rows[i].row + shift;
        for (; next < added.size() && added[next].row < row; ++next)
            held.add(added[next].row, added[next].volume);
        held.add(row, m_sums[i]);
    }
    for (; next < added.size(); ++next)
        held.add(added[next].row, added[next].volume);
    held.dropEmpty();
    m_counted = points.Count();
    m_rowCount = scale.rowCount();
    keep(std::move(held.m_rows), std::move(held.m_sums));
}

void VolumeAtPrice::clear() noexcept {
    m_rows.clear();
    m_sums.clear();
    m_counted = 0;
    m_rowCount = 0;
    m_largest = 0.0;
}

double VolumeAtPrice::ofRow(std::int64_t row) const noexcept {
    const std::span<const RowVolume> from = heldFrom(row);
    return !from.empty() && from.front().row == row ? from.front().volume : 0.0;
}

std::span<const RowVolume> VolumeAtPrice::heldFrom(std::int64_t row) const noexcept {
    const auto first = std::lower_bound(
        m_rows.begin(), m_rows.end(), row,
        [](const RowVolume& held, std::int64_t wanted) { return held.row < wanted; });
    return {first, m_rows.end()};
}

void VolumeAtPrice::keep(std::vector<RowVolume> rows, std::vector<Extended> sums) {
    m_rows = std::move(rows);
    m_sums = std::move(sums);
    m_largest = 0.0;
    for (const RowVolume& held : m_rows)
        m_largest = std::max(m_largest, held.volume);
}

} // namespace borvel
