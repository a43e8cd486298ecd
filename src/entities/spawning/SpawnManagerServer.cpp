/*
 * Runs spawning on the host, where each creature is carried by a replicated network object.
 * Natural and requested spawns both end in ServerSpawn, which queues the work on the main thread
 * and gives the record to a released object or a new one. A released object passes through
 * OnDisabled, waits in _disabledEntities for reuse, and is destroyed by RetireReleased if nobody
 * takes it in time. Limits are judged for each player whose window holds the chunk, not for the
 * world as a whole. Objects are remembered by id and resolved at each use, under
 * _networkEntitiesLock where the id list is touched.
 */
#include "entities/spawning/SpawnManagerServer.h"

#include "blocks/BlockTable.h"
#include "core/RandomManager.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "entities/core/Entity.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/EntityWiring.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// Null settings count as not peaceful.
bool PlaysPeaceful(GameSettings* settings) {
    return settings != nullptr && settings->Difficulty() == LevelDifficulty::Peaceful;
}

PlayerManager& Players() {
    return NetworkServiceLocator::I().PlayerManager();
}

}  // namespace

SpawnManagerServer::SpawnManagerServer(World& world, GameSettings* settings, RandomManager& random)
    : SpawnManagerBase(world, settings, random) {
    // The handler captures this, so the destructor has to disconnect it before the manager goes.
    _playerAdded =
        Players().OnPlayerAdded.Subscribe([this](const NetPlayer& player) { OnPlayerAdded(player); });
}

// The flag falls first, so that spawns and releases still queued on the main thread do nothing;
// then new players are cut off, and last the network objects are destroyed.
SpawnManagerServer::~SpawnManagerServer() {
    *_alive = false;
    _playerAdded.Disconnect();
    DestroyAll();
}

// Null when there is no network manager, when the id no longer resolves, or when the object is of
// another type. Callers skip such ids, which is why keeping ids is enough and no pointer here can
// go stale.
EntityNetworkBehaviour* SpawnManagerServer::Resolve(engine::ObjectId id) const {
    rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
    return manager ? dynamic_cast<EntityNetworkBehaviour*>(manager->Resolve(id)) : nullptr;
}

// The lock covers the search only; the returned pointers are plain and unowned, so use them at
// once instead of storing them.
std::vector<EntityNetworkBehaviour*> SpawnManagerServer::NetworkEntities() const {
    std::lock_guard lock(_networkEntitiesLock);
    std::vector<EntityNetworkBehaviour*> found;
    for (engine::ObjectId id : _networkEntities)
        if (EntityNetworkBehaviour* behaviour = Resolve(id)) found.push_back(behaviour);
    return found;
}

// --- Caps -----------------------------------------------------------------------------------------------

std::vector<ChunkInterest> SpawnManagerServer::PlayersOf(const Chunk& chunk) const {
    return Players().GetPlayersByChunkPos(chunk.Origin());
}

// Sums over the player's own window, leaving out absent and cached chunks. A creature in a chunk
// shared by two players counts towards both.
int SpawnManagerServer::PlayerMobsCount(const ChunkInterest& player, MobType group) const {
    int count = 0;
    for (const Chunk* chunk : Players().GetPlayerChunks(player.Id, _world))
        if (chunk != nullptr && !chunk->IsCached()) count += CountInChunk(*chunk, group);
    return count;
}

int SpawnManagerServer::Cap(MobType group, int worldSize) const {
    switch (group) {
        case MobType::Animal:
            return AnimalMobsWorldNumber(worldSize);
        case MobType::Hostile:
            return HostileMobsWorldNumber(worldSize);
        case MobType::AggressiveAnimal:
            return AggressiveAnimalsWorldNumber(worldSize);
        default:
            return 0;
    }
}

// A negative extra stands for the player's own world size. With WorldSize 8 and a cap of 20, extra
// 0 refuses from 20 creatures on and extra -1 from 28. One player at the limit is enough to
// refuse, and an empty list passes.
bool SpawnManagerServer::EveryoneBelow(const std::vector<ChunkInterest>& players, MobType group,
                                       int extra) const {
    for (const ChunkInterest& player : players) {
        const int allowance = extra < 0 ? player.WorldSize : extra;
        if (PlayerMobsCount(player, group) >= Cap(group, player.WorldSize) + allowance) return false;
    }
    return true;
}

