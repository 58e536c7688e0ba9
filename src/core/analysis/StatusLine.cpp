// Writes the status line of an analysis.
#include "StatusLine.h"

#include "ChartPatterns.h"
#include "NumberText.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace borvel {

namespace {

// Turns a grid row into its price level first, so a trend line's row reads in the same number
// format as the other levels.
std::string levelText(const PriceScale& scale, std::int64_t row, const FormatSettings& settings) {
    return formatNumber3(scale.levelOfRow(row), settings);
}

} // namespace

std::string statusText(const ChartAnalysis& analysis, const Extents& e, const PriceScale& scale,
                       const FormatSettings& settings) {
    // Is -1 for a chart without columns; it matters below only if there is a trend line or an
    // event.
    const std::int32_t last = e.count() - 1;
    std::string text;
    if (const AnalysisEvent* named = latestSignal(analysis)) {
        text = std::string(named->side == Side::Bullish ? "Buy signal: " : "Sell signal: ") +
               patternWords(named->pattern) + " at " + formatNumber3(named->level, settings) +
               " (column " + formatInt(named->column) + ")";
    } else {
        text = "No signal";
    }
    if (analysis.trendLines.empty()) {
        text += " | Trend: none";
    } else {
        // followTrend appends each new line, so the back one is in force and those before it are
        // broken.
        const TrendLine& line = analysis.trendLines.back();
        text += line.support ? " | Trend: positive, bullish support line at "
                             : " | Trend: negative, bearish resistance line at ";
        // The line shifts one row per column, so its level is taken at the last column, not at its
        // anchor: a support line anchored at column 4 on row 21 stands on row 18 in column 7.
        text += levelText(scale, line.rowIn(last), settings);
        if (analysis.reversalBoxes == 1)
            text += " (1-box chart)";
    }
    const VerticalCount* count = latestObjective(analysis);
    if (count == nullptr) {
        text += " | Objective: none";
    } else {
        // A reached objective is still shown, only marked so. The parentheses are needed because +
        // binds tighter than ?:.
        text += " | Objective: " + formatNumber3(count->targetLevel, settings) + " (" +
                (count->bullish ? "bullish" : "bearish") + " vertical count, column " +
                formatInt(count->column) + ", " + (count->reached ? "reached" : "open") + ")";
    }
    // The patterns of the last column, each once, in the order of the pattern list.
    std::array<bool, PatternCount> alert{};
    // Stops at the first event of another column, so the last column's events must stand together
    // at the end of the list.
    for (auto event = analysis.events.rbegin();
         event != analysis.events.rend() && event->column == last; ++event)
        alert[static_cast<std::size_t>(event->pattern)] = true;
    const char* separator = " | Alerts: ";
    // Without an alert the whole section is left out, while trend and objective say "none".
    for (std::size_t p = 0; p < alert.size(); ++p) {
        if (!alert[p])
            continue;
        text += separator + patternWords(static_cast<Pattern>(p));
        separator = ", ";
    }
    return text;
}

} // namespace borvel
