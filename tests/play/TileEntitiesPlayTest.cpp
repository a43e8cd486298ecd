#include "play/PlayDriver.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "entities/core/Entity.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "environment/sky/EnvironmentManager.h"
#include "environment/weather/WeatherViewController.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/portals/PortalManager.h"
#include "gameplay/tileentities/Sign.h"
#include "gameplay/tileentities/SignGO.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "gameplay/tileentities/TileEntityViews.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/control/HandController.h"
#include "players/model/Backpack.h"
#include "ui/menu/LoadingScreen.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace play {
namespace TileEntitiesPlayCases {
namespace {

using namespace vm;

struct Scene {
    PlayDriver driver;
    PlayerClient* player = nullptr;
    Vector3i feet;

    bool Enter() {
        player = driver.EnterWorld();
        return player != nullptr;
    }
    /// Puts the player on the ground of a column, so that no fall hurts it; false, moving nothing,
    /// while the column is not there yet.
    bool StandAt(float x, float z) {
        const int cx = static_cast<int>(std::lround(x));
        const int cz = static_cast<int>(std::lround(z));
        Chunk* column = LiveWorld()->GetChunk(cx, cz);
        if (column == nullptr || !column->IsBiomeInited()) return false;
        int top = Chunk::SIZE_Y - 2;
        while (top > 0 && !LiveWorld()->GetBlock({cx, top, cz}).GetBlock().IsCollider()) --top;
        player->Teleport({x, top + 1 - 0.5f + 0.9f + 0.01f, z});
        return true;
    }
    /// A stone floor and clear air in front of the player, who looks along +z.
    void Clear() { feet = driver.ClearStage(6, 1, 8, 7); }
};

/// The part of the screen that a sign's text takes: the pixels that change each time only its text is
/// hidden and change back each time it is shown again, while everything else may move (clouds,
/// creatures, swaying leaves: the text is switched at uneven beats, so nothing else keeps step with
/// it). Only pixels within `window` (left, bottom, right, top) count.
struct DrawnRect {
    int pixels = 0;
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};

DrawnRect DrawnText(PlayDriver& driver, SignGO& text, glm::vec4 window) {
    constexpr int kBeats[] = {2, 3, 1, 4, 2, 3, 1};
    std::vector<engine::Image> frames;  // shown, hidden, shown, ...
    for (int i = 0; i < 7; ++i) {
        text.SetShow(i % 2 == 0);
        driver.Step(kBeats[i]);
        auto frame = driver.Engine().GetRenderer().ReadScreen();
        if (!frame) return {};
        frames.push_back(std::move(*frame));
    }
    text.SetShow(true);
    auto apart = [](engine::Color32 a, engine::Color32 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    const engine::Image& first = frames.front();
    DrawnRect drawn;
    const int x0 = std::max(0, static_cast<int>(window.x)), y0 = std::max(0, static_cast<int>(window.y));
    const int x1 = std::min(first.width - 1, static_cast<int>(window.z));
    const int y1 = std::min(first.height - 1, static_cast<int>(window.w));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            bool isText = true;
            for (std::size_t i = 2; isText && i < frames.size(); ++i)
                isText = apart(frames[i].At(x, y), frames[i % 2].At(x, y)) <= 12;
            for (std::size_t i = 1; isText && i < frames.size(); ++i)
                isText = apart(frames[i].At(x, y), frames[i - 1].At(x, y)) >= 60;
            if (!isText) continue;
            ++drawn.pixels;
            drawn.min = glm::min(drawn.min, glm::vec2(x, y));
            drawn.max = glm::max(drawn.max, glm::vec2(x, y));
        }
    }
    return drawn;
}

TEST(TileEntitiesPlayTest, AFurnaceSmeltsChestsPairAndOpenADoorSwingsAndAPortalLights) {
    Scene s;
    ASSERT_TRUE(s.Enter());
    s.Clear();
    const Vector3i f = s.feet;
    TileEntityManager& tiles = *Tiles();

    // A furnace fed nine cobblestone and one coal lights at once.
    const Vector3i furnacePos{f.x + 2, f.y, f.z + 4};
    Place(furnacePos, BlockData(ItemId::Furnace, 0, Direction::South));
    auto furnace = tiles.GetFurnace(furnacePos);
    ASSERT_TRUE(furnace);
    Backpack bag([] { return GameType::Survival; });
    ASSERT_TRUE(furnace->AddIngredient(bag, *Put(bag, ItemId::Cobblestone, 9), 9));
    ASSERT_TRUE(furnace->AddFuel(bag, *Put(bag, ItemId::Coal, 1), 1));

    // Two chests facing the player side by side become one of 32 slots.
    const Vector3i chestA{f.x - 3, f.y, f.z + 4};
    const Vector3i chestB{f.x - 2, f.y, f.z + 4};
    Place(chestA, BlockData(ItemId::Chest, 0, Direction::South));
    Place(chestB, BlockData(ItemId::Chest, 0, Direction::South));
    s.driver.Step(5);
    auto world = LiveWorld();
    EXPECT_EQ(world->GetBlock(chestA).DecorId(), 1);
    EXPECT_EQ(world->GetBlock(chestB).DecorId(), 2);
    auto chest = tiles.GetChest(chestA);
    ASSERT_TRUE(chest);
    chest->PutToChest(bag, *Put(bag, ItemId::Diamond, 5), chest, 5);

    // A door straight ahead opens on a tap.
    const Vector3i doorPos{f.x, f.y, f.z + 3};
    ASSERT_TRUE(tiles.GetDoorManager().BuildDoor(ItemId::Wooden_door, doorPos, Direction::South));
    tiles.GetDoorManager().RegisterEntity(doorPos);
    // An obsidian ring to the right, lit from inside.
    const int rx = f.x + 4;
    for (int x = rx; x <= rx + 3; ++x) {
        for (int dy = 0; dy <= 4; ++dy) {
            if (x == rx || x == rx + 3 || dy == 0 || dy == 4)
                Place({x, f.y + dy, f.z + 6}, BlockData(ItemId::Obsidian, 0));
        }
    }
    const std::size_t portalsBefore = ServiceLocator::Instance()->PortalManager()->Portals().size();
    // Fire on the ring's floor opens it once the world hears of the change.
    Place({rx + 1, f.y + 1, f.z + 6}, BlockDatas::FireBlock);
    s.driver.Step(2);
    EXPECT_EQ(world->GetBlock({rx + 1, f.y + 2, f.z + 6}).GetItemId(), ItemId::Portal);
    EXPECT_EQ(ServiceLocator::Instance()->PortalManager()->Portals().size(), portalsBefore + 1);
    s.driver.Step(30);
    EXPECT_EQ(world->GetBlock(furnacePos).GetItemId(), ItemId::Burning_Furnace);
    s.driver.Screenshot("tiles-built");

    bool doorToggled = false;
    auto door = tiles.GetDoor(doorPos);
    ASSERT_TRUE(door);
    // Aim at the middle of the door's upper half, then tap.
    const glm::vec3 eye = s.player->HeadPosition();
    const glm::vec3 target{static_cast<float>(doorPos.x), doorPos.y + 1.0f, static_cast<float>(doorPos.z)};
    s.player->SetLook(
        glm::degrees(std::atan2(target.x - eye.x, target.z - eye.z)),
        glm::degrees(std::atan2(target.y - eye.y, std::hypot(target.x - eye.x, target.z - eye.z))));
    s.driver.Step(2);
    s.driver.Tap({640, 400});
    s.driver.Step(10);
    doorToggled = !door->IsClosed();
    EXPECT_TRUE(doorToggled);
    s.driver.Screenshot("tiles-door-open");

    // Eighty seconds of play: eight stones, one cobblestone left, and the cell cold again. Counted in
    // frames, so that a slow machine plays the same game time.
    ASSERT_TRUE(s.driver.StepUntil(
        [&] {
            return furnace->Product() && furnace->Product()->StackCount() >= 8 &&
                   world->GetBlock(furnacePos).GetItemId() == ItemId::Furnace;
        },
        30 * 100));
    EXPECT_EQ(furnace->Product()->StackCount(), 8);
    EXPECT_EQ(furnace->Ingredient()->StackCount(), 1);

    // Leaving and entering again brings back every entity's state.
    ASSERT_TRUE(s.driver.LeaveWorld());
    ASSERT_TRUE(s.Enter());
    ASSERT_TRUE(s.driver.WaitUntil([&] { return Tiles()->GetChestManager().GetEntity(chestA) != nullptr; }));
    auto back = Tiles()->GetChest(chestA);
    ASSERT_TRUE(back && back->IsDuple());
    EXPECT_EQ(back->ItemAvailable(ItemId::Diamond), 5);
    auto cooled = Tiles()->GetFurnace(furnacePos);
    ASSERT_TRUE(cooled && cooled->Product());
    EXPECT_EQ(cooled->Product()->StackCount(), 8);
    auto reopened = Tiles()->GetDoor(doorPos);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->IsClosed());
    const Vector3i portalCell{rx + 1, f.y + 2, f.z + 6};
    ASSERT_TRUE(s.driver.WaitUntil([&] {
        Chunk* column = LiveWorld()->GetChunk(portalCell.x, portalCell.z);
        return column != nullptr && column->IsBiomeInited();
    }));
    EXPECT_EQ(LiveWorld()->GetBlock(portalCell).GetItemId(), ItemId::Portal)
        << static_cast<int>(LiveWorld()->GetBlock({rx, f.y + 2, f.z + 6}).GetItemId());
    s.driver.Step(30);
    s.driver.Screenshot("tiles-after-reentry");

