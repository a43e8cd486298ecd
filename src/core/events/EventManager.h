#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DimensionType.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vm {

class Chunk;
class IPlayer;
class PlayerBase;
class PlayerController;
struct BlockData;

/// Delivers player registrations to every subscriber exactly once, in registration order, however
/// late it subscribes: a new subscriber first receives every player registered so far. Players are
/// held weakly; one that is gone is skipped. Handlers run under the registration lock, which is
/// re-entrant, so a handler may subscribe, unsubscribe or register another player. Any thread.
class PlayerRegisteredEvent {
  public:
    using Handler = std::function<void(const std::shared_ptr<IPlayer>&)>;

    PlayerRegisteredEvent() : _state(std::make_shared<State>()) {}
    [[nodiscard]] engine::Connection Subscribe(Handler handler);
    void Raise(const std::shared_ptr<IPlayer>& player);

  private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool alive = true;
    };
    struct State final : engine::detail::EventSlots {
        std::recursive_mutex mutex;
        std::deque<std::weak_ptr<IPlayer>>
            _playersToSend;  // registered, not yet delivered to served subscribers
        std::vector<std::weak_ptr<IPlayer>> _playersSent;
        std::vector<std::shared_ptr<Slot>> _playerRegistered;     // new subscribers
        std::vector<std::shared_ptr<Slot>> _oldPlayerRegistered;  // served subscribers
        std::uint64_t nextId = 0;
        bool delivering = false;

        void Remove(std::uint64_t id) override;
        void Deliver();
    };
    std::shared_ptr<State> _state;
};

/// The end of the world map's pre-generation, heard by late subscribers too: a handler that
/// subscribes after the end is called at once, and each handler is called exactly once. Handlers
/// run outside the lock, on the raising or subscribing thread. Any thread.
class WorldPreGenerationFinishedEvent {
  public:
    using Handler = std::function<void()>;

    WorldPreGenerationFinishedEvent() : _state(std::make_shared<State>()) {}
    /// The connection withdraws a handler that has not been called yet.
    [[nodiscard]] engine::Connection Subscribe(Handler handler);
    void Raise();

  private:
    struct Waiting {
        std::uint64_t id;
        Handler handler;
    };
    struct State final : engine::detail::EventSlots {
        std::mutex mutex;
        bool _isWorldGenerationFinished = false;           // set by the first raise, never cleared
        std::vector<Waiting> _worldPreGenerationFinished;  // the handlers not called yet
        std::uint64_t nextId = 0;

        void Remove(std::uint64_t id) override;
    };
    std::shared_ptr<State> _state;
};

/// The game's event hub: notifications that many services raise or hear without knowing each
/// other. One per game, made by the world scene's registration and dropped with it. Subscribing
/// and raising are safe from any thread; handlers run on the raising thread (chunk events often
/// come from workers).
class EventManager {
  public:
    /// A player's rounded position entered another cell (raised on the tick).
    engine::Event<PlayerBase&, Vector3i> PlayerMoved;
    /// The eighth chunklet render of a chunk completed.
    engine::Event<Chunk&> ChunkRendered;
    engine::Event<Chunk&> ChunkDisposed;
    /// A player's body started or stopped moving; nothing in the game listens to it yet.
    engine::Event<PlayerController&, bool> PlayerInMoving;
    engine::Event<> LightMultiplierChanged;
    /// A non-solid block was removed by a liquid, fire, decay or a placement: position, old cell,
    /// whether it drops.
    engine::Event<Vector3i, const BlockData&, bool> NonSolidBlockDestroyedByWater;
    /// The local player moved to the other world.
    engine::Event<IPlayer&, DimensionType> WorldTypeChanged;
    /// The world map is loaded or made; a late subscriber is called at once.
    WorldPreGenerationFinishedEvent WorldPreGenerationFinished;
    PlayerRegisteredEvent PlayerRegistered;

    void RaisePlayerMovedEvent(PlayerBase& player, Vector3i worldPos) { PlayerMoved.Raise(player, worldPos); }
    void RaiseChunkRendered(Chunk& chunk) { ChunkRendered.Raise(chunk); }
    void RaiseChunkDisposed(Chunk& chunk) { ChunkDisposed.Raise(chunk); }
    void RaisePlayerInMoving(PlayerController& player, bool isInMoving) {
        PlayerInMoving.Raise(player, isInMoving);
    }
    void RaiseLightMultiplierChanged() { LightMultiplierChanged.Raise(); }
    void RaiseNonSolidBlockDestroyedByWater(Vector3i worldPos, const BlockData& oldBlock, bool drop) {
        NonSolidBlockDestroyedByWater.Raise(worldPos, oldBlock, drop);
    }
    void RaiseWorldTypeChanged(IPlayer& player, DimensionType dimType) {
        WorldTypeChanged.Raise(player, dimType);
    }
    void RaiseWorldPreGenerationFinished() { WorldPreGenerationFinished.Raise(); }
    void RaisePlayerRegistered(const std::shared_ptr<IPlayer>& player) { PlayerRegistered.Raise(player); }
};

}  // namespace vm
