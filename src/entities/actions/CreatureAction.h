#pragma once

#include "core/math/Vector3i.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace vm {

class LivingCreature;

/// One behaviour of a creature: ticked at the game tick to decide, updated every frame to move and
/// turn. Instances are pooled per concrete type for the life of the process and reused; playing one
/// on a creature ends the creature's current one at once (`Exit`, then back to the pool with `Reset`).
/// Main thread only.
class CreatureAction {
  public:
    enum class TickResult : std::uint8_t { Yield = 0, Break = 1 };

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

  protected:
    /// The shared stuck test: true when the creature stood in the same cell for `limit` evaluations.
    bool StuckTest(Vector3i& previous, int& count, int limit) const;

    LivingCreature* _creature = nullptr;

  private:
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

/// The destination a moving behaviour steers to. Land creatures steer straight at it.
class CreatureActionPathBlock {
  public:
    const Vector3i& FinalPosition() const { return _finalPosition; }
    bool WaitingForPath() const { return false; }
    /// A random reachable cell near the creature, chosen at once (its own cell when none is found).
    void CreateNewRandomNearTarget(LivingCreature& creature);
    void SetOnePointPath(const Vector3i& cell) { _finalPosition = cell; }

  private:
    Vector3i _finalPosition;
};

}  // namespace vm
