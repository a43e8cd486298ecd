/*
 * Switches the horse between roaming and carrying a rider, leaving the bookkeeping of the ride to
 * its Mount. Mounting and dismounting through TryToUse make the mount call PlanAction, which picks
 * the mode. While ridden, SetMoveInput stores the steering and RideUpdate, handed to the riding
 * action, turns and moves the body by it. The taming chance sits in the second extra value, so
 * Init must run before it is read.
 */
#include "entities/peaceful/Horse.h"

#include "core/RandomManager.h"
#include "entities/actions/CreatureActions.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "physics/bodies/MovementController.h"
#include "players/IPlayer.h"

#include <glm/geometric.hpp>

namespace vm {

namespace {

constexpr Vector3i kCells[] = {Vector3i::Zero, Vector3i::Forward};

}  // namespace

std::span<const Vector3i> Horse::OccupiedBlocks() const {
    return kCells;
}

MovementBaseData Horse::GetMovementBaseData() const {
    return CreatureMovement(7, 2, 0.5f, 5);
}

// Always leaves exactly two values, since IsSaddled and Tamper index them unchecked: a record
// holding {1} becomes {1, 0}.
void Horse::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    LivingCreature::Init(chunk, record, loaded);
    std::vector<std::int32_t> data{0, 0};
    if (const auto& stored = record.AdditionalData()) {
        for (std::size_t i = 0; i < data.size() && i < stored->size(); ++i) data[i] = (*stored)[i];
    }
    SetAdditionalData(std::move(data));
}

void Horse::SetTamper(int percent) {
    LivingCreature::AdditionalData()[1] = percent;
    AdditionalDataChanged();
}

void Horse::PlanAction() {
    if (_ride.Rider() != nullptr) return _ride.PlayRideAction([this] { RideUpdate(); });
    // Drops the last steering and jump, so neither leaks into roaming.
    _input = {0, 0};
    OnJump(false);
    CreatureActions::Roam::Play(*this);
}

void Horse::RideUpdate() {
    ILivingCreature* rider = _ride.Rider();
    if (rider == nullptr) return;
    if (_input == glm::vec2(0)) PlayAnimation(AnimantionType::Idle);
    LookAtTarget(rider->TrPosition() + rider->Forward());
    Move(_input, true);
}

void Horse::SetJumpInput(bool pressed) {
    OnJump(pressed);
}

// Turning while under way keeps the run's clock, and with it the speed gained; a zero input clears
// it.
void Horse::SetMoveInput(glm::vec2 input) {
    _input = input;
    if (input == glm::vec2(0)) {
        _ride.StopRun();
    } else if (!_ride.IsRunTimed() && _ride.Rider() != nullptr) {
        _ride.StartRun(_manager->EngineTime());
    }
}

float Horse::RunSpeedUp() {
    return _ride.RunSpeedUp(_manager->EngineTime());
}

void Horse::OnTick(std::int64_t tick) {
    LivingCreature::OnTick(tick);
    _ride.ThrowOffInFlowingWater();
}

void Horse::OnUpdate(float seconds) {
    LivingCreature::OnUpdate(seconds);
    _ride.CarryRider(TrPositionReal());
}

void Horse::OnPutToPool() {
    LivingCreature::OnPutToPool();
    // Unseat must come first, as ForgetRider does not touch the rider's own vehicle. ResetRider
    // would plan a new action for a horse being put away.
    if (ILivingCreature* rider = _ride.Rider()) {
        _ride.Unseat(*rider);
        _ride.ForgetRider(*rider);
    }
}

bool Horse::TryToUse(const HeldItem* item, IPlayer& player) {
    if (!HasOwner()) {
        // Each failure adds 5: the first try at chance 0 cannot succeed, the fourth has 15 in 100.
        // Success falls through to the next block, so the same use also mounts.
        if (_manager->Random().Next(0, 100) < Tamper()) {
            _ownerId = player.PlayerId();
        } else {
            SetTamper(Tamper() + TamperStep);
            // Thrown back, unhurt.
            if (ILivingCreature* body = player.CreatureBody())
                body->ProduceImpact(0, body->TrPosition() - TrPosition(), item, DamageType::None);
        }
    }
    if (HasOwner()) {
        ILivingCreature* body = player.CreatureBody();
        if (body == nullptr) return true;
        if (_ride.Rider() == body) {
            _ride.ResetRider();
        } else {
            _ride.SetRider(*body);
        }
    }
    return true;
}

}  // namespace vm
