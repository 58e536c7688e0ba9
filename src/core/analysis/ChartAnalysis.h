#pragma once
// The point-and-figure reading of a built chart: signals and patterns, the 45-degree trend
// lines, the price objectives, the month markers and the one-line status that sums them up.

#include "CellStore.h"
#include "ColumnBuilder.h"
#include "Extended.h"
#include "FormatSettings.h"
#include "HugePages.h"
#include "MonthStarts.h"
#include "PriceScale.h"
#include "TFList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace borvel {

// In the order that alerts list them: the two plain signals first, then the patterns, each
// beside its mirror image where it has one (a high pole beside the low pole, a bull trap beside
// the bear trap); a long tail down and its reversal, and the two steps of a shakeout, pair up
// alike.
enum class Pattern : std::uint8_t {
    DoubleTopBreakout,
    DoubleBottomBreakdown,
    TripleTopBreakout,
    TripleBottomBreakdown,
    QuadrupleTopBreakout,
    QuadrupleBottomBreakdown,
    SpreadTripleTopBreakout,
    SpreadTripleBottomBreakdown,
    AscendingTripleTopBreakout,
    DescendingTripleBottomBreakdown,
    BullishCatapult,
    BearishCatapult,
    BearishSignalReversed,
    BullishSignalReversed,
    BullishTriangle,
    BearishTriangle,
    LongTailDown,
    LongTailDownReversal,
    HighPole,
    LowPole,
    ShakeoutAction,
    ShakeoutCompleted,
    BullTrap,
    BearTrap,
};

// "double_top_breakout", "bull_trap", ...
std::string_view patternName(Pattern pattern) noexcept;
// The name as words: "double top breakout".
std::string patternWords(Pattern pattern);

enum class Side : std::uint8_t { Bullish, Bearish };
// The side a pattern speaks for; a high pole, for one, is bearish.
Side patternSide(Pattern pattern) noexcept;

enum class Signal : std::uint8_t { None, Buy, Sell };

// A pattern that fired in a column, at a row (possibly outside the grid) and its level; point
// is the link of that cell, NoLink when it has none.
struct AnalysisEvent {
    Pattern pattern;
    Side side;
    std::int32_t column;
    std::int64_t row;
    Extended level;
    std::int32_t point;
    friend bool operator==(const AnalysisEvent&, const AnalysisEvent&) = default;
};

// The events of a chart, of the order of its columns: they take huge pages once they are large.
using AnalysisEvents = std::vector<AnalysisEvent, UninitializedAllocator<AnalysisEvent>>;

// A 45-degree line: a support line rises one row per column from the cell below its anchor's
// foot, a resistance line falls one row per column from the cell above its anchor's top.
struct TrendLine {
    bool support;
    std::int32_t anchorColumn;
    std::int64_t anchorRow;
    std::int32_t startColumn;              // where it comes into force
    std::optional<std::int32_t> endColumn; // the column that broke it
    // The line's row in column (at or after the anchor).
    std::int64_t rowIn(std::int32_t column) const noexcept {
        const std::int64_t steps = std::int64_t{column} - anchorColumn;
        return support ? anchorRow - steps : anchorRow + steps;
    }
    friend bool operator==(const TrendLine&, const TrendLine&) = default;
};

struct VerticalCount {
    bool bullish;
    std::int32_t column;
    std::int64_t marks;
    std::int64_t baseRow;
    Extended baseLevel;
    std::int64_t targetRow;
    Extended targetLevel;
    bool complete; // a later column exists
    bool reached;  // a later column touches the target row
    friend bool operator==(const VerticalCount&, const VerticalCount&) = default;
};

// The vertical counts of a chart, in huge pages once they are large.
using VerticalCounts = std::vector<VerticalCount, UninitializedAllocator<VerticalCount>>;

struct HorizontalCount {
    bool bullish;
    std::int32_t column;
    std::int32_t width;
    std::int32_t firstColumn;
    std::int64_t baseRow;
    Extended baseLevel;
    std::int64_t targetRow;
    Extended targetLevel;
    friend bool operator==(const HorizontalCount&, const HorizontalCount&) = default;
};

