/*
 * Reduces each analysis to a small state, compares it with the state kept from the one before, and
 * words the differences as text or JSON lines. changes() drives this: it takes the new state,
 * calls a line function for each difference, and only then replaces the baseline. The line
 * functions read the old values from m_baseline, so they may run only while it is set and still
 * holds the earlier state.
 */
#include "FollowAlerts.h"

#include "JsonWriter.h"
#include "NumberText.h"

#include <sstream>

namespace borvel {

namespace {

const char* signalName(Signal signal) {
    return signal == Signal::Buy ? "buy" : signal == Signal::Sell ? "sell" : "none";
}

const char* trendName(std::optional<bool> positive) {
    return !positive ? "none" : *positive ? "positive" : "negative";
}

// A JSON alert line: {"alert": kind, "from": ..., "to": ..., "stamp": ...}, the two values
// written by write.
template <class Write>
std::string jsonAlert(const char* kind, const AlertState& before, const AlertState& now,
                      const std::string& stamp, Write write) {
    // The keys go out in alphabetical order, so "stamp" stands before "to". kind is written
    // without escaping and must be a plain word, while the stamp goes through string().
    std::ostringstream line;
    JsonWriter json(line);
    json.raw(R"({"alert":")").raw(kind).raw(R"(","from":)");
    write(json, before);
    json.raw(R"(,"stamp":)").string(stamp).raw(R"(,"to":)");
    write(json, now);
    json.raw("}\n");
    // Comes before the stream is read, so that no text still held by the writer is missing from
    // the line.
    json.flush();
    return std::move(line).str();
}

// A text alert line: what changed, then the stamp of the quote that changed it.
std::string textAlert(const std::string& change, const std::string& stamp) {
    return stamp.empty() ? change + "\n" : change + " on " + stamp + "\n";
}

} // namespace

// Fields without a source in the analysis keep their defaults. objectiveBullish and
// objectiveReached are set only together with objective, and reachedLine relies on this when it
// reads the level unchecked.
AlertState alertStateOf(const ChartAnalysis& analysis) {
    AlertState state;
    state.signal = analysis.signal;
    if (const AnalysisEvent* event = latestSignal(analysis)) {
        state.pattern = event->pattern;
        state.signalMark = AlertMark{event->column, event->level};
    }
    if (!analysis.trendLines.empty())
        state.trendPositive = analysis.trendLines.back().support;
    if (const VerticalCount* count = latestObjective(analysis)) {
        state.objective = AlertMark{count->column, count->targetLevel};
        state.objectiveBullish = count->bullish;
        state.objectiveReached = count->reached;
    }
    return state;
}

// Compares by value, in the fixed order signal, trend, objective, reached, so one call can return
// several lines. A value that appears or disappears counts as a change too: a first trend line
// gives "none -> positive", while another line of the same kind gives nothing.
std::string FollowAlerts::changes(const ChartSession& session) {
    if (!session.analysis)
        return {};
    const AlertState now = alertStateOf(*session.analysis);
    if (!m_baseline) {
        m_baseline = now;
        return {};
    }
    const AlertState& before = *m_baseline;
    // The stamp of the last point stands for the moment of the change. Without points it is empty:
    // a text line then leaves out " on ...", and a JSON line carries an empty string.
    const std::string stamp =
        session.points.Count() > 0
            ? std::string(session.points.GetPoint(session.points.Count() - 1).Stamp.view())
            : std::string();
    std::string lines;
    // The side alone is not enough: the same pattern at the same level but in a later column has a
    // new mark, and gives a line such as "Signal: buy -> buy".
    if (now.signal != before.signal || now.pattern != before.pattern ||
        now.signalMark != before.signalMark)
        lines += signalLine(now, stamp);
    if (now.trendPositive != before.trendPositive)
        lines += trendLine(now, stamp);
    // Column and level alone decide this; the direction is not compared.
    const bool sameObjective = now.objective == before.objective;
    if (!sameObjective)
        lines += objectiveLine(now, stamp);
    // Reports each objective once. If 120 stays the objective and becomes reached, only the
    // reached line comes, and the next call gives none. If 95 replaces it and is already reached,
    // both the objective line and the reached line come.
    if (now.objectiveReached && !(sameObjective && before.objectiveReached))
        lines += reachedLine(now, stamp);
    // Must stay after the line functions: before refers to this same object, and they print its
    // values as the old ones.
    m_baseline = now;
    return lines;
}

// "Signal: buy -> sell (double bottom breakdown) at 9.000 on 20240105 000000"
std::string FollowAlerts::signalLine(const AlertState& now, const std::string& stamp) const {
    if (m_json)
        return jsonAlert("signal", *m_baseline, now, stamp,
                         [](JsonWriter& json, const AlertState& state) {
                             // Both sides of the change are written as the same object, with null
                             // for a level or pattern that the state lacks, so a reader finds the
                             // same keys each time.
                             json.raw(R"({"level":)");
                             if (state.signalMark)
                                 json.number(static_cast<double>(state.signalMark->level));
                             else
                                 json.raw("null");
                             json.raw(R"(,"pattern":)");
                             if (state.pattern)
                                 json.string(patternName(*state.pattern));
                             else
                                 json.raw("null");
                             json.raw(R"(,"signal":")").raw(signalName(state.signal)).raw("\"}");
                         });
    std::string line =
        std::string("Signal: ") + signalName(m_baseline->signal) + " -> " + signalName(now.signal);
    // Left out when no event names the signal, so a signal that ends reads "Signal: sell -> none"
    // before the stamp.
    if (now.pattern && now.signalMark)
        line += " (" + patternWords(*now.pattern) + ") at " +
                formatNumber3(now.signalMark->level, m_settings);
    return textAlert(line, stamp);
}

