#include "../tileentities/TileEntityTestSupport.h"

#include "core/io/FileWrite.h"
#include "core/services/NetworkRole.h"
#include "engine/platform/SettingsStore.h"
#include "gameplay/building/Blueprint.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/portals/PortalManager.h"
#include "generation/population/BiomeIds.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "services/CoinsController.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace vm {
namespace {

using test::TileWorld;

std::vector<std::uint8_t> LittleInts(std::initializer_list<std::int32_t> values) {
    std::vector<std::uint8_t> out;
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return out;
}

TEST(BlueprintFile, HoldsSizesCellsAndRecordsAndRefusesWhatDoesNotAddUp) {
    Blueprint one;
    one.SetCells({1, 1, 1}, {BlockData(ItemId::Stone, 3, Direction::East)});
    const auto bytes = one.Save();
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12), LittleInts({1, 1, 1}));
    EXPECT_EQ(bytes[12], static_cast<std::uint8_t>(ItemId::Stone));
    EXPECT_EQ(bytes[14], 3);
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[19], 0);
    const auto back = Blueprint::FromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Save(), bytes);
    EXPECT_FALSE(back->AdditionalData());

    Blueprint wall;
    wall.SetCells({2, 1, 3}, std::vector<BlockData>(6, BlockData(ItemId::Cobblestone, 0)));
    EXPECT_EQ(wall.Save().size(), 60u);

    // What a file or a peer may lie about in its sizes: each is refused whole, nothing is allocated for it.
    auto withCells = [](std::initializer_list<std::int32_t> sizes, std::size_t cells) {
        auto b = LittleInts(sizes);
        b.resize(b.size() + 8 * cells, 0);
        return b;
    };
    auto trailing = withCells({1, 1, 1}, 1);
    const auto longBlock = LittleInts({40});
    trailing.insert(trailing.end(), longBlock.begin(), longBlock.end());
    trailing.resize(trailing.size() + 10, 7);
    auto negativeBlock = withCells({1, 1, 1}, 1);
    const auto minus = LittleInts({-3});
    negativeBlock.insert(negativeBlock.end(), minus.begin(), minus.end());
    auto stub = withCells({1, 1, 1}, 1);
    stub.push_back(1);
    const std::vector<std::vector<std::uint8_t>> lies = {
        {},                                      // empty
        withCells({2, 1, 3}, 5),                 // cut inside the cells
        withCells({-1, 1, 1}, 1),                // a negative size
        withCells({0, 4, 4}, 0),                 // an empty box
        withCells({100000, 100000, 100000}, 2),  // far more cells than bytes
        negativeBlock,                           // a negative block length
        stub,                                    // a cut block length
    };
    for (size_t i = 0; i < lies.size(); ++i) {
        std::string why;
        EXPECT_FALSE(Blueprint::FromBytes(lies[i], &why)) << i;
        EXPECT_FALSE(why.empty()) << i;
    }
    // A tile-entity block cut short keeps the blueprint, with the bytes that are there.
    const auto cut = Blueprint::FromBytes(trailing);
    ASSERT_TRUE(cut);
    ASSERT_TRUE(cut->AdditionalData());
    EXPECT_EQ(cut->AdditionalData()->size(), 10u);
    EXPECT_EQ(cut->Items().size(), 1u);
}

