#pragma once

namespace vm {

/// A liquid's flow as the world's whole save sees it.
class ILiquidFlow {
  public:
    virtual ~ILiquidFlow() = default;
    /// Runs the flow until it rests, so that the saved world holds its liquid still.
    virtual void UpdateBeforeExit() = 0;
};

/// The random ticks of one build, as the world sees them.
class IRandomTicks {
  public:
    virtual ~IRandomTicks() = default;
    /// Stops following the tick: no pass is queued from then on.
    virtual void Unsubscribe() = 0;
};

/// The rules the world sets running each time it counts as built around the player: the water and lava
/// flows and the random ticks. The game makes them; the world asks for them where it runs its own rules
/// (single player and a host), never on a joined client, which follows its host. Main thread.
class IWorldSimulation {
  public:
    virtual ~IWorldSimulation() = default;
    struct FlowControllers {
        ILiquidFlow* Water = nullptr;
        ILiquidFlow* Lava = nullptr;
    };
    /// New water and lava flow controllers, in place of the previous build's; they live until the next
    /// build makes new ones or the game leaves the world.
    virtual FlowControllers CreateFlowControllers() = 0;
    /// A new random-tick manager, in place of the previous build's; it lives until the next build makes a
    /// new one or the game leaves the world.
    virtual IRandomTicks* CreateEvolutionManager() = 0;
    /// Falling blocks come to rest at once on the first support below them.
    virtual void FinishFalling() = 0;
};

}  // namespace vm
