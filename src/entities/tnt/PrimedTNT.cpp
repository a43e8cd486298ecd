/*
 * Runs a lit TNT body from its spawn record to its blast. Init reads the fuse and the lighter's id
 * and ends with Fuse, which starts the hiss and the upward push. From then on OnTick counts the
 * fuse down and drives the flashing, while OnUpdate moves the body. At 0, OnTick takes the body
 * out of the world first and only then asks the manager's Explode service for the blast.
 */
#include "entities/tnt/PrimedTNT.h"

#include "core/types/BlockTypes.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/World.h"

#include <algorithm>
#include <utility>

namespace vm {

MovementBaseData PrimedTNT::GetMovementBaseData() const {
    MovementBaseData data = Entity::GetMovementBaseData();
    data.GravityMultiplier = 0.7f;
    data.JumpSpeed = 3;
    data.WalkSpeed = 0.01f;
    data.WaterSpeed = 0.1f;
    data.RunSpeed = 0.02f;
    return data;
}

void PrimedTNT::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    Entity::Init(chunk, record, loaded);
    _movementController->SetAutoJumpAbility(false);
    // A cube that is never turned, whatever yaw its record carries.
    SetTrRotation(glm::quat(1, 0, 0, 0));
    std::vector<std::int32_t> data = GetDefaultData();
    // Only the first stored value is taken over, so the extra data has exactly one element; a
    // missing or empty list keeps the default.
    if (const auto& stored = record.AdditionalData(); stored && !stored->empty()) data[0] = (*stored)[0];
    SetAdditionalData(std::move(data));
    _ownerId = record.StrData();
    Fuse();
}

void PrimedTNT::Fuse() {
    _ticksCounter = 0;
    PlaySound(SoundType::Fuse);
    Propel(glm::vec3(0, 1, 0), 0.2f);
    // The flashing owns the colours: no light tints them while the fuse burns.
    LockMeshRenderers = true;
    if (_view) _view->SetLightSource(nullptr);
}

void PrimedTNT::OnTick(std::int64_t tick) {
    Entity::OnTick(tick);
    if (IsCached()) return;
    Flash();
    auto& fuse = AdditionalData()[0];
    // The low byte alone is counted: 2 becomes 1, while 0 gives -1, which the clamp lifts back to
    // 0, so a default fuse goes off on this very tick.
    fuse = std::clamp((fuse & 0xFF) - 1, 0, static_cast<int>(ExplosionManager::TNTFuse));
    RaiseAdditionalDataChanged();
    if (fuse != 0) return;
    LockMeshRenderers = false;
    // Read before the disposal below, after which the body's own position can no longer be relied
    // on.
    const glm::vec3 at = TrPosition();
    // Taken before the body goes, which would hand it back unused; idle again after this explosion.
    ExplosionController* controller = std::exchange(_explosionController, nullptr);
    RaiseDeathDisposedAction();
    _manager->DisposeEntity(*this, true);
    // The player who lit it is the blast's causer.
    const std::string causer = _ownerId ? *_ownerId : std::string();
    if (_manager->Services().Explode)
        _manager->Services().Explode(controller, at, EXPLOSION_POWER, false, causer);
}

void PrimedTNT::OnPutToPool() {
    ReleaseExplosion(_explosionController);
    Entity::OnPutToPool();
}

void PrimedTNT::Flash() {
    if (_view) {
        if (_ticksCounter % 20 == 0) _view->SetFlash(glm::vec3(1, 0, 0));
        if (_ticksCounter % 20 == 10) _view->SetFlash(glm::vec3(1, 1, 1));
    }
    ++_ticksCounter;
}

void PrimedTNT::OnUpdate(float seconds) {
    if (!_movementController || GetChunk() == nullptr) return;
    _movementController->SetRunningState(false);
    MovementUpdateData data;
    data.Position = BoxCentre(TrPosition());
    SetTrPosition(SetNewPosition(TrPosition(), BaseFromCentre(_movementController->Move(data, seconds))));
    // A body that falls below the world is removed without exploding.
    if (TrPosition().y < 0) _manager->DisposeEntity(*this, true);
}

void PrimedTNT::ProduceImpact(float, glm::vec3 dir, const HeldItem*, DamageType type, IPlayer*,
                              ILivingCreature*) {
    if (type != DamageType::Blast) return;
    const Vector3i cell = Position();
    // A push is given only where the world has a column under the body.
    if (_world->GetChunk(cell.x, cell.z) != nullptr) Propel(dir, 0.33333334f);
}

EntityData PrimedTNT::ToRecord() const {
    EntityData record = Entity::ToRecord();
    if (_ownerId) record.SetStrData(_ownerId);
    return record;
}

}  // namespace vm
