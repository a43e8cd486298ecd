#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vm {

class Chunk;
class RedstoneManager;
class StageEvents;
class TileEntityManager;
class World;

/// What every signal component is made from: its manager, its block's position and cell.
struct RedstoneSettings {
    RedstoneManager* Manager = nullptr;
    Vector3i WorldPos;
    BlockData Block;
};

/// One block of the signal network. Power is the larger of the component's floor and one less than
/// its strongest horizontal neighbour; a change spreads depth first to the neighbours. Main thread.
class RedstoneComponent {
  public:
    explicit RedstoneComponent(const RedstoneSettings& settings);
    virtual ~RedstoneComponent() = default;
    RedstoneComponent(const RedstoneComponent&) = delete;
    RedstoneComponent& operator=(const RedstoneComponent&) = delete;

    /// A woken component updates on the signal tick.
    virtual void ProcessRedstoneTick(std::int64_t tick);
    /// Recomputes the level; true when it changed or on the first update.
    virtual bool SelfUpdate(std::int64_t tick, RedstoneComponent* source);
    virtual void PowerOn(std::int64_t tick);
    virtual void PowerOff(std::int64_t tick);
    virtual void Activate();
    virtual void Deactivate();
    virtual void PulseOn();
    virtual void PulseOff();
    /// Wakes the component for the next signal tick.
    virtual void Notify();
    /// Marks the component gone and wakes its neighbours.
    virtual void Remove();

    void RedstoneUpdate(std::int64_t tick, RedstoneComponent* source);
    /// Raises the level to `newLevel - 1` when that is higher; whether the level now differs from `old`.
    bool UpdatePowerLevel(int old, int newLevel);
    void PrintState(std::string_view message) const;
    /// Drops these from the neighbour list; they are about to be freed.
    void Forget(const std::vector<RedstoneComponent*>& gone);

    RedstoneManager& Manager() const { return *_manager; }
    const Vector3i& WorldPos() const { return _worldPos; }
    const BlockData& Block() const { return _block; }
    int PowerLevel() const { return _powerLevel; }
    int MinPowerLevel() const { return _minPowerLevel; }
    bool IsRemoved() const { return _isRemoved; }
    bool IsUpdated() const { return _isUpdated; }
    bool Inited() const { return _inited; }
    const std::vector<RedstoneComponent*>& Neighbours() const { return _neighbours; }

  protected:
    void FillNeighbours();
    static std::vector<Vector3i> GetNeighbourCoordinates();
    int _minPowerLevel = 0;

  private:
    RedstoneManager* _manager;
    std::vector<RedstoneComponent*> _neighbours;
    Vector3i _worldPos;
    BlockData _block;
    bool _inited = false;
    int _powerLevel = 0;
    bool _isRemoved = false;
    bool _isUpdated = false;
    std::int64_t _powerOnTick = 0;
    std::int64_t _powerOffTick = 0;
};

/// A source: a torch never falls below 15.
class PowerComponent final : public RedstoneComponent {
  public:
    explicit PowerComponent(const RedstoneSettings& settings);
};

/// A carrier: passes power on with one level less.
class TransmissionComponent final : public RedstoneComponent {
  public:
    using RedstoneComponent::RedstoneComponent;
};

/// A consumer of power.
class MechanismComponent : public RedstoneComponent {
  public:
    using RedstoneComponent::RedstoneComponent;
};

/// A wooden door that opens while powered and closes when its power ends.
class DoorMechanismComponent final : public MechanismComponent {
  public:
    using MechanismComponent::MechanismComponent;
    void PowerOn(std::int64_t tick) override;
    void PowerOff(std::int64_t tick) override;
    void Activate() override;
    void Deactivate() override;
};

/// Which component stands for a block.
class RedstoneSet {
  public:
    static std::unique_ptr<RedstoneComponent> GetRedstoneComponent(const RedstoneSettings& settings);
};

/// Keeps the signal network's components, follows block changes to add, wake and remove them, and runs
/// the network on every second game tick. Made by the game registry in every role; it listens only once
/// `OnServiceLocatorInjected` subscribes it, which the game does not do, so in play the network stays
/// idle and only a caller that drives `OnBlockChanged` and `OnTick` brings it to life. Main thread.
class RedstoneManager {
  public:
    explicit RedstoneManager(TileEntityManager* tiles = nullptr) : _tiles(tiles) {}
    ~RedstoneManager();
    RedstoneManager(const RedstoneManager&) = delete;
    RedstoneManager& operator=(const RedstoneManager&) = delete;

    /// Subscribes to the tick clock and the world's block changes.
    void OnServiceLocatorInjected(StageEvents& stage, World& world);
    void OnServiceLocatorEjectedGame();
    void OnBlockChanged(Chunk& chunk, const std::vector<Vector3i>& positions,
                        const std::vector<BlockData>& oldCells, const std::vector<BlockData>& newCells);
    /// The same notice without a chunk: the network reads only the positions and the cells.
    void OnBlockChanged(const std::vector<Vector3i>& positions, const std::vector<BlockData>& oldCells,
                        const std::vector<BlockData>& newCells);
    void OnTick(std::int64_t gameTick);
    /// For each offset in order, the first live component at `worldPos + offset`.
    std::vector<RedstoneComponent*> GetRedstoneNeighbours(const Vector3i& worldPos,
                                                          const std::vector<Vector3i>& offsets) const;
    static int GetBlockPower(const BlockData& cell);
    static bool IsRedstoneComponent(const BlockData& cell);
    void PrintState() const;

    /// The first live component at a position, or null.
    RedstoneComponent* At(const Vector3i& worldPos) const;
    std::size_t Count() const { return _components.size(); }
    TileEntityManager* Tiles() const { return _tiles; }

  private:
    void AddRedstoneComponent(const Vector3i& worldPos, const BlockData& cell);
    void RemoveRedstoneComponent(const Vector3i& worldPos);
    void UpdateRedstoneComponent(const Vector3i& worldPos);

    TileEntityManager* _tiles;
    std::vector<std::unique_ptr<RedstoneComponent>> _components;
    // Removed components stay reachable from their neighbours' lists until those next update.
    std::vector<std::unique_ptr<RedstoneComponent>> _removed;
    engine::Connection _tick;
    engine::Connection _blocks;
};

}  // namespace vm
