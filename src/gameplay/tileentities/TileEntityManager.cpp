/*
 * Keeps one registry for each kind of block that has state beyond its cell, routes calls to the
 * right one by block or type, and turns the entities into byte records and back. Placing or
 * loading a block registers an entity; breaking it or unloading its chunk unregisters it, and the
 * contents can be taken out at that moment. Lookups by kind recreate an entry that is missing
 * while its block still stands. The record writers and DeserializeTileEntity must agree field by
 * field, since a record carries no description of its payload.
 */
#include "gameplay/tileentities/TileEntityManager.h"

#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "gameplay/enchanting/EnchantmentTableSerializer.h"
#include "gameplay/items/ItemSerializer.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/multiplayer/TileEntityMessages.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <cstring>

namespace vm {

// ---- Furnaces -------------------------------------------------------------------------------------

bool FurnaceManager::RegisterEntity(const Vector3i& worldPos) {
    return RegisterEntity(std::make_shared<Furnace>(worldPos, _craft), worldPos);
}

// The furnace keeps its own subscriptions, and their handlers hold it only weakly. With a strong
// reference the furnace and its handlers would keep each other alive, and a removed furnace would
// go on ticking.
bool FurnaceManager::RegisterEntity(std::shared_ptr<ITileEntity> entity, const Vector3i& worldPos) {
    const bool registered = BaseTileEntityManager::RegisterEntity(entity, worldPos);
    auto furnace = std::dynamic_pointer_cast<Furnace>(entity);
    // An entry that was refused, or one that is no furnace, gets no subscriptions; otherwise a
    // furnace outside the registry would cook as well.
    if (!registered || !furnace) return registered;
    std::weak_ptr<Furnace> weak = furnace;
    // A joined device's furnace only shows the host's: it neither cooks nor changes its cell, but its
    // counters follow the tick so that an open window's bars move between the host's reports.
    auto& network = NetworkServiceLocator::I();
    if (network.IsJoinedClient()) {
        if (_stage != nullptr) {
            furnace->Keep(_stage->OnTick.Subscribe([weak](std::int64_t) {
                if (auto f = weak.lock()) f->ShowProgress();
            }));
        }
        return true;
    }
    if (_stage != nullptr) {
        furnace->Keep(_stage->OnTick.Subscribe([weak](std::int64_t tick) {
            if (auto f = weak.lock()) f->OnTicked(tick);
        }));
    }
    // A host also watches for players who leave, so that the furnace can react to the loss of one
    // who was using it.
    if (network.IsMultiplayer() && network.IsServer()) {
        furnace->Keep(network.PlayerManager().OnPlayerRemoved.Subscribe([weak](const NetPlayer& record) {
            if (auto f = weak.lock()) f->OnPlayerRemoved(record);
        }));
    }
    furnace->Keep(furnace->BurningStatusChanged.Subscribe([this, weak](bool burning, const Vector3i& pos) {
        if (_world == nullptr) return;
        _world->QueueOnMainThread([this, weak, burning, pos] {
            auto f = weak.lock();
            // By the time the task runs the furnace may have changed again, been removed or been
            // replaced. If it lights and goes out before the queue is worked off, the first task
            // sees that it no longer burns and does nothing; only the task that matches the
            // present state writes the cell. Comparing the registered entity with this one keeps
            // an old furnace from changing the cell of a new one.
            if (f && f->IsBurning() == burning && GetEntity(pos) == f) OnBurningStatusChanged(burning, pos);
        });
    }));
    return true;
}

// The holder of an open window is told first, while the furnace still has its state, and only then
// is the furnace retired. The result is null when nothing was registered there.
std::shared_ptr<ITileEntity> FurnaceManager::UnregisterEntity(const Vector3i& worldPos) {
    auto removed = std::dynamic_pointer_cast<Furnace>(BaseTileEntityManager::UnregisterEntity(worldPos));
    if (removed) TileEntityMessages::TellHolderGone(*removed, ItemId::Furnace);
    if (removed) removed->Retire();
    return removed;
}

void FurnaceManager::OnBurningStatusChanged(bool isBurning, const Vector3i& worldPos) {
    Chunk* chunk = _world ? _world->GetChunk(worldPos.x, worldPos.z) : nullptr;
    if (chunk == nullptr || chunk->IsCached()) return;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(worldPos);
    if (!Chunk::IsInRange(local)) return;
    const BlockData old = chunk->GetBlock(local);
    // The block may have been broken or replaced since the change was queued; writing without this
    // check would put a furnace back into the world.
    if (old.GetItemId() != ItemId::Furnace && old.GetItemId() != ItemId::Burning_Furnace) return;
    // The new cell takes over the old facing, so that lighting a furnace does not turn it.
    const BlockData cell(isBurning ? ItemId::Burning_Furnace : ItemId::Furnace, 0, old.FaceDirection());
    // An identical cell is not written again, which spares a needless block change event.
    if (cell.ToWord() == old.ToWord()) return;
    chunk->SetBlockInPlay(local, cell);
    _world->RiseOnBlockChanged(*chunk, {worldPos}, {old}, {cell});
}

// ---- Routing --------------------------------------------------------------------------------------

TileEntityManager::TileEntityManager(World* world, StageEvents* stage, const CraftManager* craft)
    : _world(world),
      _chests(world),
      _furnaces(world, stage, craft),
      _beds(world, stage),
      _doors(world),
      _signs(world),
      _frames(world),
      _craftingTables(world),
      _enchantmentTables(world),
      _anvils(world),
      _spawners(world, stage) {
    _beds.GetSleepManager().SetPeers(&TileEntityMessages::NetworkSleepPeers);
    // When a player leaves, the share of sleepers among those who remain changes, so the sleep
    // check is repeated if anybody is in bed. Without it the sleepers could go on waiting for
    // someone who is gone.
    _playerRemoved =
        NetworkServiceLocator::I().PlayerManager().OnPlayerRemoved.Subscribe([this](const NetPlayer&) {
            SleepManager& sleep = _beds.GetSleepManager();
            if (sleep.IsSleepingPlayers()) sleep.CheckSleeping();
        });
}

TileEntityManager::~TileEntityManager() {
    UnregisterTileEntities();
}

// Returns null for a type without a registry; RepairTileEntity depends on that to give up early.
BaseTileEntityManager* TileEntityManager::GetTileEntityManager(TileEntityType type) {
    switch (type) {
        case TileEntityType::Bed:
            return &_beds;
        case TileEntityType::Door:
            return &_doors;
        case TileEntityType::Chest:
            return &_chests;
        case TileEntityType::Furnace:
            return &_furnaces;
        case TileEntityType::Sign:
            return &_signs;
        case TileEntityType::ItemFrame:
            return &_frames;
        case TileEntityType::CraftingTable:
            return &_craftingTables;
        case TileEntityType::EnchantmentTable:
            return &_enchantmentTables;
        case TileEntityType::Anvil:
            return &_anvils;
        case TileEntityType::MobSpawner:
            return &_spawners;
        default:
            return nullptr;
    }
}

// The message for the first stage of a repair: the block stands but its entity is missing. Types
// not listed give an empty text.
std::string_view TileEntityManager::GetTileEntityError(TileEntityType type) {
    switch (type) {
        case TileEntityType::Bed:
            return "Кровать-потеряшка!";
        case TileEntityType::Door:
            return "Дверь-потеряшка!";
        case TileEntityType::Chest:
            return "Сундук-потеряшка!";
        case TileEntityType::Furnace:
            return "Печка-потеряшка!";
        case TileEntityType::EnchantmentTable:
            return "Енчант-потеряшка!";
        case TileEntityType::Sign:
            return "Знак-потеряшка!";
        case TileEntityType::MobSpawner:
            return "Моб cпавнер-потеряшка!";
        case TileEntityType::ItemFrame:
            return "Итем фрейм-потеряшка!";
        case TileEntityType::Anvil:
            return "Наковальня-потеряшка!";
        case TileEntityType::CraftingTable:
            return "Крафт стол-потеряшка!";
    }
    return "";
}

// The message for the second stage, when registering a new entity did not bring one of the wanted
// type either.
std::string_view TileEntityManager::GetTileEntityError2(TileEntityType type) {
    switch (type) {
        case TileEntityType::Bed:
            return "Cant fix lost bed!";
        case TileEntityType::Door:
            return "Cant fix lost door!";
        case TileEntityType::Chest:
            return "Cant fix lost chest!";
        case TileEntityType::Furnace:
            return "Cant fix lost furnace!";
        case TileEntityType::EnchantmentTable:
            return "Cant fix lost enchantment table!";
        case TileEntityType::Sign:
            return "Cant fix lost sign!";
        case TileEntityType::MobSpawner:
            return "Cant fix lost mob spawner!";
        case TileEntityType::ItemFrame:
            return "Cant fix lost item frame!";
        case TileEntityType::Anvil:
            return "Cant fix lost anvil!";
        case TileEntityType::CraftingTable:
            return "Cant fix lost crafting table!";
    }
    return "";
}

// Looks, logs, registers, and looks again. The new entity is made from the position alone, so
// whatever the lost one held does not come back; a repaired sign, for example, has no text and
// does not know its kind. The template is defined in this source file, so it can only be
// instantiated from here.
template <class T>
std::shared_ptr<T> TileEntityManager::RepairTileEntity(const Vector3i& pos, TileEntityType type) {
    BaseTileEntityManager* manager = GetTileEntityManager(type);
    if (manager == nullptr) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(manager->GetEntity(pos))) return found;
    engine::LogError("{}", GetTileEntityError(type));
    manager->RegisterEntity(pos);
    // The second lookup, not the result of RegisterEntity, decides whether the repair worked,
    // because it also proves that the entity has the type the caller asked for.
    if (auto found = std::dynamic_pointer_cast<T>(manager->GetEntity(pos))) return found;
    engine::LogError("{}", GetTileEntityError2(type));
    return nullptr;
}

