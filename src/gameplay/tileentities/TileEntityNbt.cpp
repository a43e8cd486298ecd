#include "gameplay/tileentities/TileEntityNbt.h"

#include "core/ItemId.h"
#include "core/io/ByteReader.h"
#include "persistence/tileentities/TileEntitySerializers.h"

#include <fmt/format.h>

namespace vm::TileEntityNbt {

std::optional<nbt::Tag> FromRecord(std::span<const std::uint8_t> record) {
    ByteReader in(record);
    const auto id = static_cast<ItemId>(in.U16());
    const std::int32_t x = in.I32(), y = in.I32(), z = in.I32();
    const std::uint32_t count = in.U32();
    const TileRecordView view{id, Vector3i(x, y, z), count, in};
    switch (id) {
        case ItemId::Bed:
            return BedSerializer{}.Serialize(view);
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return DoorSerializer{}.Serialize(view);
        case ItemId::Crafting_Table:
            return std::nullopt;
        case ItemId::Chest:
            return ChestSerializer{}.Serialize(view);
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return FurnaceSerializer{}.Serialize(view);
        case ItemId::Monster_Spawner:
            return MobSpawnerSerializer{}.Serialize(view);
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
            return SignSerializer{}.Serialize(view);
        case ItemId::Item_Frame:
            return ItemFrameSerializer{}.Serialize(view);
        default:
            throw DataError(fmt::format("tile-entity record of block {}", static_cast<int>(id)));
    }
}

std::optional<std::vector<std::uint8_t>> ToRecord(const nbt::Compound& c) {
    const BlockEntitySerializer& base = SharedBlockEntitySerializer();
    const ItemId id = base.GetId(c);
    (void)base.GetPos(c);
    switch (id) {
        case ItemId::Bed:
            return BedSerializer{}.Deserialize(c);
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return DoorSerializer{}.Deserialize(c);
        case ItemId::Chest:
            return ChestSerializer{}.Deserialize(c);
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return FurnaceSerializer{}.Deserialize(c);
        case ItemId::Monster_Spawner:
            return MobSpawnerSerializer{}.Deserialize(c);
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
            return SignSerializer{}.Deserialize(c);
        case ItemId::Item_Frame:
            return ItemFrameSerializer{}.Deserialize(c);
        default:
            return std::nullopt;
    }
}

}  // namespace vm::TileEntityNbt
