/*
 * Owns the creatures of a world: it makes their bodies, ticks them, saves them with their columns,
 * lets them die and spawns new ones naturally. A requested body waits in _pending until a queued
 * main-thread call puts it into its column and _entities; a dying one moves to _dying, and a
 * disposed one to _disposed until no pass is running. OnTick drives this in a fixed order:
 * columns, player positions, entities, messages, deaths, spawning, records. Column objects are
 * reused, so _pending, _held and _knownChunks keep a generation beside each column pointer.
 */
#include "entities/spawning/SpawnManagerBase.h"

#include "entities/core/IVehicle.h"
#include "entities/peaceful/Horse.h"

#include "blocks/BlockTable.h"
#include "core/RandomManager.h"
#include "core/events/EventManager.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/actions/CreatureActions.h"
#include "entities/core/LivingCreature.h"
#include "entities/dummies/EntityDummy.h"
#include "entities/hostile/AggressiveFish.h"
#include "entities/hostile/Creeper.h"
#include "entities/hostile/LivingCreatureAggressive.h"
#include "entities/hostile/Spider.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"
#include "entities/peaceful/PeacefulFish.h"
#include "entities/peaceful/Sheep.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/tnt/PrimedTNT.h"
#include "entities/view/EntityGo.h"
#include "environment/DayNightTimeManager.h"
#include "gameplay/building/blueprints/BlueprintEntity.h"
#include "generation/population/Biome.h"
#include "generation/population/BiomeIds.h"
#include "persistence/world/GameData.h"
#include "physics/bounds/AABBHelper.h"
#include "players/IPlayer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace vm {

namespace {

// Puts x in the upper half and z in the lower 32 bits, with the dimension mixed in from bit 62.
// The mask keeps a negative z from spreading its sign bits over x: x 2 and z -1 in dimension 0
// give 0x2FFFFFFFF.
std::int64_t ColumnKey(const Chunk& chunk) {
    const Chunk2i pos = chunk.WorldPos();
    return (static_cast<std::int64_t>(pos.Pos.x) << 32) ^
           (static_cast<std::int64_t>(pos.Pos.z) & 0xFFFFFFFF) ^
           (static_cast<std::int64_t>(pos.Dimension) << 62);
}

// The pointer alone proves nothing, as the same object may hold another column by now; only an
// equal generation shows that it is still the one that was noted.
bool IsLive(const Chunk* chunk, std::uint32_t generation) {
    return chunk != nullptr && !chunk->IsCached() && chunk->Generation() == generation;
}

/// Keeps a count of nested passes over the registry, so bodies disposed inside one are freed after it.
struct PassGuard {
    // Nested passes each add one, so the depth is 0 again only when the outermost ends. Counting
    // down in the destructor keeps the depth right even if a creature's code throws.
    explicit PassGuard(int& depth) : _depth(depth) { ++_depth; }
    ~PassGuard() { --_depth; }
    int& _depth;
};

template <class Kind>
std::unique_ptr<Entity> Born(EntityId) {
    // The unused id parameter gives every instantiation the one signature that the function
    // pointers of the table need.
    return std::make_unique<Kind>();
}

/// The kinds this registry makes, each with the body it lives as and the copy a joined device shows.
struct CreatureKindRow {
    EntityId id;
    std::unique_ptr<Entity> (*make)(EntityId);
    std::unique_ptr<Entity> (*makeDummy)(EntityId);
};
// A kind without a row cannot be made: CreateEntity logs it and returns null. Blueprint has the
// same class in both places, so a joined device gets the ordinary body.
const CreatureKindRow kCreatureKindRows[] = {
    {EntityId::Spider, &Born<Spider>, &Born<SpiderDummy>},
    {EntityId::Zombie, &Born<Zombie>, &Born<ZombieDummy>},
    {EntityId::Lion, &Born<Lion>, &Born<LionDummy>},
    {EntityId::Scorpion, &Born<Scorpion>, &Born<ScorpionDummy>},
    {EntityId::PolarBear, &Born<PolarBear>, &Born<PolarBearDummy>},
    {EntityId::GrizzlyBear, &Born<GrizzlyBear>, &Born<GrizzlyBearDummy>},
    {EntityId::Mummy, &Born<Mummy>, &Born<MummyDummy>},
    {EntityId::BlackSkeleton, &Born<BlackSkeleton>, &Born<BlackSkeletonDummy>},
    {EntityId::Mantis, &Born<Mantis>, &Born<MantisDummy>},
    {EntityId::AggressiveFish, &Born<AggressiveFish>, &Born<AggressiveFishDummy>},
    {EntityId::PeacefulFish, &Born<PeacefulFish>, &Born<PeacefulFishDummy>},
    {EntityId::Skeleton, &Born<Skeleton>, &Born<SkeletonDummy>},
    {EntityId::Creeper, &Born<Creeper>, &Born<CreeperDummy>},
    {EntityId::Pig, &Born<Pig>, &Born<PigDummy>},
    {EntityId::Cow, &Born<Cow>, &Born<CowDummy>},
    {EntityId::Chicken, &Born<Chicken>, &Born<ChickenDummy>},
    {EntityId::Sheep, &Born<Sheep>, &Born<SheepDummy>},
    {EntityId::PrimedTNT, &Born<PrimedTNT>, &Born<PrimedTNTDummy>},
    {EntityId::Blueprint, &Born<BlueprintEntity>, &Born<BlueprintEntity>},
};

}  // namespace

// The player's body.

bool PlayerBody::IsDead() const {
    // A missing player counts as dead, so code that passes over the dead passes over it too. A
    // player without an IsDead hook counts as alive.
    if (Player() == nullptr) return true;
    return _hooks.IsDead && _hooks.IsDead();
}

void PlayerBody::ProduceImpact(float damage, glm::vec3 dir, const HeldItem*, DamageType type, IPlayer*,
                               ILivingCreature*) {
    IPlayer* player = Player();
    // The held item and both attackers are ignored; only damage, type and direction reach the
    // hook. A creative player takes no damage.
    if (player == nullptr || player->IsCreative() || !_hooks.Hurt) return;
    _hooks.Hurt(damage, type, dir);
}