namespace {

// Without a world the answer is no, so a lookup then never creates an entity.
bool CellIs(World* world, const Vector3i& pos, std::initializer_list<ItemId> ids) {
    if (world == nullptr) return false;
    const ItemId id = world->GetBlock(pos).GetItemId();
    for (ItemId want : ids) {
        if (id == want) return true;
    }
    return false;
}

}  // namespace

// A lookup repairs a lost entry only where the cell still holds the kind's block.
std::shared_ptr<Bed> TileEntityManager::GetBed(const Vector3i& pos) {
    if (auto bed = _beds.GetBed(pos)) return bed;
    if (!CellIs(_world, pos, {ItemId::Bed})) return nullptr;
    return RepairTileEntity<Bed>(pos, TileEntityType::Bed);
}

std::shared_ptr<Door> TileEntityManager::GetDoor(const Vector3i& pos) {
    if (auto door = _doors.GetDoor(pos)) return door;
    if (!CellIs(_world, pos, {ItemId::Wooden_door, ItemId::Iron_Door})) return nullptr;
    return RepairTileEntity<Door>(pos, TileEntityType::Door);
}

std::shared_ptr<Chest> TileEntityManager::GetChest(const Vector3i& pos) {
    if (auto chest = _chests.GetChest(pos)) return chest;
    if (!CellIs(_world, pos, {ItemId::Chest})) return nullptr;
    return RepairTileEntity<Chest>(pos, TileEntityType::Chest);
}

