/*
 * Carries a world body through its life: `Init` fills the object from a saved record, `OnTick`
 * ages it, and `OnPutToPool` strips it for reuse. A body's place is held twice, as a block cell
 * (`_position`) and as a continuous point (`_trPosition`); a cell change can snap the point and
 * move the body from one chunk's list to another's. The chunk pointer is paired with a generation
 * number, because chunk objects are reused too. `Attach` has to run before `Init`, which
 * dereferences the world. View, sound and camera come from optional manager services, so the code
 * also runs with nothing drawn.
 */
#include "entities/core/Entity.h"

#include "blocks/BlockTable.h"
#include "core/RandomManager.h"
#include "core/log/Diagnostics.h"
#include "core/types/BlockTypes.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/core/IFireresistant.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "environment/DayNightTimeManager.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace vm {

namespace {

bool IsColliderAt(const World& world, const Vector3i& cell) {
    return BlockTable::Get().IsCollider(static_cast<std::uint8_t>(world.GetBlock(cell).GetItemId()));
}

}  // namespace

Entity::~Entity() = default;

void Entity::Attach(SpawnManagerBase& manager, World& world) {
    _manager = &manager;
    _world = &world;
}

MovementBaseData Entity::GetMovementBaseData() const {
    // A creature climbs only when its kind says so.
    MovementBaseData data = ControllerBase::GetMovementBaseData();
    // Centred on the origin, so this box tells the size alone; `BoundBox` gives the one at the
    // body's place.
    data.BoundBox = Box::Around(glm::vec3(0.0f), BoxSize());
    return data;
}

void Entity::Init(Chunk& chunk, const EntityData& record, bool /*loaded*/) {
    // Fire resistance is decided by type: a kind has it by deriving from `IFireresistant`, with no
    // flag to set.
    ControllerBase::Init(*_world, false, EnvironmentImpact(), nullptr,
                         dynamic_cast<const IFireresistant*>(this) != nullptr);
    if (_manager && _manager->Services().MakeView && HasModel()) _view = _manager->Services().MakeView(_id);
    _alwaysVisible = IsAlwaysVisible();
    _movementController->SetRunningState(false);
    _chunk = &chunk;
    // Remembered so that `GetChunk` can later tell this use of the chunk object from a later one.
    _chunkGeneration = chunk.Generation();
    if (record.IsEmpty()) throw std::invalid_argument("entityData must be set");
    // Everything a previous life left behind is reset here, whatever the kind keeps of its own.
    _isCached = false;
    _isVisible = false;
    LockMeshRenderers = false;
    Sensitivity = 0.5f;
    _attackTask = 0;
    _age = 0;
    _animationType = AnimantionType::Idle;
    // No real cell equals this value, so the `SetPosition` call below does not return early when a
    // reused object starts in the cell it last stood in.
    _position = Vector3i::Undefined;
    // Set before `SetPosition`, which then measures a distance of zero and has no reason to snap
    // the point.
    _trPosition = glm::vec3(record.Pos().x, record.Pos().y, record.Pos().z);
    SetPosition(record.Pos());
    SetRotation(record.Rotation());
    // `SetRotation` turns the body alone, so the look is aligned here by hand.
    _lookRotation = _trRotation;
    _nearestPosition = record.Pos();
    UpdateSurroundBlocks();  // the cells around the new body, before its first tick
    InitEntityGo();
    // A negative value marks a young creature: a record with -1200 is shown at half size, one with
    // 0 keeps the view's scale.
    if (_view && record.AgeLove() < 0) _view->SetScale(0.5f);
    // The view takes the light of its cell at once, through `SetLight`, rather than at its first frame.
    if (_view) _view->SetLight();
    // A device that draws culls by its player's camera; one that draws nothing shows every body.
    _entityCuller.reset();
    if (_manager && _manager->Services().GetCamera) {
        _entityCuller.emplace(_manager->Services().GetCamera, *this);
    } else {
        OnBecameVisible();
    }
    // `Init` runs again on a reused object; without this test a second subscription would handle
    // each change twice.
    if (!_movingState.Connected())
        _movingState = OnMovingState.Subscribe(
            [this](bool moving, bool vertical) { OnMovingStateChanged(moving, vertical); });
}

