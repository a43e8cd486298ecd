/*
 * Fires the player's projectiles and settles what they hit. Shoot and ShootFromBow each create a
 * projectile, take its cost from the backpack, subscribe to its landing report and only then
 * launch it. KeepShot holds that subscription in _shotConnections, and the report ends in
 * OnFlyFinish, which either lights a struck TNT block or passes the damage to the struck creature.
 */
#include "players/PlayerBase.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/math/MathHelper.h"
#include "core/services/ServiceLocator.h"
#include "entities/core/ILivingCreature.h"
#include "environment/sound/SoundManager.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/drops/Projectiles.h"
#include "gameplay/items/EffectManager.h"
#include "players/model/StackMatch.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/World.h"

#include <algorithm>
#include <memory>

namespace vm {

// A null stack gives a default HeldItem. Otherwise the fields are copied as they are now, while
// Stack still refers to the live stack.
HeldItem PlayerBase::HeldOf(const ItemPtr& stack) {
    HeldItem held;
    if (!stack) return held;
    held.Id = stack->ItemId();
    held.DecorId = stack->DecorId();
    held.IsBlock = stack->IsBlock();
    const vm::ItemProperties& properties = stack->ItemProperties();
    held.Tool = properties.Tool().ToolType;
    held.Weapon = properties.Weapon().WeaponType;
    held.Material = properties.ItemMaterial();
    held.Stack = stack;
    return held;
}

// Dropping finished connections first keeps the list from growing with every shot fired.
void PlayerBase::KeepShot(engine::Connection connection) {
    // A projectile's report goes with the projectile, or with this player when it goes first.
    std::erase_if(_shotConnections, [](const engine::Connection& c) { return !c.Connected(); });
    _shotConnections.push_back(std::move(connection));
}

std::shared_ptr<BaseProjectile> PlayerBase::GetProjectile(ItemId projectileId, glm::vec3 shootPos) {
    // The vm:: prefix is needed: the unqualified name would find this member and call itself
    // without end.
    return vm::GetProjectile(projectileId, shootPos);
}

void PlayerBase::Shoot(ItemId projectileId, glm::vec3 shootPos, float speed, glm::vec3 angle, int damage,
                       glm::vec3 direction) {
    const std::shared_ptr<BaseProjectile> projectile = GetProjectile(projectileId, shootPos);
    if (!projectile) return;
    // The projectile itself serves as the pattern for what to remove. Coming after the null check,
    // this costs nothing when no projectile could be made.
    if (!IsCreative()) Backpack().RemoveItem(*projectile, 1, StackMatch::kAnySlot, StackMatch::kAnyVariant);
    BaseProjectile* flying = projectile.get();  // alive while it raises its own report
    KeepShot(
        projectile->OnFlyFinish.Subscribe([this, flying, damage](ILivingCreature* entity, Vector3i cell) {
            OnFlyFinish(entity, static_cast<float>(damage), flying->LastDirrection(), cell);
        }));
    // Launched last, so the landing report already has its listener.
    projectile->Shoot(speed, angle, direction, nullptr);
}

void PlayerBase::ShootFromBow(glm::vec3 shootPos, float speed, glm::vec3 angle, int damage,
                              glm::vec3 shootDirection, glm::vec3 damageDirection) {
    const std::shared_ptr<BaseProjectile> projectile = GetProjectile(ItemId::Arrow, shootPos);
    if (!projectile) return;
    const EffectManager& effects = *Effects();
    if (!IsCreative() && !effects.InfinityEnabled())
        Backpack().RemoveItem(*projectile, 1, StackMatch::kAnySlot, StackMatch::kAnyVariant);
    if (ItemInHand()) UseItemInHand(false, ItemAction::Firing, &BlockDatas::AirBlock);
    IServiceLocator* services = ServiceLocator::Instance();
    if (SoundManager* sounds = services ? services->Sounds() : nullptr) sounds->PlayBowShoot();
    // Damage is fixed at launch, so changing the bow in flight does not alter it; the Flame check,
    // by contrast, reads the hand at landing.
    const float dealt = BowShotDamage(damage, effects.BowDamage());
    KeepShot(projectile->OnFlyFinish.Subscribe(
        [this, dealt, damageDirection](ILivingCreature* entity, Vector3i cell) {
            OnFlyFinish(entity, dealt, damageDirection, cell);
        }));
    projectile->Shoot(speed, angle, shootDirection, nullptr);
}

float PlayerBase::BowShotDamage(int damage, float bowDamage) {
    // Only the bonus is rounded: damage 9 with bowDamage 0.25 gives 2.25, rounded to 2, so 11 is
    // dealt.
    return static_cast<float>(damage + MathHelper::RoundToInt(bowDamage * static_cast<float>(damage)));
}

// A null entity means the shot ended on a block, and blockWorldPos matters only then.
void PlayerBase::OnFlyFinish(ILivingCreature* entity, float damage, glm::vec3 impactDirection,
                             const Vector3i& blockWorldPos) {
    if (entity == nullptr) {
        // A flaming bow in hand when the shot lands sets off the TNT it struck.
        const ItemPtr& hand = ItemInHand();
        if (!hand || _world.GetBlock(blockWorldPos).GetItemId() != ItemId::TNT) return;
        const auto& enchantments = hand->ItemProperties().Enchantment().Enchantments;
        if (std::none_of(enchantments.begin(), enchantments.end(),
                         [](const EnchantElement& e) { return e.EnchantmentType == EnchantmentType::Flame; }))
            return;
        // Lit by the arrow's fire, the TNT is no one's.
        Block::IgniteTNT(blockWorldPos, nullptr, Explosions());
        return;
    }
    if (entity->IsDead()) return;
    const HeldItem held = HeldOf(ItemInHand());
    // The item passed is the one in hand at landing, or null for Void. It points to a local, so
    // the receiver must not keep it after the call.
    entity->ProduceImpact(damage, impactDirection, held.Id == ItemId::Void ? nullptr : &held,
                          DamageType::Player, this, CreatureBody());
}

}  // namespace vm
