#include "entities/spawning/SpawnManagerClient.h"

#include "blocks/BlockTable.h"
#include "core/RandomManager.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "entities/spawning/EntityKinds.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace vm {

namespace {

bool IsPeaceful(GameSettings* settings) {
    return settings != nullptr && settings->Difficulty() == LevelDifficulty::Peaceful;
}

}  // namespace

void SpawnManagerClient::SpawnEntity(Chunk& chunk, const EntityData& record, MobType group, bool /*dummy*/) {
    if (!EntityKinds::IsInPeacefulDifficulty(record.Id()) && IsPeaceful(_settings)) return;
    if (!EntityKinds::IsAllowed(record.Id())) {
        engine::LogError("Unexpected id +   {}", ToString(record.Id()));
        return;
    }
    if (group != MobType::None && !CanSpawn(chunk, group)) return;
    if (TemplatesLoaded()) {
        ObligateSpawn(chunk, record, false);
    } else {
        DelayedSpawn(chunk, record);
    }
}

void SpawnManagerClient::SpawnEntityByPlayer(Chunk& chunk, const EntityData& record,
                                             std::function<void()> callback) {
    const EntityId id = record.Id();
    for (const Vector3i& offset : EntityKinds::GetOccupiedBlocks(id)) {
        if (!IsCellFree(chunk, record.Pos() + offset)) return;
    }
    const glm::vec3 head = glm::angleAxis(glm::radians(record.Rotation()), glm::vec3(0, 1, 0)) *
                           EntityKinds::GetHeadPosition(id);
    const Vector3i headCell = record.Pos() + Vector3i(head.x, head.y, head.z);
    if (BlockTable::Get().IsCollider(static_cast<std::uint8_t>(_world.GetBlock(headCell).GetItemId())))
        return;
    const int ws = WorldSize();
    switch (EntityKinds::GetMobType(id)) {
        case MobType::Animal:
            if (AnimalCounter() >= ws + AnimalMobsWorldNumber(ws)) return;
            break;
        case MobType::Hostile:
            if (MobCounter() >= ws + HostileMobsWorldNumber(ws)) return;
            break;
        case MobType::AggressiveAnimal:
            if (AggressiveAnimalCounter() >= ws + AggressiveAnimalsWorldNumber(ws)) return;
            break;
        default:
            return;
    }
    if (!EntityKinds::IsInPeacefulDifficulty(id) && IsPeaceful(_settings)) return;
    if (!EntityKinds::IsAllowed(id)) {
        engine::LogError("Unexpected id +   {}", ToString(id));
        return;
    }
    SpawnEntity(chunk, record, MobType::None, false);
    if (callback) callback();
}

bool SpawnManagerClient::CanSpawn(Chunk& chunk, MobType group) {
    const int ws = WorldSize();
    switch (group) {
        case MobType::Hostile:
            return CountInChunk(chunk, group) == 0 && MobCounter() < HostileMobsWorldNumber(ws) &&
                   !IsPeaceful(_settings);
        case MobType::Animal:
            return CountInChunk(chunk, group) <= 2 && AnimalCounter() < AnimalMobsWorldNumber(ws);
        case MobType::AggressiveAnimal:
            return CountInChunk(chunk, group) == 0 &&
                   AggressiveAnimalCounter() < AggressiveAnimalsWorldNumber(ws) && !IsPeaceful(_settings);
        default:
            return false;
    }
}

void SpawnManagerClient::TrySpawnEntity(Chunk& chunk) {
    std::lock_guard lock(RegistryLock());
    const int ws = WorldSize();
    struct Group {
        MobType type;
        int limit;
        int cap;
    };
    const Group groups[] = {
        {MobType::Animal, AnimalMobChunkNumber, AnimalMobsWorldNumber(ws)},
        {MobType::Hostile, HostileMobChunkNumber, HostileMobsWorldNumber(ws)},
        {MobType::AggressiveAnimal, AggressiveAnimalChunkNumber, AggressiveAnimalsWorldNumber(ws)},
    };
    for (const Group& group : groups) {
        const int n = CountInChunk(chunk, group.type);
        if (n > group.limit - 1) continue;
        const int free = std::max(0, group.cap - CountInRegistry(group.type));
        const int tries = _random.Next(0, group.limit + 1 - n);
        for (int i = 0; i < std::min(tries, free); ++i) {
            if (!CanSpawn(chunk, group.type)) break;
            if (_random.NextFloat() >= 0.7f) AddEntityToChunk(chunk, group.type);
        }
    }
    // Fish never appear: no fish kind is among those a world may hold.
}

}  // namespace vm
