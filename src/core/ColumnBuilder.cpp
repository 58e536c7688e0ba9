#include "ColumnBuilder.h"

#include "ColumnStep.h"
#include "Errors.h"
#include "Extended.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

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

// The cells of the column being built. A column grows away from its first cell: a falling one
// towards higher rows, a rising one towards lower rows. The grid keeps a column's runs in row
// order, so a falling column could go in by appending, but a rising one would insert in front of
// all of its runs at every step, a cost that grows with the square of the column's length. The
// current column therefore lives in a one-column store of its own, upside down while it rises, so
// that it grows by appending in either direction; its runs move into the grid, in row order,
// when the column ends.
class ColumnStage {
public:
    explicit ColumnStage(std::int32_t rowCount) : m_rowCount(rowCount) {
        m_cells.SetRowCount(rowCount);
        m_cells.SetColCount(1);
    }

    void start(bool rising) noexcept { m_rising = rising; }

    // Writes the grid rows first..last; the part outside the grid is not written.
    void write(std::int64_t first, std::int64_t last, Mark mark, std::int32_t link) {
        const std::int64_t top = std::max<std::int64_t>(first, 0);
        const std::int64_t bottom = std::min<std::int64_t>(last, m_rowCount - 1);
        if (top > bottom)
            return;
        const std::int32_t a = stageRow(static_cast<std::int32_t>(top));
        const std::int32_t b = stageRow(static_cast<std::int32_t>(bottom));
        m_cells.write(0, std::min(a, b), std::max(a, b), mark, link);
    }

    // The cell of the grid row keeps its mark and loses its link; a row outside holds nothing.
    void unlink(std::int64_t row) {
        if (row < 0 || row >= m_rowCount)
            return;
        const std::int32_t at = stageRow(static_cast<std::int32_t>(row));
        m_cells.write(0, at, at, m_cells.cell(0, at).mark, NoLink);
    }

    // Moves the column into grid column col, which holds nothing yet, and empties the stage.
    void moveInto(CellStore& grid, std::int32_t col) {
        const std::span<const CellRun> runs = m_cells.runs(0);
        if (runs.empty())
            return;
        if (m_rising) {
            for (auto run = runs.rbegin(); run != runs.rend(); ++run)
                grid.write(col, stageRow(run->lastRow), stageRow(run->firstRow), run->mark,
                           run->link);
        } else {
            for (const CellRun& run : runs)
                grid.write(col, run.firstRow, run.lastRow, run.mark, run.link);
        }
        m_cells.write(0, 0, m_rowCount - 1, Mark::None, NoLink);
    }

private:
    std::int32_t stageRow(std::int32_t row) const noexcept {
        return m_rising ? m_rowCount - 1 - row : row;
    }

    CellStore m_cells;
    std::int32_t m_rowCount;
    bool m_rising = true;
};

// One build: the state of the walk through the closes.
class ColumnBuild {
public:
    ColumnBuild(const TFList& points, const PriceScale& scale, double reversal, CellStore& grid,
                TFList& columns, DrawnBoxes* drawn)
        : m_points(points), m_scale(scale), m_box(scale.box()), m_reversal(reversal), m_grid(grid),
          m_columns(columns), m_drawn(drawn), m_stage(grid.RowCount()) {}

    // Charts every point. Should a step fail, the grid keeps the cells written so far and the
    // column list the records made so far.
    void run() {
        try {
            firstPoint();
            for (std::int32_t index = 1; index < m_points.Count(); ++index)
                step(index);
        } catch (...) {
            finishColumn();
            throw;
        }
        finishColumn();
    }

private:
    void firstPoint() {
        const TFPoint& point = m_points.GetPoint(0);
        m_reference = point.Close;
        m_row = m_scale.rowOfClose(point.Close);
        m_top = m_foot = m_row;
        m_stage.write(m_row, m_row, Mark::Up, 0);
        newRecord(point);
        tellDrawn(point, m_row);
    }

    // One later point: exactly one of small move, continue, reverse or hold against.
    void step(std::int32_t index) {
        const TFPoint& point = m_points.GetPoint(index);
        const ColumnStep next = columnStep(point.Close, m_reference, m_rising, m_box, m_reversal);
        switch (next.kind) {
        case StepKind::Small:
            updateRecord(point);
            break;
        case StepKind::Extend:
            tellDrawn(point, m_row + rowStep());
            extend(index, next.boxes);
            updateRecord(point);
            break;
        case StepKind::Reverse:
            reverse(index, point, next.boxes);
            break;
        case StepKind::Hold:
            // The current cell keeps its mark but no longer stands for one point.
            m_stage.unlink(m_row);
            updateRecord(point);
            break;
        }
    }

