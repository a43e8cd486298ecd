/*
 * Each drop on the host is bound to a networked carrier object, which comes from a pool of
 * released ones or is spawned. ServerDrop and RegisterExistingItem get a carrier from
 * GetNetworkItem and fall back to the base class when there is none. A carrier's Disabled event
 * leads to OnDisabled, which enters it in the pool with a time stamp; from there it is either
 * taken again or destroyed by DestroyIdle. Carriers are remembered by object id and looked up on
 * each use, so one that has vanished is skipped.
 */
#include "gameplay/drops/DropManagerServer.h"

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/ItemNetworkBehaviour.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "world/World.h"

#include <algorithm>

namespace vm {

DropManagerServer::DropManagerServer(World& world, StageEvents* stageEvents, DropSet dropSet)
    : DropManagerBase(world, stageEvents, std::move(dropSet)) {
    Subscribe(world.Events());
    if (stageEvents != nullptr) {
        _update = stageEvents->OnUpdate([this] { OnUpdate(); });
        _destroying = stageEvents->OnDestroying.Subscribe([this] { DestroyAll(); });
    }
}

DropManagerServer::~DropManagerServer() {
    // The callbacks are cut first so that neither can run on a half-destroyed manager. DestroyAll
    // may already have run from the stage event; it then finds empty lists and does nothing.
    _update.Disconnect();
    _destroying.Disconnect();
    DestroyAll();
}

ItemNetworkBehaviour* DropManagerServer::Resolve(engine::ObjectId id) const {
    rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
    // Null means no manager, an unknown id or an object of another type, so every caller tests the
    // result.
    return manager ? dynamic_cast<ItemNetworkBehaviour*>(manager->Resolve(id)) : nullptr;
}

std::vector<ItemNetworkBehaviour*> DropManagerServer::NetworkItems() const {
    std::lock_guard lock(_networkItemsLock);
    std::vector<ItemNetworkBehaviour*> items;
    for (engine::ObjectId id : _networkItems)
        if (ItemNetworkBehaviour* item = Resolve(id)) items.push_back(item);
    return items;
}

std::size_t DropManagerServer::ReleasedCount() const {
    // Counts pool entries, so a release still queued for the main thread is not included yet.
    return _disabledItems.size();
}

// The caller must hold `_networkItemsLock`. The earliest-made free carrier wins; a null result
// means that this device is not serving or that the spawn failed.
ItemNetworkBehaviour* DropManagerServer::GetNetworkItem() {
    for (engine::ObjectId id : _networkItems) {
        ItemNetworkBehaviour* item = Resolve(id);
        // A released object waits in the pool once its release has been entered there.
        if (item == nullptr || !item->IsReleased() || !_disabledItems.contains(id)) continue;
        // Leaving the pool before being handed out keeps the carrier from being chosen twice or
        // destroyed as idle while in use.
        _disabledItems.erase(id);
        item->SetReleased(false);
        return item;
    }
    rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
    ItemNetworkBehaviour* item =
        manager && manager->IsServer() ? manager->Spawn<ItemNetworkBehaviour>() : nullptr;
    if (item == nullptr) return nullptr;
    const engine::ObjectId id = item->Object().Id();
    _disabledHooks[id] =
        item->Disabled.Subscribe([this](ItemNetworkBehaviour& released) { OnDisabled(released); });
    _networkItems.push_back(id);
    return item;
}

DropableItemPtr DropManagerServer::Drop(glm::vec3 position, const Item& item) {
    return ServerDrop(position, item);
}

DropableItemPtr DropManagerServer::ServerDrop(glm::vec3 position, const Item& item) {
    // The lock stays held while the carrier is bound, so the list cannot change between choosing
    // and binding; code called from there may lock again because the mutex is recursive.
    std::lock_guard lock(_networkItemsLock);
    if (ItemNetworkBehaviour* carrier = GetNetworkItem())
        return carrier->InitNetworkItem(*this, position, item);
    // No object to share it through (the network is gone): it still lies here.
    return DropManagerBase::Drop(position, item);
}

void DropManagerServer::Drop(glm::vec3, const DropableItemPtr& dropableItem) {
    if (dropableItem) AddAndDrop(dropableItem, true);
}

void DropManagerServer::AddAndDrop(const DropableItemPtr& item, bool randomPos) {
    // Listed before it moves, so that its MovementFinished is already connected.
    AddItem(item);
    item->Drop(randomPos);
}

void DropManagerServer::RegisterExistingItem(const DropableItemPtr& dropableItem, bool drop) {
    if (!dropableItem) return;
    OnMainThread([this, dropableItem, drop] {
        std::lock_guard lock(_networkItemsLock);
        if (ItemNetworkBehaviour* carrier = GetNetworkItem()) {
            carrier->RegisterItem(*this, dropableItem, drop);
            return;
        }
        DropManagerBase::RegisterExistingItem(dropableItem, drop);
    });
}

void DropManagerServer::DisposeItem(DropableItem& dropableItem) {
    {
        std::lock_guard lock(_networkItemsLock);
        for (engine::ObjectId id : _networkItems) {
            ItemNetworkBehaviour* carrier = Resolve(id);
            if (carrier == nullptr || carrier->DropableItem().get() != &dropableItem) continue;
            carrier->DisposeNetworkItem();
            // A break and not a return: RemoveItem below must run for items with a carrier and for
            // those without.
            break;
        }
    }
    RemoveItem(dropableItem);
}

void DropManagerServer::OnStackCountChanged(DropableItem& dropableItem) {
    std::lock_guard lock(_networkItemsLock);
    for (engine::ObjectId id : _networkItems) {
        ItemNetworkBehaviour* carrier = Resolve(id);
        // Carriers are matched by the item's address. An item that has none ends the loop without
        // any announcement.
        if (carrier == nullptr || carrier->DropableItem().get() != &dropableItem) continue;
        carrier->AnnounceAgain();
        return;
    }
}

void DropManagerServer::OnDisabled(ItemNetworkBehaviour& item) {
    const engine::ObjectId id = item.Object().Id();
    // Chosen again only from the next main-thread step on.
    OnMainThread([this, id] {
        // Looked up again because a queued step may run late: the object may be gone or back in
        // use by then, and neither may enter the pool.
        ItemNetworkBehaviour* released = Resolve(id);
        if (released == nullptr || !released->IsReleased()) return;
        _disabledItems[id] = std::chrono::steady_clock::now();
    });
}

void DropManagerServer::OnUpdate() {
    DestroyIdle(std::chrono::steady_clock::now());
}

void DropManagerServer::DestroyIdle(std::chrono::steady_clock::time_point now) {
    std::vector<engine::ObjectId> idle;
    for (const auto& [id, since] : _disabledItems) {
        // The cast cuts to whole seconds, so 30.9 seconds counts as 30 and stays; the carrier goes
        // from 31 seconds on. Ids are gathered first because erasing inside this loop would
        // invalidate its iterator.
        if (std::chrono::duration_cast<std::chrono::seconds>(now - since).count() > INACTIVITY_TIME)
            idle.push_back(id);
    }
    rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
    for (engine::ObjectId id : idle) {
        // Pool entry, hook and list entry all go before the object does, so nothing can pick it or
        // hear its Disabled event during destruction.
        _disabledItems.erase(id);
        _disabledHooks.erase(id);
        {
            std::lock_guard lock(_networkItemsLock);
            std::erase(_networkItems, id);
        }
        if (ItemNetworkBehaviour* item = Resolve(id); item && manager && manager->IsServer())
            manager->DestroySpawnableObject(*item);
    }
}

void DropManagerServer::DestroyAll() {
    rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
    std::vector<engine::ObjectId> all;
    {
        std::lock_guard lock(_networkItemsLock);
        // The swap empties the list under the lock, and the objects are then destroyed without
        // holding it.
        all.swap(_networkItems);
    }
    _disabledItems.clear();
    _disabledHooks.clear();
    for (engine::ObjectId id : all) {
        if (ItemNetworkBehaviour* item = Resolve(id); item && manager && manager->IsServer())
            manager->DestroySpawnableObject(*item);
    }
}

void DropManagerServer::UpdateSyncVars(PlayerNetworkBehaviour& player) {
    std::lock_guard lock(_networkItemsLock);
    for (engine::ObjectId id : _networkItems) {
        ItemNetworkBehaviour* item = Resolve(id);
        // Released carriers are described too, since the loop skips only ids that no longer
        // resolve.
        if (item != nullptr) item->DescribeTo(player);
    }
}

}  // namespace vm
