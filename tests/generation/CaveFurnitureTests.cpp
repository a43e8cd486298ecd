#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "../gameplay/crafting/CraftingTestSupport.h"
#include "GenerationFixture.h"
#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "engine/base/Log.h"
#include "gameplay/items/ItemSet.h"
#include "generation/ColumnBuffer.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/CaveGenerator.h"

namespace vm::gen {

namespace {

/// An empty column of air with nothing beside it.
std::unique_ptr<ColumnBuffer> AirColumn() {
    ColumnBuffer::Map flat{};
    std::array<BiomeId, 256> biomes{};
    biomes.fill(BiomeId::Default);
    return std::make_unique<ColumnBuffer>(Chunk2i{{0, 0}, DimensionType::Upper}, flat, flat, flat, biomes);
}

}  // namespace

TEST(CaveFurniture, ChestsSettleOnTheFloorAndFaceTheirFirstAirSide) {
    EXPECT_EQ(CaveGenerator::GetSpawnerCoords(4), (Vector3i{4, 2, 3}));
    EXPECT_EQ(CaveGenerator::GetChestCoords(5), (Vector3i{2, 3, 7}));
    EXPECT_EQ(CaveGenerator::GetMushroomCoords(3)[1], (Vector3i{2, 2, 5}));
    EXPECT_THROW(CaveGenerator::GetChestCoords(2), std::out_of_range);
    EXPECT_THROW(CaveGenerator::GetSpawnerCoords(6), std::out_of_range);

    auto c = AirColumn();
    const BlockData stone(ItemId::Stone, 0);
    // Nothing within five cells below: the chest stays; a floor right below: it stays too.
    EXPECT_EQ(CaveGenerator::GetCorrectedPos(*c, {5, 40, 5}).y, 40);
    c->SetBlock(5, 39, 5, stone);
    EXPECT_EQ(CaveGenerator::GetCorrectedPos(*c, {5, 40, 5}).y, 40);
    // The first floor three cells down: the chest drops two cells.
    c->SetBlock(6, 37, 6, stone);
    EXPECT_EQ(CaveGenerator::GetCorrectedPos(*c, {6, 40, 6}).y, 38);
    // Below height 0 is the solid void.
    EXPECT_EQ(CaveGenerator::GetCorrectedPos(*c, {7, 2, 7}).y, 0);

    // Air on both x sides: East wins; walled in: South.
    EXPECT_EQ(CaveGenerator::GetChestDirection(*c, {8, 50, 8}), Direction::East);
    for (const Vector3i& side : {Vector3i{9, 50, 8}, Vector3i{7, 50, 8}, Vector3i{8, 50, 9}})
        c->SetBlock(side.x, side.y, side.z, stone);
    EXPECT_EQ(CaveGenerator::GetChestDirection(*c, {8, 50, 8}), Direction::South);
    c->SetBlock(8, 50, 7, stone);
    EXPECT_EQ(CaveGenerator::GetChestDirection(*c, {8, 50, 8}), Direction::South);
    c->SetBlock(8, 50, 9, BlockDatas::AirBlock);
    EXPECT_EQ(CaveGenerator::GetChestDirection(*c, {8, 50, 8}), Direction::North);
    // A side in a column that is not there does not count, however open it would be.
    c->SetBlock(14, 50, 3, stone);
    c->SetBlock(15, 50, 2, stone);
    EXPECT_EQ(CaveGenerator::GetChestDirection(*c, {15, 50, 3}), Direction::North);
}

TEST(CaveFurniture, LootIsEmptyOrEndsInDiamondsAndSpawnersNeverHoldACreeper) {
    test::GameRecipes();
    int empty = 0, filled = 0;
    std::set<EntityId> mobs;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        RandomManager random = RandomManager::WithSeed(seed);
        const auto items = CaveGenerator::GetCeneratedChestItems(random);
        mobs.insert(CaveGenerator::GetMobToSpawn(random));
        if (items.empty()) {
            ++empty;
            continue;
        }
        ++filled;
        ASSERT_LE(items.size(), 11u);
        EXPECT_EQ(items.back()->ItemId(), ItemId::Diamond);
        EXPECT_GE(items.back()->StackCount(), 10);
        for (size_t i = 0; i + 1 < items.size(); ++i) {
            const Item& item = *items[i];
            if (item.MaxStackCount() == 1) {
                EXPECT_EQ(item.StackCount(), 1) << static_cast<int>(item.ItemId());
            } else {
                EXPECT_GE(item.StackCount(), item.MaxStackCount() / 4);
                EXPECT_LT(item.StackCount(), item.MaxStackCount() / 2);
            }
        }
    }
    // Ten draws of one in three leave a chest empty about once in sixty.
    EXPECT_GT(empty, 0);
    EXPECT_GT(filled, 250);
    EXPECT_EQ(mobs, (std::set<EntityId>{EntityId::Skeleton, EntityId::Spider, EntityId::Zombie}));
}