// Both ids count, since a furnace's cell switches between them as it lights and goes out.
std::shared_ptr<Furnace> TileEntityManager::GetFurnace(const Vector3i& pos) {
    if (auto furnace = std::dynamic_pointer_cast<Furnace>(_furnaces.GetEntity(pos))) return furnace;
    if (!CellIs(_world, pos, {ItemId::Furnace, ItemId::Burning_Furnace})) return nullptr;
    return RepairTileEntity<Furnace>(pos, TileEntityType::Furnace);
}

// Asks the registry through GetEntity, because SignManager::GetSign hides signs that already have
// their text; with it, a lookup of a written sign would take the repair path.
std::shared_ptr<Sign> TileEntityManager::GetSign(const Vector3i& pos) {
    if (auto sign = std::dynamic_pointer_cast<Sign>(_signs.GetEntity(pos))) return sign;
    if (!CellIs(_world, pos, {ItemId::Standing_Sign, ItemId::Wall_Sign})) return nullptr;
    return RepairTileEntity<Sign>(pos, TileEntityType::Sign);
}

std::shared_ptr<ItemFrame> TileEntityManager::GetItemFrame(const Vector3i& pos) {
    if (auto frame = std::dynamic_pointer_cast<ItemFrame>(_frames.GetEntity(pos))) return frame;
    if (!CellIs(_world, pos, {ItemId::Item_Frame})) return nullptr;
    return RepairTileEntity<ItemFrame>(pos, TileEntityType::ItemFrame);
}

std::shared_ptr<CraftingTable> TileEntityManager::GetCraftingTable(const Vector3i& pos) {
    if (auto table = std::dynamic_pointer_cast<CraftingTable>(_craftingTables.GetEntity(pos))) return table;
    if (!CellIs(_world, pos, {ItemId::Crafting_Table})) return nullptr;
    return RepairTileEntity<CraftingTable>(pos, TileEntityType::CraftingTable);
}

std::shared_ptr<EnchantmentTable> TileEntityManager::GetEnchantmentTable(const Vector3i& pos) {
    if (auto table = std::dynamic_pointer_cast<EnchantmentTable>(_enchantmentTables.GetEntity(pos)))
        return table;
    if (!CellIs(_world, pos, {ItemId::Enchantment_Table})) return nullptr;
    return RepairTileEntity<EnchantmentTable>(pos, TileEntityType::EnchantmentTable);
}

std::shared_ptr<Anvil> TileEntityManager::GetAnvil(const Vector3i& pos) {
    if (auto anvil = std::dynamic_pointer_cast<Anvil>(_anvils.GetEntity(pos))) return anvil;
    if (!CellIs(_world, pos, {ItemId::Anvil})) return nullptr;
    return RepairTileEntity<Anvil>(pos, TileEntityType::Anvil);
}

std::shared_ptr<MobSpawnerTile> TileEntityManager::GetMobSpawner(const Vector3i& pos) {
    if (auto spawner = _spawners.GetMobSpawner(pos)) return spawner;
    if (!CellIs(_world, pos, {ItemId::Monster_Spawner})) return nullptr;
    return RepairTileEntity<MobSpawnerTile>(pos, TileEntityType::MobSpawner);
}