// The chunk must have space for the group and each player holding it must be under the natural
// cap. Groups outside these three are refused, so fish do not pass here.
bool SpawnManagerServer::CanSpawn(Chunk& chunk, MobType group) {
    const std::vector<ChunkInterest> players = PlayersOf(chunk);
    switch (group) {
        case MobType::Hostile:
            return CountInChunk(chunk, group) < HostileMobChunkNumber && EveryoneBelow(players, group, 0) &&
                   !PlaysPeaceful(_settings);
        case MobType::AggressiveAnimal:
            return CountInChunk(chunk, group) < AggressiveAnimalChunkNumber &&
                   EveryoneBelow(players, group, 0) && !PlaysPeaceful(_settings);
        case MobType::Animal:
            return CountInChunk(chunk, group) < AnimalMobChunkNumber && EveryoneBelow(players, group, 0);
        default:
            return false;
    }
}

void SpawnManagerServer::TrySpawnEntity(Chunk& chunk) {
    // Counting and adding happen under one hold of the registry lock, so the counts cannot shift
    // in between for code that takes it too.
    std::lock_guard lock(RegistryLock());
    const std::vector<ChunkInterest> players = PlayersOf(chunk);
    // EveryoneBelow passes an empty list, so a chunk without players has to be turned away here.
    if (players.empty()) return;
    struct Group {
        MobType type;
        int limit;
    };
    const Group groups[] = {
        {MobType::Animal, AnimalMobChunkNumber},
        {MobType::Hostile, HostileMobChunkNumber},
        {MobType::AggressiveAnimal, AggressiveAnimalChunkNumber},
    };
    for (const Group& group : groups) {
        const int n = CountInChunk(chunk, group.type);
        if (n >= group.limit) continue;
        // The roomiest player decides how many may be asked for at once.
        int room = 0;
        for (const ChunkInterest& player : players)
            room = std::max(room, Cap(group.type, player.WorldSize) - PlayerMobsCount(player, group.type));
        const int tries = _random.Next(0, group.limit + 1 - n);
        // Room only bounds the number of tries; CanSpawn still speaks for each player. With 5
        // places left for one player and 0 for another, room is 5, yet the first CanSpawn fails
        // and the loop ends.
        for (int i = 0; i < std::min(tries, room); ++i) {
            if (!CanSpawn(chunk, group.type)) break;
            // A roll below 0.7 uses up the try without adding anything.
            if (_random.NextFloat() >= 0.7f) AddEntityToChunk(chunk, group.type);
        }
    }
}

// --- Spawns ---------------------------------------------------------------------------------------------

void SpawnManagerServer::SpawnEntity(Chunk& chunk, const EntityData& record, MobType group, bool /*dummy*/) {
    if (!EntityKinds::IsInPeacefulDifficulty(record.Id()) && PlaysPeaceful(_settings)) return;
    if (!EntityKinds::IsAllowed(record.Id())) {
        engine::LogError("Unexpected id +   {}", ToString(record.Id()));
        return;
    }
    // None marks a record whose limits were settled by the caller or do not apply; CanSpawn would
    // refuse it outright.
    if (group != MobType::None && !CanSpawn(chunk, group)) return;
    ServerSpawn(record);
}

