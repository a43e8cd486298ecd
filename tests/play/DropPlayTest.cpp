#include "play/PlayDriver.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "core/events/EventManager.h"
#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/ItemGO.h"
#include "gameplay/drops/Projectiles.h"
#include "gameplay/items/ItemSet.h"
#include "meshing/items/ItemMeshBuilder.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "services/GameAnalyticsController.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>

namespace play {
namespace {

vm::DropManagerBase& Drops() {
    return *vm::ServiceLocator::Instance()->DropManager();
}

/// The highest collider of a column, as the items' ground search sees it.
int Ground(const vm::World& world, int x, int z) {
    for (int y = vm::Chunk::SIZE_Y - 1; y > 0; --y) {
        if (world.GetBlock(vm::Vector3i(x, y, z)).GetBlock().IsCollider()) return y;
    }
    return 0;
}

struct DropWorld {
    DropWorld() {
        player = driver.EnterWorld();
        // A case cannot go on without its player: it fails here, whole, rather than at the first use.
        if (player == nullptr) throw std::runtime_error("the world never opened with its player standing");
        EXPECT_FALSE(player->IsCreative());
        driver.Step(30);
    }
    PlayDriver driver;
    vm::PlayerClient* player = nullptr;
};

TEST(DropPlayTest, ADugBlockDropsItsLootWhichFallsAtSixBlocksASecond) {
    DropWorld w;
    auto& driver = w.driver;
    vm::PlayerClient& player = *w.player;

    // Digging the block in front of the feet leaves one item where the block was.
    player.SetLook(player.Yaw(), -60);
    int dug = 0;
    vm::Vector3i dugCell;
    auto onDug = player.Builder().Dug.Subscribe([&](const vm::Vector3i& cell, const vm::BlockData&) {
        ++dug;
        dugCell = cell;
    });
    const int digger = driver.Press({640, 400});
    ASSERT_TRUE(driver.StepUntil([&] { return dug > 0; }, 400));
    driver.Release(digger);
    ASSERT_EQ(Drops().ItemCount(), 1u);
    const auto dropped = Drops().Items().front();
    EXPECT_EQ(dropped->StackCount(), 1);
    EXPECT_NEAR(dropped->ItemPosition().x, dugCell.x, 0.5f);
    EXPECT_NEAR(dropped->ItemPosition().z, dugCell.z, 0.5f);
    ASSERT_NE(dropped->GetItemGO(), nullptr);
    driver.Step(2);
    driver.Screenshot("drop-dug");
    // It lies within reach of the feet: it glides into the backpack.
    const vm::ItemId kind = dropped->ItemId();
    ASSERT_TRUE(driver.StepUntil([&] { return Drops().ItemCount() == 0; }, 120));
    EXPECT_EQ(player.GetBackpack().ItemAvailable(kind), 1);
    EXPECT_EQ(dropped->GetItemGO(), nullptr);

    // A stack let go six blocks over open ground, away from the player, glides down at 6 blocks a second
    // onto the ground, aimed at the middle of its column, and turns there.
    const glm::vec3 feet = player.Position();
    const float yaw = glm::radians(player.Yaw());
    const int x = static_cast<int>(std::round(feet.x + 5 * std::sin(yaw)));
    const int z = static_cast<int>(std::round(feet.z + 5 * std::cos(yaw)));
    const int ground = Ground(player.GetWorld(), x, z);
    const vm::Item stone(5, vm::ItemId::Cobblestone, 0, true);
    const auto falling = Drops().Drop(glm::vec3(x, ground + 7, z), stone);
    ASSERT_NE(falling->GetItemGO(), nullptr);
    EXPECT_NEAR(falling->ItemPosition().x, x, 0.5f);
    EXPECT_EQ(falling->ItemPosition().y, ground + 1);  // the resting place is known at once
    vm::ItemGO& go = *falling->GetItemGO();
    const float startY = go.Object().GetTransform().Position().y;
    player.SetLook(player.Yaw(), 12);  // up a little, to watch it come down
    driver.Step(15);                   // half a second
    EXPECT_NEAR(startY - go.Object().GetTransform().Position().y, 3.0f, 0.35f);
    driver.Screenshot("drop-falling");
    int finished = 0;
    auto onFinish = falling->MovementFinished.Subscribe([&](vm::DropableItem&) { ++finished; });
    ASSERT_TRUE(driver.StepUntil([&] { return finished > 0; }, 60));
    EXPECT_EQ(vm::Utils::ToV3i(falling->ItemPosition()), vm::Vector3i(x, ground + 1, z));
    const glm::quat before = go.MeshTr().LocalRotation();
    driver.Step(10);
    EXPECT_NE(go.MeshTr().LocalRotation(), before);
    driver.Screenshot("drop-resting");
    // A tool lies as its own model beside it, not as its icon.
    const auto tool =
        Drops().Drop(glm::vec3(x + 1, ground + 2, z), vm::Item(1, vm::ItemId::Iron_Pickaxe, 0, false));
    ASSERT_TRUE(driver.StepUntil([&] { return tool->GetItemGO() && !tool->GetItemGO()->IsMoving(); }, 60));
    driver.Step(10);
    EXPECT_EQ(tool->GetItemGO()->ShownMesh(),
              vm::ServiceLocator::Instance()->ItemMeshBuilder()->Tools().Pickaxe);
    driver.Screenshot("drop-tool-resting");

    // It lives 6000 ticks.
    auto listed = [&](const vm::DropableItemPtr& item) {
        const auto items = Drops().Items();
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    const int lived = falling->Age();
    for (int tick = lived; tick < vm::DropableItem::kLifeTicks - 1; ++tick) Drops().OnTicked(tick);
    EXPECT_TRUE(listed(falling));
    Drops().OnTicked(0);
    EXPECT_FALSE(listed(falling));
    EXPECT_EQ(falling->GetItemGO(), nullptr);

    // A torch washed away by water drops itself as if no one had dug it.
    const std::size_t listedBefore = Drops().ItemCount();
    vm::ServiceLocator::Instance()->EventManager()->RaiseNonSolidBlockDestroyedByWater(
        vm::Vector3i(x, ground + 1, z), vm::BlockData(vm::ItemId::Torch, 0), true);
    ASSERT_EQ(Drops().ItemCount(), listedBefore + 1);
    EXPECT_EQ(Drops().Items().back()->ItemId(), vm::ItemId::Torch);

    // A cow that died burning leaves cooked meat, through the creatures' own loot service.
    vm::SpawnManagerBase* spawn = vm::ServiceLocator::Instance()->SpawnManager();
    ASSERT_NE(spawn, nullptr);
    const std::size_t beforeCow = Drops().ItemCount();
    spawn->Services().DropLoot(vm::EntityId::Cow, vm::Vector3i(x, ground + 1, z), 0, true);
    const auto cowLoot = Drops().Items();
    ASSERT_GT(cowLoot.size(), beforeCow);
    EXPECT_TRUE(
        std::any_of(cowLoot.begin() + static_cast<std::ptrdiff_t>(beforeCow), cowLoot.end(),
                    [](const vm::DropableItemPtr& item) { return item->ItemId() == vm::ItemId::Steak; }));

    // In lava it goes at the next tick, whatever its age.
    const auto burnt = Drops().Drop(glm::vec3(x, ground + 1, z), stone);
    vm::Chunk* chunk = player.GetWorld().GetChunk(x, z);
    ASSERT_NE(chunk, nullptr);
    chunk->SetBlock(x & 15, ground + 1, z & 15, vm::BlockData(vm::ItemId::Flowing_Lava, 0), true);
    EXPECT_TRUE(listed(burnt));
    Drops().OnTicked(0);
    EXPECT_FALSE(listed(burnt));
}

TEST(DropPlayTest, AnOreDugInSurvivalIsReportedWithItsKind) {
    DropWorld w;
    auto& driver = w.driver;
    vm::PlayerClient& player = *w.player;
    // The ground around the feet turns to coal ore; an iron pickaxe digs it.
    const vm::Vector3i feet = player.CurrentPosWorld();
    for (int dx = -2; dx <= 2; ++dx)
        for (int dz = -2; dz <= 2; ++dz) {
            const vm::Vector3i cell = feet + vm::Vector3i(dx, -1, dz);
            vm::Chunk* chunk = player.GetWorld().GetChunk(cell.x, cell.z);
            ASSERT_NE(chunk, nullptr);
            chunk->SetBlock(cell.x & 15, cell.y, cell.z & 15, vm::BlockData(vm::ItemId::Coal_Ore, 0), true);
            for (int up = 1; up <= 2; ++up)  // no grass or flower in the way
                chunk->SetBlock(cell.x & 15, cell.y + up, cell.z & 15, vm::BlockDatas::AirBlock, true);
        }
    vm::ItemPtr pick = vm::ItemSet::GetItemClone(vm::ItemId::Iron_Pickaxe, 0);
    player.GetBackpack().AddItem(pick, -1, true);
    player.GetHotbar().SelectItem(player.GetHotbar().GetSlot(pick.get()));
    std::vector<std::string> events;
    auto onEvent = vm::GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& text) { events.push_back(text); });
    player.SetLook(player.Yaw(), -60);
    int dug = 0;
    auto onDug = player.Builder().Dug.Subscribe([&](const vm::Vector3i&, const vm::BlockData& block) {
        EXPECT_EQ(block.GetItemId(), vm::ItemId::Coal_Ore);
        ++dug;
    });
    const int digger = driver.Press({640, 400});
    ASSERT_TRUE(driver.StepUntil([&] { return dug > 0; }, 400));
    driver.Release(digger);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Mined Ore : Coal_Ore"), 1);
}

TEST(DropPlayTest, AnArrowSticksInAWallStaysAfterAReloadAndAThrowFliesAtItsSpeed) {
    DropWorld w;
    auto& driver = w.driver;
    vm::PlayerClient& player = *w.player;
    const vm::World& world = player.GetWorld();

    // A stone wall six blocks ahead, along +z.
    player.SetLook(0, 0);
    const glm::vec3 feet = player.Position();
    const int x0 = static_cast<int>(std::round(feet.x)), z0 = static_cast<int>(std::round(feet.z)) + 6;
    const int base = Ground(world, x0, z0) + 1;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int y = base; y < base + 5; ++y) {
            vm::Chunk* chunk = world.GetChunk(x0 + dx, z0);
            ASSERT_NE(chunk, nullptr);
            chunk->SetBlock((x0 + dx) & 15, y, z0 & 15, vm::BlockData(vm::ItemId::Stone, 0), true);
        }
    }
    driver.Step(10);

    const glm::vec3 from(feet.x, base + 1.5f, feet.z);
    const auto arrow = vm::GetProjectile(vm::ItemId::Arrow, from - glm::vec3(0, 0.6f, 0));
    int reports = 0;
    vm::Vector3i hitCell;
    auto onHit = arrow->OnFlyFinish.Subscribe([&](vm::ILivingCreature* entity, vm::Vector3i cell) {
        EXPECT_EQ(entity, nullptr);
        hitCell = cell;
        ++reports;
    });
    arrow->Shoot(30.0f, glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), nullptr);
    ASSERT_TRUE(driver.StepUntil([&] { return reports > 0; }, 120));
    EXPECT_EQ(hitCell.z, z0);
    EXPECT_EQ(world.GetBlock(hitCell).GetItemId(), vm::ItemId::Stone);
    // 0.6 back along its line from where the hit was found, still turned as it flew.
    const glm::vec3 stuck = arrow->DestinationPos() - 0.6f * arrow->LastDirrection();
    EXPECT_NEAR(glm::distance(arrow->ItemPosition(), stuck), 0.0f, 1e-4f);
    EXPECT_FALSE(arrow->OnGround());
    const auto items = Drops().Items();
    EXPECT_NE(std::find(items.begin(), items.end(), arrow), items.end());
    vm::Chunk* wallChunk = world.GetChunk(x0, z0 - 1);
    ASSERT_NE(wallChunk, nullptr);
    EXPECT_TRUE(arrow->LiveChunk() != nullptr && arrow->LiveChunk()->HasItem(*arrow));
    player.Teleport(glm::vec3(x0 + 1.5f, base + 1.0f, z0 - 2.5f));
    player.SetLook(-30, -10);
    driver.Step(20);
    driver.Screenshot("arrow-stuck");

    // A snowball thrown level flies 33.75 blocks a second and falls under gravity.
    const auto snowball = vm::GetProjectile(vm::ItemId::Snowball, from);
    snowball->Shoot(33.75f, glm::vec3(0, 180, 0), glm::vec3(0, 0, -1), nullptr);
    driver.Step(3);
    const glm::vec3 a = snowball->ItemPosition();
    driver.Step(6);
    const glm::vec3 b = snowball->ItemPosition();
    EXPECT_NEAR(a.z - b.z, 33.75f * 6 / 30, 0.05f);
    EXPECT_LT(b.y, a.y);

    // Saved with its chunk, the arrow is where it stuck after leaving and entering again.
    const glm::vec3 where = arrow->ItemPosition();
    ASSERT_TRUE(driver.LeaveWorld());
    driver.App().EnterWorld();
    vm::DropableItemPtr back;
    ASSERT_TRUE(driver.WaitUntil([&] {
        auto* services = vm::ServiceLocator::Instance();
        if (services == nullptr || services->DropManager() == nullptr) return false;
        for (const auto& item : services->DropManager()->Items()) {
            if (item->ItemId() == vm::ItemId::Arrow) back = item;
        }
        return back != nullptr;
    }));
    EXPECT_NEAR(glm::distance(back->ItemPosition(), where), 0.0f, 1e-4f);
    EXPECT_FALSE(back->OnGround());
    EXPECT_EQ(back->StackCount(), 1);
    driver.Step(30);
    EXPECT_NEAR(glm::distance(back->ItemPosition(), where), 0.0f, 1e-4f);  // it does not fall
}