// The kind is taken from the cell data. Signs are handed their exact block as well, so that the
// text offset fits a wall or a standing sign; the two furnace blocks share one registration. A
// block without an entity gives false.
bool TileEntityManager::RegisterTileEntity(ItemId itemId, const Vector3i& worldBlockPos,
                                           const BlockData& data) {
    switch (data.GetItemId()) {
        case ItemId::Bed:
            return _beds.RegisterEntity(worldBlockPos);
        case ItemId::Monster_Spawner:
            // The cell's extra byte names the creature kind.
            return _spawners.RegisterEntity(worldBlockPos, static_cast<EntityId>(data.AdditionalData()));
        case ItemId::Chest:
            return _chests.RegisterEntity(worldBlockPos);
        case ItemId::Crafting_Table:
            return _craftingTables.RegisterEntity(worldBlockPos);
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return _furnaces.RegisterEntity(worldBlockPos);
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
            return _signs.RegisterEntity(worldBlockPos, data.GetItemId());
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return _doors.RegisterEntity(worldBlockPos);
        case ItemId::Item_Frame:
            return _frames.RegisterEntity(worldBlockPos);
        case ItemId::Enchantment_Table:
            return _enchantmentTables.RegisterEntity(worldBlockPos);
        case ItemId::Anvil:
            return _anvils.RegisterEntity(worldBlockPos);
        default:
            static_cast<void>(itemId);
            return false;
    }
}

// Takes the same path and drops the contents, so a caller that wants to scatter the items must use
// UnregisterAndTakeContents: after this call they cannot be fetched from the registry.
void TileEntityManager::UnregisterTileEntity(const BlockData& block, const Vector3i& worldBlockPos) {
    static_cast<void>(UnregisterAndTakeContents(block, worldBlockPos));
}

std::vector<ItemPtr> TileEntityManager::UnregisterAndTakeContents(const BlockData& block,
                                                                  const Vector3i& worldBlockPos) {
    std::vector<ItemPtr> contents;
    switch (block.GetItemId()) {
        case ItemId::Chest:
            // The chest leaves the registry first and is copied afterwards under its own lock, so
            // that no lookup finds it any more while its items are being taken. The caller gets
            // clones and never shares a stack with the old chest.
            if (auto chest = std::dynamic_pointer_cast<Chest>(_chests.UnregisterEntity(worldBlockPos))) {
                std::lock_guard lock(chest->StateLock());
                for (const ItemPtr& item : chest->GetItems()) contents.push_back(item->Clone());
            }
            break;
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            if (auto furnace =
                    std::dynamic_pointer_cast<Furnace>(_furnaces.UnregisterEntity(worldBlockPos))) {
                std::lock_guard lock(furnace->StateLock());
                for (const ItemPtr& item : {furnace->Ingredient(), furnace->Fuel(), furnace->Product(),
                                            furnace->AdditionalFuel()}) {
                    // Lava that burns in the furnace is no item; its bucket comes out of the additional slot.
                    if (item && item->StackCount() > 0 && item->ItemId() != ItemId::Flowing_Lava)
                        contents.push_back(item->Clone());
                }
            }
            break;
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            // Doors and beds go through their own destroy methods instead of a plain unregister,
            // and have no contents to return.
            _doors.DestroyDoor(worldBlockPos);
            break;
        case ItemId::Bed:
            _beds.DestroyBed(worldBlockPos);
            break;
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
            _signs.UnregisterEntity(worldBlockPos);
            break;
        case ItemId::Item_Frame:
            if (auto frame = std::dynamic_pointer_cast<ItemFrame>(_frames.UnregisterEntity(worldBlockPos))) {
                // An empty frame adds nothing to the list.
                if (auto item = frame->GetItem()) contents.push_back(item->Clone());
            }
            break;
        case ItemId::Crafting_Table:
            _craftingTables.UnregisterEntity(worldBlockPos);
            break;
        case ItemId::Enchantment_Table:
            _enchantmentTables.UnregisterEntity(worldBlockPos);
            break;
        case ItemId::Anvil:
            _anvils.UnregisterEntity(worldBlockPos);
            break;
        case ItemId::Monster_Spawner:
            _spawners.UnregisterEntity(worldBlockPos);
            break;
        default:
            break;
    }
    return contents;
}

void TileEntityManager::UnregisterTileEntities() {
    for (BaseTileEntityManager* m : std::initializer_list<BaseTileEntityManager*>{
             &_furnaces, &_chests, &_spawners, &_doors, &_beds, &_signs, &_frames, &_enchantmentTables,
             &_anvils, &_craftingTables})
        m->UnregisterAllEntity();
    // Runs after every registry has been emptied, as some signs may still hold a view at that
    // point. A sign that something else keeps alive then has no view, and its destructor no longer
    // reaches back to its registry.
    _signs.ClearViews();
}

