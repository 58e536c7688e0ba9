#pragma once
// The cells of a chart as their owner keeps them: a CellStore that tells its views, by changed(),
// after every change.

#include "CellStore.h"

#include <QObject>
#include <QScopeGuard>

#include <cstdint>

namespace borvel {

class ChartCells : public QObject {
    Q_OBJECT
public:
    explicit ChartCells(QObject* parent = nullptr);

    // The cells; they change only through the calls below, each followed by changed().
    const CellStore& store() const { return m_store; }

    // Puts cells in the place of the cells held.
    void replace(CellStore cells);
    // Drops every link and keeps the marks: the points behind the links are gone.
    void clearLinks();
    // Lets change work on the cells in place (a chart that grows), then tells the views, also
    // when change fails part way.
    template <class Change> void edit(Change&& change) {
        const auto notify = qScopeGuard([this] { emit changed(); });
        change(m_store);
    }
    // Sets both counts (each at least 1); the cells that fall outside are dropped.
    void setCounts(std::int32_t colCount, std::int32_t rowCount);

signals:
    void changed();

private:
    CellStore m_store;
};

} // namespace borvel
