#include "ChartSession.h"

#include "ChartParams.h"
#include "ColumnBuilder.h"

namespace borvel {

void RunSession(ChartSession& session, MemoryStream stream, const ParamOverrides& overrides,
                const FormatSettings& settings) {
    // Open: load and free the file's bytes, as the points now hold all of it; then propose, read
    // back, report.
    session.points.LoadFromStream(stream, settings);
    stream.release();
    ParamTexts texts = ProposeParams(session.points.AvgChange, settings);
    session.boxText = overrides.boxText.value_or(texts.box);
    session.reversalText = overrides.reversalText.value_or(texts.reversal);
    session.valid =
        ReadParams(session.boxText, session.reversalText, session.box, session.reversal, settings);
    session.report = StatsReport(session.points, session.box, session.reversal, settings);
    // Refresh: build when the parameters are valid.
    if (session.valid)
        BuildColumns(session.points, session.box, session.reversal, session.grid, session.columns);
}

} // namespace borvel
