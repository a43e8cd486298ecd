#pragma once

#include "core/types/DamageType.h"
#include "engine/scene/Routine.h"
#include "entities/core/Entity.h"
#include "entities/core/IFireresistant.h"
#include "entities/core/ILivingCreature.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vm {

class CreatureAction;
class IPlayer;
struct NetHitData;

/// A creature: health, the damage intake with its pause between hits, knockback, the death with its
/// loot and experience, the red blink of a hit, and one active behaviour (`CreatureAction`) that runs
/// on the game tick while the creature is visible and steers it every frame. The hostile and peaceful
/// bases derive from it. Owned by the registry; main thread only.
class LivingCreature : public Entity, public ILivingCreature {
  public:
    /// Ticks after an accepted hit during which further hits are ignored.
    static constexpr std::int64_t DAMAGE_IMMUNITY_TIME = 10;
    /// Seconds a hit creature blinks red.
    static constexpr float BlinkSeconds = 0.5f;

    /// Raised for every accepted hit that a creature survives: the player (or null), the cause, the
    /// damage and the creature.
    static engine::Event<IPlayer*, DamageType, float, LivingCreature&>& GlobalHitEvent();

    explicit LivingCreature(EntityId id);
    ~LivingCreature() override;

    // ILivingCreature.
    EntityId Id() const override { return Entity::Id(); }
    /// A body still waiting to join the world has no health yet, but it is not dead.
    bool IsDead() const override { return _joined && _curHealth <= 0; }
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                       IPlayer* player = nullptr, ILivingCreature* attacker = nullptr) override;
    glm::vec3 TrPosition() const override { return Entity::TrPosition(); }
    Vector3i NearestPosition() const override { return Entity::NearestPosition(); }
    Vector3i Position() const override { return Entity::Position(); }
    Box RotatedBoundBox() const override;
    glm::vec3 Forward() const override { return GetLookForwardDirection(); }
    IVehicle* Vehicle() const override { return _vehicle; }
    void SetVehicle(IVehicle* vehicle) override { _vehicle = vehicle; }
    void SetRiddenPosition(const glm::vec3& position) override { SetTrPosition(position); }

    /// Where the head sits and which cells the body fills, as the table of kinds has them.
    glm::vec3 HeadPosition() const override;
    std::span<const Vector3i> OccupiedBlocks() const override;

    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    /// The view's set-up, after which the creature stands idle.
    void InitEntityGo() override;
    void OnTick(std::int64_t tick) override;
    void OnUpdate(float seconds) override;
    void OnBecameVisible() override;
    /// Running, dead and attacking on the view's animator.
    void PlayAnimation(AnimantionType type) override;

    float CurHealth() const { return _curHealth; }
    void SetCurHealth(float health) { _curHealth = health; }
    virtual float Armor() const { return 0; }
    virtual float KnockBackStrength() const { return 5; }
    /// How fast a knocked-back body sinks again; nothing reads it yet.
    virtual float KnockBackSpeedDescend() const { return 20; }
    /// Whether the box turns with the body.
    virtual bool HasRotatedBox() const { return true; }
    /// Whether fire and lava leave it alone: an `IFireresistant` kind.
    bool IsFireResistant() const { return dynamic_cast<const IFireresistant*>(this) != nullptr; }
    /// Whether the creature burns now (in fire, or still smouldering after fire or lava).
    bool IsBurning() const;
    /// Whether the creature is blinking red now.
    bool IsBlinking() const { return _blinkUntil > 0; }
    /// The colours a blink covers, one slot per renderer of the view, made at the first blink.
    std::vector<glm::vec4> OldColors;
    /// Blinks red for half a second (a blink already running goes on to its own end).
    void StartBlink();

    /// Every accepted hit, as a record another device can repeat (the player's hits as the host's);
    /// a puppet raises it for the hits its own player deals, for the host to apply.
    engine::Event<const NetHitData&> Hited;
    void RaiseHited(const NetHitData& hit) { Hited.Raise(hit); }

    // Behaviour.
    CreatureAction* ActiveAction() const { return _activeAction; }
    /// Ends the current behaviour and returns it to its pool.
    void ReleaseAction() { SetActiveAction(nullptr); }
    /// Chooses a behaviour when there is none; roaming by default.
    virtual void PlanAction();
    /// A player's item used on the creature (shears, dye, flint and steel): true when it was a use and
    /// no hit.
    virtual bool TryToUse(const HeldItem* item, IPlayer& player);

    // Steering, called by behaviours each frame.
    void MoveOnTarget(const Vector3i& target, bool needRun);
    /// The movement input towards a target cell: forward, and for a swimmer the rise or sink as well.
    virtual void SetMoveOnTargetInput(const Vector3i& target);
    void Move(glm::vec2 input, bool needRun);
    void MoveIdle();
    void LerpRotation();
    /// A fall's damage, dealt as a hit from below with no push.
    void DealFallingDamage(float damage);

    /// A creature below the world is disposed.
    void InvokeBeyondTheBoundaries();
    /// Ends the red blink once its half second is over (also while the creature lies dead).
    void EndBlinkIfOver();
    /// Called by the registry when the death animation has run out.
    void FinishDeath();

  protected:
    /// The movement of a creature that jumps, walks, swims and runs at these speeds, falling at the
    /// lighter gravity every creature has.
    MovementBaseData CreatureMovement(float jump, float walk, float water, float run) const;
    virtual void OnHit(float damage, DamageType type, glm::vec3 dir, IPlayer* player);
    virtual void DoDeathDrop(bool isBurning);
    /// Colours the view while it blinks.
    virtual void ShowBlink(bool on);
    /// Saves the body's colour into `OldColors` and paints it `bright` when it was lit, deep red when
    /// not; a blink already holding the model changes nothing.
    void BlinkBody(const glm::vec4& bright);
    /// Puts the first saved colour back and lets the light tint the model again.
    void RestoreBody();
    void ProduceImpactInternal(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                               ILivingCreature* attacker, IPlayer* player);
    void StartDeath();
    /// The hits of the surroundings go to the creature's damage intake; a fall only past the safe height.
    vm::DamageController::Impact EnvironmentImpact() override;
    void OnNearestPositionChanged(const Vector3i& cell) override;
    /// Landing or leaving the ground puts the body's cell back on the cell it stands nearest to.
    void GroundedStateChanged() override;
    void MovementStep(glm::vec2 input, bool run);
    /// Whether entering or leaving water makes the creature head for the shore.
    virtual bool LeavesWater() const { return true; }
    IVehicle* _vehicle = nullptr;
    glm::vec2 _moveInput{0, 1};
    void CheckHazards();
    /// The damage of its surroundings in one tick: fire, lava, a solid head cell, cactus and magma,
    /// and the sun for the kinds that fear it.
    void TakeEnvironmentDamage(std::int64_t tick);

    float _curHealth = 0;
    float _frameSeconds = 1.0f / 30;

  private:
    /// Exits and returns the current behaviour to its pool, then enters the new one (may be null).
    /// Actions reach it through the hook that this class gives `CreatureAction`.
    void SetActiveAction(CreatureAction* action);
    static void AttachAction(LivingCreature& creature, CreatureAction* action);
    static const bool _actionHook;

    bool _joined = false;
    // The day clock's turns, told to this life's damage controller.
    engine::Connection _dayStarted;
    engine::Connection _nightStarted;
    double _lastPlayerHitTime = -1000;
    std::int64_t _lastDamageTick = -1000;
    DamageType _lastHitType = DamageType::None;
    engine::Seconds _wait{BlinkSeconds};  // the blink's hold, made again at each `Init`
    double _blinkUntil = 0;
    CreatureAction* _activeAction = nullptr;
    bool _moveInFrame = false;
    bool _inHazard = false;
    bool _burnEscaped = false;  // the escape from this burn has been started
    bool _nearCactus = false;   // a cactus touched the body at the last scan
    bool _suffocating = false;  // the head was in a solid block at the last scan
    bool _cactusEscaped = false, _suffocationEscaped = false;  // states already answered
};

}  // namespace vm