void SpawnManagerServer::SpawnEntityByPlayer(Chunk& chunk, const EntityData& record,
                                             std::function<void()> callback) {
    const EntityId id = record.Id();
    // Only the three spawning groups come from spawners and eggs; another kind ends the request quietly.
    const MobType group = EntityKinds::IsAnimal(id)             ? MobType::Animal
                          : EntityKinds::IsHostileMob(id)       ? MobType::Hostile
                          : EntityKinds::IsAggressiveAnimal(id) ? MobType::AggressiveAnimal
                                                                : MobType::None;
    if (group == MobType::None) return;
    // One blocked cell of the body's footprint ends the request, and the callback does not run.
    for (const Vector3i& offset : EntityKinds::GetOccupiedBlocks(id)) {
        if (!IsCellFree(chunk, record.Pos() + offset)) return;
    }
    const glm::vec3 head = glm::angleAxis(glm::radians(record.Rotation()), glm::vec3(0, 1, 0)) *
                           EntityKinds::GetHeadPosition(id);
    // Rounded to the nearest cell after turning; a bare cast would cut towards zero, so a head
    // offset of 1.6 would be looked up in cell 1 instead of 2.
    const Vector3i headCell = record.Pos() + Vector3i(static_cast<int>(std::nearbyint(head.x)),
                                                      static_cast<int>(std::nearbyint(head.y)),
                                                      static_cast<int>(std::nearbyint(head.z)));
    if (BlockTable::Get().IsCollider(static_cast<std::uint8_t>(_world.GetBlock(headCell).GetItemId())))
        return;
    // The allowance of -1 lets requests go above the natural cap by each player's world size.
    if (!EveryoneBelow(PlayersOf(chunk), group, -1)) return;
    // SpawnEntity makes these two checks again but returns nothing, so they must be settled here
    // before the callback may run.
    if (!EntityKinds::IsInPeacefulDifficulty(id) && PlaysPeaceful(_settings)) return;
    if (!EntityKinds::IsAllowed(id)) {
        engine::LogError("Unexpected id +   {}", ToString(id));
        return;
    }
    // Passing the real group would bring back the natural cap and undo the allowance granted
    // above.
    SpawnEntity(chunk, record, MobType::None, false);
    // Runs once the spawn is handed on; the creature itself is set up in the queued main-thread
    // step, so do not expect to find it from here.
    if (callback) callback();
}

void SpawnManagerServer::ServerSpawn(const EntityData& record) {
    // The record is captured by value because the caller's reference may be gone when the step
    // runs. The weak pointer guards this: the manager may have been destroyed in the meantime, so
    // no member is touched before the flag is checked.
    _world.QueueOnMainThread([this, record, alive = std::weak_ptr<bool>(_alive)] {
        const auto held = alive.lock();
        if (!held || !*held) return;
        std::lock_guard lock(_networkEntitiesLock);
        EntityNetworkBehaviour* behaviour = nullptr;
        for (engine::ObjectId id : _networkEntities) {
            EntityNetworkBehaviour* candidate = Resolve(id);
            // Reused only once its release has been entered and sent.
            if (candidate == nullptr || !candidate->ReleaseSent() || !_disabledEntities.contains(id))
                continue;
            // Leaving the map keeps RetireReleased from destroying the object while it is in use
            // again. Its id and its Disabled hook stay registered, so a reused object needs no
            // second subscription.
            _disabledEntities.erase(id);
            candidate->Object().SetActive(true);
            behaviour = candidate;
            break;
        }
        if (behaviour == nullptr) {
            rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
            behaviour = manager && manager->IsServer() ? manager->Spawn<EntityNetworkBehaviour>() : nullptr;
            if (behaviour == nullptr) return;  // the record is dropped
            const engine::ObjectId id = behaviour->Object().Id();
            // Subscribed once, when the object is created, and kept under its id until the object
            // is retired or the registry destroyed.
            _disabledHooks[id] = behaviour->Disabled.Subscribe(
                [this](EntityNetworkBehaviour& released) { OnDisabled(released); });
            _networkEntities.push_back(id);
        }
        // Reused and new objects meet here; either way the record is applied only after the object
        // is active and listed.
        behaviour->InitServerEntity(record);
    });
}

void SpawnManagerServer::OnDisabled(EntityNetworkBehaviour& behaviour) {
    const engine::ObjectId id = behaviour.Object().Id();
    // Only the id is captured, since the object may be destroyed before the step runs; it is
    // resolved again and must still be released.
    _world.QueueOnMainThread([this, id, alive = std::weak_ptr<bool>(_alive)] {
        const auto held = alive.lock();
        if (!held || !*held) return;
        EntityNetworkBehaviour* released = Resolve(id);
        if (released == nullptr || !released->IsReleased()) return;
        // The entry does two jobs: it offers the object to ServerSpawn for reuse, and its time
        // starts the idle wait measured by RetireReleased.
        _disabledEntities[id] = std::chrono::steady_clock::now();
        // Its cleared values still go out while it is inactive; the next spawn activates it again.
        released->Object().SetActive(false);
    });
}

