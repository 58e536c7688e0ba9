#include "CompactText.h"
#include "Errors.h"
#include "ResetStats.h"
#include "TFList.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(point.TrendEnd.empty());
    EXPECT_TRUE(point.TrendStart.empty());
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
    };
    for (const Case& c : cases) {
        TFList list = listOfCloses(c.closes);
        list.CalcStats();
        EXPECT_EQ(list.AvgChange, c.average) << c.closes.size() << " closes";
    }
}

TEST(PointList, ExtremesAreBoundedByTheResetValues) {
    TFList list;
    TFPoint& a = list.AddPoint();
    a.Open = -5;
    a.High = 2e9;
    a.Low = -1;
    a.Close = 0;
    a.Volume = -3;
    TFPoint& b = list.AddPoint();
    b.Open = -7;
    b.High = 1e9;
    b.Low = -2;
    b.Close = -1;
    b.Volume = 0;
    list.CalcStats();
    EXPECT_EQ(list.MaxOpen, 0.0); // all opens negative
    EXPECT_EQ(list.MinOpen, -7.0);
    EXPECT_EQ(list.MinHigh, 1e9); // no high below 1e9
    EXPECT_EQ(list.MaxHigh, 2e9);
    EXPECT_EQ(list.MaxVolume, 0.0); // no positive volume
    EXPECT_EQ(list.MinClose, -1.0);
    EXPECT_EQ(list.MaxClose, 0.0);

    // A second run folds the same points into the same values.
    const double avg = list.AvgChange;
    list.CalcStats();
    EXPECT_EQ(list.MinOpen, -7.0);
    EXPECT_EQ(list.MaxHigh, 2e9);
    EXPECT_EQ(list.AvgChange, avg);
}

TEST(PointList, CalcStatsFoldsIntoTheCurrentValues) {
    TFList list = listOfCloses({10, 12});
    list.MinClose = 5;
    list.CalcStats();
    EXPECT_EQ(list.MinClose, 5.0);
    EXPECT_EQ(list.MaxClose, 12.0);
    list.ResetStats();
    expectResetStats(list);
}

TEST(PointList, GetPointOutsideFailsWithTheIndex) {
    TFList list = listOfCloses({1, 2});
    EXPECT_EQ(list.GetPoint(1).Close, 2.0);
    for (int index : {-1, 2, 1000}) {
        try {
            list.GetPoint(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const EListError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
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
    first->SetTrendStart("first");
    for (int i = 0; i < 20000; ++i)
        list.AddPoint();
    EXPECT_EQ(first, &list.GetPoint(0));
    EXPECT_EQ(first->TrendStart.view(), "first");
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
