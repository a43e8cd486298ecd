/*
 * Checks the objects that describe block kinds and the answers other systems take from them:
 * shape, solidity, light, digging, inventory group and bound box. Kinds are looked up by id and
 * decor through BlockSet, and BlockTable gives many of the same answers from flat arrays, so
 * several tests ask both and compare. The leaves setting is shared by both and outlives a test,
 * which is why the test that changes it also puts it back.
 */
#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "blocks/BlockSet.h"
#include "blocks/BlockTable.h"
#include "blocks/kinds/BlockCake.h"
#include "gameplay/items/EffectManager.h"
#include "gameplay/items/Item.h"
#include "support/PlayerParts.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace vm {
namespace {

// The decor matters only where variants of one id have different kinds, as the stems do; elsewhere
// the default of 0 will do.
const Block& Kind(ItemId id, std::uint8_t decor = 0) {
    return BlockSet::GetBlock(id, decor);
}

TEST(BlockKindsTest, EveryReachableKindHasOneObject) {
    std::set<std::string> names;
    // The insert fails on a repeated name, so two objects for one kind are caught here and not
    // only by the total below.
    for (const Block* kind : BlockSet::Kinds()) EXPECT_TRUE(names.insert(std::string(kind->Name())).second);
    // 117 kinds reachable from block ids, the Void and Cloud kinds among them.
    EXPECT_EQ(names.size(), 117u);
    // Compares addresses: ids of one kind share a single object, so a kind cannot hold anything
    // that belongs to one id.
    EXPECT_EQ(&Kind(ItemId::Shrub), &Kind(ItemId::Sunflower));
    EXPECT_EQ(&Kind(ItemId::Oak_fence_gate), &Kind(ItemId::Acacia_fence_gate));
    EXPECT_EQ(Kind(ItemId::Beetroot_Block).Name(), "BlockCrops");
    EXPECT_EQ(Kind(ItemId::Sign_item).Name(), "BlockSign");
    EXPECT_EQ(Kind(ItemId::Cloud).Name(), "BlockCloud");
}

TEST(BlockKindsTest, IdsWithoutAKindReadAsSolidVoid) {
    // Covers gaps among the low ids, numbers past 255 and a negative one. The lookup must give an
    // object for each, as it returns a reference and has no way to say "none".
    for (int id : {9, 11, 22, 95, 232, 239, 300, 1000, -1}) {
        const Block& block = Kind(static_cast<ItemId>(id));
        EXPECT_EQ(block.Name(), "BlockVoid") << id;
        EXPECT_TRUE(block.IsCollider());
        EXPECT_TRUE(block.IsSolid(Direction::None));
        EXPECT_FALSE(block.IsTransparentForLight());
    }
    EXPECT_FALSE(Kind(ItemId::Air).IsSolid(Direction::Up));
    EXPECT_FALSE(Kind(ItemId::Air).IsCollider());
}

TEST(BlockKindsTest, RipeStemsAreVariantEightOnly) {
    EXPECT_EQ(Kind(ItemId::Pumpkin_Stem, 8).Name(), "BlockPumpkinStemMature");
    EXPECT_EQ(Kind(ItemId::Pumpkin_Stem, 7).Name(), "BlockPumpkinStem");
    EXPECT_EQ(Kind(ItemId::Melon_Stem, 8).GetBlockType(), BlockType::FlatInMiddle);
    EXPECT_EQ(Kind(ItemId::Melon_Stem, 0).GetBlockType(), BlockType::Cross);
    const BlockTable& table = BlockTable::Get();
    // The table takes the raw id and the variant, and must make the same split at variant 8 as the
    // objects do.
    EXPECT_EQ(table.Shape(105, 8), BlockType::FlatInMiddle);
    EXPECT_EQ(table.Shape(105, 3), BlockType::Cross);
}

// One dig: the block, what is held, and the expected time and drop. The last two fields have
// defaults, so rows without a weapon or an enchantment can leave them out.
struct DigCase {
    ItemId id;
    ToolType tool;
    ItemMaterial material;
    float seconds;
    bool drops;
    WeaponType weapon = WeaponType::None;
    bool efficient = false;  // dug by a player whose held item has Efficiency I
};

/// A digger holding an item with Efficiency I: a dig multiplier of 2.
class EfficientDigger final : public test::IdlePlayer {
  public:
    EfficientDigger() {
        auto held = std::make_shared<Item>();
        // The enchantment is in place before the effect manager is shown the item, so it is there
        // whenever the manager reads it.
        held->ItemProperties().Enchantment().Enchantments = {{1, EnchantmentType::Efficiency}};
        _effects.UpdateItemInHand(held);
    }
    // Replaces the idle player's answer, which makes the held item's bonus visible to code that
    // knows only the base type.
    const EffectManager* Effects() const override { return &_effects; }

