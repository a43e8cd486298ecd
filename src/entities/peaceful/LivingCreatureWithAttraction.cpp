/*
 * Drives the shared life of the peaceful animals and what sets pig, cow and chicken apart. A table
 * row gives each kind its numbers, and one signed counter, stepped toward 0 by OnTick, holds
 * babyhood, love and rest. PlanAction chooses between following an elder and roaming, while
 * OnEntityPositionUpdated reacts to movers nearby by starting breeding or following a held item.
 * Subclasses call the shared Init first and then fill their extra values, which their later calls
 * index.
 */
#include "entities/peaceful/LivingCreatureWithAttraction.h"

#include "core/RandomManager.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "entities/actions/CreatureActions.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "gameplay/building/BuildManager.h"
#include "players/IPlayer.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

namespace {

// clang-format off
const PeacefulKind kPeacefulKinds[] = {
    // id         health follow box                   jump walk water run  liked
    {EntityId::Pig,      10, 8,  {0.9f, 0.95f, 1.5f},  7, 2, 0.5f,  5, {ItemId::Carrot_Item, ItemId::Potato_Item, ItemId::Beetroot_item, ItemId::Void}},
    {EntityId::Chicken,  4,  8,  {0.4f, 0.55f, 0.6f},  6, 2, 0.75f, 5, {ItemId::Seeds, ItemId::Pumpkin_Seeds, ItemId::Melon_Seeds, ItemId::Beetroot_Seeds}},
    {EntityId::Cow,      10, 12, {0.9f, 1.5f, 1.7f},   6, 2, 0.5f,  5, {ItemId::Wheat, ItemId::Void, ItemId::Void, ItemId::Void}},
    {EntityId::Sheep,    8,  8,  {0.8f, 1.2f, 1.3f},   6, 2, 0.5f,  5, {ItemId::Wheat, ItemId::Void, ItemId::Void, ItemId::Void}},
    {EntityId::PeacefulFish, 2, 8, {0.4f, 0.4f, 0.6f}, 0, 0, 0.75f, 3, {ItemId::Void, ItemId::Void, ItemId::Void, ItemId::Void}},
};
// clang-format on

}  // namespace

// Returns a reference into the static table, so a creature can keep it for life. An id without a
// row throws, which makes constructing a creature of that kind fail.
const PeacefulKind& LivingCreatureWithAttraction::KindOf(EntityId id) {
    for (const auto& kind : kPeacefulKinds) {
        if (kind.Id == id) return kind;
    }
    throw std::invalid_argument("no peaceful kind " + std::string(ToString(id)));
}

MovementBaseData LivingCreatureWithAttraction::GetMovementBaseData() const {
    return CreatureMovement(_kind.JumpSpeed, _kind.WalkSpeed, _kind.WaterSpeed, _kind.RunSpeed);
}

// Void pads the unused slots of the table, so it has to be refused before the search; otherwise a
// cow, with three padded slots, would count it as liked.
bool LivingCreatureWithAttraction::IsItemAttracted(ItemId id) const {
    return id != ItemId::Void && std::find(_kind.Liked.begin(), _kind.Liked.end(), id) != _kind.Liked.end();
}

void LivingCreatureWithAttraction::StartPanic(glm::vec3 direction) {
    CreatureAction::Get<PanicCreatureAction>()->Play(*this, direction);
}

void LivingCreatureWithAttraction::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    LivingCreature::Init(chunk, record, loaded);
    // Love and rest are not carried over; a baby's age is.
    _ageLove = record.AgeLove() > 0 ? 0 : record.AgeLove();
    // The scale is set for adults too, not just for babies, so the view's size follows this record
    // whatever it was before.
    if (_view) _view->SetScale(_ageLove < 0 ? 0.5f : 1.0f);
    _manager->EntityPositionChanged(record.Pos(), *this);
    // A creature that appears beside a player hears of that player at once, not at its next move.
    if (!GetWorld().WorldBuilded()) return;
    for (PlayerBody* body : _manager->PlayerBodies()) {
        if (body->Player() != nullptr) OnEntityPositionUpdated(body->NearestPosition(), *body);
    }
}

