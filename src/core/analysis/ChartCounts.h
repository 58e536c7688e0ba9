#pragma once
// The vertical and horizontal counts: the base a count measures and the targets not yet reached.

#include "ChartAnalysis.h"
#include "Extents.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace borvel {

// The widest base that ends at the latest column: the columns back from it that all hold one
// common row, with the lowest foot and the highest top among them. Adding a column can only move
// the base's first column to the right, so the window slides, and each column enters and leaves
// the four queues of extremes once: the cost stays linear however wide the bases grow.
class BaseWindow {
public:
    // A window whose columns are added from column first on.
    explicit BaseWindow(std::int32_t first = 0) : m_first(first) {}

    // The window after adding the columns up to last, as adding every column from the first one
    // gives it, found from at most reach columns back; none when the base reaches farther back.
    // Adding from any column at or before the base's first column gives the same window, so the
    // columns are added from ever farther back until the base starts after the column they were
    // added from.
    static std::optional<BaseWindow> endingAt(const Extents& e, std::int32_t last,
                                              std::int32_t reach) {
        for (std::int64_t back = 64;; back *= 2) {
            back = std::min<std::int64_t>(back, reach);
            const auto from = static_cast<std::int32_t>(std::max<std::int64_t>(0, last - back));
            BaseWindow window(from);
            for (std::int32_t c = from; c <= last; ++c)
                window.add(e, c);
            if (from == 0 || window.first() > from)
                return window;
            if (back == reach)
                return std::nullopt;
        }
    }

    void add(const Extents& e, std::int32_t c) {
        const auto push = [c](std::deque<std::int32_t>& queue, auto worse) {
            while (!queue.empty() && worse(queue.back()))
                queue.pop_back();
            queue.push_back(c);
        };
        push(m_lowestTop, [&](std::int32_t k) { return e.t(k) <= e.t(c); });
        push(m_highestFoot, [&](std::int32_t k) { return e.b(k) >= e.b(c); });
        push(m_highestTop, [&](std::int32_t k) { return e.t(k) >= e.t(c); });
        push(m_lowestFoot, [&](std::int32_t k) { return e.b(k) <= e.b(c); });
        // The common rows run from the lowest top to the highest foot.
        while (e.t(m_lowestTop.front()) > e.b(m_highestFoot.front())) {
            ++m_first;
            for (std::deque<std::int32_t>* queue :
                 {&m_lowestTop, &m_highestFoot, &m_highestTop, &m_lowestFoot})
                if (queue->front() < m_first)
                    queue->pop_front();
        }
    }

    std::int32_t first() const noexcept { return m_first; }
    std::int64_t lowestFootRow(const Extents& e) const { return e.b(m_lowestFoot.front()); }
    std::int64_t highestTopRow(const Extents& e) const { return e.t(m_highestTop.front()); }

private:
    std::int32_t m_first;
    // Columns of the window whose extreme no later column beats, the extreme in front: the
    // largest top row (the lowest top), the smallest foot row, the smallest top row and the
    // largest foot row.
    std::deque<std::int32_t> m_lowestTop;
    std::deque<std::int32_t> m_highestFoot;
    std::deque<std::int32_t> m_highestTop;
    std::deque<std::int32_t> m_lowestFoot;
};

// The vertical counts that no column after them has reached yet, by target row: a rising column
// reaches every bullish target at or below its top, a falling one every bearish target at or
// above its foot. A binary heap keeps the target nearest to be reached in front, so that a
// column that reaches none costs one comparison.
class OpenTargets {
public:
    explicit OpenTargets(bool bullish) : m_bullish(bullish) {}

    void add(std::int64_t target, std::size_t count) {
        m_heap.push_back({target, count});
        std::push_heap(m_heap.begin(), m_heap.end(), order());
    }

    // A column with this extreme row reaches a target.
    bool anyReached(std::int64_t row) const noexcept {
        return !m_heap.empty() && reaches(m_heap.front().target, row);
    }

    // The counts whose targets a column with this extreme row reaches, taken out.
    template <class Reach> void settle(std::int64_t row, Reach reach) {
        while (anyReached(row)) {
            reach(m_heap.front().count);
            std::pop_heap(m_heap.begin(), m_heap.end(), order());
            m_heap.pop_back();
        }
    }

    // The same counts, left open: a heap entry that the row does not reach hides none below it.
    template <class Reach> void visit(std::int64_t row, Reach reach, std::size_t at = 0) const {
        if (at >= m_heap.size() || !reaches(m_heap[at].target, row))
            return;
        reach(m_heap[at].count);
        visit(row, reach, 2 * at + 1);
        visit(row, reach, 2 * at + 2);
    }

    // Moving every target by the same rows keeps the heap's order.
    void moveRows(std::int64_t shift) noexcept {
        for (Entry& entry : m_heap)
            entry.target += shift;
    }

private:
    struct Entry {
        std::int64_t target;
        std::size_t count;
    };

    bool reaches(std::int64_t target, std::int64_t row) const noexcept {
        return m_bullish ? target >= row : target <= row;
    }
    // The heap's front is its largest element: the largest bullish, the smallest bearish target.
    struct Order {
        bool bullish;
        bool operator()(const Entry& a, const Entry& b) const noexcept {
            return bullish ? a.target < b.target : a.target > b.target;
        }
    };
    Order order() const noexcept { return Order{m_bullish}; }

    bool m_bullish;
    std::vector<Entry> m_heap;
};

// The rows of a vertical count.
struct VerticalTarget {
    bool bullish;
    std::int64_t marks;
    std::int64_t baseRow;
    std::int64_t targetRow;
};

// The vertical count that column c makes, firing fired after the signal state previous, with
// the reversal in n boxes: the first signal of a side after the other side's makes one. It is
// complete once a column follows, which is so for every column but the last.
std::optional<VerticalTarget> verticalCountAt(const Extents& e, std::int32_t c, Signal fired,
                                              Signal previous, std::int64_t n) noexcept;

// The horizontal count of column c, which fires a buy signal (buy) or a sell signal, with the
// base that ends at it: the widest row of the base, unbroken up to the signal column, the
// columns back from c that all share one row; none for a base narrower than MinCountWidth.
std::optional<HorizontalCount> horizontalCountAt(const Extents& e, std::int32_t c, bool buy,
                                                 const BaseWindow& base, const PriceScale& scale,
                                                 std::int64_t n);

} // namespace borvel
