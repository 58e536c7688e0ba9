#pragma once
// The walk of the column builder through the points: where the current column stands, and what
// each point does to it. The build follows the walk and writes the cells and records as it hears
// of them; a parallel build first follows it alone, writing nothing, to learn the walk's state at
// the column starts where its parts begin. So the steps are written once.

#include "CellStore.h"
#include "ChartMethod.h"
#include "ColumnStep.h"
#include "TFPoint.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace borvel {

// The price of a point that starts the chart: a rising column reads Highs.
inline double firstPrice(const TFPoint& point, PriceSource source) noexcept {
    return source == PriceSource::HighLow ? point.High : point.Close;
}

// A Sink hears, in the order of the walk:
//   closeColumn(index)           a reversal at point index ends the current column (the walk
//                                still stands where it stood before the point); false stops
//                                the walk there, before the point;
//   openColumn()                 a new column starts (the walk has turned to it);
//   newRecord(point)             the column's record starts with point;
//   fold(point)                  point belongs to the current column's record;
//   draw(point, row)             point draws its first new box at the computed row;
//   cells(first, last, mark, i)  rows first..last get mark, linked to point i;
//   extentMoved()                the current column's computed top or foot moved;
//   hold()                       the current cell no longer stands for one point.
template <typename Rule> class ColumnWalk {
public:
    ColumnWalk(Rule rule, std::int64_t firstRow, PriceSource price, bool oneStepBack)
        : m_rule(std::move(rule)), m_price(price), m_oneStepBack(oneStepBack), m_row(firstRow),
          m_top(firstRow), m_foot(firstRow) {}

    // The first point: the rule starts at its price, in the first column's one box.
    void start(const TFPoint& point) { m_rule.start(firstPrice(point, m_price)); }

    // One later point, at index: exactly one of small move, continue, reverse or hold against.
    // False when the sink stopped the walk before the point.
    template <class Sink> bool step(std::int32_t index, const TFPoint& point, Sink& sink) {
        std::int32_t boxes = 0;
        switch (classify(point, boxes)) {
        case StepKind::Small:
            sink.fold(point);
            break;
        case StepKind::Extend:
            sink.draw(point, m_row + rowStep());
            extend(index, boxes, sink);
            m_single = false;
            sink.fold(point);
            break;
        case StepKind::Reverse:
            if (stepsBack(boxes)) {
                stepBack(index, point, sink);
            } else {
                if (!sink.closeColumn(index))
                    return false;
                reverse(index, point, boxes, sink);
                m_single = boxes == 1;
            }
            break;
        case StepKind::Hold:
            sink.hold();
            sink.fold(point);
            break;
        }
        return true;
    }

    // Whether point surely leaves the walk where it stands (a small move or a hold, which only
    // write): a walk that writes nothing passes it by. Without such a test of the rule, no.
    bool inert(const TFPoint& point) const noexcept {
        if constexpr (requires(const Rule& rule) { rule.inert(0.0, true); })
            return m_price == PriceSource::Close && m_rule.inert(point.Close, m_rising);
        return false;
    }

    // The rows have moved by shift.
    void moveRows(std::int64_t shift) noexcept {
        m_row += shift;
        m_top += shift;
        m_foot += shift;
    }

    std::int32_t col() const noexcept { return m_col; }
    std::int64_t row() const noexcept { return m_row; }
    std::int64_t top() const noexcept { return m_top; }   // the current column's highest row
    std::int64_t foot() const noexcept { return m_foot; } // its lowest
    bool rising() const noexcept { return m_rising; }
    bool steppedBack() const noexcept { return m_steppedBack; }
    Mark mark() const noexcept { return m_rising ? Mark::Up : Mark::Down; }

private:
    // The kind of the step of point and its count of boxes. From closes: the close alone. From
    // highs and lows: the price on the column's side first (the High of a rising column), which
    // extends the column when it moves a box beyond the reference; otherwise the other price,
    // which may turn it.
    StepKind classify(const TFPoint& point, std::int32_t& boxes) {
        const int along = m_rising ? 1 : -1;
        if (m_price == PriceSource::Close) {
            const Move move = m_rule.measure(point.Close);
            boxes = move.boxes;
            return stepKind(move, m_rising);
        }
        const Move with = m_rule.measure(m_rising ? point.High : point.Low);
        if (with.counts && with.side == along) {
            boxes = with.boxes;
            return StepKind::Extend;
        }
        const Move against = m_rule.measure(m_rising ? point.Low : point.High);
        boxes = against.boxes;
        if (!against.counts || against.side != -along)
            return StepKind::Small;
        return stepKind(against, m_rising);
    }

    // A turn of one box while the column holds a single box steps back, where that is the rule.
    bool stepsBack(std::int32_t boxes) const noexcept {
        return m_oneStepBack && m_single && boxes == 1;
    }

    // The direction in which the current column grows, in rows.
    std::int64_t rowStep() const noexcept { return m_rising ? -1 : 1; }

    // The current cell again and boxes cells beyond it, all linked to point index; the
    // reference moves by as many boxes.
    template <class Sink> void extend(std::int32_t index, std::int32_t boxes, Sink& sink) {
        const std::int64_t end = m_row + rowStep() * boxes;
        sink.cells(std::min(m_row, end), std::max(m_row, end), mark(), index);
        m_row = end;
        m_rule.advance(m_rising, boxes);
        m_top = std::min(m_top, end);
        m_foot = std::max(m_foot, end);
        sink.extentMoved();
    }

    // A new column beside the current one, which the sink has closed, in the other direction,
    // starting one row beyond the current row. A falling column's record is made before its
    // cells and a rising column's after them: that order is what a build failing in between
    // leaves behind.
    template <class Sink>
    void reverse(std::int32_t index, const TFPoint& point, std::int32_t boxes, Sink& sink) {
        ++m_col;
        m_rising = !m_rising;
        m_row += rowStep();
        m_top = m_foot = m_row;
        sink.openColumn();
        sink.draw(point, m_row);
        if (!m_rising)
            sink.newRecord(point);
        extend(index, boxes, sink);
        if (m_rising)
            sink.newRecord(point);
    }

    // One-step-back: a turn of one box while the column holds a single box is drawn in the same
    // column, with the cells, direction, row and reference that the reversal would have made,
    // and no new column or record.
    template <class Sink> void stepBack(std::int32_t index, const TFPoint& point, Sink& sink) {
        m_rising = !m_rising;
        m_row += rowStep();
        sink.draw(point, m_row);
        extend(index, 1, sink);
        m_single = false;
        m_steppedBack = true;
        sink.fold(point);
    }

    Rule m_rule;
    PriceSource m_price;
    bool m_oneStepBack;
    std::int32_t m_col = 0;
    std::int64_t m_row;
    std::int64_t m_top;
    std::int64_t m_foot;
    bool m_rising = true;
    bool m_single = true; // the current column holds the one box of its start
    bool m_steppedBack = false;
};

} // namespace borvel