void Entity::InitEntityGo() {
    if (_view == nullptr) return;
    if (_world) _view->SetLightSource(_world);
    _view->SetEntity(this);
    // Drawn from the start only when never culled; the others show once the camera sees them.
    SetMeshRendererVisibility(_alwaysVisible, _view, true);
}

void Entity::OnMovingStateChanged(bool moving, bool verticalMovement) {
    // An attack pose holds until its timer ends, so that the devices showing this body see it too, and
    // the dead stay dead; an idling body that stands still is not set back to stop.
    if (_animationType == AnimantionType::Attack || _animationType == AnimantionType::Dead) return;
    // Horizontal movement wins: moving and vertical together give Walk, vertical alone gives Fall,
    // neither gives Stop.
    const AnimantionType wanted =
        moving ? AnimantionType::Walk : (verticalMovement ? AnimantionType::Fall : AnimantionType::Stop);
    if (wanted == _animationType ||
        (wanted == AnimantionType::Stop && _animationType == AnimantionType::Idle))
        return;
    if (wanted == AnimantionType::Fall) {
        PlayFallAnimation();
        return;
    }
    PlayAnimation(wanted);
}

void Entity::RaiseInWaterStateChanged(bool inLiquid) {
    if (_view) _view->InWaterStateChanged(inLiquid);
}

// Gives null when there is no such service, so the caller must test the result.
ExplosionController* Entity::ReserveExplosion() const {
    return _manager && _manager->Services().ActivateExplosion ? _manager->Services().ActivateExplosion()
                                                              : nullptr;
}

void Entity::ReleaseExplosion(ExplosionController*& controller) const {
    // The caller's pointer is cleared before the release, so a second call finds null and does
    // nothing.
    ExplosionController* held = std::exchange(controller, nullptr);
    if (held != nullptr && _manager && _manager->Services().ReleaseExplosion)
        _manager->Services().ReleaseExplosion(held);
}

// Drops the chunk pointer without touching the chunk's entity list; taking the body off that list
// is not done here.
void Entity::OnPutToPool() {
    _chunk = nullptr;
    _position = Vector3i::Undefined;
    if (_movementController) _movementController->SetRunningState(false);
    _isVisible = false;
    _isUsing = false;
    if (_view != nullptr) {
        EntityGo* view = _view;
        // The member is cleared before the view is given up, so nothing reached from the release
        // can find it through this body.
        _view = nullptr;
        if (_manager && _manager->Services().ReleaseView) {
            _manager->Services().ReleaseView(view);
        } else {
            view->GetStage().Destroy(view->Object());
        }
    }
}

void Entity::OnTick(std::int64_t /*tick*/) {
    if (_isCached) return;
    ++_age;
    // `_attackTask` is a moment in engine time, with 0 meaning that no timer runs.
    if (_attackTask > 0 && _manager && _manager->EngineTime() >= _attackTask) {
        _attackTask = 0;
        // The pose may have changed since the blow, for example to Dead, and must not be
        // overwritten by Idle.
        if (_animationType == AnimantionType::Attack) PlayAnimation(AnimantionType::Idle);
    }
    CheckVisibility();
    if (GetChunk() != nullptr) UpdateNearestPosition();
}

void Entity::CheckVisibility() {
    if (_entityCuller) _entityCuller->CheckVisibility();
}

void Entity::OnBlockChanged(const std::vector<Vector3i>& cells) {
    if (auto* creature = dynamic_cast<const LivingCreature*>(this); creature && creature->IsDead()) return;
    const float half = static_cast<float>(SurroundingsSize());
    const glm::vec3 centre(_nearestPosition.x, _nearestPosition.y, _nearestPosition.z);
    for (const auto& cell : cells) {
        const glm::vec3 p(cell.x, cell.y, cell.z);
        if (std::fabs(p.x - centre.x) <= half && std::fabs(p.y - centre.y) <= half &&
            std::fabs(p.z - centre.z) <= half) {
            // The movement reads the cells afresh every step; forgetting the fall is all that is left.
            return;
        }
    }
}

void Entity::ProduceImpact(float, glm::vec3, const HeldItem*, DamageType, IPlayer*, ILivingCreature*) {}

