#include "play/PlayDriver.h"

#include <gtest/gtest.h>

namespace play {
namespace {

TEST(StartupPlayTest, TheGameStartsInTheMenuDrawsAndQuitsOnRequest) {
    PlayDriver driver;
    EXPECT_EQ(driver.Stage().SceneName(), "menu");
    driver.Step(10);
    const auto shot = driver.Screenshot("startup-menu");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(std::filesystem::exists(*shot));

    driver.Stage().RequestQuit();
    driver.Step();
    EXPECT_TRUE(driver.Stage().IsQuitting());
    EXPECT_EQ(driver.Stage().ObjectCount(), 0u);
}

}  // namespace
}  // namespace play