    // Walking away until the column unloads and coming straight back finds the same state.
    const glm::vec3 home = s.player->Position();
    float away = 0;
    ASSERT_TRUE(s.driver.WaitUntil([&] {
        if (LiveWorld()->GetChunk(chestA.x, chestA.z) == nullptr) return true;
        // A walk, one column at a time once it stands, so the window follows line by line.
        if (s.StandAt(home.x + away + 16, home.z)) away += 16;
        s.driver.Step(5);
        return false;
    }));
    // The column's tile entities leave with it, on the main thread's turn after the column has gone.
    EXPECT_TRUE(s.driver.WaitUntil([&] { return Tiles()->GetChestManager().GetEntity(chestA) == nullptr; },
                                   std::chrono::seconds(30)));
    ASSERT_TRUE(s.driver.WaitUntil([&] {
        if (away <= 0) return true;
        if (s.StandAt(home.x + away - 16, home.z)) away -= 16;
        s.driver.Step(5);
        return false;
    }));
    s.player->Teleport(home);
    const bool cameBack = s.driver.WaitUntil(
        [&] { return Tiles()->GetChestManager().GetEntity(chestA) != nullptr; }, std::chrono::seconds(60));
    Chunk* column = LiveWorld()->GetChunk(chestA.x, chestA.z);
    ASSERT_TRUE(cameBack) << "column " << (column ? "loaded" : "missing") << ", populated "
                          << (column && column->IsBiomeInited()) << ", cell "
                          << static_cast<int>(LiveWorld()->GetBlock(chestA).GetItemId()) << ", entities "
                          << Tiles()->Count() << ", player " << s.player->Position().x << " home " << home.x
                          << " dead " << s.player->IsDead() << " health " << s.player->PlayerStats().Health();
    auto returned = Tiles()->GetChest(chestB);
    ASSERT_TRUE(returned && returned->IsDuple());
    EXPECT_EQ(returned->ItemAvailable(ItemId::Diamond), 5);
    EXPECT_EQ(LiveWorld()->GetBlock(chestB).DecorId(), 2);

