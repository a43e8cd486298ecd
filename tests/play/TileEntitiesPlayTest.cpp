#include "play/PlayDriver.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/portals/PortalManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "physics/MovementController.h"
#include "players/Backpack.h"
#include "players/LocalPlayer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace play {
namespace {

using namespace vm;

World* LiveWorld() {
    auto* services = ServiceLocator::Instance();
    return services ? services->World() : nullptr;
}
TileEntityManager* Tiles() {
    auto* services = ServiceLocator::Instance();
    return services ? services->TileEntityManager() : nullptr;
}

/// Writes a cell as a player's edit would, and registers the tile entity its block carries.
void Place(const Vector3i& p, const BlockData& cell) {
    Chunk* chunk = LiveWorld()->GetChunk(p.x, p.z);
    ASSERT_NE(chunk, nullptr);
    const BlockData old = chunk->GetBlock(p.x & 15, p.y, p.z & 15);
    chunk->SetBlock(p.x & 15, p.y, p.z & 15, cell, true);
    LiveWorld()->RiseOnBlockChanged(*chunk, {p}, {old}, {cell});
    Tiles()->RegisterTileEntity(cell.GetItemId(), p, cell);
}

ItemPtr Stack(Backpack& backpack, ItemId id, int count) {
    auto stack = ItemSet::GetItemClone(id, 0);
    stack->SetStackCount(count);
    backpack.AddItem(stack, -1, false);
    return backpack.GetItems().back();
}

struct Scene {
    PlayDriver driver;
    LocalPlayer* player = nullptr;
    Vector3i feet;

    bool Enter() {
        driver.App().EnterWorld();
        return driver.WaitUntil([&] {
            player = driver.Stage().FindByType<LocalPlayer>();
            if (!(player && player->IsSpawned() && player->Movement().IsGrounded() && Tiles() != nullptr))
                return false;
            // The columns around are populated: nothing generated later writes over what is placed.
            const Vector3i at = player->CurrentPosWorld();
            for (int dx = -16; dx <= 16; dx += 16) {
                for (int dz = -16; dz <= 16; dz += 16) {
                    Chunk* column = LiveWorld()->GetChunk(at.x + dx, at.z + dz);
                    if (column == nullptr || !column->IsBiomeInited()) return false;
                }
            }
            return LiveWorld()->WorldBuilded();
        });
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
    void Clear() {
        feet = player->CurrentPosWorld();
        for (int x = feet.x - 6; x <= feet.x + 6; ++x) {
            for (int z = feet.z - 1; z <= feet.z + 8; ++z) {
                Place({x, feet.y - 1, z}, BlockData(ItemId::Stone, 0));
                for (int y = feet.y; y <= feet.y + 7; ++y) Place({x, y, z}, BlockDatas::AirBlock);
            }
        }
        player->Teleport({static_cast<float>(feet.x), feet.y + 0.401f, static_cast<float>(feet.z)});
        player->SetLook(0, 0);
        driver.Step(20);
    }
};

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
    ASSERT_TRUE(furnace->AddIngredient(bag, *Stack(bag, ItemId::Cobblestone, 9), 9));
    ASSERT_TRUE(furnace->AddFuel(bag, *Stack(bag, ItemId::Coal, 1), 1));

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
    chest->PutToChest(bag, *Stack(bag, ItemId::Diamond, 5), chest, 5);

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
    ServiceLocator::Instance()->PortalManager()->CreateNetherPortal({rx + 1, f.y + 1, f.z + 6});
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
    bool left = false;
    ServiceLocator::Instance()->UnloadComponents(false, [&] {
        left = true;
        s.driver.Stage().LoadScene("menu");
    });
    ASSERT_TRUE(s.driver.WaitUntil([&] { return left && s.driver.Stage().SceneName() == "menu"; }));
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
                          << " dead " << s.player->IsDead() << " health " << s.player->Stats().Health();
    auto returned = Tiles()->GetChest(chestB);
    ASSERT_TRUE(returned && returned->IsDuple());
    EXPECT_EQ(returned->ItemAvailable(ItemId::Diamond), 5);
    EXPECT_EQ(LiveWorld()->GetBlock(chestB).DecorId(), 2);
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
    s.driver.Screenshot("tiles-bed-sleeping");
    const std::int64_t before = stage->Time();
    ASSERT_TRUE(s.driver.StepUntil([&] { return !stage->Paused(); }, 200));
    EXPECT_EQ(stage->Time() - before, 24000 - (before % 24000));
    EXPECT_EQ(stage->Time() % 24000, 0);
    EXPECT_FALSE(s.player->InBed());
    EXPECT_EQ(s.player->Record().RespawnPosition, foot + Vector3i(0, 1, 0));
}

}  // namespace
}  // namespace play
