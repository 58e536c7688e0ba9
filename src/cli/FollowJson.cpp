#include "FollowJson.h"

#include "JsonParts.h"
#include "JsonReport.h"
#include "JsonWriter.h"

#include <algorithm>
#include <sstream>

namespace borvel {

namespace {

// The index of the first item where two lists differ; the shorter list's size where one begins
// the other.
template <class Items> std::size_t firstDifference(const Items& before, const Items& now) {
    const std::size_t common = std::min(before.size(), now.size());
    return static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(common),
                      now.begin())
            .first -
        before.begin());
}

// {"events": {"from": i, "items": [...]}, ...}: each list from its first changed item on (from
// equal to its length where it only lost items), then the signal and the status. kept, the
// analysis that the line before described, becomes the one now at the cost of what changed.
void writeAnalysisChange(JsonWriter& json, ChartAnalysis& kept, const ChartAnalysis& now) {
    const char* separator = "{";
    forEachAnalysisArray([&](const char* key, auto member, auto write) {
        auto& before = kept.*member;
        const auto& items = now.*member;
        const std::size_t from = firstDifference(before, items);
        json.raw(separator).raw("\"").raw(key).raw(R"(":{"from":)");
        json.integer(static_cast<std::int64_t>(from)).raw(R"(,"items":[)");
        writeItems(json, items, from, write);
        json.raw("]}");
        separator = ",";
        before.resize(from);
        before.insert(before.end(), items.begin() + static_cast<std::ptrdiff_t>(from), items.end());
    });
    json.raw(R"(,"signal":)");
    writeSignal(json, now.signal);
    json.raw(R"(,"status":)").string(now.status).raw("}");
    kept.signal = now.signal;
    kept.status = now.status;
}

} // namespace

std::string FollowJson::whole(const ChartSession& session) {
    std::ostringstream line;
    writeSessionJson(line, session);
    remember(session);
    return std::move(line).str();
}

std::string FollowJson::change(const ChartSession& session, std::int64_t rowsMoved) {
    if (!growsInPlace(session, rowsMoved))
        return whole(session);
    // The last column the line before described may have grown; those before it stay.
    const int fromColumn = std::max(m_columns - 1, 0);
    std::ostringstream line;
    JsonWriter json(line);
    json.raw(R"({"delta":{"analysis":)");
    if (session.analysis)
        writeAnalysisChange(json, *m_analysis, *session.analysis);
    else
        json.raw("null");
    const CellStore& grid = session.grid;
    json.raw(R"(,"chart":{"cells":[)");
    writeCells(json, grid, fromColumn);
    json.raw(R"(],"colCount":)").integer(grid.ColCount());
    json.raw(R"(,"columnMaxVolume":)").number(session.columns.MaxVolume);
    json.raw(R"(,"columns":[)");
    writeColumns(json, session, fromColumn);
    json.raw(R"(],"fromColumn":)").integer(fromColumn);
    json.raw(R"(,"rowCount":)").integer(grid.RowCount());
    writeVolumes(json, session);
    json.raw(R"(},"points":)").integer(session.points.Count()).raw(R"(,"report":[)");
    const char* separator = "";
    for (const std::string& reportLine : session.report) {
        json.raw(separator).string(reportLine);
        separator = ",";
    }
    json.raw(R"(],"stats":)");
    writeStats(json, session.points);
    json.raw("}}\n");
    json.flush();
    rememberShape(session);
    return std::move(line).str();
}

bool FollowJson::growsInPlace(const ChartSession& session, std::int64_t rowsMoved) const {
    // A chart by a method is built again from all the points: any of it may have changed.
    // Rows that move renumber every cell; rows that come bring back the cells that the grid
    // clipped, in any column.
    return m_described && !session.method && rowsMoved == 0 && session.grid.RowCount() == m_rows &&
           m_charted && session.charted() &&
           m_analysis.has_value() == static_cast<bool>(session.analysis) &&
           session.columns.Count() >= m_columns;
}

void FollowJson::remember(const ChartSession& session) {
    rememberShape(session);
    if (session.analysis)
        m_analysis = *session.analysis;
    else
        m_analysis.reset();
}

void FollowJson::rememberShape(const ChartSession& session) {
    m_described = true;
    m_charted = session.charted();
    m_columns = session.columns.Count();
    m_rows = session.grid.RowCount();
}

} // namespace borvel
