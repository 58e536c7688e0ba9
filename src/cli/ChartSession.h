#pragma once
// What the viewer computes for Open followed by Refresh, without a window: the points, the
// parameter texts and values, the report and, when the parameters are valid, the chart.

#include "CellStore.h"
#include "FormatSettings.h"
#include "TFList.h"

#include <optional>
#include <string>
#include <vector>

namespace borvel {

struct ChartSession {
    TFList points;
    TFList columns;
    CellStore grid;
    std::string boxText;
    std::string reversalText;
    double box = 0.0;
    double reversal = 0.0;
    bool valid = false;
    std::vector<std::string> report;
};

// Texts that replace the proposal, as if typed into the edits.
struct ParamOverrides {
    std::optional<std::string> boxText;
    std::optional<std::string> reversalText;
};

// Loads the stream into session.points and frees it, proposes the parameters (then applies the
// overrides), reads them back, writes the report, and builds the chart when they are valid.
// Errors of the engine propagate, with session holding what was done up to the error.
void RunSession(ChartSession& session, MemoryStream stream, const ParamOverrides& overrides,
                const FormatSettings& settings);

} // namespace borvel