EntityData LivingCreatureWithAttraction::ToRecord() const {
    EntityData record = LivingCreature::ToRecord();
    // Only a baby's age is written, matching Init, which would turn a positive counter into 0
    // anyway.
    if (_ageLove < 0) record.SetAgeLove(_ageLove);
    return record;
}

void LivingCreatureWithAttraction::OnTick(std::int64_t tick) {
    LivingCreature::OnTick(tick);
    if (IsCached() || IsDead()) return;
    // The tests below look at the value before this tick's step, so -1 means the counter has just
    // become 0.
    const std::int16_t c = _ageLove;
    if (c == _adultDelimiter) return;
    if (c < _adultDelimiter) {
        _ageLove = static_cast<std::int16_t>(c + 1);
        // The last step of childhood: the body takes its full size and plans anew, and with the
        // counter at 0 PlanAction no longer looks for an elder.
        if (c == -1) {
            if (_view) _view->SetScale(1);
            PlanAction();
        }
        return;
    }
    // From 16000 down, the tick that goes from 10001 to 10000 ends love and removes the marker.
    // The counter then runs on as rest, and CanLove stays false until it reaches 0.
    _ageLove = static_cast<std::int16_t>(c - 1);
    // Love ends by itself; the rest goes on counting down.
    if (c == _inLoveDelimiter + 1) DisableLoveMode();
}

void LivingCreatureWithAttraction::EnableLoveMode() {
    if (_view) {
        // A copy of the world's heart where the world has one (a device that draws), else a bare
        // marker: either way it is found again by its name.
        engine::Stage& stage = _view->GetStage();
        const WorldObjects* objects = WorldObjects::Current();
        const engine::SceneObject* particle = objects ? stage.Resolve(objects->InLoveParticle()) : nullptr;
        engine::SceneObject& marker = particle ? stage.Clone(*particle, &_view->Object())
                                               : stage.CreateObject(InLoveMarker, &_view->Object());
        marker.SetName(InLoveMarker);
        marker.SetActive(true);
        _view->SetInLove(true);
    }
    // Set with or without a view, because IsInLove, and so breeding, reads the counter and not the
    // marker.
    _ageLove = LoveModeValue;
}

void LivingCreatureWithAttraction::DisableLoveMode() {
    if (_view == nullptr) return;
    _view->SetInLove(false);
    for (engine::Transform* child : _view->GetTransform().Children()) {
        engine::SceneObject& marker = child->Owner();
        // A marker already waiting to be destroyed may still be among the children; passing over
        // it lets the search reach a live one of the same name.
        if (marker.IsDestroyPending() || marker.Name() != InLoveMarker) continue;
        _view->GetStage().Destroy(marker);
        return;
    }
}

void LivingCreatureWithAttraction::PlanAction() {
    // A baby keeps near the nearest of its kind within 7 blocks; one that was already following roams.
    if (_ageLove < 0 && dynamic_cast<FollowOwnerCreatureAction*>(ActiveAction()) == nullptr) {
        Entity* best = nullptr;
        int bestDistance = 999999;
        for (const auto& other : _manager->Entities()) {
            // Age is not looked at, so another baby of the same kind can be the one followed.
            if (other.get() == this || other->Id() != Id() || other->IsCached()) continue;
            const Vector3i d = other->Position() - Position();
            const int distance = d.x * d.x + d.y * d.y + d.z * d.z;
            // Distances are squared, and the limit is strict: an offset of (4, 4, 4) gives 48 and
            // is near enough, (7, 0, 0) gives 49 and is not.
            if (distance < bestDistance && distance < 49) {
                bestDistance = distance;
                best = other.get();
            }
        }
        // With no neighbour found, best is null, the cast gives null too, and the baby falls
        // through to roaming.
        if (auto* elder = dynamic_cast<LivingCreature*>(best)) {
            CreatureActions::FollowOwner::Play(*this, *elder, 1);
            return;
        }
    }
    CreatureActions::Roam::Play(*this);
}

