#include "gameplay/drops/DropSet.h"

#include "core/RandomManager.h"
#include "core/services/ServiceLocator.h"
#include "gameplay/drops/DropSetTables.h"
#include "gameplay/items/EffectManager.h"
#include "persistence/SaveManager.h"
#include "players/IPlayer.h"

namespace vm {

namespace {

using T = LootTable;

bool HoldsShears(const IPlayer* player) {
    if (player == nullptr) return false;
    const ItemPtr held = player->ItemInHand();
    return held && held->ItemProperties().Tool().ToolType == ToolType::Shears;
}

bool HoldsNonShears(const IPlayer* player) {
    if (player == nullptr) return false;
    const ItemPtr held = player->ItemInHand();
    return held && held->ItemProperties().Tool().ToolType != ToolType::Shears;
}

EffectManager EffectsOf(const IPlayer* player) {
    if (player == nullptr) return EffectManager();
    const ItemPtr held = player->ItemInHand();
    return EffectManager(held.get());
}

/// Variant 7 is ripe for crops, stems, carrots, potatoes and beetroot.
T ByGrowth(std::uint8_t decorId, std::uint8_t ripe, T fullyGrown, T immature) {
    return decorId == ripe ? fullyGrown : immature;
}

/// The plant a flower pot of each variant holds, none for an empty pot.
struct PotPlant {
    ItemId id;
    std::uint8_t variant;
    bool fromAdditionalData;
};
constexpr PotPlant kPotPlants[] = {
    {ItemId::Air, 0, false},     {ItemId::Flower, 0, true},        {ItemId::Dandelion, 0, false},
    {ItemId::Sapling, 0, false}, {ItemId::Sapling, 1, false},      {ItemId::Sapling, 2, false},
    {ItemId::Sapling, 3, false}, {ItemId::Red_Mushroom, 0, false}, {ItemId::Brown_Mushroom, 0, false},
    {ItemId::Cactus, 0, false},  {ItemId::Dead_Bush, 0, false},    {ItemId::Shrub, 2, false},
    {ItemId::Sapling, 4, false}, {ItemId::Sapling, 5, false},
};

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
    BuildOwnLootTables(_tables, Random());
}

RandomManager& DropSet::Random() const {
    if (_random != nullptr) return *_random;
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (services != nullptr && services->RandomManager() != nullptr) return *services->RandomManager();
    // A world scene started without the menu (tools, tests) still rolls its loot.
    static vm::RandomManager fallback;
    return fallback;
}

GameType DropSet::CurrentGameType() const {
    if (_gameType) return _gameType();
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    vm::SaveManager* saves = services ? services->SaveManager() : nullptr;
    return saves ? saves->Game().WorldData.GameType : GameType::Survival;
}

const LootData& DropSet::Table(LootTable table) const {
    const auto index = static_cast<std::size_t>(table);
    if (index < kOwnCount) return _tables[index];
    return SharedLootTables().at(index - kOwnCount);
}

std::vector<ItemPtr> DropSet::Itself(ItemId itemId, std::uint8_t decorId, bool isBlock) const {
    return {std::make_shared<Item>(1, itemId, decorId, isBlock)};
}

std::vector<ItemPtr> DropSet::FlowerPot(std::uint8_t decorId, std::uint8_t additionalData,
                                        const IPlayer* player) const {
    LootData pot;
    pot.LootItems.push_back(OneOf(ItemId::Flower_Pot_Block, 0, true));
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
            return decorId == 0 ? Roll(T::Stone, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Grass_Block:
            return Roll(T::Dirt, player);
        case ItemId::Gravel:
            return Roll(T::Gravel, player);
        case ItemId::Coal_Ore:
            return Roll(T::CoalOre, player);
        case ItemId::Leaves: {
            constexpr T kLeaves[] = {T::OakLeaves,    T::SpruceLeaves, T::BirchLeaves,
                                     T::JungleLeaves, T::AcaciaLeaves, T::DarkOakLeaves};
            if (HoldsShears(player) || decorId >= std::size(kLeaves)) return Itself(itemId, decorId, isBlock);
            return Roll(kLeaves[decorId], player);
        }
        case ItemId::Lapis_Lazuli_Ore:
            return Roll(T::LapisLazuliOre, player);
        case ItemId::Bed:
            return Roll(T::Bed, player);
        case ItemId::Shrub:
            if (HoldsNonShears(player)) return Roll(T::ShrubSeeds, player);
            return Itself(itemId, decorId == 4 ? 1 : decorId, isBlock);
        case ItemId::Dead_Bush:
            return HoldsNonShears(player) ? Roll(T::DeadBush, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Brown_Mushroom:
            return Roll(T::BrownMushroom, player);
        case ItemId::Red_Mushroom:
            return Roll(T::RedMushroom, player);
        case ItemId::Bookshelf:
            return Roll(T::Bookshelf, player);
        case ItemId::Torch:
            return Roll(T::Torch, player);
        case ItemId::Monster_Spawner:
            return Roll(T::MonsterSpawner, player);
        case ItemId::Chest:
            return decorId <= 2 ? Roll(T::Chest, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Diamond_Ore:
            return Roll(T::DiamondOre, player);
        case ItemId::Crops:
            return Roll(ByGrowth(decorId, 7, T::CropsFullyGrown, T::CropsImmature), player);
        case ItemId::Farmland:
            return Roll(T::Farmland, player);
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return Roll(T::Furnace, player);
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
        case ItemId::Sign_item:
            return Roll(T::SignItem, player);
        case ItemId::Wooden_door:
            return decorId <= 7 ? Roll(T::WoodenDoor, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Iron_Door:
            return decorId <= 7 ? Roll(T::IronDoor, player) : Itself(itemId, decorId, isBlock);
        case ItemId::Snow:
        case ItemId::Snow_Block:
            return Roll(T::SnowBlock, player);
        case ItemId::Clay_Block:
            return Roll(T::Clay, player);
        case ItemId::Oak_Fence: {
            constexpr T kFences[] = {T::OakFence,    T::SpruceFence, T::BirchFence,
                                     T::JungleFence, T::AcaciaFence, T::DarkOakFence};
            return Roll(decorId < std::size(kFences) ? kFences[decorId] : T::OakFence, player);
        }
        case ItemId::Pumpkin:
            return Roll(T::PumpkinDrop, player);
        case ItemId::Glowstone:
            return Roll(T::Glowstone, player);
        case ItemId::Iron_Bars:
            return Roll(T::IronBars, player);
        case ItemId::Melon_block:
            return Roll(T::MelonBlock, player);
        case ItemId::Pumpkin_Stem:
            return Roll(ByGrowth(decorId, 7, T::PumpkinStemDrop, T::PumpkinStemDropImmature), player);
        case ItemId::Melon_Stem:
            return Roll(ByGrowth(decorId, 7, T::MelonStemDrop, T::MelonStemDropImmature), player);
        case ItemId::Vines:
            return HoldsShears(player) ? Roll(T::Vines, player) : std::vector<ItemPtr>{};
        case ItemId::Lily_Pad:
            return Roll(T::LilyPad, player);
        case ItemId::Nether_Wart:
            return Roll(ByGrowth(decorId, 3, T::NetherWartFullyGrown, T::NetherWartImmature), player);
        case ItemId::Enchantment_Table:
            return Roll(T::ETable, player);
        case ItemId::Cocoa:
            return Roll(ByGrowth(decorId, 2, T::CocoaFullyGrown, T::CocoaImmature), player);
        case ItemId::Emerald_Ore:
            return Roll(T::EmeraldOre, player);
        case ItemId::Flower_Pot_Block:
            return FlowerPot(decorId, additionalData, player);
        case ItemId::Carrot_Block:
            return Roll(ByGrowth(decorId, 7, T::CarrotsFullyGrown, T::CarrotsImmature), player);
        case ItemId::Potato_Block:
            return Roll(ByGrowth(decorId, 7, T::PotatoesFullyGrown, T::PotatoesImmature), player);
        case ItemId::Nether_Quartz_Ore:
            return Roll(T::NetherQuartzOre, player);
        case ItemId::Item_Frame:
            return Roll(T::ItemFrame, player);
        case ItemId::Beetroot_Block:
            return Roll(ByGrowth(decorId, 7, T::BeetrootFullyGrown, T::BeetrootImmature), player);
        case ItemId::Painting:
            return Roll(T::Painting, player);
        case ItemId::Melon:
            return Roll(T::Melon, player);
        case ItemId::Golden_Carrot:
            return Roll(T::GoldenCarrot, player);
        default:
            return Itself(itemId, decorId, isBlock);
    }
}

std::vector<ItemPtr> DropSet::GetDrop(EntityId entityId, const IPlayer* player, std::uint8_t decorId,
                                      bool isBurning) const {
    auto Roll = [this](LootTable table, const IPlayer* who) { return GetLoot(Table(table), who, true); };
    switch (entityId) {
        case EntityId::Zombie:
            return Roll(T::Zombie, player);
        case EntityId::Pig:
            return Roll(isBurning ? T::BurningPig : T::Pig, player);
        case EntityId::Chicken:
            return Roll(isBurning ? T::BurningChicken : T::Chicken, player);
        case EntityId::Cow:
            return Roll(isBurning ? T::BurningCow : T::Cow, player);
        case EntityId::Rabbit:
            return Roll(isBurning ? T::BurningRabbit : T::Rabbit, player);
        case EntityId::Sheep: {
            LootData wool;
            wool.LootItems.push_back(OneOf(ItemId::Wool, decorId, true));
            return GetLoot(wool, player, true);
        }
        case EntityId::Spider:
            return Roll(T::Spider, player);
        case EntityId::Skeleton:
            return Roll(T::Skeleton, player);
        case EntityId::Creeper:
            return Roll(T::Creeper, player);
        case EntityId::Lion:
            return Roll(isBurning ? T::BurningLion : T::Lion, player);
        case EntityId::Scorpion:
            return Roll(T::Scorpion, player);
        case EntityId::PolarBear:
            return Roll(isBurning ? T::BurningBear : T::PolarBear, player);
        case EntityId::GrizzlyBear:
            return Roll(isBurning ? T::BurningBear : T::GrizzlyBear, player);
        case EntityId::PeacefulFish:
        case EntityId::AggressiveFish:
            return Roll(T::Fish, player);
        case EntityId::Mummy:
            return Roll(T::Mummy, player);
        case EntityId::BlackSkeleton:
            return Roll(T::BlackSkeleton, player);
        case EntityId::Mantis:
            return Roll(T::Mantis, player);
        default:
            return {};
    }
}

std::vector<ItemPtr> DropSet::GetLoot(const LootData& lootData, const IPlayer* player, bool looting) const {
    RandomManager& random = Random();
    const EffectManager effects = EffectsOf(player);
    std::vector<ItemPtr> result;
    for (const LootItem& entry : lootData.LootItems) {
        int count = 0;
        switch (entry.LootType) {
            case LootType::Common: {
                if (random.NextFloat() > entry.Probability) continue;
                count = random.Next(entry.MinCount, entry.MaxCount + 1);
                // Looting adds a second count, from MinCount to the level, to what a creature carries.
                // Never to a block: it would multiply placed chests and doors, and for entries that start
                // above the level the range is empty.
                const int level = effects.CommonDrop();
                if (looting && player != nullptr && level != 0 && entry.MinCount <= level)
                    count += random.Next(entry.MinCount, level + 1);
                break;
            }
            case LootType::Uncommon: {
                if (random.NextFloat() <= entry.Probability) {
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
                const float p = random.NextFloat();
                float bonus = 0.0f;
                if (player != nullptr)
                    bonus = entry.LootType == LootType::Rare ? effects.RareDrop() : effects.EquipmentDrop();
                if (p > entry.Probability + bonus) continue;
                count = 1;
                break;
            }
            case LootType::Experience:
                count = random.Next(entry.ExpMinCount, entry.ExpMaxCount + 1);
                break;
            default:
                continue;
        }
        if (count < 1) continue;
        if (player != nullptr) {
            if (entry.FortuneType == FortuneType::Multiplayer)
                count *= effects.FortuneMultiplyer(random);
            else if (entry.FortuneType == FortuneType::Additional)
                count += effects.FortuneLvl();
        }
        if (!entry.Item) continue;
        ItemPtr clone = entry.Item->Clone();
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
