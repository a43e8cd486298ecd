#pragma once

#include "engine/base/Event.h"
#include "engine/scene/ObjectId.h"
#include "gameplay/drops/DropManager.h"

#include <chrono>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vm {

class ItemNetworkBehaviour;
class PlayerNetworkBehaviour;

/// The host's drop manager: every item lying in the world is also a replicated item object, so that
/// every joined device shows it where the host has it. Items are made, picked up, merged and aged here
/// as alone; the objects are pooled, reused for the next drop under their network id and destroyed
/// after half a minute unused. A player who joins hears of every item lying there already. Drops and
/// registrations are carried out on the main thread; releases may come from any thread.
class DropManagerServer final : public DropManagerBase {
  public:
    /// Seconds a released item object waits for reuse before it is destroyed.
    static constexpr int INACTIVITY_TIME = 30;

    DropManagerServer(World& world, StageEvents* stageEvents, DropSet dropSet = DropSet());
    ~DropManagerServer() override;

    void DisposeItem(DropableItem& dropableItem) override;
    /// Every device is told the item again under its object's id, with its new count.
    void OnStackCountChanged(DropableItem& dropableItem) override;
    /// A new item, bound to a replicated object and announced.
    DropableItemPtr Drop(glm::vec3 position, const Item& item) override;
    /// Lists an item that an item object carries and drops it, a little off the place.
    void Drop(glm::vec3 position, const DropableItemPtr& dropableItem) override;
    void RegisterExistingItem(const DropableItemPtr& dropableItem, bool drop) override;

    /// A player has joined: every object is sent whole again, with what it carries.
    void UpdateSyncVars(PlayerNetworkBehaviour& player) override;
    /// For the item objects: lists the item and drops it.
    void AddAndDrop(const DropableItemPtr& item, bool randomPos);

    /// The replicated item objects, in the order they were made.
    std::vector<ItemNetworkBehaviour*> NetworkItems() const override;
    /// How many of them wait released for reuse.
    std::size_t ReleasedCount() const;
    /// Once a frame: the objects released more than `INACTIVITY_TIME` seconds ago are destroyed.
    void OnUpdate();
    /// Runs the pool's clean-up as if `now` were the time (the per-frame step uses the clock).
    void DestroyIdle(std::chrono::steady_clock::time_point now);

  private:
    ItemNetworkBehaviour* Resolve(engine::ObjectId id) const;
    /// A released object, or a new one; main thread, under the list's lock.
    /// A new dropped item of the stack at the position, shared through a free replicated item object
    /// (one made when none is free); without the network it only lies here.
    DropableItemPtr ServerDrop(glm::vec3 position, const Item& item);
    ItemNetworkBehaviour* GetNetworkItem();
    void OnDisabled(ItemNetworkBehaviour& item);
    /// The world goes: so do its item objects, on every device.
    void DestroyAll();

    // Held by binding and releasing; taken again when an item released while it is being dropped.
    mutable std::recursive_mutex _networkItemsLock;
    std::vector<engine::ObjectId> _networkItems;
    std::unordered_map<engine::ObjectId, std::chrono::steady_clock::time_point>
        _disabledItems;  // main thread
    std::unordered_map<engine::ObjectId, engine::Connection> _disabledHooks;
    engine::Connection _update;
    engine::Connection _destroying;
};

}  // namespace vm
