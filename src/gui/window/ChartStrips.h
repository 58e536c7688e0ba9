#pragma once
// The strips around the grid: the top strip, the bottom strip with the volumes, the left ruler and
// the right strip, which show the hovered cell and stand where the grid's cells stand.

#include "FormatSettings.h"
#include "StripPainter.h"
#include "TFList.h"

#include <QRect>

class QPainter;

namespace borvel {

class ChartTheme;
class MainForm;

// Paints the form's strips pb1, pb, pbc and pbc1 beside its grid and keeps them in step with the
// grid's place and the series' widest close, in the theme's colours.
class ChartStrips {
public:
    ChartStrips(const MainForm& form, const FormatSettings& settings, const ChartTheme& theme)
        : m_form(form), m_settings(settings), m_theme(theme) {}

    void paintTop(QPainter& painter, const StripHover& hover) const;
    void paintBottom(QPainter& painter, const StripHover& hover, const ColumnList& columns) const;
    // The right strip follows the left ruler's width.
    void matchRightStrip() const;
    // Every strip paints anew.
    void invalidate() const;

    // The histogram and the "Volume" caption of pb, and the cross-hair of pb and pb1, stand where
    // the grid's cells stand: when the grid's viewport moves or changes its width, they are
    // painted anew.
    void checkGridPlace();
    // The left ruler and the right strip show the hovered close right-aligned: they are made
    // wide enough for the widest close of points, and never narrower than rulerWidth, the width
    // that the form or the user's last choice gave.
    void fitRulersToCloses(int rulerWidth, const TFList& points) const;

private:
    const MainForm& m_form;
    const FormatSettings& m_settings;
    const ChartTheme& m_theme;
    // The grid's viewport in Panel2 as the bottom and top strips last saw it.
    QRect m_gridPlace;
};

} // namespace borvel
