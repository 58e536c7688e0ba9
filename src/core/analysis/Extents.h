#pragma once
// The top and foot rows of the chart's columns, which every part of the analysis reads.

#include "TFList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The grid's conventions. Row 0 is the top row and a higher price has a smaller row number.
// Column 0 rises, and the kinds alternate: even columns rise ("x"), odd ones fall ("0"). Column 0
// counts as a real rising column even when it holds only the first close. Each column's extent
// is the top and foot row the builder computed for it, so a foot below the grid takes part.
//
// Marks are counted as the chart draws them: a column of a move of A boxes holds A + 1 marks,
// one more than on a chart whose columns start one box beyond the previous one. Comparisons of
// tops with tops and of feet with feet do not depend on it.

namespace borvel {

// Makes room for count elements, at least doubling: a chart that grows a column at a time
// reallocates now and then, not at every column.
template <class Vector> void reserveAtLeast(Vector& items, std::size_t count) {
    if (items.capacity() < count)
        items.reserve(std::max(count, items.capacity() * 2));
}

// The top and foot rows of the columns read.
class Extents {
public:
    // Keeps the first count columns and reads the records from there on.
    void readFrom(const ColumnList& columns, std::int32_t count) {
        m_top.resize(static_cast<std::size_t>(count));
        m_foot.resize(static_cast<std::size_t>(count));
        reserveAtLeast(m_top, static_cast<std::size_t>(columns.Count()));
        reserveAtLeast(m_foot, static_cast<std::size_t>(columns.Count()));
        columns.forEachPointFrom(count, [this](std::int32_t, const ColumnRecord& record) {
            m_top.push_back(record.topRow);
            m_foot.push_back(record.bottomRow);
        });
    }
    void moveRows(std::int64_t shift) noexcept {
        for (std::size_t c = 0; c < m_top.size(); ++c) {
            m_top[c] += shift;
            m_foot[c] += shift;
        }
    }
    std::int32_t count() const noexcept { return static_cast<std::int32_t>(m_top.size()); }
    std::int64_t t(std::int32_t c) const noexcept { return m_top[static_cast<std::size_t>(c)]; }
    std::int64_t b(std::int32_t c) const noexcept { return m_foot[static_cast<std::size_t>(c)]; }
    std::int64_t len(std::int32_t c) const noexcept { return b(c) - t(c) + 1; }

private:
    std::vector<std::int64_t> m_top;
    std::vector<std::int64_t> m_foot;
};

inline bool isRising(std::int32_t column) noexcept {
    return column % 2 == 0;
}

} // namespace borvel
