#include "ui/hud/FPSDisplay.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(FPSDisplayTest, TheAverageClosesATenthOfTheGapEachFrame) {
    FPSDisplay counter(nullptr);
    counter.OnUpdated(1.0f / 30);  // from 0: a small time and a high rate at first
    EXPECT_FLOAT_EQ(counter.DeltaTime(), 1.0f / 300);
    EXPECT_EQ(counter.Text(), "3.3 ms (300 fps)");
    for (int i = 0; i < 200; ++i) counter.OnUpdated(1.0f / 30);
    EXPECT_EQ(counter.Text(), "33.3 ms (30 fps)");
    EXPECT_EQ(FPSDisplay::Format(16.66f, 60.02f), "16.7 ms (60 fps)");
}

}  // namespace
}  // namespace vm
