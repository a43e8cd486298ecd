#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Chunk2i.h"
#include "gameplay/enchanting/Anvil.h"
#include "gameplay/enchanting/EnchantmentTable.h"
#include "gameplay/tileentities/Bed.h"
#include "gameplay/tileentities/Chest.h"
#include "gameplay/tileentities/CraftingTable.h"
#include "gameplay/tileentities/Door.h"
#include "gameplay/tileentities/Furnace.h"
#include "gameplay/tileentities/ItemFrame.h"
#include "gameplay/tileentities/MobSpawnerTile.h"
#include "gameplay/tileentities/Sign.h"
#include "persistence/chunks/ChunkSerializer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vm {

class ByteReader;
struct TileCfg;
class CraftManager;
class StageEvents;

/// Runs every furnace on the game tick and swaps its cell between 61 and 62 as it lights and goes out.
class FurnaceManager final : public BaseTileEntityManager {
  public:
    FurnaceManager(World* world, StageEvents* stage, const CraftManager* craft)
        : BaseTileEntityManager(world), _stage(stage), _craft(craft) {}
    using BaseTileEntityManager::RegisterEntity;

    bool RegisterEntity(const Vector3i& worldPos) override;
    bool RegisterEntity(std::shared_ptr<ITileEntity> entity, const Vector3i& worldPos) override;
    std::shared_ptr<ITileEntity> UnregisterEntity(const Vector3i& worldPos) override;
    /// The lit-cell swap, done on the main thread after the furnace's step.
    void OnBurningStatusChanged(bool isBurning, const Vector3i& worldPos);

  private:
    StageEvents* _stage;
    const CraftManager* _craft;
};

/// The one service over the per-kind registries: routes registration and removal by a cell's block
/// id, hands out typed lookups that repair a lost entry, and reads and writes the entities' records
/// in a chunk's store. Made by the game registry after the world, dropped with it.
class TileEntityManager final : public ITileEntityRecords {
  public:
    enum class TileEntityType : std::uint8_t {
        Bed = 0,
        Door = 1,
        Chest = 2,
        Furnace = 3,
        EnchantmentTable = 4,
        Sign = 5,
        MobSpawner = 6,
        ItemFrame = 7,
        Anvil = 8,
        CraftingTable = 9
    };

    TileEntityManager(World* world, StageEvents* stage, const CraftManager* craft);
    ~TileEntityManager() override;
    TileEntityManager(const TileEntityManager&) = delete;
    TileEntityManager& operator=(const TileEntityManager&) = delete;

    ChestManager& GetChestManager() { return _chests; }
    FurnaceManager& GetFurnaceManager() { return _furnaces; }
    BedManager& GetBedManager() { return _beds; }
    DoorManager& GetDoorManager() { return _doors; }
    SignManager& GetSignManager() { return _signs; }
    ItemFrameManager& GetItemFrameManager() { return _frames; }
    CraftingTableManager& GetCraftingTableManager() { return _craftingTables; }
    EnchantmentTableManager& GetEnchantmentTableManager() { return _enchantmentTables; }
    AnvilManager& GetAnvilManager() { return _anvils; }
    MobSpawnerManager& GetMobSpawnerManager() { return _spawners; }
    /// None for the kinds this game does not keep (spawners).
    BaseTileEntityManager* GetTileEntityManager(TileEntityType type);

    bool RegisterTileEntity(ItemId itemId, const Vector3i& worldBlockPos, const BlockData& data);
    void UnregisterTileEntity(const BlockData& block, const Vector3i& worldBlockPos);
    /// Removes the entity of a cell that is going and hands back what it held, for the caller to drop
    /// as digging does (one chest half's items only, a furnace's four slots, a frame's item).
    std::vector<ItemPtr> UnregisterAndTakeContents(const BlockData& block, const Vector3i& worldBlockPos);

    std::shared_ptr<Bed> GetBed(const Vector3i& pos);
    std::shared_ptr<Door> GetDoor(const Vector3i& pos);
    std::shared_ptr<Chest> GetChest(const Vector3i& pos);
    std::shared_ptr<Furnace> GetFurnace(const Vector3i& pos);
    std::shared_ptr<Sign> GetSign(const Vector3i& pos);
    std::shared_ptr<ItemFrame> GetItemFrame(const Vector3i& pos);
    std::shared_ptr<CraftingTable> GetCraftingTable(const Vector3i& pos);
    std::shared_ptr<MobSpawnerTile> GetMobSpawner(const Vector3i& pos);
    std::shared_ptr<EnchantmentTable> GetEnchantmentTable(const Vector3i& pos);
    std::shared_ptr<Anvil> GetAnvil(const Vector3i& pos);

