// The build in parts: the lone walk that finds the part starts, the parts on threads, the join.
#include "PartedBuild.h"

#include "ColumnBuild.h"
#include "ParallelTasks.h"
#include "StepRules.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace borvel {

namespace {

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
    build.grid.appendColumns(grids, 1, build.threads);
    for (std::size_t p = 1; p < parts.size(); ++p)
        build.columns.append(std::move(parts[p].columns), build.threads);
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

} // namespace

template <typename Rule>
std::unique_ptr<ColumnBuild<Rule>> buildInParts(const PartedBuild<Rule>& build) {
    const unsigned threads = build.threads;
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

// The step rules of the builds (StepRules.h).
template std::unique_ptr<ColumnBuild<FixedRule>> buildInParts(const PartedBuild<FixedRule>&);
template std::unique_ptr<ColumnBuild<PercentRule>> buildInParts(const PartedBuild<PercentRule>&);
template std::unique_ptr<ColumnBuild<TableRule>> buildInParts(const PartedBuild<TableRule>&);
template std::unique_ptr<ColumnBuild<ExactFixedRule<ExactUnits>>>
buildInParts(const PartedBuild<ExactFixedRule<ExactUnits>>&);
template std::unique_ptr<ColumnBuild<ExactFixedRule<ExactInt>>>
buildInParts(const PartedBuild<ExactFixedRule<ExactInt>>&);
template std::unique_ptr<ColumnBuild<ExactPercentRule>>
buildInParts(const PartedBuild<ExactPercentRule>&);

} // namespace borvel