// The network object lets go before the base disposes the entity, so it is not left pointing at
// it. The inner scope gives the lock back before the base call. At most one object is released for
// an entity, hence the break.
void SpawnManagerServer::DisposeEntity(Chunk* chunk, Entity& entity, bool needRemoving) {
    {
        std::lock_guard lock(_networkEntitiesLock);
        for (engine::ObjectId id : _networkEntities) {
            EntityNetworkBehaviour* behaviour = Resolve(id);
            if (behaviour == nullptr || behaviour->Entity() != &entity) continue;
            behaviour->DisposeNetworkEntity();
            break;
        }
    }
    SpawnManagerBase::DisposeEntity(chunk, entity, needRemoving);
}

// A newcomer has none of the values sent so far, so each object is marked to send its full state
// and not just later changes.
void SpawnManagerServer::OnPlayerAdded(const NetPlayer&) {
    std::lock_guard lock(_networkEntitiesLock);
    for (engine::ObjectId id : _networkEntities)
        if (EntityNetworkBehaviour* behaviour = Resolve(id)) behaviour->MarkAllAsDirty();
}

std::vector<EntityNetworkBehaviour*> SpawnManagerServer::GetServerEntitiesOnChunk(const Chunk* chunk) const {
    std::vector<EntityNetworkBehaviour*> found;
    // Without this test, a position for which no chunk is found could compare equal to a null
    // argument.
    if (chunk == nullptr) return found;
    std::lock_guard lock(_networkEntitiesLock);
    for (engine::ObjectId id : _networkEntities) {
        EntityNetworkBehaviour* behaviour = Resolve(id);
        if (behaviour == nullptr || behaviour->EntityId() == EntityId::NotSet) continue;
        // An object with a body is placed by the body's chunk; one that has an id but no body yet
        // is placed by its replicated position.
        const bool here = behaviour->Entity() != nullptr
                              ? behaviour->Entity()->GetChunk() == chunk
                              : _world.GetChunk(behaviour->Position().x, behaviour->Position().z) == chunk;
        if (here) found.push_back(behaviour);
    }
    return found;
}

// --- Frames -----------------------------------------------------------------------------------------------

void SpawnManagerServer::OnUpdate(float seconds, double engineTime) {
    SpawnManagerBase::OnUpdate(seconds, engineTime);
    RetireReleased(std::chrono::steady_clock::now());
}

void SpawnManagerServer::RetireReleased(std::chrono::steady_clock::time_point now) {
    // Expired ids are collected first, because erasing from the map inside the loop over it would
    // invalidate the iterator.
    std::vector<engine::ObjectId> idle;
    for (const auto& [id, since] : _disabledEntities) {
        // More than the whole time: 30.5 seconds is past it.
        if (now - since > std::chrono::seconds(INACTIVITY_TIME)) idle.push_back(id);
    }
    rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
    for (engine::ObjectId id : idle) {
        // The id leaves the map, the hooks and the list before the object is destroyed, so nothing
        // here can offer it for reuse afterwards.
        _disabledEntities.erase(id);
        _disabledHooks.erase(id);
        {
            std::lock_guard lock(_networkEntitiesLock);
            std::erase(_networkEntities, id);
        }
        if (EntityNetworkBehaviour* behaviour = Resolve(id); behaviour && manager && manager->IsServer())
            manager->DestroySpawnableObject(*behaviour);
    }
}

void SpawnManagerServer::DestroyAll() {
    std::vector<engine::ObjectId> all;
    {
        std::lock_guard lock(_networkEntitiesLock);
        // Swapping empties the list under the lock and lets the slower destruction run without it;
        // a second call finds nothing to do.
        all.swap(_networkEntities);
    }
    _disabledEntities.clear();
    _disabledHooks.clear();
    rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
    for (engine::ObjectId id : all) {
        EntityNetworkBehaviour* behaviour = Resolve(id);
        if (behaviour == nullptr) continue;
        behaviour->ClearEntity();  // the bodies go with this registry
        if (manager && manager->IsServer()) manager->DestroySpawnableObject(*behaviour);
    }
}

// --- Where natural spawning looks -------------------------------------------------------------------------

