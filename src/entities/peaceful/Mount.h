#pragma once

#include "entities/actions/CreatureAction.h"
#include "entities/core/ILivingCreature.h"
#include "entities/core/IVehicle.h"

#include <cmath>
#include <functional>
#include <limits>

namespace vm {

class LivingCreature;

/// What a mount keeps of its ride: the rider, when the current run started and whether it is at full
/// speed. The mount plays its riding behaviour while it has a rider; flowing water throws the rider off.
/// Main thread only.
class Mount {
  public:
    static constexpr float BurstSeconds = 5;
    static constexpr int BurstWear = 7;

    explicit Mount(LivingCreature& body) : _body(body) {}

    ILivingCreature* Rider() const { return _rider; }
    /// Seats a rider (unseating another) and starts the riding behaviour.
    void SetRider(ILivingCreature& rider);
    /// Unseats the rider and lets the mount plan again.
    void ResetRider();
    /// The rider has left the world.
    void ForgetRider(const ILivingCreature& gone);
    /// Starts timing a run at `now` seconds of game time.
    void StartRun(double now);
    /// The rider has stopped: the next run is timed afresh.
    void StopRun();
    bool IsRunTimed() const { return !std::isnan(_goStartTime); }
    /// The run's speed factor at `now`: rising from 1 to 1.5 over five seconds, then 2 (the burst, which
    /// wears the rider's held item once).
    float RunSpeedUp(double now);
    bool IsCrashed() const;
    /// The riding behaviour's tick: ends without a live rider, throws the rider off in flowing water.
    CreatureAction::TickResult RideTick();
    /// A mount in flowing water throws its rider off, whatever it is doing (heading for the shore, say).
    void ThrowOffInFlowingWater();
    /// Carries the rider half a block above `at`.
    void CarryRider(const glm::vec3& at);
    /// Plays the riding behaviour with the mount's own frame step.
    void PlayRideAction(std::function<void()> rideUpdate);

    /// Takes the rider off this mount (and only this one); what the mount keeps is left as it is.
    void Unseat(ILivingCreature& rider) const;

  private:
    IVehicle* Self() const;
    bool IsOn(const ILivingCreature& rider) const;

    LivingCreature& _body;
    ILivingCreature* _rider = nullptr;
    double _goStartTime = std::numeric_limits<double>::quiet_NaN();
    bool _burstMode = false;
};

}  // namespace vm
