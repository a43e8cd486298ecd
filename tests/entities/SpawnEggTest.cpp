/*
 * Checks which creature each egg variant hatches, and that an egg adds one body to the registry
 * and calls back only where its cell has room and its column is loaded.
 */
#include "gameplay/building/SpawnEgg.h"

#include "entities/EntityFixture.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(SpawnEggTest, EachVariantHatchesItsCreatureAndUnknownVariantsHatchChickens) {
    // 12 is the first variant past the list and 255 the largest a std::uint8_t can hold, so both
    // ends of the fallback range are tried.
    const std::pair<int, EntityId> cases[] = {
        {0, EntityId::Chicken},  {1, EntityId::Pig},         {2, EntityId::Cow},
        {3, EntityId::Lion},     {4, EntityId::Sheep},       {5, EntityId::Zombie},
        {6, EntityId::Skeleton}, {7, EntityId::GrizzlyBear}, {8, EntityId::Scorpion},
        {9, EntityId::Creeper},  {10, EntityId::PolarBear},  {11, EntityId::Spider},
        {12, EntityId::Chicken}, {255, EntityId::Chicken},
    };
    for (const auto& [decor, kind] : cases)
        EXPECT_EQ(SpawnEgg::GetEntityId(static_cast<std::uint8_t>(decor)), kind);
}

TEST(SpawnEggTest, AnEggHatchesAtTheCellWhenThereIsRoomAndNotInAColumnThatIsNotLoaded) {
    test::EntityFixture f;
    int hatched = 0;
    SpawnEgg::EggSpawn(f.land.world, f.manager, 2, {3, 11, 4}, [&] { ++hatched; });
    f.manager.RunPendingInsertions();
    ASSERT_EQ(hatched, 1);
    ASSERT_EQ(f.manager.Entities().size(), 1u);
    EXPECT_EQ(f.manager.Entities()[0]->Id(), EntityId::Cow);

    SpawnEgg::EggSpawn(f.land.world, f.manager, 2, {3, 5, 4}, [&] { ++hatched; });     // inside the stone
    SpawnEgg::EggSpawn(f.land.world, f.manager, 2, {300, 11, 4}, [&] { ++hatched; });  // no column there
    f.manager.RunPendingInsertions();
    // Still 1 after the queue is drained: neither refused egg ran its callback, at once or later.
    EXPECT_EQ(hatched, 1);
    EXPECT_EQ(f.manager.Entities().size(), 1u);
}

}  // namespace
}  // namespace vm