TEST(BlueprintFile, AUserFolderListsEveryGoodFileAndSkipsTheBadOnes) {
    const vm::test::TempFolder temp("vellmark-bp-list");
    const std::filesystem::path& folder = temp.Path();
    Blueprint b;
    b.SetCells({1, 2, 1}, {BlockData(ItemId::Stone, 0), BlockData(ItemId::Glass, 0)});
    auto good = b.Save();
    ASSERT_TRUE(WriteFileAtomically(folder / "Alpha.bp", good));
    ASSERT_TRUE(WriteFileAtomically(folder / "Omega.bp", good));
    auto cut = good;
    cut.resize(cut.size() - 3);
    ASSERT_TRUE(WriteFileAtomically(folder / "Cut.bp", cut));
    auto lying = good;
    lying[0] = 0xFF;
    lying[1] = 0xFF;
    ASSERT_TRUE(WriteFileAtomically(folder / "Lying.bp", lying));
    {
        std::ofstream huge(folder / "Huge.bp", std::ios::binary);
        huge.seekp(static_cast<std::streamoff>(Blueprint::kMaxFileBytes) + 16);
        huge.put(0);
    }
    ASSERT_TRUE(WriteFileAtomically(folder / "notes.txt", std::string_view("not a blueprint")));

    const auto listed = LoadUserBlueprints(folder);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Name(), "Alpha");
    EXPECT_EQ(listed[1].Name(), "Omega");
    EXPECT_TRUE(listed[0].IsUser());
    EXPECT_EQ(listed[0].Uid(), "User");
    EXPECT_EQ(listed[1].Size(), (Vector3i{1, 2, 1}));

    // Deleting a listed blueprint takes its file and leaves its picture; a second delete finds nothing.
    ASSERT_TRUE(WriteFileAtomically(folder / "Alpha.bp.png", std::string_view("picture")));
    EXPECT_TRUE(Blueprint::Exists(folder, "Alpha"));
    EXPECT_FALSE(Blueprint::Exists(folder, "Alpha.bp")) << "the name is given without its ending";
    EXPECT_TRUE(listed[0].DeleteFile());
    EXPECT_FALSE(Blueprint::Exists(folder, "Alpha"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Alpha.bp"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Alpha.bp.png"));
    EXPECT_FALSE(listed[0].DeleteFile());
    EXPECT_FALSE(b.DeleteFile()) << "a blueprint read from no file has none to delete";
    EXPECT_EQ(LoadUserBlueprints(folder).size(), 1u);
}

TEST(BlueprintBuilding, ATurnedBuildCoversItsBoxAndLeavesThePlayersCells) {
    TileWorld w;
    const int y = test::kGround + 1;
    Blueprint b;
    std::vector<BlockData> cells(6, BlockData(ItemId::Wooden_Planks, 0));
    b.SetCells({2, 1, 3}, cells);
    const Vector3i p{10, y, 10};
    const auto box = b.Box(p, BlueprintRotation::Degree90);
    EXPECT_EQ(box.corner, (Vector3i{10, y, 9}));
    EXPECT_EQ(box.size, (Vector3i{3, 1, 2}));
    EXPECT_EQ(b.BuildInstant(w.fixture.world, &w.tiles, p, BlueprintRotation::Degree90), 6);
    for (int x = 9; x <= 13; ++x)
        for (int z = 8; z <= 11; ++z) {
            const bool inside = x >= 10 && x <= 12 && z >= 9 && z <= 10;
            EXPECT_EQ(w.Cell({x, y, z}).GetItemId(), inside ? ItemId::Wooden_Planks : ItemId::Air)
                << x << " " << z;
        }

    // A player inside a wall keeps the two cells of its body.
    Blueprint column;
    column.SetCells({1, 3, 1}, std::vector<BlockData>(3, BlockData(ItemId::Stone, 0)));
    const Vector3i feet{4, y, 4};
    const Vector3i players[] = {feet};
    EXPECT_EQ(column.BuildInstant(w.fixture.world, &w.tiles, feet, BlueprintRotation::Degree0, players), 1);
    EXPECT_EQ(w.Cell(feet).GetItemId(), ItemId::Air);
    EXPECT_EQ(w.Cell(feet + Vector3i{0, 1, 0}).GetItemId(), ItemId::Air);
    EXPECT_EQ(w.Cell(feet + Vector3i{0, 2, 0}).GetItemId(), ItemId::Stone);
}

