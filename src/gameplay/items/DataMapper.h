#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3f.h"
#include "core/records/NetRecords.h"
#include "gameplay/items/Item.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace vm {
struct AABBRaycastResult;
struct GameData;
struct InitWorldData;
}  // namespace vm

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

/// The part of a view ray's hit that travels: the face's normal, the point and the distance.
NetAABBRaycastResult Convert(const AABBRaycastResult& hit);
/// A hit from its record, with no cell (all zero): the receiver finds the cell itself.
AABBRaycastResult Convert(const NetAABBRaycastResult& record);

/// A stack as it is stored or sent.
ItemData Convert(const Item& item);
/// The same; no stack is `ItemData::Undefined()`.
ItemData Convert(const Item* item);
/// A new stack from its record: the catalogue's definition of the kind with the record's count,
/// slot, wear, experience, enchantments and name; null for the empty record and for a kind or
/// variant the catalogue does not have (the record is damaged or from a newer game).
ItemPtr Convert(const ItemData& record);

/// A new game of the online service's world record: its header with the record's values, the
/// documented defaults for what the record leaves out, and no players.
GameData Convert(const InitWorldData& world);

}  // namespace vm::DataMapper
