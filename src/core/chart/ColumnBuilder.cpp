#include "ColumnBuilder.h"

#include "ChartParams.h"
#include "ClippedCells.h"
#include "ColumnStage.h"
#include "ColumnStep.h"
#include "ColumnWalk.h"
#include "Errors.h"
#include "ExactDecimal.h"
#include "ExactRatio.h"
#include "Extended.h"
#include "NumberText.h"
#include "ParallelTasks.h"
#include "StepRules.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Price arithmetic. The closes, the box and the reversal are doubles, but every difference,
// quotient, product and sum is formed in extended precision and rounded to a double only when it
// is stored; Round (halves to even) and Trunc act on the extended quotient. The box counts depend
// on it: a move of 0.5 with a box of 0.1 is 4.99999999999999972 boxes in extended precision and
// counts 4, where double arithmetic would round the quotient to 5. Comparisons are made between
// stored doubles.
//
// Rows. A higher price has a smaller row number. Rows are computed in 64 bits, since a falling
// column may reach below the last row and the rounding of the quotients may carry a row one step
// further; the cells of such rows are not written, and the build goes on with the computed row.

namespace borvel {

namespace {

constexpr std::string_view UpSuffix = " - UP";
constexpr std::string_view DownSuffix = " - DOWN";

// The lowest and highest price the chart reads, and its first price. From highs and lows the
// minimum and maximum of both keep a bar whose High lies below its Low inside the grid.
struct PriceRange {
    double low = 0.0;
    double high = 0.0;
};

PriceRange priceRange(const TFList& points, PriceSource source) noexcept {
    if (source == PriceSource::Close)
        return {points.MinClose, points.MaxClose};
    return {std::min(points.MinLow, points.MinHigh), std::max(points.MaxHigh, points.MaxLow)};
}

// The true ranges of the last n points (n = min(period, Count - 1)): the largest of High - Low
// and the distances of High and Low from the close before, each stored.
template <typename Visit> void visitTrueRanges(const TFList& points, std::int32_t n, Visit visit) {
    for (std::int32_t i = points.Count() - n; i < points.Count(); ++i)
        visit(points.GetPoint(i), points.GetPoint(i - 1));
}

std::int32_t trueRangeCount(const TFList& points, std::int32_t period) noexcept {
    return std::min(period, points.Count() - 1);
}

// The box of the average true range: the stored sum of the true ranges divided by their count.
double averageTrueRange(const TFList& points, std::int32_t period) {
    const std::int32_t n = trueRangeCount(points, period);
    double sum = 0.0;
    visitTrueRanges(points, n, [&](const TFPoint& point, const TFPoint& before) {
        const double span = storeDouble(Extended{point.High} - point.Low);
        const double fromHigh = storeDouble(std::fabs(Extended{point.High} - before.Close));
        const double fromLow = storeDouble(std::fabs(Extended{point.Low} - before.Close));
        sum = storeDouble(Extended{sum} + std::max({span, fromHigh, fromLow}));
    });
    return storeDouble(Extended{sum} / n);
}

// The exact sum of the true ranges, in units; the exact box is that sum over their count.
ExactInt exactTrueRangeSum(const TFList& points, std::int32_t period) {
    ExactInt sum = 0;
    visitTrueRanges(points, trueRangeCount(points, period),
                    [&](const TFPoint& point, const TFPoint& before) {
                        const ExactUnits high = exactOfDouble(point.High);
                        const ExactUnits low = exactOfDouble(point.Low);
                        const ExactUnits close = exactOfDouble(before.Close);
                        const ExactUnits fromHigh = high > close ? high - close : close - high;
                        const ExactUnits fromLow = low > close ? low - close : close - low;
                        sum += ExactInt(std::max({ExactUnits(high - low), fromHigh, fromLow}));
                    });
    return sum;
}

// Round(span / box) + 2 rows on exact values, halves to even; and the first row, rows -
// Trunc(first / box) - 1 with first the first price's distance from the lowest.
struct ExactRows {
    std::int32_t rowCount = 0;
    std::int64_t firstRow = 0;
};

template <typename Int>
ExactRows exactRows(const Int& span, const Int& first, const Int& box, const PriceRange& range) {
    Int boxes = span / box;
    const Int rest = span - boxes * box;
    if (rest * 2 > box || (rest * 2 == box && boxes % 2 != 0))
        ++boxes;
    if (boxes > INT32_MAX - 2)
        throwGridRange(range.low, range.high, "exact boxes");
    const std::int32_t rows = low32(toInt64(boxes) + 2);
    const std::int64_t firstBoxes = toInt64(Int(first / box));
    return {rows, std::int64_t{rows} - low32(firstBoxes) - 1};
}

struct BuildOptions {
    PriceSource price = PriceSource::Close;
    bool oneStepBack = false;
    DrawnBoxes* drawn = nullptr;
};

} // namespace

// One build: it follows the walk through the points and writes what the walk draws into the
// grid, the records and the kept cells. It outlives the walk where the build is kept, so that
// points appended to the series go on from where it ended.
//
// A part of a parallel build starts at a column start, with the state of the walk there, and
// writes into a grid of its own: the grid's column 0 stands for the walk's column before the
// part, which the part never writes, and its later columns for the part's.
template <typename Rule> class ColumnBuild {
public:
    ColumnBuild(ColumnWalk<Rule> walk, std::int32_t rowCount, std::int64_t firstRow)
        : m_walk(std::move(walk)), m_rowCount(rowCount), m_firstRow(firstRow), m_stage(rowCount),
          m_colBase(m_walk.col()) {
        m_stage.start(m_walk.rising());
    }

    // What the next walk reads and writes: the same lists, grid and kept cells as the walk
    // before, or objects that hold what they held.
    void bind(const TFList& points, CellStore& grid, ColumnList& columns, DrawnBoxes* drawn,
              ClippedCells* clipped) noexcept {
        m_points = &points;
        m_grid = &grid;
        m_columns = &columns;
        m_drawn = drawn;
        m_clipped = clipped;
    }

    // Charts every point. Should a step fail, the grid keeps the cells written so far and the
    // column list the records made so far.
    void run() {
        walk([this] {
            firstPoint();
            walkPoints(1, m_points->Count());
        });
    }

    // Charts a part of a build in parts: the points from first (the series' first point, or the
    // column start where the walk's state was taken) for length points, and on up to the next
    // column start.
    void runPart(std::int32_t first, std::int32_t length) {
        m_partEnd = std::int64_t{first} + length;
        walk([this, first] {
            std::int32_t from = first;
            if (from == 0) {
                firstPoint();
                from = 1;
            }
            walkPoints(from, m_points->Count());
        });
    }

    // Charts the points from index from on, appended since the last walk ended.
    void resume(std::int32_t from) {
        m_stage.reopen(*m_grid, gridColumn());
        walk([this, from] { walkPoints(from, m_points->Count()); });
    }

    // The part's columns were joined into the chart's grid, whose columns are the walk's, and
    // the build goes on past the part's end.
    void joined() noexcept {
        m_colBase = 0;
        m_partEnd = NoPartEnd;
    }

    // The grid's rows have moved by shift, into a grid of rowCount rows: so do the rows of the
    // walk and the computed extents of its records, columns.
    void moveRows(ColumnList& columns, std::int32_t rowCount, std::int64_t shift) {
        m_rowCount = rowCount;
        m_stage = ColumnStage(rowCount);
        m_stage.start(m_walk.rising());
        m_firstRow += shift;
        m_walk.moveRows(shift);
        for (std::int32_t col = 0; col < columns.Count(); ++col) {
            ColumnRecord& record = columns.GetPoint(col);
            record.topRow += shift;
            record.bottomRow += shift;
        }
    }

    std::int32_t rowCount() const noexcept { return m_rowCount; }
    std::int64_t firstRow() const noexcept { return m_firstRow; }
    bool steppedBack() const noexcept { return m_walk.steppedBack(); }

private:
    friend class ColumnWalk<Rule>;

    template <class Steps> void walk(Steps steps) {
        try {
            steps();
        } catch (...) {
            finishColumn();
            throw;
        }
        finishColumn();
    }

    void walkPoints(std::int32_t first, std::int32_t last) {
        m_points->forEachPointWhile(first, last, [this](std::int32_t index, const TFPoint& point) {
            return m_walk.step(index, point, *this);
        });
    }

    std::int32_t gridColumn() const noexcept { return m_walk.col() - m_colBase; }

    void firstPoint() {
        const TFPoint& point = m_points->GetPoint(0);
        m_walk.start(point);
        cells(m_walk.row(), m_walk.row(), Mark::Up, 0);
        newRecord(point);
        draw(point, m_walk.row());
    }

    // What the walk tells; see ColumnWalk.

    // A part ends before the first column start at or after its end.
    bool closeColumn(std::int32_t index) {
        if (index >= m_partEnd)
            return false;
        finishColumn();
        return true;
    }

    void openColumn() {
        m_grid->SetColCount(m_grid->ColCount() + 1);
        m_stage.start(m_walk.rising());
    }

    // The record of a column that starts with point.
    void newRecord(const TFPoint& point) {
        ColumnRecord& record = m_columns->AddPoint();
        // Records never move, so the current one is kept at hand rather than looked up by column.
        m_record = &record;
        m_recordCol = m_walk.col();
        m_latest = nullptr;
        storeExtent();
        record.SetTrendStart(point.Stamp.view());
        record.SetTrendEnd(trendEnd(point));
        record.SetOpen(point.Open);
        record.SetClose(point.Close);
        record.SetHigh(point.High);
        record.SetLow(point.Low);
        record.SetVolume(point.Volume);
    }

    // Folds point into the record of the current column. Its TrendEnd names the latest point,
    // so it is written once, when the column is finished, rather than at every step.
    void fold(const TFPoint& point) {
        ColumnRecord& record = *m_record;
        m_latest = &point;
        record.SetClose(point.Close);
        if (point.High > record.High)
            record.SetHigh(point.High);
        if (point.Low < record.Low)
            record.SetLow(point.Low);
        record.SetVolume(storeDouble(Extended{record.Volume} + point.Volume));
    }

    void draw(const TFPoint& point, std::int64_t firstNewRow) {
        if (m_drawn != nullptr)
            m_drawn->firstNewBox(point, m_walk.col(), firstNewRow);
    }

    // Writes rows first..last of the current column; a kept build also keeps the part that lies
    // outside the grid, which a grown grid takes in.
    void cells(std::int64_t first, std::int64_t last, Mark mark, std::int32_t link) {
        m_stage.write(first, last, mark, link);
        if (m_clipped != nullptr)
            m_clipped->write(m_walk.col(), first, last, mark, link, m_rowCount);
    }

    void extentMoved() {
        if (m_recordCol == m_walk.col())
            storeExtent();
    }

    // The current cell keeps its mark but no longer stands for one point.
    void hold() {
        m_stage.unlink(m_walk.row());
        if (m_clipped != nullptr)
            m_clipped->unlink(m_walk.col(), m_walk.row(), m_rowCount);
    }

    // The record of the current column carries its computed top and foot rows, also where they
    // lie outside the grid and their cells are not written.
    void storeExtent() {
        m_record->topRow = m_walk.top();
        m_record->bottomRow = m_walk.foot();
    }

    // The current column is complete: its cells go into the grid, and its record names the
    // column's latest point in TrendEnd.
    void finishColumn() {
        m_stage.moveInto(*m_grid, gridColumn());
        if (m_latest != nullptr)
            m_record->SetTrendEnd(trendEnd(*m_latest));
        m_latest = nullptr;
    }

    // The point's stamp and the suffix of the current direction, in a buffer kept for the build.
    std::string_view trendEnd(const TFPoint& point) {
        m_text.assign(point.Stamp.view());
        m_text += m_walk.rising() ? UpSuffix : DownSuffix;
        return m_text;
    }

    ColumnWalk<Rule> m_walk;
    std::int32_t m_rowCount;
    std::int64_t m_firstRow; // the row of the first point
    const TFList* m_points = nullptr;
    CellStore* m_grid = nullptr;
    ColumnList* m_columns = nullptr;
    DrawnBoxes* m_drawn = nullptr;
    ClippedCells* m_clipped = nullptr;
    ColumnStage m_stage;
    static constexpr std::int64_t NoPartEnd = INT64_MAX;
    std::int32_t m_colBase;             // the walk's column that is the grid's column 0
    std::int64_t m_partEnd = NoPartEnd; // in a part, where a column start ends its walk
    ColumnRecord* m_record = nullptr;   // the record of column m_recordCol
    std::int32_t m_recordCol = -1; // the walk's column, or the one before while a rising one starts
    const TFPoint* m_latest = nullptr; // its latest point, when not its first
    std::string m_text;
};

void ColumnBuildDeleter::operator()(FixedBuild* build) const noexcept {
    delete build;
}

namespace {

// A fresh grid of rowCount rows and one column for a build, without the records of an earlier
// build (they go with the list's points) or whatever the grid held.
void freshChart(std::int32_t rowCount, CellStore& grid, ColumnList& columns) {
    columns.Clear();
    grid = CellStore();
    grid.SetRowCount(rowCount);
    grid.SetColCount(1);
}

// The statistics of the records a walk made.
void recordStats(ColumnList& columns) {
    columns.resetStats();
    columns.CalcStats();
}

// A build in parts follows the walk alone, writing nothing, for the walk's state at the column
// starts where the parts begin. Meanwhile the other threads build the parts, each into a grid,
// records, kept cells and drawn boxes of its own, as soon as the walk has found its start; then
// the parts are joined in order. The cells, records and boxes come out as one walk makes them, as
// each column's come from its own points and the walk's state at its start. Below this many
// points a build is sequential: the threads would cost more than they save.
constexpr std::int32_t PartedBuildPoints = 100000;
// Parts a thread, so that one slow part holds the others up little; but no part shorter than
// this many points, whatever the threads.
constexpr std::int64_t PartsPerThread = 4;
constexpr std::int64_t MinPartPoints = 10000;

// The walk's state at a part's first point, a column start: before the reversal there.
template <typename Rule> struct PartStart {
    std::int32_t index;
    ColumnWalk<Rule> walk;
};

// The part starts as the walk alone finds them. A part starts at the first column start at or
// after `length` points from the start of the part before (the first part at the first point),
// and ends before the next part's start.
template <typename Rule> class PartStarts {
public:
    PartStarts(std::int32_t length, std::size_t most) : m_length(length), m_next(length) {
        m_starts.reserve(most);
    }

    // The walk alone, from state at the first point; it tells the threads that wait when it
    // ends, also by an error.
    void walk(const TFList& points, ColumnWalk<Rule> state) {
        try {
            state.start(points.GetPoint(0));
            const Sink sink{*this, state};
            points.forEachPointFrom(1, [&state, &sink](std::int32_t index, const TFPoint& point) {
                if (!state.inert(point))
                    state.step(index, point, sink);
            });
        } catch (...) {
            finish();
            throw;
        }
        finish();
    }

    // The start of part p (from 1) once the walk has found it; none when the walk ended with
    // fewer parts.
    std::optional<PartStart<Rule>> await(std::size_t p) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this, p] { return m_finished || m_starts.size() >= p; });
        if (m_starts.size() < p)
            return std::nullopt;
        return m_starts[p - 1];
    }

    // The parts there are, once the walk has ended.
    std::size_t partCount() const noexcept { return m_starts.size() + 1; }