glm::vec3 PlayerBody::TrPosition() const {
    IPlayer* player = Player();
    // Far below the world, so anything that measures its distance to a missing player finds it at
    // least 1000 blocks away from height 0 and up.
    if (player == nullptr) return glm::vec3(0, -1000, 0);
    // The base point of a body is the centre of the cell its feet stand in.
    const Box box = player->BodyBox();
    // A box whose lowest point is at 64 gives a base height of 64.5.
    return {box.Centre().x, box.Min.y + 0.5f, box.Centre().z};
}

IVehicle* PlayerBody::Vehicle() const {
    // A crashed vehicle is let go at the first question after the crash, so this const getter can
    // change _vehicle. Callers must not keep the pointer from an earlier call.
    if (_vehicle != nullptr && _vehicle->IsCrashed()) _vehicle = nullptr;
    return _vehicle;
}

bool PlayerBody::InWater() const {
    IPlayer* player = Player();
    return player != nullptr && player->IsInWater();
}

Vector3i PlayerBody::NearestPosition() const {
    IPlayer* player = Player();
    // Undefined is not a usable cell. A caller has to make sure there is a player first, as
    // ReportPlayerPosition does.
    return player ? player->CurrentPosWorld() : Vector3i::Undefined;
}

Box PlayerBody::RotatedBoundBox() const {
    IPlayer* player = Player();
    return player ? player->BodyBox() : Box{};
}

// The registry.

SpawnManagerBase::SpawnManagerBase(World& world, GameSettings* settings, RandomManager& random)
    : _world(world), _settings(settings), _random(random) {}

// The order matters. Queued and subscribed calls are cut off first, since they capture this; then
// views are detached and columns drop their pointers. OnDisposed comes last, while all bodies
// still exist, so its handlers can still use the body they are about to forget.
SpawnManagerBase::~SpawnManagerBase() {
    *_alive = false;
    {
        std::lock_guard lock(_pathGuard->lock);  // a search running now ends before the bodies go
        _pathGuard->alive = false;
    }
    _connections.clear();
    _startWorldBuilded.Disconnect();
    // Bodies go before their views' stage: their views are scene objects the stage frees on its own.
    for (auto& entity : _entities) entity->SetView(nullptr);
    for (auto& dying : _dying) dying.entity->SetView(nullptr);
    for (auto& pending : _pending) pending.entity->SetView(nullptr);
    // The columns may outlive the registry: none keeps naming a body that goes with it.
    for (auto& entity : _entities)
        if (Chunk* chunk = entity->GetChunk()) chunk->RemoveEntity(*entity);
    for (auto& dying : _dying)
        if (Chunk* chunk = dying.entity->GetChunk()) chunk->RemoveEntity(*dying.entity);
    // Whoever still holds a body (a network object that outlives the world, say) forgets it.
    for (auto& entity : _entities) entity->OnDisposed.Raise();
    for (auto& dying : _dying) dying.entity->OnDisposed.Raise();
    // Pending bodies were never added to a column's list, so they need the event but no
    // RemoveEntity.
    for (auto& pending : _pending) pending.entity->OnDisposed.Raise();
}

// Every registry gets the tick, the frame and the finished start world; only one whose
// FollowsWorld is true also reacts to blocks, day and night, settings and rendered columns. The
// frame handler holds a reference to stage, which must therefore outlive the connections. The
// clock, the settings and the world's events may each be null.
void SpawnManagerBase::Connect(StageEvents& stage, DayNightTimeManager* dayNight) {
    _dayNight = dayNight;
    _stageEvents = &stage;
    _connections.push_back(stage.OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); }));
    _connections.push_back(stage.OnUpdate([this, &stage] {
        const auto& time = stage.GetStage().Time();
        OnUpdate(time.delta, time.time);
    }));
    _startWorldBuilded = _world.AddStartWorldBuilded([this] { OnStartWorldBuilded(); });
    if (!FollowsWorld()) return;
    _connections.push_back(_world.AddBlockChanged(
        [this](Chunk& chunk, const std::vector<Vector3i>& cells, const std::vector<BlockData>&,
               const std::vector<BlockData>&) { OnBlockChanged(chunk, cells); }));
    if (dayNight) {
        _connections.push_back(dayNight->NightHasStarted.Subscribe([this] { OnDayNightAlternation(); }));
        _connections.push_back(dayNight->DayHasStarted.Subscribe([this] { OnDayNightAlternation(); }));
    }
    if (_settings) {
        _connections.push_back(
            _settings->OnDifficultyChanged.Subscribe([this](int d) { OnDifficultyChanged(d); }));
        _connections.push_back(_settings->OnRenderDistanceChange.Subscribe(
            [this](int from, int to) { OnRenderDistanceChange(from, to); }));
    }
    if (EventManager* events = _world.Events()) {
        _connections.push_back(events->ChunkRendered.Subscribe([this](Chunk& chunk) {
            // A column that already has creatures when it is rendered gets no extra try.
            if (chunk.Entities().empty()) AddChunkForSpawn(chunk);
        }));
    }
}

bool SpawnManagerBase::IsCreativeWorld() const {
    IPlayer* player = _playerBody.Player();
    return player != nullptr && player->IsCreative();
}

std::unique_ptr<Entity> SpawnManagerBase::CreateEntity(EntityId id, bool dummy) {
    for (const CreatureKindRow& row : kCreatureKindRows)
        if (row.id == id) return dummy ? row.makeDummy(id) : row.make(id);
    engine::LogError("Unhandled entity: id - {}", ToString(id));
    return nullptr;
}

Entity* SpawnManagerBase::ObligateSpawn(Chunk& chunk, const EntityData& record, bool dummy) {
    return ObligateSpawn(chunk, record, dummy, {});
}