// Touches only the entities of one chunk. The views of all signs are not cleared here, because
// signs in other chunks are still being shown.
void TileEntityManager::UnregisterTileEntitiesOnChunk(const Chunk2i& chunkPos) {
    for (BaseTileEntityManager* m : std::initializer_list<BaseTileEntityManager*>{
             &_furnaces, &_chests, &_spawners, &_doors, &_beds, &_signs, &_frames, &_enchantmentTables,
             &_anvils, &_craftingTables})
        m->UnregisterEntitiesOnChunk(chunkPos);
}

// Outside the Upper dimension the bed is destroyed before the reason in fail is even looked at,
// and nobody lies down. Otherwise a refusal is announced and ends the call, and a missing bed ends
// it silently.
void TileEntityManager::SleepInBed(IPlayer& player, const Vector3i& bedPos, SleepingFail fail,
                                   DimensionType dimension) {
    if (dimension != DimensionType::Upper) {
        _beds.DestroyBed(bedPos);
        return;
    }
    // On a host the player has told its device already; the others see it lie down from that word.
    auto bed = _beds.GetBed(bedPos);
    if (fail != SleepingFail::None) {
        SleepRefused.Raise(fail);
        return;
    }
    if (!bed) return;
    // The bed has its player before the event goes out, so listeners see it occupied; the sleep
    // itself starts last.
    bed->PutPlayer(&player);
    PlayerLaidDown.Raise(&player, bed);
    _beds.Sleep(&player);
}

// The form for news that reaches a device. It leaves the dimension out of account, and a refusal
// is announced only when it concerns the device's own player, so that nobody is told why someone
// else could not sleep.
void TileEntityManager::SleepInBedOnDevice(IPlayer& player, const Vector3i& bedPos, SleepingFail fail,
                                           bool own) {
    if (fail != SleepingFail::None) {
        if (own) SleepRefused.Raise(fail);
        return;
    }
    auto bed = _beds.GetBed(bedPos);
    if (!bed) return;
    bed->PutPlayer(&player);
    PlayerLaidDown.Raise(&player, bed);
    _beds.Sleep(&player);
}

std::size_t TileEntityManager::Count() const {
    return _chests.Count() + _furnaces.Count() + _beds.Count() + _doors.Count() + _signs.Count() +
           _frames.Count() + _craftingTables.Count() + _enchantmentTables.Count() + _anvils.Count() +
           _spawners.Count();
}

// ---- Records --------------------------------------------------------------------------------------
//
// Each record is an 18-byte big-endian header (block id, world x, y, z, a count whose meaning the
// kind gives) followed by the kind's payload.

namespace {

// The count is read from the record itself. The limit stops a damaged one, which could be as high
// as four billion, before the loop starts to read stacks.
constexpr std::size_t kMaxItemsInRecord = 64;

ItemPtr ReadItem(ByteReader& in) {
    return ItemSerializer::Deserialize_U(in);
}

}  // namespace

// The header is 2 + 3 * 4 + 4 = 18 bytes long, and the payload follows it directly. A count of 1
// is written as 00 00 00 01, or as 01 00 00 00 when littleEndianCount is set.
std::vector<std::uint8_t> TileEntityManager::Record(ItemId id, const Vector3i& pos, std::uint32_t count,
                                                    std::span<const std::uint8_t> payload,
                                                    bool littleEndianCount) {
    ByteWriter out;
    out.U16(static_cast<std::uint16_t>(id));
    out.I32(pos.x);
    out.I32(pos.y);
    out.I32(pos.z);
    if (littleEndianCount) {
        ByteWriter le(Endian::Little);
        le.U32(count);
        out.Bytes(le.Data());
    } else {
        out.U32(count);
    }
    out.Bytes(payload);
    return out.Take();
}

// The count is the length of the text in bytes, not in letters: "Hi" gives 2, and a letter stored
// in two bytes adds two. The reader takes exactly that many bytes after skipping the four zero
// bytes. An id that is not a sign is written as a standing sign, so that the record can still be
// read back as one.
std::vector<std::uint8_t> TileEntityManager::SignRecord(ItemId id, const Vector3i& worldPos,
                                                        const std::string& text) {
    ByteWriter payload;
    payload.U32(0);
    payload.Text(text);
    return Record(SignManager::IsSign(id) ? id : ItemId::Standing_Sign, worldPos,
                  static_cast<std::uint32_t>(text.size()), payload.Data());
}

