/*
 * Lists the C++ types that the object serializer has entries for, one MakeTypeEntry call per type,
 * in one vector shared by its callers. A record layout alone does not put a type here: Vector3i
 * and Vector3f are described in NetTypes.h and have no entry, since NetArg gives them tags of
 * their own.
 */
#include "net/rpc/GameNetTypes.h"
#include "net/rpc/OrvikSerializer.h"

/// The closed table of the object serializer: every type that travels as an object.
namespace vm::rpc {

// An array goes by its own table name: RootName gives a vector of PlayerObject the record's name
// with "[]" added. PlayerObject and its vector are therefore two entries, and adding a record does
// not add its array.
const std::vector<OrvikSerializer::TypeEntry>& OrvikSerializer::Table() {
    // Built on the first call; the language makes other threads that arrive meanwhile wait until
    // it is complete. Later calls return the same vector, so a reference to it may be kept while
    // the program runs.
    static const std::vector<TypeEntry> table = {
        // Plain values.
        MakeTypeEntry<std::string>(),
        MakeTypeEntry<std::uint8_t>(),
        MakeTypeEntry<std::int32_t>(),
        MakeTypeEntry<std::vector<std::uint8_t>>(),
        MakeTypeEntry<Vector2i>(),
        MakeTypeEntry<NetObjects>(),
        // The engine's values, through their surrogates.
        MakeTypeEntry<glm::vec3>(),
        MakeTypeEntry<glm::quat>(),
        MakeTypeEntry<engine::Bounds>(),
        // The RPC layer's records.
        MakeTypeEntry<OrvikConnection>(),
        MakeTypeEntry<PlayerObject>(),
        MakeTypeEntry<std::vector<PlayerObject>>(),
        MakeTypeEntry<SpawnableObject>(),
        // Enumerations sent as objects.
        MakeTypeEntry<ItemId>(),
        MakeTypeEntry<Direction>(),
        MakeTypeEntry<DamageType>(),
        MakeTypeEntry<ToolType>(),
        MakeTypeEntry<WeaponType>(),
        MakeTypeEntry<ItemMaterial>(),
        MakeTypeEntry<GameType>(),
        MakeTypeEntry<WorldType>(),
        MakeTypeEntry<LevelDifficulty>(),
        MakeTypeEntry<DevicePerformance>(),
        MakeTypeEntry<DimensionType>(),
        MakeTypeEntry<AnimState>(),
        MakeTypeEntry<LogKind>(),
        // The game's message records.
        MakeTypeEntry<ItemData>(),
        MakeTypeEntry<std::vector<ItemData>>(),
        MakeTypeEntry<PlayerData>(),
        MakeTypeEntry<WorldData>(),
        MakeTypeEntry<NetBlockData>(),
        MakeTypeEntry<NetWorldChanges>(),
        MakeTypeEntry<NetBuildData>(),
        MakeTypeEntry<NetUseData>(),
        MakeTypeEntry<NetBuildResultData>(),
        MakeTypeEntry<NetDigData>(),
        MakeTypeEntry<NetHitData>(),
        MakeTypeEntry<NetShootData>(),
        MakeTypeEntry<ItemInHandData>(),
        MakeTypeEntry<FurnaceData>(),
        MakeTypeEntry<ExplosionData>(),
        MakeTypeEntry<ChangeWorldSizeData>(),
        MakeTypeEntry<SendBlueprintData>(),
        MakeTypeEntry<BuildBlueprintData>(),
        MakeTypeEntry<PlayerSettings>(),
        MakeTypeEntry<NetLoadWorldData>(),
        MakeTypeEntry<Chunk2i>(),
        MakeTypeEntry<SleepingFail>(),
    };
    return table;
}

}  // namespace vm::rpc