    // Digging the top of the ring puts its portal out and forgets it.
    const Vector3i lintel{rx + 1, f.y + 4, f.z + 6};
    ASSERT_TRUE(
        s.driver.WaitUntil([&] { return LiveWorld()->GetBlock(portalCell).GetItemId() == ItemId::Portal; }));
    ASSERT_EQ(LiveWorld()->GetBlock(lintel).GetItemId(), ItemId::Obsidian);
    ASSERT_TRUE(ServiceLocator::Instance()->GeneralBuildManager()->Dig(lintel, *s.player));
    EXPECT_EQ(LiveWorld()->GetBlock(lintel).GetItemId(), ItemId::Air);
    EXPECT_EQ(LiveWorld()->GetBlock(portalCell).GetItemId(), ItemId::Air);
    EXPECT_EQ(ServiceLocator::Instance()->PortalManager()->Portals().size(), portalsBefore);
}

/// A portal cell near a position (the portal's anchor may be one of its frame's corners).
std::optional<Vector3i> PortalCellNear(const Vector3i& at) {
    for (int dy = -3; dy <= 4; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            for (int dz = -3; dz <= 3; ++dz) {
                const Vector3i p = at + Vector3i(dx, dy, dz);
                if (LiveWorld()->GetBlock(p).GetItemId() == ItemId::Portal) return p;
            }
        }
    }
    return std::nullopt;
}