// A device that plays on a host asks the host for its own builds and builds nothing itself; a build
// the host tells it of is built.
TEST(BlueprintBuilding, AJoinedDeviceAsksTheHostAndBuildsOnlyWhatTheHostTellsIt) {
    NetworkServiceLocator::ResetForTest();
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    ASSERT_TRUE(NetworkRole().IsJoinedClient());
    TileWorld w;
    const int y = test::kGround + 1;
    Blueprint b;
    b.SetCells({1, 2, 1}, std::vector<BlockData>(2, BlockData(ItemId::Stone, 0)));
    const Vector3i p{6, y, 6};
    std::vector<std::pair<Vector3i, bool>> asked;
    auto request = Blueprint::HostBuildRequested.Subscribe(
        [&](const Blueprint& sent, const Vector3i& at, bool instant, BlueprintRotation r) {
            EXPECT_EQ(sent.Size(), b.Size());
            EXPECT_EQ(r, BlueprintRotation::Degree90);
            asked.emplace_back(at, instant);
        });
    b.Build(w.fixture.world, p, true, BlueprintRotation::Degree90, {}, false);
    EXPECT_EQ(asked, (std::vector<std::pair<Vector3i, bool>>{{p, true}}));
    EXPECT_EQ(w.Cell(p).GetItemId(), ItemId::Air);
    b.Build(w.fixture.world, p, true, BlueprintRotation::Degree90, {}, true);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(w.Cell(p).GetItemId(), ItemId::Stone);
    EXPECT_EQ(w.Cell(p + Vector3i{0, 1, 0}).GetItemId(), ItemId::Stone);
    NetworkServiceLocator::ResetForTest();
    EXPECT_FALSE(NetworkRole().IsJoinedClient());
}

/// The drops asked for, by kind and count.
struct RecordedDrops final : DropManagerBase {
    std::map<ItemId, int> dropped;
    explicit RecordedDrops(World& world) : DropManagerBase(world, nullptr, DropSet()) {}
    void DropItem(const Vector3i&, const ItemPtr& item) override {
        dropped[item->ItemId()] += item->StackCount();
    }
    void DropItem(const Vector3i&, ItemId id, std::uint8_t, bool, bool, const IPlayer*,
                  std::uint8_t) override {
        ++dropped[id];
    }
};

// Whatever a build or a site covers goes as digging would take it: no entity stays registered under
// the new cells, what a chest, furnace or frame held drops, and so does the block itself.
TEST(BlueprintBuilding, WhatABuildCoversGoesAsDiggingTakesItAndNoEntityStaysUnderIt) {
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "a site" : "an instant build");
        TileWorld w;
        const int y = test::kGround + 1;
        const auto at =
            test::PlaceStatefulTiles(w, ItemId::Furnace, ItemId::Standing_Sign, EntityId::Skeleton);
        const Vector3i enchanting{3, y, 12}, anvil{4, y, 12}, table{5, y, 12};
        for (const auto& [cell, kind] :
             {std::pair{enchanting, ItemId::Enchantment_Table}, std::pair{anvil, ItemId::Anvil},
              std::pair{table, ItemId::Crafting_Table}}) {
            w.Put(cell, BlockData(kind, 0, Direction::South));
            ASSERT_TRUE(w.tiles.RegisterTileEntity(kind, cell, w.Cell(cell)));
        }
        w.tiles.GetChest(at.chestA)->AddItem(ItemSet::GetItemClone(ItemId::Diamond, 0), -1, false);
        w.tiles.GetFurnace(at.furnace)
            ->Init(ItemSet::GetItemClone(ItemId::Cobblestone, 0), ItemSet::GetItemClone(ItemId::Coal, 0),
                   nullptr, nullptr, 900, 120, 4321);
        w.tiles.GetItemFrame(at.frame)->SetItem(ItemSet::GetItemClone(ItemId::Torch, 0));
        w.RunQueue();

        Blueprint floor;
        floor.SetCells({14, 1, 14}, std::vector<BlockData>(14 * 14, BlockData(ItemId::Glass, 0)));
        RecordedDrops drops(w.fixture.world);
        if (manual)
            floor.BuildManual(w.fixture.world, &w.tiles, {0, y, 0}, BlueprintRotation::Degree0, {}, nullptr,
                              &drops);
        else
            floor.BuildInstant(w.fixture.world, &w.tiles, {0, y, 0}, BlueprintRotation::Degree0, {}, nullptr,
                               &drops);
        w.RunQueue();

        EXPECT_FALSE(w.tiles.GetChest(at.chestA));
        EXPECT_FALSE(w.tiles.GetChest(at.chestB));
        EXPECT_FALSE(w.tiles.GetFurnace(at.furnace));
        EXPECT_FALSE(w.tiles.GetSign(at.sign));
        EXPECT_FALSE(w.tiles.GetItemFrame(at.frame));
        EXPECT_FALSE(w.tiles.GetMobSpawner(at.spawner));
        EXPECT_FALSE(w.tiles.GetEnchantmentTable(enchanting));
        EXPECT_FALSE(w.tiles.GetAnvil(anvil));
        EXPECT_FALSE(w.tiles.GetCraftingTable(table));
        // What they held, and the blocks as digging with a bare hand gives them.
        EXPECT_EQ(drops.dropped[ItemId::Diamond], 1);
        EXPECT_EQ(drops.dropped[ItemId::Cobblestone], 1);
        EXPECT_EQ(drops.dropped[ItemId::Coal], 1);
        EXPECT_EQ(drops.dropped[ItemId::Torch], 1);
        EXPECT_EQ(drops.dropped[ItemId::Chest], 2);
        EXPECT_EQ(drops.dropped[ItemId::Crafting_Table], 1);
        EXPECT_EQ(drops.dropped.count(ItemId::Glass), 0u) << "the air it filled gave nothing";
    }
}

