#include "TFList.h"

#include "Errors.h"
#include "LineCursor.h"
#include "PointListSteps.h"

#include <cstdint>
#include <string>
#include <utility>

namespace borvel {

namespace {

// How often a load tells its watcher the position: often enough for a progress bar and a prompt
// cancel, rarely enough to cost nothing beside the parse.
constexpr std::size_t ProgressStep = std::size_t{1} << 20;

} // namespace

[[noreturn]] void failCapacity(std::size_t count) {
    throw EListError("List capacity exceeded (" + std::to_string(count) + ")");
}

const TFPoint* addQuote(StableVector<TFPoint>& points, std::string_view text, std::string_view line,
                        const FormatSettings& settings) {
    TFPoint& point = appendPoint(points);
    bool isQuote = false;
    try {
        isQuote = point.ParseLine(line, settings);
    } catch (BorvelError& error) {
        points.pop_back();
        error.setLine({lineNumberAt(text, static_cast<std::size_t>(line.data() - text.data())),
                       std::string(line)});
        throw;
    } catch (...) {
        points.pop_back();
        throw;
    }
    if (!isQuote) {
        points.pop_back();
        return nullptr;
    }
    return &point;
}

template <class Point> Point& PointList<Point>::AddPoint() {
    return appendPoint(m_points);
}

template <class Point> Point& PointList<Point>::GetPoint(std::int32_t index) {
    return const_cast<Point&>(std::as_const(*this).GetPoint(index));
}

template <class Point> const Point& PointList<Point>::GetPoint(std::int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_points[static_cast<std::size_t>(index)];
}

template <class Point> void PointList<Point>::resetStats() noexcept {
    MinOpen = MinHigh = MinLow = MinClose = 1e9;
    MaxOpen = MaxHigh = MaxLow = MaxClose = MaxVolume = 0.0;
    AvgChange = -1.0;
}

template <class Point> void PointList<Point>::CalcStats() {
    m_changeSum = 0.0;
    foldStats(0);
}

template <class Point> void PointList<Point>::appendStats(std::int32_t first) {
    if (first <= 0 || AvgChange < 0.0) {
        resetStats();
        CalcStats();
        return;
    }
    foldStats(static_cast<std::size_t>(first));
}

template <class Point> void PointList<Point>::foldStats(std::size_t first) {
    double changeSum = m_changeSum;
    const std::size_t count = m_points.size();
    // The reset values are bounds no price can pass: a series that lies wholly above 1e9 would
    // keep the minima at 1e9, and one that lies wholly below 0 the maxima at 0, and every reader
    // would take them for prices of the series. So the reset state (AvgChange below 0, which only
    // the reset sets) means "no extreme yet", and the first point gives the eight price extremes
    // their first values; from then on the points fold into what the statistics hold. MaxVolume
    // keeps its floor of 0: a negative volume is no volume, and the histogram scales from 0.
    if (AvgChange < 0.0 && count > 0)
        startExtremes(*this, m_points[0]);
    for (std::size_t i = first; i < count; ++i) {
        const Point& p = m_points[i];
        foldExtremes(*this, p);
        if (i > 0)
            changeSum = addChange(changeSum, m_points[i - 1].Close, p.Close);
    }
    m_changeSum = changeSum;
    AvgChange = averageChange(changeSum, count);
}

template class PointList<TFPoint>;
template class PointList<ColumnRecord>;

bool TFList::LoadFromStream(MemoryStream& stream, const FormatSettings& settings,
                            unsigned threads) {
    return LoadFromStream(stream, settings, planFor(stream.remaining().size(), threads));
}

bool TFList::LoadFromStream(MemoryStream& stream, const FormatSettings& settings,
                            const LoadPlan& plan) {
    resetStats();
    Clear();
    const std::string_view bytes = stream.remaining();
    stream.seek(stream.size());
    if (plan.partBytes == 0) {
        readSequential(stream, bytes, settings);
        CalcStats();
    } else {
        readParallel(stream, bytes, settings, plan);
    }
    return true;
}

void TFList::readSequential(const MemoryStream& stream, std::string_view bytes,
                            const FormatSettings& settings) {
    const std::size_t start = stream.size() - bytes.size();
    const std::string_view text = untilNul(bytes);
    LineCursor lines(text);
    std::string_view line;
    // The first line holds the column titles and is skipped unread.
    lines.next(line);
    // The stream's watcher learns the position every ProgressStep bytes of text.
    std::size_t nextReport = ProgressStep;
    while (lines.next(line)) {
        const auto offset = static_cast<std::size_t>(line.data() - text.data());
        if (offset >= nextReport) {
            stream.tellProgress(start + offset);
            nextReport = offset + ProgressStep;
        }
        addQuote(m_points, text, line, settings);
    }
}

} // namespace borvel
