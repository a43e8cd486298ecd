#pragma once

#include "core/Enum.h"
#include "core/types/GameEnums.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vm {

/// A player's mode in an online world's access list; one value at a time.
#define VM_ACCESS_MODES(X) \
    X(None, 0)             \
    X(Owner, 1)            \
    X(Admin, 2)            \
    X(Write, 4)            \
    X(Read, 8)             \
    X(Request, 16)
VM_ENUM(AccessMode, std::int32_t, VM_ACCESS_MODES)

/// Whether an online world's server runs.
#define VM_WORLD_STATUSES(X) \
    X(Offline, 0)            \
    X(Loading, 1)            \
    X(Online, 2)
VM_ENUM(WorldStatus, std::int32_t, VM_WORLD_STATUSES)

/// A player as the online service names one.
struct JavaPlayer {
    std::string Name;
    std::string PublicKey;
};

/// One player's entry in a world's access list.
struct WorldDataAccess {
    JavaPlayer Player;
    vm::AccessMode AccessMode = vm::AccessMode::None;
};

/// The online service's record of one world, as its search answers carry it. Absent fields are
/// absent on the wire too; readers fill their own defaults.
struct InitWorldData {
    std::int32_t WorldId = 0;
    std::string WorldName;
    std::optional<std::int32_t> DataVersion;
    std::optional<std::int32_t> BiomeMapVersion;
    std::optional<vm::GameType> GameType;
    std::optional<vm::WorldType> WorldType;
    std::optional<vm::WorldStatus> WorldStatus;
    std::optional<std::int64_t> Seed;
    std::optional<vm::LevelDifficulty> LevelDifficulty;
    std::optional<bool> IsNew;
    std::optional<vm::WorldAccessLevel> WorldAccessLevel;
    std::optional<JavaPlayer> Owner;
};

}  // namespace vm
