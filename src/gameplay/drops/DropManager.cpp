/*
 * Loot requests become stacks here, stacks become dropped items, and the items stay in one locked
 * list until they are removed. A block's loot passes through DropBlockLoot, MayDrop, the DropSet
 * and DropItem, which moves to the main thread before it calls the virtual Drop, so a role can
 * replace that last step alone. Ticks, block changes and player moves are handed on by walking a
 * Snapshot of the list. When an item reports MovementFinished, players are tested for pick-up and
 * StackItems merges its neighbours. The derived constructors decide whether Subscribe connects
 * these events.
 */
#include "gameplay/drops/DropManager.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/events/EventManager.h"
#include "core/helpers/Conversions.h"
#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "net/multiplayer/ItemNetworkBehaviour.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace vm {

DropManagerBase::DropManagerBase(World& world, StageEvents* stageEvents, DropSet dropSet)
    : _world(world), _stageEvents(stageEvents), _dropSet(std::move(dropSet)) {}

DropManagerBase::~DropManagerBase() = default;

// Ticks and block changes are not connected yet: they wait for the world-built event, as player
// moves wait for the first registration. With null `events` the player part is left out and the
// rest still works.
void DropManagerBase::Subscribe(EventManager* events) {
    _worldConnections.push_back(_world.AddStartWorldBuilded([this] { OnStartWorldBuilded(); }));
    if (events != nullptr) {
        _events = events;
        _playerRegistered = events->PlayerRegistered.Subscribe(
            [this](const std::shared_ptr<IPlayer>&) { OnPlayerRegistered(); });
    }
}

void DropManagerBase::OnPlayerRegistered() {
    // Once, at the first player: every move of any player into another cell then runs the pick-up
    // test of every item. The hub's subscriptions end with the game.
    if (_events == nullptr || _playerMoved.Connected()) return;
    _playerMoved = _events->PlayerMoved.Subscribe(
        [this](PlayerBase& player, Vector3i cell) { OnPlayerPositionChanged(player, cell); });
}

void DropManagerBase::ListenToWashedAway(EventManager& events) {
    _worldConnections.push_back(events.NonSolidBlockDestroyedByWater.Subscribe(
        [this](Vector3i worldPos, const BlockData& oldBlock, bool drop) {
            // A cell whose chunk is not loaded yields nothing, since there is no chunk for the
            // item to lie in.
            if (!drop || _world.GetChunk(worldPos.x, worldPos.z) == nullptr) return;
            DropBlockLoot(worldPos, oldBlock, nullptr);
        }));
}

void DropManagerBase::OnStartWorldBuilded() {
    // A second world-built event would otherwise subscribe again, and each item would then age
    // twice per tick.
    if (_ticking) return;  // once per game
    _ticking = true;
    if (_stageEvents != nullptr)
        _worldConnections.push_back(
            _stageEvents->OnTick.Subscribe([this](std::int64_t tick) { OnTicked(tick); }));
    _worldConnections.push_back(_world.AddBlockChanged(
        [this](Chunk& chunk, const std::vector<Vector3i>& positions, const std::vector<BlockData>& oldCells,
               const std::vector<BlockData>& newCells) {
            OnBlockChanged(&chunk, positions, oldCells, newCells);
        }));
}

// This also drops the world-built and washed-away connections, which share the list. `_ticking`
// stays true, so OnStartWorldBuilded cannot connect them again on this manager.
void DropManagerBase::OnServiceLocatorEjectedGame() {
    _worldConnections.clear();
}

// On the main thread the action has finished when this returns; from a worker it may still be
// waiting. Actions must therefore capture by value whatever the caller owns.
void DropManagerBase::OnMainThread(std::function<void()> action) {
    ThreadProcessor& threads = ThreadProcessor::Instance();
    if (threads.IsMainThread()) {
        action();
    } else {
        threads.AddTask(std::move(action), Priority::MainThread);
    }
}

// Only the id Flowing_Lava is refused; any other block, solid ones included, passes.
bool DropManagerBase::CanBeInPos(const Vector3i& wp) {
    return BlockHelper::GetBlockData(wp).GetItemId() != ItemId::Flowing_Lava;
}

void DropManagerBase::DropItem(const Vector3i& dropPos, const ItemPtr& item) {
    if (!item) return;
    OnMainThread([this, dropPos, item] {
        if (!CanBeInPos(dropPos)) return;
        Drop(Utils::ToV3(dropPos), *item);
    });
}

