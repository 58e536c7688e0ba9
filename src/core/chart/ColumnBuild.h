#pragma once
// One build of a chart's columns: the walk through the points and what it writes of them.

#include "CellStore.h"
#include "ClippedCells.h"
#include "ColumnBuilder.h"
#include "ColumnStage.h"
#include "ColumnWalk.h"
#include "DrawnBoxes.h"
#include "Extended.h"
#include "PartedBuild.h"
#include "TFList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

    static constexpr std::string_view UpSuffix = " - UP";
    static constexpr std::string_view DownSuffix = " - DOWN";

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

// A fresh grid of rowCount rows and one column for a build, without the records of an earlier
// build (they go with the list's points) or whatever the grid held.
void freshChart(std::int32_t rowCount, CellStore& grid, ColumnList& columns);

// The statistics of the records a walk made.
void recordStats(ColumnList& columns);

// The build of points from walk into a fresh grid of rowCount rows and fresh records, in parts on
// up to `threads` threads where that pays, and the records' statistics; the build, with the walk's
// state after the last point. Should a step fail, the grid keeps the cells written so far and the
// column list the records made so far.
template <typename Rule>
std::unique_ptr<ColumnBuild<Rule>>
buildChart(const TFList& points, ColumnWalk<Rule> walk, std::int32_t rowCount,
           std::int64_t firstRow, CellStore& grid, ColumnList& columns, unsigned threads,
           DrawnBoxes* drawn, ClippedCells* clipped) {
    freshChart(rowCount, grid, columns);
    std::unique_ptr<ColumnBuild<Rule>> build = buildInParts(PartedBuild<Rule>{
        points, walk, rowCount, firstRow, grid, columns, drawn, clipped, threads});
    if (build == nullptr) {
        build = std::make_unique<ColumnBuild<Rule>>(std::move(walk), rowCount, firstRow);
        build->bind(points, grid, columns, drawn, clipped);
        build->run();
    }
    recordStats(columns);
    return build;
}

} // namespace borvel