TEST(TileEntitiesPlayTest, StandingInAPortalTakesThePlayerToTheLowerWorldAndBackThroughTheSamePortal) {
    Scene s;
    ASSERT_TRUE(s.Enter());
    s.Clear();
    const Vector3i f = s.feet;
    const int rx = f.x + 2;
    for (int x = rx; x <= rx + 3; ++x) {
        for (int dy = 0; dy <= 4; ++dy) {
            if (x == rx || x == rx + 3 || dy == 0 || dy == 4)
                Place({x, f.y + dy, f.z + 5}, BlockData(ItemId::Obsidian, 0));
        }
    }
    PortalManager& portals = *ServiceLocator::Instance()->PortalManager();
    portals.CreateNetherPortal({rx + 1, f.y + 1, f.z + 5});
    const Vector3i inside{rx + 1, f.y + 1, f.z + 5};
    ASSERT_EQ(LiveWorld()->GetBlock(inside).GetItemId(), ItemId::Portal);
    const std::size_t lit = portals.Portals().size();

    auto arrived = [&](DimensionType world) {
        return s.driver.WaitUntil(
            [&] {
                return s.player->PlayerData().DimensionType == world && s.player->IsSpawned() &&
                       !s.player->IsEnteringPortal() && s.player->Movement().IsGrounded();
            },
            std::chrono::seconds(240));
    };
    // Whatever falls from the sky stops as the player steps into the portal.
    auto* sky = s.driver.Stage().FindByType<EnvironmentManager>();
    WeatherViewController* weather = sky ? sky->WeatherView() : nullptr;
    ASSERT_NE(weather, nullptr);
    weather->OnWeather(WeatherType::Rain);
    ASSERT_EQ(weather->Shown(), WeatherType::Rain);
    s.player->Teleport({static_cast<float>(inside.x), inside.y + 0.401f, static_cast<float>(inside.z)});
    ASSERT_TRUE(s.driver.StepUntil([&] { return s.player->IsEnteringPortal(); }, 30));
    EXPECT_EQ(weather->Shown(), WeatherType::WaitForEvent);
    // The passage is covered by the loading screen, which goes once the lower world is drawn.
    ILoadingScreen* loading = LoadingScreenController::Current();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->IsShown());
    ASSERT_TRUE(arrived(DimensionType::Nether));
    EXPECT_TRUE(s.driver.StepUntil([&] { return !loading->IsShown(); }, 300));
    // The lower world is an eighth of the upper one: a portal is built in the column of that place.
    const Vector2i expected(static_cast<int>(std::nearbyint(inside.x * 0.125f)) & ~15,
                            static_cast<int>(std::nearbyint(inside.z * 0.125f)) & ~15);
    ASSERT_EQ(portals.Portals().size(), lit + 1);
    const PortalData& built = portals.Portals().back();
    EXPECT_EQ(built.DimensionType, DimensionType::Nether);
    EXPECT_EQ(Vector2i(built.Position.x & ~15, built.Position.z & ~15), expected);
    Chunk* under = LiveWorld()->GetChunk(s.player->CurrentPosWorld().x, s.player->CurrentPosWorld().z);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->WorldPos().Dimension, DimensionType::Nether);
    EXPECT_FALSE(s.player->IsDead());
    s.driver.Step(30);
    s.driver.Screenshot("portal-lower-world");
    // The compass points to the way home: the portal below, the respawn point above.
    EXPECT_TRUE(s.driver.WidgetCenter("Portal").has_value());
    EXPECT_FALSE(s.driver.WidgetCenter("Spawn").has_value());

    // Back through the portal it came out of: the first portal is found again, none is built.
    const auto back = PortalCellNear(s.player->PlayerData().PortalPosition);
    ASSERT_TRUE(back);
    s.player->Teleport({static_cast<float>(back->x), back->y + 0.401f, static_cast<float>(back->z)});
    ASSERT_TRUE(arrived(DimensionType::Upper));
    EXPECT_EQ(portals.Portals().size(), lit + 1);
    EXPECT_TRUE(s.driver.WidgetCenter("Spawn").has_value());
    EXPECT_FALSE(s.driver.WidgetCenter("Portal").has_value());
    const Vector3i home = s.player->CurrentPosWorld();
    EXPECT_LE(std::abs(home.x - inside.x) + std::abs(home.z - inside.z), 6)
        << home.x << "," << home.z << " from " << inside.x << "," << inside.z;
    // The upper world came back from its store as it was left.
    EXPECT_TRUE(PortalCellNear(inside));
    EXPECT_EQ(LiveWorld()->GetBlock({f.x, f.y - 1, f.z}).GetItemId(), ItemId::Stone);
    s.player->SetLook(180, -10);  // facing the portal
    s.driver.Step(30);
    s.driver.Screenshot("portal-back-home");
}

