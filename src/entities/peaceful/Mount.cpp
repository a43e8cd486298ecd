#include "entities/peaceful/Mount.h"

#include "core/ItemId.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "world/World.h"

#include <cmath>

namespace vm {

IVehicle* Mount::Self() const {
    return dynamic_cast<IVehicle*>(&_body);
}

bool Mount::IsOn(const ILivingCreature& rider) const {
    const IVehicle* self = Self();
    return self != nullptr && rider.Vehicle() == self;
}

void Mount::Unseat(ILivingCreature& rider) const {
    // A rider that has since climbed onto another mount keeps that one.
    if (IsOn(rider)) rider.SetVehicle(nullptr);
}

void Mount::SetRider(ILivingCreature& rider) {
    if (_rider != nullptr && _rider != &rider) Unseat(*_rider);
    _rider = &rider;
    rider.SetVehicle(Self());
    _burstMode = false;
    _goStartTime = std::numeric_limits<double>::quiet_NaN();
    _body.PlanAction();
}

void Mount::ResetRider() {
    if (_rider != nullptr) Unseat(*_rider);
    _rider = nullptr;
    _body.ReleaseAction();
    _body.PlanAction();
}

void Mount::ForgetRider(const ILivingCreature& gone) {
    if (_rider != &gone) return;
    _rider = nullptr;
    _body.ReleaseAction();
}

void Mount::StartRun(double now) {
    _goStartTime = now;
    _burstMode = false;
}

void Mount::StopRun() {
    _goStartTime = std::numeric_limits<double>::quiet_NaN();
    _burstMode = false;
}

float Mount::RunSpeedUp(double now) {
    if (_rider == nullptr || std::isnan(_goStartTime)) return 1;
    if (_burstMode) return 2;
    const double t = now - _goStartTime;
    if (t < BurstSeconds) return 1 + static_cast<float>(t / BurstSeconds) * 0.5f;
    _burstMode = true;
    if (auto* body = dynamic_cast<PlayerBody*>(_rider)) body->WearItemInHand(BurstWear);
    return 2;
}

bool Mount::IsCrashed() const {
    return _body.IsCached() || _body.CurHealth() <= 0;
}

CreatureAction::TickResult Mount::RideTick() {
    // A rider that got off by other means (onto another mount, or out of a life) is forgotten.
    if (_rider != nullptr && !IsOn(*_rider)) _rider = nullptr;
    if (_rider == nullptr || _rider->IsDead()) return CreatureAction::TickResult::Break;
    ThrowOffInFlowingWater();
    return CreatureAction::TickResult::Yield;
}

void Mount::ThrowOffInFlowingWater() {
    if (_rider == nullptr || _body.IsCached() || !_body.IsInWater()) return;
    const Vector3i under = _body.Position() + Vector3i::Down;
    if (_body.GetWorld().GetBlock(under).GetItemId() != ItemId::Flowing_Water) return;
    // The riding behaviour is not ended from here, which may be its own tick: it ends at the next one,
    // finding no rider, and the mount plans again then.
    Unseat(*_rider);
    _rider = nullptr;
}

void Mount::CarryRider(const glm::vec3& at) {
    if (_rider == nullptr) return;
    // A rider that got off by other means is let go at once, whatever the mount is doing.
    if (!IsOn(*_rider)) {
        _rider = nullptr;
        return;
    }
    _rider->SetRiddenPosition(at + glm::vec3(0, 0.5f, 0));
}

void Mount::PlayRideAction(std::function<void()> rideUpdate) {
    CreatureAction::Get<DelegateCreatureAction>()->Play(
        _body, [this] { return RideTick(); }, std::move(rideUpdate));
}

}  // namespace vm
