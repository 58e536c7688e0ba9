#include "ChartPicture.h"

#include "NumberText.h"
#include "StringGrid.h"
#include "StripPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace borvel {

namespace {

constexpr int TickLength = 3;

int stepFor(int textHeight, int cellSize) {
    return std::max(1, (textHeight + cellSize - 1) / cellSize);
}

// The first index from first on that is a multiple of step, so that a picture of part of the
// chart labels the same rows and columns as the whole. The labelled indexes are counted in 64
// bits: a step past the last of 2^31 - 1 rows or columns would leave int.
qint64 firstLabelled(int first, int step) {
    return (qint64{first} + step - 1) / step * step;
}

} // namespace

ChartPicture::ChartPicture(const StringGrid& grid, const ColumnList& columns,
                           const PriceScale& scale, const FormatSettings& settings,
                           const GridGeometry::CellRange& range, QSize cell, const QFont& font)
    : m_grid(grid), m_columns(columns), m_scale(scale), m_settings(settings), m_range(range),
      m_cell(cell), m_font(font) {
    const QFontMetrics metrics(m_font);
    int labelWidth = 0;
    // The widest level is one of the ends: the texts differ in their count of digits and sign.
    for (const int row : {m_range.firstRow, m_range.lastRow})
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::fromStdString(
                                              formatNumber3(m_scale.levelOfRow(row), m_settings))));
    m_scaleWidth = Margin + labelWidth + Margin + TickLength;
    int stampWidth = 0;
    const int lastCol = std::min(m_range.lastCol, m_columns.Count() - 1);
    const int step = colStep();
    for (qint64 col = firstLabelled(m_range.firstCol, step); col <= lastCol; col += step)
        stampWidth =
            std::max(stampWidth, metrics.horizontalAdvance(displayText(
                                     m_columns.GetPoint(static_cast<int>(col)).TrendStart.view())));
    m_stampsHeight = TickLength + Margin + stampWidth + Margin;
}

qint64 ChartPicture::width() const {
    return std::max<qint64>(
        m_titleWidth,
        m_scaleWidth + qint64{m_range.lastCol - m_range.firstCol + 1} * m_cell.width() + Margin);
}

qint64 ChartPicture::height() const {
    return cellsTop() + qint64{m_range.lastRow - m_range.firstRow + 1} * m_cell.height() +
           m_stampsHeight;
}

void ChartPicture::setTitle(const QString& title) {
    m_title = title;
    const QFontMetrics metrics(titleFont());
    m_titleHeight = title.isEmpty() ? 0 : metrics.height() + Margin;
    m_titleWidth = title.isEmpty() ? 0 : Margin + metrics.horizontalAdvance(title) + Margin;
}

QFont ChartPicture::titleFont() const {
    QFont font = m_font;
    font.setBold(true);
    return font;
}

std::optional<int> ChartPicture::rowCentre(qint64 row) const {
    if (row < m_range.firstRow || row > m_range.lastRow)
        return std::nullopt;
    return static_cast<int>(cellsTop() + (row - m_range.firstRow) * m_cell.height() +
                            m_cell.height() / 2);
}

int ChartPicture::rowStep() const {
    return stepFor(QFontMetrics(m_font).height(), m_cell.height());
}

int ChartPicture::colStep() const {
    return stepFor(QFontMetrics(m_font).height(), m_cell.width());
}

void ChartPicture::paint(QPainter& painter) const {
    painter.fillRect(QRect(0, 0, static_cast<int>(width()), static_cast<int>(height())),
                     m_colors->ground);
    m_grid.paintCells(painter, QPoint(m_scaleWidth, cellsTop()), m_range, m_cell);
    painter.save();
    painter.setPen(m_colors->text);
    paintTitle(painter);
    painter.setFont(m_font);
    paintScale(painter);
    paintStamps(painter);
    painter.restore();
    if (m_scaleOver) {
        painter.save();
        painter.setFont(m_font);
        m_scaleOver(painter, m_scaleWidth);
        painter.restore();
    }
}

void ChartPicture::paintTitle(QPainter& painter) const {
    if (m_title.isEmpty())
        return;
    painter.setFont(titleFont());
    painter.drawText(QPoint(Margin, Margin + QFontMetrics(titleFont()).ascent()), m_title);
}

// Each labelled row gets a tick at the cells' left edge and its price level, right-aligned
// before it and centred on the row.
void ChartPicture::paintScale(QPainter& painter) const {
    const int textHeight = QFontMetrics(m_font).height();
    const int step = rowStep();
    for (qint64 row = firstLabelled(m_range.firstRow, step); row <= m_range.lastRow; row += step) {
        const int centre = *rowCentre(row);
        painter.fillRect(QRect(m_scaleWidth - TickLength, centre, TickLength, 1), m_colors->tick);
        const QString level =
            QString::fromStdString(formatNumber3(m_scale.levelOfRow(row), m_settings));
        painter.drawText(
            QRect(0, centre - textHeight / 2, m_scaleWidth - TickLength - Margin, textHeight),
            Qt::AlignRight | Qt::AlignVCenter, level);
    }
}

// Each labelled column gets a tick below the cells and its first stamp, written upwards so that
// it ends at the tick.
void ChartPicture::paintStamps(QPainter& painter) const {
    const QFontMetrics metrics(m_font);
    const int cellsBottom = cellsTop() + (m_range.lastRow - m_range.firstRow + 1) * m_cell.height();
    const int step = colStep();
    const int lastCol = std::min(m_range.lastCol, m_columns.Count() - 1);
    for (qint64 col = firstLabelled(m_range.firstCol, step); col <= lastCol; col += step) {
        const auto centre = static_cast<int>(
            m_scaleWidth + (col - m_range.firstCol) * m_cell.width() + m_cell.width() / 2);
        painter.fillRect(QRect(centre, cellsBottom, 1, TickLength), m_colors->tick);
        const QString stamp =
            displayText(m_columns.GetPoint(static_cast<int>(col)).TrendStart.view());
        painter.save();
        painter.translate(centre, cellsBottom + TickLength + Margin);
        painter.rotate(-90);
        painter.drawText(
            QPoint(-metrics.horizontalAdvance(stamp), (metrics.ascent() - metrics.descent()) / 2),
            stamp);
        painter.restore();
    }
}

} // namespace borvel
