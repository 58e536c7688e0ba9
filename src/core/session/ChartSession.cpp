/*
 * Carries a session from a file's bytes to its report and chart. Opening loads the points and
 * proposes parameter texts; refreshing turns the texts into numbers and builds from them;
 * appending goes on with the numbers already read. The run functions chain the first two and put
 * the user's texts in between, so these win over the proposal. All state is in the session passed
 * in, so an error midway leaves it as far as it got.
 */
#include "ChartSession.h"

#include "ChartParams.h"
#include "FollowedFile.h"
#include "RelativeStrength.h"

#include <utility>

namespace borvel {

namespace {

// The parameters as the last Refresh read them: a followed file's growth keeps them.
MethodParams paramsOf(const ChartSession& session) {
    return {session.box, session.reversal, session.boxText, session.reversalText};
}

// Works from AvgChange, so the statistics must belong to the points now in the session.
void proposeParams(ChartSession& session, const FormatSettings& settings) {
    ParamTexts texts = ProposeParams(session.points.AvgChange, settings);
    session.boxText = std::move(texts.box);
    session.reversalText = std::move(texts.reversal);
}

// The texts typed over the proposal, then Refresh.
void overrideAndRefresh(ChartSession& session, const ParamOverrides& overrides,
                        const FormatSettings& settings) {
    // A missing override keeps the proposed text, while an empty one that is present replaces it.
    if (overrides.boxText)
        session.boxText = *overrides.boxText;
    if (overrides.reversalText)
        session.reversalText = *overrides.reversalText;
    refreshSession(session, settings);
}

} // namespace

void openSession(ChartSession& session, MemoryStream stream, const FormatSettings& settings) {
    // The chart of an earlier file goes with its points: its links would name the new ones.
    session.columns.Clear();
    session.grid = CellStore();
    session.valid = false;
    // Reset ahead of the load, so that a load that throws does not leave the earlier file's layout
    // and warning behind.
    session.loaded = LoadOutcome();
    session.forget();
    // The points hold all that is needed of the file, so its bytes go as soon as it is read.
    session.loaded = loadQuotes(session.points, stream, settings, session.threads, session.import);
    stream.release();
    proposeParams(session, settings);
}

void openRelativeSession(ChartSession& session, MemoryStream stream, const TFList& benchmark,
                         const FormatSettings& settings) {
    openSession(session, std::move(stream), settings);
    RelativeStrength ratio = relativeStrength(session.points, benchmark);
    session.points = std::move(ratio.points);
    const std::string skipped = skippedDatesSentence(ratio.skipped);
    std::string& warning = session.loaded.warning;
    // The file's own warning stays in front, with "; " between the two only when there is one.
    if (!skipped.empty())
        warning += (warning.empty() ? "" : "; ") + skipped;
    // openSession proposed from the file's prices; the points are now ratios with another average
    // change, so the texts are written again.
    proposeParams(session, settings);
}

void refreshSession(ChartSession& session, const FormatSettings& settings) {
    session.valid =
        ReadParams(session.boxText, session.reversalText, session.box, session.reversal, settings);
    session.report = statsReport(session.points, session.box, session.reversal, settings);
    session.build(session.points, paramsOf(session), session.valid, settings, session.grid,
                  session.columns);
}

std::int64_t appendToSession(ChartSession& session, std::string_view lines,
                             const FormatSettings& settings) {
    try {
        appendQuotes(session.points, lines, settings, session.threads);
    } catch (...) {
        // The quotes before the bad line are already in the points, so the state kept for
        // extending the chart no longer matches them.
        session.forget();
        throw;
    }
    // ReadParams is not called here: box, reversal and valid stay as the last refresh set them.
    session.report = statsReport(session.points, session.box, session.reversal, settings);
    return session.extend(session.points, paramsOf(session), session.valid, settings, session.grid,
                          session.columns);
}

void runSession(ChartSession& session, MemoryStream stream, const ParamOverrides& overrides,
                const FormatSettings& settings) {
    openSession(session, std::move(stream), settings);
    overrideAndRefresh(session, overrides, settings);
}

void runRelativeSession(ChartSession& session, MemoryStream stream, const TFList& benchmark,
                        const ParamOverrides& overrides, const FormatSettings& settings) {
    openRelativeSession(session, std::move(stream), benchmark, settings);
    overrideAndRefresh(session, overrides, settings);
}

} // namespace borvel
