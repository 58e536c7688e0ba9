#pragma once
// What the viewer computes for Open followed by Refresh, without a window: the points, the
// parameter texts and values, the report and, when the parameters are valid, the chart.

#include "CellStore.h"
#include "ChartState.h"
#include "FormatSettings.h"
#include "MemoryStream.h"
#include "QuoteLoader.h"
#include "TFList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace borvel {

// The session's chart is its ChartState, built into the session's own grid and records.
struct ChartSession : ChartState {
    TFList points;
    ColumnList columns;
    CellStore grid;
    // The texts of the two parameter edits, as the window starts them.
    std::string boxText = "1";
    std::string reversalText = "3";
    double box = 0.0;
    double reversal = 0.0;
    bool valid = false;
    std::vector<std::string> report;
    // The layout the file was read by, when it was not the seven ";"-separated fields, and the
    // sentence for a file that gave no quotes.
    LoadOutcome loaded;
    // What the user decided of the file's layout (a column to read), for openSession.
    ImportChoices import;

    // The parameters are valid and the method took the series.
    bool charted() const noexcept { return valid && methodOutcome.refusal == Refusal::None; }
};

// Texts that replace the proposal, as if typed into the edits.
struct ParamOverrides {
    std::optional<std::string> boxText;
    std::optional<std::string> reversalText;
};

// Open: drops the chart of an earlier file (records, grid, valid), loads the stream into
// session.points by loadQuotes on session.threads (its outcome into session.loaded) and frees it,
// and writes the
// proposed parameter texts. A load error propagates before the proposal, with the points read
// before the failing line and the reset statistics, as the window keeps them.
void openSession(ChartSession& session, MemoryStream stream, const FormatSettings& settings);

// Refresh: reads the parameter texts into box and reversal, writes the report, and when both
// are valid builds the chart into a fresh grid and the column records, and analyses it. A build
// error propagates with the report written and no analysis; the grid and the records then hold
// what the builder leaves behind.
void refreshSession(ChartSession& session, const FormatSettings& settings);

// Follow: appends the quotes of lines, the whole lines of the seven fields that the file has
// grown by, to the points; brings the statistics and the report up to date; and extends the
// chart, when there is one, with the box and reversal in force (no new proposal), and its
// analysis from the columns that changed on. A chart by a method is built again from all the
// points. A malformed number propagates, with the quotes before its line appended and the chart
// not extended: the file is then for reading again from the start. Returns the rows by which
// the cells moved down (0 for a chart built again, as the extension says).
std::int64_t appendToSession(ChartSession& session, std::string_view lines,
                             const FormatSettings& settings);

// Open on the relative strength of the stream's quotes against benchmark's: the file is loaded as
// openSession loads it (its layout and warning into session.loaded), its points become the
// ratio series of relativeStrength, the sentence of the dates left out joins the warning, and
// the parameters proposed are those of the ratio. ENoCommonDates propagates with the file's
// points in place.
void openRelativeSession(ChartSession& session, MemoryStream stream, const TFList& benchmark,
                         const FormatSettings& settings);

// Open, then the overrides in place of the proposal, then Refresh. Errors of the engine
// propagate, with session holding what was done up to the error.
void runSession(ChartSession& session, MemoryStream stream, const ParamOverrides& overrides,
                const FormatSettings& settings);

// The same on the relative strength against benchmark (openRelativeSession).
void runRelativeSession(ChartSession& session, MemoryStream stream, const TFList& benchmark,
                        const ParamOverrides& overrides, const FormatSettings& settings);

} // namespace borvel
