#pragma once

#include "entities/core/IVehicle.h"
#include "entities/core/LivingCreature.h"
#include "entities/peaceful/Mount.h"

#include <array>
#include <string>

namespace vm {

/// A horse: roams, reacts to no one, and is tamed by being used again and again; a tamed horse carries
/// whichever player uses it and steers by the rider's input. Its extra values are its flags and its taming
/// chance in percent. The world never spawns one; code that makes one gets a working horse. Main thread
/// only.
class Horse : public LivingCreature, public IVehicle {
  public:
    enum StateFlags : std::int32_t { Saddled = 1, Tame = 2, Bred = 4, EatingHaystack = 8 };
    static constexpr int TamperStep = 5;

    Horse() : LivingCreature(EntityId::Horse), _ride(*this) {}

    float MaxHealth() const override { return HasOwner() ? 30.0f : 15.0f; }
    glm::ivec2 ExperienceRange() const override { return {1, 3}; }
    glm::vec3 BoxSize() const override { return {0.9f, 0.95f, 1.5f}; }
    glm::vec3 HeadPosition() const override { return {0, 0.3f, 0.6f}; }
    std::span<const Vector3i> OccupiedBlocks() const override;
    MovementBaseData GetMovementBaseData() const override;
    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    void PlanAction() override;
    void OnTick(std::int64_t tick) override;
    void OnUpdate(float seconds) override;
    void OnPutToPool() override;
    void OnEntityPositionUpdated(const Vector3i& /*position*/, ILivingCreature& /*mover*/) override {}
    /// A taming attempt while it has no owner; then, owned, the user mounts it or gets off it.
    bool TryToUse(const HeldItem* item, IPlayer& player) override;

    bool IsCrashed() const override { return _ride.IsCrashed(); }
    /// The rider's steering. A run is timed from the moment the rider sets off until it stops.
    void SetMoveInput(glm::vec2 input) override;
    void SetJumpInput(bool pressed) override;

    const std::string& OwnerId() const { return _ownerId; }
    void SetOwnerId(std::string owner) { _ownerId = std::move(owner); }
    bool HasOwner() const { return !_ownerId.empty(); }
    bool IsSaddled() const { return (AdditionalData()[0] & Saddled) != 0; }
    int Tamper() const { return AdditionalData()[1]; }
    void SetTamper(int percent);
    Mount& Ride() { return _ride; }

  private:
    const std::vector<std::int32_t>& AdditionalData() const { return *SharedAdditionalData(); }
    using LivingCreature::AdditionalData;
    void RideUpdate();
    float RunSpeedUp() override;

    Mount _ride;
    std::string _ownerId;
    glm::vec2 _input{0, 0};
};

}  // namespace vm
