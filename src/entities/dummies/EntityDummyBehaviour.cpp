/*
 * Moves a puppet to its replicated position, turns its view and tints it, and sorts the hits it
 * takes. DummyUpdate sets the position first, then the rotation, then calls SetLight, which reads
 * the chunk at once but leaves the tinting to a LightTask queued for the main thread. The task
 * holds only a weak pointer to _self, so it may outlive the driver. ProduceImpact stands apart: it
 * is static and uses no driver state.
 */
#include "entities/dummies/EntityDummyBehaviour.h"

#include "core/ItemId.h"
#include "core/records/NetRecords.h"
#include "core/threading/ThreadProcessor.h"
#include "core/types/BlockTypes.h"
#include "engine/scene/Transform.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "environment/DayNightTimeManager.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/DataMapper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightData.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace vm {

EntityDummyBehaviour::EntityDummyBehaviour(Entity& entity) : _entity(entity) {
    _entity.SetIsDummy(true);
}

void EntityDummyBehaviour::DummyUpdate() {
    // The place eases in the view; the cell and column of the body follow at once.
    _entity.SetTrPosition(_entity.NetTrPosition());
    _entity.FollowTrPosition();
    EntityGo* view = _entity.View();
    // Without a view the body still moves, but its rotation and light stay as they were.
    if (view == nullptr) return;
    // The yaw is the host's, at once; pitch and roll stay what the view has.
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(view->GetTransform().Rotation()));
    // The replicated yaw is in degrees, so the view's angles are brought to degrees to join it and
    // all three go back to radians.
    const glm::quat turned(glm::radians(glm::vec3(euler.x, _entity.NetRotY(), euler.z)));
    view->SetTrRotation(turned);
    view->GetTransform().SetRotation(turned);
    _entity.SetTrRotation(turned);
    SetLight();
}

void EntityDummyBehaviour::SetLight() {
    const World& world = _entity.GetWorld();
    Vector3i cell = _entity.NetPosition();
    const Chunk* chunk = world.GetChunk(cell.x, cell.z);
    // While the chunk is absent or cached, the body keeps the last tint it was given.
    if (chunk == nullptr || chunk->IsCached()) return;
    Vector3i local(cell.x - chunk->Origin().x, cell.y, cell.z - chunk->Origin().z);
    if (local.x < 0 || local.x > 15 || local.z < 0 || local.z > 15 || local.y < 0 || local.y >= Chunk::SIZE_Y)
        return;
    const ItemId here = chunk->GetBlock(local.x, local.y, local.z).GetItemId();
    // Flowing liquid is dark in its own cell: the light above it counts.
    if (here == ItemId::Flowing_Water || here == ItemId::Flowing_Lava) {
        // From the topmost cell the step up leaves the chunk, so this returns before light is read
        // out of range.
        if (++local.y >= Chunk::SIZE_Y) return;
    }
    const LightData light = chunk->GetLightData(local.x, local.y, local.z);
    LightTask task{LightController::GetLightIntensity(light, Direction::None, local, chunk, Vector3i::Zero,
                                                      Vector3i::Zero),
                   _self};
    world.Threads().AddTask(std::move(task), Priority::MainThread);
}

void EntityDummyBehaviour::LightTask::operator()() const {
    // _self dies with the driver, so after a failed lock the entity reference must not be touched.
    const std::shared_ptr<EntityDummyBehaviour*> held = driver.lock();
    if (!held) return;
    Entity& body = (*held)->_entity;
    const DayNightTimeManager* clock = body.Manager().DayNight();
    const float level = clock && clock->SkyLightLevel() > 0 ? clock->SkyLightLevel() : 15.0f;
    // The same shade as any body in that light: never quite black.
    const float shade = 0.12f + 0.88f * static_cast<float>(lightLevel.Actual(level)) / 255.0f;
    // A light of 0 gives shade 0.12, sent as 30; 128 gives about 0.56, sent as 143.
    body.SetLight(static_cast<std::uint8_t>(std::clamp(shade, 0.0f, 1.0f) * 255.0f), body.View());
}

bool EntityDummyBehaviour::HandsProjectilesToHost(const LivingCreature& body) {
    // A kind not listed here falls to the default and hands projectiles over.
    switch (body.Id()) {
        case EntityId::Mummy:
        case EntityId::BlackSkeleton:
        case EntityId::Mantis:
        case EntityId::PeacefulFish:
        case EntityId::AggressiveFish:
        case EntityId::Horse:
            return false;
        default:
            return true;
    }
}

void EntityDummyBehaviour::ProduceImpact(LivingCreature& body, float damage, glm::vec3 dir,
                                         const HeldItem* item, DamageType type) {
    const bool ownBlow =
        type == DamageType::Player || (type == DamageType::PlayerProjectile && HandsProjectilesToHost(body));
    if (ownBlow) {
        NetHitData hit;
        hit.Damage = damage;
        hit.Dir = DataMapper::Convert(dir);
        // A blow without an item is sent as Void with decor 0.
        hit.ItemId = item ? item->Id : ItemId::Void;
        hit.DecorId = item ? item->DecorId : 0;
        hit.DamageType = type;
        body.RaiseHited(hit);
        return;
    }
    body.StartBlink();
    body.PlaySound(SoundType::Hurt);
}

}  // namespace vm