// "Trend: positive -> negative on 20240105 000000"
std::string FollowAlerts::trendLine(const AlertState& now, const std::string& stamp) const {
    if (m_json)
        return jsonAlert("trend", *m_baseline, now, stamp,
                         [](JsonWriter& json, const AlertState& state) {
                             json.raw("\"").raw(trendName(state.trendPositive)).raw("\"");
                         });
    return textAlert(std::string("Trend: ") + trendName(m_baseline->trendPositive) + " -> " +
                         trendName(now.trendPositive),
                     stamp);
}

// "Objective: 120.000 -> 95.000 (bearish) on 20240105 000000"
std::string FollowAlerts::objectiveLine(const AlertState& now, const std::string& stamp) const {
    // Words either side of the change, so a first objective reads "none -> 120.000" and a lost one
    // "120.000 -> none".
    const auto text = [&](const AlertState& state) {
        return state.objective ? formatNumber3(state.objective->level, m_settings)
                               : std::string("none");
    };
    if (m_json)
        return jsonAlert(
            "objective", *m_baseline, now, stamp, [](JsonWriter& json, const AlertState& state) {
                if (!state.objective) {
                    json.raw("null");
                    return;
                }
                json.raw(R"({"bullish":)").boolean(state.objectiveBullish);
                json.raw(R"(,"level":)").number(static_cast<double>(state.objective->level));
                json.raw("}");
            });
    std::string line = "Objective: " + text(*m_baseline) + " -> " + text(now);
    // The direction belongs to the new objective; with none left there is nothing to name.
    if (now.objective)
        line += now.objectiveBullish ? " (bullish)" : " (bearish)";
    return textAlert(line, stamp);
}

// "Objective reached: 120.000 on 20240105 000000"
std::string FollowAlerts::reachedLine(const AlertState& now, const std::string& stamp) const {
    if (m_json) {
        // Written without jsonAlert because this alert has a single level and no pair of old and
        // new values.
        std::ostringstream line;
        JsonWriter json(line);
        json.raw(R"({"alert":"objective_reached","level":)")
            .number(static_cast<double>(now.objective->level));
        json.raw(R"(,"stamp":)").string(stamp).raw("}\n");
        json.flush();
        return std::move(line).str();
    }
    return textAlert("Objective reached: " + formatNumber3(now.objective->level, m_settings),
                     stamp);
}

} // namespace borvel
