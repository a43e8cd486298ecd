#include "entities/core/LivingCreature.h"

#include "core/records/NetRecords.h"
#include "core/services/GameServices.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/DataMapper.h"

#include "core/types/BlockTypes.h"
#include "entities/core/ITameable.h"
#include "entities/core/IVehicle.h"

#include "blocks/BlockTable.h"
#include "core/helpers/Conversions.h"
#include "engine/base/Log.h"
#include "entities/actions/CreatureAction.h"
#include "entities/actions/CreatureActions.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "environment/DayNightTimeManager.h"
#include "gameplay/items/DamageCalculator.h"
#include "gameplay/items/EffectManager.h"
#include "physics/bodies/DamageController.h"
#include "players/IPlayer.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

engine::Event<IPlayer*, DamageType, float, LivingCreature&>& LivingCreature::GlobalHitEvent() {
    static engine::Event<IPlayer*, DamageType, float, LivingCreature&> event;
    return event;
}

LivingCreature::LivingCreature(EntityId id) : Entity(id) {
    Sensitivity = 0.5f;  // a creature turns its look half as far as it is told
}

LivingCreature::~LivingCreature() {
    SetActiveAction(nullptr);
}

Box LivingCreature::RotatedBoundBox() const {
    const Box box = BoundBox();
    if (!HasRotatedBox()) return box;
    // A long body turned across the axes: the box of its turned footprint.
    const glm::vec3 size = BoxSize();
    const glm::vec3 f = GetLookForwardDirection();
    const float c = std::fabs(f.z), s = std::fabs(f.x);
    const glm::vec3 turned(size.x * c + size.z * s, size.y, size.x * s + size.z * c);
    return Box::Around(box.Centre(), turned);
}

glm::vec3 LivingCreature::HeadPosition() const {
    return EntityKinds::GetHeadPosition(Id());
}

std::span<const Vector3i> LivingCreature::OccupiedBlocks() const {
    return EntityKinds::GetOccupiedBlocks(Id());
}

MovementBaseData LivingCreature::CreatureMovement(float jump, float walk, float water, float run) const {
    MovementBaseData data = Entity::GetMovementBaseData();
    data.GravityMultiplier = 0.7f;
    data.JumpSpeed = jump;
    data.WalkSpeed = walk;
    data.WaterSpeed = water;
    data.RunSpeed = run;
    return data;
}

void LivingCreature::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    // A body from a previous life comes back whole: behaviour, hit stamps and blink are reset too.
    SetActiveAction(nullptr);
    _curHealth = MaxHealth();
    _joined = true;
    _lastPlayerHitTime = -1000;
    _lastDamageTick = -1000;
    _lastHitType = DamageType::None;
    _wait = engine::Seconds{BlinkSeconds};
    _blinkUntil = 0;
    _moveInFrame = false;
    _inHazard = false;
    _burnEscaped = false;
    _vehicle = nullptr;
    OnJump(false);
    _moveInput = glm::vec2(0, 1);
    _verticalInput = 0;
    Entity::Init(chunk, record, false);
    // The kinds that fear the sun burn in it by day; the clock tells the damage of each turn.
    _damageController->SetFearOfSun(EntityKinds::IsFearOfSun(Id()));
    _dayStarted = {};
    _nightStarted = {};
    if (DayNightTimeManager* clock = _manager ? _manager->DayNight() : nullptr) {
        if (clock->IsNight()) _damageController->OnNightHasStarted();
        _dayStarted = clock->DayHasStarted.Subscribe([this] {
            if (_damageController) _damageController->OnDayHasStarted();
        });
        _nightStarted = clock->NightHasStarted.Subscribe([this] {
            if (_damageController) _damageController->OnNightHasStarted();
        });
    }
    (void)loaded;
}

vm::DamageController::Impact LivingCreature::EnvironmentImpact() {
    return [this](float amount, glm::vec3 direction, DamageType type) {
        if (type == DamageType::Falling) {
            // A fall just past the safe height costs nothing, and a creature does not even wince.
            if (amount > 0) DealFallingDamage(amount);
            return;
        }
        ProduceImpact(amount, direction, nullptr, type, nullptr, nullptr);
    };
}

void LivingCreature::InitEntityGo() {
    Entity::InitEntityGo();
    PlayAnimation(AnimantionType::Idle);
}

void LivingCreature::ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                                   IPlayer* player, ILivingCreature* attacker) {
    ProduceImpactInternal(damage, dir, item, type, attacker, player);
}

