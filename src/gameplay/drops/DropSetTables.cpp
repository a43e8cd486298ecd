/*
 * Holds the loot data as flat rows and turns them into the tables that DropSet rolls. Each row
 * names its target table, an item, the roll's numbers and a way to make the template stack;
 * MakeLootEntry converts a row into a LootItem with the help of MakeLootTemplate, and the two
 * build methods append the results in row order. Rows for a drop set's own tables use member
 * pointers, rows for the shared tables use plain pointers. The DropSet constructor runs the shared
 * build first, once per process, and then the own build for each object.
 */
#include "gameplay/drops/DropSet.h"

#include "core/RandomManager.h"
#include "gameplay/items/ItemSet.h"

namespace vm {

namespace {

/// How an entry's template stack is made.
enum class LootMake : std::uint8_t {
    // The kind affects only the template stack. Chances, counts and fortune come from the other
    // columns of the row, so two rows may use one kind with quite different odds.
    Plain,      // one unit, default parts
    Block,      // a block item, burning as its block does
    Food,       // a food part of `extra` points
    Burning,    // burning time `extra`
    Orb,        // one experience point, one per stack
    Catalogue,  // the catalogue's own definition
    BookSilk,   // the bookshelf's book, the one entry marked for silk touch
    BedBlock,   // a block item of one per stack
    Bow,        // a worn bow, its durability drawn once per drop set
};

/// One entry of a table: `Where` names the table, a member of a drop set or a shared one.
template <class Where>
struct LootRow {
    // For a drop set's own tables this is a pointer to member, which is bound to an object only
    // when the tables are built; for shared ones it is the address of a static table. Several rows
    // may name the same table, and each adds one more entry to it.
    Where table;
    // The item that is dropped, which need not be the block or creature that was removed: the
    // stone table, for example, holds cobblestone.
    ItemId id;
    // The variant of the dropped item, not of the source. The leaf tables use it to tell saplings
    // 0 to 5 apart, and lapis ore uses it to pick dye 4.
    std::uint8_t variant;
    // Selects the branch in GetLoot and with it the columns that matter. Common reads `min`, `max`
    // and `chance`; Uncommon, Rare and Equiped read `chance` and drop one unit; Experience reads
    // just `expMin` and `expMax`.
    LootType type;
    // Applied after a successful roll and only for a player. The ore rows use Multiplayer for the
    // mineral and None for the orbs, so fortune never raises the experience.
    FortuneType fortune;
    // Both ends are included, and a minimum of 0 lets an entry that passed its chance still yield
    // nothing. For creatures the minimum also starts the extra looting range, so a level below it
    // adds nothing. The 0 and 1 in the spider eye row have no effect, since that row is Uncommon.
    std::int32_t min, max;
    // A probability from 0 to 1 that belongs to this row alone; the rows of a table need not add
    // up to 1. It combines with the count range: the mummy's gold ingot has 0.025 and a count of 0
    // or 1, so with even draws it appears in about 1.25% of kills.
    float chance;
    // Points for an Experience row, both ends included, and 0 in the other rows. Each point
    // becomes an orb stack of its own, so the monster spawner's 15 to 43 means up to 43 stacks
    // from one block.
    std::int32_t expMin, expMax;
    // Decides how `extra` is read, so change the two together.
    LootMake make;
    // Food points for Food and burning time for Burning, as in coal's 1600. The other kinds ignore
    // it, and their rows hold 0.
    int extra;
};

// Builds the one stack that GetLoot later clones for each drop. The template always stands for a
// single unit where it is made here; the rolled count is set on the clone. It is shared and const,
// so no roll can alter it for the next one.
ConstItemPtr MakeLootTemplate(LootMake make, ItemId id, std::uint8_t variant, int extra,
                              const ConstItemPtr& bow) {
    // There is no default case, so compilers that check switches over enums can point out a kind
    // that was added without a branch.
    switch (make) {
        case LootMake::Plain:
            return std::make_shared<Item>(1, id, variant);
        case LootMake::Block:
            return std::make_shared<Item>(1, id, variant, true);
        case LootMake::Food:
            // The points become a food part in the item's properties. The same item can therefore
            // differ by row, and rows that drop one food from several tables must repeat its
            // value: apples carry 4 in both the oak and the dark oak row.
            return std::make_shared<Item>(1, id, variant, false, ItemProperties::WithFood(extra));
        case LootMake::Burning:
            // The null stands for no special properties; it is needed to reach the burning time,
            // which comes after it in the argument list.
            return std::make_shared<Item>(1, id, variant, false, nullptr, extra);
        case LootMake::Orb:
            // The last three arguments are burning time 0, a stack limit of 1 and one experience
            // point. The limit is what makes GetLoot split the roll: for 5 points, 5 < 1 is false,
            // so five separate orbs come out, each worth one point.
            return std::make_shared<Item>(1, id, variant, false, nullptr, 0, 1, 1);
        case LootMake::Catalogue:
            // Asked while the tables are being built, not on each drop. A drop set constructed
            // before the catalogue is built keeps null templates for these rows for its whole
            // life, and GetLoot skips them, so the catalogue has to come first.
            return ItemSet::IsBuilt() ? ItemSet::GetItem(id, variant) : nullptr;
        case LootMake::BookSilk:
            // The stack is the same as for Plain. The kind exists so that MakeLootEntry can mark
            // the entry.
            return std::make_shared<Item>(1, id, variant);
        case LootMake::BedBlock:
            // The last argument limits the stack to one bed. GetLoot then takes its single-unit
            // branch even for a count of 1, which still gives exactly one stack.
            return std::make_shared<Item>(1, id, variant, true, nullptr, 0, 1);
        case LootMake::Bow:
            // Hands out the caller's bow itself, not a copy, so that its wear is decided once. The
            // result is null when the caller has none, as in the shared build.
            return bow;
    }
    // Reached only by a value outside the enum. The null template makes GetLoot leave the entry
    // out.
    return nullptr;
}

// One template serves both row types because it never touches `table`; finding the target is left
// to the caller, which knows whether an object is needed for it.
template <class Where>
LootItem MakeLootEntry(const LootRow<Where>& row, const ConstItemPtr& bow) {
    LootItem entry;
    entry.LootType = row.type;
    entry.FortuneType = row.fortune;
    // Derived from the kind instead of a column of its own, so it is true for the bookshelf's book
    // and false for all other rows.
    entry.SilkTouch = row.make == LootMake::BookSilk;
    // The template may be null here. The entry is added all the same and still takes part in the
    // roll, but gives no stack.
    entry.Item = MakeLootTemplate(row.make, row.id, row.variant, row.extra, bow);
    // Copied as they stand, without a check: a row must keep `min` at or below `max`, as GetLoot
    // passes them to the random source as a range.
    entry.MinCount = row.min;
    entry.MaxCount = row.max;
    entry.Probability = row.chance;
    // Filled for all loot types, although GetLoot reads the pair for Experience alone.
    entry.ExpMinCount = row.expMin;
    entry.ExpMaxCount = row.expMax;
    return entry;
}

}  // namespace

/// The tables each drop set keeps of its own.
struct DropSet::OwnTable {
    using Row = LootRow<LootData DropSet::*>;
    // Rows in the order each table rolls them; tables in the order they are built.
    static constexpr Row kRows[] = {
        {&DropSet::_redMushroom, ItemId::Red_Mushroom, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0,
         0, LootMake::Plain, 0},
        {&DropSet::_brownMushroom, ItemId::Brown_Mushroom, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f,
         0, 0, LootMake::Plain, 0},
        {&DropSet::_signItem, ItemId::Sign_item, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_vines, ItemId::Vines, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_oakLeaves, ItemId::Apple, 0, LootType::Common, FortuneType::Additional, 1, 1, 0.005f, 0,
         0, LootMake::Food, 4},
        {&DropSet::_oakLeaves, ItemId::Sapling, 0, LootType::Common, FortuneType::Additional, 1, 1, 0.05f, 0,
         0, LootMake::Block, 0},
        {&DropSet::_spruceLeaves, ItemId::Sapling, 1, LootType::Common, FortuneType::Additional, 1, 1, 0.05f,
         0, 0, LootMake::Block, 0},
        {&DropSet::_birchLeaves, ItemId::Sapling, 2, LootType::Common, FortuneType::Additional, 1, 1, 0.05f,
         0, 0, LootMake::Block, 0},
        {&DropSet::_jungleLeaves, ItemId::Sapling, 3, LootType::Common, FortuneType::Additional, 1, 1, 0.05f,
         0, 0, LootMake::Block, 0},
        {&DropSet::_acaciaLeaves, ItemId::Sapling, 4, LootType::Common, FortuneType::Additional, 1, 1, 0.05f,
         0, 0, LootMake::Block, 0},
        {&DropSet::_darkOakLeaves, ItemId::Apple, 0, LootType::Common, FortuneType::Additional, 1, 1, 0.005f,
         0, 0, LootMake::Food, 4},
        {&DropSet::_darkOakLeaves, ItemId::Sapling, 5, LootType::Common, FortuneType::None, 1, 1, 0.05f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_gravel, ItemId::Flint, 0, LootType::Common, FortuneType::Additional, 1, 1, 0.1f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_gravel, ItemId::Gravel, 0, LootType::Common, FortuneType::None, 1, 1, 0.9f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_cobweb, ItemId::String, 0, LootType::Common, FortuneType::None, 1, 1, 0.042f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_bookshelf, ItemId::Book, 0, LootType::Common, FortuneType::None, 3, 3, 1.0f, 0, 0,
         LootMake::BookSilk, 0},
        {&DropSet::_clay, ItemId::Clay, 0, LootType::Common, FortuneType::None, 4, 4, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_farmland, ItemId::Dirt, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_glowstone, ItemId::Glowstone_Dust, 0, LootType::Common, FortuneType::None, 2, 4, 1.0f, 0,
         0, LootMake::Plain, 0},
        {&DropSet::_seaLantern, ItemId::Prismarine_Crystals, 0, LootType::Common, FortuneType::None, 2, 3,
         1.0f, 0, 0, LootMake::Plain, 0},
        {&DropSet::_dirt, ItemId::Dirt, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_snowBlock, ItemId::Snowball, 0, LootType::Common, FortuneType::None, 4, 4, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_coalOre, ItemId::Coal, 0, LootType::Common, FortuneType::Multiplayer, 1, 1, 1.0f, 0, 0,
         LootMake::Burning, 1600},
        {&DropSet::_coalOre, ItemId::XpOrb, 0, LootType::Experience, FortuneType::None, 1, 1, 1.0f, 0, 2,
         LootMake::Orb, 0},
        {&DropSet::_diamondOre, ItemId::Diamond, 0, LootType::Common, FortuneType::Multiplayer, 1, 1, 1.0f, 0,
         0, LootMake::Plain, 0},
        {&DropSet::_diamondOre, ItemId::XpOrb, 0, LootType::Experience, FortuneType::None, 1, 1, 1.0f, 3, 7,
         LootMake::Orb, 0},
        {&DropSet::_emeraldOre, ItemId::Emerald, 0, LootType::Common, FortuneType::Multiplayer, 1, 1, 1.0f, 0,
         0, LootMake::Plain, 0},
        {&DropSet::_emeraldOre, ItemId::XpOrb, 0, LootType::Experience, FortuneType::None, 1, 1, 1.0f, 3, 7,
         LootMake::Orb, 0},
        {&DropSet::_lapisLazuliOre, ItemId::Dye, 4, LootType::Common, FortuneType::Multiplayer, 4, 8, 1.0f, 0,
         0, LootMake::Plain, 0},
        {&DropSet::_lapisLazuliOre, ItemId::XpOrb, 0, LootType::Experience, FortuneType::None, 1, 1, 1.0f, 2,
         5, LootMake::Orb, 0},
        {&DropSet::_netherQuartzOre, ItemId::Nether_Quartz, 0, LootType::Common, FortuneType::Multiplayer, 1,
         1, 1.0f, 0, 0, LootMake::Catalogue, 0},
        {&DropSet::_netherQuartzOre, ItemId::XpOrb, 0, LootType::Experience, FortuneType::None, 1, 1, 1.0f, 2,
         5, LootMake::Orb, 0},
        {&DropSet::_monsterSpawner, ItemId::XpOrb, 0, LootType::Experience, FortuneType::None, 1, 1, 1.0f, 15,
         43, LootMake::Orb, 0},
        {&DropSet::_painting, ItemId::Painting, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_furnace, ItemId::Furnace, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_deadBush, ItemId::Stick, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_chest, ItemId::Chest, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_woodenDoor, ItemId::Wooden_door, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_ironDoor, ItemId::Iron_Door, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_bed, ItemId::Bed, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::BedBlock, 0},
        {&DropSet::_torch, ItemId::Torch, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_oakFence, ItemId::Oak_Fence, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_spruceFence, ItemId::Oak_Fence, 1, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_birchFence, ItemId::Oak_Fence, 2, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_jungleFence, ItemId::Oak_Fence, 3, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_acaciaFence, ItemId::Oak_Fence, 4, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_darkOakFence, ItemId::Oak_Fence, 5, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_chicken, ItemId::Feather, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_chicken, ItemId::Raw_Chicken, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Food, 2},
        {&DropSet::_burningChicken, ItemId::Feather, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_burningChicken, ItemId::Cooked_Chicken, 0, LootType::Common, FortuneType::None, 1, 1,
         1.0f, 0, 0, LootMake::Food, 6},
        {&DropSet::_pig, ItemId::Raw_Porkchop, 0, LootType::Common, FortuneType::None, 1, 3, 1.0f, 0, 0,
         LootMake::Food, 3},
        {&DropSet::_burningPig, ItemId::Cooked_Porkchop, 0, LootType::Common, FortuneType::None, 1, 3, 1.0f,
         0, 0, LootMake::Food, 8},
        {&DropSet::_rabbit, ItemId::Raw_Rabbit, 0, LootType::Common, FortuneType::None, 0, 1, 1.0f, 0, 0,
         LootMake::Food, 3},
        {&DropSet::_rabbit, ItemId::Rabbit_Hide, 0, LootType::Common, FortuneType::None, 0, 1, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_burningRabbit, ItemId::Cooked_Rabbit, 0, LootType::Common, FortuneType::None, 0, 1, 1.0f,
         0, 0, LootMake::Food, 5},
        {&DropSet::_burningRabbit, ItemId::Rabbit_Hide, 0, LootType::Common, FortuneType::None, 0, 1, 1.0f, 0,
         0, LootMake::Plain, 0},
        {&DropSet::_cow, ItemId::Leather, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_cow, ItemId::Raw_Beef, 0, LootType::Common, FortuneType::None, 1, 3, 1.0f, 0, 0,
         LootMake::Food, 3},
        {&DropSet::_burningCow, ItemId::Leather, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_burningCow, ItemId::Steak, 0, LootType::Common, FortuneType::None, 1, 3, 1.0f, 0, 0,
         LootMake::Food, 8},
        {&DropSet::_sheep, ItemId::Wool, 0, LootType::Common, FortuneType::None, 1, 2, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_spider, ItemId::String, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_spider, ItemId::Spider_Eye, 0, LootType::Uncommon, FortuneType::None, 0, 1, 0.33f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_skeleton, ItemId::Bone, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_skeleton, ItemId::Arrow, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_skeleton, ItemId::Bow, 0, LootType::Equiped, FortuneType::None, 0, 1, 0.1f, 0, 0,
         LootMake::Bow, 0},
        {&DropSet::_creeper, ItemId::Gunpowder, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_lion, ItemId::Leather, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_lion, ItemId::Raw_Lion, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_burningLion, ItemId::Leather, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_burningLion, ItemId::Cooked_Lion, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0,
         0, LootMake::Catalogue, 0},
        {&DropSet::_scorpion, ItemId::Dye, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_polarBear, ItemId::Leather, 0, LootType::Common, FortuneType::None, 0, 4, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_polarBear, ItemId::Raw_Bear, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_grizzlyBear, ItemId::Leather, 0, LootType::Common, FortuneType::None, 0, 4, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_grizzlyBear, ItemId::Raw_Bear, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_burningBear, ItemId::Leather, 0, LootType::Common, FortuneType::None, 0, 4, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_burningBear, ItemId::Cooked_Bear, 0, LootType::Common, FortuneType::None, 0, 3, 1.0f, 0,
         0, LootMake::Catalogue, 0},
        {&DropSet::_zombie, ItemId::Rotten_Flesh, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Food, 4},
        {&DropSet::_zombie, ItemId::Iron_Ingot, 0, LootType::Common, FortuneType::None, 1, 1, 0.05f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_zombie, ItemId::Carrot_Item, 0, LootType::Rare, FortuneType::None, 1, 1, 0.05f, 0, 0,
         LootMake::Food, 3},
        {&DropSet::_zombie, ItemId::Potato_Item, 0, LootType::Rare, FortuneType::None, 1, 1, 0.05f, 0, 0,
         LootMake::Food, 1},
        {&DropSet::_zombie, ItemId::Beetroot_Seeds, 0, LootType::Rare, FortuneType::None, 1, 1, 0.05f, 0, 0,
         LootMake::Plain, 0},
        {&DropSet::_etable, ItemId::Enchantment_Table, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0,
         0, LootMake::Block, 0},
        {&DropSet::_itemFrame, ItemId::Item_Frame, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_ironBars, ItemId::Iron_Bars, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&DropSet::_mummy, ItemId::Rotten_Flesh, 0, LootType::Common, FortuneType::None, 0, 1, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_mummy, ItemId::Gold_Nugget, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_mummy, ItemId::Gold_Ingot, 0, LootType::Common, FortuneType::None, 0, 1, 0.025f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_mummy, ItemId::Golden_Hoe, 0, LootType::Common, FortuneType::None, 1, 1, 0.085f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_blackSkeleton, ItemId::Coal, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_blackSkeleton, ItemId::Dye, 15, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_mantis, ItemId::Gold_Nugget, 0, LootType::Common, FortuneType::None, 0, 1, 1.0f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_mantis, ItemId::Golden_Sword, 0, LootType::Common, FortuneType::None, 1, 1, 0.085f, 0, 0,
         LootMake::Catalogue, 0},
        {&DropSet::_horse, ItemId::Leather, 0, LootType::Common, FortuneType::None, 0, 2, 1.0f, 0, 0,
         LootMake::Plain, 0},
    };
};

// Appends to the tables, so it must run just once per object; the constructor is its caller. It
// takes one draw from the random source before any loot is rolled, which means that creating a
// drop set moves a shared source forward by one step.
void DropSet::BuildOwnTables(RandomManager& random) {
    using Row = OwnTable::Row;
    // Every bow a skeleton drops in this game is a copy of this one, worn by one draw.
    const auto durability = static_cast<float>(random.Next(0, 385));
    // The draw lies between 0 and 384, just under the 385 given next to it. Since the stack is
    // made before the loop, the wear is fixed for this drop set, while another drop set makes its
    // own draw and may hand out bows in a different state.
    const auto bow =
        std::make_shared<Item>(1, ItemId::Bow, 0, false,
                               ItemProperties::WithWeapon(WeaponProperties(
                                   durability, 385.0f, 1.0f, 1.0f, WeaponType::Bow, ItemMaterial::Wooden)));
    // `this->*row.table` binds the member pointer to this object, which lets one constant list
    // fill any number of drop sets. Appending keeps the row order: _oakLeaves is named twice, so
    // it ends up with the apple at index 0 and the sapling at index 1, and GetLoot rolls them in
    // that order. A table that no row names stays empty and yields nothing.
    for (const Row& row : OwnTable::kRows) (this->*row.table).LootItems.push_back(MakeLootEntry(row, bow));
    // The fish table is one empty entry: fish drop nothing.
    _fish.LootItems.assign(1, LootItem{});
}

// Needs neither an object nor a random source, which is why it can be static and run before any
// own table exists. Its rows use just the Plain, Block and Food kinds, so the result does not
// depend on the item catalogue. A Catalogue row here would be riskier than in an own table: a null
// template from a too early first drop set would stay for the whole process.
void DropSet::BuildSharedTables() {
    using Row = LootRow<LootData*>;
    // Most plants have a pair of tables, and ByGrowth picks one of them by variant. Immature
    // plants return a single unit without fortune. Grown crops always give one wheat plus 0 to 3
    // seeds, and fortune raises the seeds only if at least one was rolled: 2 seeds at level 3
    // become 5. Grown potatoes have a second row, a poisonous one at 0.02, that comes on top of
    // the normal harvest instead of replacing part of it.
    static constexpr Row kRows[] = {
        {&_pumpkinStemDrop, ItemId::Pumpkin_Seeds, 0, LootType::Common, FortuneType::None, 0, 3, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&_pumpkinStemDropImmature, ItemId::Pumpkin_Seeds, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f,
         0, 0, LootMake::Plain, 0},
        {&_pumpkinDrop, ItemId::Pumpkin, 0, LootType::Common, FortuneType::Additional, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&_melonStemDrop, ItemId::Melon_Seeds, 0, LootType::Common, FortuneType::None, 0, 3, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&_melonStemDropImmature, ItemId::Melon_Seeds, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0,
         0, LootMake::Plain, 0},
        {&_melonBlock, ItemId::Melon, 0, LootType::Common, FortuneType::Additional, 3, 7, 1.0f, 0, 0,
         LootMake::Food, 2},
        {&_melon, ItemId::Melon, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0, LootMake::Food, 2},
        {&_goldenCarrot, ItemId::Golden_Carrot, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Food, 6},
        {&_shrubSeeds, ItemId::Seeds, 0, LootType::Common, FortuneType::None, 0, 1, 0.125f, 0, 0,
         LootMake::Plain, 0},
        {&_cropsImmature, ItemId::Seeds, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&_cropsFullyGrown, ItemId::Wheat, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&_cropsFullyGrown, ItemId::Seeds, 0, LootType::Common, FortuneType::Additional, 0, 3, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&_lilyPad, ItemId::Lily_Pad, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&_cocoaImmature, ItemId::Dye, 3, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&_cocoaFullyGrown, ItemId::Dye, 3, LootType::Common, FortuneType::None, 3, 3, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&_carrotsImmature, ItemId::Carrot_Item, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Food, 3},
        {&_carrotsFullyGrown, ItemId::Carrot_Item, 0, LootType::Common, FortuneType::Additional, 1, 4, 1.0f,
         0, 0, LootMake::Food, 3},
        {&_potatoesImmature, ItemId::Potato_Item, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Food, 1},
        {&_potatoessFullyGrown, ItemId::Potato_Item, 0, LootType::Common, FortuneType::Additional, 1, 4, 1.0f,
         0, 0, LootMake::Food, 1},
        {&_potatoessFullyGrown, ItemId::Poisonous_Potato, 0, LootType::Common, FortuneType::None, 1, 1, 0.02f,
         0, 0, LootMake::Food, 2},
        {&_beetrootImmature, ItemId::Beetroot_Seeds, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Plain, 0},
        {&_beetrootFullyGrown, ItemId::Beetroot_item, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0,
         0, LootMake::Food, 1},
        {&_beetrootFullyGrown, ItemId::Beetroot_Seeds, 0, LootType::Common, FortuneType::Additional, 0, 3,
         1.0f, 0, 0, LootMake::Plain, 0},
        {&_stone, ItemId::Cobblestone, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f, 0, 0,
         LootMake::Block, 0},
        {&_netherWartImmature, ItemId::Nether_Wart_Item, 0, LootType::Common, FortuneType::None, 1, 1, 1.0f,
         0, 0, LootMake::Plain, 0},
        {&_netherWartFullyGrown, ItemId::Nether_Wart_Item, 0, LootType::Common, FortuneType::Additional, 2, 4,
         1.0f, 0, 0, LootMake::Plain, 0},
    };
    // The row already holds the address of a static table, so no object is involved. There is no
    // bow to pass: a Bow row in this list would get a null template and never drop anything.
    for (const Row& row : kRows) row.table->LootItems.push_back(MakeLootEntry(row, nullptr));
}

}  // namespace vm
