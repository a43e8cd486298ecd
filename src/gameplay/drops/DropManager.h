#pragma once

#include "core/ItemId.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "entities/core/EntityId.h"
#include "gameplay/drops/DropSet.h"
#include "gameplay/drops/DropableItem.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vm {

class Chunk;
class EventManager;
class IPlayer;
class ItemNetworkBehaviour;
class PlayerNetworkBehaviour;
class StageEvents;
class World;
struct BlockData;

/// The one owner of the items that lie in the world: turns drop requests (a stack, a broken block's
/// loot, a killed creature's loot) into dropped items, lists them, ages them every tick, tells them of
/// block changes and player moves, and merges equal stacks that come to rest together. One per game,
/// in the variant of the network role; reached through the registry. Requests may come from any
/// thread: one from a worker is carried out on the main thread. Everything else runs on the main thread.
class DropManagerBase {
  public:
    /// The game's players, in registration order, as the pick-up test walks them.
    using PlayersSource = std::function<std::vector<IPlayer*>()>;

    virtual ~DropManagerBase();
    DropManagerBase(const DropManagerBase&) = delete;
    DropManagerBase& operator=(const DropManagerBase&) = delete;

    virtual void DisposeItem(DropableItem& dropableItem);
    /// A listed item stays with a new count: a merge took others into it, or a player took part of it.
    virtual void OnStackCountChanged(DropableItem&) {}
    /// Drops a stack at the cell; nothing when the cell holds lava.
    virtual void DropItem(const Vector3i& dropPos, const ItemPtr& item);
    /// Drops what a broken block yields.
    virtual void DropItem(const Vector3i& dropPos, ItemId itemId, std::uint8_t decorId, bool isblock,
                          bool silkTouch, const IPlayer* player, std::uint8_t additioanlData);
    /// Drops what a killed creature yields.
    virtual void DropItem(const Vector3i& dropPos, EntityId entityId, const IPlayer* player,
                          std::uint8_t decorId, bool isBurning);
    /// Lists an existing item without showing it (a joined client also drops it in place).
    virtual void Drop(glm::vec3 position, const DropableItemPtr& dropableItem);
    /// Lists an item that already exists (a loaded chunk's, a landed arrow) and, with `drop`, drops it.
    virtual void RegisterExistingItem(const DropableItemPtr& dropableItem, bool drop);
    /// A player has joined: the host tells it of every item that lies in the world; no one else has
    /// anything to tell.
    virtual void UpdateSyncVars(PlayerNetworkBehaviour&) {}
    /// The replicated item objects on this device: the host's in the order they were made, a joined
    /// device's copies in the order they arrived; none in single player.
    virtual std::vector<ItemNetworkBehaviour*> NetworkItems() const { return {}; }
    /// The first of `NetworkItems` with the network id, or none.
    ItemNetworkBehaviour* FindNetworkItem(std::int32_t networkId) const;

    /// What flowing liquids wash away drops as if no one had dug it.
    void ListenToWashedAway(EventManager& events);
    /// A removed block's loot, when the hand of the player (none: the world removed it) may harvest it.
    void DropBlockLoot(const Vector3i& cell, const BlockData& block, const IPlayer* player);
    /// Whether the block yields its loot to what the player holds (nothing held without a player).
    static bool MayDrop(const BlockData& block, const IPlayer* player);
    /// Makes, lists and drops a new item; main thread. On a host the item is shared with the players.
    virtual DropableItemPtr Drop(glm::vec3 position, const Item& item);
    void AddItem(const DropableItemPtr& item);
    void RemoveItem(DropableItem& item);
    /// False where the cell holds lava.
    static bool CanBeInPos(const Vector3i& wp);

    const DropSet& GetDropSet() const { return _dropSet; }
    /// A copy of the listed items.
    std::vector<DropableItemPtr> Items() const;
    std::size_t ItemCount() const;
    std::vector<IPlayer*> Players() const;
    void SetPlayersSource(PlayersSource players) { _players = std::move(players); }

    /// The world has first been built: items start to age and follow block changes.
    void OnStartWorldBuilded();
    /// The game's registry is going: ticks and block changes no longer reach the items.
    void OnServiceLocatorEjectedGame();
    /// A tick: ages the items.
    void OnTicked(std::int64_t tick);
    void OnBlockChanged(Chunk* chunk, const std::vector<Vector3i>& positions,
                        const std::vector<BlockData>& oldCells, const std::vector<BlockData>& newCells);
    void OnPlayerPositionChanged(IPlayer& player, const Vector3i& current);
    /// A player joined the game: from the first one on, the players' moves reach the items.
    void OnPlayerRegistered();

  protected:
    DropManagerBase(World& world, StageEvents* stageEvents, DropSet dropSet);
    /// Listens to the world, the tick and the players' moves.
    void Subscribe(EventManager* events);
    /// Runs `action` now on the main thread, or queues it there from another.
    void OnMainThread(std::function<void()> action);

    World& _world;
    StageEvents* _stageEvents;
    DropSet _dropSet;

  private:
    void OnMovementFinished(DropableItem& item);
    void StackItems(DropableItem& dropableItem);
    /// A snapshot to walk: items may leave the list while it is walked.
    std::vector<DropableItemPtr> Snapshot() const;

    mutable std::mutex _itemsLock;
    std::vector<DropableItemPtr> _items;
    std::unordered_map<const DropableItem*, engine::Connection> _movementConnections;
    std::vector<engine::Connection> _worldConnections;
    EventManager* _events = nullptr;
    engine::Connection _playerRegistered;
    engine::Connection _playerMoved;
    PlayersSource _players;
    bool _ticking = false;
};

/// Single player: every drop is made and handled here.
class DropManagerClient final : public DropManagerBase {
  public:
    DropManagerClient(World& world, StageEvents* stageEvents, DropSet dropSet = DropSet());
};

/// A player joined to a host: the host decides every drop; this only shows what the host replicates.
class DropManagerRemote final : public DropManagerBase {
  public:
    DropManagerRemote(World& world, StageEvents* stageEvents, DropSet dropSet = DropSet());
    DropableItemPtr Drop(glm::vec3, const Item&) override { return nullptr; }
    void DropItem(const Vector3i&, const ItemPtr&) override {}
    void DropItem(const Vector3i&, ItemId, std::uint8_t, bool, bool, const IPlayer*, std::uint8_t) override {}
    void DropItem(const Vector3i&, EntityId, const IPlayer*, std::uint8_t, bool) override {}
    void Drop(glm::vec3 position, const DropableItemPtr& dropableItem) override;
    void RegisterExistingItem(const DropableItemPtr&, bool) override {}

    /// The host's replicated items this device knows: a copy joins when it starts and leaves when it
    /// goes. A copy under the id of one listed before takes that one's place.
    void AddNetworkItem(ItemNetworkBehaviour& item);
    void RemoveNetworkItem(ItemNetworkBehaviour& item);
    std::vector<ItemNetworkBehaviour*> NetworkItems() const override { return _networkItems; }

  private:
    std::vector<ItemNetworkBehaviour*> _networkItems;  // main thread
};

}  // namespace vm
