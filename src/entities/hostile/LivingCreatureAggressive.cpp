#include "entities/hostile/LivingCreatureAggressive.h"

#include "blocks/Block.h"
#include "core/settings/GameSettings.h"
#include "core/types/BlockTypes.h"
#include "entities/actions/CreatureActions.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/drops/Projectiles.h"
#include "physics/bounds/AABBHelper.h"
#include "players/IPlayer.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vm {

namespace {

using D = DamageType;
using E = EntityId;

// clang-format off
const HostileKind kKinds[] = {
    // id              health chase cool range  damage       hit type        xp  box                       rot    climb  jump walk water run
    {E::Zombie,        20, 40, 40, 1.5f, {2, 3, 4},   D::Zombie,        5,  {0.6f, 1.9f, 0.6f},  false, true,  6, 1.5f, 0.75f, 1.5f},
    {E::Spider,        16, 16, 20, 2.0f, {2, 2, 3},   D::Spider,        5,  {1.8f, 0.9f, 1.8f},  true,  true,  6, 3.0f, 1.5f,  4.0f},
    {E::Skeleton,      20, 16, 40, 10.f, {3, 3, 4},   D::Skeleton,      5,  {0.6f, 1.9f, 0.6f},  false, false, 6, 1.6f, 1.0f,  2.0f},
    {E::Creeper,       20, 16, 40, 2.5f, {0, 0, 0},   D::None,          5,  {0.9f, 1.95f, 0.9f}, true,  false, 6, 2.0f, 1.0f,  3.0f},
    {E::Lion,          20,  9, 40, 2.0f, {2, 4, 6},   D::Lion,          5,  {1.3f, 1.4f, 1.9f},  true,  false, 6, 3.0f, 1.0f,  3.0f},
    {E::Scorpion,      10,  9, 80, 2.0f, {4, 6, 8},   D::Scorpion,      5,  {1.9f, 1.7f, 1.9f},  true,  false, 7, 2.0f, 1.0f,  3.0f},
    {E::PolarBear,     40,  9, 50, 2.0f, {2, 3, 5},   D::PolarBear,     7,  {1.3f, 1.4f, 1.9f},  true,  false, 8, 1.0f, 2.5f,  4.0f},
    {E::GrizzlyBear,   40,  9, 50, 2.0f, {2, 3, 5},   D::GrizzlyBear,   7,  {1.3f, 1.4f, 1.9f},  true,  false, 8, 1.0f, 1.0f,  3.0f},
    {E::AggressiveFish, 4, 20, 40, 1.0f, {1, 2, 3},   D::AggressiveFish, 4,  {0.4f, 0.55f, 0.6f}, true,  false, 0, 0.0f, 1.5f,  1.5f},
    {E::Mummy,         40, 80, 25, 1.5f, {5, 9, 13},  D::Mummy,         12, {0.6f, 1.9f, 0.6f},  false, false, 6, 2.0f, 0.75f, 4.0f},
    {E::BlackSkeleton, 60, 80, 30, 1.5f, {4, 7, 10},  D::BlackSkeleton, 10, {0.6f, 1.9f, 0.6f},  false, false, 6, 1.5f, 0.75f, 3.5f},
    {E::Mantis,        30, 80, 20, 1.5f, {5, 9, 13},  D::Mantis,        12, {0.6f, 1.9f, 0.6f},  false, false, 6, 2.0f, 0.75f, 4.5f},
};
// clang-format on

}  // namespace

const HostileKind& LivingCreatureAggressive::KindOf(EntityId id) {
    for (const auto& kind : kKinds) {
        if (kind.Id == id) return kind;
    }
    throw std::invalid_argument("no hostile kind " + std::string(ToString(id)));
}

MovementBaseData LivingCreatureAggressive::GetMovementBaseData() const {
    MovementBaseData data =
        CreatureMovement(_kind.JumpSpeed, _kind.WalkSpeed, _kind.WaterSpeed, _kind.RunSpeed);
    data.IsAbleToClimb = _kind.Climbs;
    return data;
}

int LivingCreatureAggressive::AttackDamage() const {
    return AttackDamage(_kind, _manager);
}

