#pragma once

#include "core/ItemId.h"
#include "core/types/GameEnums.h"
#include "entities/core/EntityId.h"
#include "gameplay/drops/LootData.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vm {

class IPlayer;
class RandomManager;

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

  private:
    RandomManager& Random() const;
    GameType CurrentGameType() const;
    std::vector<ItemPtr> Itself(ItemId itemId, std::uint8_t decorId, bool isBlock) const;
    /// A block's roll: fortune applies, looting does not.
    std::vector<ItemPtr> Roll(const LootData& table, const IPlayer* player) const {
        return GetLoot(table, player, false);
    }
    std::vector<ItemPtr> FlowerPot(std::uint8_t decorId, std::uint8_t additionalData,
                                   const IPlayer* player) const;
    /// Fills this drop set's own tables; the skeleton's bow draws its durability once, here.
    void BuildOwnTables(RandomManager& random);
    struct OwnTable;  // the rows of this drop set's own tables, in the order they roll
    /// Fills the tables every drop set shares; run once, before the first drop set is used.
    static void BuildSharedTables();

    RandomManager* _random;
    GameTypeSource _gameType;

    // Each drop set's own tables, in the order they are built.
    LootData _redMushroom;
    LootData _brownMushroom;
    LootData _signItem;
    LootData _vines;
    LootData _oakLeaves;
    LootData _spruceLeaves;
    LootData _birchLeaves;
    LootData _jungleLeaves;
    LootData _acaciaLeaves;
    LootData _darkOakLeaves;
    LootData _gravel;
    LootData _cobweb;
    LootData _bookshelf;
    LootData _clay;
    LootData _farmland;
    LootData _glowstone;
    LootData _seaLantern;
    LootData _dirt;
    LootData _snowBlock;
    LootData _coalOre;
    LootData _diamondOre;
    LootData _emeraldOre;
    LootData _lapisLazuliOre;
    LootData _netherQuartzOre;
    LootData _monsterSpawner;
    LootData _painting;
    LootData _furnace;
    LootData _deadBush;
    LootData _chest;
    LootData _woodenDoor;
    LootData _ironDoor;
    LootData _bed;
    LootData _torch;
    LootData _oakFence;
    LootData _spruceFence;
    LootData _birchFence;
    LootData _jungleFence;
    LootData _acaciaFence;
    LootData _darkOakFence;
    LootData _chicken;
    LootData _burningChicken;
    LootData _pig;
    LootData _burningPig;
    LootData _rabbit;
    LootData _burningRabbit;
    LootData _cow;
    LootData _burningCow;
    LootData _sheep;
    LootData _spider;
    LootData _skeleton;
    LootData _creeper;
    LootData _lion;
    LootData _fish;
    LootData _burningLion;
    LootData _scorpion;
    LootData _polarBear;
    LootData _grizzlyBear;
    LootData _burningBear;
    LootData _zombie;
    LootData _etable;
    LootData _itemFrame;
    LootData _ironBars;
    LootData _mummy;
    LootData _blackSkeleton;
    LootData _mantis;
    LootData _horse;

    // Built once for the process and read by every drop set.
    static inline LootData _pumpkinStemDrop;
    static inline LootData _pumpkinStemDropImmature;
    static inline LootData _pumpkinDrop;
    static inline LootData _melonStemDrop;
    static inline LootData _melonStemDropImmature;
    static inline LootData _melonBlock;
    static inline LootData _melon;
    static inline LootData _goldenCarrot;
    static inline LootData _shrubSeeds;
    static inline LootData _cropsImmature;
    static inline LootData _cropsFullyGrown;
    static inline LootData _lilyPad;
    static inline LootData _cocoaImmature;
    static inline LootData _cocoaFullyGrown;
    static inline LootData _carrotsImmature;
    static inline LootData _carrotsFullyGrown;
    static inline LootData _potatoesImmature;
    static inline LootData _potatoessFullyGrown;
    static inline LootData _beetrootImmature;
    static inline LootData _beetrootFullyGrown;
    static inline LootData _stone;
    static inline LootData _netherWartImmature;
    static inline LootData _netherWartFullyGrown;
};

}  // namespace vm