private:
    // What the walk alone hears: only the column starts count.
    struct Sink {
        PartStarts& starts;
        const ColumnWalk<Rule>& walk;
        bool closeColumn(std::int32_t index) const {
            starts.columnStart(index, walk);
            return true;
        }
        void openColumn() const noexcept {}
        void newRecord(const TFPoint&) const noexcept {}
        void fold(const TFPoint&) const noexcept {}
        void draw(const TFPoint&, std::int64_t) const noexcept {}
        void cells(std::int64_t, std::int64_t, Mark, std::int32_t) const noexcept {}
        void extentMoved() const noexcept {}
        void hold() const noexcept {}
    };

    void columnStart(std::int32_t index, const ColumnWalk<Rule>& walk) {
        if (index < m_next)
            return;
        {
            const std::lock_guard lock(m_lock);
            m_starts.push_back({index, walk});
        }
        m_changed.notify_all();
        m_next = std::int64_t{index} + m_length;
    }

    void finish() noexcept {
        {
            const std::lock_guard lock(m_lock);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    std::int32_t m_length;
    std::int64_t m_next;
    std::vector<PartStart<Rule>> m_starts;
    bool m_finished = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
};

// What a part builds on its own.
template <typename Rule> struct BuildPart {
    std::unique_ptr<ColumnBuild<Rule>> build;
    CellStore grid;
    ColumnList columns;
    ClippedCells clipped;
    std::unique_ptr<DrawnBoxes> drawn;
};

// Where a build in parts reads and writes: part 0 builds into grid and columns, the others into
// their own.
template <typename Rule> struct PartedBuild {
    const TFList& points;
    const ColumnWalk<Rule>& walk;
    std::int32_t rowCount;
    std::int64_t firstRow;
    CellStore& grid;
    ColumnList& columns;
    DrawnBoxes* drawn;
    ClippedCells* clipped;
};

// Builds part p, from the first point or once its start is found; nothing when there is none.
template <typename Rule>
void buildPart(const PartedBuild<Rule>& build, PartStarts<Rule>& starts, std::int32_t length,
               std::size_t p, BuildPart<Rule>& part) {
    const std::optional<PartStart<Rule>> start =
        p > 0 ? starts.await(p) : std::optional<PartStart<Rule>>();
    if (p > 0 && !start)
        return;
    if (build.drawn != nullptr)
        part.drawn = build.drawn->forLaterStretch();
    ClippedCells* clipped = build.clipped != nullptr ? &part.clipped : nullptr;
    part.build = std::make_unique<ColumnBuild<Rule>>(start ? start->walk : build.walk,
                                                     build.rowCount, build.firstRow);
    if (p == 0) {
        part.build->bind(build.points, build.grid, build.columns, part.drawn.get(), clipped);
    } else {
        freshChart(build.rowCount, part.grid, part.columns);
        part.build->bind(build.points, part.grid, part.columns, part.drawn.get(), clipped);
    }
    part.build->runPart(start ? start->index : 0, length);
}

// The parts' cells and records after part 0's, and everyone's drawn boxes and kept cells, in
// order; the build of the last part, which holds the walk's state after the last point.
template <typename Rule>
std::unique_ptr<ColumnBuild<Rule>> joinParts(const PartedBuild<Rule>& build,
                                             std::span<BuildPart<Rule>> parts) {
    std::vector<const CellStore*> grids;
    grids.reserve(parts.size() - 1);
    for (std::size_t p = 1; p < parts.size(); ++p)
        grids.push_back(&parts[p].grid);
    build.grid.appendColumns(grids, 1);
    for (std::size_t p = 1; p < parts.size(); ++p)
        build.columns.append(std::move(parts[p].columns));
    for (BuildPart<Rule>& part : parts) {
        if (build.drawn != nullptr)
            build.drawn->join(*part.drawn);
        if (build.clipped != nullptr)
            build.clipped->append(std::move(part.clipped));
    }
    std::unique_ptr<ColumnBuild<Rule>> last = std::move(parts.back().build);
    last->joined();
    last->bind(build.points, build.grid, build.columns, build.drawn, build.clipped);
    return last;
}

// The build in parts, into build's grid and columns (fresh for it), and its drawn and clipped as
// one walk tells them; the build of the last part. None, with grid and columns fresh, when the
// series is too short for parts, on one thread, or when anything fails: the caller then builds
// the one way, which fails as such a build does.
template <typename Rule>
std::unique_ptr<ColumnBuild<Rule>> buildInParts(const PartedBuild<Rule>& build) {
    const unsigned threads = workerThreads();
    const std::int32_t count = build.points.Count();
    if (threads < 2 || count < PartedBuildPoints)
        return nullptr;
    try {
        const auto length = static_cast<std::int32_t>(
            std::max(count / (std::int64_t{threads} * PartsPerThread), MinPartPoints));
        const auto most = static_cast<std::size_t>((count - 1) / length) + 1;
        PartStarts<Rule> starts(length, most);
        std::vector<BuildPart<Rule>> parts(most);
        // Task 0 is the walk alone, task p + 1 builds part p.
        runTasks(most + 1, threads, [&](std::size_t task) {
            if (task == 0)
                starts.walk(build.points, build.walk);
            else
                buildPart(build, starts, length, task - 1, parts[task - 1]);
        });
        return joinParts(build, std::span(parts).first(starts.partCount()));
    } catch (...) {
        freshChart(build.rowCount, build.grid, build.columns);
        return nullptr;
    }
}

// The build of points from walk into a fresh grid of rowCount rows and fresh records, in parts
// where that pays, and the records' statistics; the build, with the walk's state after the last
// point. Should a step fail, the grid keeps the cells written so far and the column list the
// records made so far.
template <typename Rule>
std::unique_ptr<ColumnBuild<Rule>> buildChart(const TFList& points, ColumnWalk<Rule> walk,
                                              std::int32_t rowCount, std::int64_t firstRow,
                                              CellStore& grid, ColumnList& columns,
                                              DrawnBoxes* drawn, ClippedCells* clipped) {
    freshChart(rowCount, grid, columns);
    std::unique_ptr<ColumnBuild<Rule>> build = buildInParts(
        PartedBuild<Rule>{points, walk, rowCount, firstRow, grid, columns, drawn, clipped});
    if (build == nullptr) {
        build = std::make_unique<ColumnBuild<Rule>>(std::move(walk), rowCount, firstRow);
        build->bind(points, grid, columns, drawn, clipped);
        build->run();
    }
    recordStats(columns);
    return build;
}

// The build of a method's chart; true when a column took a step back.
template <typename Rule>
bool runBuild(const TFList& points, Rule rule, std::int32_t rowCount, std::int64_t firstRow,
              BuildOptions options, CellStore& grid, ColumnList& columns) {
    ColumnWalk<Rule> walk(std::move(rule), firstRow, options.price, options.oneStepBack);
    return buildChart(points, std::move(walk), rowCount, firstRow, grid, columns, options.drawn,
                      nullptr)
        ->steppedBack();
}

} // namespace