int LivingCreatureAggressive::AttackDamage(const HostileKind& kind, SpawnManagerBase* manager) {
    GameSettings* settings = manager ? manager->Settings() : nullptr;
    const int difficulty = settings ? static_cast<int>(settings->Difficulty()) : 1;
    if (difficulty < 1 || difficulty > 3) return 0;
    return kind.AttackDamage[static_cast<std::size_t>(difficulty - 1)];
}

void LivingCreatureAggressive::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    _lastAtackTime = 0;
    LivingCreature::Init(chunk, record, loaded);
}

bool LivingCreatureAggressive::IsSurvival() const {
    return _manager && !_manager->IsCreativeWorld();
}

void LivingCreatureAggressive::PlayChaseAndAttackAction(ILivingCreature& target) {
    if (dynamic_cast<ChaseAndAttackCreatureAction*>(ActiveAction()) != nullptr) return;
    CreatureAction::Get<ChaseAndAttackCreatureAction>()->Play(
        *this, target, static_cast<float>(MaxChaseDistance()), AttackRange());
}

void LivingCreatureAggressive::OnEntityPositionUpdated(const Vector3i& /*position*/, ILivingCreature& mover) {
    if (!IsSurvival() || mover.Id() != EntityId::NotSet || IsDead()) return;
    if (dynamic_cast<RoamCreatureAction*>(ActiveAction()) == nullptr) return;
    const Vector3i d = mover.NearestPosition() - NearestPosition();
    const int range = MaxChaseDistance();
    if (d.x * d.x + d.y * d.y + d.z * d.z < range * range) PlayChaseAndAttackAction(mover);
}

void LivingCreatureAggressive::OnNearestPositionChanged(const Vector3i& cell) {
    LivingCreature::OnNearestPositionChanged(cell);
    if (!IsSurvival() || IsDead() || IsCached()) return;
    // The nearest living player within the chase distance is hunted; the first listed of equals.
    const int range = MaxChaseDistance();
    PlayerBody* nearest = nullptr;
    int best = range * range;
    for (PlayerBody* body : _manager->PlayerBodies()) {
        IPlayer* player = body->Player();
        if (player == nullptr || body->IsDead()) continue;
        const Vector3i d = player->CurrentPosWorld() - NearestPosition();
        const int distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (distance < best) {
            best = distance;
            nearest = body;
        }
    }
    if (nearest != nullptr) PlayChaseAndAttackAction(*nearest);
}

void LivingCreatureAggressive::OnHit(float damage, DamageType type, glm::vec3 dir, IPlayer* player) {
    LivingCreature::OnHit(damage, type, dir, player);
    if (player == nullptr || !IsSurvival() || IsDead()) return;
    // The creature turns on the player who struck it; a striker whose body is not here is hunted by
    // nobody in its place (a host has no body of its own to send the creature after).
    ILivingCreature* striker = _manager->BodyOf(*player);
    if (striker == nullptr) striker = player->CreatureBody();
    if (striker != nullptr) PlayChaseAndAttackAction(*striker);
}

bool LivingCreatureAggressive::CanAttack(ILivingCreature& target) const {
    if (_manager->Time() - _lastAtackTime < AttackCooldown()) return false;
    return CanReachTarget(target);
}

bool LivingCreatureAggressive::CanReachTarget(ILivingCreature& target) const {
    const glm::vec3 p = TrPosition();
    const glm::vec3 q = target.TrPosition();
    const Box own = RotatedBoundBox();
    const Box other = target.RotatedBoundBox();
    const auto touches = [](const Box& a, const Box& b) {
        return a.Min.x <= b.Max.x && b.Min.x <= a.Max.x && a.Min.y <= b.Max.y && b.Min.y <= a.Max.y &&
               a.Min.z <= b.Max.z && b.Min.z <= a.Max.z;
    };
    if (touches(own, other)) return true;
    // Along the line between the two, the target must come within reach before any solid block.
    const glm::vec3 dir = q - p;
    const float length = glm::length(dir);
    if (length <= 0) return true;
    const glm::vec3 n = dir / length;
    const AABBRaycastResult entered = AABBHelper::AabbRaycast(p, n, 2 * AttackRange(), {other});
    if (entered == AABBRaycastResult::None) return false;
    // The same line against the blocks around the creature that stop bodies: the nearest of them must
    // lie no nearer than the target. Grass or a flower in front neither blocks the blow nor hides a
    // wall behind it. A blueprint ghost reads as air: bodies and blows pass through it.
    std::vector<SurroundingBlock> colliders;
    for (const SurroundingBlock& block : SurroundingBlocks())
        if (block.GetBlockData().GetBlock().IsCollider()) colliders.push_back(block);
    const std::vector<AABBRaycastResult> hits = AABBHelper::AABBRaycastAll(p, n, colliders, false);
    return hits.empty() || entered.Distance <= hits.back().Distance;
}

