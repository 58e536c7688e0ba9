/*
 * Reduces each charted instrument to its quote dates and dated buy or sell changes, then merges
 * them into one series of the percent of instruments on a buy signal. instrumentSignals prepares
 * one chart, and its results for several charts are the input of bullishPercent. That function
 * walks the union of all dates in ascending order and carries each instrument's signal forward
 * over dates on which it has no quote. It reads the changes front to back and never returns to
 * one, so they must be in date order.
 */
#include "BullishPercent.h"

#include "Errors.h"
#include "Extended.h"

#include <algorithm>
#include <string>

namespace borvel {

namespace {

constexpr std::size_t DateSize = 8;

CompactDate quoteDate(const TFPoint& point, std::int32_t index) {
    if (const std::optional<CompactDate> date = stampDate(point.Stamp.view()))
        return *date;
    // The message counts quotes from one, while index counts from zero.
    throw EConvertError("Quote " + std::to_string(index + 1) + " has no YYYYMMDD date (\"" +
                        std::string(point.Stamp.view()) + "\")");
}

bool isPlainSignal(const AnalysisEvent& event) noexcept {
    return event.pattern == Pattern::DoubleTopBreakout ||
           event.pattern == Pattern::DoubleBottomBreakdown;
}

// The date of the quote that made the signal of event.
CompactDate signalDate(const AnalysisEvent& event, const ColumnList& columns,
                       const TFList& points) {
    if (event.point != NoLink)
        return quoteDate(points.GetPoint(event.point), event.point);
    // A column's TrendEnd text starts with the stamp of its last quote.
    const ColumnRecord& column = columns.GetPoint(event.column);
    // The cut to eight characters keeps the text after the stamp from failing stampDate's test for
    // a blank. A shorter text stays short and is refused there.
    if (const std::optional<CompactDate> date =
            stampDate(column.TrendEnd.view().substr(0, DateSize)))
        return *date;
    throw EConvertError("Column " + std::to_string(event.column + 1) + " has no YYYYMMDD date (\"" +
                        std::string(column.TrendEnd.view()) + "\")");
}

} // namespace

std::optional<CompactDate> stampDate(std::string_view stamp) noexcept {
    // The size is tested first, so the ninth character is read only when there is one. "20240315
    // 0930" passes, "202403151" does not.
    if (stamp.size() < DateSize || (stamp.size() > DateSize && stamp[DateSize] != ' '))
        return std::nullopt;
    CompactDate date = 0;
    for (const char c : stamp.substr(0, DateSize)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Eight digits give at most 99999999, which fits the 32 bits of CompactDate.
        date = date * 10 + (c - '0');
    }
    return date;
}

InstrumentSignals instrumentSignals(const TFList& points, const ColumnList& columns,
                                    const ChartAnalysis& analysis) {
    InstrumentSignals signals;
    points.forEachPointFrom(0, [&](std::int32_t index, const TFPoint& point) {
        const CompactDate date = quoteDate(point, index);
        // Quotes of one day stand together, so comparing with the last date kept drops the repeats
        // of an intraday chart.
        if (signals.dates.empty() || signals.dates.back() != date)
            signals.dates.push_back(date);
    });
    for (const AnalysisEvent& event : analysis.events) {
        if (!isPlainSignal(event))
            continue;
        const Signal signal =
            event.pattern == Pattern::DoubleTopBreakout ? Signal::Buy : Signal::Sell;
        signals.changes.push_back({signalDate(event, columns, points), signal});
    }
    return signals;
}

std::vector<BreadthPoint> bullishPercent(std::span<const InstrumentSignals> instruments) {
    std::vector<CompactDate> dates;
    for (const InstrumentSignals& instrument : instruments)
        dates.insert(dates.end(), instrument.dates.begin(), instrument.dates.end());
    // Several instruments share dates, and std::unique drops only neighbouring repeats, so the
    // sort has to come first.
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    // Each instrument's next change not yet in force, and its signal in force.
    std::vector<std::size_t> next(instruments.size(), 0);
    std::vector<Signal> inForce(instruments.size(), Signal::None);
    std::vector<BreadthPoint> series;
    for (const CompactDate date : dates) {
        std::int64_t counted = 0;
        std::int64_t buying = 0;
        for (std::size_t i = 0; i < instruments.size(); ++i) {
            const std::vector<SignalChange>& changes = instruments[i].changes;
            // A loop, as several changes may have come since the date before: a buy and then a
            // sell on 20240315 leave the sell in force. next[i] only moves forward, so each change
            // is applied once over the whole series.
            while (next[i] < changes.size() && changes[next[i]].date <= date)
                inForce[i] = changes[next[i]++].signal;
            counted += inForce[i] != Signal::None;
            buying += inForce[i] == Signal::Buy;
        }
        // The test also keeps the division from a zero divisor. With four instruments, three of
        // them counted and two of those buying, the point is 200 / 3, about 66.67.
        if (counted > 0)
            series.push_back({date, storeDouble(Extended{100} * static_cast<Extended>(buying) /
                                                static_cast<Extended>(counted))});
    }
    return series;
}

} // namespace borvel