// Handles two kinds of mover in turn: a partner in love, which needs both counters above 10000,
// and then a player holding liked food. The creature's own move can reach neither the breeding
// branch nor, having an id, the second part.
void LivingCreatureWithAttraction::OnEntityPositionUpdated(const Vector3i& /*position*/,
                                                           ILivingCreature& mover) {
    if (IsDead()) return;
    if (mover.Id() == Id() && &mover != this && IsInLove()) {
        auto* partner = dynamic_cast<LivingCreatureWithAttraction*>(&mover);
        const Vector3i d = mover.Position() - Position();
        if (partner != nullptr && partner->IsInLove() && !partner->IsDead() &&
            d.x * d.x + d.y * d.y + d.z * d.z <= BreedingDistanceSquared) {
            // Both sides are started here, each with the other as partner, so the partner need not
            // notice this creature by itself.
            CreatureActions::Breeding::Play(*this, *partner);
            CreatureActions::Breeding::Play(*partner, *this);
            // Dropping both counters to 100 ends love at once, so neither can be paired again by
            // the next move. After 100 ticks they are back at 0 and CanLove holds again.
            _ageLove = BreedingRest;
            partner->_ageLove = BreedingRest;
            return;
        }
    }
    if (mover.Id() != EntityId::NotSet) return;
    // Only a roaming creature is drawn by food; panic, breeding or a follow already under way is
    // not interrupted by a player walking past.
    if (dynamic_cast<RoamCreatureAction*>(ActiveAction()) == nullptr) return;
    const Vector3i d = mover.NearestPosition() - NearestPosition();
    const int range = MaxFollowDistance();
    // Strict, unlike the breeding test: with a range of 8, a player exactly 8 blocks away (64) is
    // ignored.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= range * range) return;
    auto* body = dynamic_cast<PlayerBody*>(&mover);
    const HeldItem* held = body ? body->ItemInHand() : nullptr;
    IPlayer* player = body ? body->Player() : nullptr;
    if (held == nullptr || player == nullptr || !IsItemAttracted(held->Id)) return;
    // The action gets the liking test as a callback bound to this creature, so an override of
    // IsItemAttracted is respected there too.
    CreatureAction::Get<FollowItemCreatureAction>()->Play(*this, *player, static_cast<float>(range),
                                                          [this](ItemId id) { return IsItemAttracted(id); });
}

// Panic is started before the base class deals with the hit; a fall skips the panic but still
// reaches the base.
void LivingCreatureWithAttraction::OnHit(float damage, DamageType type, glm::vec3 dir, IPlayer* player) {
    if (type != DamageType::Falling) StartPanic(dir);
    LivingCreature::OnHit(damage, type, dir, player);
}

void PeacefulCreature::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    LivingCreatureWithAttraction::Init(chunk, record, loaded);
    // The pig keeps one value of flags (its saddle); the cow keeps none.
    if (Id() == EntityId::Pig) {
        // The pig ends up with exactly one value even when the record has none, because
        // SetIsSaddled writes the first one unchecked.
        std::vector<std::int32_t> data{0};
        if (const auto& stored = record.AdditionalData(); stored && !stored->empty()) data[0] = (*stored)[0];
        SetAdditionalData(std::move(data));
    } else {
        SetAdditionalData({});
    }
}

// Accepts absent or empty data and answers false, so it can be asked before Init has filled the
// value.
bool Pig::IsSaddled() const {
    const auto& data = SharedAdditionalData();
    return data && !data->empty() && ((*data)[0] & Saddled) != 0;
}

void Pig::SetIsSaddled(bool saddled) {
    auto& flags = AdditionalData()[0];
    // Changes the saddle bit alone and keeps the others: a value of 3 becomes 2 when the saddle
    // comes off.
    flags = saddled ? (flags | Saddled) : (flags & ~Saddled);
    AdditionalDataChanged();
}

void Pig::PlanAction() {
    if (_ride.Rider() != nullptr) return _ride.PlayRideAction(nullptr);  // the rider cannot steer a pig
    PeacefulCreature::PlanAction();
}

void Pig::OnTick(std::int64_t tick) {
    PeacefulCreature::OnTick(tick);
    _ride.ThrowOffInFlowingWater();
}

void Pig::OnUpdate(float seconds) {
    PeacefulCreature::OnUpdate(seconds);
    _ride.CarryRider(TrPosition());
}