TEST(DropPlayTest, StacksMergeAreShovedAsideAndAFullBackpackLeavesTheRestOnTheGround) {
    DropWorld w;
    auto& driver = w.driver;
    vm::PlayerClient& player = *w.player;
    vm::World& world = const_cast<vm::World&>(player.GetWorld());
    const glm::vec3 feet = player.Position();
    const int x = static_cast<int>(std::round(feet.x)) + 6, z = static_cast<int>(std::round(feet.z));
    const int ground = Ground(world, x, z);
    vm::Chunk* chunk = world.GetChunk(x, z);
    ASSERT_NE(chunk, nullptr);

    // Two stacks of 20 resting together become one of 40, gone from the manager and the chunk's list.
    const vm::Item twenty(20, vm::ItemId::Cobblestone, 0, true);
    const auto first = Drops().Drop(glm::vec3(x, ground + 1, z), twenty);
    driver.Step(30);
    const auto second = Drops().Drop(glm::vec3(x, ground + 3, z), twenty);
    ASSERT_TRUE(driver.StepUntil(
        [&] { return first->GetItemGO() == nullptr || second->GetItemGO() == nullptr; }, 90));
    const auto survivor = first->GetItemGO() != nullptr ? first : second;
    const auto merged = survivor == first ? second : first;
    EXPECT_EQ(survivor->StackCount(), 40);
    EXPECT_FALSE(chunk->HasItem(*merged));
    EXPECT_TRUE(chunk->HasItem(*survivor));

    // A block set into its cell shoves it into the free cell above.
    const vm::Vector3i cell(x, ground + 1, z);
    ASSERT_EQ(vm::Utils::ToV3i(survivor->ItemPosition()), cell);
    const vm::BlockData old = world.GetBlock(cell);
    const vm::BlockData stone(vm::ItemId::Stone, 0);
    chunk->SetBlock(x & 15, cell.y, z & 15, stone, true);
    world.RiseOnBlockChanged(*chunk, {cell}, {old}, {stone});
    EXPECT_TRUE(driver.StepUntil(
        [&] { return vm::Utils::ToV3i(survivor->ItemPosition()) == cell + vm::Vector3i::Up; }, 10));
    driver.Step(30);

    // A backpack with room for 4 takes 4 and leaves 36 where the stack lay, its chunk to be saved again.
    vm::Backpack& backpack = player.GetBackpack();
    for (int slot = 0; backpack.GetFreeId() >= 0; ++slot) {
        auto filler = vm::ItemSet::GetItemClone(slot == 0 ? vm::ItemId::Cobblestone : vm::ItemId::Dirt, 0);
        filler->SetStackCount(slot == 0 ? 60 : 64);
        backpack.AddItem(filler, -1, false);
    }
    chunk->TakeChanged();
    player.Teleport(glm::vec3(x + 1.5f, ground + 3.0f, z));
    // A periodic save may take the mark between two frames, so it is watched frame by frame.
    bool marked = false;
    ASSERT_TRUE(driver.StepUntil(
        [&] {
            marked = marked || chunk->IsChanged();
            return survivor->StackCount() < 40;
        },
        120));
    for (int frame = 0; frame < 10; ++frame) {
        driver.Step();
        marked = marked || chunk->IsChanged();
    }
    EXPECT_EQ(survivor->StackCount(), 36);
    EXPECT_EQ(backpack.ItemAvailable(vm::ItemId::Cobblestone), 64);
    EXPECT_TRUE(marked);
    EXPECT_TRUE(chunk->HasItem(*survivor));
    player.SetLook(player.Yaw(), -75);
    driver.Step(5);
    driver.Screenshot("drop-left-on-ground");
}

