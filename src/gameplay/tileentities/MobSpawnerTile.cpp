/*
 * Runs the creature spawners of spawner blocks and keeps the kind and pause they start from. A
 * tile holds that record under `StateLock` and, while started, a spawner driven by the stage's
 * tick. The manager registers tiles, hands them the creature registry and moves their start to the
 * main thread. Tiles restored before the world is built wait in a list that the world's built
 * event empties.
 */
#include "gameplay/tileentities/MobSpawnerTile.h"

#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "entities/spawning/MobSpawner.h"
#include "world/World.h"

namespace vm {

MobSpawnerTile::MobSpawnerTile(const Vector3i& worldPos, EntityId kind, World* world, StageEvents* stage)
    : LockableTileEntity(worldPos), _world(world), _stage(stage), _kind(kind) {}

MobSpawnerTile::~MobSpawnerTile() {
    // The tick handler captures a bare `this`, so it must be gone before the members are.
    _tick.Disconnect();
}

EntityId MobSpawnerTile::Kind() const {
    std::lock_guard lock(StateLock());
    // A live spawner answers for itself; the stored value counts only while there is none.
    return _spawner ? _spawner->Kind() : _kind;
}

int MobSpawnerTile::TicksLeft() const {
    std::lock_guard lock(StateLock());
    return _spawner ? _spawner->TicksLeft() : _ticksLeft;
}

void MobSpawnerTile::SetStored(EntityId kind, int ticks) {
    std::lock_guard lock(StateLock());
    _kind = kind;
    _ticksLeft = ticks < 0 ? 0 : ticks;
}

bool MobSpawnerTile::IsRunning() const {
    return _spawner && _spawner->IsActive();
}

void MobSpawnerTile::InitSpawner(EntityId kind, int ticks, SpawnManagerBase* creatures) {
    // Stops the previous spawner first, so a restart cannot leave two on the tick.
    CleanSpawner();
    {
        std::lock_guard lock(StateLock());
        _kind = kind;
        // The record holds no negative pause: -1 is stored as 0, while the spawner below still
        // receives the -1.
        _ticksLeft = ticks < 0 ? 0 : ticks;
    }
    if (_world == nullptr || creatures == nullptr) return;
    auto spawner = std::make_unique<MobSpawner>(*_world, *creatures, _worldPos, kind);
    spawner->InitSpawner(kind, ticks);
    {
        // The spawner is set up before it is moved in, so a reader under the lock finds either
        // none or a ready one.
        std::lock_guard lock(StateLock());
        _spawner = std::move(spawner);
    }
    if (_stage != nullptr && _spawner->IsActive()) {
        _tick = _stage->OnTick.Subscribe([this](std::int64_t tick) {
            if (_spawner && _spawner->IsActive()) _spawner->OnTick(tick);
        });
    }
}

void MobSpawnerTile::CleanSpawner() {
    // The tick goes first, so no tick reaches a spawner that is being taken down.
    _tick.Disconnect();
    std::unique_ptr<MobSpawner> gone;
    {
        std::lock_guard lock(StateLock());
        if (_spawner) {
            // What the record keeps of a stopped spawner: its kind; the pause starts again.
            _kind = _spawner->Kind();
            _ticksLeft = 0;
        }
        // Moved out under the lock but cleaned after it is released, because the lock is a leaf.
        gone = std::move(_spawner);
    }
    if (gone) gone->CleanSpawner();
}

MobSpawnerManager::MobSpawnerManager(World* world, StageEvents* stage)
    : BaseTileEntityManager(world), _stage(stage) {
    if (_world != nullptr) _built = _world->AddStartWorldBuilded([this] { StartPending(); });
}

MobSpawnerManager::~MobSpawnerManager() {
    _built.Disconnect();
}

bool MobSpawnerManager::RegisterEntity(const Vector3i& worldPos) {
    // Registered unstarted: a stored spawner starts from its record.
    auto tile = std::make_shared<MobSpawnerTile>(worldPos, EntityId::NotSet, _world, _stage);
    // Naming the base class skips the override below, which would start the spawner at once.
    return BaseTileEntityManager::RegisterEntity(tile, worldPos);
}

bool MobSpawnerManager::RegisterEntity(const Vector3i& worldPos, EntityId kind) {
    return RegisterEntity(std::make_shared<MobSpawnerTile>(worldPos, kind, _world, _stage), worldPos);
}

bool MobSpawnerManager::RegisterEntity(std::shared_ptr<ITileEntity> entity, const Vector3i& worldPos) {
    // Only spawners belong here.
    auto tile = std::dynamic_pointer_cast<MobSpawnerTile>(entity);
    if (!tile) return false;
    // Must precede the start: a tile without a world would only store its kind and pause. `Bind`
    // fills only what is still null.
    tile->Bind(_world, _stage);
    if (!BaseTileEntityManager::RegisterEntity(entity, worldPos)) return false;
    if (ThreadProcessor::IsInMainThread() || _world == nullptr) {
        tile->InitSpawner(tile->Kind(), tile->TicksLeft(), _creatures);
        return true;
    }
    // Population registers spawners from a worker; the spawner's creature view and its tick belong to
    // the main thread, so it starts there, if it is still registered by then.
    _world->QueueOnMainThread(
        [this, lifetime = std::weak_ptr<int>(_lifetime), weak = std::weak_ptr(tile), worldPos] {
            auto live = weak.lock();
            // The manager's lifetime is tested first, since the lookup uses it. Comparing the tile
            // itself also turns away one whose position now holds another.
            if (lifetime.expired() || !live || BaseTileEntityManager::GetEntity(worldPos) != live) return;
            live->InitSpawner(live->Kind(), live->TicksLeft(), _creatures);
        });
    return true;
}

void MobSpawnerManager::SetSpawnManager(SpawnManagerBase* creatures) {
    if (creatures == nullptr) {
        // Running spawners are stopped while the old registry is still set. Setting a new one
        // starts nothing by itself; tiles started later use it.
        for (const auto& entity : Entities()) {
            if (auto tile = std::dynamic_pointer_cast<MobSpawnerTile>(entity)) tile->CleanSpawner();
        }
    }
    _creatures = creatures;
}

std::shared_ptr<ITileEntity> MobSpawnerManager::UnregisterEntity(const Vector3i& worldPos) {
    auto removed =
        std::dynamic_pointer_cast<MobSpawnerTile>(BaseTileEntityManager::UnregisterEntity(worldPos));
    if (!removed) return nullptr;
    // Stops the spawner through `OnUnregistered`, then raises `Retired`.
    removed->Retire();
    return removed;
}

std::shared_ptr<MobSpawnerTile> MobSpawnerManager::GetMobSpawner(const Vector3i& worldPos) const {
    return std::dynamic_pointer_cast<MobSpawnerTile>(GetEntity(worldPos));
}

void MobSpawnerManager::Restore(const Vector3i& worldPos, EntityId kind, int ticks) {
    auto tile = GetMobSpawner(worldPos);
    if (!tile) return;
    // The record is set at once on the calling thread; only the start waits for the main thread.
    tile->SetStored(kind, ticks);
    if (_world == nullptr) return;
    std::weak_ptr<MobSpawnerTile> weak = tile;
    _world->QueueOnMainThread([this, weak, worldPos] {
        auto live = weak.lock();
        if (!live || GetEntity(worldPos) != live) return;
        if (_world->WorldBuilded()) {
            live->InitSpawner(live->Kind(), live->TicksLeft(), _creatures);
        } else {
            // Reached only on the main thread, so the list needs no lock.
            _pending.push_back(live);
        }
    });
}

void MobSpawnerManager::StartPending() {
    std::vector<std::weak_ptr<MobSpawnerTile>> waiting;
    // Takes the whole list first, so a tile added while these start stays for the next call
    // instead of disturbing the loop.
    waiting.swap(_pending);
    for (const auto& weak : waiting) {
        auto tile = weak.lock();
        // A tile removed or replaced while it waited is passed over.
        if (tile && GetEntity(tile->WorldPos()) == tile)
            tile->InitSpawner(tile->Kind(), tile->TicksLeft(), _creatures);
    }
}

}  // namespace vm
