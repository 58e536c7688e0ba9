#include "ChartCells.h"

#include <QScopeGuard>

#include <utility>

namespace borvel {

ChartCells::ChartCells(QObject* parent) : QObject(parent) {}

void ChartCells::replace(CellStore cells) {
    m_store = std::move(cells);
    emit changed();
}

void ChartCells::clearLinks() {
    m_store.clearLinks();
    emit changed();
}

void ChartCells::setCounts(std::int32_t colCount, std::int32_t rowCount) {
    // A refused row count leaves the new column count in place: the views hear of it all the same.
    const auto notify = qScopeGuard([this] { emit changed(); });
    m_store.SetColCount(colCount);
    m_store.SetRowCount(rowCount);
}

} // namespace borvel
