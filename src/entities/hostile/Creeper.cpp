#include "entities/hostile/Creeper.h"

#include "core/ItemId.h"
#include "core/settings/GameSettings.h"
#include "core/types/BlockTypes.h"
#include "entities/actions/CreatureAction.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "gameplay/building/BuildManager.h"
#include "players/IPlayer.h"
#include "simulation/explosions/ExplosionManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <utility>

namespace vm {

void Creeper::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    LivingCreatureAggressive::Init(chunk, record, loaded);
    // A record with too few values keeps what it has and takes the defaults for the rest.
    std::vector<std::int32_t> data = GetDefaultData();
    if (const auto& stored = record.AdditionalData()) {
        for (std::size_t i = 0; i < data.size() && i < stored->size(); ++i) data[i] = (*stored)[i];
    }
    SetAdditionalData(std::move(data));
    if (FuseCounter() < DEFAULT_FUSE_TIME) Fuse(static_cast<std::uint8_t>(FuseCounter()));
}

void Creeper::Attack(ILivingCreature& target) {
    LivingCreatureAggressive::Attack(target);
    Fuse(DEFAULT_FUSE_TIME);
}

void Creeper::SetFuseCounter(int value) {
    Entity::AdditionalData()[0] = std::clamp(value, 0, static_cast<int>(ExplosionManager::CreeperFuse));
    RaiseAdditionalDataChanged();
}

void Creeper::Fuse(std::uint8_t fuseTime) {
    PlaySound(SoundType::Fuse);
    SetFuseCounter(fuseTime);
    PlayAnimation(AnimantionType::Attack);
    CreatureAction::Get<DelegateCreatureAction>()->Play(
        *this, [this] { return FuseActionTick(); }, nullptr);
}

CreatureAction::TickResult Creeper::FuseActionTick() {
    SetFuseCounter(FuseCounter() - 1);
    if (FuseCounter() == 0) {
        const glm::vec3 at = TrPosition();
        const float power = ExplosionPower();
        // Taken before the body goes, which would hand it back unused.
        ExplosionController* controller = std::exchange(_explosionController, nullptr);
        RaiseDeathDisposedAction();
        // The body goes before the blast, which pushes and hurts the bodies it reaches.
        _manager->DisposeEntity(*this, true);
        if (_manager->Services().Explode) _manager->Services().Explode(controller, at, power, false, {});
        return CreatureAction::TickResult::Break;
    }
    if (IsIgnited()) return CreatureAction::TickResult::Yield;
    // The fuse burns on while any player of the game stays within the waiting range.
    bool near = false;
    for (PlayerBody* body : _manager->PlayerBodies()) {
        const IPlayer* player = body->Player();
        if (player == nullptr) continue;
        const glm::vec3 d = player->Position() - TrPosition();
        if (glm::dot(d, d) < static_cast<float>(WAITING_RANGE * WAITING_RANGE)) near = true;
    }
    if (!near) {
        SetFuseCounter(DEFAULT_FUSE_TIME);
        return CreatureAction::TickResult::Break;
    }
    return CreatureAction::TickResult::Yield;
}

void Creeper::ExplodeCreeper() {
    Entity::AdditionalData()[1] = 1;
    RaiseAdditionalDataChanged();
    if (!IsFuseBurning()) {
        Fuse(DEFAULT_FUSE_TIME);
    } else if (dynamic_cast<DelegateCreatureAction*>(ActiveAction()) == nullptr) {
        // A fuse whose action was taken over burns on from where it was.
        Fuse(static_cast<std::uint8_t>(FuseCounter()));
    }
}

void Creeper::ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                            IPlayer* player, ILivingCreature* attacker) {
    if (player == nullptr && attacker != nullptr) player = attacker->Player();
    if (player != nullptr && item != nullptr && item->Id == ItemId::Flint_and_Steel) {
        ExplodeCreeper();
        return;
    }
    LivingCreatureAggressive::ProduceImpact(damage, dir, item, type, player, attacker);
}

void Creeper::OnTick(std::int64_t tick) {
    LivingCreatureAggressive::OnTick(tick);
    // A burning fuse whose action was taken over (a hazard, a blow): a player-lit one burns on from where
    // it was, any other goes out. Checked after the tick, which may itself have taken it over.
    if (IsCached() || IsDead() || !IsFuseBurning() || dynamic_cast<DelegateCreatureAction*>(ActiveAction()))
        return;
    if (IsIgnited()) {
        Fuse(static_cast<std::uint8_t>(FuseCounter()));
    } else {
        SetFuseCounter(DEFAULT_FUSE_TIME);
    }
}

void Creeper::OnPutToPool() {
    ReleaseExplosion(_explosionController);
    LivingCreatureAggressive::OnPutToPool();
}

void Creeper::OnUpdate(float seconds) {
    LivingCreatureAggressive::OnUpdate(seconds);
    if (_view) {
        const int fuse = FuseCounter();
        _view->SetFuse(fuse < DEFAULT_FUSE_TIME ? 1.0f - fuse / float(DEFAULT_FUSE_TIME) : 0.0f);
    }
}

float Creeper::ExplosionPower() const {
    GameSettings* settings = _manager->Settings();
    const LevelDifficulty difficulty = settings ? settings->Difficulty() : LevelDifficulty::Easy;
    if (difficulty == LevelDifficulty::Easy) return EXPLOSION_POWER * EASY_DIF_COEF_EXPLOSION;
    if (difficulty == LevelDifficulty::Hard) return EXPLOSION_POWER * HARD_DIF_COEF_EXPLOSION;
    return EXPLOSION_POWER;
}

}  // namespace vm
