/*
 * Feeds the strip painters with the grid's current geometry and keeps strip widths and repaints in
 * step with it. Painting reads the scroll position and column width afresh each time, so nothing
 * is cached but the last seen place of the grid's cells. That place decides when a moved or
 * resized viewport calls for new painting.
 */
#include "ChartStrips.h"

#include "ChartTheme.h"
#include "MainForm.h"
#include "PaintBox.h"
#include "StringGrid.h"

#include <QFrame>
#include <QSplitter>

#include <algorithm>

namespace borvel {

void ChartStrips::paintTop(QPainter& painter, const StripHover& hover) const {
    paintTopStrip(painter, m_form.pbc->width(), hover, m_theme.colors());
}

void ChartStrips::paintBottom(QPainter& painter, const StripHover& hover,
                              const ColumnList& columns) const {
    const StringGrid* grid = m_form.sg;
    VolumeView view;
    view.columns = &columns;
    view.gridLeft = grid->mapTo(m_form.Panel2, QPoint(0, 0)).x();
    view.leftCol = grid->LeftCol();
    view.visibleColCount = grid->VisibleColCount();
    view.colWidth = grid->DefaultColWidth();
    paintBottomStrip(painter, m_form.pbc->width(), m_form.pb->height(), view, hover,
                     m_theme.colors());
}

void ChartStrips::matchRightStrip() const {
    if (m_form.pbc1->width() != m_form.pbc->width())
        m_form.pbc1->setFixedWidth(m_form.pbc->width());
}

void ChartStrips::invalidate() const {
    m_form.pb->update();
    m_form.pb1->update();
    m_form.pbc->update();
    m_form.pbc1->update();
}

void ChartStrips::checkGridPlace() {
    const QWidget* cells = m_form.sg->viewport();
    // The place is taken in Panel2's coordinates, so a move of the grid inside its parents counts
    // as well as a resize.
    const QRect place(cells->mapTo(m_form.Panel2, QPoint(0, 0)), cells->size());
    if (place == m_gridPlace)
        return;
    m_gridPlace = place;
    m_form.pb->update();
    m_form.pb1->update();
}

void ChartStrips::fitRulersToCloses(int rulerWidth, const TFList& points) const {
    const int width =
        std::max(rulerWidth, sideStripWidth(m_form.pbc->fontMetrics(), points, m_settings));
    const QList<int> sizes = m_form.Splitter3->sizes();
    // The splitter's total is kept: panes of 80 and 720 with a width of 95 become 95 and 705.
    // Without exactly two panes the total counts as 0, and the second size asked for is 0.
    const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 0;
    if (m_form.pbc->width() != width)
        m_form.Splitter3->setSizes({width, std::max(0, total - width)});
    if (m_form.pbc1->width() != width)
        m_form.pbc1->setFixedWidth(width);
}

} // namespace borvel
