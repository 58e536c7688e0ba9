#pragma once
// Charts compared as values: a dated series to build, everything a build makes compared field
// by field with another build of the same points, and two analyses compared part by part.

#include "CellStore.h"
#include "ChartAnalysis.h"
#include "TFList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace borvel {

// Appends a point with a dated stamp: one point a day from 2024-01-01, so that months change.
inline void addQuote(TFList& points, double close, double volume) {
    const int day = points.Count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2024%02d%02d 100000", 1 + day / 28 % 12, 1 + day % 28);
    TFPoint& point = points.AddPoint();
    point.Stamp = std::string_view(stamp);
    point.Close = close;
    point.Open = close - 0.25;
    point.High = close + 0.5;
    point.Low = close - 0.5;
    point.Volume = volume;
}

inline void refreshStats(TFList& points) {
    points.resetStats();
    points.CalcStats();
}

struct Chart {
    CellStore grid;
    ColumnList columns;
    MonthStarts months;
};

// Everything a build makes, compared field by field with a build of all the points.
inline void expectSameChart(const Chart& extended, const Chart& full, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(extended.grid.RowCount(), full.grid.RowCount());
    ASSERT_EQ(extended.grid.ColCount(), full.grid.ColCount());
    for (std::int32_t col = 0; col < full.grid.ColCount(); ++col) {
        const auto a = extended.grid.runs(col);
        const auto b = full.grid.runs(col);
        ASSERT_EQ(std::vector<CellRun>(a.begin(), a.end()),
                  std::vector<CellRun>(b.begin(), b.end()))
            << "column " << col;
    }
    ASSERT_EQ(extended.columns.Count(), full.columns.Count());
    for (std::int32_t col = 0; col < full.columns.Count(); ++col) {
        const ColumnRecord& a = extended.columns.GetPoint(col);
        const ColumnRecord& b = full.columns.GetPoint(col);
        EXPECT_EQ(a.TrendStart.view(), b.TrendStart.view()) << col;
        EXPECT_EQ(a.TrendEnd.view(), b.TrendEnd.view()) << col;
        EXPECT_EQ(a.Open, b.Open) << col;
        EXPECT_EQ(a.Close, b.Close) << col;
        EXPECT_EQ(a.High, b.High) << col;
        EXPECT_EQ(a.Low, b.Low) << col;
        EXPECT_EQ(a.Volume, b.Volume) << col;
        EXPECT_EQ(a.topRow, b.topRow) << col;
        EXPECT_EQ(a.bottomRow, b.bottomRow) << col;
    }
    EXPECT_EQ(extended.columns.MaxVolume, full.columns.MaxVolume);
    ASSERT_EQ(extended.months.starts().size(), full.months.starts().size());
    for (std::size_t i = 0; i < full.months.starts().size(); ++i) {
        EXPECT_EQ(extended.months.starts()[i].column, full.months.starts()[i].column);
        EXPECT_EQ(extended.months.starts()[i].row, full.months.starts()[i].row);
        EXPECT_EQ(extended.months.starts()[i].month, full.months.starts()[i].month);
    }
}

// An analysis, compared part by part with another of the same chart (a grown one with one of
// all the points, say).
inline void expectSameAnalysis(const ChartAnalysis& grown, const ChartAnalysis& full,
                               const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(grown.events == full.events);
    EXPECT_TRUE(grown.trendLines == full.trendLines);
    EXPECT_TRUE(grown.verticalCounts == full.verticalCounts);
    EXPECT_TRUE(grown.horizontalCounts == full.horizontalCounts);
    EXPECT_TRUE(grown.months == full.months);
    EXPECT_TRUE(grown.years == full.years);
    EXPECT_EQ(grown.signal, full.signal);
    EXPECT_EQ(grown.status, full.status);
}

} // namespace borvel