void LivingCreature::ProduceImpactInternal(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                                           ILivingCreature* attacker, IPlayer* player) {
    if (_curHealth <= 0 || _manager == nullptr) return;
    if (type == DamageType::Magma && IsFireResistant()) return;
    if (player == nullptr && attacker != nullptr) player = attacker->Player();
    if (player != nullptr && TryToUse(item, *player)) return;
    const std::int64_t now = _manager->Time();
    if (now - _lastDamageTick <= DAMAGE_IMMUNITY_TIME) return;
    _lastHitType = type;
    // What a player's creature kills counts as that player's kill.
    const auto* pet = dynamic_cast<const ITameable*>(attacker);
    if (type == DamageType::Player || (type == DamageType::Blast && player != nullptr) ||
        (pet != nullptr && pet->HasOwner()))
        _lastPlayerHitTime = _manager->EngineTime();
    StartBlink();
    PlaySound(SoundType::Hurt);
    // The attacking player's weapon enchantments come on top of what the armour leaves.
    const float final =
        DamageCalculator::CalculateDamageWithArmor(static_cast<int>(Armor()), damage, type, player, *this);
    const EffectManager* attackerEffects = player ? player->Effects() : nullptr;
    if (Hited.HandlerCount() > 0) {
        NetHitData hit;
        hit.Damage = final;
        hit.Dir = DataMapper::Convert(dir);
        hit.ItemId = item ? item->Id : ItemId::Void;
        hit.DecorId = item ? item->DecorId : 0;
        hit.DamageType = type == DamageType::Player || type == DamageType::PlayerProjectile
                             ? DamageType::ServerPlayer
                             : type;
        RaiseHited(hit);
    }
    const float health = _curHealth - final;
    if (health <= 0) {
        _curHealth = 0;
        StartDeath();
        return;
    }
    // A fire aspect or flame on the attacker's item sets the creature alight.
    if (attackerEffects != nullptr && attackerEffects->FireTicks() > 0)
        SetFire(attackerEffects->FireTicks(), now);
    if (type == DamageType::Player || type == DamageType::PlayerProjectile)
        Propel(glm::vec3(0, 1, 0), 0.6666667f);
    if (glm::dot(dir, dir) > 0) {
        const glm::vec3 n = glm::normalize(dir);
        // A knockback or punch enchantment on the attacker's item adds to the creature's own strength.
        const float strength =
            KnockBackStrength() + (attackerEffects ? static_cast<float>(attackerEffects->KnockBack()) : 0.0f);
        Propel(strength * glm::vec3(n.x, 0, n.z), 0.33333334f);
    }
    _curHealth = std::min(health, MaxHealth());
    _lastDamageTick = now;
    OnHit(final, type, dir, player);
}

void LivingCreature::OnHit(float damage, DamageType type, glm::vec3 /*dir*/, IPlayer* player) {
    try {
        GlobalHitEvent().Raise(player, type, damage, *this);
    } catch (const std::exception& e) {
        engine::LogError("LivingCreature: a hit handler failed: {}", e.what());
    }
}

bool LivingCreature::TryToUse(const HeldItem* /*item*/, IPlayer& /*player*/) {
    return false;
}

void LivingCreature::DoDeathDrop(bool isBurning) {
    if (_manager && _manager->Services().DropLoot)
        _manager->Services().DropLoot(Id(), NearestPosition(), 0, isBurning);
}

void LivingCreature::StartBlink() {
    // A blink already running ends at its own time.
    if (_manager == nullptr || _blinkUntil > 0) return;
    ShowBlink(true);
    _blinkUntil = _manager->EngineTime() + _wait.seconds;
}

void LivingCreature::ShowBlink(bool on) {
    if (on) {
        BlinkBody(glm::vec4(1, 0.5f, 0.5f, 1));
    } else {
        RestoreBody();
    }
}

void LivingCreature::BlinkBody(const glm::vec4& bright) {
    if (LockMeshRenderers) return;
    // The light leaves the model alone until the colours saved here are put back.
    LockMeshRenderers = true;
    if (_view == nullptr) return;
    // One slot per renderer, and at least the first, which the end of the blink puts back.
    if (OldColors.empty()) OldColors.resize(std::max<std::size_t>(1, _view->RendererCount()));
    for (glm::vec4& slot : OldColors) slot = _view->BodyColour();
    const float alpha = OldColors[0].a;
    _view->HoldBodyColour(OldColors[0].r > 0.5f ? glm::vec4(bright.r, bright.g, bright.b, alpha)
                                                : glm::vec4(0.3f, 0, 0, alpha));
}