// The returned pointer names a body that is in neither the registry nor its column yet; Init runs
// later, in RunPendingInsertions. If the insertion fails the body is freed, and only the callback,
// called with null, says so. When no body can be made at all, the result is null and the callback
// is not called.
Entity* SpawnManagerBase::ObligateSpawn(Chunk& chunk, const EntityData& record, bool dummy,
                                        std::function<void(Entity*)> inserted) {
    std::unique_ptr<Entity> entity = _services.TakeBody ? _services.TakeBody(record.Id()) : nullptr;
    // A kept body of the other class (a puppet where a real one is asked, or the reverse) is not used.
    if (entity && entity->IsDummy() != dummy) entity.reset();
    if (!entity) entity = CreateEntity(record.Id(), dummy);
    if (!entity) return nullptr;
    // Counted when asked for, not when inserted, so spawns requested close together already show
    // in the counters. Each failure in RunPendingInsertions takes its count back.
    UpdateEntityCounter(record.Id(), 1);
    entity->Attach(*this, _world);
    Entity* raw = entity.get();
    _pending.push_back({std::move(entity), &chunk, chunk.Generation(), record, std::move(inserted)});
    // Each request queues a call, but the first to run takes the whole list and the others find it
    // empty. The weak flag makes a call that arrives after the registry's end do nothing.
    _world.QueueOnMainThread([this, alive = std::weak_ptr<bool>(_alive)] {
        if (auto held = alive.lock(); held && *held) RunPendingInsertions();
    });
    return raw;
}

void SpawnManagerBase::RunPendingInsertions() {
    // The list is moved out first because Init or a callback may ask for another spawn; that one
    // lands in the fresh _pending instead of growing the vector walked here.
    auto pending = std::move(_pending);
    _pending.clear();
    std::lock_guard lock(_lock);
    for (auto& item : pending) {
        const EntityId id = item.entity->Id();
        // The column may have left (and its object been reused for another) since the spawn was asked.
        if (!IsLive(item.chunk, item.generation)) {
            UpdateEntityCounter(id, -1);
            if (item.inserted) item.inserted(nullptr);
            continue;
        }
        Entity* entity = item.entity.get();
        // The column's list first, under its own lock, then the registry: the two locks are never nested
        // here. A column reused for another since the check above takes nobody.
        if (!item.chunk->AddEntity(*entity, item.generation)) {
            UpdateEntityCounter(id, -1);
            if (item.inserted) item.inserted(nullptr);
            continue;
        }
        item.chunk->MarkAsChanged(true);
        // The body joins the registry before Init, so that if Init throws, DisposeEntity finds it,
        // takes it out of the column and lowers the counter.
        _entities.push_back(std::move(item.entity));
        try {
            entity->Init(*item.chunk, item.record, false);
        } catch (const std::exception& e) {
            engine::LogError("SpawnManager: a {} could not be made: {}", ToString(id), e.what());
            DisposeEntity(*entity, true);
            if (item.inserted) item.inserted(nullptr);
            continue;
        }
        Inited.Raise(*entity);
        if (item.inserted) item.inserted(entity);
    }
    FreeDisposed();
}

// Gives ownership to the caller and leaves counters and records to it. Null means the body is not
// in _entities: it is pending, dying or already disposed. The erase moves later bodies down one
// place, which is why passes over _entities go by index and not by iterator.
std::unique_ptr<Entity> SpawnManagerBase::TakeOut(Entity& entity) {
    // DisposeEntity calls this with the lock already held, so _lock must be one that the same
    // thread can take again.
    std::lock_guard lock(_lock);
    for (std::size_t i = 0; i < _entities.size(); ++i) {
        if (_entities[i].get() != &entity) continue;
        auto held = std::move(_entities[i]);
        _entities.erase(_entities.begin() + static_cast<std::ptrdiff_t>(i));
        // Out of its column's list too (nested inside the registry lock), while the column is still its.
        if (Chunk* chunk = entity.GetChunk()) chunk->RemoveEntity(entity);
        // Otherwise DeliverMessages could still hand other creatures a reference to a body that is
        // gone.
        if (auto* creature = dynamic_cast<ILivingCreature*>(&entity)) ForgetReports(*creature);
        return held;
    }
    return nullptr;
}

void SpawnManagerBase::RemoveEntity(Chunk* chunk, Entity& entity) {
    auto held = TakeOut(entity);
    if (!held) return;
    if (chunk != nullptr) chunk->MarkAsChanged(true);
    UpdateEntityCounter(entity.Id(), -1);
    // Taken out but not disposed: it lies with the dead until its owner disposes it.
    _dying.push_back({std::move(held), std::numeric_limits<int>::max()});
}

void SpawnManagerBase::BeginDeath(LivingCreature& creature) {
    // A second call for the same creature finds nothing here and returns, so a death is counted
    // and queued once.
    auto held = TakeOut(creature);
    if (!held) return;
    // Saved after TakeOut, when the column no longer lists the creature. Its record is therefore
    // dropped, and a column reloaded during the death does not bring it back to life.
    if (Chunk* chunk = creature.GetChunk()) StoreEntityRecords(*chunk, true);
    UpdateEntityCounter(creature.Id(), -1);
    _dying.push_back({std::move(held), DeathTicks});
}

void SpawnManagerBase::DisposeEntity(Entity& entity, bool needRemoving) {
    DisposeEntity(entity.GetChunk(), entity, needRemoving);
}

