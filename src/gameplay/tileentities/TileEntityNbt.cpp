/*
 * Turns a tile entity's binary record into NBT and back by switching on the block id and handing
 * the work to the SaveManager routine for that kind. On the way out the header is taken from the
 * record first, and the same reader goes on in the view for the routine to use. On the way back
 * the id read from the compound picks the routine. A kind given a routine in one switch needs its
 * partner in the other, or what is saved cannot be restored.
 */
#include "gameplay/tileentities/TileEntityNbt.h"

#include "core/ItemId.h"
#include "core/io/ByteReader.h"
#include "gameplay/items/ItemSerializer.h"
#include "persistence/SaveManager.h"

#include <cstring>

#include <fmt/format.h>

namespace vm::TileEntityNbt {

std::optional<nbt::Tag> FromRecord(std::span<const std::uint8_t> record) {
    ByteReader in(record);
    TileCfg header;
    // Copied out byte by byte because a record may start at any address, not one aligned for
    // TileCfg.
    std::memcpy(&header, in.Bytes(sizeof(TileCfg), "tile-entity header").data(), sizeof(TileCfg));
    // Has to run before the id, position or count is taken from the header.
    Item::Deserialize_TC(header);
    const auto id = static_cast<ItemId>(header.id);
    const TileRecordView view{id, Vector3i(header.pos_x, header.pos_y, header.pos_z), header.x_count, in};
    switch (id) {
        case ItemId::Bed:
            return SaveManager::SerializeBed(view);
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return SaveManager::SerializeDoor(view);
        case ItemId::Crafting_Table:
            // A known kind with nothing to keep: it answers none, where an unlisted id throws
            // below.
            return std::nullopt;
        case ItemId::Chest:
            return SaveManager::SerializeChest(view);
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return SaveManager::SerializeFurnace(view);
        case ItemId::Monster_Spawner:
            return SaveManager::SerializeMobSpawner(view);
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
            return SaveManager::SerializeSign(view);
        case ItemId::Item_Frame:
            return SaveManager::SerializeItemFrame(view);
        default:
            throw DataError(fmt::format("tile-entity record of block {}", static_cast<int>(id)));
    }
}

std::optional<std::vector<std::uint8_t>> ToRecord(const nbt::Compound& c) {
    const BlockEntitySerializer& base = SharedBlockEntitySerializer();
    // The position is read only for its checks, so a compound without coordinates is refused even
    // when its kind yields no record.
    const ItemId id = base.GetId(c);
    (void)base.GetPos(c);
    return ToRecord(id, c);
}

std::optional<std::vector<std::uint8_t>> ToRecord(ItemId id, const nbt::Compound& c) {
    switch (id) {
        case ItemId::Bed:
            return SaveManager::DeserializeBed(c);
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return SaveManager::DeserializeDoor(c);
        case ItemId::Chest:
            return SaveManager::DeserializeChest(c);
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return SaveManager::DeserializeFurnace(c);
        case ItemId::Monster_Spawner:
            return SaveManager::DeserializeMobSpawner(c);
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
            return SaveManager::DeserializeSign(c);
        case ItemId::Item_Frame:
            return SaveManager::DeserializeItemFrame(c);
        default:
            return std::nullopt;
    }
}

}  // namespace vm::TileEntityNbt
