#pragma once

#include "entities/dummies/EntityDummyBehaviour.h"
#include "entities/hostile/AggressiveFish.h"
#include "entities/hostile/Creeper.h"
#include "entities/hostile/LivingCreatureAggressive.h"
#include "entities/hostile/Spider.h"
#include "entities/peaceful/Horse.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"
#include "entities/peaceful/PeacefulFish.h"
#include "entities/peaceful/Sheep.h"
#include "entities/tnt/PrimedTNT.h"

#include <memory>
#include <utility>

namespace vm {

/// The puppet of a creature kind on a device joined to a host: the kind's body, box, head, animations,
/// view and sounds, but none of its behaviour. It runs no tick, follows the host's replicated values
/// each frame through its driver, keeps the extra values the host sends, and hands its own player's
/// blows to the host instead of taking them. Made by the registry on a joined device only.
template <class Kind>
class EntityDummy final : public Kind {
  public:
    template <class... Args>
    explicit EntityDummy(Args&&... args) : Kind(std::forward<Args>(args)...) {
        this->SetIsDummy(true);
    }

    void Init(Chunk& chunk, const EntityData& record, bool loaded) override {
        // The driver first: the kind's set-up already sees a puppet.
        _dummy = std::make_unique<EntityDummyBehaviour>(*this);
        Kind::Init(chunk, record, loaded);
    }
    void OnTick(std::int64_t) override {}
    void OnUpdate(float) override {
        this->EndBlinkIfOver();
        if (_dummy) _dummy->DummyUpdate();
    }
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type, IPlayer* = nullptr,
                       ILivingCreature* = nullptr) override {
        EntityDummyBehaviour::ProduceImpact(*this, damage, dir, item, type);
    }
    /// A shown creature is never used by a device's player: the host decides a use too.
    bool TryToUse(const HeldItem*, IPlayer&) override { return false; }

  private:
    std::unique_ptr<EntityDummyBehaviour> _dummy;
};

using ZombieDummy = EntityDummy<Zombie>;
using PigDummy = EntityDummy<Pig>;
using ChickenDummy = EntityDummy<Chicken>;
using CowDummy = EntityDummy<Cow>;
using SheepDummy = EntityDummy<Sheep>;
using SpiderDummy = EntityDummy<Spider>;
using SkeletonDummy = EntityDummy<Skeleton>;
using CreeperDummy = EntityDummy<Creeper>;
using LionDummy = EntityDummy<Lion>;
using ScorpionDummy = EntityDummy<Scorpion>;
using PolarBearDummy = EntityDummy<PolarBear>;
using GrizzlyBearDummy = EntityDummy<GrizzlyBear>;
using MummyDummy = EntityDummy<Mummy>;
using BlackSkeletonDummy = EntityDummy<BlackSkeleton>;
using MantisDummy = EntityDummy<Mantis>;
using AggressiveFishDummy = EntityDummy<AggressiveFish>;
using PeacefulFishDummy = EntityDummy<PeacefulFish>;
/// The horse's puppet. No world holds a horse, so neither the pools nor the registry ever make one.
using HorseDummy = EntityDummy<Horse>;

/// The puppet of a lit TNT block: it flashes as the host's does and follows its place, but counts no
/// fuse and never goes off; the host's blast reaches the device by its own messages, and the puppet
/// goes when the host lets its replicated object go.
class PrimedTNTDummy final : public PrimedTNT {
  public:
    PrimedTNTDummy() { SetIsDummy(true); }
    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    void OnTick(std::int64_t tick) override;
    void OnUpdate(float seconds) override;
    void ProduceImpact(float, glm::vec3, const HeldItem*, DamageType, IPlayer*, ILivingCreature*) override {}
    void OnPutToPool() override;

  private:
    std::unique_ptr<EntityDummyBehaviour> _dummy;
    // A joined device's registry ticks no body: the flashing counts the game's ticks itself.
    engine::Connection _tick;
};

}  // namespace vm