void DropManagerBase::DropItem(const Vector3i& dropPos, ItemId itemId, std::uint8_t decorId, bool isblock,
                               bool silkTouch, const IPlayer* player, std::uint8_t additioanlData) {
    // The loot is worked out on the calling thread, while `player` is still valid; the queued
    // action carries the finished stacks and never the player pointer.
    std::vector<ItemPtr> loot = _dropSet.GetDrop(itemId, decorId, isblock, silkTouch, player, additioanlData);
    if (loot.empty()) return;
    OnMainThread([this, dropPos, loot = std::move(loot)] {
        for (const ItemPtr& stack : loot) {
            // The cell is tested again for each stack, at the time of the drop and not of the
            // request, because a queued action may run after the block has changed.
            if (CanBeInPos(dropPos)) Drop(Utils::ToV3(dropPos), *stack);
        }
    });
}

void DropManagerBase::DropItem(const Vector3i& dropPos, EntityId entityId, const IPlayer* player,
                               std::uint8_t decorId, bool isBurning) {
    std::vector<ItemPtr> loot = _dropSet.GetDrop(entityId, player, decorId, isBurning);
    if (loot.empty()) return;
    OnMainThread([this, dropPos, loot = std::move(loot)] {
        for (const ItemPtr& stack : loot) {
            if (CanBeInPos(dropPos)) Drop(Utils::ToV3(dropPos), *stack);
        }
    });
}

bool DropManagerBase::MayDrop(const BlockData& block, const IPlayer* player) {
    // What the hand holds decides whether the block yields anything at all.
    const ItemPtr held = player ? player->ItemInHand() : nullptr;
    // No player and an empty hand give the same answer: all three values are None, and CanDrop
    // judges the block by that.
    const ToolType tool = held ? held->ItemProperties().Tool().ToolType : ToolType::None;
    const WeaponType weapon = held ? held->ItemProperties().Weapon().WeaponType : WeaponType::None;
    const ItemMaterial material = held ? held->ItemProperties().ItemMaterial() : ItemMaterial::None;
    return block.GetBlock().CanDrop(tool, weapon, material);
}

void DropManagerBase::DropBlockLoot(const Vector3i& cell, const BlockData& block, const IPlayer* player) {
    if (!MayDrop(block, player)) return;
    const Block& kind = block.GetBlock();
    // The call is virtual, so a role that overrides DropItem with an empty body also drops nothing
    // from here.
    DropItem(cell, block.GetItemId(), block.DecorId(), true, kind.SilkTouch(), player,
             block.AdditionalData());
}

DropableItemPtr DropManagerBase::Drop(glm::vec3 position, const Item& item) {
    auto dropped = std::make_shared<DropableItem>(position, item, 0);
    // Listing comes first because AddItem connects MovementFinished; an item that came to rest
    // during Drop would otherwise go unheard and never be merged.
    AddItem(dropped);
    dropped->Drop(true);
    return dropped;
}

void DropManagerBase::Drop(glm::vec3, const DropableItemPtr& dropableItem) {
    if (dropableItem) AddItem(dropableItem);
}

void DropManagerBase::RegisterExistingItem(const DropableItemPtr& dropableItem, bool drop) {
    if (!dropableItem) return;
    AddItem(dropableItem);
    if (drop) dropableItem->Drop(false);
}

void DropManagerBase::DisposeItem(DropableItem& dropableItem) {
    RemoveItem(dropableItem);
}

// Call it once per item: there is no test for duplicates, and RemoveItem takes out a single entry.
// The lock covers only `_items`; the connection map is changed outside it and relies on the main
// thread.
void DropManagerBase::AddItem(const DropableItemPtr& item) {
    DropableItem* raw = item.get();
    _movementConnections[raw] =
        item->MovementFinished.Subscribe([this](DropableItem& i) { OnMovementFinished(i); });
    std::lock_guard lock(_itemsLock);
    _items.push_back(item);
}

void DropManagerBase::RemoveItem(DropableItem& item) {
    _movementConnections.erase(&item);
    // Locals are destroyed in reverse order, so declaring this before the lock is what lets the
    // mutex go first.
    DropableItemPtr removed;  // released outside the lock: its last owner may be this list
    std::lock_guard lock(_itemsLock);
    auto it = std::find_if(_items.begin(), _items.end(),
                           [&](const DropableItemPtr& p) { return p.get() == &item; });
    if (it != _items.end()) {
        removed = std::move(*it);
        _items.erase(it);
    }
}

// The copied pointers keep each item alive during a walk, and the walk holds no lock. That matters
// because `_itemsLock` is not recursive: an item that led to RemoveItem from inside a locked walk
// would deadlock.
std::vector<DropableItemPtr> DropManagerBase::Snapshot() const {
    std::lock_guard lock(_itemsLock);
    return _items;
}

std::vector<DropableItemPtr> DropManagerBase::Items() const {
    return Snapshot();
}

std::size_t DropManagerBase::ItemCount() const {
    std::lock_guard lock(_itemsLock);
    return _items.size();
}