UniformScale chartScale(const TFList& points, double box) {
    // Only a load that failed leaves points beside the reset statistics (AvgChange below 0):
    // their range would read 1e9..0, which is no range of these points at all.
    if (points.Count() > 0 && points.AvgChange < 0.0)
        throw ERangeError(std::string(FailedLoadMessage));
    return UniformScale::ofRange(points.MinClose, points.MaxClose, box);
}

void buildColumns(const TFList& points, double box, double reversal, CellStore& grid,
                  ColumnList& columns, DrawnBoxes* drawn) {
    buildKeptColumns(points, box, reversal, grid, columns, drawn, nullptr);
}

KeptBuild buildKeptColumns(const TFList& points, double box, double reversal, CellStore& grid,
                           ColumnList& columns, DrawnBoxes* drawn, ClippedCells* clipped) {
    if (points.Count() < 1)
        return {};
    const UniformScale scale = chartScale(points, box);
    const std::int64_t firstRow = scale.rowOfPrice(points.GetPoint(0).Close);
    ColumnWalk<FixedRule> walk(FixedRule(box, Reversal{true, reversal, 0}), firstRow,
                               PriceSource::Close, false);
    return KeptBuild(buildChart(points, std::move(walk), scale.rowCount(), firstRow, grid, columns,
                                drawn, clipped)
                         .release());
}