// The horizontal counts of a chart, in huge pages once they are large.
using HorizontalCounts = std::vector<HorizontalCount, UninitializedAllocator<HorizontalCount>>;

// The first box drawn in a month shows the month's character, '1'..'9', 'A'..'C'.
struct MonthMarker {
    std::int32_t column;
    std::int32_t row;
    char character;
    friend bool operator==(const MonthMarker&, const MonthMarker&) = default;
};

// The year of a marker whose year differs from the marker before it, under its column.
struct YearMarker {
    std::int32_t column;
    std::string year;
    friend bool operator==(const YearMarker&, const YearMarker&) = default;
};

struct ChartAnalysis {
    std::int64_t reversalBoxes = 1;
    Signal signal = Signal::None;
    AnalysisEvents events;             // by column, row, name
    std::vector<TrendLine> trendLines; // in the order they come into force
    VerticalCounts verticalCounts;
    HorizontalCounts horizontalCounts;
    std::vector<MonthMarker> months; // in the order they were drawn
    std::vector<YearMarker> years;
    std::string status;
    friend bool operator==(const ChartAnalysis&, const ChartAnalysis&) = default;
};

// The event that names the latest signal (the latest double top breakout or double bottom
// breakdown): the most specific pattern of the signal's column, in the order the status line
// prefers; nullptr while there is no signal.
const AnalysisEvent* latestSignal(const ChartAnalysis& analysis);

// The objective in force: the latest complete vertical count; nullptr while there is none.
const VerticalCount* latestObjective(const ChartAnalysis& analysis);

// The analysis of the chart that the builder made from points into grid and columns (whose
// records carry each column's computed top and foot rows), on scale, with the reversal read as
// reversalBoxes boxes and the month starts that the same build gathered. A pure function: its
// memory grows with the number of columns, not of points. Levels come from the scale, and the
// status text writes them as the statistics report writes numbers. A long chart is read in
// parts on up to `threads` threads, with the same result.
ChartAnalysis analyzeChart(const TFList& points, const ColumnList& columns, const CellStore& grid,
                           const PriceScale& scale, std::int64_t reversalBoxes,
                           const FormatSettings& settings,
                           const std::vector<MonthStart>& monthStarts, unsigned threads);

// The analysis of a chart that grows at its end (a followed file's chart), kept up to date at
// the cost of the columns that changed. The analysis reads the columns in order, and what it
// finds in a column depends only on that column and the ones before it, except for the
// objectives reached, which it settles as later columns come. So the reading stops for good
// before the last column, which may still grow, and keeps its state there; the last column is
// read on top of that state and undone before a grown chart is read on from it.
class GrowingAnalysis {
public:
    GrowingAnalysis();
    ~GrowingAnalysis();
    GrowingAnalysis(GrowingAnalysis&&) noexcept;
    GrowingAnalysis& operator=(GrowingAnalysis&&) noexcept;

    // Reads the whole chart, with analyzeChart's arguments and result.
    const ChartAnalysis& read(const TFList& points, const ColumnList& columns,
                              const CellStore& grid, const PriceScale& scale,
                              std::int64_t reversalBoxes, const FormatSettings& settings,
                              const std::vector<MonthStart>& monthStarts, unsigned threads);

    // Reads the chart read last as ChartExtension::extend grew it: its columns from the last
    // one read on, with its rows moved down by rowsMoved, on its new scale. The result equals a
    // read of the whole chart. A chart that is not the one read last grown (another reversal, a
    // shorter chart, nothing read yet) is read whole.
    const ChartAnalysis& grow(const TFList& points, const ColumnList& columns,
                              const CellStore& grid, const UniformScale& scale,
                              std::int64_t rowsMoved, std::int64_t reversalBoxes,
                              const FormatSettings& settings,
                              const std::vector<MonthStart>& monthStarts, unsigned threads);

    // The analysis of the chart read last; nullptr when there is none.
    const ChartAnalysis* result() const noexcept;
    // The analysis of the chart read last, taken out; the next read starts afresh.
    ChartAnalysis take();
    void clear() noexcept;

private:
    struct Reading;
    std::unique_ptr<Reading> m_reading;
};

} // namespace borvel