  private:
    EffectManager _effects;
};

TEST(BlockKindsTest, DiggingTimesAndDrops) {
    using T = ToolType;
    using M = ItemMaterial;
    const DigCase cases[] = {
        {ItemId::Stone, T::None, M::None, 1.5f * 3.33f * 1.5f, false},
        {ItemId::Stone, T::Pickaxe, M::Wooden, 1.125f, true},
        {ItemId::Stone, T::Shovel, M::Iron, 1.5f * 3.33f * 1.5f / 6, false},
        {ItemId::Dirt, T::None, M::None, 0.9f, true},
        {ItemId::Dirt, T::Shovel, M::Iron, 0.15f, true},
        {ItemId::Dirt, T::Pickaxe, M::Iron, 0.9f, true},
        {ItemId::Gold_Ore, T::Pickaxe, M::Stone, 1.125f, false, WeaponType::None, true},
        {ItemId::Gold_Ore, T::Pickaxe, M::Iron, 0.75f, true},
        {ItemId::Obsidian, T::Pickaxe, M::Iron, 12.5f, false},
        {ItemId::Obsidian, T::Pickaxe, M::Dimond, 9.375f, true},
        {ItemId::Snow, T::None, M::None, 1.5f * 3.33f * 0.1f, false},
        {ItemId::Snow, T::Shovel, M::Wooden, 0.075f, true},
        {ItemId::Leaves, T::Shears, M::None, 0.02f, true},
        {ItemId::Leaves, T::None, M::None, 0.3f, true},
        {ItemId::Wooden_Planks, T::Axe, M::Stone, 0.75f, true},
        {ItemId::Oak_Wood_Stairs, T::None, M::None, 3.0f, true},
        {ItemId::Iron_Door, T::None, M::None, 1.5f * 3.33f * 5, false},
        {ItemId::Glass, T::None, M::None, 0.45f, true},
        {ItemId::Wool, T::Shears, M::None, 0.08f, true},
        {ItemId::Wool, T::None, M::None, 1.2f, true},
        {ItemId::Chest, T::None, M::None, 3.75f, true},
        {ItemId::Furnace, T::None, M::None, 1.5f * 3.33f * 3.5f, false},
        {ItemId::Cake_Block, T::None, M::None, 1.5f * 3.33f * 0.1f, false},
        {ItemId::Cake_Block, T::Axe, M::Golden, 1.5f * 3.33f * 0.1f, false},
        {ItemId::TNT, T::Pickaxe, M::Iron, 0.05f, true},
        // A dig bonus counts only with a right tool that drops.
        {ItemId::Cobblestone, T::None, M::None, 1.5f * 3.33f * 2, false, WeaponType::None, true},
        {ItemId::Cobblestone, T::Pickaxe, M::Wooden, 1.5f * 2 / (2 + 2), true, WeaponType::None, true},
        {ItemId::Hay_Bale, T::None, M::None, 1.5f * 0.5f / (2 + 1), true, WeaponType::None, true},
        {ItemId::Vines, T::Axe, M::Iron, 1.5f * 0.2f / 1.5f, true, WeaponType::Sword},
    };
    const EfficientDigger digger;
    for (const DigCase& c : cases) {
        const Block& block = Kind(c.id);
        // A null player is accepted and means no bonus. The tolerance absorbs the rounding of the
        // products written in the table.
        EXPECT_NEAR(block.DiggingTime(c.efficient ? &digger : nullptr, c.tool, c.weapon, c.material),
                    c.seconds, 1e-4f)
            << block.Name();
        EXPECT_EQ(block.CanDrop(c.tool, c.weapon, c.material), c.drops) << block.Name();
    }
}

TEST(BlockKindsTest, ZeroHardnessBreaksInstantlyAndNothingElseDoes) {
    for (const Block* kind : BlockSet::Kinds()) {
        const bool instant = kind->IsBreakingInstantly(ToolType::None, WeaponType::None, ItemMaterial::None);
        // Comparing the two booleans tests both directions: zero hardness must break at once, and
        // any other hardness must not.
        EXPECT_EQ(instant, kind->Hardness() == 0.0f) << kind->Name();
    }
    EXPECT_FALSE(Kind(ItemId::Bedrock).IsDestroyable());
}

TEST(BlockKindsTest, AnswersThatOtherSystemsRelyOn) {
    EXPECT_TRUE(Kind(ItemId::Flowing_Water).IsSolid(Direction::Default));
    EXPECT_FALSE(Kind(ItemId::Flowing_Water).IsCollider());
    EXPECT_EQ(Kind(ItemId::Flowing_Water).SkyLightReduction(), 2);
    EXPECT_EQ(Kind(ItemId::Flowing_Lava).LightLevel(), 15);
    EXPECT_EQ(Kind(ItemId::Flowing_Lava).BurningTicks(), 20000);
    EXPECT_EQ(Kind(ItemId::Torch).LightLevel(), 14);
    EXPECT_EQ(Kind(ItemId::Burning_Furnace).BlastResistance(), 0.0f);
    EXPECT_TRUE(Kind(ItemId::Portal).IsCube());
    EXPECT_FALSE(Kind(ItemId::Portal).IsTransparentForLight());
    EXPECT_FALSE(Kind(ItemId::Anvil).DestroyAfterFall());
    EXPECT_FALSE(Kind(ItemId::Anvil).CanLevitate());
    // A cactus depends on the direction asked: not solid for Down, yet solid for None. A caller
    // cannot swap one code for another.
    EXPECT_FALSE(Kind(ItemId::Cactus).IsSolid(Direction::Down));
    EXPECT_TRUE(Kind(ItemId::Cactus).IsSolid(Direction::None));
    EXPECT_TRUE(Kind(ItemId::Dandelion).IsSolid(Direction::North));
    EXPECT_FALSE(Kind(ItemId::Flower).IsSolid(Direction::North));
    EXPECT_EQ(Kind(ItemId::Wooden_Trapdoor).GetSlabType(), SlabType::Up);
    EXPECT_FALSE(Kind(ItemId::Iron_Trapdoor).IsTransparentForLight());
    EXPECT_EQ(Kind(ItemId::Iron_Trapdoor).BurningTicks(), 300);
    EXPECT_TRUE(Kind(ItemId::TNT).BuildProtectionEnable());
    EXPECT_EQ(Kind(ItemId::TNT).BuildCooldown(), 300.0f);
    EXPECT_EQ(Kind(ItemId::Painting).SubMeshId(), 4);
    // The kind reports no decor variants, although cells store the bites taken in the decor. The
    // limit for bites is the separate constant.
    EXPECT_EQ(Kind(ItemId::Cake_Block).MaxDecorId(), 0);
    EXPECT_EQ(BlockCake::kMaxDecorId, 6);
    for (ItemId stairs : {ItemId::Oak_Wood_Stairs, ItemId::Quartz_Stairs, ItemId::Stone_Slab, ItemId::Carpet,
                          ItemId::Ladder, ItemId::Glass_Pane, ItemId::Iron_Bars, ItemId::Wooden_door}) {
        // Codes 0 to 7 include Default and None, so these shapes may not count as solid even for a
        // caller with no particular side in mind.
        for (int d = 0; d < 8; ++d) EXPECT_FALSE(Kind(stairs).IsSolid(static_cast<Direction>(d)));
    }
    EXPECT_TRUE(Kind(ItemId::Oak_Fence).IsSolid(Direction::Up));
}

TEST(BlockKindsTest, LeavesFollowThePerformanceSetting) {
    // The reference is taken before the setting changes, so the checks below also prove that a
    // table already in use follows it.
    const BlockTable& table = BlockTable::Get();
    EXPECT_TRUE(Kind(ItemId::Leaves).IsTransparent());
    EXPECT_TRUE(table.IsTransparent(18));
    BlockLeaves::SetTransparent(false);
    EXPECT_FALSE(Kind(ItemId::Leaves).IsTransparent());
    EXPECT_FALSE(table.IsTransparent(18));
    // The setting is static and would leak into tests run later in the same process. The checks
    // above are EXPECT and not ASSERT, so a failure there still reaches this line.
    BlockLeaves::SetTransparent(true);
    EXPECT_TRUE(Kind(ItemId::Leaves).IsSolid(Direction::None));
    EXPECT_EQ(table.SkyLightReduction(18), 1);
    EXPECT_EQ(table.SubMeshId(18), 7);
}

TEST(BlockKindsTest, FlatTablesAgreeWithTheKinds) {
    const BlockTable& table = BlockTable::Get();
    // The table is indexed by a byte, so 0 to 255 is its whole range. Ids without a kind are
    // compared too and must match the Void kind that the lookup returns for them.
    for (int id = 0; id < 256; ++id) {
        const Block& block = Kind(static_cast<ItemId>(id));
        const auto i = static_cast<std::uint8_t>(id);
        EXPECT_EQ(table.IsCube(i), block.IsCube()) << id;
        EXPECT_EQ(table.IsCollider(i), block.IsCollider()) << id;
        EXPECT_EQ(table.IsTransparent(i), block.IsTransparent()) << id;
        EXPECT_EQ(table.IsTransparentForLight(i), block.IsTransparentForLight()) << id;
        EXPECT_EQ(table.LightLevel(i), block.LightLevel()) << id;
        EXPECT_EQ(table.Shape(i, 0), block.GetBlockType()) << id;
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(table.IsSolid(i, static_cast<Direction>(d)), block.IsSolid(static_cast<Direction>(d)));
    }
}

TEST(BlockKindsTest, InventoryGroups) {
    EXPECT_EQ(BlockSet::GetBlockInventoryType(ItemId::Painting), BlockInventoryType::NormalItem);
    EXPECT_EQ(BlockSet::GetBlockInventoryType(ItemId::TNT), BlockInventoryType::Tool);
    EXPECT_EQ(BlockSet::GetBlockInventoryType(ItemId::Torch), BlockInventoryType::Tool);
    EXPECT_EQ(BlockSet::GetBlockInventoryType(ItemId::Stone), BlockInventoryType::BuildingBlock);
    EXPECT_EQ(BlockSet::GetBlockInventoryType(ItemId::Sunflower), BlockInventoryType::DecorativeBlock);
    EXPECT_EQ(BlockSet::GetBlockInventoryType(ItemId::Hand), BlockInventoryType::None);
    for (const auto& row : AllValues<ItemId>()) {
        // The one named id left out of the check that each has a group.
        if (row.value == ItemId::Mesh_Builder_Reserved) continue;
        EXPECT_NO_THROW(BlockSet::GetBlockInventoryType(row.value)) << row.name;
    }
    // Unknown ids throw here, while BlockSet::GetBlock answers the same numbers with the Void
    // kind. Callers must handle the two lookups differently.
    for (int id : {9, 239, 1000}) {
        EXPECT_THROW(BlockSet::GetBlockInventoryType(static_cast<ItemId>(id)), std::out_of_range);
    }
}

// Boxes are centred on the cell, which spans -0.5 to 0.5. A layer 3/16 thick against one side has
// its centre at 0.5 - 0.09375 = 0.40625, and the sign tells which side it lies on.
TEST(BlockKindsTest, BoundBoxesOfThinAndLowCells) {
    BlockBox vine = BlockDatas::VinesNorth.GetBoundBox();
    EXPECT_FLOAT_EQ(vine.size.z, 0.1875f);
    EXPECT_FLOAT_EQ(vine.centre.z, 0.40625f);
    BlockData noOverlay = BlockDatas::VinesNorth;
    // The overlay direction picks the side a vine clings to; without one the box is the full cell.
    noOverlay.SetOverlayDirection(Direction::None);
    EXPECT_EQ(noOverlay.GetBoundBox().size, glm::vec3(1.0f));

    BlockBox snow = BlockDatas::SnowBlockThin.GetBoundBox();
    EXPECT_FLOAT_EQ(snow.size.y, 0.1875f);
    EXPECT_FLOAT_EQ(snow.centre.y, -0.40625f);

    BlockData trapdoor(ItemId::Wooden_Trapdoor, 0, std::uint8_t{2});
    EXPECT_FLOAT_EQ(trapdoor.GetBoundBox().centre.y, 0.40625f);
    // The additional data moves the trapdoor from the top of the cell to the bottom, with its
    // height unchanged.
    trapdoor.SetAdditionalData(2);
    EXPECT_FLOAT_EQ(trapdoor.GetBoundBox().centre.y, -0.40625f);

    BlockData ghost = BlockDatas::VinesEast;
    EXPECT_FLOAT_EQ(ghost.GetBoundBox().centre.x, 0.40625f);
    // A stored width thins only kinds that use it; stone with the same width and overlay keeps a
    // full box.
    EXPECT_EQ(BlockData(ItemId::Stone, 0, 2, Direction::North).GetBoundBox().size, glm::vec3(1.0f));
}

}  // namespace
}  // namespace vm