void LivingCreature::RestoreBody() {
    if (_view != nullptr && !OldColors.empty()) _view->ReleaseBodyColour(OldColors[0]);
    LockMeshRenderers = false;
}

void LivingCreature::StartDeath() {
    if (_movementController) _movementController->ResetParameters();
    if (_damageController) _damageController->ResetParameters();
    DoDeathDrop(_lastHitType == DamageType::Fire || _lastHitType == DamageType::AfterBurning);
    if (_manager->EngineTime() - _lastPlayerHitTime < 5) {
        if (_manager->Services().DropExperience)
            _manager->Services().DropExperience(NearestPosition(), Experience());
        // A kill by a player counts on the hunters' board (never in a world that was creative).
        ReportKill();
    }
    SetActiveAction(nullptr);
    PlayAnimation(AnimantionType::Dead);
    _manager->BeginDeath(*this);
}

void LivingCreature::EndBlinkIfOver() {
    if (_blinkUntil > 0 && _manager->EngineTime() >= _blinkUntil) {
        _blinkUntil = 0;
        ShowBlink(false);
    }
}

void LivingCreature::FinishDeath() {
    if (_blinkUntil > 0) {
        _blinkUntil = 0;
        ShowBlink(false);
    }
    RaiseDeathDisposedAction();
}

void LivingCreature::OnBecameVisible() {
    if (_curHealth <= 0) return;
    Entity::OnBecameVisible();
}

void LivingCreature::PlayAnimation(AnimantionType type) {
    Entity::PlayAnimation(type);
    if (_view == nullptr) return;
    switch (type) {
        case AnimantionType::Walk:
        case AnimantionType::Fall:
            _view->SetRunning(true);
            break;
        case AnimantionType::Attack:
            _view->TriggerAttack();
            break;
        case AnimantionType::Dead:
            _view->SetDead(true);
            break;
        default:
            _view->SetRunning(false);
            break;
    }
}

// The creature class alone sets its active action; actions reach it through this hook.
const bool LivingCreature::_actionHook =
    (CreatureAction::Internal::Attach(&LivingCreature::AttachAction), true);

void LivingCreature::AttachAction(LivingCreature& creature, CreatureAction* action) {
    creature.SetActiveAction(action);
}

void LivingCreature::SetActiveAction(CreatureAction* action) {
    if (action == _activeAction) return;
    if (CreatureAction* old = _activeAction) {
        _activeAction = nullptr;
        old->Exit();
        CreatureAction::Release(old);
    }
    _activeAction = action;
    if (action) action->Enter();
}

void LivingCreature::PlanAction() {
    CreatureActions::Roam::Play(*this);
}

void LivingCreature::OnTick(std::int64_t tick) {
    Entity::OnTick(tick);
    EndBlinkIfOver();
    if (IsCached() || IsDead() || GetChunk() == nullptr) return;
    TakeEnvironmentDamage(tick);
    if (IsCached() || IsDead()) return;
    CheckHazards();
    if (IsCached() || IsDead() || !IsVisible()) return;
    if (_activeAction == nullptr) PlanAction();
    if (_activeAction == nullptr) return;
    if (_activeAction->Tick() == CreatureAction::TickResult::Break) {
        if (IsCached() || IsDead()) return;
        SetActiveAction(nullptr);
        PlanAction();
    }
}

bool LivingCreature::IsBurning() const {
    return _damageController && _damageController->IsBurning();
}

void LivingCreature::TakeEnvironmentDamage(std::int64_t tick) {
    if (!_damageController || _manager == nullptr || !_surroundings) return;
    HazardScan scan = UpdateSurroundBlocks();
    // The head is where the kind carries it: a low body has it in its feet's cell.
    const Vector3i head = Utils::ToV3i(TrPosition() + TrRotation() * HeadPosition());
    const BlockData headCell = _manager->GetWorld().GetBlock(head);
    scan.IsSuffocating = SuffocatesHead(headCell);
    scan.headPassable = IsPassableHead(headCell);
    scan.underRain = _manager->IsUnderRain(Utils::ToV3i(TrPosition()));
    _nearCactus = scan.IsNearCactus;
    if (!scan.headPassable) _suffocating = scan.IsSuffocating;  // a door in the head cell changes nothing
    _surroundings->UpdateHazards(scan, tick);
    _damageController->OnTick(tick, BoxCentre(TrPosition()).y, IsClimbing());
    _surroundings->OnTick(tick);
}