void Entity::SetLight(std::uint8_t value, EntityGo* entityGo) {
    // While the lock is set the view keeps its last tint; the new value is dropped, not stored for
    // later.
    if (LockMeshRenderers || entityGo == nullptr) return;
    try {
        entityGo->SetTint(value);
    } catch (const std::exception& e) {
        engine::LogWarning("[Entity] SetLight Fail Set Light to Renderers: {}", e.what());
    }
}

// Another pose does not stop a running attack timer; `OnTick` clears it when due and leaves that
// pose alone.
void Entity::PlayAnimation(AnimantionType type) {
    _animationType = type;
    // A later attack starts the timer again; the devices that only show the body keep no timer.
    if (type == AnimantionType::Attack && _manager) _attackTask = _manager->EngineTime() + AttackSeconds;
}

void Entity::SetPosition(const Vector3i& cell) {
    if (cell == _position) return;
    // Stored before the chunk check, because `CheckChunk` looks up the column from `_position`.
    _position = cell;
    if (cell != Vector3i::Undefined) {
        const glm::vec3 point(cell.x, cell.y, cell.z);
        // Small differences are left alone, so that smooth movement inside and between cells is
        // not jerked to the cell's point.
        if (glm::distance(_trPosition, point) > MaxAllowedPositionDeviation) SetTrPosition(point);
    }
    if (!CheckBoundaries(cell)) CheckChunk();
}

// Not a pure test: a body without a chunk is logged and, unless already cached, disposed of
// through the manager. `SetPosition` then calls `CheckChunk`, which returns at once on the null
// chunk.
bool Entity::CheckBoundaries(const Vector3i& cell) {
    if (_chunk == nullptr) {
        engine::LogError("Chunk has become null unexpectedly.\n{}", Diagnostics::CurrentStack());
        if (_manager && !_isCached) _manager->DisposeEntity(*this, true);
        return false;
    }
    const Vector2i origin = _chunk->Origin();
    // The upper edge is exclusive and height is ignored: with an origin x of 32, cells 32 to 47
    // are inside and 48 belongs to the next column.
    return cell.x >= origin.x && cell.x < origin.x + 16 && cell.z >= origin.z && cell.z < origin.z + 16;
}

void Entity::CheckChunk() {
    if (_world == nullptr || _chunk == nullptr) return;
    Chunk* found = _world->GetChunk(_position.x, _position.z);
    // With no usable column at the new place, the body stays with its old one until a later check.
    if (found == nullptr || found->IsCached()) return;
    // The same pointer is not enough, since the object may have been reused; the generation must
    // match as well.
    if (found == _chunk && found->Generation() == _chunkGeneration) return;
    // A body whose column left (it is listed nowhere now) is taken into the one it stands in; a listed
    // one changes list, under one column's lock at a time; one lying dead is in none and joins none.
    Chunk* old = GetChunk();
    const bool listed = old == nullptr ? !_isCached : old->RemoveEntity(*this);
    _chunk = found;
    _chunkGeneration = found->Generation();
    if (listed) found->AddEntity(*this, _chunkGeneration);
    // Both columns are stored again, because the move changes which of them holds the body.
    if (_manager) {
        if (old) _manager->StoreEntityRecords(*old, true);
        _manager->StoreEntityRecords(*found, true);
    }
}

// Gives null for a chunk that is cached or has been reused: remembered at generation 3 and now at
// 4, it no longer counts, though the pointer is still set.
Chunk* Entity::GetChunk() const {
    if (_chunk == nullptr || _chunk->IsCached() || _chunk->Generation() != _chunkGeneration) return nullptr;
    return _chunk;
}

void Entity::SetTrPosition(const glm::vec3& position) {
    _trPosition = position;
    if (_view) {
        _view->SetTrRotation(_trRotation);
        _view->SetTrPosition(position);
    }
}

glm::vec3 Entity::TrPositionReal() const {
    return _view ? _view->TrPositionReal() : _trPosition;
}

float Entity::Rotation() const {
    const glm::vec3 f = GetLookForwardDirection();
    // Yaw is measured from +z towards +x and brought into 0 to 360: forward (1, 0, 0) gives 90,
    // and (-1, 0, 0) gives -90, which becomes 270.
    float yaw = glm::degrees(std::atan2(f.x, f.z));
    if (yaw < 0) yaw += 360;
    return yaw;
}

