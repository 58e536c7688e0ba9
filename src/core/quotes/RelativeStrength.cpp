/*
 * Divides the closes of one series by those of a benchmark at the stamps they share. The benchmark
 * is first gathered into a hash map from date or stamp to close, then the series is walked once in
 * its own order, looking up each point. The choice of key, made before either walk, governs both.
 */
#include "RelativeStrength.h"

#include "Errors.h"
#include "Extended.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace borvel {

namespace {

std::string_view dateOf(std::string_view stamp) {
    // A stamp without a blank comes back whole, since find then gives npos.
    return stamp.substr(0, stamp.find(' '));
}

bool isDaily(const TFList& points) {
    // Only neighbours are compared, so points of one date must stand together; an empty list
    // counts as daily.
    bool daily = true;
    std::string_view before;
    points.forEachPointWhile(0, points.Count(), [&](std::int32_t index, const TFPoint& point) {
        const std::string_view date = dateOf(point.Stamp.view());
        daily = index == 0 || date != before;
        before = date;
        return daily;
    });
    return daily;
}

// The point at index is the last of its date: the close of its day.
bool closesItsDay(const TFList& points, std::int32_t index) {
    return index + 1 == points.Count() || dateOf(points.GetPoint(index + 1).Stamp.view()) !=
                                              dateOf(points.GetPoint(index).Stamp.view());
}

std::string rangeOf(const TFList& points) {
    if (points.Count() == 0)
        return "no quotes";
    return "quotes from " + std::string(points.GetPoint(0).Stamp.view()) + " to " +
           std::string(points.GetPoint(points.Count() - 1).Stamp.view());
}

} // namespace

RelativeStrength relativeStrength(const TFList& series, const TFList& benchmark) {
    RelativeStrength result;
    result.byDate = isDaily(series) || isDaily(benchmark);
    const auto keyOf = [&](const TFPoint& point) {
        const std::string_view stamp = point.Stamp.view();
        return result.byDate ? dateOf(stamp) : stamp;
    };
    // The keys are views into the benchmark's stamps, not copies, so that list must outlive the
    // map unchanged.
    std::unordered_map<std::string_view, double> benchmarkCloses;
    benchmark.forEachPointFrom(0, [&](std::int32_t index, const TFPoint& point) {
        if (!result.byDate || closesItsDay(benchmark, index))
            benchmarkCloses[keyOf(point)] = point.Close;
    });
    bool common = false;
    series.forEachPointFrom(0, [&](std::int32_t index, const TFPoint& point) {
        if (result.byDate && !closesItsDay(series, index))
            return;
        const auto match = benchmarkCloses.find(keyOf(point));
        if (match == benchmarkCloses.end())
            return;
        // Set before the close is tested: when every shared close is zero or negative, the result
        // is empty with a skipped count, not an ENoCommonDates.
        common = true;
        if (match->second <= 0.0) {
            ++result.skipped;
            return;
        }
        // A close of 50 against 40 gives 125; the value becomes a double only after the
        // multiplication.
        const double ratio =
            storeDouble(static_cast<Extended>(point.Close) / match->second * Extended{100});
        TFPoint& added = result.points.AddPoint();
        added.Open = added.High = added.Low = added.Close = ratio;
        added.Stamp = point.Stamp;
    });
    if (!common)
        throw ENoCommonDates("the file and the benchmark have no " +
                             std::string(result.byDate ? "date" : "time stamp") +
                             " in common (the file has " + rangeOf(series) + ", the benchmark " +
                             rangeOf(benchmark) + ")");
    // AddPoint does not touch the statistics, so they are computed once all ratios are in.
    result.points.CalcStats();
    return result;
}

std::string skippedDatesSentence(std::int32_t skipped) {
    if (skipped == 0)
        return {};
    return std::to_string(skipped) + (skipped == 1 ? " date" : " dates") +
           " left out: the benchmark's close was zero or negative";
}

} // namespace borvel
