#pragma once

#include "core/types/DamageType.h"

#include "world/light/LightController.h"

#include <glm/vec3.hpp>

#include <memory>

namespace vm {

class Entity;
class LivingCreature;
struct HeldItem;

/// The driver of one puppet on a device joined to a host: each frame it moves the body to the place
/// the host last replicated, turns it at once to the replicated yaw and tints it with the light of the
/// replicated cell. It also decides what a hit on a puppet does: the device's own player's blows go to
/// the host, any other hit only blinks. Main thread only.
class EntityDummyBehaviour {
  public:
    /// Marks the body as a puppet; the mark stays for the body's later lives.
    explicit EntityDummyBehaviour(Entity& entity);
    EntityDummyBehaviour(const EntityDummyBehaviour&) = delete;
    EntityDummyBehaviour& operator=(const EntityDummyBehaviour&) = delete;

    /// The frame step: position, yaw and light from the replicated values.
    void DummyUpdate();

    /// A hit on a puppet creature. A blow of this device's own player (`Player`, and `PlayerProjectile`
    /// where the kind hands shots over too) becomes a hit record for the host and changes nothing here;
    /// any other hit (the host's report among them) blinks and cries, and the health stays as it is.
    static void ProduceImpact(LivingCreature& body, float damage, glm::vec3 dir, const HeldItem* item,
                              DamageType type);
    /// Whether a kind's puppet hands a player's projectile to the host.
    static bool HandsProjectilesToHost(const LivingCreature& body);

  private:
    /// The light of the replicated cell as the world's light rules give it, handed to the body on the
    /// main-thread queue; a task that runs after the driver has gone does nothing.
    struct LightTask {
        LightController::RR lightLevel;
        std::weak_ptr<EntityDummyBehaviour*> driver;
        void operator()() const;
    };

    void SetLight();

    Entity& _entity;
    std::shared_ptr<EntityDummyBehaviour*> _self = std::make_shared<EntityDummyBehaviour*>(this);
};

}  // namespace vm