    void tellDrawn(const TFPoint& point, std::int64_t firstNewRow) {
        if (m_drawn != nullptr)
            m_drawn->firstNewBox(point, m_col, firstNewRow);
    }

    // The direction in which the current column grows, in rows.
    std::int64_t rowStep() const noexcept { return m_rising ? -1 : 1; }

    // Writes the current cell again and boxes cells beyond it, all linked to point index, and
    // moves the reference price by as many boxes.
    void extend(std::int32_t index, std::int32_t boxes) {
        const std::int64_t end = m_row + rowStep() * boxes;
        m_stage.write(std::min(m_row, end), std::max(m_row, end), m_rising ? Mark::Up : Mark::Down,
                      index);
        m_row = end;
        m_reference = movedReference(m_reference, m_rising, boxes, m_box);
        (m_rising ? m_top : m_foot) = end;
        if (m_recordCol == m_col)
            storeExtent();
    }

    // The record of the current column carries its computed top and foot rows, also where they
    // lie outside the grid and their cells are not written.
    void storeExtent() {
        m_record->topRow = m_top;
        m_record->bottomRow = m_foot;
    }

    // A new column beside the current one, in the other direction, starting one row beyond the
    // current row. A falling column's record is made before its cells and a rising column's after
    // them: that order is what a build failing in between leaves behind.
    void reverse(std::int32_t index, const TFPoint& point, std::int32_t boxes) {
        finishColumn();
        m_grid.SetColCount(m_grid.ColCount() + 1);
        ++m_col;
        m_rising = !m_rising;
        m_stage.start(m_rising);
        m_row += rowStep();
        m_top = m_foot = m_row;
        tellDrawn(point, m_row);
        if (!m_rising)
            newRecord(point);
        extend(index, boxes);
        if (m_rising)
            newRecord(point);
    }

    // The current column is complete: its cells go into the grid, and its record names the
    // column's latest point in TrendEnd.
    void finishColumn() {
        m_stage.moveInto(m_grid, m_col);
        if (m_latest != nullptr)
            m_record->SetTrendEnd(trendEnd(*m_latest));
        m_latest = nullptr;
    }

    // The record of a column that starts with point.
    void newRecord(const TFPoint& point) {
        TFPoint& record = m_columns.AddPoint();
        // Records never move, so the current one is kept at hand rather than looked up by column.
        m_record = &record;
        m_recordCol = m_col;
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
    void updateRecord(const TFPoint& point) {
        TFPoint& record = *m_record;
        m_latest = &point;
        record.SetClose(point.Close);
        if (point.High > record.High)
            record.SetHigh(point.High);
        if (point.Low < record.Low)
            record.SetLow(point.Low);
        record.SetVolume(storeDouble(Extended{record.Volume} + point.Volume));
    }

    // The point's stamp and the suffix of the current direction, in a buffer kept for the build.
    std::string_view trendEnd(const TFPoint& point) {
        m_text.assign(point.Stamp.view());
        m_text += m_rising ? UpSuffix : DownSuffix;
        return m_text;
    }

    const TFList& m_points;
    const PriceScale m_scale;
    const double m_box;
    const double m_reversal;
    CellStore& m_grid;
    TFList& m_columns;
    DrawnBoxes* const m_drawn;
    ColumnStage m_stage;
    std::int32_t m_col = 0;
    TFPoint* m_record = nullptr;       // the record of column m_recordCol
    std::int32_t m_recordCol = -1;     // m_col, or the column before while a rising one starts
    const TFPoint* m_latest = nullptr; // its latest point, when not its first
    std::int64_t m_row = 0;
    std::int64_t m_top = 0;  // the highest computed row of the current column
    std::int64_t m_foot = 0; // its lowest
    double m_reference = 0.0;
    bool m_rising = true;
    std::string m_text;
};

} // namespace

PriceScale chartScale(const TFList& points, double box) {
    // Only a load that failed leaves points beside the reset statistics (AvgChange below 0):
    // their range would read 1e9..0, which is no range of these points at all.
    if (points.Count() > 0 && points.AvgChange < 0.0)
        throw ERangeError(std::string(FailedLoadMessage));
    return PriceScale::ofRange(points.MinClose, points.MaxClose, box);
}

void buildColumns(const TFList& points, double box, double reversal, CellStore& grid,
                  TFList& columns, DrawnBoxes* drawn) {
    if (points.Count() < 1)
        return;
    const PriceScale scale = chartScale(points, box);
    // The records of an earlier build go with the list's points; whatever the grid held goes too.
    columns.Clear();
    grid = CellStore();
    grid.SetRowCount(scale.rowCount());
    grid.SetColCount(1);
    ColumnBuild(points, scale, reversal, grid, columns, drawn).run();
    columns.resetStats();
    columns.CalcStats();
}

} // namespace borvel