namespace {

std::vector<std::uint8_t> FurnaceRecord(Furnace& f) {
    // Held for the whole record, so that the counters, the mask and the stacks belong to the same
    // moment. A tick in between could otherwise use up a stack that the mask already announces.
    std::lock_guard lock(f.StateLock());
    ByteWriter payload;
    payload.I32(f.BurningTick());
    payload.I32(f.CookingTick());
    payload.I64(f.TotalTime());
    std::uint32_t mask = 0;
    const ItemPtr slots[] = {f.Ingredient(), f.Fuel(), f.Product(), f.AdditionalFuel()};
    for (int i = 0; i < 4; ++i) {
        if (!slots[i]) continue;
        // Each filled slot sets one bit, lowest first: ingredient 1, fuel 2, product 4, additional
        // fuel 8. A furnace with an ingredient and a product gives 1 + 4 = 5, followed by just
        // those two stacks in that order. Changing the order of the slots would make existing
        // records unreadable.
        mask |= 1u << i;
        ItemSerializer::Serialize_U(payload, *slots[i]);
    }
    // A burning furnace is written under the plain furnace id as well; the burning counter in the
    // payload carries the difference, and the reader accepts either id.
    return TileEntityManager::Record(ItemId::Furnace, f.WorldPos(), mask, payload.Data());
}

// The stacks and their number are read under one lock, because the reader relies on the count
// alone to know where the stacks end.
std::vector<std::uint8_t> ChestRecord(Chest& c) {
    std::lock_guard lock(c.StateLock());
    ByteWriter payload;
    for (const ItemPtr& item : c.GetItems()) ItemSerializer::Serialize_U(payload, *item);
    return TileEntityManager::Record(ItemId::Chest, c.WorldPos(),
                                     static_cast<std::uint32_t>(c.GetItems().size()), payload.Data());
}

// Four zero bytes and the rotation come before the optional item. The count only says whether
// there is an item, and it is the one count written in little-endian order.
std::vector<std::uint8_t> FrameRecord(const ItemFrame& f) {
    const ItemPtr item = f.GetItem();
    ByteWriter payload;
    payload.U32(0);
    payload.U8(static_cast<std::uint8_t>(f.ItemRotation()));
    if (item) ItemSerializer::Serialize_U(payload, *item);
    return TileEntityManager::Record(ItemId::Item_Frame, f.WorldPos(), item ? 1 : 0, payload.Data(), true);
}

// A table keeps nothing: its record is empty unless its writer gives a payload.
std::vector<std::uint8_t> EnchantmentTableRecord(const EnchantmentTable& t) {
    ByteWriter payload;
    if (EnchantmentTableSerializer::Serialize_U(payload, t) <= 0) return {};
    return TileEntityManager::Record(ItemId::Enchantment_Table, t.WorldPos(), 0, payload.Data());
}

// Ticks first, kind second; DeserializeTileEntity reads the two numbers in the same order.
std::vector<std::uint8_t> SpawnerRecord(const MobSpawnerTile& m) {
    ByteWriter payload;
    payload.I32(m.TicksLeft());
    payload.I32(static_cast<std::int32_t>(m.Kind()));
    return TileEntityManager::Record(ItemId::Monster_Spawner, m.WorldPos(), 0, payload.Data());
}

}  // namespace

// A sign that has not learned its kind, such as one made by a repair, takes the kind of the block
// in its cell.
std::vector<std::uint8_t> TileEntityManager::SignRecordOf(const Sign& s, ItemId cell) {
    return SignRecord(SignManager::IsSign(s.Id()) ? s.Id() : cell, s.WorldPos(), s.Text());
}

// Gathers a separate record for each entity of the chunk, registry by registry. Beds, doors and
// crafting tables have only a header, because their position and block say everything that is kept
// about them.
std::vector<std::vector<std::uint8_t>> TileEntityManager::WriteRecords(const Chunk& chunk) const {
    std::vector<std::vector<std::uint8_t>> records;
    const Vector2i origin = chunk.Origin();
    for (const auto& e : _furnaces.EntitiesOnChunk(origin))
        if (auto f = std::dynamic_pointer_cast<Furnace>(e)) records.push_back(FurnaceRecord(*f));
    for (const auto& e : _chests.EntitiesOnChunk(origin))
        if (auto c = std::dynamic_pointer_cast<Chest>(e)) records.push_back(ChestRecord(*c));
    for (const auto& e : _beds.EntitiesOnChunk(origin))
        records.push_back(Record(ItemId::Bed, e->WorldPos(), 0, {}));
    for (const auto& e : _doors.EntitiesOnChunk(origin)) {
        if (auto d = std::dynamic_pointer_cast<Door>(e))
            records.push_back(Record(d->GetItemId(), d->WorldPos(), 0, {}));
    }
    for (const auto& e : _signs.EntitiesOnChunk(origin)) {
        // The block is read from the chunk being written, at the position converted from world to
        // chunk coordinates, and serves as the fallback kind of the sign.
        if (auto s = std::dynamic_pointer_cast<Sign>(e))
            records.push_back(SignRecordOf(
                *s, chunk.GetBlock(BlockHelper::WorldToBlockArrayPos(s->WorldPos())).GetItemId()));
    }
    for (const auto& e : _frames.EntitiesOnChunk(origin))
        if (auto f = std::dynamic_pointer_cast<ItemFrame>(e)) records.push_back(FrameRecord(*f));
    for (const auto& e : _craftingTables.EntitiesOnChunk(origin))
        records.push_back(Record(ItemId::Crafting_Table, e->WorldPos(), 0, {}));
    for (const auto& e : _enchantmentTables.EntitiesOnChunk(origin)) {
        auto t = std::dynamic_pointer_cast<EnchantmentTable>(e);
        if (!t) continue;
        // A table with nothing to store gives an empty vector, which is left out: an empty record
        // would lack even the header.
        if (auto record = EnchantmentTableRecord(*t); !record.empty()) records.push_back(std::move(record));
    }
    for (const auto& e : _spawners.EntitiesOnChunk(origin))
        if (auto m = std::dynamic_pointer_cast<MobSpawnerTile>(e)) records.push_back(SpawnerRecord(*m));
    return records;
}

