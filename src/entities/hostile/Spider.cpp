#include "entities/hostile/Spider.h"

#include "core/services/NetworkRole.h"
#include "engine/scene/SceneObject.h"
#include "entities/actions/CreatureAction.h"
#include "entities/actions/CreatureActions.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "environment/DayNightTimeManager.h"
#include "players/IPlayer.h"
#include "world/Chunk.h"

#include <memory>

namespace vm {

Spider::Spider() : LivingCreatureAggressive(KindOf(EntityId::Spider)) {}

void Spider::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    LivingCreatureAggressive::Init(chunk, record, loaded);
    // A body from an earlier life forgets its owner before it takes the record's.
    SetOwnerId(std::nullopt);
    if (const auto& owner = record.StrData()) SetOwnerId(*owner);
    const auto& stored = record.AdditionalData();
    SetAdditionalData(stored && !stored->empty() ? std::vector<std::int32_t>{(*stored)[0]}
                                                 : std::vector<std::int32_t>{0});
}

void Spider::InitEntityGo() {
    LivingCreatureAggressive::InitEntityGo();
    if (_view == nullptr) return;
    engine::SceneObject& object = _view->Object();
    object.SetActive(false);
    // A model without that part is left as it is.
    const auto& parts = object.GetTransform().Children();
    if (!parts.empty()) {
        const auto& inner = parts.front()->Children();
        if (!inner.empty()) inner.front()->SetLocalPosition(glm::vec3(0));
    }
    object.SetActive(true);
}

EntityData Spider::ToRecord() const {
    EntityData record = LivingCreatureAggressive::ToRecord();
    if (_ownerId) record.SetStrData(std::make_shared<std::string>(*_ownerId));
    return record;
}

void Spider::Attack(ILivingCreature& target) {
    LivingCreatureAggressive::Attack(target);
    Strike(target);
}

void Spider::SetOwnerId(std::optional<std::string> ownerId) {
    if (ownerId == _ownerId) return;
    _ownerHits.Disconnect();
    if (ownerId) {
        _ownerHits =
            GlobalHitEvent().Subscribe([this](IPlayer* who, DamageType, float, LivingCreature& target) {
                ReactOwnerAttack(who, target);
            });
    }
    _ownerId = std::move(ownerId);
}

std::int32_t Spider::Flags() const {
    const auto& data = SharedAdditionalData();
    return data && !data->empty() ? (*data)[0] : 0;
}

void Spider::SetFlag(std::int32_t flag, bool on) {
    if (AdditionalData().empty()) AdditionalData().push_back(0);
    std::int32_t& flags = AdditionalData()[0];
    flags = on ? (flags | flag) : (flags & ~flag);
    RaiseAdditionalDataChanged();
}

void Spider::SetAngry(bool angry) {
    SetFlag(Angry, angry);
}

void Spider::SetSitting(bool sitting) {
    SetFlag(Sitting, sitting);
    ReleaseAction();
    PlanAction();
}

void Spider::PlanAction() {
    if (!HasOwner()) {
        LivingCreatureAggressive::PlanAction();
        return;
    }
    if (IsSitting()) {
        CreatureAction::Get<IdleCreatureAction>()->Play(*this);
        return;
    }
    // The owner may be any player of the game: on a host, each joined player has a body of its own.
    PlayerBody* body = _manager->BodyOf(*_ownerId);
    if (body == nullptr && !OwnerInGame()) {
        // The owner is not in this game: the spider goes wild, and the column keeps the change.
        SetAdditionalData({0});
        RaiseAdditionalDataChanged();
        SetOwnerId(std::nullopt);
        if (Chunk* chunk = GetChunk()) chunk->MarkAsChanged(true);
        return;
    }
    // An owner still joining has no body in the world yet: the spider waits and plans again next tick.
    if (body == nullptr) return;
    CreatureActions::FollowOwner::Play(*this, *body, kFollowDistance);
}

bool Spider::OwnerInGame() const {
    for (const std::shared_ptr<IPlayer>& player : GamePlayers()) {
        if (player && player->PlayerId() == *_ownerId) return true;
    }
    return false;
}

void Spider::ReactOwnerAttack(IPlayer* who, LivingCreature& target) {
    if (who == nullptr || !_ownerId || who->PlayerId() != *_ownerId || target.IsDead()) return;
    if (&target == this || IsDead() || IsCached()) return;  // its owner's blow on the spider itself
    if (auto* hunt = dynamic_cast<ChaseAndAttackCreatureAction*>(ActiveAction());
        hunt && hunt->Target() == &target)
        return;
    // Replaces whatever it was doing, a hunt of another target too.
    ReleaseAction();
    CreatureAction::Get<ChaseAndAttackCreatureAction>()->Play(
        *this, target, static_cast<float>(MaxChaseDistance()), AttackRange());
}

bool Spider::IsNight() const {
    if (const DayNightTimeManager* clock = _manager ? _manager->DayNight() : nullptr) return clock->IsNight();
    const std::int64_t now = _manager ? _manager->Time() : 0;
    return DayNightTimeManager::CheckNight(
        ((now % DayNightTimeManager::DayLength) + DayNightTimeManager::DayLength) %
        DayNightTimeManager::DayLength);
}

void Spider::OnEntityPositionUpdated(const Vector3i& position, ILivingCreature& mover) {
    // By day a spider lets players pass.
    if (IsNight()) LivingCreatureAggressive::OnEntityPositionUpdated(position, mover);
}

void Spider::PlayChaseAndAttackAction(ILivingCreature& target) {
    if (HasOwner() && target.Player() != nullptr && target.Player()->PlayerId() == *_ownerId) return;
    LivingCreatureAggressive::PlayChaseAndAttackAction(target);
}

bool Spider::TryToUse(const HeldItem*, IPlayer&) {
    return false;
}

}  // namespace vm
