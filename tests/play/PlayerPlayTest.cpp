#include "play/PlayDriver.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/Sign.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "persistence/SaveManager.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "services/GameAnalyticsController.h"
#include "ui/hud/PlayerHUD.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace play {
namespace {

TEST(PlayerPlayTest, ThePlayerWalksLooksDigsAndPlacesByTouch) {
    PlayDriver driver;
    vm::PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    driver.Step(5);
    driver.Screenshot("player-spawned");

    // A finger on the pad walks; a second finger drags the view at the same time.
    const glm::vec3 start = player->Position();
    const float yaw = player->Yaw();
    const auto forward = driver.WidgetCenter("ForwardButton");
    ASSERT_TRUE(forward);
    const int walker = driver.Press(*forward);
    const glm::vec2 middle(640, 400);
    const int looker = driver.Press(middle);
    driver.Step(2);
    for (int i = 1; i <= 9; ++i) {
        driver.MoveTo(looker, middle + glm::vec2(20.0f * i, 0));
        driver.Step();
    }
    driver.Release(looker);
    driver.Step(40);
    driver.Release(walker);
    driver.Step(5);
    const glm::vec3 walked = player->Position() - start;
    EXPECT_GT(glm::length(glm::vec2(walked.x, walked.z)), 3.0f);
    // 180 px at the default sensitivity is a quarter turn; the first 15 px only start the drag.
    EXPECT_NEAR(std::fmod(player->Yaw() - yaw + 360.0f, 360.0f), 90.0f, 8.0f);
    driver.Screenshot("player-walked");

    // With the inverted look setting a drag up looks down.
    vm::ServiceLocator::Instance()->GameSettings()->SetInversionY(true);
    player->SetLook(player->Yaw(), 0);
    const int tilter = driver.Press(middle);
    driver.Step(2);
    for (int i = 1; i <= 5; ++i) {
        driver.MoveTo(tilter, middle + glm::vec2(0, 20.0f * i));
        driver.Step();
    }
    driver.Release(tilter);
    driver.Step(2);
    EXPECT_LT(player->Pitch(), -20.0f);
    vm::ServiceLocator::Instance()->GameSettings()->SetInversionY(false);

    // In survival, looking down, a resting finger cracks and digs the block in front of the feet.
    ASSERT_FALSE(player->IsCreative());
    player->SetLook(player->Yaw(), -60);
    int dug = 0;
    int placed = 0;
    auto onDug = player->Builder().Dug.Subscribe([&](const vm::Vector3i&, const vm::BlockData&) { ++dug; });
    auto onPlaced =
        player->Builder().Placed.Subscribe([&](const vm::Vector3i&, const vm::BlockData&) { ++placed; });
    const int digger = driver.Press(middle);
    driver.Step(12);
    EXPECT_TRUE(player->Builder().CursorCell().has_value());
    driver.Step(12);
    EXPECT_EQ(dug, 0);
    EXPECT_GT(player->Builder().CrackStage(), 2);
    driver.Screenshot("player-digging");
    EXPECT_TRUE(driver.StepUntil([&] { return dug > 0; }, 400));
    driver.Release(digger);
    driver.Step(10);
    driver.Screenshot("player-dug");

    // A tap places the block in hand against the aimed face and takes one from the stack.
    // (What the dig dropped has been picked up into the first slot meanwhile.)
    auto bricks = vm::ItemSet::GetItemClone(vm::ItemId::Bricks, 0);
    bricks->SetStackCount(10);
    player->GetBackpack().AddItem(bricks, -1, true);
    player->GetHotbar().SelectItem(player->GetHotbar().GetSlot(bricks.get()));
    ASSERT_EQ(player->GetHotbar().GetSelected(), bricks);
    // A stack the hotbar puts into the hand is named on the alert line, however it was chosen.
    driver.Step(2);
    engine::ui::Element* alert = driver.Hud()->Root()->Find("AlertText");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetComponent<engine::ui::Text>()->GetText(), vm::PlayerHUD::AlertText(*bricks));
    const int before = player->GetHotbar().GetSelected()->StackCount();
    driver.Tap(middle);
    driver.Step(10);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(player->GetHotbar().GetSelected()->StackCount(), before - 1);
    driver.Screenshot("player-placed");
    // A stack the hotbar lets go of from the chosen slot leaves the hand with it.
    player->SelectItemInCreativeBackpack(nullptr);
    EXPECT_EQ(player->GetHotbar().GetSelected(), nullptr);
    EXPECT_EQ(player->ItemInHand(), nullptr);

