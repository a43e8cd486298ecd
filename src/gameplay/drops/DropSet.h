#pragma once

#include "core/ItemId.h"
#include "core/types/GameEnums.h"
#include "entities/core/EntityId.h"
#include "gameplay/drops/LootData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vm {

class IPlayer;
class RandomManager;

/// The loot tables of the game, by name; the first group belongs to each drop set, the second is
/// built once for the process and shared.
enum class LootTable : std::uint8_t {
    RedMushroom,
    BrownMushroom,
    SignItem,
    Vines,
    OakLeaves,
    SpruceLeaves,
    BirchLeaves,
    JungleLeaves,
    AcaciaLeaves,
    DarkOakLeaves,
    Gravel,
    Cobweb,
    Bookshelf,
    Clay,
    Farmland,
    Glowstone,
    SeaLantern,
    Dirt,
    SnowBlock,
    CoalOre,
    DiamondOre,
    EmeraldOre,
    LapisLazuliOre,
    NetherQuartzOre,
    MonsterSpawner,
    Painting,
    Furnace,
    DeadBush,
    Chest,
    WoodenDoor,
    IronDoor,
    Bed,
    Torch,
    OakFence,
    SpruceFence,
    BirchFence,
    JungleFence,
    AcaciaFence,
    DarkOakFence,
    Chicken,
    BurningChicken,
    Pig,
    BurningPig,
    Rabbit,
    BurningRabbit,
    Cow,
    BurningCow,
    Sheep,
    Spider,
    Skeleton,
    Creeper,
    Lion,
    Fish,
    BurningLion,
    Scorpion,
    PolarBear,
    GrizzlyBear,
    BurningBear,
    Zombie,
    ETable,
    ItemFrame,
    IronBars,
    Mummy,
    BlackSkeleton,
    Mantis,
    Horse,
    // Shared by every drop set.
    PumpkinStemDrop,
    PumpkinStemDropImmature,
    PumpkinDrop,
    MelonStemDrop,
    MelonStemDropImmature,
    MelonBlock,
    Melon,
    GoldenCarrot,
    ShrubSeeds,
    CropsImmature,
    CropsFullyGrown,
    LilyPad,
    CocoaImmature,
    CocoaFullyGrown,
    CarrotsImmature,
    CarrotsFullyGrown,
    PotatoesImmature,
    PotatoesFullyGrown,
    BeetrootImmature,
    BeetrootFullyGrown,
    Stone,
    NetherWartImmature,
    NetherWartFullyGrown,
    Count
};

/// Answers what a removed block or a killed creature leaves behind: new stacks, never placed in the
/// world (the drop manager does that). Holds the loot tables and rolls them with the shared random
/// source and the enchantments of the digger's held item. One per drop manager; the tables are
/// read-only once built, so any thread may ask.
class DropSet {
  public:
    using GameTypeSource = std::function<GameType()>;

    /// `random` and `gameType` default to the registry's random source and the world being played.
    explicit DropSet(RandomManager* random = nullptr, GameTypeSource gameType = {});

    /// The loot of a removed block. `player` is the digger, or null when the world removed it;
    /// `silkTouch` says whether the kind allows silk touch; `isBlock` flags the stacks of blocks
    /// that drop themselves.
    std::vector<ItemPtr> GetDrop(ItemId itemId, std::uint8_t decorId, bool isBlock, bool silkTouch,
                                 const IPlayer* player, std::uint8_t additionalData) const;
    /// The loot of a killed creature; `decorId` is a sheep's wool colour.
    std::vector<ItemPtr> GetDrop(EntityId entityId, const IPlayer* player, std::uint8_t decorId,
                                 bool isBurning) const;
    /// Rolls one table for a player (or none); `looting` lets the held item's looting add to counts.
    std::vector<ItemPtr> GetLoot(const LootData& lootData, const IPlayer* player, bool looting) const;

    const LootData& Table(LootTable table) const;

  private:
    RandomManager& Random() const;
    GameType CurrentGameType() const;
    std::vector<ItemPtr> Itself(ItemId itemId, std::uint8_t decorId, bool isBlock) const;
    /// A block's roll: fortune applies, looting does not.
    std::vector<ItemPtr> Roll(LootTable table, const IPlayer* player) const {
        return GetLoot(Table(table), player, false);
    }
    std::vector<ItemPtr> FlowerPot(std::uint8_t decorId, std::uint8_t additionalData,
                                   const IPlayer* player) const;

    static constexpr std::size_t kOwnCount = static_cast<std::size_t>(LootTable::PumpkinStemDrop);
    RandomManager* _random;
    GameTypeSource _gameType;
    std::array<LootData, kOwnCount> _tables;
};

}  // namespace vm