TEST(TileEntitiesPlayTest, SignsFramesAndSpawnersShowWhatTheyHoldAcrossARestartUntilTheyGo) {
    Scene s;
    ASSERT_TRUE(s.Enter());
    s.Clear();
    const Vector3i f = s.feet;
    TileEntityManager& tiles = *Tiles();
    for (int x = f.x - 2; x <= f.x + 2; ++x) {
        for (int y = f.y; y <= f.y + 2; ++y) Place({x, y, f.z + 4}, BlockData(ItemId::Stone, 0));
    }
    const Vector3i wallSign{f.x - 1, f.y + 1, f.z + 3};
    const Vector3i standingSign{f.x + 1, f.y, f.z + 2};
    const Vector3i frameCell{f.x, f.y + 1, f.z + 3};
    Place(wallSign, BlockData(ItemId::Wall_Sign, 0, Direction::South));
    Place(standingSign, BlockData(ItemId::Standing_Sign, 0, Direction::South));
    Place(frameCell, BlockData(ItemId::Item_Frame, 0, Direction::South));
    tiles.GetSignManager().OnSignTextIsReady(wallSign, "Mine below");
    tiles.GetSignManager().OnSignTextIsReady(standingSign, "  Home  ");
    // A sign dug in the frame its text came in never puts its text up.
    const Vector3i shortLived{f.x + 2, f.y + 1, f.z + 3};
    Place(shortLived, BlockData(ItemId::Wall_Sign, 0, Direction::South));
    tiles.GetSignManager().OnSignTextIsReady(shortLived, "Gone");
    auto gone = std::dynamic_pointer_cast<Sign>(tiles.GetSignManager().GetEntity(shortLived));
    ASSERT_TRUE(gone && gone->Inited());
    ASSERT_TRUE(ServiceLocator::Instance()->GeneralBuildManager()->Dig(shortLived, *s.player));
    auto frame = tiles.GetItemFrame(frameCell);
    ASSERT_TRUE(frame);
    frame->SetItem(ItemSet::GetItemClone(ItemId::Diamond_Sword, 0));
    frame->IncreaseRotation();
    frame->IncreaseRotation();
    s.player->SetLook(0, -8);
    auto* views = s.driver.Stage().FindByType<TileEntityViews>();
    ASSERT_NE(views, nullptr);
    s.driver.Step(20);
    EXPECT_EQ(gone->SignGo(), nullptr);
    EXPECT_EQ(views->SignViewCount(), 2u);
    EXPECT_EQ(views->SignTextAt(wallSign), "Mine below");
    EXPECT_EQ(views->SignTextAt(standingSign), "Home");
    EXPECT_EQ(views->FrameViewCount(), 1u);
    EXPECT_FLOAT_EQ(views->FrameTurnAt(frameCell), 90.0f);
    s.driver.Screenshot("tiles-sign-and-frame");

    // A spawner of pigs beside them brings pigs while the player is near.
    const Vector3i spawnerCell{f.x + 3, f.y, f.z + 1};
    Place(spawnerCell,
          BlockData(ItemId::Monster_Spawner, 0, Direction::South, static_cast<std::uint8_t>(EntityId::Pig)));
    auto spawner = tiles.GetMobSpawner(spawnerCell);
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->Kind(), EntityId::Pig);
    EXPECT_TRUE(spawner->IsRunning());
    SpawnManagerBase* creatures = ServiceLocator::Instance()->SpawnManager();
    ASSERT_NE(creatures, nullptr);
    auto pigsNear = [&] {
        int pigs = 0;
        for (const Entity* entity : creatures->GetNearbyEntities(spawnerCell)) {
            const Vector3i at = entity->NearestPosition();
            if (entity->Id() == EntityId::Pig && std::abs(at.x - spawnerCell.x) <= 5 &&
                std::abs(at.z - spawnerCell.z) <= 5)
                ++pigs;
        }
        return pigs;
    };
    EXPECT_TRUE(s.driver.WaitUntil([&] { return pigsNear() > 0; }, std::chrono::seconds(60)));
    s.player->SetLook(45, -20);
    s.driver.Step(10);
    s.driver.Screenshot("tiles-spawner");

    // Leaving the world and entering again brings every one back as it was.
    ASSERT_TRUE(s.driver.LeaveWorld());
    ASSERT_TRUE(s.Enter());
    ASSERT_TRUE(s.driver.WaitUntil([&] { return Tiles()->GetSignManager().GetEntity(wallSign) != nullptr; }));
    views = s.driver.Stage().FindByType<TileEntityViews>();
    ASSERT_NE(views, nullptr);
    s.driver.Step(20);
    EXPECT_EQ(views->SignTextAt(wallSign), "Mine below");
    EXPECT_EQ(views->SignTextAt(standingSign), "Home");
    auto frameBack = Tiles()->GetItemFrame(frameCell);
    ASSERT_TRUE(frameBack && frameBack->GetItem());
    EXPECT_EQ(frameBack->GetItem()->ItemId(), ItemId::Diamond_Sword);
    EXPECT_EQ(frameBack->ItemRotation(), 2);
    EXPECT_FLOAT_EQ(views->FrameTurnAt(frameCell), 90.0f);
    auto spawnerBack = Tiles()->GetMobSpawner(spawnerCell);
    ASSERT_TRUE(spawnerBack);
    EXPECT_EQ(spawnerBack->Kind(), EntityId::Pig);
    EXPECT_TRUE(s.driver.WaitUntil([&] { return spawnerBack->IsRunning(); }));
    TileEntityManager& tilesBack = *Tiles();

    // Digging a filled frame takes its item out first and leaves the frame hanging; the next dig takes
    // the frame, and the views go along.
    tilesBack.UnregisterTileEntity(BlockData(ItemId::Wall_Sign, 0, Direction::South), wallSign);
    ASSERT_TRUE(ServiceLocator::Instance()->GeneralBuildManager()->Dig(frameCell, *s.player));
    EXPECT_EQ(LiveWorld()->GetBlock(frameCell).GetItemId(), ItemId::Item_Frame);
    ASSERT_TRUE(Tiles()->GetItemFrame(frameCell));
    EXPECT_FALSE(Tiles()->GetItemFrame(frameCell)->GetItem());
    ASSERT_TRUE(ServiceLocator::Instance()->GeneralBuildManager()->Dig(frameCell, *s.player));
    EXPECT_EQ(LiveWorld()->GetBlock(frameCell).GetItemId(), ItemId::Air);
    s.driver.Step(10);
    EXPECT_EQ(views->SignViewCount(), 1u);
    EXPECT_EQ(views->SignTextAt(wallSign), "");
    EXPECT_EQ(views->FrameViewCount(), 0u);

    // Digging the floor under the standing sign breaks the sign into its loot, and its text goes with it.
    ASSERT_TRUE(
        ServiceLocator::Instance()->GeneralBuildManager()->Dig(standingSign + Vector3i(0, -1, 0), *s.player));
    EXPECT_EQ(LiveWorld()->GetBlock(standingSign).GetItemId(), ItemId::Air);
    EXPECT_EQ(Tiles()->GetSignManager().GetEntity(standingSign), nullptr);
    s.driver.Step(10);
    EXPECT_EQ(views->SignViewCount(), 0u);

    // A frame hung on a block that is dug (a ladder beside it makes the hangings be looked at) falls
    // with the ladder, and the item it held falls out rather than being lost.
    const Vector3i wall{f.x + 2, f.y + 1, f.z + 4};
    const Vector3i onWall = wall + Vector3i(0, 0, -1);
    Place(onWall, BlockData(ItemId::Item_Frame, 0, Direction::South, 1, 1, Direction::North,
                            static_cast<std::uint8_t>(BlockHelper::AddDirectionToByte(0, Direction::South))));
    Place(wall + Vector3i(1, 0, 0), BlockData(ItemId::Ladder, 0, 1, Direction::West));
    ASSERT_TRUE(Tiles()->GetItemFrame(onWall));
    Tiles()->GetItemFrame(onWall)->SetItem(ItemSet::GetItemClone(ItemId::Bone, 0));
    DropManagerBase& drops = *ServiceLocator::Instance()->DropManager();
    auto dropped = [&](ItemId id) {
        int n = 0;
        for (const auto& item : drops.Items()) n += item->ItemId() == id;
        return n;
    };
    ASSERT_TRUE(ServiceLocator::Instance()->GeneralBuildManager()->Dig(wall, *s.player));
    EXPECT_EQ(LiveWorld()->GetBlock(onWall).GetItemId(), ItemId::Air);
    EXPECT_EQ(LiveWorld()->GetBlock(wall + Vector3i(1, 0, 0)).GetItemId(), ItemId::Air);
    EXPECT_EQ(Tiles()->GetItemFrame(onWall), nullptr);
    EXPECT_EQ(dropped(ItemId::Bone), 1);
}