void resumeColumns(FixedBuild& build, const TFList& points, std::int32_t from, CellStore& grid,
                   ColumnList& columns, DrawnBoxes* drawn, ClippedCells* clipped) {
    build.bind(points, grid, columns, drawn, clipped);
    build.resume(from);
    recordStats(columns);
}

void moveBuildRows(FixedBuild& build, ColumnList& columns, std::int32_t rowCount,
                   std::int64_t shift) {
    build.moveRows(columns, rowCount, shift);
}

std::int32_t buildRowCount(const FixedBuild& build) noexcept {
    return build.rowCount();
}

std::int64_t buildFirstRow(const FixedBuild& build) noexcept {
    return build.firstRow();
}

namespace {

// The refusal of a series by the method, checked whatever the parameters are; fills what the
// outcome reports of the method's own box.
void checkSeries(const TFList& points, const ChartMethod& method, const PriceRange& range,
                 const FormatSettings& settings, MethodOutcome& outcome) {
    const std::int32_t count = points.Count();
    switch (method.box) {
    case BoxMethod::Fixed:
        break;
    case BoxMethod::Percent:
        outcome.boxPercent = storeDouble(textToExtended(method.boxPercentText, settings));
        if (!(*outcome.boxPercent > ParamThreshold))
            outcome.refusal = Refusal::PercentTooSmall;
        else if (count > 0 && range.low <= 0)
            outcome.refusal = Refusal::PriceNotPositive;
        break;
    case BoxMethod::Traditional:
        if (count > 0 && range.low < 0)
            outcome.refusal = Refusal::PriceNegative;
        break;
    case BoxMethod::Atr:
        if (count < 2) {
            outcome.refusal = Refusal::TooFewPoints;
            break;
        }
        outcome.atrBox = averageTrueRange(points, method.atrPeriod);
        if (method.exact) {
            const ExactInt sum = exactTrueRangeSum(points, method.atrPeriod);
            const ExactInt n = trueRangeCount(points, method.atrPeriod);
            outcome.atrBoxExact = exactRatioText(sum, n);
            // Below 1/100: 100 * sum < n units.
            if (sum * 100 < n * ExactInt(ExactOne))
                outcome.refusal = Refusal::BoxTooSmall;
        } else if (!(*outcome.atrBox > ParamThreshold)) {
            outcome.refusal = Refusal::BoxTooSmall;
        }
        break;
    }
}

// Raises EExactRange for the first price of the source that exact counting cannot hold.
void checkExactPrices(const TFList& points, PriceSource source) {
    points.forEachPointFrom(0, [source](std::int32_t, const TFPoint& point) {
        if (source == PriceSource::HighLow) {
            exactOfDouble(point.High);
            exactOfDouble(point.Low);
        } else {
            exactOfDouble(point.Close);
        }
    });
}

// The exact values of the texts that the method reads; 0 for the others.
struct ExactTexts {
    ExactUnits box = 0;
    ExactUnits reversal = 0;
    ExactUnits percent = 0;
};

ExactTexts exactTexts(const ChartMethod& method, const MethodParams& params,
                      const FormatSettings& settings) {
    ExactTexts texts;
    if (method.box == BoxMethod::Fixed)
        texts.box = exactOfText(params.boxText, settings, "the box");
    if (!method.reversalInBoxes())
        texts.reversal = exactOfText(params.reversalText, settings, "the reversal");
    if (method.box == BoxMethod::Percent)
        texts.percent = exactOfText(method.boxPercentText, settings, "the box percent");
    return texts;
}

// The exact build of a fixed box (box units / divisor) on the source's prices, with the reversal
// amount in units when it is a price.
template <typename Int>
void buildExactFixed(const TFList& points, const ChartMethod& method, const PriceRange& range,
                     const Int& boxUnits, const Int& divisor, ExactUnits reversal, double box,
                     MethodChart& chart, CellStore& grid, ColumnList& columns, DrawnBoxes* drawn) {
    const bool byPrice = !method.reversalInBoxes();
    const ExactUnits low = exactOfDouble(range.low);
    const Int span = Int(exactOfDouble(range.high) - low) * divisor;
    const double first = firstPrice(points.GetPoint(0), method.price);
    const Int fromLow = Int(exactOfDouble(first) - low) * divisor;
    const ExactRows rows = exactRows(span, fromLow, boxUnits, range);
    chart.scale = std::make_shared<UniformScale>(rows.rowCount, range.low, box);
    chart.firstRow = rows.firstRow;
    chart.steppedBack = runBuild(
        points,
        ExactFixedRule<Int>(boxUnits, divisor, byPrice, reversal, method.reversalBoxCount()),
        rows.rowCount, rows.firstRow, {method.price, method.oneStepBack, drawn}, grid, columns);
}

// The exact build of percent boxes: rows from the exactly rounded logarithm of the range, and
// levels from the stored values, as the percent scale computes them.
void buildExactPercent(const TFList& points, const ChartMethod& method, const PriceRange& range,
                       const ExactRatio& ratio, Extended step, MethodChart& chart, CellStore& grid,
                       ColumnList& columns, DrawnBoxes* drawn) {
    const ExactUnits low = exactOfDouble(range.low);
    const ExactUnits high = exactOfDouble(range.high);
    const auto logOf = [&](double price) {
        return (std::log(static_cast<Extended>(price)) -
                std::log(static_cast<Extended>(range.low))) /
               ratio.logRatio();
    };
    // A count far beyond the grid is refused before any power of r is formed.
    if (!(logOf(range.high) < INT32_MAX - 3))
        throwGridRange(range.low, range.high, "percent boxes");
    const std::int64_t boxes = ratio.roundedLog(high, low, logOf(range.high));
    if (boxes > INT32_MAX - 2)
        throwGridRange(range.low, range.high, "percent boxes");
    const std::int32_t rows = low32(boxes + 2);
    const double first = firstPrice(points.GetPoint(0), method.price);
    chart.firstRow = std::int64_t{rows} -
                     low32(ratio.place(exactOfDouble(first), low, logOf(first)).exponent) - 1;
    chart.scale = std::make_shared<PercentScale>(rows, range.low, step);
    chart.steppedBack =
        runBuild(points, ExactPercentRule(ratio, method.reversalBoxCount()), rows, chart.firstRow,
                 {method.price, method.oneStepBack, drawn}, grid, columns);
}

// A build on a scale of doubles: the scale's rows, and the first row from the first price.
template <typename Scale, typename Rule>
void buildOnScale(const TFList& points, const ChartMethod& method, Scale scale, Rule rule,
                  MethodChart& chart, CellStore& grid, ColumnList& columns, DrawnBoxes* drawn) {
    chart.firstRow = scale.rowOfPrice(firstPrice(points.GetPoint(0), method.price));
    const std::int32_t rows = scale.rowCount();
    chart.scale = std::make_shared<Scale>(std::move(scale));
    chart.steppedBack = runBuild(points, std::move(rule), rows, chart.firstRow,
                                 {method.price, method.oneStepBack, drawn}, grid, columns);
}

void buildFixedBox(const TFList& points, const ChartMethod& method, const MethodParams& params,
                   const PriceRange& range, double box, MethodChart& chart, CellStore& grid,
                   ColumnList& columns, DrawnBoxes* drawn) {
    const Reversal reversal{!method.reversalInBoxes(), params.reversal, method.reversalBoxCount()};
    buildOnScale(points, method, UniformScale::ofRange(range.low, range.high, box),
                 FixedRule(box, reversal), chart, grid, columns, drawn);
}

} // namespace

