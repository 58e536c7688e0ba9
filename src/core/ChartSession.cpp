#include "ChartSession.h"

#include "ChartParams.h"
#include "ColumnBuilder.h"

#include <utility>

namespace borvel {

PriceScale ChartSession::scale() const {
    return PriceScale(grid.RowCount(), points.MinClose, box);
}

void openSession(ChartSession& session, MemoryStream stream, const FormatSettings& settings) {
    // The chart of an earlier file goes with its points: its links would name the new ones.
    session.columns.Clear();
    session.grid = CellStore();
    session.valid = false;
    session.loaded = LoadOutcome();
    session.analysis.reset();
    // The points hold all that is needed of the file, so its bytes go as soon as it is read.
    session.loaded = loadQuotes(session.points, stream, settings);
    stream.release();
    ParamTexts texts = ProposeParams(session.points.AvgChange, settings);
    session.boxText = std::move(texts.box);
    session.reversalText = std::move(texts.reversal);
}

void refreshSession(ChartSession& session, const FormatSettings& settings) {
    session.valid =
        ReadParams(session.boxText, session.reversalText, session.box, session.reversal, settings);
    session.report = statsReport(session.points, session.box, session.reversal, settings);
    session.analysis.reset();
    if (!session.valid)
        return;
    // Every build starts from a fresh grid, an empty series included.
    session.grid = CellStore();
    MonthStarts months;
    buildColumns(session.points, session.box, session.reversal, session.grid, session.columns,
                 session.withAnalysis ? &months : nullptr);
    // A series without quotes has no chart to read.
    if (session.withAnalysis && session.points.Count() > 0)
        session.analysis =
            analyzeChart(session.points, session.columns, session.grid, session.scale(),
                         session.reversal, settings, months.starts());
}

void runSession(ChartSession& session, MemoryStream stream, const ParamOverrides& overrides,
                const FormatSettings& settings) {
    openSession(session, std::move(stream), settings);
    if (overrides.boxText)
        session.boxText = *overrides.boxText;
    if (overrides.reversalText)
        session.reversalText = *overrides.reversalText;
    refreshSession(session, settings);
}

} // namespace borvel