void LivingCreature::CheckHazards() {
    using Kind = GoFromHazardCreatureAction::HazardKind;
    if (!_movementController) return;
    // Fire and lava are at home in the lower world: nobody runs from them there.
    const bool lowerWorld =
        GetChunk() != nullptr && GetChunk()->WorldPos().Dimension == DimensionType::Nether;
    const bool inLava = IsInLava();
    const bool lava = inLava && !lowerWorld;
    // Water at the feet is enough: a creature that keeps to land wades back out of it.
    const bool water = LeavesWater() && IsInWater();
    const bool burning = IsBurning() && !inLava && !lowerWorld;
    const bool hazard = lava || water;
    const bool startBurnEscape = burning && !_burnEscaped;
    auto escaping = [this] { return dynamic_cast<GoFromHazardCreatureAction*>(_activeAction) != nullptr; };
    if ((hazard && !_inHazard) || startBurnEscape) {
        if (!escaping() && dynamic_cast<PanicCreatureAction*>(_activeAction) == nullptr)
            CreatureActions::GoFromHazard::Play(*this,
                                                lava ? Kind::Lava : (water ? Kind::Water : Kind::Fire));
    }
    _inHazard = hazard;
    _burnEscaped = burning;
    // A cactus's prick or a head stuck in a block sends the creature away even from a panic.
    if (_nearCactus && !_cactusEscaped && !escaping())
        CreatureActions::GoFromHazard::Play(*this, Kind::Cactus);
    _cactusEscaped = _nearCactus;
    if (IsCached() || IsDead()) return;
    if (_suffocating && !_suffocationEscaped && !escaping())
        CreatureActions::GoFromHazard::Play(*this, Kind::Suffocating);
    _suffocationEscaped = _suffocating;
}

void LivingCreature::OnUpdate(float seconds) {
    _frameSeconds = seconds;
    if (_vehicle != nullptr && _vehicle->IsCrashed()) _vehicle = nullptr;
    EndBlinkIfOver();
    _moveInFrame = false;
    if (_activeAction) _activeAction->Update();
    if (!_moveInFrame && !IsDead()) MoveIdle();
    if (_view) {
        _view->SetTrRotation(TrRotation());
        RaiseInWaterStateChanged(_movementController && (IsInWater() || IsInLava()));
    }
}

void LivingCreature::DealFallingDamage(float damage) {
    ProduceImpact(damage, glm::vec3(0), nullptr, DamageType::Falling, nullptr, nullptr);
}

void LivingCreature::LerpRotation() {
    // Four fifths of the remaining turn each 1/30 s, scaled to the frame.
    const float share = 1.0f - std::pow(0.2f, _frameSeconds * 30.0f);
    SetTrRotation(glm::normalize(glm::slerp(TrRotation(), _lookRotation, share)));
}

void LivingCreature::MoveOnTarget(const Vector3i& target, bool needRun) {
    _moveInFrame = true;
    LerpRotation();
    LookAtTarget(target);
    SetMoveOnTargetInput(target);
    MovementStep(_moveInput, needRun);
    _verticalInput = 0;
}

void LivingCreature::SetMoveOnTargetInput(const Vector3i& /*target*/) {
    _moveInput = {0, 1};
    _verticalInput = 0;
}

void LivingCreature::Move(glm::vec2 input, bool needRun) {
    _moveInFrame = true;
    LerpRotation();
    MovementStep(input, needRun);
}

void LivingCreature::MoveIdle() {
    MovementStep({0, 0}, false);
}

void LivingCreature::MovementStep(glm::vec2 input, bool run) {
    if (!_movementController || GetChunk() == nullptr) return;
    _movementController->SetRunningState(run);
    SetInput(glm::vec3(input, 0));
    MovementUpdateData data = MovementData();
    data.Position = BoxCentre(data.Position);  // the movement steps the box's centre
    const glm::vec3 before = TrPosition();
    const bool wasGrounded = IsGrounded();
    const glm::vec3 centre = _movementController->Move(data, _frameSeconds);
    SetTrPosition(SetNewPosition(before, BaseFromCentre(centre)));
    (void)wasGrounded;
    if (TrPosition().y < 0) InvokeBeyondTheBoundaries();
}

void LivingCreature::InvokeBeyondTheBoundaries() {
    if (!IsCached() && _manager) _manager->DisposeEntity(*this, true);
}

void LivingCreature::OnNearestPositionChanged(const Vector3i& cell) {
    if (_surroundings) UpdateSurroundBlocks();  // the cells around the new cell, before it is taken
    Entity::OnNearestPositionChanged(cell);
    if (!IsDead() && _manager) _manager->EntityPositionChanged(NearestPosition(), *this);
}

void LivingCreature::GroundedStateChanged() {
    AllignToNearestPosition();
}

}  // namespace vm
