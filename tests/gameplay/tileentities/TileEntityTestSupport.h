#pragma once

#include "blocks/BlockDatas.h"
#include "core/stage/StageEvents.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "players/IPlayer.h"
#include "players/model/Backpack.h"
#include "support/PlayerParts.h"
#include "world/WorldFixture.h"

#include "../crafting/CraftingTestSupport.h"

namespace vm::test {

constexpr int kGround = 10;

/// A survival player standing on the ground with a backpack of its own.
struct TestPlayer final : vm::test::PlayerParts {
    glm::vec3 centre{0.5f, kGround + 1 + 0.9f, 0.5f};
    bool burning = false;
    int cancelled = 0;
    vm::Backpack backpack{[] { return GameType::Survival; }};

    glm::vec3 Position() const override { return centre; }
    Vector3i CurrentPosWorld() const override { return Vector3i(centre.x, centre.y - 0.9f, centre.z); }
    glm::vec3 HeadPosition() const override { return centre + glm::vec3(0, 0.72f, 0); }
    Box BodyBox() const override { return Box::Around(centre, {0.6f, 1.8f, 0.6f}); }
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return false; }
    bool IsBurning() const override { return burning; }
    void CancelSleep(bool) override { ++cancelled; }

    ItemPtr Give(ItemId id, int count, std::uint8_t decor = 0) {
        auto stack = ItemSet::GetItemClone(id, decor);
        stack->SetStackCount(count);
        backpack.AddItem(stack, -1, false);
        return backpack.GetItems().back();
    }
};

/// Stone to the ground, air above, the tile entities over it, and a tick clock of its own.
struct TileWorld {
    TileWorld() {
        GameRecipes();
        fixture.threads.StarPool();  // queued main-thread work runs only in a running pool
    }
    ~TileWorld() {
        tiles.UnregisterTileEntities();
        fixture.threads.StopPool();
    }

    WorldFixture fixture{[](int, int y, int) { return y <= kGround ? Stone() : BlockDatas::AirBlock; }, 1};
    StageEvents stage;
    TileEntityManager tiles{&fixture.world, &stage, &GameRecipes()};
    TestPlayer player;

    /// Runs the tasks queued for the main thread (cell swaps, change reports).
    void RunQueue() {
        for (int i = 0; i < 4; ++i) fixture.threads.RunMainThreadQueue(0);
    }
    BlockData Cell(const Vector3i& p) { return fixture.world.GetBlock(p); }
    void Put(const Vector3i& p, const BlockData& cell) { fixture.Write(p.x, p.y, p.z, cell); }
};

/// Where PlaceStatefulTiles puts its tile entities.
struct StatefulTiles {
    Vector3i furnace, chestA, chestB, sign, frame, spawner;
};

/// One tile entity of each kind that keeps state of its own, on the ground of column (0, 0), each
/// registered: a furnace, the two halves of a double chest, a sign, an item frame and a spawner.
inline StatefulTiles PlaceStatefulTiles(TileWorld& w, ItemId furnace, ItemId sign, EntityId spawned) {
    const int y = kGround + 1;
    const StatefulTiles at{{2, y, 2}, {5, y, 5}, {6, y, 5}, {8, y, 8}, {9, y, 9}, {12, y, 3}};
    w.Put(at.furnace, BlockData(furnace, 0, Direction::East));
    w.Put(at.chestA, BlockData(ItemId::Chest, 1, Direction::South));
    w.Put(at.chestB, BlockData(ItemId::Chest, 2, Direction::South));
    w.Put(at.sign, BlockData(sign, 0, Direction::East));
    w.Put(at.frame, BlockData(ItemId::Item_Frame, 0, Direction::North));
    // A spawner's cell names its creature kind in its extra byte.
    w.Put(at.spawner,
          BlockData(ItemId::Monster_Spawner, 0, Direction::South, static_cast<std::uint8_t>(spawned)));
    for (const Vector3i& p : {at.furnace, at.chestA, at.chestB, at.sign, at.frame, at.spawner})
        EXPECT_TRUE(w.tiles.RegisterTileEntity(w.Cell(p).GetItemId(), p, w.Cell(p)));
    return at;
}

}  // namespace vm::test