// The single form of WriteRecords. The result is empty when no entity of that kind is registered
// at the position or the kind has no record. An enchantment table can also give a value that holds
// no bytes, so a caller should check for that too.
std::optional<std::vector<std::uint8_t>> TileEntityManager::WriteRecord(ItemId id,
                                                                        const Vector3i& worldPos) const {
    switch (id) {
        case ItemId::Bed:
            if (auto e = _beds.GetEntity(worldPos)) return Record(ItemId::Bed, e->WorldPos(), 0, {});
            break;
        case ItemId::Monster_Spawner:
            if (auto m = std::dynamic_pointer_cast<MobSpawnerTile>(_spawners.GetEntity(worldPos)))
                return SpawnerRecord(*m);
            break;
        case ItemId::Chest:
            if (auto c = std::dynamic_pointer_cast<Chest>(_chests.GetEntity(worldPos)))
                return ChestRecord(*c);
            break;
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            if (auto f = std::dynamic_pointer_cast<Furnace>(_furnaces.GetEntity(worldPos)))
                return FurnaceRecord(*f);
            break;
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
            if (auto s = std::dynamic_pointer_cast<Sign>(_signs.GetEntity(worldPos)))
                return SignRecordOf(*s, id);
            break;
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            if (auto d = std::dynamic_pointer_cast<Door>(_doors.GetEntity(worldPos)))
                return Record(d->GetItemId(), d->WorldPos(), 0, {});
            break;
        case ItemId::Enchantment_Table:
            if (auto t = std::dynamic_pointer_cast<EnchantmentTable>(_enchantmentTables.GetEntity(worldPos)))
                return EnchantmentTableRecord(*t);
            break;
        case ItemId::Item_Frame:
            if (auto f = std::dynamic_pointer_cast<ItemFrame>(_frames.GetEntity(worldPos)))
                return FrameRecord(*f);
            break;
        case ItemId::Crafting_Table:
            if (auto e = _craftingTables.GetEntity(worldPos))
                return Record(ItemId::Crafting_Table, e->WorldPos(), 0, {});
            break;
        default:
            break;
    }
    return std::nullopt;
}

// A record whose header cannot be used is passed over, and nothing is registered for it.
void TileEntityManager::SetTileEntityData_U(Chunk& chunk, std::span<const std::uint8_t> record) {
    ByteReader in(record);
    TileCfg header;
    if (!ChunkSerializer::ReadTileCfg(in, chunk, header)) return;
    DeserializeTileEntity(header, in, Vector3i(header.pos_x, header.pos_y, header.pos_z), chunk);
}

