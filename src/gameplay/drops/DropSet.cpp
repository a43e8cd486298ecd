/*
 * Decides which item stacks a broken block or a killed creature yields. A block request passes the
 * game type, then silk touch, then a switch that picks a loot table, the block itself or nothing;
 * a creature request goes straight to its own switch. A chosen table goes to GetLoot, which rolls
 * its entries in order, applies the held item's enchantments and clones templates into new stacks.
 * The constructor fills the tables, the shared ones once per process and the others per object,
 * and the queries only read them.
 */
#include "gameplay/drops/DropSet.h"

#include "core/RandomManager.h"
#include "core/services/ServiceLocator.h"
#include "gameplay/items/EffectManager.h"
#include "persistence/SaveManager.h"
#include "players/IPlayer.h"

#include <mutex>

namespace vm {

namespace {

bool HoldsShears(const IPlayer* player) {
    if (player == nullptr) return false;
    const ItemPtr held = player->ItemInHand();
    return held && held->ItemProperties().Tool().ToolType == ToolType::Shears;
}

// Not the opposite of HoldsShears: with no player or an empty hand both return false, so callers
// can tell a wrong tool from no tool at all.
bool HoldsNonShears(const IPlayer* player) {
    if (player == nullptr) return false;
    const ItemPtr held = player->ItemInHand();
    return held && held->ItemProperties().Tool().ToolType != ToolType::Shears;
}

// With no player the result is a default EffectManager, so GetLoot can query effects without a
// branch of its own. An empty hand passes a null item to the constructor.
EffectManager EffectsOf(const IPlayer* player) {
    if (player == nullptr) return EffectManager();
    const ItemPtr held = player->ItemInHand();
    return EffectManager(held.get());
}

/// Variant 7 is ripe for crops, stems, carrots, potatoes and beetroot.
const LootData& ByGrowth(std::uint8_t decorId, std::uint8_t ripe, const LootData& fullyGrown,
                         const LootData& immature) {
    // The match is exact: a variant above `ripe` counts as immature too. The result refers to one
    // of the two arguments, so pass tables that outlive the call, not temporaries.
    return decorId == ripe ? fullyGrown : immature;
}

/// The plant a flower pot of each variant holds, none for an empty pot.
struct PotPlant {
    // When `fromAdditionalData` is set, `variant` is ignored and the pot's additional data
    // supplies it.
    ItemId id;
    std::uint8_t variant;
    bool fromAdditionalData;
};
// Indexed by the pot's variant, so the order is part of the data: 3 to 6 are saplings 0 to 3,
// while saplings 4 and 5 sit at 12 and 13. Append new plants at the end, or existing pots change
// their content.
constexpr PotPlant kPotPlants[] = {
    {ItemId::Air, 0, false},     {ItemId::Flower, 0, true},        {ItemId::Dandelion, 0, false},
    {ItemId::Sapling, 0, false}, {ItemId::Sapling, 1, false},      {ItemId::Sapling, 2, false},
    {ItemId::Sapling, 3, false}, {ItemId::Red_Mushroom, 0, false}, {ItemId::Brown_Mushroom, 0, false},
    {ItemId::Cactus, 0, false},  {ItemId::Dead_Bush, 0, false},    {ItemId::Shrub, 2, false},
    {ItemId::Sapling, 4, false}, {ItemId::Sapling, 5, false},
};

// The loot type and fortune type keep the defaults of LootItem, and those decide which branch of
// GetLoot handles the entry.
LootItem OneOf(ItemId id, std::uint8_t variant, bool isBlock) {
    LootItem entry;
    entry.Item = std::make_shared<Item>(1, id, variant, isBlock);
    entry.MinCount = 1;
    entry.MaxCount = 1;
    entry.Probability = 1.0f;
    return entry;
}

}  // namespace

DropSet::DropSet(RandomManager* random, GameTypeSource gameType)
    : _random(random), _gameType(std::move(gameType)) {
    static std::once_flag shared;
    // BuildSharedTables appends to static tables, so a second run would double every entry. A
    // constructor on another thread waits here until the first run has finished, and so never goes
    // on with half-filled tables.
    std::call_once(shared, &DropSet::BuildSharedTables);
    BuildOwnTables(Random());
}

// Looks for a source in a fixed order: the injected one, the registry's, then a static fallback
// shared by all drop sets. The injected pointer is not owned and must outlive this object.
RandomManager& DropSet::Random() const {
    if (_random != nullptr) return *_random;
    IServiceLocator* services = ServiceLocator::Instance();
    if (services != nullptr && services->RandomManager() != nullptr) return *services->RandomManager();
    // A world scene started without the menu (tools, tests) still rolls its loot.
    static vm::RandomManager fallback;
    return fallback;
}

// An injected source wins over the save. Asking on every block drop lets a change of mode take
// effect at once, and with no save manager the answer is Survival, so blocks still drop.
GameType DropSet::CurrentGameType() const {
    if (_gameType) return _gameType();
    IServiceLocator* services = ServiceLocator::Instance();
    vm::SaveManager* saves = services ? services->SaveManager() : nullptr;
    return saves ? saves->Game().WorldData.GameType : GameType::Survival;
}

std::vector<ItemPtr> DropSet::Itself(ItemId itemId, std::uint8_t decorId, bool isBlock) const {
    return {std::make_shared<Item>(1, itemId, decorId, isBlock)};
}

std::vector<ItemPtr> DropSet::FlowerPot(std::uint8_t decorId, std::uint8_t additionalData,
                                        const IPlayer* player) const {
    LootData pot;
    pot.LootItems.push_back(OneOf(ItemId::Flower_Pot_Block, 0, true));
    // The bounds check has to come before the lookup. Variant 5 adds sapling 2; variant 1 with
    // additional data 3 adds flower 3; variant 0, or 14 and above, leaves just the pot.
    if (decorId < std::size(kPotPlants) && kPotPlants[decorId].id != ItemId::Air) {
        const PotPlant& plant = kPotPlants[decorId];
        pot.LootItems.push_back(
            OneOf(plant.id, plant.fromAdditionalData ? additionalData : plant.variant, false));
    }
    return GetLoot(pot, player, false);
}

std::vector<ItemPtr> DropSet::GetDrop(ItemId itemId, std::uint8_t decorId, bool isBlock, bool silkTouch,
                                      const IPlayer* player, std::uint8_t additionalData) const {
    if (CurrentGameType() == GameType::Creative) return {};
    // Standing before the switch, silk touch overrides every case below, including those that
    // return nothing: glass whose kind allows it drops as glass. It needs a player, a kind that
    // allows it and the enchantment on the held item.
    if (player != nullptr && silkTouch && EffectsOf(player).SilkTouchEnabled())
        return Itself(itemId, decorId, isBlock);
    switch (itemId) {
        case ItemId::Air:
        case ItemId::Glass:
        case ItemId::Fire:
        case ItemId::Ice:
        case ItemId::Portal:
        case ItemId::Glass_Pane:
        case ItemId::Packed_Ice:
            return {};
        case ItemId::Stone:
            // Only variant 0 turns into cobblestone; the other stone variants drop unchanged.
            return decorId == 0 ? Roll(_stone, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Grass_Block:
            return Roll(_dirt, player);
        case ItemId::Gravel:
            return Roll(_gravel, player);
        case ItemId::Coal_Ore:
            return Roll(_coalOre, player);
        case ItemId::Leaves: {
            // Ordered by leaf variant, matching the sapling variants 0 to 5 in the tables.
            const LootData* const leaves[] = {&_oakLeaves,    &_spruceLeaves, &_birchLeaves,
                                              &_jungleLeaves, &_acaciaLeaves, &_darkOakLeaves};
            // The range check also guards the array access below: a leaf variant of 6 or more
            // drops itself instead of reading past the end.
            if (HoldsShears(player) || decorId >= std::size(leaves)) return Itself(itemId, decorId, isBlock);
            return Roll(*leaves[decorId], player);
        }
        case ItemId::Lapis_Lazuli_Ore:
            return Roll(_lapisLazuliOre, player);
        case ItemId::Bed:
            return Roll(_bed, player);
        case ItemId::Shrub:
            // Any held item other than shears rolls for seeds. Shears, an empty hand and removal
            // without a player all fall through to the plant itself, with variant 4 given out as
            // variant 1.
            if (HoldsNonShears(player)) return Roll(_shrubSeeds, player);
            return Itself(itemId, decorId == 4 ? 1 : decorId, isBlock);
        case ItemId::Dead_Bush:
            return HoldsNonShears(player) ? Roll(_deadBush, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Brown_Mushroom:
            return Roll(_brownMushroom, player);
        case ItemId::Red_Mushroom:
            return Roll(_redMushroom, player);
        case ItemId::Bookshelf:
            return Roll(_bookshelf, player);
        case ItemId::Torch:
            return Roll(_torch, player);
        case ItemId::Monster_Spawner:
            return Roll(_monsterSpawner, player);
        case ItemId::Chest:
            return decorId <= 2 ? Roll(_chest, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Diamond_Ore:
            return Roll(_diamondOre, player);
        case ItemId::Crops:
            return Roll(ByGrowth(decorId, 7, _cropsFullyGrown, _cropsImmature), player);
        case ItemId::Farmland:
            return Roll(_farmland, player);
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return Roll(_furnace, player);
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
        case ItemId::Sign_item:
            return Roll(_signItem, player);
        case ItemId::Wooden_door:
            // Variants 0 to 7 all give the table's single door of variant 0, whereas higher ones
            // keep their variant in the stack.
            return decorId <= 7 ? Roll(_woodenDoor, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Iron_Door:
            return decorId <= 7 ? Roll(_ironDoor, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Snow:
        case ItemId::Snow_Block:
            return Roll(_snowBlock, player);
        case ItemId::Clay_Block:
            return Roll(_clay, player);
        case ItemId::Oak_Fence: {
            const LootData* const fences[] = {&_oakFence,    &_spruceFence, &_birchFence,
                                              &_jungleFence, &_acaciaFence, &_darkOakFence};
            // Unlike leaves, an unknown fence variant falls back to the oak table.
            return Roll(decorId < std::size(fences) ? *fences[decorId] : _oakFence, player);
        }
        case ItemId::Pumpkin:
            return Roll(_pumpkinDrop, player);
        case ItemId::Glowstone:
            return Roll(_glowstone, player);
        case ItemId::Iron_Bars:
            return Roll(_ironBars, player);
        case ItemId::Melon_block:
            return Roll(_melonBlock, player);
        case ItemId::Pumpkin_Stem:
            return Roll(ByGrowth(decorId, 7, _pumpkinStemDrop, _pumpkinStemDropImmature), player);
        case ItemId::Melon_Stem:
            return Roll(ByGrowth(decorId, 7, _melonStemDrop, _melonStemDropImmature), player);
        case ItemId::Vines:
            // Without shears nothing is left, and that includes removal by the world, where
            // `player` is null.
            return HoldsShears(player) ? Roll(_vines, player) : std::vector<ItemPtr>{};
        case ItemId::Lily_Pad:
            return Roll(_lilyPad, player);
        case ItemId::Nether_Wart:
            // Nether wart is ripe at 3 and cocoa, further down, at 2, not at 7 as the other plants
            // are.
            return Roll(ByGrowth(decorId, 3, _netherWartFullyGrown, _netherWartImmature), player);
        case ItemId::Enchantment_Table:
            return Roll(_etable, player);
        case ItemId::Cocoa:
            return Roll(ByGrowth(decorId, 2, _cocoaFullyGrown, _cocoaImmature), player);
        case ItemId::Emerald_Ore:
            return Roll(_emeraldOre, player);
        case ItemId::Flower_Pot_Block:
            return FlowerPot(decorId, additionalData, player);
        case ItemId::Carrot_Block:
            return Roll(ByGrowth(decorId, 7, _carrotsFullyGrown, _carrotsImmature), player);
        case ItemId::Potato_Block:
            return Roll(ByGrowth(decorId, 7, _potatoessFullyGrown, _potatoesImmature), player);
        case ItemId::Nether_Quartz_Ore:
            return Roll(_netherQuartzOre, player);
        case ItemId::Item_Frame:
            return Roll(_itemFrame, player);
        case ItemId::Beetroot_Block:
            return Roll(ByGrowth(decorId, 7, _beetrootFullyGrown, _beetrootImmature), player);
        case ItemId::Painting:
            return Roll(_painting, player);
        case ItemId::Melon:
            return Roll(_melon, player);
        case ItemId::Golden_Carrot:
            return Roll(_goldenCarrot, player);
        // A block without a case drops itself, so a new block with special loot needs its own case
        // above.
        default:
            return Itself(itemId, decorId, isBlock);
    }
}

std::vector<ItemPtr> DropSet::GetDrop(EntityId entityId, const IPlayer* player, std::uint8_t decorId,
                                      bool isBurning) const {
    // Hides the member Roll on purpose: the calls below read the same but pass `looting` as true.
    // Without this line they would still compile, and looting would no longer add to creature
    // counts.
    auto Roll = [this](const LootData& table, const IPlayer* who) { return GetLoot(table, who, true); };
    switch (entityId) {
        case EntityId::Zombie:
            return Roll(_zombie, player);
        case EntityId::Pig:
            return Roll(isBurning ? _burningPig : _pig, player);
        case EntityId::Chicken:
            return Roll(isBurning ? _burningChicken : _chicken, player);
        case EntityId::Cow:
            return Roll(isBurning ? _burningCow : _cow, player);
        case EntityId::Rabbit:
            return Roll(isBurning ? _burningRabbit : _rabbit, player);
        // The wool colour is known only per call, so the table is built on the spot instead of
        // being read from a member.
        case EntityId::Sheep: {
            LootData wool;
            wool.LootItems.push_back(OneOf(ItemId::Wool, decorId, true));
            return GetLoot(wool, player, true);
        }
        case EntityId::Spider:
            return Roll(_spider, player);
        case EntityId::Skeleton:
            return Roll(_skeleton, player);
        case EntityId::Creeper:
            return Roll(_creeper, player);
        case EntityId::Lion:
            return Roll(isBurning ? _burningLion : _lion, player);
        case EntityId::Scorpion:
            return Roll(_scorpion, player);
        case EntityId::PolarBear:
            return Roll(isBurning ? _burningBear : _polarBear, player);
        case EntityId::GrizzlyBear:
            return Roll(isBurning ? _burningBear : _grizzlyBear, player);
        case EntityId::PeacefulFish:
        case EntityId::AggressiveFish:
            return Roll(_fish, player);
        case EntityId::Mummy:
            return Roll(_mummy, player);
        case EntityId::BlackSkeleton:
            return Roll(_blackSkeleton, player);
        case EntityId::Mantis:
            return Roll(_mantis, player);
        // The reverse of the block switch: a creature without a case leaves nothing.
        default:
            return {};
    }
}

// Entries roll independently, not as shares of one draw. With even draws, gravel (flint 0.1,
// gravel 0.9) gives both in about 9% of rolls and neither in another 9%.
std::vector<ItemPtr> DropSet::GetLoot(const LootData& lootData, const IPlayer* player, bool looting) const {
    RandomManager& random = Random();
    const EffectManager effects = EffectsOf(player);
    std::vector<ItemPtr> result;
    for (const LootItem& entry : lootData.LootItems) {
        int count = 0;
        switch (entry.LootType) {
            case LootType::Common: {
                // A `continue` inside this switch moves on to the next entry, while `break` leads
                // to the fortune and stack steps below.
                if (random.NextFloat() > entry.Probability) continue;
                // Next excludes its upper bound, so the + 1 makes MaxCount reachable: 2 and 4 give
                // 2, 3 or 4.
                count = random.Next(entry.MinCount, entry.MaxCount + 1);
                // Looting adds a second count, from MinCount to the level, to what a creature carries.
                // Never to a block: it would multiply placed chests and doors, and for entries that start
                // above the level the range is empty.
                const int level = effects.CommonDrop();
                // Raw beef (1 to 3) with level 3 gets another 1 to 3, so 2 to 6 in total. The
                // MinCount test keeps the range from being empty.
                if (looting && player != nullptr && level != 0 && entry.MinCount <= level)
                    count += random.Next(entry.MinCount, level + 1);
                break;
            }
            case LootType::Uncommon: {
                if (random.NextFloat() <= entry.Probability) {
                    // A failed first roll gets a second one against the enchantment's chance. With
                    // 0.33 and a bonus chance of 0.5 the total is 0.33 + 0.67 * 0.5, about 0.67.
                    // The count is 1 whatever the entry's range says.
                    count = 1;
                } else if (player != nullptr && effects.UncommonDrop() > 0.0f) {
                    if (random.NextFloat() > effects.UncommonDrop()) continue;
                    count = 1;
                } else {
                    continue;
                }
                break;
            }
            case LootType::Rare:
            case LootType::Equiped: {
                // One draw against a raised chance, unlike the second roll for uncommon loot: 0.05
                // with a bonus of 0.03 succeeds at 0.08. The `looting` flag is not consulted here.
                const float p = random.NextFloat();
                float bonus = 0.0f;
                if (player != nullptr)
                    bonus = entry.LootType == LootType::Rare ? effects.RareDrop() : effects.EquipmentDrop();
                if (p > entry.Probability + bonus) continue;
                count = 1;
                break;
            }
            case LootType::Experience:
                // Experience ignores Probability and the normal counts; just the Exp range
                // matters, and a roll of 0 gives no orb.
                count = random.Next(entry.ExpMinCount, entry.ExpMaxCount + 1);
                break;
            default:
                continue;
        }
        // Must stay ahead of fortune: seeds that rolled 0 would otherwise still gain the fortune
        // level.
        if (count < 1) continue;
        // Multiplayer scales the count by a factor that may draw from the random source;
        // Additional adds the plain level, so 3 to 7 melon slices become 6 to 10 at level 3.
        if (player != nullptr) {
            if (entry.FortuneType == FortuneType::Multiplayer)
                count *= effects.FortuneMultiplyer(random);
            else if (entry.FortuneType == FortuneType::Additional)
                count += effects.FortuneLvl();
        }
        // A template can be null, as for a catalogue item when the catalogue was not built in
        // time. Such an entry yields nothing.
        if (!entry.Item) continue;
        // The template belongs to the table and serves later rolls, so the count is set on a copy.
        ItemPtr clone = entry.Item->Clone();
        // The comparison is strict: a count equal to the stack limit takes the other branch and
        // becomes single-unit stacks. Orbs have a limit of 1, so even one orb goes that way.
        if (count < clone->MaxStackCount()) {
            clone->SetStackCount(count);
            result.push_back(std::move(clone));
        } else {
            // One object per unit of a template of one: an orb hit of n gives n one-orb stacks.
            for (int i = 0; i < count; ++i) result.push_back(i == 0 ? clone : entry.Item->Clone());
        }
    }
    return result;
}

}  // namespace vm