TEST(DropPlayTest, AnItemWalledInStaysWhereItIsAndOneShovedOverAColumnBorderJoinsThatColumn) {
    DropWorld w;
    auto& driver = w.driver;
    vm::PlayerClient& player = *w.player;
    const vm::World& world = player.GetWorld();
    const glm::vec3 feet = player.Position();
    // A cell on the east edge of its column, three above the ground, boxed in by stone on every side.
    const int x = (static_cast<int>(std::round(feet.x)) + 4) | 15,
              z = static_cast<int>(std::round(feet.z)) + 4;
    const vm::Vector3i cell(x, Ground(world, x, z) + 3, z);
    const vm::BlockData stone(vm::ItemId::Stone, 0), air = vm::BlockDatas::AirBlock;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dz = -1; dz <= 1; ++dz) {
                if (dx != 0 || dy != 0 || dz != 0) Place(cell + vm::Vector3i(dx, dy, dz), stone);
            }
        }
    }
    vm::Chunk* home = world.GetChunk(x, z);
    const vm::Vector3i free = cell + vm::Vector3i(1, -1, -1);
    vm::Chunk* next = world.GetChunk(free.x, free.z);
    ASSERT_TRUE(home != nullptr && next != nullptr && home != next);
    const auto item =
        Drops().Drop(glm::vec3(cell.x, cell.y, cell.z), vm::Item(5, vm::ItemId::Cobblestone, 0, true));
    ASSERT_TRUE(driver.StepUntil([&] { return vm::Utils::ToV3i(item->ItemPosition()) == cell; }, 60));
    driver.Step(10);
    ASSERT_TRUE(home->HasItem(*item));

    // Stone set into its cell with no air anywhere around leaves it where it is.
    Place(cell, stone);
    driver.Step(20);
    EXPECT_EQ(vm::Utils::ToV3i(item->ItemPosition()), cell);
    EXPECT_TRUE(home->HasItem(*item));
    const auto listed = Drops().Items();
    EXPECT_NE(std::find(listed.begin(), listed.end(), item), listed.end());

    // With one free cell, in the next column, it is shoved there and moves to that column's list.
    Place(free, air);
    Place(cell, air);
    Place(cell, stone);
    EXPECT_TRUE(driver.StepUntil([&] { return vm::Utils::ToV3i(item->ItemPosition()) == free; }, 60));
    EXPECT_TRUE(next->HasItem(*item));
    EXPECT_FALSE(home->HasItem(*item));
}

}  // namespace
}  // namespace play
