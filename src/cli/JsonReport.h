#pragma once
// The whole computed state of a session as one JSON object.

#include "ChartSession.h"

#include <QByteArray>

#include <ostream>
#include <string>

namespace borvel {

// Writes the object; the cells and the column records are written one at a time, so a chart of
// millions of runs never stands in memory as one JSON tree.
void writeSessionJson(std::ostream& out, const ChartSession& session);

// {"analysis": ...} and a line break: the analysis alone, null without a chart.
void writeAnalysisJson(std::ostream& out, const ChartSession& session);

// {"error": message, "points": points loaded before the failure}
QByteArray errorJson(const std::string& message, int points);

} // namespace borvel
