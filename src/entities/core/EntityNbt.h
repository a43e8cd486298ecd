#pragma once

#include "entities/core/EntityData.h"
#include "persistence/nbt/Nbt.h"

#include <optional>
#include <string_view>

namespace vm {

/// The NBT compound of an entity in a chunk's "Entities" list. A creature's compound holds, in this
/// order, the entity tags ("Id" with the kind's name, "Pos" as three doubles, "Rotation"), the creature
/// tag "HealF", the breeding tags "InLove", "Age" and "ForcedAge" (always 0), then its kind's own tags;
/// primed TNT and blueprints carry the entity tags and their own only. Tag names and types are file
/// format, spellings included. Each call works on its own record; any thread.
namespace EntityNbt {

/// The compound of a record, or none for a kind that has no NBT form (a horse, or no kind).
/// Throws DataError for a fuse of a creeper or primed TNT outside 0 to 255.
std::optional<nbt::Tag> Serialize(const EntityData& record);

/// The record a compound holds. Empty for a compound of a kind without a form of its own (a horse).
/// Throws DataError for a missing "Id" or "Pos", an "Id" that is no kind name (case counts), a
/// "Pos" of fewer than three numbers or out of range, a creature without "HealF", or a kind tag that
/// is missing or of the wrong type. A creeper's compound that cannot be read is logged and gives
/// what was read up to the fault.
EntityData Deserialize(const nbt::Compound& compound);

/// The kind a compound's "Id" names, matched exactly; none for a name of no kind.
std::optional<EntityId> CheckEntityId(std::string_view name);

}  // namespace EntityNbt
}  // namespace vm