// On a shared world's protected spawn a blueprint lays nothing, and one that reaches into it is not
// for the world to take.
TEST(BlueprintBuilding, TheProtectedSpawnKeepsItsCellsAndABoxThatReachesItMayNotBeLaid) {
    TileWorld w;
    const int y = test::kGround + 1;
    w.fixture.world.SetProtectedSpawn([] { return Vector3i(0, 70, 0); });
    Blueprint row;
    row.SetCells({10, 1, 1}, std::vector<BlockData>(10, BlockData(ItemId::Stone, 0)));
    EXPECT_FALSE(row.MayLay(w.fixture.world, {2, y, 3}, BlueprintRotation::Degree0)) << "x 2..11 reaches x 6";
    EXPECT_FALSE(row.MayLay(w.fixture.world, {12, y, 3}, BlueprintRotation::Degree180)) << "x 3..12";
    EXPECT_TRUE(row.MayLay(w.fixture.world, {16, y, 3}, BlueprintRotation::Degree180)) << "x 7..16";
    EXPECT_TRUE(row.MayLay(w.fixture.world, {7, y, 3}, BlueprintRotation::Degree0));
    EXPECT_TRUE(row.MayLay(w.fixture.world, {2, y, 7}, BlueprintRotation::Degree0));
    EXPECT_EQ(row.BuildInstant(w.fixture.world, &w.tiles, {2, y, 3}, BlueprintRotation::Degree0), 5);
    for (int x = 2; x <= 11; ++x)
        EXPECT_EQ(w.Cell({x, y, 3}).GetItemId(), x >= 7 ? ItemId::Stone : ItemId::Air) << x;
}

