#pragma once

namespace vm {

/// The rules the world sets running each time it counts as built around the player: the water and lava
/// flows and the random ticks. The game makes them; the world asks for them where it runs its own rules
/// (single player and a host), never on a joined client, which follows its host. Main thread.
class IWorldSimulation {
  public:
    virtual ~IWorldSimulation() = default;
    /// New water and lava flow controllers, in place of the previous build's.
    virtual void CreateFlowControllers() = 0;
    /// A new random-tick manager; the previous build's stops first.
    virtual void CreateEvolutionManager() = 0;
};

}  // namespace vm
