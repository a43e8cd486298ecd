#include "play/PlayDriver.h"

#include "engine/scene/Stage.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/control/BotInputController.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace play {
namespace {

TEST(BotPlayTest, TheBotTakesThePlayerUpToCruisingHeightAndFliesItAcrossTheLand) {
    PlayDriver driver;
    vm::PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    driver.Stage().CreateObject("Bot").AddComponent<vm::BotInput>();

    // It switches flying on by the jump button's two presses and climbs.
    ASSERT_TRUE(driver.StepUntil([&] { return player->Movement().IsFlying(); }, 10));
    ASSERT_TRUE(driver.StepUntil(
        [&] { return player->Position().y >= vm::BotInputController::kCruiseHeight; }, 3000));
    driver.Step(3);
    EXPECT_LT(player->Pitch(), -20.0f);  // it looks down over the land ahead

    // Then it flies on, turning away from whatever stops it; the land comes along with it.
    const glm::vec3 start = player->Position();
    float farthest = 0;
    for (int i = 0; i < 300; ++i) {
        driver.Step();
        const glm::vec3 moved = player->Position() - start;
        farthest = std::max(farthest, glm::length(glm::vec2(moved.x, moved.z)));
    }
    EXPECT_GT(farthest, 20.0f);
    EXPECT_TRUE(player->Movement().IsFlying());
    driver.Screenshot("bot-flying");

    // The developer pause holds it where it is.
    vm::BotInput::IsPauseBot = true;
    driver.Step(5);
    const glm::vec3 held = player->Position();
    driver.Step(30);
    vm::BotInput::IsPauseBot = false;
    EXPECT_LT(glm::length(player->Position() - held), 0.2f);
}

}  // namespace
}  // namespace play
