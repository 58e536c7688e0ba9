#include "ChartSession.h"

#include "ChartParams.h"
#include "ColumnBuilder.h"
#include "FollowedFile.h"

#include <utility>

namespace borvel {

const PriceScale& ChartSession::scale() const {
    // Before any chart: the grid's rows from MinClose in boxes, as a fixed box would count them.
    static const UniformScale none(1, 0, 1);
    return priceScale ? *priceScale : none;
}

namespace {

void analyze(ChartSession& session, std::int64_t reversalBoxes, const FormatSettings& settings) {
    if (session.withAnalysis)
        session.analysis =
            analyzeChart(session.points, session.columns, session.grid, session.scale(),
                         reversalBoxes, settings, session.months.starts());
}

// The month starts are gathered only for an analysis.
MonthStarts* monthsFor(ChartSession& session) {
    return session.withAnalysis ? &session.months : nullptr;
}

// The build by a method: the grid starts fresh only when a chart is built.
void refreshByMethod(ChartSession& session, const ChartMethod& method,
                     const FormatSettings& settings) {
    CellStore grid;
    const MethodParams params{session.box, session.reversal, session.boxText, session.reversalText};
    // A build error leaves what the builder wrote, as the fixed build does.
    const auto keep = [&] {
        if (session.charted())
            session.grid = std::move(grid);
    };
    MethodChart chart;
    session.months = MonthStarts();
    try {
        chart = buildMethodChart(session.points, method, params, session.valid, settings, grid,
                                 session.columns, monthsFor(session));
    } catch (...) {
        keep();
        throw;
    }
    session.methodOutcome = chart.outcome;
    keep();
    if (!chart.built || session.points.Count() == 0)
        return;
    session.priceScale = chart.scale;
    session.firstRow = chart.firstRow;
    // A chart with one-step-back columns has no analysis: its columns do not alternate in kind.
    if (chart.steppedBack)
        return;
    analyze(session, chart.reversalBoxes, settings);
}

// The chart of the fixed box as the extension built or extended it: its scale and analysis.
void finishFixedChart(ChartSession& session, const FormatSettings& settings) {
    // A series without quotes has no chart to read.
    if (session.points.Count() == 0)
        return;
    session.priceScale = std::make_shared<UniformScale>(session.grid.RowCount(),
                                                        session.points.MinClose, session.box);
    session.firstRow = session.scale().rowOfPrice(session.points.GetPoint(0).Close);
    analyze(session, reversalBoxes(session.box, session.reversal), settings);
}

} // namespace

void openSession(ChartSession& session, MemoryStream stream, const FormatSettings& settings) {
    // The chart of an earlier file goes with its points: its links would name the new ones.
    session.columns.Clear();
    session.grid = CellStore();
    session.valid = false;
    session.loaded = LoadOutcome();
    session.analysis.reset();
    session.extension.reset();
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
    session.extension.reset();
    session.methodOutcome = MethodOutcome();
    session.priceScale.reset();
    if (session.method) {
        refreshByMethod(session, *session.method, settings);
        return;
    }
    if (!session.valid)
        return;
    // Every build starts from a fresh grid, an empty series included.
    session.grid = CellStore();
    session.months = MonthStarts();
    session.extension.build(session.points, session.box, session.reversal, session.grid,
                            session.columns, monthsFor(session));
    finishFixedChart(session, settings);
}

void appendToSession(ChartSession& session, std::string_view lines,
                     const FormatSettings& settings) {
    session.analysis.reset();
    try {
        appendQuotes(session.points, lines, settings);
    } catch (...) {
        session.extension.reset();
        throw;
    }
    session.report = statsReport(session.points, session.box, session.reversal, settings);
    if (session.method) {
        // The build of a method is not kept: the grown series is charted afresh by it.
        session.methodOutcome = MethodOutcome();
        session.priceScale.reset();
        refreshByMethod(session, *session.method, settings);
        return;
    }
    if (!session.extension.built())
        return;
    session.extension.extend(session.points, session.grid, session.columns, monthsFor(session));
    finishFixedChart(session, settings);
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