TEST(CaveFurniture, GeneratedCavesHoldChestsAndSpawners) {
    auto world = testing::MakeWorld(7);
    int chests = 0, spawners = 0;
    for (int i = 0; i < 40 && (chests == 0 || spawners == 0); ++i)
        for (int j = 0; j < 40; ++j) {
            auto column = world->GenerateColumn({{512 + i * 16, 512 + j * 16}, DimensionType::Upper});
            for (int x = 0; x < 16; ++x)
                for (int y = 1; y < 128; ++y)
                    for (int z = 0; z < 16; ++z) {
                        const ItemId id = column->GetBlockId(x, y, z);
                        if (id != ItemId::Chest && id != ItemId::Monster_Spawner) continue;
                        (id == ItemId::Chest ? chests : spawners) += 1;
                        // Underground, on a floor that no cave cut away.
                        EXPECT_LE(y, 60);
                        EXPECT_TRUE(column->IsCollider(column->GetBlock(x, y - 1, z)))
                            << x << " " << y << " " << z;
                    }
        }
    EXPECT_GT(chests, 0);
    EXPECT_GT(spawners, 0);
}

TEST(CaveWorms, TheSixBrushesHaveTheirCellCountsAndAnUnknownBrushIsLoggedAndRefused) {
    auto world = testing::MakeWorld(5);
    const CaveGenerator& caves = world->Biomes().GetCaveGenerator();
    using B = CaveGenerator::BrushType;
    const struct {
        B type;
        int radius;
        size_t cells;
    } kBrushes[] = {{B::Regular, 3, 58}, {B::Regular, 4, 111}, {B::Regular, 5, 231},
                    {B::Rift, 1, 81},    {B::Rift, 2, 400},    {B::Rift, 3, 1127}};
    for (const auto& b : kBrushes) EXPECT_EQ(caves.GetBrush(b.type, b.radius).Points.size(), b.cells);

    std::vector<std::string> lines;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Info) lines.emplace_back(line);
    });
    EXPECT_THROW(caves.GetBrush(B::Rift, 5), std::out_of_range);
    EXPECT_THROW(caves.GetBrush(B::Regular, 2), std::out_of_range);
    engine::SetLogSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"Rift, 5", "Regular, 2"}));
}

TEST(CaveWorms, ALegWhoseLargestStepVanishesEndsTheWorm) {
    const auto plain = CaveGenerator::GetLegDirection(0, 0, 0, false);
    ASSERT_TRUE(plain.valid);
    EXPECT_FLOAT_EQ(plain.x, 1.0f);
    EXPECT_FLOAT_EQ(plain.y, 0.0f);
    EXPECT_FLOAT_EQ(plain.z, 0.5f);
    // cos(pi) + cos(0) and sin(pi) + cos(-pi/2) are nearly 0 and the height step is -1: the largest
    // step is a rounding error, and dividing by it would send the worm far away.
    constexpr float kPi = 3.1415927f;
    EXPECT_FALSE(CaveGenerator::GetLegDirection(kPi, 0, -kPi / 2, false).valid);
    EXPECT_FALSE(CaveGenerator::GetLegDirection(kPi, 0, kPi / 2, true).valid);
    EXPECT_TRUE(CaveGenerator::GetLegDirection(1.0f, 2.0f, 3.0f, true).valid);
}

}  // namespace vm::gen