std::vector<Chunk*> SpawnManagerServer::PickCandidateChunks(int /*worldSize*/) {
    // One column of each player's own window, so that every player's surroundings fill up alike.
    std::vector<Chunk*> picked;
    const auto windows = Players().ChunkInterestSnapshot();
    for (const ChunkInterest& window : *windows) {
        // An odd side centres the window on the player's chunk. WorldSize 8 gives half 4 and side
        // 9, so 81 columns; pick 13 becomes dx -3, dz 0, a chunk 48 blocks towards lower x.
        const int half = window.WorldSize / 2;
        const int side = 2 * half + 1;
        const int pick = _random.Next(side * side);
        const int dx = pick / side - half, dz = pick % side - half;
        picked.push_back(
            _world.GetChunk(window.CurrentPosChunk.x + 16 * dx, window.CurrentPosChunk.z + 16 * dz));
    }
    return picked;
}

// True once each player's whole window is present; a single absent chunk says no, and so does
// having no players.
bool SpawnManagerServer::StartAreaLoaded(int /*worldSize*/) const {
    const auto windows = Players().ChunkInterestSnapshot();
    for (const ChunkInterest& window : *windows) {
        for (const Chunk* chunk : Players().GetPlayerChunks(window.Id, _world))
            if (chunk == nullptr) return false;
    }
    return !windows->empty();
}

std::vector<PlayerBody*> SpawnManagerServer::PlayerBodies() {
    std::vector<PlayerBody*> bodies = SpawnManagerBase::PlayerBodies();
    const IPlayer* own = LocalPlayerBody().Player();
    for (const NetPlayer& record : Players().GetNetPlayers()) {
        // The host's own player is left out because it has its own body in LocalPlayerBody;
        // players not yet ready wait for a later call.
        if (!record.Player || record.Player.get() == own || !record.Player->IsReady()) continue;
        bodies.push_back(&JoinedBody(record.Id));
    }
    return bodies;
}

PlayerBody& SpawnManagerServer::JoinedBody(const std::string& playerId) {
    // Looking up a new id creates an empty slot, and the reference lets it be filled in place.
    // Later calls return the same body, so its address is stable for each player id.
    std::unique_ptr<PlayerBody>& body = _joinedBodies[playerId];
    if (body) return *body;
    body = std::make_unique<PlayerBody>();
    // The id is copied because the hooks outlive this call. The player is looked up on each use,
    // so a player who has left yields null: IsDead then answers true and Hurt does nothing.
    auto find = [playerId]() -> PlayerBase* {
        const NetPlayer* record = Players().GetNetPlayer(playerId);
        return record != nullptr ? dynamic_cast<PlayerBase*>(record->Player.get()) : nullptr;
    };
    PlayerBody::Hooks hooks;
    hooks.Find = [find]() -> IPlayer* { return find(); };
    hooks.IsDead = [find] {
        PlayerBase* player = find();
        return player == nullptr || player->IsDead();
    };
    // A creature's blow is the host's to deal: the player's device hears of it as of any damage.
    hooks.Hurt = [find, self = body.get()](float damage, DamageType type, glm::vec3 dir) {
        if (PlayerBase* player = find())
            player->ProduceImpactInternal(damage, dir, nullptr, type, nullptr, self);
    };
    // Milk, shears and dyes work on the host's own stacks of that player; its device hears of them.
    AddItemHooks(hooks, find);
    body->SetHooks(std::move(hooks));
    return *body;
}

bool SpawnManagerServer::IsNearPlayer(const Vector3i& cell) const {
    for (const std::shared_ptr<IPlayer>& player : Players().GetPlayers()) {
        if (!player) continue;
        const glm::vec3 p = player->Position();
        // The body's cell, rounded as every other position is turned into a cell.
        const Vector3i d = Vector3i(p.x, p.y, p.z) - cell;
        // Squared lengths avoid a root, and the edge lies outside: an offset of (3, 0, 4) gives
        // 25, which is near for a FreeZone of 6 but not for 5.
        if (d.x * d.x + d.y * d.y + d.z * d.z < FreeZone * FreeZone) return true;
    }
    return SpawnManagerBase::IsNearPlayer(cell);
}

}  // namespace vm
