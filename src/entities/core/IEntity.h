#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"
#include "engine/base/Event.h"
#include "entities/core/EntityId.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace vm {

class Chunk;
class EntityGo;
class ILivingCreature;
class IPlayer;
struct HeldItem;

/// A live entity of the world as the code around the entities sees it (replication, saving, the pools):
/// its kind, cell and yaw, its per-kind extra values and their change, what the host last replicated
/// of it, the column and the view that hold it, its animation and the impact that hurts it. `Entity`
/// answers it. Main thread only.
class IEntity {
  public:
    virtual ~IEntity() = default;

    /// Hears every change of the extra values made by the body itself; dropping the connection
    /// unsubscribes.
    [[nodiscard]] virtual engine::Connection SubscribeAdditionalDataChanged(
        std::function<void()> handler) = 0;
    virtual EntityId Id() const = 0;
    virtual Vector3i Position() const = 0;
    // What the host last replicated: the cell, the exact place and the yaw in degrees.
    virtual Vector3i NetPosition() const = 0;
    virtual void SetNetPosition(const Vector3i& cell) = 0;
    virtual glm::vec3 NetTrPosition() const = 0;
    virtual void SetNetTrPosition(const glm::vec3& position) = 0;
    virtual float NetRotY() const = 0;
    virtual void SetNetRotY(float degrees) = 0;
    /// Yaw in degrees, 0 to 360.
    virtual float Rotation() const = 0;
    virtual std::vector<std::int32_t>& AdditionalData() = 0;
    /// The column holding the body, or null when it is no longer loaded.
    virtual Chunk* GetChunk() const = 0;
    /// The view, or null where nothing is drawn.
    virtual EntityGo* View() const = 0;
    virtual AnimantionType AnimationType() const = 0;
    virtual void SetAnimationType(AnimantionType type) = 0;
    virtual void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                               IPlayer* player = nullptr, ILivingCreature* attacker = nullptr) = 0;
    virtual void PlayAnimation(AnimantionType type) = 0;
    /// Applies extra values that were changed from outside (a host's update).
    virtual void AdditionalDataChanged() = 0;
};

}  // namespace vm