void LivingCreatureAggressive::Attack(ILivingCreature& target) {
    LookAtTarget(target.NearestPosition());
    _lastAtackTime = _manager->Time();
    PlayAnimation(AnimantionType::Attack);
    PlaySound(SoundType::Hurt);
}

void LivingCreatureAggressive::Strike(ILivingCreature& target) {
    const float damage = static_cast<float>(AttackDamage());
    target.ProduceImpact(damage, target.TrPosition() - TrPosition(), nullptr, _kind.HitType, nullptr, this);
}

void MeleeCreature::Attack(ILivingCreature& target) {
    LivingCreatureAggressive::Attack(target);
    Strike(target);
}

MovementBaseData Skeleton::GetMovementBaseData() const {
    MovementBaseData data = LivingCreatureAggressive::GetMovementBaseData();
    static constexpr float kWalk[] = {1.2f, 1.4f, 1.6f, 1.8f};
    if (GameSettings* settings = _manager ? _manager->Settings() : nullptr) {
        const int difficulty = static_cast<int>(settings->Difficulty());
        if (difficulty >= 0 && difficulty <= 3) data.WalkSpeed = kWalk[difficulty];
    }
    return data;
}

void Skeleton::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    // Before the creature's set-up makes the surroundings it scans.
    _surroundingsSize = ReachSurroundings();
    LivingCreatureAggressive::Init(chunk, record, loaded);
}

void Skeleton::Attack(ILivingCreature& target) {
    LivingCreatureAggressive::Attack(target);
    PlaySound(SoundType::BowShoot);
    ShootArrow(target);
}

void Skeleton::ShootArrow(ILivingCreature& target) {
    const glm::vec3 start = TrPosition() + glm::vec3(0, 1, 0);
    const glm::vec3 aim = target.TrPosition() + glm::vec3(0, 1, 0);
    // The arrow flies from the bow itself: the projectile's own lift is taken off again.
    const std::shared_ptr<BaseProjectile> arrow =
        GetProjectile(ItemId::Arrow, start - glm::vec3(0, BaseProjectile::kLaunchLift, 0));
    if (!arrow) return;
    BaseProjectile* flying = arrow.get();  // alive while it raises its own report
    // The damage is that of the difficulty when the arrow lands; the skeleton may be gone by then.
    arrow->KeepFlyFinishHandler([flying, kind = &_kind, manager = _manager](ILivingCreature* hit, Vector3i) {
        if (hit != nullptr && !hit->IsDead())
            hit->ProduceImpact(static_cast<float>(AttackDamage(*kind, manager)), flying->LastDirrection(),
                               nullptr, DamageType::Skeleton, nullptr, nullptr);
    });
    // The arc ends on the target's own position.
    if (arrow->ShootEntity(kArrowSpeed, start, aim - glm::vec3(0, 1, 0), this)) return;
    // Out of reach of any arc: straight along the aim line instead.
    const glm::vec3 line = aim - start;
    const float length = glm::length(line);
    const glm::vec3 dir = length > 0 ? line / length : Forward();
    const float pitch = -glm::degrees(std::asin(std::clamp(dir.y, -1.0f, 1.0f)));
    const float heading = glm::degrees(std::atan2(dir.x, dir.z));
    arrow->Shoot(kArrowSpeed, glm::vec3(std::fmod(pitch + 360.0f, 360.0f), heading, 0), dir, this);
}

}  // namespace vm