/// A sign of one kind and facing, and where its board lies in its cell (from the cell's lower corner).
struct SignCase {
    bool wall;
    Direction face;
    glm::vec3 boardMin, boardMax;
};

constexpr SignCase kSignCases[] = {
    {true, Direction::South, {0, 0.3f, 0.9f}, {1, 0.9f, 1}},
    {true, Direction::East, {0, 0.3f, 0}, {0.1f, 0.9f, 1}},
    {true, Direction::North, {0, 0.3f, 0}, {1, 0.9f, 0.1f}},
    {true, Direction::West, {0.9f, 0.3f, 0}, {1, 0.9f, 1}},
    {false, Direction::South, {0, 0.4f, 0.45f}, {1, 1, 0.55f}},
    {false, Direction::East, {0.45f, 0.4f, 0}, {0.55f, 1, 1}},
    {false, Direction::North, {0, 0.4f, 0.45f}, {1, 1, 0.55f}},
    {false, Direction::West, {0.45f, 0.4f, 0}, {0.55f, 1, 1}},
};

std::string SignName(const SignCase& c) {
    return std::string(c.wall ? "wall-" : "standing-") + std::string(ToString(c.face));
}

/// Puts the player on the floor `ahead` cells in front of the sign's face (behind it when negative)
/// and `aside` cells along it.
void StandBefore(Scene& s, const Vector3i& cell, const SignCase& c, float ahead, float aside = 0) {
    const Vector3i out = DirectionOffset(c.face);
    s.player->Teleport(
        {cell.x + out.x * ahead + out.z * aside, s.feet.y + 0.41f, cell.z + out.z * ahead + out.x * aside});
    s.driver.Step(3);
}