    // A sign tapped onto a top stands there and asks for its text, which it then shows.
    auto sign = vm::ItemSet::GetItemClone(vm::ItemId::Sign_item, 0);
    player->GetBackpack().AddItem(sign, -1, true);
    player->GetHotbar().SelectItem(player->GetHotbar().GetSlot(sign.get()));
    ASSERT_EQ(player->GetHotbar().GetSelected(), sign);
    std::optional<vm::Vector3i> signCell;
    auto onSign = player->Builder().Placed.Subscribe(
        [&](const vm::Vector3i& cell, const vm::BlockData&) { signCell = cell; });
    player->SetLook(player->Yaw(), -75);
    driver.Step(2);
    driver.Tap(middle);
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("SignText").has_value(); }, 100));
    ASSERT_TRUE(signCell);
    const vm::ItemId standing = play::LiveWorld()->GetBlock(*signCell).GetItemId();
    EXPECT_TRUE(standing == vm::ItemId::Standing_Sign || standing == vm::ItemId::Wall_Sign);
    driver.Tap(*driver.WidgetCenter("SignText"));
    driver.Step(2);
    driver.Type("Camp");  // the enter key confirms it
    if (auto ok = driver.WidgetCenter("OkButton")) driver.Tap(*ok);
    ASSERT_TRUE(driver.StepUntil([&] { return !driver.WidgetCenter("SignText").has_value(); }, 100));
    auto* tiles = vm::ServiceLocator::Instance()->TileEntityManager();
    ASSERT_NE(tiles, nullptr);
    auto written = std::dynamic_pointer_cast<vm::Sign>(tiles->GetSignManager().GetEntity(*signCell));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Text(), "Camp");
    driver.Screenshot("player-sign");

    // A door tapped onto the ground behind stands two cells high and takes one from the stack.
    auto doors = vm::ItemSet::GetItemClone(vm::ItemId::Wooden_door, 0);
    doors->SetStackCount(2);
    player->GetBackpack().AddItem(doors, -1, true);
    player->GetHotbar().SelectItem(player->GetHotbar().GetSlot(doors.get()));
    ASSERT_EQ(player->GetHotbar().GetSelected(), doors);
    player->SetLook(player->Yaw() + 180.0f, -60);
    driver.Step(2);
    driver.Tap(middle);
    driver.Step(5);
    EXPECT_EQ(doors->StackCount(), 1);
    int doorCells = 0;
    const vm::Vector3i feet = player->CurrentPosWorld();
    for (int x = -4; x <= 4; ++x) {
        for (int y = -2; y <= 3; ++y) {
            for (int z = -4; z <= 4; ++z) {
                if (play::LiveWorld()->GetBlock(feet + vm::Vector3i(x, y, z)).GetItemId() ==
                    vm::ItemId::Wooden_door)
                    ++doorCells;
            }
        }
    }
    EXPECT_EQ(doorCells, 2);
    driver.Screenshot("player-door");
}

/// Every column of the square of `size` columns a side around `centre` is loaded, and, when `only`,
/// no other column is.
bool WindowStands(vm::World& world, vm::Vector2i centre, int size, bool only) {
    const int s = 16 * ((size - 1) / 2);
    for (int x = centre.x - s; x <= centre.x + s; x += 16)
        for (int z = centre.z - s; z <= centre.z + s; z += 16)
            if (world.GetChunk(x, z) == nullptr) return false;
    if (!only) return true;
    for (vm::Chunk* chunk : world.GetAllChunks()) {
        const vm::Vector2i o = chunk->Origin();
        if (std::abs(o.x - centre.x) > s || std::abs(o.z - centre.z) > s) return false;
    }
    return true;
}

TEST(PlayerPlayTest, TheWindowFollowsTheRenderDistanceAndTheSpawnFoundIsTheWorlds) {
    PlayDriver driver;
    vm::GameSettings& settings = *vm::ServiceLocator::Instance()->GameSettings();
    settings.SetRenderDistanceUI(5);
    vm::PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    // The ground found under a new world's spawn column is where the world's next player starts too.
    EXPECT_EQ(vm::ServiceLocator::Instance()->SaveManager()->Game().WorldData.WorldSpawnPosition,
              player->PlayerData().SpawnPosition);

    std::vector<std::string> sent;
    auto heard = vm::GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& e) { sent.push_back(e); });
    auto said = [&](const std::string& e) { return std::find(sent.begin(), sent.end(), e) != sent.end(); };
    const vm::Vector2i column(player->CurrentPosWorld().x & ~15, player->CurrentPosWorld().z & ~15);
    vm::World& world = *LiveWorld();

    // A wider view loads the columns it lacks behind the loading screen, which goes once they stand.
    settings.SetRenderDistanceUI(7);
    EXPECT_TRUE(said("World (actions) : World size : 7"));
    driver.Step();
    EXPECT_TRUE(driver.WidgetCenter("LoadingScreen")) << "the wider window is built behind the cover";
    EXPECT_TRUE(driver.WaitUntil(
        [&] { return WindowStands(world, column, 7, false) && !driver.WidgetCenter("LoadingScreen"); }));
    driver.Screenshot("render-distance-7");

    // A narrower one lets go of every column outside it.
    settings.SetRenderDistanceUI(3);
    EXPECT_TRUE(said("World (actions) : World size : 3"));
    EXPECT_TRUE(driver.WaitUntil(
        [&] { return WindowStands(world, column, 3, true) && !driver.WidgetCenter("LoadingScreen"); }));
    EXPECT_FALSE(player->IsResizingWorld());

    // A minute of play is reported once the first minute has passed since the player stood.
    EXPECT_TRUE(driver.StepUntil([&] { return said("Player game time : Survival : 1"); }, 60 * 30 + 60));
}

}  // namespace
}  // namespace play
