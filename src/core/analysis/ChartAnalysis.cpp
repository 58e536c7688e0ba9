/*
 * Finds the event that best names a chart's latest signal, and runs the one-off analysis of a
 * whole chart. latestSignal searches the events from the back for a plain signal, then looks
 * through that column's events for a more specific pattern of the same side. It relies on the
 * events being in column order.
 */
#include "ChartAnalysis.h"

#include <algorithm>
#include <array>
#include <span>

namespace borvel {

namespace {

// The pattern that names a signal among the events of its column, the most specific first.
constexpr std::array BuyNames{
    Pattern::BullishCatapult,
    Pattern::BearishSignalReversed,
    Pattern::ShakeoutCompleted,
    Pattern::SpreadTripleTopBreakout,
    Pattern::QuadrupleTopBreakout,
    Pattern::TripleTopBreakout,
    Pattern::AscendingTripleTopBreakout,
    Pattern::BullishTriangle,
    Pattern::DoubleTopBreakout,
};
constexpr std::array SellNames{
    Pattern::BearishCatapult,
    Pattern::BullishSignalReversed,
    Pattern::SpreadTripleBottomBreakdown,
    Pattern::QuadrupleBottomBreakdown,
    Pattern::TripleBottomBreakdown,
    Pattern::DescendingTripleBottomBreakdown,
    Pattern::BearishTriangle,
    Pattern::DoubleBottomBreakdown,
};

} // namespace

// The pointer leads into analysis.events, so it holds only while that vector lives unchanged.
const AnalysisEvent* latestSignal(const ChartAnalysis& analysis) {
    const auto signal = std::find_if(analysis.events.rbegin(), analysis.events.rend(),
                                     [](const AnalysisEvent& event) {
                                         return event.pattern == Pattern::DoubleTopBreakout ||
                                                event.pattern == Pattern::DoubleBottomBreakdown;
                                     });
    if (signal == analysis.events.rend())
        return nullptr;
    const bool buy = signal->pattern == Pattern::DoubleTopBreakout;
    const std::span<const Pattern> names =
        buy ? std::span<const Pattern>(BuyNames) : std::span<const Pattern>(SellNames);
    // The events of the signal's column stand together, around the signal itself.
    auto first = signal.base() - 1;
    // signal is a reverse iterator, whose base() lies one past its element, hence the step back by
    // one. first and last then widen to the ends of the column's run, both inclusive.
    while (first != analysis.events.begin() && (first - 1)->column == signal->column)
        --first;
    auto last = signal.base() - 1;
    while (last + 1 != analysis.events.end() && (last + 1)->column == signal->column)
        ++last;
    // The names form the outer loop so that their order decides, not the order of the events: a
    // column with a double and a triple top breakout returns the triple one.
    for (const Pattern pattern : names) {
        for (auto event = first; event <= last; ++event)
            if (event->pattern == pattern)
                return &*event;
    }
    return &*signal;
}

ChartAnalysis analyzeChart(const TFList& points, const ColumnList& columns, const CellStore& grid,
                           const PriceScale& scale, std::int64_t reversalBoxes,
                           const FormatSettings& settings,
                           const std::vector<MonthStart>& monthStarts, unsigned threads) {
    // The reading is local, so the result is taken out of it rather than returned by reference.
    GrowingAnalysis reading;
    reading.read(points, columns, grid, scale, reversalBoxes, settings, monthStarts, threads);
    return reading.take();
}

} // namespace borvel