float Pig::RunSpeedUp() {
    return _ride.RunSpeedUp(_manager->EngineTime());
}

void Pig::OnPutToPool() {
    PeacefulCreature::OnPutToPool();
    // The rider's link to the pig is cut before the pig forgets the rider; ForgetRider then
    // releases the riding action without planning another.
    if (ILivingCreature* rider = _ride.Rider()) {
        _ride.Unseat(*rider);
        _ride.ForgetRider(*rider);
    }
}

// Returns whether the animal accepted the item. An empty hand is refused first, since everything
// below reads the item.
bool PeacefulCreature::TryToUse(const HeldItem* item, IPlayer& player) {
    if (item == nullptr) return false;
    // The player who uses the item, the host's copy of a joined one too, gives and takes.
    PlayerBody* user = _manager->BodyOf(player);
    // A player for whom the manager finds no body is served through the local player's body.
    PlayerBody& body = user != nullptr ? *user : _manager->LocalPlayerBody();
    if (Id() == EntityId::Cow) {
        if (item->Id != ItemId::Bucket) return false;
        // In creative mode the use counts, but the bucket stays and no milk is given.
        if (player.IsCreative()) return true;
        body.TakeFromHand(1);
        body.Give(ItemId::Milk_Bucket, 1);
        return true;
    }
    // The pig eats more than what draws it: baked, poisonous and golden food as well.
    constexpr ItemId kEaten[] = {ItemId::Carrot_Item,      ItemId::Potato_Item,   ItemId::Baked_Potato,
                                 ItemId::Poisonous_Potato, ItemId::Golden_Carrot, ItemId::Beetroot_item};
    if (Id() != EntityId::Pig ||
        std::find(std::begin(kEaten), std::end(kEaten), item->Id) == std::end(kEaten))
        return false;
    if (!player.IsCreative()) body.TakeFromHand(1);
    return true;
}

void Chicken::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    LivingCreatureWithAttraction::Init(chunk, record, loaded);
    const auto& stored = record.AdditionalData();
    // A saved countdown goes on where it stopped; a new interval is drawn only when the record has
    // no value.
    SetAdditionalData({stored && !stored->empty() ? (*stored)[0] : NextEggLay()});
    _eggLay = AdditionalData()[0];
}

void Chicken::OnTick(std::int64_t tick) {
    LivingCreatureWithAttraction::OnTick(tick);
    if (IsCached() || IsDead() || GetChunk() == nullptr) return;
    // Every step of the countdown is told, so the devices that show the chicken follow it.
    SetEggLay(_eggLay - 1);
    // The countdown has already been lowered, so 1 becomes 0 and the egg is laid on this tick. A
    // stored 0 becomes -1 and lays on the first tick as well.
    if (_eggLay >= 1) return;
    // The drop service is optional: without it no egg appears, but the countdown still starts
    // again.
    if (_manager->Services().DropStack) _manager->Services().DropStack(Position(), ItemId::Egg, 0, 1);
    SetEggLay(NextEggLay());
}

void Chicken::PlayAnimation(AnimantionType type) {
    if (type != AnimantionType::Fall) {
        LivingCreatureWithAttraction::PlayAnimation(type);
        if (EntityGo* view = View()) view->SetWings(false);
        return;
    }
    // Goes straight to Entity, bypassing the living creature's own handling of the pose, and sets
    // running and wings here instead.
    Entity::PlayAnimation(type);
    if (EntityGo* view = View()) {
        view->SetRunning(false);
        view->SetWings(true);
    }
}

// Keeps the field and the extra value equal before anyone is told, so listeners read the new
// count.
void Chicken::SetEggLay(int ticks) {
    _eggLay = ticks;
    AdditionalData()[0] = ticks;
    RaiseAdditionalDataChanged();
}

int Chicken::NextEggLay() const {
    return _manager->Random().Next(_minEggLayTick, _maxEggLayTick);
}

// Returning before the base call drops the whole impact, push included, not just the damage.
void Chicken::ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                            IPlayer* player, ILivingCreature* attacker) {
    if (type == DamageType::Falling) return;
    LivingCreatureWithAttraction::ProduceImpact(damage, dir, item, type, player, attacker);
}

}  // namespace vm