std::vector<IPlayer*> DropManagerBase::Players() const {
    // Calling an empty std::function throws, so without a source there are simply no players.
    return _players ? _players() : std::vector<IPlayer*>{};
}

void DropManagerBase::OnTicked(std::int64_t tick) {
    for (const DropableItemPtr& item : Snapshot()) item->OnTick(tick);
}

void DropManagerBase::OnBlockChanged(Chunk* chunk, const std::vector<Vector3i>& positions,
                                     const std::vector<BlockData>& oldCells,
                                     const std::vector<BlockData>& newCells) {
    if (chunk == nullptr) return;
    for (const DropableItemPtr& item : Snapshot())
        item->OnBlockChanged(*chunk, positions, oldCells, newCells);
}

void DropManagerBase::OnPlayerPositionChanged(IPlayer& player, const Vector3i& current) {
    if (!player.IsReady() || player.IsDead()) return;
    for (const DropableItemPtr& item : Snapshot()) item->OnPlayerPositionChanged(player, current);
}

void DropManagerBase::OnMovementFinished(DropableItem& item) {
    // A pick-up or merge may take the item off the list, so this reference keeps it alive until
    // the loop ends.
    auto keep = item.shared_from_this();
    for (IPlayer* player : Players()) {
        if (!item.CheckIfCanPickup(*player, player->Position())) StackItems(item);
    }
}

// Neighbours are absorbed whole or not at all, against a count that grows during the walk. With a
// maximum of 64 and 40 in this stack, a neighbour of 20 gives 60, one of 10 is passed over since
// 70 is too many, and a later one of 4 still fits.
void DropManagerBase::StackItems(DropableItem& dropableItem) {
    std::vector<DropableItemPtr> merged;
    for (const DropableItemPtr& other : Snapshot()) {
        if (other.get() == &dropableItem) continue;
        const glm::vec3 d = other->ItemPosition() - dropableItem.ItemPosition();
        // The squared distance is compared, which needs no root: an offset of (0.6, 0, 0.6) gives
        // 0.72 and merges, (1, 0, 0.5) gives 1.25 and does not.
        if (glm::dot(d, d) > 1.0f) continue;
        if (other->ItemId() != dropableItem.ItemId() || other->DecorId() != dropableItem.DecorId()) continue;
        if (dropableItem.StackCount() + other->StackCount() > dropableItem.MaxStackCount()) continue;
        if (other->StackCount() < 1) continue;
        dropableItem.ChangeStackCount(dropableItem.StackCount() + other->StackCount());
        // A count of zero makes every later merge pass over this item, even if it is still listed.
        other->ChangeStackCount(0);
        merged.push_back(other);
    }
    for (const DropableItemPtr& item : merged) {
        // The chunk is read before Dispose, while the item is still in place; `merged` keeps the
        // item valid for the calls after it.
        Chunk* chunk = item->LiveChunk();
        item->Dispose();
        if (chunk != nullptr) {
            chunk->RemoveItem(*item);
            chunk->MarkAsChanged(true);
        }
    }
    // Told once, after all merges, so listeners see the final count only.
    if (!merged.empty()) OnStackCountChanged(dropableItem);
}

DropManagerClient::DropManagerClient(World& world, StageEvents* stageEvents, DropSet dropSet)
    : DropManagerBase(world, stageEvents, std::move(dropSet)) {
    Subscribe(world.Events());
}

// Subscribe is not called, so ticks, block changes and player moves are not connected to this
// manager.
DropManagerRemote::DropManagerRemote(World& world, StageEvents* stageEvents, DropSet dropSet)
    : DropManagerBase(world, stageEvents, std::move(dropSet)) {}

void DropManagerRemote::Drop(glm::vec3, const DropableItemPtr& dropableItem) {
    if (!dropableItem) return;
    AddItem(dropableItem);
    dropableItem->Drop(false);
}

ItemNetworkBehaviour* DropManagerBase::FindNetworkItem(std::int32_t networkId) const {
    for (ItemNetworkBehaviour* item : NetworkItems())
        if (item->NetworkId() == networkId) return item;
    return nullptr;
}

void DropManagerRemote::AddNetworkItem(ItemNetworkBehaviour& item) {
    const std::int32_t id = item.NetworkId();
    // Any entry with the same id goes first and the newcomer joins at the end: 4, 7, 9 with a new
    // 7 becomes 4, 9, 7. The listed pointers are read here, so an object must be removed before it
    // is destroyed.
    std::erase_if(_networkItems,
                  [id](const ItemNetworkBehaviour* listed) { return listed->NetworkId() == id; });
    _networkItems.push_back(&item);
}

void DropManagerRemote::RemoveNetworkItem(ItemNetworkBehaviour& item) {
    // Matching by address, not id, means a replaced copy that leaves late does not take its
    // successor with it.
    std::erase(_networkItems, &item);
}

}  // namespace vm
