#pragma once

#include "core/ItemId.h"
#include "persistence/nbt/Nbt.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vm {

/// The NBT compound of a tile entity in a chunk's "TileEntities" list, made from and turned back into
/// the entity's binary record (the 18-byte header and its kind's payload), so that both forms of a
/// column keep the same state and are restored by one reader. Tags: "Id" (the block's name; a burning
/// furnace is a "Furnace"), "X", "Y", "Z", a marker naming the kind, then the kind's own: a chest's
/// "Items"; a furnace's "Lock", "Items" (each keeping its slot: 0 ingredient, 1 fuel, 2 product,
/// 3 additional fuel), "BurnTime" and "CookTime" (low 16 bits), "CookTimeTotal"; a spawner's
/// "TicksCount" and "Entities" (the creature kind); a sign's "SignText", "SignDirection" and
/// "SignId"; a frame's "Lock", and "ItemRotation" and "Item" when it holds one. Tag names are file
/// format. Keeps no state; any thread once the item catalogue is built.
namespace TileEntityNbt {

/// The compound of a binary record; none for a kind that keeps nothing in NBT (a crafting table).
/// Throws DataError for a record that is cut short or names an unknown block.
std::optional<nbt::Tag> FromRecord(std::span<const std::uint8_t> record);

/// The binary record a compound stands for; none for a kind that registers nothing from NBT (a
/// crafting or enchanting table, or any block without a tile entity). Throws DataError for a
/// compound without "Id", "X", "Y" or "Z", an "Id" that is no block name, or a kind tag that is
/// missing or of the wrong type.
std::optional<std::vector<std::uint8_t>> ToRecord(const nbt::Compound& compound);
/// The same for a compound whose kind `id` was already read from it.
std::optional<std::vector<std::uint8_t>> ToRecord(ItemId id, const nbt::Compound& compound);

}  // namespace TileEntityNbt
}  // namespace vm