// A build that takes a block of a lit portal's ring, or a cell of its inside, puts the whole portal out:
// no portal is left standing in a broken ring, and the world forgets it.
TEST(BlueprintBuilding, ABuildOverAPortalsRingOrInsidePutsThePortalOut) {
    const int y = test::kGround + 2;
    for (const Vector3i& taken : {Vector3i{3, y + 1, 4}, Vector3i{1, y, 4}}) {
        TileWorld w;
        std::vector<PortalData> known;
        PortalManager portals(w.fixture.world, &known, false);
        // A ring four wide and five high along x, its inside x 1..2 from `y`.
        for (int x = 0; x <= 3; ++x)
            for (int dy = -1; dy <= 3; ++dy)
                if (x == 0 || x == 3 || dy == -1 || dy == 3)
                    w.Put({x, y + dy, 4}, BlockData(ItemId::Obsidian, 0));
        portals.CreateNetherPortal({1, y, 4});
        ASSERT_EQ(known.size(), 1u);
        ASSERT_EQ(w.Cell({2, y + 2, 4}).GetItemId(), ItemId::Portal);

        Blueprint stone;
        stone.SetCells({1, 1, 1}, {BlockData(ItemId::Stone, 0)});
        for (const bool manual : {false, true}) {
            if (manual) {
                stone.BuildManual(w.fixture.world, &w.tiles, taken, BlueprintRotation::Degree0, {}, &portals);
            } else {
                stone.BuildInstant(w.fixture.world, &w.tiles, taken, BlueprintRotation::Degree0, {},
                                   &portals);
            }
            EXPECT_TRUE(known.empty()) << taken.x << "," << taken.y;
            for (int x = 1; x <= 2; ++x)
                for (int dy = 0; dy <= 2; ++dy)
                    EXPECT_NE(w.Cell({x, y + dy, 4}).GetItemId(), ItemId::Portal) << x << "," << dy;
            // Lit again for the manual build.
            w.Put(taken, taken.x == 3 ? BlockData(ItemId::Obsidian, 0) : BlockDatas::AirBlock);
            portals.CreateNetherPortal({1, y, 4});
            ASSERT_EQ(known.size(), 1u);
        }
    }
}

TEST(BlueprintCapture, ATurnedCaptureBuildsBackWithItsDoorChestAndSignButNotWhatMustNotBeCopied) {
    TileWorld w;
    const int y = test::kGround + 1;
    // A little room at x 0..3, z 0..4.
    const Vector3i chest{1, y, 1}, sign{2, y, 3}, door{0, y, 2}, furnace{3, y, 1}, water{2, y, 1};
    w.Put(chest, BlockData(ItemId::Chest, 0, Direction::North));
    ASSERT_TRUE(w.tiles.RegisterTileEntity(ItemId::Chest, chest, w.Cell(chest)));
    w.tiles.GetChest(chest)->AddItem(ItemSet::GetItemClone(ItemId::Diamond, 0), -1, false);
    w.Put(sign, BlockData(ItemId::Standing_Sign, 0, Direction::East, 15, 15, Direction::None, 0b0011));
    ASSERT_TRUE(w.tiles.RegisterTileEntity(ItemId::Standing_Sign, sign, w.Cell(sign)));
    w.tiles.GetSign(sign)->Init("welcome");
    ASSERT_TRUE(w.tiles.GetDoorManager().BuildDoor(ItemId::Wooden_door, door, Direction::West));
    w.tiles.GetDoorManager().RegisterEntity(door);
    w.Put(furnace, BlockData(ItemId::Burning_Furnace, 0, Direction::South));
    w.Put(water, BlockData(ItemId::Flowing_Water, 0));
    // A second sign with no entity of its own: the records after it still meet their cells.
    const Vector3i bare{1, y, 3};
    w.Put(bare, BlockData(ItemId::Standing_Sign, 0, Direction::East));
    w.RunQueue();

    Blueprint room;
    const Vector3i from{0, y, 4};  // a quarter turn: the box runs x 0..3 and z 1..4 from this corner
    room.Take(w.fixture.world, &w.tiles, from, {4, 2, 4}, BlueprintRotation::Degree90);
    ASSERT_TRUE(room.AdditionalData());
    const auto saved = room.Save();
    const auto loaded = Blueprint::FromBytes(saved);
    ASSERT_TRUE(loaded);

    // Built back with the same turn beside the original, every cell lands as it was there.
    const Vector3i to{from.x + 8, y, from.z};
    loaded->BuildInstant(w.fixture.world, &w.tiles, to, BlueprintRotation::Degree90);
    w.RunQueue();
    const Vector3i shift{8, 0, 0};
    EXPECT_EQ(w.Cell(chest + shift).GetItemId(), ItemId::Chest);
    EXPECT_EQ(w.Cell(chest + shift).FaceDirection(), Direction::North);
    auto copy = w.tiles.GetChest(chest + shift);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->GetItems().empty()) << "a chest is copied without its contents";
    EXPECT_EQ(w.Cell(furnace + shift).GetItemId(), ItemId::Furnace);
    EXPECT_EQ(w.Cell(water + shift).GetItemId(), ItemId::Air);
    EXPECT_EQ(w.Cell(door + shift).GetItemId(), ItemId::Wooden_door);
    EXPECT_EQ(w.Cell(door + shift + Vector3i{0, 1, 0}).GetItemId(), ItemId::Wooden_door);
    EXPECT_TRUE(w.tiles.GetDoorManager().GetEntity(door + shift));
    const BlockData signCell = w.Cell(sign + shift);
    EXPECT_EQ(signCell.FaceDirection(), Direction::East);
    EXPECT_EQ(signCell.AdditionalData() & 15, 0b0011);
    auto signCopy = std::dynamic_pointer_cast<Sign>(w.tiles.GetSignManager().GetEntity(sign + shift));
    ASSERT_TRUE(signCopy);
    EXPECT_EQ(signCopy->Text(), "welcome");
}

