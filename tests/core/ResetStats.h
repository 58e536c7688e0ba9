#pragma once
// The check that a point list holds the statistics of its reset, shared by the list and reader
// tests.

#include "TFList.h"

#include <gtest/gtest.h>

inline void expectResetStats(const borvel::TFList& list) {
    EXPECT_EQ(list.MinOpen, 1e9);
    EXPECT_EQ(list.MinHigh, 1e9);
    EXPECT_EQ(list.MinLow, 1e9);
    EXPECT_EQ(list.MinClose, 1e9);
    EXPECT_EQ(list.MaxOpen, 0.0);
    EXPECT_EQ(list.MaxHigh, 0.0);
    EXPECT_EQ(list.MaxLow, 0.0);
    EXPECT_EQ(list.MaxClose, 0.0);
    EXPECT_EQ(list.MaxVolume, 0.0);
    EXPECT_EQ(list.AvgChange, -1.0);
}
