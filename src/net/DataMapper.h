#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3f.h"
#include "net/NetRecords.h"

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

}  // namespace vm::DataMapper