/// Hangs the sign on a stone put behind `cell`, or stands it on the floor facing the player, by a tap
/// of the sign in hand, and writes the words into its window.
void PutUpByHand(Scene& s, const Vector3i& cell, const SignCase& c, const std::string& words) {
    const Vector3i out = DirectionOffset(c.face);
    const Vector3i support = c.wall ? cell - out : cell + Vector3i(0, -1, 0);
    if (c.wall) Place(support, BlockData(ItemId::Stone, 0));
    StandBefore(s, cell, c, 2.6f);
    const glm::vec3 face = glm::vec3(support.x, support.y, support.z) +
                           (c.wall ? glm::vec3(out.x, 0, out.z) : glm::vec3(0, 1, 0)) * 0.45f;
    s.driver.Aim(face);
    s.driver.Step(2);
    s.driver.TapMiddle();
    ASSERT_TRUE(s.driver.StepUntil([&] { return s.driver.WidgetCenter("SignText").has_value(); }, 100));
    const BlockData placed = LiveWorld()->GetBlock(cell);
    ASSERT_EQ(placed.GetItemId(), c.wall ? ItemId::Wall_Sign : ItemId::Standing_Sign);
    ASSERT_EQ(placed.FaceDirection(), c.face);
    s.driver.Tap(*s.driver.WidgetCenter("SignText"));
    s.driver.Step(2);
    s.driver.Type(words);
    if (auto ok = s.driver.WidgetCenter("OkButton")) s.driver.Tap(*ok);
    ASSERT_TRUE(s.driver.StepUntil([&] { return !s.driver.WidgetCenter("SignText").has_value(); }, 100));
}

/// Looks at the sign from close in front, from further off to one side and from behind: in front its
/// words are drawn inside the board's outline on the screen, centred and spanning much of it; from
/// behind nothing of them shows.
void ExpectWordsOnTheBoard(Scene& s, const Vector3i& cell, const SignCase& c, const std::string& shot) {
    auto sign = std::dynamic_pointer_cast<Sign>(Tiles()->GetSignManager().GetEntity(cell));
    ASSERT_TRUE(sign);
    ASSERT_TRUE(s.driver.StepUntil([&] { return sign->SignGo() != nullptr; }));
    SignGO& text = *sign->SignGo();
    // Cells are centred on their coordinates; the arm's sway is kept out of the picture.
    const glm::vec3 corner = glm::vec3(cell.x, cell.y, cell.z) - 0.5f;
    s.player->Hand()->GoToBed(true);
    const struct {
        const char* name;
        float ahead, aside;
    } kViews[] = {{"front", 2.6f, 0}, {"aside", 4, 1.5f}, {"back", -2.6f, 0}};
    for (const auto& look : kViews) {
        SCOPED_TRACE(look.name);
        const bool front = look.ahead > 0;
        StandBefore(s, cell, c, look.ahead, look.aside);
        s.driver.Aim(corner + (c.boardMin + c.boardMax) * 0.5f);
        s.driver.Step(5);
        const engine::Camera& view = s.player->CameraController()->View();
        glm::vec2 boardMin(1e9f), boardMax(-1e9f);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 p(i & 1 ? c.boardMax.x : c.boardMin.x, i & 2 ? c.boardMax.y : c.boardMin.y,
                              i & 4 ? c.boardMax.z : c.boardMin.z);
            const glm::vec2 at(view.WorldToScreenPoint(corner + p, glm::vec2(s.driver.Size())));
            boardMin = glm::min(boardMin, at);
            boardMax = glm::max(boardMax, at);
        }
        // Words gone astray still show near the board, in the board's own size around it.
        const glm::vec2 margin = boardMax - boardMin;
        const DrawnRect drawn = DrawnText(s.driver, text, {boardMin - margin, boardMax + margin});
        s.driver.Screenshot(shot + "-" + look.name);
        if (!front) {
            EXPECT_EQ(drawn.pixels, 0) << "the board hides its words from behind";
            continue;
        }
        ASSERT_GT(drawn.pixels, 50) << "no words drawn where the board is seen";
        EXPECT_GE(drawn.min.x, boardMin.x - 1);
        EXPECT_GE(drawn.min.y, boardMin.y - 1);
        EXPECT_LE(drawn.max.x, boardMax.x + 1);
        EXPECT_LE(drawn.max.y, boardMax.y + 1);
        const glm::vec2 board = boardMax - boardMin;
        EXPECT_GT(drawn.max.x - drawn.min.x, 0.4f * board.x) << "the line is sized to the board";
        EXPECT_NEAR((drawn.min.x + drawn.max.x) * 0.5f, (boardMin.x + boardMax.x) * 0.5f, 0.08f * board.x)
            << "the line is centred on the board";
    }
    s.player->Hand()->GoToBed(false);
}

