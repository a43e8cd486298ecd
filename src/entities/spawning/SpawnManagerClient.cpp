/*
 * Admits new bodies to a world run on this device. TrySpawnEntity fills a chunk naturally: it
 * takes counts per chunk and per world and asks CanSpawn before each try. SpawnEntityByPlayer
 * serves requests for a given spot under higher world limits, then hands the record to SpawnEntity
 * with MobType::None so that the natural limits are not applied on top. Refusals are silent,
 * except that a disallowed id is logged.
 */
#include "entities/spawning/SpawnManagerClient.h"

#include "blocks/BlockTable.h"
#include "core/RandomManager.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "entities/spawning/EntityKinds.h"
#include "generation/WorldGeneration.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/NoiseLayers.h"
#include "generation/worldmap/Tile.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <optional>

namespace vm {

namespace {

// Null settings count as not peaceful, so hostile kinds stay possible without them.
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
    // MobType::None skips the group limits; CanSpawn answers false for it, so asking would refuse
    // every such record.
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
    // The head offset is given for an unturned body and has to turn with it: (0, 1, 1) at 90
    // degrees becomes (1, 1, 0).
    const glm::vec3 head = glm::angleAxis(glm::radians(record.Rotation()), glm::vec3(0, 1, 0)) *
                           EntityKinds::GetHeadPosition(id);
    const Vector3i headCell = record.Pos() + Vector3i(head.x, head.y, head.z);
    if (BlockTable::Get().IsCollider(static_cast<std::uint8_t>(_world.GetBlock(headCell).GetItemId())))
        return;
    const int ws = WorldSize();
    switch (EntityKinds::GetMobType(id)) {
        case MobType::Animal:
            // World size is added to the natural cap, so a request can succeed after natural
            // spawning has stopped: with ws 8 and a cap of 20, natural spawning ends at 20 and
            // requests at 28.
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
    // SpawnEntity repeats these two checks but reports nothing back; without them here the
    // callback would run for a refused record.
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
            // Counts of 0, 1 and 2 pass, so the last animal admitted is the chunk's third; the
            // other groups need a chunk with none of their own.
            return CountInChunk(chunk, group) <= 2 && AnimalCounter() < AnimalMobsWorldNumber(ws);
        case MobType::AggressiveAnimal:
            return CountInChunk(chunk, group) == 0 &&
                   AggressiveAnimalCounter() < AggressiveAnimalsWorldNumber(ws) && !IsPeaceful(_settings);
        case MobType::PeacefulFish:
        case MobType::AggressiveFish:
            return CountInChunk(chunk, group) == 0;
        default:
            return false;
    }
}

void SpawnManagerClient::TrySpawnEntity(Chunk& chunk) {
    // Held for the whole pass, so code taking the same lock cannot change the counts between a
    // check and the spawn it allows.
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
        // Requests may push a group past its natural cap, which makes the difference negative; max
        // turns that into no tries.
        const int free = std::max(0, group.cap - CountInRegistry(group.type));
        const int tries = _random.Next(0, group.limit + 1 - n);
        for (int i = 0; i < std::min(tries, free); ++i) {
            // Asked anew before each try, because a body added in the previous round may have
            // filled the chunk or the world.
            if (!CanSpawn(chunk, group.type)) break;
            if (_random.NextFloat() >= 0.7f) AddEntityToChunk(chunk, group.type);
        }
    }
    // The water groups run their search and their free-zone test, yet no fish appears: no fish kind
    // is among those a world may hold.
    std::optional<std::vector<Vector3i>> water;
    if (CanSpawn(chunk, MobType::PeacefulFish)) {
        water = GetWaterPositions(chunk);
        if (water->size() > 5) AddFishToChunk(chunk, *water, true);
    }
    if (CanSpawn(chunk, MobType::AggressiveFish)) {
        // The optional tells a scan that found nothing from one not yet made, so the columns are
        // searched at most once per pass.
        if (!water) water = GetWaterPositions(chunk);
        if (water->size() > 5) AddFishToChunk(chunk, *water, false);
    }
}

std::vector<Vector3i> SpawnManagerClient::GetWaterPositions(Chunk& chunk) const {
    std::vector<Vector3i> positions;
    gen::WorldGeneration* generation = GetWorld().Generation();
    // A flat or editor world has no map, and no water on it.
    if (generation == nullptr || !generation->Noise().HasMap() || generation->Noise().IsFlatOrEditor())
        return positions;
    // The chunk's own map cell and the three after it, eight blocks each.
    const gen::NoiseTerrainGen& map = generation->Noise().Terrain();
    const Vector2i origin = chunk.Origin();
    bool byWater = false;
    for (const Vector2i& step : {Vector2i(0, 0), Vector2i(0, 8), Vector2i(8, 0), Vector2i(8, 8)})
        byWater = byWater || map.GetTile(origin.x + step.x, origin.z + step.z).IsWater();
    if (!byWater) return positions;
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            // One above the reported height. Lookups take coordinates within the chunk, while the
            // stored position adds the origin: x 5 in a chunk at 32 is stored as 37.
            const int y = chunk.GetHeight(x, z, false) + 1;
            if (chunk.GetBlock(x, y, z).GetItemId() == ItemId::Flowing_Water)
                positions.emplace_back(origin.x + x, y, origin.z + z);
        }
    }
    return positions;
}

}  // namespace vm
