#pragma once
// The chart of a series as Refresh builds it and a followed file's growth extends it: the build,
// its price scale, its month starts and its analysis, kept together so that each rule of the
// pipeline lives once for every program.

#include "CellStore.h"
#include "ChartAnalysis.h"
#include "ChartExtension.h"
#include "ChartMethod.h"
#include "ColumnBuilder.h"
#include "FormatSettings.h"
#include "MonthStarts.h"
#include "PriceScale.h"
#include "TFList.h"
#include "VolumeAtPrice.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace borvel {

// The analysis of the chart in force, read so that it can grow with the chart. Its readers
// take it as they would a pointer to the analysis: true while there is one, and * or -> reach it.
class KeptAnalysis : public GrowingAnalysis {
public:
    explicit operator bool() const noexcept { return result() != nullptr; }
    const ChartAnalysis& operator*() const noexcept { return *result(); }
    const ChartAnalysis* operator->() const noexcept { return result(); }
};

// The state of one chart. The grid and the column records are the caller's, given to every
// operation (the window's views show its grid while the chart grows in it); the state keeps the
// rest of the chart. The caller sets method, withAnalysis and threads; the other members are
// what the operations made, for the caller to read. A series of the fixed box on closes keeps its
// build, so that appended points extend the chart and its analysis; a chart by a method is built
// again from all the points.
struct ChartState {
    // The way the chart is counted; none for the fixed box on closes with the reversal in price,
    // the one build that is kept. Every build and extension reads it as it is then.
    std::optional<ChartMethod> method;
    // The analysis is made after every build or extension while this holds.
    bool withAnalysis = true;
    // The most threads that a build and an analysis use at once (a ChartSession's load too): the
    // program decides it once, and 1 makes all of it sequential.
    unsigned threads = 1;

    // What the method found, refusal included.
    MethodOutcome methodOutcome;
    // The map between prices and rows of the grid and the row of the first point, as the last
    // build or extension made them (meaningful when it charted a series that holds points).
    std::shared_ptr<const PriceScale> priceScale;
    std::int64_t firstRow = 0;
    // The build of the fixed chart in force and the month starts of the chart.
    ChartExtension extension;
    MonthStarts months;
    // Empty when there is no chart (the parameters are not valid, the method refused the series,
    // or the series holds no quotes), when a column took a step back (its columns do not
    // alternate in kind), or when no analysis was asked for.
    KeptAnalysis analysis;
    // The volume at each row of the chart in force; empty when there is no chart or the series
    // holds no quotes. Appended closes add their volumes to it while the grid's boxes stay where
    // they were; a grid whose lowest box moved is counted again.
    VolumeAtPrice volumes;

    // The chart of points with params (valid: as Refresh read them) into grid and columns, and
    // its analysis. By a method: the refusals first (whatever valid is), then, when valid holds
    // and the method takes the series, the chart into a fresh grid (a refused or invalid build
    // leaves grid and columns as they are). Without one: while valid holds, the kept build into
    // a fresh grid. A build error propagates with no analysis; grid and columns then hold what
    // the builder leaves behind.
    void build(const TFList& points, const MethodParams& params, bool valid,
               const FormatSettings& settings, CellStore& grid, ColumnList& columns);

    // The points appended to points since the last build or extension, into the grid and columns
    // that hold what that one made: the kept build goes on from its last point, the scale and the
    // analysis grow from it (only the columns that changed are read again), and the result equals
    // a build of all the points. A chart by a method is built again from all the points with
    // params. Returns the rows by which the cells moved down (0 for a chart built again). An
    // error propagates with no analysis and nothing kept.
    std::int64_t extend(const TFList& points, const MethodParams& params, bool valid,
                        const FormatSettings& settings, CellStore& grid, ColumnList& columns);

    // The chart no longer goes with the points (another file, or points that failed to append):
    // no analysis, no volumes and no kept build.
    void forget() noexcept;

    // The kept build is the fixed chart of box and reversal.
    bool keeps(double box, double reversal) const noexcept;

    // The scale of the chart; before any chart, the grid's rows from MinClose in boxes, as a
    // fixed box would count them.
    const PriceScale& scale() const;

private:
    void buildByMethod(const TFList& points, const MethodParams& params, bool valid,
                       const FormatSettings& settings, CellStore& grid, ColumnList& columns);
    void finishKeptChart(const TFList& points, std::int64_t rowsMoved,
                         const FormatSettings& settings, const CellStore& grid,
                         const ColumnList& columns);
    void countKeptVolumes(const TFList& points, const UniformScale* before,
                          const UniformScale& rows, const CellStore& grid);
    MonthStarts* gatheredMonths() noexcept;
};

} // namespace borvel
