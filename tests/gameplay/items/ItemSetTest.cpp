/*
 * Checks the item catalogue: which definitions exist, how they are looked up and what values they
 * carry. Definitions are shared objects, so many checks compare pointers: a lookup, a named slot
 * and a creative tab entry must all lead to the same object. GetItemClone gives a separate item
 * that may be changed. The fixed totals have to be updated together with the catalogue when a
 * definition or tab entry is added or removed.
 */
#include "gameplay/crafting/CraftingTestSupport.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "gameplay/building/BuildingTestSupport.h"
#include "gameplay/items/CreativeBackpackFiller.h"

#include <gtest/gtest.h>

#include <set>

namespace vm {
namespace {

class ItemSetTest : public ::testing::Test {
  protected:
    void SetUp() override { test::GameRecipes(); }
};

TEST_F(ItemSetTest, HoldsEveryDefinitionOnceUnderItsOwnKey) {
    const auto all = ItemSet::AllDefinitions();
    EXPECT_EQ(all.size(), 384u);  // 382 and the enchanting table and the anvil
    std::set<std::pair<int, int>> keys;
    std::set<int> kinds;
    for (const auto& item : all) {
        kinds.insert(static_cast<int>(item->ItemId()));
        // emplace reports false for a pair already in the set, so two definitions sharing an id
        // and decor id fail here.
        EXPECT_TRUE(keys.emplace(static_cast<int>(item->ItemId()), item->DecorId()).second);
        EXPECT_EQ(ItemSet::GetItem(item->ItemId(), item->DecorId()), item);
        // Definitions are shared by all the tests in the process, so a count other than 1 can also
        // mean that something changed one in place instead of a clone.
        EXPECT_EQ(item->StackCount(), 1);
    }
    // 384 definitions over 234 kinds leave 150 that are further variants of a kind already
    // counted.
    EXPECT_EQ(kinds.size(), 234u);  // 232 and the two above
}

TEST_F(ItemSetTest, EachNamedSlotHoldsTheDefinitionsOfItsKind) {
    const struct {
        const char* name;
        const std::vector<ConstItemPtr>& list;
        ItemId id;
        int count;
    } families[] = {
        {"Coal", ItemSet::Coal(), ItemId::Coal, ItemSet::CoalCount},
        {"StoneSlab", ItemSet::StoneSlab(), ItemId::Stone_Slab, ItemSet::Stone_SlabCount},
        {"OakFence", ItemSet::OakFence(), ItemId::Oak_Fence, ItemSet::Oak_FenceCount},
        {"StainedClay", ItemSet::StainedClay(), ItemId::Stained_Clay, ItemSet::Stained_ClayCount},
        {"Dye", ItemSet::Dye(), ItemId::Dye, ItemSet::DyeCount},
    };
    for (const auto& f : families) {
        // ASSERT ends the test on a wrong size, since the loop below indexes the list up to count
        // and would run past the end of a shorter one. The position in a list is also the decor
        // id.
        ASSERT_EQ(f.list.size(), static_cast<std::size_t>(f.count)) << f.name;
        for (int k = 0; k < f.count; ++k)
            EXPECT_EQ(f.list[k], ItemSet::GetItem(f.id, static_cast<std::uint8_t>(k))) << f.name << " " << k;
    }
    // Every single kind's slot holds its definition, which exists.
    int singles = 0;
// VM_ITEMSET_SINGLES expands this once per single slot, and the counter proves how many were
// visited. The null check is needed beside the comparison: an empty slot and a failed lookup are
// both null and would compare equal.
#define VM_EXPECT_SLOT(name, id, variant)  \
    ++singles;                             \
    EXPECT_TRUE(ItemSet::name()) << #name; \
    EXPECT_EQ(ItemSet::name(), ItemSet::GetItem(ItemId::id, variant)) << #name;
    VM_ITEMSET_SINGLES(VM_EXPECT_SLOT)
#undef VM_EXPECT_SLOT
    EXPECT_EQ(singles, 213);  // 211 and the enchanting table and the anvil
    EXPECT_EQ(ItemSet::ChiseledQuartzBlock()->DecorId(), 1);
}

TEST_F(ItemSetTest, CreativeTabsShowTheirEntriesInOrder) {
    test::PlayerOnFloor player;
    CreativeBackpackFiller filler(player);
    // Returns a copy of the tab's list and dereferences without a check, so it suits only types
    // that have a tab. None gives null and is therefore asked of the filler directly.
    auto tab = [&](BlockInventoryType type) { return *filler.GetCreativeBackpackItems(type); };
    const auto normal = tab(BlockInventoryType::NormalItem);
    EXPECT_EQ(tab(BlockInventoryType::BuildingBlock).size(), 100u);
    EXPECT_EQ(normal.size(), 101u);
    EXPECT_EQ(tab(BlockInventoryType::Tool).size(), 52u);
    EXPECT_EQ(tab(BlockInventoryType::DecorativeBlock).size(), 113u);
    EXPECT_EQ(filler.GetCreativeBackpackItems(BlockInventoryType::None), nullptr);
    // This is more than the 384 definitions, so the list must not be read as one entry per
    // definition.
    EXPECT_EQ(ItemSet::GetNormalItems().size(), 1301u);
    EXPECT_EQ(normal.front()->ItemId(), ItemId::Pumpkin_Seeds);
    EXPECT_EQ(normal[4]->ItemId(), ItemId::Egg);
    EXPECT_EQ(normal.back()->ItemId(), ItemId::String);
    EXPECT_EQ(normal[7], ItemSet::GetItem(ItemId::Golden_Apple, 0));  // the definitions themselves

    std::vector<int> slabs;
    for (const auto& item : tab(BlockInventoryType::BuildingBlock)) {
        if (item->ItemId() == ItemId::Stone_Slab) slabs.push_back(item->DecorId());
    }
    // Decor id 2 is left out of the tab. Comparing whole vectors also checks the order and that no
    // slab appears twice.
    EXPECT_EQ(slabs, (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
}

TEST_F(ItemSetTest, DefinitionsCarryTheirKindsValues) {
    const auto& coal = *ItemSet::GetItem(ItemId::Coal, 1);
    EXPECT_EQ(coal.BurningTime(), 1600);
    EXPECT_FALSE(coal.IsBlock());
    const auto& wood = *ItemSet::GetItem(ItemId::Wood, 3);
    EXPECT_TRUE(wood.IsBlock());
    // Compared with the block rather than a number, because a block item takes its burning time
    // from BlockSet.
    EXPECT_EQ(wood.BurningTime(), BlockSet::GetBlock(ItemId::Wood, 3).BurningTicks());
    EXPECT_EQ(ItemSet::GetItem(ItemId::Carpet, 0)->Height(), 1);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Oak_fence_gate, 0)->Width(), 1);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Wood_Slab, 5)->Height(), 9);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Enchanted_Book, 0)->MaxStackCount(), 1);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Egg, 0)->MaxStackCount(), 16);
    EXPECT_TRUE(ItemSet::GetItem(ItemId::Sign_item, 0)->IsBlock());
    EXPECT_EQ(ItemSet::GetItem(ItemId::Golden_Apple, 0)->ItemProperties().Food().FoodPoints, 4);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Lava_Bucket, 0)->BurningTime(), 20000);
    const auto& anvil = *ItemSet::GetItem(ItemId::Anvil, 0);
    EXPECT_TRUE(anvil.IsBlock());
    EXPECT_EQ(anvil.MaxStackCount(), 64);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Wooden_Pickaxe, 0)->ItemProperties().Durability(), 60);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Bow, 0)->ItemProperties().Durability(), 385);
}