TEST(BlueprintCapture, OnlyBedsAndDoorsAreCorrectedAsTwoCells) {
    for (ItemId one : {ItemId::Stone, ItemId::Chest, ItemId::Standing_Sign, ItemId::Air})
        EXPECT_EQ(Blueprint::TwoCellCorrection(one), nullptr) << static_cast<int>(one);
    TileWorld w;
    const Vector3i door{3, test::kGround + 1, 3};
    ASSERT_TRUE(w.tiles.GetDoorManager().BuildDoor(ItemId::Iron_Door, door, Direction::South));
    const auto correct = Blueprint::TwoCellCorrection(ItemId::Iron_Door);
    ASSERT_NE(correct, nullptr);
    // From either half the door names its bottom and its top.
    for (const Vector3i& half : {door, door + Vector3i{0, 1, 0}}) {
        Vector3i first = half, second = half;
        correct(w.Cell(half), first, second);
        EXPECT_EQ(first, door) << half.y;
        EXPECT_EQ(second, door + Vector3i(0, 1, 0)) << half.y;
    }
    EXPECT_NE(Blueprint::TwoCellCorrection(ItemId::Bed), nullptr);
}

TEST(BlueprintPlacing, PricesGroundFillingGhostClearingAndTheCache) {
    Blueprint b;
    std::vector<BlockData> cells(150, BlockDatas::AirBlock);
    for (int i = 0; i < 120; ++i) cells[i] = BlockData(i % 2 ? ItemId::Flowing_Water : ItemId::Stone, 0);
    b.SetCells({5, 6, 5}, cells);
    EXPECT_EQ(b.GetSolidBlocksCount(), 120);
    EXPECT_EQ(Blueprint::CalculateInstantPlacePrice(b, false), 170);
    EXPECT_EQ(Blueprint::CalculateInstantPlacePrice(b, true), 50);

    // The ground row under a 3 x 2 footprint: holes are filled with the biome's ground, stone stays, and
    // the cell of a player standing there stays open.
    TileWorld w;
    const int y = test::kGround + 1;
    Chunk& chunk = w.fixture.At(0, 0);
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) chunk.SetBiomes(x, z, static_cast<uint8_t>(gen::BiomeId::Desert));
    const Vector3i p{2, y + 1, 2};
    w.Put({3, y, 2}, BlockData(ItemId::Shrub, 0));
    w.Put({4, y, 3}, BlockData(ItemId::Stone, 0));
    Blueprint slab;
    slab.SetCells({3, 1, 2}, std::vector<BlockData>(6, BlockData(ItemId::Wooden_Planks, 0)));
    const Vector3i players[] = {{2, y - 1, 3}};  // its head is in the row
    slab.FillBasement(w.fixture.world, p, BlueprintRotation::Degree0, players);
    EXPECT_EQ(w.Cell({2, y, 2}).GetItemId(), ItemId::Sand);
    EXPECT_EQ(w.Cell({3, y, 2}).GetItemId(), ItemId::Sand);
    EXPECT_EQ(w.Cell({4, y, 3}).GetItemId(), ItemId::Stone);
    EXPECT_EQ(w.Cell({2, y, 3}).GetItemId(), ItemId::Air);
    EXPECT_EQ(w.Cell({5, y, 2}).GetItemId(), ItemId::Air) << "outside the footprint";

    // Ghosts of a box go, built cells stay; a ghost made ordinary stays too.
    BlockData ghost(ItemId::Glass, 0);
    ghost.SetIsBlueprint(true);
    w.Put({8, y, 8}, ghost);
    w.Put({8, y, 9}, ghost);
    w.Put({9, y, 8}, BlockData(ItemId::Glass, 0));
    Blueprint::ClearBlueprintFlags(w.fixture.world, {8, y, 9});
    Blueprint::EraceBlueprintBlocks(w.fixture.world, {8, y, 8}, {2, 1, 2});
    EXPECT_EQ(w.Cell({8, y, 8}).InnerItemId(), ItemId::Air);
    EXPECT_EQ(w.Cell({8, y, 9}).GetItemId(), ItemId::Glass);
    EXPECT_EQ(w.Cell({9, y, 8}).GetItemId(), ItemId::Glass);

    // The cache keeps the first blueprint under an id and finds built-in files by a part of their name.
    const vm::test::TempFolder temp("vellmark-bp-cache");
    const std::filesystem::path& folder = temp.Path();
    ASSERT_TRUE(WriteFileAtomically(folder / "House_2.bytes", slab.Save()));
    BlueprintCache cache(folder);
    EXPECT_TRUE(cache.Contains("House"));
    EXPECT_FALSE(cache.Contains("Tower"));
    const Blueprint* house = cache.TryGetValue("House");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->Size(), (Vector3i{3, 1, 2}));
    EXPECT_FALSE(cache.Add("House", b.Save()));
    EXPECT_EQ(cache.TryGetValue("House")->Size(), (Vector3i{3, 1, 2}));
    EXPECT_FALSE(cache.Add("Peer", std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(cache.Add("Peer", b.Save()));
    cache.AddSended("Mine");
    EXPECT_TRUE(cache.IsSent("Mine"));
    cache.Clear();
    EXPECT_FALSE(cache.IsSent("Mine"));
    EXPECT_FALSE(cache.Contains("Peer"));

    // A priced blueprint is to be bought until it is, and stays bought; a free one never is.
    {
        engine::SettingsStore settings(folder / "settings.json",
                                       [](const std::filesystem::path& f, std::string_view t) {
                                           return WriteFileAtomically(f, t).error;
                                       });
        Blueprint shop;
        shop.SetUid("Building_03");
        EXPECT_FALSE(shop.NeedToBuy(settings));
        shop.SetPrice(400);
        EXPECT_TRUE(shop.NeedToBuy(settings));
        shop.MarkPurchased(settings);
        EXPECT_FALSE(shop.NeedToBuy(settings));

        // The coin service's answer buys only the blueprint it names.
        Blueprint next;
        next.SetUid("Building_04");
        next.SetPrice(400);
        EXPECT_FALSE(next.UpdateStateOnBlueprintBought("Building_03", &settings));
        EXPECT_TRUE(next.NeedToBuy(settings));
        EXPECT_TRUE(next.UpdateStateOnBlueprintBought("Building_04", &settings));
        EXPECT_FALSE(next.NeedToBuy(settings));

        // Without the coins for it, buying opens the coin store and waits for no answer.
        CoinsController coins(nullptr, nullptr);
        int storeOpened = 0;
        auto store = coins.OpenCoinsShop.Subscribe([&] { ++storeOpened; });
        Blueprint dear;
        dear.SetUid("Building_06");
        dear.SetPrice(400);
        engine::Connection waiting;
        bool bought = false;
        dear.Purchase(coins, &settings, waiting, [&] { bought = true; });
        EXPECT_EQ(storeOpened, 1);
        EXPECT_FALSE(waiting.Connected());
        coins.BlueprintBought.Raise("Building_06");
        EXPECT_FALSE(bought);
        EXPECT_TRUE(dear.NeedToBuy(settings));
    }
}

TEST(BlueprintBuilding, AManualSiteShowsItsBottomLayerAndEachPaidBlockRevealsItsNeighbours) {
    TileWorld w;
    const int y = test::kGround + 1;
    // A wall two wide and three high, stairs at its bottom left.
    Blueprint wall;
    std::vector<BlockData> cells(6, BlockData(ItemId::Stone, 0));
    cells[0] = BlockData(ItemId::Oak_Wood_Stairs, 3, Direction::East);
    wall.SetCells({2, 3, 1}, cells);
    const Vector3i p{4, y, 4};
    const auto box = wall.BuildManual(w.fixture.world, &w.tiles, p, BlueprintRotation::Degree0);
    EXPECT_EQ(box.corner, p);
    const Vector3i stairs = p, stone = p + Vector3i{1, 0, 0}, above = p + Vector3i{1, 1, 0};
    EXPECT_TRUE(w.Cell(stairs).IsVisibleBlueprint());
    EXPECT_TRUE(w.Cell(stone).IsVisibleBlueprint());
    EXPECT_TRUE(w.Cell(above).IsInvisibleBlueprint());
    EXPECT_EQ(w.Cell(above).GetItemId(), ItemId::Air) << "a ghost is no block yet";

    // A hidden ghost cannot be built; a shown one costs one matching item in survival.
    Backpack bag([] { return GameType::Survival; });
    using R = Blueprint::GhostRefusal;
    EXPECT_EQ(Blueprint::BuildBlock(w.fixture.world, &w.tiles, &bag, above), R::Hidden);
    EXPECT_EQ(Blueprint::BuildBlock(w.fixture.world, &w.tiles, &bag, stone), R::NotEnoughResources);
    auto stack = ItemSet::GetItemClone(ItemId::Stone, 0);
    stack->SetStackCount(1);
    bag.AddItem(stack, -1, false);
    EXPECT_EQ(Blueprint::BuildBlock(w.fixture.world, &w.tiles, &bag, stone), R::None);
    EXPECT_EQ(w.Cell(stone).GetItemId(), ItemId::Stone);
    EXPECT_FALSE(w.Cell(stone).IsBlueprint());
    EXPECT_TRUE(bag.GetItems().empty());
    EXPECT_TRUE(w.Cell(above).IsVisibleBlueprint()) << "the ghost above is shown";
    // Stairs standing any way are paid with plain stairs.
    auto plain = ItemSet::GetItemClone(ItemId::Oak_Wood_Stairs, 0);
    plain->SetStackCount(2);
    bag.AddItem(plain, -1, false);
    EXPECT_EQ(Blueprint::BuildBlock(w.fixture.world, &w.tiles, &bag, stairs), R::None);
    EXPECT_EQ(w.Cell(stairs).DecorId(), 3);
    EXPECT_EQ(bag.GetItemCount(ItemId::Oak_Wood_Stairs, 0, true), 1);
    // In creative nothing is paid; a player's body is never built over.
    const Vector3i players[] = {above + Vector3i{0, -1, 0}};
    EXPECT_EQ(Blueprint::BuildBlock(w.fixture.world, &w.tiles, nullptr, above, players), R::PlayerThere);
    EXPECT_EQ(Blueprint::BuildBlock(w.fixture.world, &w.tiles, nullptr, above), R::None);
    EXPECT_EQ(w.Cell(above).GetItemId(), ItemId::Stone);
}

}  // namespace
}  // namespace vm