TEST(TileEntitiesPlayTest, ASignsWordsLieOnTheFaceOfItsBoardForEveryKindAndFacingAcrossARestart) {
    Scene s;
    ASSERT_TRUE(s.Enter());
    s.Clear();
    const Vector3i f = s.feet;
    s.driver.Give(ItemId::Sign_item, 16);
    ASSERT_TRUE(s.driver.TakeInHand(ItemId::Sign_item));
    for (const SignCase& c : kSignCases) {
        SCOPED_TRACE(SignName(c));
        const Vector3i cell = f + Vector3i(0, c.wall ? 1 : 0, 4);
        ASSERT_NO_FATAL_FAILURE(PutUpByHand(s, cell, c, "Mine below"));
        ExpectWordsOnTheBoard(s, cell, c, "sign-" + SignName(c));
        const BlockData placed = LiveWorld()->GetBlock(cell);
        Tiles()->UnregisterTileEntity(placed, cell);
        Place(cell, BlockDatas::AirBlock);
        if (c.wall) Place(cell - DirectionOffset(c.face), BlockDatas::AirBlock);
        s.driver.Step(2);
    }

    // Two signs side by side, read back from the store when the world is entered again.
    const std::pair<Vector3i, SignCase> kept[] = {{f + Vector3i(-3, 1, 4), kSignCases[1]},
                                                  {f + Vector3i(3, 0, 4), kSignCases[7]}};
    for (const auto& [cell, c] : kept) ASSERT_NO_FATAL_FAILURE(PutUpByHand(s, cell, c, "Camp"));
    ASSERT_TRUE(s.driver.LeaveWorld());
    ASSERT_TRUE(s.Enter());
    for (const auto& [cell, c] : kept) {
        SCOPED_TRACE(SignName(c) + " read back");
        ASSERT_TRUE(s.driver.WaitUntil([&] { return Tiles()->GetSignManager().GetEntity(cell) != nullptr; }));
        ExpectWordsOnTheBoard(s, cell, c, "sign-kept-" + SignName(c));
    }
}

TEST(TileEntitiesPlayTest, ATapOnABedAtNightSkipsToDawnAfterFiveSeconds) {
    Scene s;
    ASSERT_TRUE(s.Enter());
    s.Clear();
    const Vector3i f = s.feet;
    TileEntityManager& tiles = *Tiles();
    const Vector3i foot{f.x, f.y, f.z + 2};
    ASSERT_TRUE(tiles.GetBedManager().BuildBed(foot, Direction::North));
    tiles.GetBedManager().RegisterEntity(foot);
    StageEvents* stage = ServiceLocator::Instance()->StageEvents();
    ASSERT_NE(stage, nullptr);
    const std::int64_t day = stage->Time() / 24000 * 24000;
    stage->SetTime(day + 11900);  // the tick runs on through the aiming
    const glm::vec3 eye = s.player->HeadPosition();
    const glm::vec3 target{static_cast<float>(foot.x), foot.y - 0.1f,
                           static_cast<float>(foot.z)};  // cells are centred on their coordinates
    s.player->SetLook(
        glm::degrees(std::atan2(target.x - eye.x, target.z - eye.z)),
        glm::degrees(std::atan2(target.y - eye.y, std::hypot(target.x - eye.x, target.z - eye.z))));
    s.driver.Step(2);
    s.driver.Tap({640, 400});  // still day: refused
    s.driver.Step(3);
    EXPECT_FALSE(stage->Paused());
    EXPECT_FALSE(s.player->InBed());
    s.driver.Screenshot("tiles-bed-refused");

    stage->SetTime(day + 18000);
    s.driver.Step(15);
    s.driver.Tap({640, 400});
    s.driver.Step(3);
    EXPECT_TRUE(stage->Paused());
    EXPECT_TRUE(s.player->InBed());
    ASSERT_NE(s.player->Hand(), nullptr);
    EXPECT_FALSE(s.player->Hand()->IsEnable()) << "the arm is out of sight in bed";
    s.driver.Screenshot("tiles-bed-sleeping");
    const std::int64_t before = stage->Time();
    ASSERT_TRUE(s.driver.StepUntil([&] { return !stage->Paused(); }, 200));
    EXPECT_EQ(stage->Time() - before, 24000 - (before % 24000));
    EXPECT_EQ(stage->Time() % 24000, 0);
    EXPECT_FALSE(s.player->InBed());
    s.driver.Step(2);
    EXPECT_TRUE(s.player->Hand()->IsEnable()) << "up again, the arm is back";
    EXPECT_EQ(s.player->PlayerData().RespawnPosition, foot + Vector3i(0, 1, 0));
}

}  // namespace
}  // namespace TileEntitiesPlayCases
}  // namespace play
