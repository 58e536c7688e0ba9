#pragma once
// borvel-print --follow --alerts-only: a line for each change of a followed chart's signal,
// trend or objective, and nothing for a growth that changes none of them.

#include "ChartAnalysis.h"
#include "ChartSession.h"
#include "FormatSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace borvel {

// A pattern or a count by its column and level: a grid that grows renumbers its rows, and a
// mark is the same while these stay.
struct AlertMark {
    std::int32_t column = 0;
    Extended level = 0;
    friend bool operator==(const AlertMark&, const AlertMark&) = default;
};

// What an alert watches of an analysis.
struct AlertState {
    Signal signal = Signal::None;
    // The event that names the signal: another one is a new signal, even on the same side.
    std::optional<Pattern> pattern;
    std::optional<AlertMark> signalMark;
    std::optional<bool> trendPositive; // the kind of the latest trend line; none without one
    std::optional<AlertMark> objective;
    bool objectiveBullish = false;
    bool objectiveReached = false;
};

AlertState alertStateOf(const ChartAnalysis& analysis);

class FollowAlerts {
public:
    FollowAlerts(const FormatSettings& settings, bool json) : m_settings(settings), m_json(json) {}

    // The lines of what changed since the last session that had an analysis, one a change: of
    // the signal, of the trend's kind, a new objective, an objective reached. The first analysis
    // is the baseline and gives none; a session without an analysis gives none and keeps the
    // baseline.
    std::string changes(const ChartSession& session);

private:
    std::string signalLine(const AlertState& now, const std::string& stamp) const;
    std::string trendLine(const AlertState& now, const std::string& stamp) const;
    std::string objectiveLine(const AlertState& now, const std::string& stamp) const;
    std::string reachedLine(const AlertState& now, const std::string& stamp) const;

    FormatSettings m_settings;
    bool m_json;
    std::optional<AlertState> m_baseline;
};

} // namespace borvel
