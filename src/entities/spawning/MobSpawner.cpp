/*
 * Runs a spawner block: it gathers cells around the block once, counts down a pause while a player
 * is near, then asks the registry for creatures on randomly drawn cells. InitSpawner clears the
 * old state, shows the small creature and calls ActivateSpawner, which fills _spawnableBlocks;
 * OnTick then works from that list alone. The list holds raw column pointers, so a cell goes
 * through LiveChunk before its column is read.
 */
#include "entities/spawning/MobSpawner.h"

#include "core/RandomManager.h"
#include "core/services/NetworkRole.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/core/Entity.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "players/IPlayer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <cmath>

namespace vm {

namespace {

// Height counts like width, so ranges are spheres: a player 12 cells across and 12 up is about
// 16.97 away, outside a range of 16.
float Distance(const Vector3i& a, const Vector3i& b) {
    const float dx = static_cast<float>(a.x - b.x), dy = static_cast<float>(a.y - b.y),
                dz = static_cast<float>(a.z - b.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

MobSpawner::MobSpawner(World& world, SpawnManagerBase& manager, const Vector3i& worldPos,
                       EntityId entityToSpawn)
    : _world(world), _manager(manager), _worldPos(worldPos), _kind(entityToSpawn) {}

MobSpawner::~MobSpawner() {
    CleanSpawner();
}

bool MobSpawner::Lock(IPlayer* player) {
    if (_lock) return false;
    _interactPlayer = player;
    _lock = true;
    return true;
}

bool MobSpawner::UnLock() {
    _lock = false;
    _interactPlayer = nullptr;
    return true;
}

void MobSpawner::InitSpawner(EntityId kind, int ticks) {
    // InitSpawnerGo keeps an existing view, so the old one must go first, or a spawner given a new
    // kind would go on showing the previous creature.
    CleanSpawner();
    _kind = kind;
    if (!_world.GetBlock(_worldPos).IsBlueprint()) InitSpawnerGo();
    _active = ActivateSpawner(ticks);
}

void MobSpawner::CleanSpawner() {
    _active = false;
    CleanSpawnerGo();
    _spawnableBlocks.clear();
    _ticksLeft = 0;
}

// Keeps at most 9 * 3 * 9 - 1 = 242 cells, the block's own left out. Their blocks are not looked
// at here: SpawnEntity tests them when it spawns, since they can change in between.
bool MobSpawner::ActivateSpawner(int ticks) {
    _spawnableBlocks.clear();
    for (int dx = -_rangeForSpawn.x; dx <= _rangeForSpawn.x; ++dx) {
        for (int dy = -_rangeForSpawn.y; dy <= _rangeForSpawn.y; ++dy) {
            for (int dz = -_rangeForSpawn.z; dz <= _rangeForSpawn.z; ++dz) {
                if (dx == 0 && dy == 0 && dz == 0) continue;
                const Vector3i cell = _worldPos + Vector3i(dx, dy, dz);
                // The creature is placed one cell above the candidate, so that cell must lie
                // inside the column too.
                if (cell.y < 0 || cell.y + 1 >= Chunk::SIZE_Y) continue;
                Chunk* chunk = _world.GetChunk(cell.x, cell.z);
                if (chunk == nullptr) continue;
                _spawnableBlocks.push_back({cell, chunk, chunk->Generation()});
            }
        }
    }
    if (_spawnableBlocks.empty()) return false;
    if (ticks == -1) ticks = Random(_minTicksCountsForPause, _maxTicksCountsForPause);
    SetTicksLeft(ticks);
    _onPause = _ticksLeft != 0;
    return true;
}

void MobSpawner::ShowCreature() {
    if (!_world.GetBlock(_worldPos).IsBlueprint()) InitSpawnerGo();
}

void MobSpawner::InitSpawnerGo() {
    if (_view || !HasKind()) return;
    if (!_manager.Services().MakeView) return;
    _view = _manager.Services().MakeView(_kind);
    if (_view == nullptr) return;
    // At scale 0.25 the offset is 0.5 - 0.125, so a block at height 64 shows its creature at
    // 64.375.
    _view->InstantPlace(glm::vec3(_worldPos.x, _worldPos.y + 0.5f - 0.5f * _mobScale, _worldPos.z));
    _view->SetScale(_mobScale);
    _view->SetLightSource(&_world);
    _view->Object().SetName(_view->Object().Name() + "InSpawner");
    _viewStage = &_view->GetStage();
    _viewObject = _view->Object().Id();
}

void MobSpawner::CleanSpawnerGo() {
    if (_view == nullptr) return;
    // _view may point to an object the scene has already destroyed, so it is only compared with
    // null here; the stage resolves the id, and a live object alone is handed back or destroyed.
    if (engine::SceneObject* object = _viewStage ? _viewStage->Resolve(_viewObject) : nullptr) {
        if (_manager.Services().ReleaseView) {
            _manager.Services().ReleaseView(object->GetComponent<EntityGo>());
        } else {
            _viewStage->Destroy(*object);
        }
    }
    _view = nullptr;
    _viewStage = nullptr;
    _viewObject = {};
}

Chunk* MobSpawner::LiveChunk(const Candidate& candidate) const {
    Chunk* chunk = candidate.chunk;
    if (chunk == nullptr || chunk->IsCached() || chunk->Generation() != candidate.generation) return nullptr;
    return chunk;
}

bool MobSpawner::IsAnyPlayerInRange() const {
    // Every player of the game keeps it awake (on a host the joined ones too); one who left the game
    // is no longer there to.
    for (const std::shared_ptr<IPlayer>& player : GamePlayers()) {
        if (player && Distance(player->CurrentPosWorld(), _worldPos) < _rangeForPlayer) return true;
    }
    IPlayer* player = _manager.LocalPlayerBody().Player();
    return player != nullptr && Distance(player->CurrentPosWorld(), _worldPos) < _rangeForPlayer;
}

bool MobSpawner::CanSpawnAnyEntity() const {
    int crowd = 0;
    for (const Entity* entity : _manager.GetNearbyEntities(_worldPos)) {
        // The range is inclusive, and the sixth body inside it ends the search with false. Every
        // kind counts, not only the spawner's own.
        if (Distance(entity->Position(), _worldPos) <= _rangeForEntities && ++crowd >= _maxEntitiesInRange)
            return false;
    }
    return true;
}

bool MobSpawner::CanEntitySpawn(EntityId kind, const Candidate& candidate) const {
    const Chunk* chunk = LiveChunk(candidate);
    if (chunk == nullptr) return false;
    const int lx = candidate.world.x - chunk->Origin().x, lz = candidate.world.z - chunk->Origin().z;
    if (chunk->GetBlock(lx, candidate.world.y + 1, lz).GetItemId() != ItemId::Air) return false;
    if (!EntityKinds::IsHostileMob(kind)) return true;
    // Light matters for hostile kinds alone: they may spawn at 7 but not at 8.
    return chunk->GetBlockLight(Chunk::Index(lx, candidate.world.y, lz)) <= _maxLightForNightMobs;
}

int MobSpawner::Random(int min, int max) const {
    return _manager.Random().Next(min, max);
}

bool MobSpawner::HasKind() const {
    return EntityKinds::IsAllowed(_kind) && _kind != EntityId::PrimedTNT && _kind != EntityId::Blueprint;
}

void MobSpawner::OnTick(std::int64_t /*tick*/) {
    // A spawner of no creature kind stays idle; one where nothing is drawn (a server) works unseen.
    // A blueprint's ghost of a spawner is only a plan: it wakes when the block is built.
    if (!_active || !HasKind() || _world.GetBlock(_worldPos).IsBlueprint()) return;
    // A spawner read with its column in the first frames of a world gets its caged creature once the
    // creature templates are in.
    if (_view == nullptr && _manager.TemplatesLoaded()) InitSpawnerGo();
    const bool near = IsAnyPlayerInRange();
    if (_isFrozen) {
        if (!near) return;
        DefreezeSpawner();
    } else if (!near) {
        FreezeSpawner();
        return;
    }
    // Counting down before CanSpawn lets a pause of 1 reach 0 and spawn in the same tick. In a
    // crowded place the count stays clamped at 0, and each later tick with a player near tries
    // again.
    if (_onPause) SetTicksLeft(_ticksLeft - 1);
    if (CanSpawn()) SpawnEntity();
}

void MobSpawner::SpawnEntity() {
    _onPause = false;
    int requests = 0;
    for (int attempt = 0; attempt < _attemptsToSpawn; ++attempt) {
        // The upper bound is exclusive, so the index is in range, and the list has a cell because
        // _active needs ActivateSpawner to have found one.
        const auto& candidate =
            _spawnableBlocks[static_cast<std::size_t>(Random(0, static_cast<int>(_spawnableBlocks.size())))];
        Chunk* chunk = LiveChunk(candidate);
        if (chunk == nullptr) {
            // The column left; another one may hold the object now. Its cells are not this spawner's.
            return;
        }
        const int lx = candidate.world.x - chunk->Origin().x, lz = candidate.world.z - chunk->Origin().z;
        if (chunk->GetBlock(lx, candidate.world.y, lz).GetItemId() != ItemId::Air) continue;
        if (!CanEntitySpawn(_kind, candidate)) continue;
        EntityData record;
        record.SetId(_kind);
        record.SetPos(candidate.world + Vector3i(0, 1, 0));
        record.SetRotation(0);
        Chunk* target = _world.GetChunk(candidate.world.x, candidate.world.z);
        if (target == nullptr || target->IsCached()) return;
        _manager.SpawnEntityByPlayer(*target, record, nullptr);
        ++requests;
    }
    // When all attempts met blocked or bright cells no pause is set, so the next tick tries again.
    if (requests > 0) {
        SetTicksLeft(Random(_minTicksCountsForPause, _maxTicksCountsForPause));
        _onPause = true;
    }
}

}  // namespace vm