// Finds the body among the living or the dying. The counter goes down only for a living one,
// because BeginDeath and RemoveEntity have already lowered it for a body in _dying. Outside a pass
// the body may be freed before this returns, so the caller must not touch it afterwards.
void SpawnManagerBase::DisposeEntity(Chunk* chunk, Entity& entity, bool needRemoving) {
    if (entity.IsCached()) return;
    std::unique_ptr<Entity> held;
    {
        std::lock_guard lock(_lock);
        held = TakeOut(entity);
        if (held) {
            if (needRemoving) UpdateEntityCounter(entity.Id(), -1);
            if (chunk != nullptr) StoreEntityRecords(*chunk, true);
        } else {
            for (std::size_t i = 0; i < _dying.size(); ++i) {
                if (_dying[i].entity.get() != &entity) continue;
                held = std::move(_dying[i].entity);
                _dying.erase(_dying.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    if (!held) return;
    // Whatever list still names it lets go before it is pooled.
    if (chunk != nullptr) chunk->RemoveEntity(entity);
    // The column passed in can differ from the one the body names, so both are made to let go.
    if (Chunk* own = entity.GetChunk()) own->RemoveEntity(entity);
    // Set before the event is raised: a handler that disposes the same body again is then stopped
    // by the IsCached check at the top.
    entity.SetIsCached(true);
    entity.OnDisposed.Raise();
    if (auto* creature = dynamic_cast<LivingCreature*>(&entity)) {
        creature->ReleaseAction();
        ForgetAsTarget(*creature);
    }
    entity.OnPutToPool();
    _disposed.push_back(std::move(held));
    FreeDisposed();
}

// Hunters, mates, followers and mounts can still refer to the creature, and each must drop it
// before its body is pooled or freed. The lock covers only the gathering of the list; the calls
// are made after it is released.
void SpawnManagerBase::ForgetAsTarget(const ILivingCreature& gone) {
    std::vector<LivingCreature*> hunters;
    {
        std::lock_guard lock(_lock);
        for (const auto& entity : _entities) {
            if (auto* creature = dynamic_cast<LivingCreature*>(entity.get())) hunters.push_back(creature);
        }
    }
    for (LivingCreature* hunter : hunters) {
        // The action may be null. A dynamic_cast of null gives null, so the four tests below then
        // simply fail.
        CreatureAction* action = hunter->ActiveAction();
        if (auto* hunt = dynamic_cast<ChaseAndAttackCreatureAction*>(action)) hunt->ForgetTarget(gone);
        if (auto* breeding = dynamic_cast<BreedingCreatureAction*>(action)) breeding->ForgetPartner(gone);
        if (auto* follow = dynamic_cast<FollowOwnerCreatureAction*>(action)) follow->ForgetOwner(gone);
        if (auto* follow = dynamic_cast<FollowItemCreatureAction*>(action)) follow->ForgetLeader(gone);
        if (auto* mount = dynamic_cast<Pig*>(hunter)) mount->Ride().ForgetRider(gone);
        if (auto* mount = dynamic_cast<Horse*>(hunter)) mount->Ride().ForgetRider(gone);
    }
}

void SpawnManagerBase::FreeDisposed() {
    // A creature may dispose itself inside its own OnTick or OnUpdate. Freeing it there would
    // destroy the object whose method is still running, so it waits until the depth is back at 0.
    if (_passDepth > 0) return;
    auto disposed = std::move(_disposed);
    _disposed.clear();
    // Without this service the bodies are destroyed with the local vector at the end of the
    // function.
    if (_services.ReturnBody) {
        for (auto& body : disposed) _services.ReturnBody(std::move(body));
    }
}

void SpawnManagerBase::UpdateEntityCounter(EntityId id, int change) {
    switch (EntityKinds::GetMobType(id)) {
        case MobType::Animal:
            _animalCounter += change;
            break;
        case MobType::Hostile:
            _mobCounter += change;
            break;
        case MobType::AggressiveAnimal:
            _aggressiveAnimalCounter += change;
            break;
        default:
            break;
    }
}

// One entry per creature: if it moves twice before delivery, from cell A to B to C, the others
// hear of C alone.
void SpawnManagerBase::EntityPositionChanged(const Vector3i& position, ILivingCreature& creature) {
    if (creature.IsDead()) return;
    for (auto& entry : _positionChangeList) {
        if (entry.first == &creature) {
            entry.second = position;
            return;
        }
    }
    _positionChangeList.emplace_back(&creature, position);
}

void SpawnManagerBase::ForgetReports(const ILivingCreature& creature) {
    // Cleared in place: a delivery walking the list skips it.
    for (auto& entry : _positionChangeList) {
        if (entry.first == &creature) entry.first = nullptr;
    }
}

void SpawnManagerBase::DeliverMessages() {
    std::lock_guard lock(_lock);
    PassGuard pass(_passDepth);
    for (std::size_t i = 0; i < _entities.size(); ++i) {
        Entity* entity = _entities[i].get();
        auto* self = dynamic_cast<ILivingCreature*>(entity);
        for (std::size_t m = 0; m < _positionChangeList.size(); ++m) {
            // Copied rather than referenced, because a reaction may report another move and make
            // the list reallocate.
            auto [creature, position] = _positionChangeList[m];
            if (creature == nullptr || creature == self) continue;
            entity->OnEntityPositionUpdated(position, *creature);
            // The body was removed by its own reaction, and its slot now holds another one or
            // none. It gets no more messages; its memory is still valid because the guard holds
            // back the freeing.
            if (i >= _entities.size() || _entities[i].get() != entity) break;
        }
    }
    _positionChangeList.clear();
}

std::vector<PlayerBody*> SpawnManagerBase::PlayerBodies() {
    if (_playerBody.Player() == nullptr) return {};
    return {&_playerBody};
}

PlayerBody* SpawnManagerBase::BodyOf(const std::string& playerId) {
    for (PlayerBody* body : PlayerBodies()) {
        if (const IPlayer* player = body->Player(); player != nullptr && player->PlayerId() == playerId)
            return body;
    }
    return nullptr;
}

// Compares addresses, unlike the overload above: a different player object with the same id does
// not match.
PlayerBody* SpawnManagerBase::BodyOf(const IPlayer& player) {
    for (PlayerBody* body : PlayerBodies()) {
        if (body->Player() == &player) return body;
    }
    return nullptr;
}

void SpawnManagerBase::ReportPlayerPosition() {
    for (PlayerBody* body : PlayerBodies()) {
        if (body->Player() == nullptr || body->IsDead()) continue;
        const Vector3i cell = body->NearestPosition();
        // An existing entry is left as it is, and fresh is true only when the body is new to the
        // map. So the first cell is reported at once, and later ones only when they differ from
        // the last.
        auto [last, fresh] = _lastPlayerCells.try_emplace(body, cell);
        if (!fresh && last->second == cell) continue;
        last->second = cell;
        EntityPositionChanged(cell, *body);
    }
}

// A column may be listed more than once and then gets as many tries. The pointer is kept without a
// generation, so TickSpawning checks it before use.
void SpawnManagerBase::AddChunkForSpawn(Chunk& chunk) {
    _chunksForTry.push_back(&chunk);
}

void SpawnManagerBase::EventsDetaching() {
    _chunksForTry.clear();
    _active = false;
    _positionChangeList.clear();
    // The counters keep counting what still exists; the columns' disposal counts those down.
}

void SpawnManagerBase::OnServiceLocatorEjectedGame() {
    _startWorldBuilded.Disconnect();
    EventsDetaching();
}

void SpawnManagerBase::OnDifficultyChanged(int difficulty) {
    if (difficulty != static_cast<int>(LevelDifficulty::Peaceful)) return;
    // Collected first and disposed afterwards, since DisposeEntity erases from the very list
    // walked here.
    std::vector<Entity*> purge;
    {
        std::lock_guard lock(_lock);
        for (const auto& entity : _entities) {
            if (!EntityKinds::IsInPeacefulDifficulty(entity->Id())) purge.push_back(entity.get());
        }
    }
    for (Entity* entity : purge) DisposeEntity(*entity, true);
}

void SpawnManagerBase::OnDayNightAlternation() {
    // All loaded columns become candidates at once, but TickSpawning takes only one per tick, so
    // new creatures appear gradually.
    for (Chunk* chunk : _world.GetAllChunks()) AddChunkForSpawn(*chunk);
}

// An entity that is not a LivingCreature is never dead in this sense, and neither is null.
bool SpawnManagerBase::IsDeadCreature(const Entity* entity) {
    const auto* creature = dynamic_cast<const LivingCreature*>(entity);
    return creature != nullptr && creature->IsDead();
}

std::vector<Entity*> SpawnManagerBase::GetEntities(const Chunk* chunk) const {
    std::vector<Entity*> found;
    if (chunk == nullptr) return found;
    for (Entity* entity : chunk->Entities()) {
        if (entity->IsCached() || IsDeadCreature(entity)) continue;
        found.push_back(entity);
    }
    return found;
}

std::vector<Entity*> SpawnManagerBase::GetNearbyEntities(const Vector3i& position) const {
    std::vector<Entity*> found;
    // Steps of one column width reach the 3 by 3 columns around the position: x = 5 gives -11, 5
    // and 21, one block in each of three neighbouring columns.
    for (int dx = -16; dx <= 16; dx += 16) {
        for (int dz = -16; dz <= 16; dz += 16) {
            const Chunk* chunk = _world.GetChunk(position.x + dx, position.z + dz);
            if (chunk == nullptr) continue;
            auto part = GetEntities(chunk);
            found.insert(found.end(), part.begin(), part.end());
        }
    }
    return found;
}

std::pair<LivingCreature*, float> SpawnManagerBase::RaycastCreature(glm::vec3 origin, glm::vec3 direction,
                                                                    float maxDistance) const {
    std::pair<LivingCreature*, float> best{nullptr, maxDistance};
    // A zero vector has no direction and cannot be normalized, so it counts as a miss: no
    // creature, with maxDistance as the distance.
    if (glm::dot(direction, direction) <= 0) return best;
    const glm::vec3 n = glm::normalize(direction);
    std::vector<LivingCreature*> creatures;
    std::lock_guard lock(_lock);
    for (const auto& entity : _entities) {
        auto* creature = dynamic_cast<LivingCreature*>(entity.get());
        if (creature != nullptr && !creature->IsDead() && !creature->IsCached())
            creatures.push_back(creature);
    }
    LivingCreature* creature = AABBHelper::AabbEntityRaycast(origin, n, maxDistance, creatures);
    if (creature == nullptr) return best;
    // The search returns just the creature, so its box is cast against once more for the distance.
    // Because n has length 1, the result is in blocks whatever length the caller's direction had.
    return {creature, AABBHelper::AabbRaycast(AABBHelper::EntityBox(*creature), origin, n)->Distance};
}

std::vector<EntityId> SpawnManagerBase::GetAgressiveNightMobs() {
    return {EntityId::Skeleton, EntityId::Spider, EntityId::Zombie, EntityId::Creeper};
}

std::vector<EntityId> SpawnManagerBase::GetAllowedMobs() {
    return {EntityId::Zombie, EntityId::Pig,      EntityId::Chicken,   EntityId::Cow,
            EntityId::Sheep,  EntityId::Spider,   EntityId::Skeleton,  EntityId::Creeper,
            EntityId::Lion,   EntityId::Scorpion, EntityId::PolarBear, EntityId::GrizzlyBear};
}

// Builds the column's complete list anew and replaces the old one, so whatever is not added here
// is lost from the save: dead and cached bodies are left out on purpose.
void SpawnManagerBase::StoreEntityRecords(Chunk& chunk, bool markChanged) {
    std::vector<std::vector<std::uint8_t>> records;
    const auto add = [&records](const Entity& entity) {
        if (auto blob = EntityRecordCodec::SaveEntity_U(Utils::GetEntityData(entity)))
            records.push_back(std::move(*blob));
    };
    {
        std::lock_guard lock(_lock);
        for (Entity* entity : chunk.Entities()) {
            if (entity->IsCached() || IsDeadCreature(entity)) continue;
            add(*entity);
        }
    }
    // Bodies still waiting for their insertion are saved with their record.
    for (const auto& pending : _pending) {
        if (pending.chunk != &chunk || !IsLive(pending.chunk, pending.generation)) continue;
        if (auto blob = EntityRecordCodec::SaveEntity_U(pending.record)) records.push_back(std::move(*blob));
    }
    // The replacement stands first in the condition, so it happens even when markChanged is false;
    // only the marking is skipped.
    if (chunk.ReplaceEntityRecords(std::move(records)) && markChanged) chunk.MarkAsChanged(true);
}

void SpawnManagerBase::StoreEntityRecords(bool markChanged) {
    for (const auto& [key, known] : _knownChunks) {
        if (IsLive(known.chunk, known.generation)) StoreEntityRecords(*known.chunk, markChanged);
    }
}

// Compares the loaded columns with those known from the previous call. A new key, or a known key
// with another object or generation, means that a column was just loaded, and its creatures are
// restored once; unchanged columns are skipped.
void SpawnManagerBase::FollowChunks() {
    const auto chunks = _world.GetAllChunks();
    std::unordered_map<std::int64_t, KnownChunk> live;
    live.reserve(chunks.size());
    for (Chunk* chunk : chunks) {
        if (chunk->IsCached()) continue;
        const std::int64_t key = ColumnKey(*chunk);
        const KnownChunk now{chunk, chunk->Generation()};
        live[key] = now;
        auto known = _knownChunks.find(key);
        if (known != _knownChunks.end() && known->second.chunk == now.chunk &&
            known->second.generation == now.generation)
            continue;
        _knownChunks[key] = now;
        RestoreEntities(*chunk);
    }
    // Columns that left are forgotten, so one that returns later counts as new and gets its
    // creatures back.
    std::erase_if(_knownChunks, [&live](const auto& entry) { return !live.contains(entry.first); });
    DisposeEntities();
}

void SpawnManagerBase::DisposeEntities() {
    // The bodies of columns that left: their records were saved with the column.
    std::vector<Entity*> gone;
    {
        std::lock_guard lock(_lock);
        for (const auto& entity : _entities) {
            if (!entity->IsCached() && entity->GetChunk() == nullptr) gone.push_back(entity.get());
        }
    }
    for (Entity* entity : gone) DisposeEntity(*entity, true);
}

// A column with records gets its stored creatures and is not put up for a natural spawn; one
// without records becomes a candidate.
void SpawnManagerBase::RestoreEntities(Chunk& chunk) {
    const auto records = chunk.EntityRecords();
    if (records.empty()) {
        AddChunkForSpawn(chunk);
        return;
    }
    for (const auto& blob : records) {
        // A record that cannot be read is left out; the rest of the column comes back.
        auto record = EntityRecordCodec::LoadEntity_U(blob);
        if (!record) continue;
        SpawnEntity(chunk, *record, MobType::None, false);
    }
}

void SpawnManagerBase::OnTick(std::int64_t tick) {
    // Kept up to date even while the registry is inactive.
    _time = tick;
    if (!_active) return;
    // First, so that bodies whose column left are disposed before the entities tick. Player moves
    // are reported next and reach the creatures through DeliverMessages in this same tick.
    FollowChunks();
    ReportPlayerPosition();
    {
        std::lock_guard lock(_lock);
        PassGuard pass(_passDepth);
        // The size is read again at each step because an entity may remove itself or others while
        // it ticks.
        for (std::size_t i = 0; i < _entities.size(); ++i) {
            Entity* entity = _entities[i].get();
            entity->OnTick(tick);
        }
    }
    DeliverMessages();
    {
        PassGuard pass(_passDepth);
        for (std::size_t i = 0; i < _dying.size();) {
            auto& dying = _dying[i];
            if (auto* lying = dynamic_cast<LivingCreature*>(dying.entity.get())) lying->EndBlinkIfOver();
            // An entry with 1 tick left ends now, one with 2 stays for another tick. When it ends,
            // DisposeEntity erases it and the next entry moves into its place, so i is not
            // advanced.
            if (--dying.ticksLeft > 0) {
                ++i;
                continue;
            }
            auto* creature = dynamic_cast<LivingCreature*>(dying.entity.get());
            if (creature) creature->FinishDeath();
            Entity& entity = *dying.entity;
            DisposeEntity(entity, false);
        }
    }
    TickSpawning();
    // Refreshes the records of all known columns every 20th tick without marking them as changed.
    if (tick % 20 == 0) StoreEntityRecords(false);
    FreeDisposed();
}

// Only notes the request, under a lock of its own; OnUpdate makes the creature in a frame when the
// templates are loaded. The generation lets SpawnHeld drop it if the column has left by then.
void SpawnManagerBase::DelayedSpawn(Chunk& chunk, const EntityData& record) {
    std::lock_guard lock(_heldLock);
    _held.push_back({&chunk, chunk.Generation(), record});
}

std::size_t SpawnManagerBase::HeldCount() const {
    std::lock_guard lock(_heldLock);
    return _held.size();
}

void SpawnManagerBase::SpawnHeld() {
    std::vector<Held> held;
    {
        std::lock_guard lock(_heldLock);
        if (_held.empty()) return;
        // Swapped out so that ObligateSpawn runs without _heldLock. A spawn held meanwhile goes
        // into the new list and waits for a later frame.
        held.swap(_held);
    }
    for (const Held& spawn : held) {
        if (IsLive(spawn.chunk, spawn.generation)) ObligateSpawn(*spawn.chunk, spawn.record, false);
    }
}

void SpawnManagerBase::OnUpdate(float seconds, double engineTime) {
    _engineTime = engineTime;
    // Stands before the _active test, so held spawns are made even while the registry is inactive.
    if (TemplatesLoaded()) SpawnHeld();
    if (!_active) return;
    {
        std::lock_guard lock(_lock);
        PassGuard pass(_passDepth);
        for (std::size_t i = 0; i < _entities.size(); ++i) {
            Entity* entity = _entities[i].get();
            // A puppet follows its host's values even while it is not shown.
            if (entity->IsCached() || (!entity->IsVisible() && !entity->IsDummy()) || IsDeadCreature(entity))
                continue;
            entity->OnUpdate(seconds);
        }
    }
    FreeDisposed();
}

void SpawnManagerBase::OnBlockChanged(Chunk& /*chunk*/, const std::vector<Vector3i>& cells) {
    std::lock_guard lock(_lock);
    PassGuard pass(_passDepth);
    for (std::size_t i = 0; i < _entities.size(); ++i) _entities[i]->OnBlockChanged(cells);
}

// Natural spawning.

int SpawnManagerBase::WorldSize() const {
    return _settings ? _settings->RenderDistance() : 5;
}

int SpawnManagerBase::HostileMobsWorldNumber(int worldSize) const {
    // The lower world is judged by the local player's stored record, found by the local identity key.
    const GameData* game = _gameData ? _gameData() : nullptr;
    if (game != nullptr && _localPlayerKey &&
        game->GetPlayerData(_localPlayerKey()).DimensionType == DimensionType::Nether)
        return 2 * worldSize;
    // A quarter of the size, rounded up: 5 gives 2, 8 gives 2 and 9 gives 3. The branch above
    // gives 10 for a size of 5.
    return (worldSize + 3) / 4;
}

int SpawnManagerBase::CountInChunk(const Chunk& chunk, MobType group) const {
    int count = 0;
    for (const Entity* entity : chunk.Entities()) {
        if (!entity->IsCached() && EntityKinds::GetMobType(entity->Id()) == group) ++count;
    }
    return count;
}

// Counts inserted bodies only, while the counters of UpdateEntityCounter also include those still
// pending.
int SpawnManagerBase::CountInRegistry(MobType group) const {
    int count = 0;
    std::lock_guard lock(_lock);
    for (const auto& entity : _entities) {
        if (!entity->IsCached() && EntityKinds::GetMobType(entity->Id()) == group) ++count;
    }
    return count;
}

std::vector<Chunk*> SpawnManagerBase::PickCandidateChunks(int ws) {
    IPlayer* player = _playerBody.Player();
    if (player == nullptr) return {};
    const Vector3i at = player->CurrentPosWorld();
    const int half = ws / 2;
    const int side = 2 * half + 1;
    // One number picks both coordinates. For ws = 5, half is 2 and side is 5; a pick of 7 gives dx
    // = 7 / 5 - 2 = -1 and dz = 7 % 5 - 2 = 0, the neighbour column on the lower x side. That
    // column may not be loaded, and TickSpawning drops the null.
    const int pick = _random.Next(side * side);
    const int dx = pick / side - half, dz = pick % side - half;
    return {_world.GetChunk(at.x + 16 * dx, at.z + 16 * dz)};
}

bool SpawnManagerBase::StartAreaLoaded(int ws) const {
    IPlayer* player = _playerBody.Player();
    if (player == nullptr) return false;
    const Vector3i at = player->CurrentPosWorld();
    const int half = ws / 2;
    int loaded = 0;
    for (int dx = -half; dx <= half; ++dx) {
        for (int dz = -half; dz <= half; ++dz) {
            if (_world.GetChunk(at.x + 16 * dx, at.z + 16 * dz) != nullptr) ++loaded;
        }
    }
    // The whole square must be there: ws = 5 needs 25 columns, and so does ws = 4, since half is 2
    // for both.
    return loaded >= (2 * half + 1) * (2 * half + 1);
}

// DelayCounter only sets how often new candidates around the player are added. Waiting candidates
// are tried one per tick regardless of it, but not before the start area is loaded; until then
// they gather.
void SpawnManagerBase::TickSpawning() {
    if (DisableSpawn) return;
    const int ws = WorldSize();
    if (DelayCounter < 1) {
        DelayCounter = _random.Next(MinSpawnLimit, MaxSpawnLimit);
        for (Chunk* chunk : PickCandidateChunks(ws)) _chunksForTry.push_back(chunk);
    }
    --DelayCounter;
    if (_chunksForTry.empty()) return;
    if (_worldFinished) {
        const int index = _random.Next(static_cast<int>(_chunksForTry.size()));
        Chunk* chunk = _chunksForTry[static_cast<std::size_t>(index)];
        _chunksForTry.erase(_chunksForTry.begin() + index);
        // A candidate whose column has left (its object maybe reused) is dropped.
        if (chunk != nullptr && !chunk->IsCached() && _world.GetChunk(chunk->Origin()) == chunk)
            TrySpawnEntity(*chunk);
        return;
    }
    _worldFinished = StartAreaLoaded(ws);
}

// Makes a single attempt at one random spot: the first test that fails ends it, and the column has
// to become a candidate again for another.
void SpawnManagerBase::AddEntityToChunk(Chunk& chunk, MobType group) {
    if (!CanSpawn(chunk, group)) return;
    const Vector2i origin = chunk.Origin();
    const int lx = _random.Next(0, 16);
    const int lz = _random.Next(0, 16);
    // A height of 63 puts the creature in cell 64 and makes 63 the ground that has to carry it.
    const int y = chunk.GetHeight(lx, lz, false) + 1;
    if (y <= 0 || y >= Chunk::SIZE_Y) return;
    const ItemId surface = chunk.GetBlock(lx, y, lz).GetItemId();
    if (surface == ItemId::Flowing_Water || surface == ItemId::Flowing_Lava) return;
    const ItemId ground = chunk.GetBlock(lx, y - 1, lz).GetItemId();
    // Leaves are refused by name, so creatures do not appear on treetops.
    if (!BlockTable::Get().IsCollider(static_cast<std::uint8_t>(ground)) || ground == ItemId::Leaves) return;
    const Vector3i position(origin.x + lx, y, origin.z + lz);
    if (IsNearPlayer(position)) return;
    SpawnEntity(PickEntity(chunk, group), group, chunk, position);
}

void SpawnManagerBase::AddFishToChunk(Chunk& chunk, const std::vector<Vector3i>& positions, bool peaceful) {
    if (positions.empty()) return;
    // Any uniform source does for the spot: the shared one keeps its draws for the land attempts.
    static thread_local std::minstd_rand spot(std::random_device{}());
    // This distribution includes both ends, hence size - 1. The test for an empty list above keeps
    // that from wrapping around to a huge number.
    const Vector3i position =
        positions[std::uniform_int_distribution<std::size_t>(0, positions.size() - 1)(spot)];
    if (IsNearPlayer(position)) return;
    const MobType group = peaceful ? MobType::PeacefulFish : MobType::AggressiveFish;
    // No fish kind is among those a world may hold: the pick comes back empty and nothing is made.
    SpawnEntity(PickEntity(chunk, group), group, chunk, position);
}

bool SpawnManagerBase::IsNearPlayer(const Vector3i& cell) const {
    IPlayer* player = _playerBody.Player();
    if (player == nullptr) return false;
    const glm::vec3 p = player->Position();
    const Vector3i at(p.x, p.y, p.z);
    const Vector3i d = at - cell;
    // Squares are compared to avoid the root, and a cell exactly FreeZone away is already allowed.
    return d.x * d.x + d.y * d.y + d.z * d.z < FreeZone * FreeZone;
}

// Starts from the kinds of the biome at the middle of the column, strikes out those that do not
// fit, and draws evenly among the rest. NotSet means that nothing fits or the biome is not known
// yet, and SpawnEntity then makes nothing.
EntityId SpawnManagerBase::PickEntity(const Chunk& chunk, MobType group) {
    using E = EntityId;
    if (!chunk.IsBiomeInited()) return E::NotSet;
    const auto biome = static_cast<gen::BiomeId>(chunk.GetBiome(8, 8));
    std::vector<E> kinds;
    switch (biome) {
        case gen::BiomeId::Tundra:
            kinds = {E::Chicken, E::Creeper, E::PolarBear, E::Pig, E::Skeleton, E::Spider, E::Zombie};
            break;
        case gen::BiomeId::Desert:
            kinds = {E::Scorpion, E::Lion};
            break;
        case gen::BiomeId::Taiga:
            // The snowy taiga of the chunk's population keeps to cold-weather animals.
            if (const gen::Biome* object = chunk.Biome();
                object != nullptr && object->SubBiomeId() == gen::SubBiomeId::SnowyTaiga) {
                kinds = {E::PolarBear, E::Chicken, E::Pig};
            } else {
                kinds = {E::Chicken, E::Cow, E::Creeper, E::GrizzlyBear, E::Skeleton, E::Spider, E::Zombie};
            }
            break;
        case gen::BiomeId::Savanna:
            kinds = {E::Creeper, E::Zombie, E::Cow, E::Chicken, E::Pig};
            break;
        case gen::BiomeId::Forest:
            kinds = {E::Chicken,  E::Cow,    E::Creeper, E::GrizzlyBear, E::Pig,
                     E::Skeleton, E::Spider, E::Zombie,  E::Sheep};
            break;
        case gen::BiomeId::Hell:
            kinds = {E::Mummy, E::BlackSkeleton, E::Mantis};
            break;
        default:
            kinds = {E::Chicken, E::Cow, E::Creeper, E::Pig, E::Sheep, E::Skeleton, E::Spider, E::Zombie};
            break;
    }
    if (group == MobType::PeacefulFish) kinds = {E::PeacefulFish};
    if (group == MobType::AggressiveFish) kinds = {E::AggressiveFish};
    // Without a clock the time is 0, so every kind with a positive delay is struck out.
    const std::int64_t now = _dayNight ? _dayNight->Now() : 0;
    std::erase_if(kinds, [&](E id) {
        if (!EntityKinds::IsAllowed(id)) return true;
        if (EntityKinds::SpawnDelay(id) > now) return true;
        if (group == MobType::Hostile) return !EntityKinds::IsHostileMob(id);
        if (group == MobType::Animal) return !EntityKinds::IsAnimal(id);
        if (group == MobType::AggressiveAnimal) return !EntityKinds::IsAggressiveAnimal(id);
        return false;
    });
    if (kinds.empty()) return E::NotSet;
    return kinds[static_cast<std::size_t>(_random.Next(0, static_cast<int>(kinds.size())))];
}

bool SpawnManagerBase::IsCellFree(const Chunk& chunk, const Vector3i& world) const {
    // Cells above 125 count as taken, so no creature is placed with a part of its body up there.
    if (world.y > 125) return false;
    const Vector2i origin = chunk.Origin();
    // A wide creature can reach into the next column: local x 15 with an offset of 1 gives 16,
    // which this column does not have, so the world is asked.
    const int lx = world.x - origin.x, lz = world.z - origin.z;
    const BlockData cell =
        (lx >= 0 && lx < 16 && lz >= 0 && lz < 16) ? chunk.GetBlock(lx, world.y, lz) : _world.GetBlock(world);
    return !BlockTable::Get().IsCollider(static_cast<std::uint8_t>(cell.GetItemId()));
}

// The last test of the place itself: every cell the body fills must be free, and so must the cell
// of its head, which is looked up separately. One blocked cell gives up the attempt without trying
// a spot nearby.
void SpawnManagerBase::SpawnEntity(EntityId id, MobType group, Chunk& chunk, const Vector3i& position) {
    if (id == EntityId::NotSet) return;
    for (const Vector3i& offset : EntityKinds::GetOccupiedBlocks(id)) {
        if (!IsCellFree(chunk, position + offset)) return;
    }
    const glm::vec3 head = EntityKinds::GetHeadPosition(id);
    const Vector3i headCell = position + Vector3i(head.x, head.y, head.z);
    if (BlockTable::Get().IsCollider(static_cast<std::uint8_t>(_world.GetBlock(headCell).GetItemId())))
        return;
    EntityData record;
    record.SetId(id);
    record.SetPos(position);
    // Asked again here because AddFishToChunk comes this far without having called CanSpawn.
    if (!CanSpawn(chunk, group)) return;
    SpawnEntity(chunk, record, group, false);
}

}  // namespace vm