    static std::string_view GetTileEntityError(TileEntityType type);
    static std::string_view GetTileEntityError2(TileEntityType type);

    /// Leaving or reloading the world.
    void UnregisterTileEntities();
    /// A column leaves the world: its entities go at once (after its records were written).
    void UnregisterTileEntitiesOnChunk(const Chunk2i& chunkPos);

    /// The binary records of the column's entities, one per entity. Any thread.
    std::vector<std::vector<std::uint8_t>> WriteRecords(const Chunk& chunk) const override;
    /// The record of the entity of kind `id` registered at `worldPos`: empty for an enchanting table,
    /// none when the id has no kind or nothing is registered there. Any thread.
    std::optional<std::vector<std::uint8_t>> WriteRecord(ItemId id, const Vector3i& worldPos) const override;
    /// A binary record: the 18-byte big-endian header (block id, world x, y, z, the kind's count) and
    /// the kind's payload. An item frame stores its count little-endian.
    static std::vector<std::uint8_t> Record(ItemId id, const Vector3i& worldPos, std::uint32_t count,
                                            std::span<const std::uint8_t> payload,
                                            bool littleEndianCount = false);
    /// The binary record of a sign (standing or on a wall) at `worldPos` showing `text`.
    static std::vector<std::uint8_t> SignRecord(ItemId id, const Vector3i& worldPos, const std::string& text);
    /// A sign's record, under its own kind or, for an entry that lost it, the kind of its cell.
    static std::vector<std::uint8_t> SignRecordOf(const Sign& sign, ItemId cell);
    /// Registers the entity of one record read with the column and restores its state. A damaged
    /// record is logged and registers what the cells alone can give. Any thread.
    void SetTileEntityData_U(Chunk& chunk, std::span<const std::uint8_t> record) override;
    void DeserializeTileEntity(const TileCfg& t_cfg, ByteReader& in, const Vector3i& worldPos,
                               Chunk& chunk) override;

    std::size_t Count() const;

    /// The local player's interface answers these: the chest, furnace or crafting-table window opens,
    /// or a refusal to sleep is shown.
    engine::Event<const std::shared_ptr<Chest>&> ChestOpened;
    engine::Event<const std::shared_ptr<Furnace>&> FurnaceOpened;
    /// A joined device took its host's word on a furnace's whole state: an open furnace window shows it.
    engine::Event<> FurnaceStateChanged;
    engine::Event<const Vector3i&> CraftingTableOpened;
    /// A player tapped an enchanting table or an anvil: the local player's interface opens its window.
    engine::Event<IPlayer&, const Vector3i&> EnchantmentTableOpened;
    engine::Event<IPlayer&, const Vector3i&> AnvilOpened;
    engine::Event<SleepingFail> SleepRefused;
    /// A joined device's player tapped a bed: its bed panel shows, empty, until the host answers.
    engine::Event<IPlayer&, const Vector3i&> BedAsked;
    /// A player lay down in a bed (`PutPlayer` done) or got up again.
    engine::Event<IPlayer*, const std::shared_ptr<Bed>&> PlayerLaidDown;

    /// The player asks to sleep in the bed at `bedPos`; `fail` says why it may not (or None). In the
    /// lower world the bed is destroyed instead. On a host every device is told.
    void SleepInBed(IPlayer& player, const Vector3i& bedPos, SleepingFail fail, DimensionType dimension);
    /// A joined device shows what its host decided: the player lies in the bed, or (for the device's
    /// own player, `own`) the refusal is shown.
    void SleepInBedOnDevice(IPlayer& player, const Vector3i& bedPos, SleepingFail fail, bool own);

    /// A short notice for the local player: a text key of the interface, and a block kind whose name
    /// follows it (Air for none).
    engine::Event<std::string_view, ItemId> NoticeShown;
    /// The host closed the window of a chest, furnace, sign or crafting table the local player used.
    engine::Event<ItemId, const Vector3i&> WindowClosedByHost;

  private:
    template <class T>
    std::shared_ptr<T> RepairTileEntity(const Vector3i& pos, TileEntityType type);

    World* _world;
    ChestManager _chests;
    FurnaceManager _furnaces;
    BedManager _beds;
    DoorManager _doors;
    SignManager _signs;
    ItemFrameManager _frames;
    CraftingTableManager _craftingTables;
    EnchantmentTableManager _enchantmentTables;
    AnvilManager _anvils;
    MobSpawnerManager _spawners;
    engine::Connection _playerRemoved;  // a host's night is checked again when a player leaves
};

}  // namespace vm
