#pragma once
// The window's side of the axes and the X and O marks: the View menu's switches, and the price
// scale and the date axis painted into the rulers and the bottom strip beside the grid.

#include "FormatSettings.h"
#include "MonthStarts.h"
#include "PriceScale.h"

#include <QBrush>
#include <QSize>

#include <optional>
#include <span>

class QPainter;
class QWidget;

namespace borvel {

class MainForm;

// Works on the form's View items, its grid and its strips.
class AxesView {
public:
    AxesView(const MainForm& form, const FormatSettings& settings)
        : m_form(form), m_settings(settings) {}

    // View > Axes: the price scale in the rulers, the date axis in the bottom strip, and the
    // hovered row's level for every cell.
    bool axesShown() const;
    // View > X and O marks: the marks are drawn as glyphs into cells of this size.
    bool glyphsIn(QSize cell) const;

    // The price scale of the rows the grid shows into ruler, a left ruler having the grid at its
    // right; nothing while the axes are off or there is no chart. Around crossY, the cross-hair
    // of a hovered cell, the labels give way to the level above it and the close below it.
    void paintRuler(QPainter& painter, const QWidget& ruler, bool gridAtRight,
                    const PriceScale* scale, std::optional<int> crossY) const;
    // The date axis of the columns the grid shows, from the chart's month starts, into the
    // bottom strip; nothing while the axes are off.
    void paintDates(QPainter& painter, std::span<const MonthStart> starts) const;
    // What a text over the price scale of ruler covers the labels with: the ruler's ground while
    // the axes show, nothing otherwise.
    QBrush labelsGround(const QWidget& ruler) const;
    // The axes were switched: the rulers and the bottom strip paint anew.
    void repaint() const;
    // The price scale stands at the grid's rows: the rulers paint anew when the rows move.
    void updateRulers() const;

private:
    const MainForm& m_form;
    const FormatSettings& m_settings;
};

} // namespace borvel