// In the cases with a payload, the data is read before the entity is registered. A record that
// breaks off therefore throws while the registry is still untouched and leaves no half-filled
// entity behind. Where RegisterFromSave refuses, the data read is dropped.
void TileEntityManager::DeserializeTileEntity(const TileCfg& t_cfg, ByteReader& in, const Vector3i& worldPos,
                                              Chunk& chunk) {
    const auto id = static_cast<ItemId>(t_cfg.id);
    const std::uint32_t count = t_cfg.x_count;
    const Vector3i& pos = worldPos;
    try {
        switch (id) {
            case ItemId::Bed:
                _beds.RegisterFromSave(chunk, pos);
                break;
            case ItemId::Wooden_door:
            case ItemId::Iron_Door:
                _doors.RegisterFromSave(chunk, pos);
                break;
            case ItemId::Crafting_Table:
                _craftingTables.RegisterFromSave(chunk, pos);
                break;
            case ItemId::Enchantment_Table:
                EnchantmentTableSerializer::Deserialize_U(t_cfg, pos);
                break;
            case ItemId::Monster_Spawner: {
                const int ticks = in.I32();
                const int kind = in.I32();
                // The kind and the ticks are restored only for a spawner this call registered, so
                // a refused record does not change an entry that is already there.
                if (_spawners.RegisterFromSave(chunk, pos))
                    _spawners.Restore(pos, static_cast<EntityId>(kind), ticks);
                break;
            }
            case ItemId::Chest: {
                if (count > kMaxItemsInRecord) throw DataError("chest record with too many items");
                // Stacks follow one another with no length before them: past one that cannot be
                // read nothing can be found again, but the chest keeps those before it. A record
                // with no readable stack at all is damaged as a whole.
                std::vector<ItemPtr> items;
                try {
                    for (std::uint32_t i = 0; i < count; ++i) items.push_back(ReadItem(in));
                } catch (const DataError& error) {
                    // With a count of 5 and a third stack that cannot be read, the chest keeps the
                    // first two. If the very first one fails, the error is passed on to the outer
                    // handler and no chest is registered.
                    if (items.empty()) throw;
                    engine::LogError(
                        "!!! [TileEntities] - the chest at {},{},{} keeps {} of its {} stacks: {}", pos.x,
                        pos.y, pos.z, items.size(), count, error.what());
                }
                if (!_chests.RegisterFromSave(chunk, pos)) break;
                if (auto chest = _chests.GetChest(pos)) {
                    // From here on the chest can be found by others, so it is filled under its
                    // lock.
                    std::lock_guard lock(chest->StateLock());
                    // Each stack goes back to the slot it was saved in, so the chest looks as it was
                    // left; like stacks still merge. A slot that no chest has or that a stack of this
                    // half already holds (a damaged record) takes the first free one, or stays as stored
                    // when none is free. The half's own range is not known yet: its other half may be
                    // read after it.
                    for (const ItemPtr& item : items) {
                        int slot = item->BackpackId();
                        // Compared with the stacks placed so far: if two of them claim slot 3, the
                        // first gets it and the second moves to a free one.
                        const bool taken =
                            std::any_of(chest->GetItems().begin(), chest->GetItems().end(),
                                        [&](const ItemPtr& s) { return s->BackpackId() == slot; });
                        if (slot < 0 || slot >= 2 * Chest::_singleSize || taken) {
                            // A negative result means that the chest is full, and the saved slot
                            // number is then left as it is.
                            if (const int free = chest->GetFreeId(); free >= 0) slot = free;
                        }
                        // Named through Backpack, the call goes straight to the base version, even
                        // if the chest has one of its own.
                        chest->Backpack::AddItem(item, slot, false);
                    }
                }
                break;
            }
            case ItemId::Furnace:
            case ItemId::Burning_Furnace: {
                const int burning = in.I32();
                const int cooking = in.I32();
                const std::int64_t total = in.I64();
                ItemPtr slots[4];
                for (int i = 0; i < 4; ++i) {
                    // Only slots whose bit is set have bytes in the record. For a count of 5 slots
                    // 0 and 2 are read, and the others stay null.
                    if ((count & (1u << i)) != 0) slots[i] = ReadItem(in);
                }
                if (!_furnaces.RegisterFromSave(chunk, pos)) break;
                // Init takes the additional fuel before the product, so slots 3 and 2 are passed
                // in the opposite order to the one in the record.
                if (auto f = std::dynamic_pointer_cast<Furnace>(_furnaces.GetEntity(pos)))
                    f->Init(slots[0], slots[1], slots[3], slots[2], burning, cooking, total);
                break;
            }
            case ItemId::Standing_Sign:
            case ItemId::Wall_Sign: {
                // Steps over the four zero bytes that SignRecord puts before the text.
                in.Skip(4);
                const std::string text = in.Text(count, "sign text");
                if (!_signs.RegisterFromSave(chunk, pos)) break;
                // Passes the kind from the record along with the text, since a sign registered by
                // position alone does not know it. If the sign already has a text, Init changes
                // nothing.
                if (auto sign = std::dynamic_pointer_cast<Sign>(_signs.GetEntity(pos))) sign->Init(text, id);
                break;
            }
            case ItemId::Item_Frame: {
                in.Skip(4);
                const int rotation = in.U8();
                // Only zero or not zero matters here, so the byte order of a frame's count makes
                // no difference: 1 and 16777216 both mean that an item follows.
                ItemPtr item = count != 0 ? ReadItem(in) : nullptr;
                if (!_frames.RegisterFromSave(chunk, pos)) break;
                if (auto frame = std::dynamic_pointer_cast<ItemFrame>(_frames.GetEntity(pos)))
                    frame->Init(rotation, std::move(item));
                break;
            }
            default:
                break;
        }
    } catch (const DataError& error) {
        // A damaged record costs only its own entity: the error ends here, and the caller can go
        // on with the next record.
        engine::LogError("!!! [TileEntities] - the record at {},{},{} is damaged: {}", pos.x, pos.y, pos.z,
                         error.what());
    }
}

}  // namespace vm