void Entity::SetRotation(float degrees) {
    _trRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

void Entity::LookAtTarget(const glm::vec3& target) {
    const glm::vec3 d(target.x - _trPosition.x, 0, target.z - _trPosition.z);
    // A target straight above or below has no horizontal direction, so the old look is kept.
    // Height is left out above, which makes this a turn about the vertical axis alone.
    if (glm::length(d) < 0.01f) return;
    _lookRotation = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
}

void Entity::LookAtTarget(const Vector3i& target) {
    LookAtTarget(glm::vec3(target.x, target.y, target.z));
}

// Pushes the body at once in steps of 0.3, not over several ticks. The distance is the length of
// direction times force, rounded up to whole steps: a length of 1 takes four steps and covers 1.2.
// It moves the point and leaves `_position` as it was.
void Entity::Propel(const glm::vec3& direction, float force) {
    const glm::vec3 v = direction * force;
    const float length = glm::length(v);
    // Also guards the division below against a zero length.
    if (length <= 0 || _world == nullptr) return;
    const glm::vec3 step = v / length * 0.3f;
    for (float travelled = 0; length > travelled; travelled += 0.3f) {
        const glm::vec3 target = _trPosition + step;
        // Looks five steps, or 1.5 units, ahead, so the body stops short of a solid block instead
        // of entering it.
        const glm::vec3 probe = _trPosition + step * 5.0f;
        const Vector3i cell(probe.x, probe.y, probe.z);
        if (_world->GetChunk(cell.x, cell.z) == nullptr) break;
        if (IsColliderAt(*_world, cell)) break;
        SetTrPosition(target);
    }
    if (_movementController) _movementController->Teleport();
}

void Entity::PlaySound(SoundType sound) {
    if (_manager && _manager->Services().PlaySound) _manager->Services().PlaySound(*this, sound);
}

Box Entity::BoundBox() const {
    return Box::Around(BoxCentre(_trPosition), BoxSize());
}

int Entity::Experience() const {
    const glm::ivec2 range = ExperienceRange();
    // An empty or reversed range, or a body without a manager, gives the lower bound with no
    // random draw.
    if (range.y <= range.x || _manager == nullptr) return range.x;
    return _manager->Random().Next(range.x, range.y);
}

void Entity::SetAdditionalData(std::vector<std::int32_t> values) {
    // Puts a new vector in place instead of changing the old one, so whoever shares the old
    // pointer keeps the old values.
    _additionalData = std::make_shared<std::vector<std::int32_t>>(std::move(values));
}

EntityData Entity::ToRecord() const {
    EntityData record;
    record.SetId(_id);
    // A pooled body has no cell, so its last nearest position is saved instead.
    record.SetPos(_position == Vector3i::Undefined ? _nearestPosition : _position);
    record.SetRotation(Rotation());
    // The values are copied, so later changes to the living body do not reach the record.
    if (!_additionalData->empty())
        record.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(*_additionalData));
    return record;
}

void Entity::OnBecameVisible() {
    _isVisible = true;
    SetMeshRendererVisibility(true, _view, false);
}

void Entity::OnBecameInvisible() {
    _isVisible = false;
    SetMeshRendererVisibility(false, _view, false);
}

void Entity::ShowMeshRenderers(EntityGo* view, bool value) {
    if (view) view->SetShown(value);
}

void Entity::OnNearestPositionChanged(const Vector3i& cell) {
    // A cell inside a solid block is replaced by the first free cell above it.
    Vector3i corrected = cell;
    // `corrected` starts as the given cell, which therefore stands if no correction is written.
    if (_world) _world->CorrectPosition(cell, corrected);
    SetPosition(corrected);
    _nearestPosition = corrected;
}

glm::vec3 Entity::BoxCentre(const glm::vec3& base) const {
    // The box's underside lies half a unit below the base point: with height 1.8 and base y 10 the
    // centre is at 10.4, and the box spans 9.5 to 11.3.
    return base + glm::vec3(0, BoxSize().y * 0.5f - 0.5f, 0);
}

glm::vec3 Entity::BaseFromCentre(const glm::vec3& centre) const {
    // Must stay the exact inverse of `BoxCentre`: a centre at 10.4 with height 1.8 leads back to
    // 10.
    return centre - glm::vec3(0, BoxSize().y * 0.5f - 0.5f, 0);
}

}  // namespace vm
