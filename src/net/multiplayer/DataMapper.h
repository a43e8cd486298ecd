#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3f.h"
#include "gameplay/items/Item.h"
#include "net/multiplayer/NetRecords.h"

#include <glm/vec3.hpp>

#include <cstdint>

/// The only converters between the game's own types and the message records. Stateless; any thread.
namespace vm::DataMapper {

constexpr Vector3f Convert(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
constexpr glm::vec3 Convert(const Vector3f& v) {
    return {v.x, v.y, v.z};
}

/// The cell as it travels, stamped with the host clock; a blueprint keeps its stored id.
NetBlockData Convert(const BlockData& cell, std::int64_t timestamp);
/// The cell of a record: the stamp is dropped and the falling flag is clear.
BlockData Convert(const NetBlockData& record);

/// A stack as it is stored or sent.
ItemData Convert(const Item& item);
/// A new stack from its record: the catalogue's definition of the kind with the record's count,
/// slot, wear, experience, enchantments and name; null for the empty record and for a kind or
/// variant the catalogue does not have (the record is damaged or from a newer game).
ItemPtr Convert(const ItemData& record);

}  // namespace vm::DataMapper
