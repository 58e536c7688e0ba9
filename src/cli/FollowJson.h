#pragma once
// The JSON Lines of a followed file: the whole document of the file first, then at each change
// a line of what changed, from which a reader keeps its copy of the document up to date.

#include "ChartAnalysis.h"
#include "ChartSession.h"

#include <cstdint>
#include <optional>
#include <string>

namespace borvel {

class FollowJson {
public:
    // The document that borvel-print --json writes for the session, on one line; the lines of
    // change that follow go from it.
    std::string whole(const ChartSession& session);

    // The line after quotes were appended to the session that the last line described, and its
    // chart extended in place with its cells moved down by rowsMoved rows:
    // {"delta": {"analysis": ..., "chart": ..., "points": ..., "report": ..., "stats": ...}}
    // with the chart's cells and column records from the last column it had on, its volume at
    // price, and each list of the analysis from its first changed item on. Where a delta cannot
    // say it (a chart built again by a method, rows that moved or came, a chart or an analysis
    // that came or went), the whole document.
    std::string change(const ChartSession& session, std::int64_t rowsMoved);

private:
    bool growsInPlace(const ChartSession& session, std::int64_t rowsMoved) const;
    // What the line describes of the session: its analysis (copied whole; a line of change
    // brings the copy up to date with what changed) and its shape.
    void remember(const ChartSession& session);
    void rememberShape(const ChartSession& session);

    bool m_described = false; // a line described the session
    bool m_charted = false;
    int m_columns = 0; // the column records the last line described
    int m_rows = 0;    // the grid's rows then
    std::optional<ChartAnalysis> m_analysis;
};

} // namespace borvel