MethodChart buildMethodChart(const TFList& points, const ChartMethod& method,
                             const MethodParams& params, bool valid, const FormatSettings& settings,
                             CellStore& grid, ColumnList& columns, DrawnBoxes* drawn) {
    MethodChart chart;
    const PriceRange range = priceRange(points, method.price);
    checkSeries(points, method, range, settings, chart.outcome);
    // Exact counting refuses texts outside its range before anything else is done.
    const ExactTexts exact = method.exact ? exactTexts(method, params, settings) : ExactTexts{};
    if (!valid || chart.outcome.refusal != Refusal::None)
        return chart;
    chart.built = true;
    chart.reversalBoxes = method.reversalInBoxes() ? method.reversalBoxCount()
                                                   : reversalBoxes(params.box, params.reversal);
    if (points.Count() < 1)
        return chart;
    // Only a load that failed leaves points beside the reset statistics.
    if (points.AvgChange < 0.0)
        throw ERangeError(std::string(FailedLoadMessage));
    const std::int32_t n = method.reversalBoxCount();
    switch (method.box) {
    case BoxMethod::Fixed:
        if (method.exact)
            buildExactFixed<ExactUnits>(points, method, range, exact.box, 1, exact.reversal,
                                        params.box, chart, grid, columns, drawn);
        else
            buildFixedBox(points, method, params, range, params.box, chart, grid, columns, drawn);
        break;
    case BoxMethod::Atr:
        if (method.exact)
            buildExactFixed<ExactInt>(points, method, range,
                                      exactTrueRangeSum(points, method.atrPeriod),
                                      trueRangeCount(points, method.atrPeriod), 0,
                                      *chart.outcome.atrBox, chart, grid, columns, drawn);
        else
            buildFixedBox(points, method, params, range, *chart.outcome.atrBox, chart, grid,
                          columns, drawn);
        break;
    case BoxMethod::Percent: {
        const Extended step = PercentScale::stepOf(*chart.outcome.boxPercent);
        if (method.exact)
            buildExactPercent(points, method, range, ExactRatio(exact.percent), step, chart, grid,
                              columns, drawn);
        else
            buildOnScale(points, method, PercentScale::ofRange(range.low, range.high, step),
                         PercentRule(step, n), chart, grid, columns, drawn);
        break;
    }
    case BoxMethod::Traditional:
        // The table's levels are doubles, and a stored price lies on the same side of each as
        // the decimal it was read from: exact counting gives the same chart, from prices that it
        // can hold all the same.
        if (method.exact)
            checkExactPrices(points, method.price);
        buildOnScale(points, method, TableScale::ofRange(range.low, range.high), TableRule(n),
                     chart, grid, columns, drawn);
        break;
    }
    return chart;
}

} // namespace borvel
