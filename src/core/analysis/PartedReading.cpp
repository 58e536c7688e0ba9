// The read of a long chart in parts on threads, beside the trend and the targets, then joined.
#include "ColumnFindings.h"
#include "GrowingReading.h"
#include "ParallelTasks.h"
#include "TrendLines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace borvel {

namespace {

// A long chart is read in parts on all threads: each part's events and counts depend only on the
// columns near it, the signal state before it (the latest column that fired) and the base that
// ends before it, which it finds from a few columns back. Meanwhile one thread follows the trend
// and another opens and settles the targets, column by column, as one pass does. Below this many
// columns (PartedReadColumns) a chart is read in one pass.
constexpr std::int64_t ReadPartsPerThread = 4;
constexpr std::int64_t MinReadPartColumns = 500;

// What a part of the reading finds, and the state after its last column.
struct ReadPart {
    AnalysisEvents events;
    VerticalCounts verticalCounts;
    HorizontalCounts horizontalCounts;
    BaseWindow base;
    Signal before = Signal::None;
    Signal previous = Signal::None;
    bool read = false;
};

// Where a part's findings go among the joined ones.
struct PartPlace {
    std::size_t events = 0;
    std::size_t verticalCounts = 0;
    std::size_t horizontalCounts = 0;
};

// The state before column first of a part: the signal states and the base, found from at most
// reach columns back. False when one of them lies farther back (a base as wide as the part, or
// no signal for as long): the part is then read after the part before it, from where it ended,
// so that the cost stays linear however wide the bases grow.
bool startPart(const Extents& e, std::int32_t first, std::int32_t reach, ReadPart& part) {
    if (first == 0)
        return true;
    const std::optional<Signal> before = signalAfter(e, first - 2, reach);
    const std::optional<Signal> previous = signalAfter(e, first - 1, reach);
    std::optional<BaseWindow> base = BaseWindow::endingAt(e, first - 1, reach);
    if (!before || !previous || !base)
        return false;
    part.before = *before;
    part.previous = *previous;
    part.base = std::move(*base);
    return true;
}

// Reads columns first .. last - 1 into part, which holds the state before first; all of them
// complete.
void readPart(const Extents& e, std::int32_t first, std::int32_t last, const CellStore& grid,
              const PriceScale& scale, std::int64_t n, ReadPart& part) {
    Firings firings;
    const Findings out{part.events, part.verticalCounts, part.horizontalCounts};
    for (std::int32_t c = first; c < last; ++c) {
        part.base.add(e, c);
        const Signal fired = readFindings(e, c, part.before, part.previous, part.base, grid, scale,
                                          n, true, firings, out);
        part.before = part.previous;
        if (fired != Signal::None)
            part.previous = fired;
    }
    part.read = true;
}

} // namespace

// Columns 0 .. count - 1, read for good in parts: the parts on the threads and the trend beside
// them, then the parts joined, and the targets reached settled in the order one pass settles
// them.
void GrowingAnalysis::Reading::readInParts(std::int32_t count, const CellStore& grid,
                                           const PriceScale& scale, unsigned threads) {
    const Extents& e = extents;
    const auto length = static_cast<std::int32_t>(
        std::max(count / (std::int64_t{threads} * ReadPartsPerThread), MinReadPartColumns));
    const auto partCount = static_cast<std::size_t>((count - 1) / length) + 1;
    std::vector<ReadPart> parts(partCount);
    std::vector<std::size_t> reached;
    // Task 0 follows the trend, task 1 settles the targets, task p + 2 reads part p.
    runTasks(partCount + 2, threads, [&](std::size_t task) {
        if (task == 0) {
            for (std::int32_t c = 0; c < count; ++c)
                followTrend(e, analysis.trendLines, c, signalAt(e, c));
        } else if (task == 1) {
            settleTargets(count, reached);
        } else {
            const auto first = static_cast<std::int32_t>((task - 2) * length);
            if (startPart(e, first, length, parts[task - 2]))
                readPart(e, first, std::min(count, first + length), grid, scale,
                         analysis.reversalBoxes, parts[task - 2]);
        }
    });
    // The parts that could not start on their own go on from the part before them.
    for (std::size_t p = 1; p < partCount; ++p) {
        ReadPart& part = parts[p];
        if (part.read)
            continue;
        part.base = parts[p - 1].base;
        part.before = parts[p - 1].before;
        part.previous = parts[p - 1].previous;
        const auto first = static_cast<std::int32_t>(p * length);
        readPart(e, first, std::min(count, first + length), grid, scale, analysis.reversalBoxes,
                 part);
    }
    // The joined findings: each part's go to their place on a thread of their own.
    std::vector<PartPlace> places(partCount);
    PartPlace total;
    for (std::size_t p = 0; p < partCount; ++p) {
        places[p] = total;
        total.events += parts[p].events.size();
        total.verticalCounts += parts[p].verticalCounts.size();
        total.horizontalCounts += parts[p].horizontalCounts.size();
    }
    analysis.events.resize(total.events);
    analysis.verticalCounts.resize(total.verticalCounts);
    analysis.horizontalCounts.resize(total.horizontalCounts);
    runTasks(partCount, threads, [&](std::size_t p) {
        const auto into = [](const auto& items, auto& joined, std::size_t at) {
            std::copy(items.begin(), items.end(), joined.begin() + static_cast<std::ptrdiff_t>(at));
        };
        into(parts[p].events, analysis.events, places[p].events);
        into(parts[p].verticalCounts, analysis.verticalCounts, places[p].verticalCounts);
        into(parts[p].horizontalCounts, analysis.horizontalCounts, places[p].horizontalCounts);
    });
    for (const std::size_t index : reached)
        analysis.verticalCounts[index].reached = true;
    ReadPart& lastPart = parts.back();
    base = std::move(lastPart.base);
    beforePrevious = lastPart.before;
    previous = lastPart.previous;
    analysis.signal = previous;
}

// The targets of the vertical counts of columns 0 .. count - 1, opened and settled as reading
// those columns for good one by one opens and settles them: a column settles the open targets it
// reaches before its own count opens. The counts come from the columns' signals, as the parts
// find them, and are numbered in column order; the numbers of the counts reached go to reached.
void GrowingAnalysis::Reading::settleTargets(std::int32_t count,
                                             std::vector<std::size_t>& reached) {
    const Extents& e = extents;
    const auto mark = [&reached](std::size_t index) { reached.push_back(index); };
    Signal state = Signal::None;
    std::size_t counts = 0;
    for (std::int32_t c = 0; c < count; ++c) {
        openBullish.settle(e.t(c), mark);
        openBearish.settle(e.b(c), mark);
        const Signal fired = signalAt(e, c);
        if (const auto target = verticalCountAt(e, c, fired, state, analysis.reversalBoxes))
            (target->bullish ? openBullish : openBearish).add(target->targetRow, counts++);
        if (fired != Signal::None)
            state = fired;
    }
}

} // namespace borvel
