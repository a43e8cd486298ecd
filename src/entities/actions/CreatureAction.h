#pragma once

#include "core/math/Vector3i.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace vm {

class ILivingCreature;
class LivingCreature;

/// One behaviour of a creature: ticked at the game tick to decide, updated every frame to move and
/// turn. Instances are pooled per concrete type for the life of the process and reused; playing one
/// on a creature ends the creature's current one at once (`Exit`, then back to the pool with `Reset`).
/// Main thread only.
class CreatureAction {
  public:
    enum class TickResult : std::uint8_t { Yield = 0, Break = 1 };
    /// How many evaluations in the same cell make a moving creature stuck (see `StuckTest`).
    static constexpr int StuckLimit = 41;

    virtual ~CreatureAction() = default;

    /// An idle instance of T, or a new one.
    template <class T>
    static T* Get() {
        auto& stack = Stack(typeid(T));
        if (!stack.empty()) {
            CreatureAction* action = stack.back();
            stack.pop_back();
            return static_cast<T*>(action);
        }
        return static_cast<T*>(Keep(std::make_unique<T>()));
    }
    /// Back to its pool: forgets its creature and resets.
    static void Release(CreatureAction* action);

    /// Makes this the creature's active behaviour.
    void PlayOnCreature(LivingCreature& creature);
    LivingCreature* Creature() const { return _creature; }
    /// Counts the plays of this instance, so an answer meant for an earlier play is told apart.
    std::uint32_t PlayCount() const { return _playCount; }

    virtual std::string ToString() const = 0;
    virtual void Enter() {}
    virtual void Update() {}
    virtual void Exit() {}
    virtual TickResult Tick() = 0;
    virtual void Reset() = 0;
    /// Debug drawing of what the action is after; none by default.
    virtual void DrawGizmo() {}

    /// How an action becomes a creature's active one: the creature class sets it once, since the
    /// creature's setter of its active action is its own.
    using AttachHook = void (*)(LivingCreature& creature, CreatureAction* action);
    struct Internal {
        static void Attach(AttachHook hook) { _attach = hook; }
    };

  protected:
    /// Makes `action` (none: no action) the creature's active one through the creature's hook.
    static void AttachTo(LivingCreature& creature, CreatureAction* action) { _attach(creature, action); }

    /// The shared stuck test: true when the creature stood in the same cell for `limit` evaluations.
    bool StuckTest(Vector3i& previous, int& count, int limit) const;
    /// A swimmer out of water dies at once (100500 of suffocation); true while it is in water.
    bool CheckFishInWater() const;
    /// Resets the creature's remembered distance when it is a swimmer, so it turns towards a new point.
    void ResetFishDistance() const;

    LivingCreature* _creature = nullptr;

  private:
    static inline AttachHook _attach = nullptr;
    static std::vector<CreatureAction*>& Stack(std::type_index type);
    static CreatureAction* Keep(std::unique_ptr<CreatureAction> action);
    std::uint32_t _playCount = 0;
};

/// A behaviour made of two callbacks (a creeper's fuse): the tick answers what its callback answers.
class DelegateCreatureAction final : public CreatureAction {
  public:
    void Play(LivingCreature& creature, std::function<TickResult()> tick, std::function<void()> update);
    std::string ToString() const override { return "DelegateCreatureAction"; }
    void Update() override {
        if (_updateCallback) _updateCallback();
    }
    TickResult Tick() override { return _tickCallback ? _tickCallback() : TickResult::Break; }
    void Reset() override {
        _tickCallback = nullptr;
        _updateCallback = nullptr;
    }

  private:
    std::function<TickResult()> _tickCallback;
    std::function<void()> _updateCallback;
};

/// Standing still for good.
class IdleCreatureAction final : public CreatureAction {
  public:
    void Play(LivingCreature& creature) { PlayOnCreature(creature); }
    std::string ToString() const override { return "IdleCreatureAction"; }
    void Update() override;
    TickResult Tick() override { return TickResult::Yield; }
    void Reset() override {}
};

/// The movement target of a behaviour that moves: the destination (`FinalPosition`), the points of the
/// last route and the one being walked to. It asks the pathfinder without blocking the tick; an answer
/// arrives on the main thread at a later tick. Empty answers are asked again, six in a row at most, after
/// which the creature steers straight at the last destination. Every action keeps its block for life, and
/// an answer meant for an earlier request or an earlier play of the action is dropped, so a late route never
/// steers a creature the action no longer holds. Main thread only.
class CreatureActionPathBlock {
  public:
    static constexpr std::uint16_t NoPathPoint = 0xFFFF;
    static constexpr int MaxFailedPaths = 6;

    explicit CreatureActionPathBlock(const CreatureAction& owner) : _owner(owner) { _path.reserve(10); }
    CreatureActionPathBlock(const CreatureActionPathBlock&) = delete;
    CreatureActionPathBlock& operator=(const CreatureActionPathBlock&) = delete;

    bool WaitingForPath() const { return _waitingForPath; }
    int CurrentPathPoint() const { return _currentPathPoint; }
    const Vector3i& FinalPosition() const { return _finalPosition; }
    const std::vector<Vector3i>& Path() const { return _path; }
    int FailedPathCount() const { return _failedPathCount; }

    /// A walking route to `target`, or with no target a route to a goal the pathfinder picks nearby.
    void CreateNewPathAsync(LivingCreature& creature, ILivingCreature* target);
    /// A swimming route: to the water at or below `target`, or to a water goal the pathfinder picks.
    void CreateNewFishPathAsync(LivingCreature& creature, ILivingCreature* target);
    /// A random reachable cell near the creature, chosen at once (its own cell when none is found).
    void CreateNewRandomNearTarget(LivingCreature& creature);
    /// A goal nearby to set off for: one the pathfinder picks and knows to be reachable (`findPath`,
    /// found in the background), else a random cell near the creature at once.
    void CreateNewNearbyGoal(LivingCreature& creature, bool findPath);
    /// Steer straight at `cell`.
    void SetOnePointPath(LivingCreature& creature, const Vector3i& cell);

    /// An answer of a pathfinder-chosen goal.
    void OnPathCreated(const Vector3i& destination, std::vector<Vector3i> points, bool isFish);
    void OnCalcPathFinished(const Vector3i& destination, std::vector<Vector3i> points, bool isFish,
                            ILivingCreature* target);
    /// The cell to steer to now: the next route point, passed once the creature has covered 80 % of the
    /// segment towards it; the destination when there are no points left.
    Vector3i GetFollowPoint();

  private:
    /// Forgets the route and any request in flight.
    void StartRequest(LivingCreature& creature);
    /// Whether an answer to the request numbered `request`, made in play `play`, may still be applied.
    bool Accepts(std::uint32_t request, std::uint32_t play);

    const CreatureAction& _owner;
    bool _waitingForPath = false;
    std::uint8_t _failedPathCount = 0;
    std::uint16_t _currentPathPoint = NoPathPoint;
    Vector3i _finalPosition;
    LivingCreature* _creature = nullptr;
    std::vector<Vector3i> _path;
    std::uint32_t _request = 0;
};

}  // namespace vm