TEST_F(ItemSetTest, LookupsOutsideTheCatalogueGiveNull) {
    EXPECT_EQ(ItemSet::GetItem(ItemId::Wool, 15)->DecorId(), 15);
    // Wool's variants end at 15. One past that gives null and is neither wrapped to 0 nor clamped
    // to 15, so callers handling outside data must check the result.
    EXPECT_EQ(ItemSet::GetItem(ItemId::Wool, 16), nullptr);  // from a damaged record or a peer
    // A stick has a single definition, and the lookup returns it whatever variant is asked for.
    // Callers should take the decor id from the result, not from their request: 7 goes in, 0 comes
    // out. Quartz has several variants, so there an unknown one gives null.
    EXPECT_EQ(ItemSet::GetItem(ItemId::Stick, 7)->DecorId(), 0);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Block_of_Quartz, 1)->DecorId(), 1);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Block_of_Quartz, 3), nullptr);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Void, 0), nullptr);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Chain_Helmet, 0), nullptr);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Air, 0), nullptr);
    // Casts can produce ids that no enumerator names. The lookup has to withstand both a gap in
    // the numbering and a negative id.
    EXPECT_EQ(ItemSet::GetItem(static_cast<ItemId>(321), 0), nullptr);
    EXPECT_EQ(ItemSet::GetItem(static_cast<ItemId>(-5), 0), nullptr);
    // Cloning a kind without a definition also gives null, so the result needs a check before use.
    EXPECT_EQ(ItemSet::GetItemClone(ItemId::Cooked_Fish, 0), nullptr);
}

