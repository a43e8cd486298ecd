#pragma once

#include "core/ItemId.h"
#include "core/config/DeviceAnalyzer.h"
#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3f.h"
#include "core/math/Vector3i.h"
#include "core/records/ItemData.h"
#include "core/records/PlayerData.h"
#include "core/records/WorldData.h"
#include "core/types/BlockTypes.h"
#include "core/types/DamageType.h"
#include "core/types/GameEnums.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The payload records of the game's messages between a host and its players. Their names, member
/// names, member order and types are part of the protocol. Plain values; any thread.
namespace vm {

/// One block cell with the host clock reading at which it was recorded. The falling flag does not
/// travel.
struct NetBlockData {
    vm::ItemId ItemId = vm::ItemId::Air;  // the stored id, also for a blueprint cell
    std::uint8_t DecorId = 0;
    std::uint8_t Height = 0;
    std::uint8_t Width = 0;
    Direction FaceDirection = Direction::South;
    Direction OverlayDirection = Direction::South;
    std::uint8_t AdditionalData = 0;
    std::int64_t Timestamp = 0;  // host UTC in 100 ns units
    std::uint8_t StateData = 0;
};

/// A batch of journalled changes: per chunk origin, the in-chunk positions and their new cells.
struct NetWorldChanges {
    std::vector<Vector2i> Chunks;
    std::vector<std::vector<Vector3i>> Positions;
    std::vector<std::vector<NetBlockData>> Blocks;
};

struct NetAABBRaycastResult {
    Vector3f Normal;
    Vector3f Point;
    float Distance = 0;
};

struct NetBuildData {
    NetAABBRaycastResult Hit;
    Direction LookDirection = Direction::South;
    Direction OppositeDirection = Direction::South;
    vm::ItemId ItemId = vm::ItemId::Air;  // Void when nothing is selected
    std::uint8_t DecorId = 0;
    bool IsBlock = false;
};

struct NetUseData {
    vm::ItemId ItemId = vm::ItemId::Air;
    std::uint8_t DecorId = 0;
    Vector3i BlockWorldPos;
    Vector3f Normal;
};

// A placement's result is the building rules' `NetBuildResult` (gameplay/building/BuildManagerBase.h);
// its cell goes on the wire as a `NetBlockData`. One type of that name: two would break any file that
// sees both, and the program's one-definition rule.

/// A placement's result as it travels: the cell concerned and what it holds on the host, stamped.
struct NetBuildResultData {
    bool Success = false;
    Vector3i WorldPos;
    NetBlockData Block;
};

/// A dig and the kind of item in the digger's hand (None for an empty hand).
struct NetDigData {
    Vector3i WorldBlockPos;
    vm::ToolType ToolType = vm::ToolType::None;
    vm::WeaponType WeaponType = vm::WeaponType::None;
    vm::ItemMaterial ItemMaterial = vm::ItemMaterial::None;
};

struct NetHitData {
    std::optional<std::string> PlayerId;
    std::int32_t EntityNetworkId = 0;
    float Damage = 0;
    Vector3f Dir;
    vm::ItemId ItemId = vm::ItemId::Air;  // Void when none
    std::uint8_t DecorId = 0;
    vm::DamageType DamageType = vm::DamageType::None;
};

struct NetShootData {
    vm::ItemId ProjectileId = vm::ItemId::Air;
    Vector3f ShootPos;
    float Speed = 0;
    Vector3f EulerAngle;  // degrees
    std::int32_t Damage = 0;
    Vector3f ShootDirection;
    Vector3f DamageDirection;
};

struct ItemInHandData {
    vm::ItemId ItemId = vm::ItemId::Air;
    std::uint8_t DecorId = 0;
    std::int32_t BackpackId = 0;
};

/// A furnace's slots and counters. An empty slot is a Void item with slot and count 0.
struct FurnaceData {
    ItemData Ingredient;
    ItemData Fuel;
    ItemData AdditionalFuel;
    ItemData Product;
    std::int32_t BurningTick = 0;
    std::int32_t CookTick = 0;
    std::int64_t TotalTime = 0;

    static ItemData EmptySlot() {
        ItemData empty;
        empty.ItemId = vm::ItemId::Void;
        empty.BackpackId = 0;
        return empty;
    }
};

struct ExplosionData {
    Vector3f ExplosionPosition;
    float ExplosionPower = 0;
};

struct ChangeWorldSizeData {
    std::int32_t PreviousSize = 0;
    std::int32_t CurrentSize = 0;
};

struct SendBlueprintData {
    std::optional<std::string> BlueprintId;
    std::vector<std::uint8_t> Blueprint;  // the blueprint file, gzip-compressed
};

struct BuildBlueprintData {
    std::optional<std::string> BlueprintId;
    Vector3i Position;
    bool Instant = false;
    std::uint8_t Rotation = 0;
};

struct PlayerSettings {
    std::int32_t RenderDistance = 0;
    std::int32_t Gender = 0;
    vm::LevelDifficulty LevelDifficulty = vm::LevelDifficulty::Peaceful;
    vm::DevicePerformance DevicePerformance = vm::DevicePerformance::Low;
    std::optional<std::string> NickName;
};

/// The join exchange: the client sends no world, a record holding only its id, its settings; the
/// host answers with its world header, the player's stored record and the write permission.
struct NetLoadWorldData {
    std::shared_ptr<WorldData> World;
    std::shared_ptr<vm::PlayerData> PlayerData;
    PlayerSettings Settings;
    bool CanWrite = false;
};

}  // namespace vm
