#include "CompactText.h"
#include "Errors.h"
#include "ExpectThrowMsg.h"
#include "ResetStats.h"
#include "TFList.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace borvel;

namespace {

TFList listOfCloses(const std::vector<double>& closes) {
    TFList list;
    for (double close : closes)
        list.AddPoint().SetClose(close);
    return list;
}

} // namespace

TEST(PointList, NewListAndPointStartEmpty) {
    TFList list;
    EXPECT_EQ(list.Count(), 0);
    expectResetStats(list);

    TFPoint& point = list.AddPoint();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(point.Close, 0.0);
    EXPECT_EQ(point.Open, 0.0);
    EXPECT_EQ(point.Low, 0.0);
    EXPECT_EQ(point.High, 0.0);
    EXPECT_EQ(point.Volume, 0.0);
    EXPECT_TRUE(point.Stamp.empty());
    // A column record starts with its own texts empty and its rows 0.
    ColumnList columns;
    const ColumnRecord& record = columns.AddPoint();
    EXPECT_TRUE(record.TrendEnd.empty());
    EXPECT_TRUE(record.TrendStart.empty());
    EXPECT_EQ(record.topRow, 0);
    EXPECT_EQ(record.bottomRow, 0);
    // Adding a point does not touch the statistics.
    EXPECT_EQ(list.AvgChange, -1.0);
}

TEST(PointList, AverageChangeDividesByCount) {
    struct Case {
        std::vector<double> closes;
        double average;
    };
    const std::vector<Case> cases = {
        {{}, 0.0},
        {{10}, 0.0},
        {{10, 13}, 1.5},
        {{10, 13, 11}, static_cast<double>(5.0L / 3.0L)},
        // Each change is added to the sum in extended and stored once: the sum is 2000240.22 to
        // the nearest double, where changes rounded to doubles first would end one place higher.
        {{1000822.2, 643.44, 1000704.9}, 666746.74},
    };
    for (const Case& c : cases) {
        TFList list = listOfCloses(c.closes);
        list.CalcStats();
        EXPECT_EQ(list.AvgChange, c.average) << c.closes.size() << " closes";
    }
}

namespace {

// The nine extremes in a fixed order: MaxOpen, MinOpen, MaxHigh, MinHigh, MaxLow, MinLow,
// MaxClose, MinClose, MaxVolume.
using Extremes = std::array<double, 9>;

Extremes extremesOf(const TFList& list) {
    return {list.MaxOpen, list.MinOpen,  list.MaxHigh,  list.MinHigh,  list.MaxLow,
            list.MinLow,  list.MaxClose, list.MinClose, list.MaxVolume};
}

struct Quote {
    double open, high, low, close, volume;
};

} // namespace

TEST(PointList, ExtremesAreThoseOfThePoints) {
    struct Case {
        const char* name;
        std::vector<Quote> quotes;
        Extremes extremes;
    };
    const std::vector<Case> cases = {
        // Every statistic its own value, each from another point than its neighbour's.
        {"distinct",
         {{11, 14, 8, 12, 100}, {10, 15, 9, 13, 50}, {9.5, 13.5, 7.5, 11.5, 70}},
         {11, 9.5, 15, 13.5, 9, 7.5, 13, 11.5, 100}},
        // Above the minima's reset value of 1e9.
        {"above 1e9",
         {{5.1e9, 5.2e9, 4.9e9, 5e9, 1}, {5.3e9, 5.4e9, 5.05e9, 5.25e9, 2}},
         {5.3e9, 5.1e9, 5.4e9, 5.2e9, 5.05e9, 4.9e9, 5.25e9, 5e9, 2}},
        // Below the maxima's reset value of 0; the volume keeps its floor of 0.
        {"negative",
         {{-5, -1, -7, -2, -3}, {-7, -2, -9, -4, -1}},
         {-5, -7, -1, -2, -7, -9, -2, -4, 0}},
        {"one point", {{-1, 2e9, -3, 1e9, 0}}, {-1, -1, 2e9, 2e9, -3, -3, 1e9, 1e9, 0}},
    };
    for (const Case& c : cases) {
        TFList list;
        for (const Quote& q : c.quotes) {
            TFPoint& point = list.AddPoint();
            point.Open = q.open;
            point.High = q.high;
            point.Low = q.low;
            point.Close = q.close;
            point.Volume = q.volume;
        }
        list.CalcStats();
        EXPECT_EQ(extremesOf(list), c.extremes) << c.name;
        // A second run folds the same points into the same values.
        list.CalcStats();
        EXPECT_EQ(extremesOf(list), c.extremes) << c.name << ", second run";
    }
}

TEST(PointList, EmptyListKeepsTheResetExtremes) {
    TFList list;
    list.CalcStats();
    EXPECT_EQ(extremesOf(list), (Extremes{0, 1e9, 0, 1e9, 0, 1e9, 0, 1e9, 0}));
    EXPECT_EQ(list.AvgChange, 0.0);
}

TEST(PointList, CalcStatsFoldsIntoTheCurrentValues) {
    TFList list = listOfCloses({10, 12});
    list.CalcStats();
    list.MinClose = 5;
    list.CalcStats();
    EXPECT_EQ(list.MinClose, 5.0);
    EXPECT_EQ(list.MaxClose, 12.0);
    list.resetStats();
    expectResetStats(list);
}

TEST(PointList, GetPointOutsideFailsWithTheIndex) {
    TFList list = listOfCloses({1, 2});
    EXPECT_EQ(list.GetPoint(1).Close, 2.0);
    for (int index : {-1, 2, 1000})
        EXPECT_THROW_MSG(list.GetPoint(index), EListError,
                         "List index out of bounds (" + std::to_string(index) + ")");
    EXPECT_EQ(list.Count(), 2);
}

TEST(PointList, ClearDestroysPointsAndKeepsStatistics) {
    TFList list = listOfCloses({3, 4});
    list.CalcStats();
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.MaxClose, 4.0);
    EXPECT_EQ(list.AddPoint().Close, 0.0);
}

TEST(PointList, PointsKeepTheirAddressWhileTheListGrows) {
    TFList list;
    TFPoint* first = &list.AddPoint();
    first->Stamp = std::string_view("first");
    for (int i = 0; i < 20000; ++i)
        list.AddPoint();
    EXPECT_EQ(first, &list.GetPoint(0));
    EXPECT_EQ(first->Stamp.view(), "first");
}

TEST(CompactText, KeepsShortAndLongTextsExactly) {
    const std::string bytes16("0123456789abcdef");
    const std::string withNul("a\0b", 3);
    for (const std::string& text :
         {std::string(), std::string("x"), std::string("20240102 100000"), bytes16, withNul,
          std::string(1000, 'z'), std::string((1 << 24) + 3, 'q')}) {
        CompactText compact(text);
        EXPECT_EQ(compact.view(), text);
        CompactText copy(compact);
        CompactText moved(std::move(compact));
        EXPECT_EQ(copy.view(), text);
        EXPECT_EQ(moved.view(), text);
        copy = moved.view(); // assigning its own bytes
        EXPECT_EQ(copy.view(), text);
    }
    CompactText stamp("an old text that lives on the heap");
    stamp.assignJoined("20240102", " ", "100000");
    EXPECT_EQ(stamp.view(), "20240102 100000");
    stamp.assignJoined("2024-01-02", " ", "10:00:00");
    EXPECT_EQ(stamp.view(), "2024-01-02 10:00:00");
}