TEST_F(ItemSetTest, ClonesAreSeparateFromTheDefinition) {
    auto a = ItemSet::GetItemClone(ItemId::Iron_Sword, 0);
    auto b = ItemSet::GetItemClone(ItemId::Iron_Sword, 0);
    ASSERT_NE(a, b);
    a->SetStackCount(5);
    // Takes 251 down to 241 on this clone alone. The other clone's 251 shows that the properties
    // are copied deeply and not shared between clones.
    a->ChangeDurability(-10);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Iron_Sword, 0)->StackCount(), 1);
    EXPECT_EQ(b->ItemProperties().Durability(), 251);
    EXPECT_EQ(a->ItemProperties().Durability(), 241);
}

TEST(ItemSetPropertiesTest, EachHelperFillsItsOwnPartAlone) {
    const auto food = ItemSet::GetFood(5);
    EXPECT_EQ(food->Food().FoodPoints, 5);
    // Parts a helper was not given keep their empty values, None for a type and 0 for food points;
    // code that asks what an item is depends on that.
    EXPECT_EQ(food->Tool().ToolType, ToolType::None);

    // The four numbers differ so that swapped arguments show up: damage, largest damage,
    // durability, largest durability.
    const auto tool = ItemSet::GetTool(ToolType::Pickaxe, ItemMaterial::Iron, 4, 6, 200, 250);
    EXPECT_EQ(tool->Tool().ToolType, ToolType::Pickaxe);
    EXPECT_EQ(tool->Tool().ItemMaterial, ItemMaterial::Iron);
    EXPECT_FLOAT_EQ(tool->Tool().Damage, 4);
    EXPECT_FLOAT_EQ(tool->Tool().MaxDamage, 6);
    EXPECT_FLOAT_EQ(tool->Tool().Durability(), 200);
    EXPECT_FLOAT_EQ(tool->Tool().MaxDurability, 250);
    EXPECT_EQ(tool->Weapon().WeaponType, WeaponType::None);
    EXPECT_EQ(tool->Food().FoodPoints, 0);

    const auto armor = ItemSet::GetArmor(ArmorType::Helmet, ItemMaterial::Golden, 70, 77, 2);
    EXPECT_EQ(armor->Armor().ArmorType, ArmorType::Helmet);
    EXPECT_EQ(armor->Armor().DefensePoints, 2);
    EXPECT_FLOAT_EQ(armor->Armor().Durability(), 70);
    EXPECT_FLOAT_EQ(armor->Armor().MaxDurability, 77);
    EXPECT_EQ(armor->Tool().ToolType, ToolType::None);

    // GetWeapon takes damage before durability, while the WeaponProperties constructor takes
    // durability first. Mixing up the two orders still compiles, as all four are plain numbers.
    const auto weapon = ItemSet::GetWeapon(WeaponType::Sword, ItemMaterial::Stone, 5, 7, 131, 132);
    EXPECT_EQ(weapon->Weapon().WeaponType, WeaponType::Sword);
    EXPECT_FLOAT_EQ(weapon->Weapon().Damage, 5);
    EXPECT_FLOAT_EQ(weapon->Weapon().MaxDamage, 7);
    EXPECT_FLOAT_EQ(weapon->Weapon().Durability(), 131);
    EXPECT_EQ(weapon->Armor().ArmorType, ArmorType::None);
}

}  // namespace
}  // namespace vm
