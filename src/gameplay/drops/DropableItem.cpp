/*
 * Carries an item stack through its life in the world, from being dropped to being collected,
 * aging out or landing in a cell it may not occupy. Drop gives it a scene object, lists it in a
 * chunk and lets it settle; ticks, block changes and player movement drive it afterwards. Scene
 * objects and chunks are recycled by others, so the item keeps an id and a generation number and
 * checks them at each use. Glides run in the scene object and report back through callbacks that
 * hold weak references. Methods that may release the last owner first take a shared pointer to the
 * item.
 */
#include "gameplay/drops/DropableItem.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/RandomManager.h"
#include "core/helpers/Conversions.h"
#include "core/pool/PoolManager.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/ItemEntitySerializer.h"
#include "gameplay/drops/ItemGO.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <random>

namespace vm {

namespace {

std::unique_ptr<ItemProperties> CopyOf(const ItemProperties& properties) {
    return properties.Clone();
}

/// A uniform offset in [-0.5, 0.5], from one generator for all drops.
float RandomOffset() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (services != nullptr && services->RandomManager() != nullptr)
        return services->RandomManager()->NextFloat() - 0.5f;
    // The seed is fixed, so without a random manager the offsets repeat in the same order on each
    // run.
    static std::minstd_rand fallback(12345);
    return std::uniform_real_distribution<float>(-0.5f, 0.5f)(fallback);
}

DropManagerBase* Manager() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->DropManager() : nullptr;
}

glm::quat FromEuler(glm::vec3 degrees) {
    return glm::quat(glm::radians(degrees));
}

}  // namespace

// One mutex serves all items and is built on first use, so it does not depend on the order of
// static initialization. It is not recursive: code that holds it must not call the setters below,
// which lock it again.
std::mutex& DropableItem::StateLock() {
    static std::mutex lock;
    return lock;
}

DropableItem::DropableItem() = default;

DropableItem::DropableItem(glm::vec3 pos, const Item& item, std::int16_t age)
    // The stack is copied, its parts too: the source may go on changing in its owner's hands.
    : Item(item.StackCount(), item.ItemId(), item.DecorId(), item.IsBlock(), CopyOf(item.ItemProperties()),
           item.BurningTime(), item.MaxStackCount(), item.ExperienceCount(), 15, 15, item.ItemName()),
      _age(age),
      _position(pos) {
    // Only remembers the chunk. Listing the item there needs shared_from_this, which does not work
    // inside a constructor, so Drop does it.
    SetChunk(ChunkAt(Cell()));
}

DropableItem::DropableItem(glm::vec3 pos, glm::vec3 rot, glm::vec3 meshRot, bool onGround, const Item& item,
                           std::int16_t age)
    : DropableItem(pos, item, age) {
    _rotation = rot;
    _mesh_rotation = meshRot;
    _onGround = onGround;
}

DropableItem::~DropableItem() = default;

void DropableItem::Init(ItemCfg& i_cfg, std::optional<std::string> name, EnchantProperties enchantments,
                        const DropableItemCfg& d_cfg) {
    Item::Init(i_cfg, std::move(name), std::move(enchantments));
    _position = glm::vec3(d_cfg.pos_x, d_cfg.pos_y, d_cfg.pos_z);
    _rotation = glm::vec3(d_cfg.rot_x, d_cfg.rot_y, d_cfg.rot_z);
    _mesh_rotation = glm::vec3(d_cfg.mrot_x, d_cfg.mrot_y, d_cfg.mrot_z);
    _age = d_cfg.age;
    _onGround = d_cfg.on_ground != 0;
}

Vector3i DropableItem::Cell() const {
    return Utils::ToV3i(_position);
}

// A chunk marked as cached counts as absent, so callers get either a usable chunk or null.
Chunk* DropableItem::ChunkAt(const Vector3i& cell) {
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    if (world == nullptr) return nullptr;
    Chunk* chunk = world->GetChunk(BlockHelper::WorldToChunkPosition(cell));
    return chunk != nullptr && !chunk->IsCached() ? chunk : nullptr;
}

// The pointer alone proves nothing, because a chunk object can be reused for another column. An
// item that remembered generation 3 gets null once the chunk reports 4, even though the address is
// the same.
Chunk* DropableItem::LiveChunk() const {
    if (_chunk == nullptr || _chunk->IsCached() || _chunk->Generation() != _chunkGeneration) return nullptr;
    return _chunk;
}

// Pointer and generation have to change together; setting just one would make LiveChunk compare
// against the wrong chunk's number.
void DropableItem::SetChunk(Chunk* chunk) {
    _chunk = chunk;
    _chunkGeneration = chunk ? chunk->Generation() : 0;
}

// Resolves the id afresh on each call, so an object that was destroyed or went back to the pool
// yields null instead of a stale pointer. Callers must handle null at any time.
ItemGO* DropableItem::GetItemGO() const {
    if (!_itemGO) return nullptr;
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return nullptr;
    engine::SceneObject* object = services->GetStage().Resolve(_itemGO);
    ItemGO* go = object ? object->GetComponent<ItemGO>() : nullptr;
    return go != nullptr && !go->IsCached ? go : nullptr;
}

void DropableItem::SetItemGO(ItemGO* itemGO) {
    _itemGO = itemGO ? itemGO->Object().Id() : engine::ObjectId{};
}

// An object already held is reused, so a second Drop does not take another from the pool. If the
// pool gives none, the id is cleared and the item lives on undrawn.
ItemGO* DropableItem::TakeItemGO() {
    if (ItemGO* held = GetItemGO()) return held;
    IServiceLocator* services = ServiceLocator::Instance();
    IPoolManager* pools = services ? services->PoolManager() : nullptr;
    ItemGO* go = pools ? pools->GetItemGO() : nullptr;
    SetItemGO(go);
    return go;
}

void DropableItem::SetItemPosition(glm::vec3 position) {
    std::lock_guard lock(StateLock());
    _position = position;
}

void DropableItem::SetItemRotation(glm::vec3 rotation) {
    std::lock_guard lock(StateLock());
    _rotation = rotation;
}

void DropableItem::SetItemMeshRotation(glm::vec3 rotation) {
    std::lock_guard lock(StateLock());
    _mesh_rotation = rotation;
}

void DropableItem::SetOnGround(bool onGround) {
    std::lock_guard lock(StateLock());
    _onGround = onGround;
}

void DropableItem::ChangeStackCount(int count) {
    {
        // The inner block ends the lock before the chunk is called, since nothing else may be
        // taken while it is held.
        std::lock_guard lock(StateLock());
        SetStackCount(count);
    }
    if (Chunk* chunk = LiveChunk()) chunk->MarkAsChanged(true);
}

void DropableItem::Drop(bool randomPos) {
    // Lets an item that was disposed earlier be dropped, and later disposed, again.
    _disposed = false;
    ItemGO* go = TakeItemGO();
    if (randomPos) {
        glm::vec3 p = _position;
        p.x += RandomOffset();
        p.z += RandomOffset();
        SetItemPosition(p);
    }
    if (go != nullptr) {
        go->Object().GetTransform().SetLocalRotation(FromEuler(_rotation));
        go->MeshTr().SetLocalRotation(FromEuler(_mesh_rotation));
        if (ItemId() == ItemId::Arrow && !_onGround) go->MeshTr().SetLocalScale(glm::vec3(0.75f));
        go->Init(_position, *this, _onGround, false);
    }
    // A joined client stops here: it shows the item but neither lists it in a chunk nor searches
    // for ground.
    if (NetworkRole().IsJoinedClient()) return;
    // An item already listed in a live chunk (one loaded with it) keeps that chunk.
    Chunk* chunk = LiveChunk();
    if (chunk == nullptr || !chunk->HasItem(*this)) {
        chunk = ChunkAt(Cell());
        SetChunk(chunk);
    }
    // With no live chunk the item keeps its scene object but is in no list, and the ground search
    // would have no blocks to read.
    if (chunk == nullptr) return;
    if (!chunk->HasItem(*this)) chunk->AddItem(shared_from_this());
    // With the ground flag off the item stays where it was put, without a search for a collider.
    if (_onGround) {
        const BlockUnderData under = CheckBlockUnder(Cell());
        if (under.IsOk) MoveGO(under.Position);
    }
}

// Walks down from the item's cell, testing the block beneath each step. From y 12 with the first
// collider at 9 it tests 11, 10 and 9, and returns y 10, the cell on top of it. The item's
// position is set to that point at once, before a glide starts; x and z become the whole numbers
// of the cell.
DropableItem::BlockUnderData DropableItem::CheckBlockUnder(const Vector3i& blockPos) {
    Chunk* chunk = LiveChunk();
    if (chunk == nullptr) return {};
    // Outside the column the chunk reads void, a collider: the search ends at the bottom at the latest.
    for (int y = blockPos.y;; --y) {
        const Vector3i local = BlockHelper::WorldToBlockArrayPos(Vector3i(blockPos.x, y - 1, blockPos.z));
        if (chunk->GetBlock(local).GetBlock().IsCollider()) {
            const glm::vec3 rest(static_cast<float>(blockPos.x), static_cast<float>(y),
                                 static_cast<float>(blockPos.z));
            SetItemPosition(rest);
            return {true, rest};
        }
    }
}

void DropableItem::MoveGO(glm::vec3 target) {
    ItemGO* go = GetItemGO();
    if (go == nullptr) {
        // Nothing is drawn: the item is where it would come to rest.
        SetItemPosition(target);
        MovementFinished.Raise(*this);
        return;
    }
    // The callbacks hold the item weakly, so a glide still running neither keeps a removed item
    // alive nor calls into a destroyed one.
    std::weak_ptr<DropableItem> weak = weak_from_this();
    go->MoveTo(
        target,
        [weak] {
            if (auto self = weak.lock()) self->OnItemPositionChanged();
        },
        [weak] {
            if (auto self = weak.lock()) self->OnItemMovemenFinished();
        });
}

// Runs as the scene object moves: its place is copied back into the item first, so the reach test
// for each player uses the current position.
void DropableItem::OnItemPositionChanged() {
    ItemGO* go = GetItemGO();
    if (go == nullptr) return;
    SetItemPosition(go->Object().GetTransform().Position());
    DropManagerBase* manager = Manager();
    if (manager == nullptr) return;
    // A pickup inside the loop can remove the item from the manager and its chunk, which may be
    // its last owners.
    auto keep = shared_from_this();
    for (IPlayer* player : manager->Players()) CheckIfCanPickup(*player, player->Position());
}

void DropableItem::OnItemMovemenFinished() {
    // The final position is stored before the event, so listeners see where the item came to rest.
    if (ItemGO* go = GetItemGO()) SetItemPosition(go->Object().GetTransform().Position());
    auto keep = shared_from_this();
    MovementFinished.Raise(*this);
}

bool DropableItem::CheckIfCanPickup(IPlayer& player, glm::vec3 playerPos) {
    const glm::vec3 d = _position - playerPos;
    const float squared = glm::dot(d, d);
    // The limit applies to the squared distance, which avoids a square root: an offset of (2, 0,
    // 1) gives 5 and is in reach, (2, 1, 1) gives 6 and is not.
    if (squared > kPickupReachSquared) return false;
    // An orb always comes: the player's experience has no limit.
    auto* receiver = dynamic_cast<PlayerBase*>(&player);
    if (receiver == nullptr) return false;
    if (ItemId() != ItemId::XpOrb && Helper::CanSwapCount(*this, receiver->Backpack()) < 1) return false;
    const std::string playerId = player.PlayerId();
    std::weak_ptr<DropableItem> weak = weak_from_this();
    // The player is looked up again on arrival: it may have left the game during the glide.
    auto arrive = [weak, playerId] {
        auto self = weak.lock();
        DropManagerBase* manager = Manager();
        if (!self || manager == nullptr) return;
        for (IPlayer* p : manager->Players()) {
            auto* receiver = dynamic_cast<PlayerBase*>(p);
            if (receiver == nullptr || p->PlayerId() != playerId) continue;
            // The backpack takes what fits now; the rest stays where the glide left it.
            const int taken = receiver->PickUp(*self);
            if (taken > 0) self->Pickup(taken, playerId);
            return;
        }
    };
    ItemGO* go = GetItemGO();
    // Without a scene object there is nothing to glide, so the pickup happens within this call,
    // and the item may already be removed when it returns true.
    if (go == nullptr) {
        arrive();
        return true;
    }
    // The glide keeps the item's own height and moves only in x and z.
    go->MoveTo(glm::vec3(playerPos.x, _position.y, playerPos.z), {}, arrive);
    return true;
}

void DropableItem::OnPlayerPositionChanged(IPlayer& player, const Vector3i& cur) {
    CheckIfCanPickup(player, Utils::ToV3(cur));
}

// Listeners are told before the count changes, so they still see the whole stack. Taking 8 of 20
// leaves 12 and the manager is informed; taking all 20 leaves 0 and the item is removed.
void DropableItem::Pickup(int count, const std::string& playerId) {
    auto keep = shared_from_this();
    OnPickUp.Raise(*this, playerId);
    ChangeStackCount(StackCount() - count);
    if (StackCount() > 0) {
        if (DropManagerBase* manager = Manager()) manager->OnStackCountChanged(*this);
        return;
    }
    RemoveItem();
}

// The manager's hold and the chunk's hold both end here, so the caller must keep a shared pointer
// while it runs.
void DropableItem::RemoveItem() {
    Dispose();
    LeaveChunk();
}

void DropableItem::LeaveChunk() {
    if (Chunk* chunk = LiveChunk()) {
        chunk->RemoveItem(*this);
        // Marks the chunk so that it is saved again without the item.
        chunk->MarkAsChanged(true);
    }
}

void DropableItem::Dispose() {
    if (_disposed) return;
    // Set before calling out, so a nested Dispose returns at once.
    _disposed = true;
    auto keep = shared_from_this();
    if (DropManagerBase* manager = Manager()) manager->DisposeItem(*this);
    if (ItemGO* go = GetItemGO()) go->Dispose();
    // Forgotten at once: the pool may hand the object to another item.
    _itemGO = {};
}

void DropableItem::OnTick(std::int64_t) {
    auto keep = shared_from_this();
    {
        // The lock covers only the increment. It must be free again before RemoveItem, because it
        // also guards the chunk's item list.
        std::lock_guard lock(StateLock());
        ++_age;
    }
    // An item loaded with age 5999 reaches 6000 on its first tick and is removed then.
    if (_age >= kLifeTicks) {
        RemoveItem();
        return;
    }
    if (!DropManagerBase::CanBeInPos(Cell())) RemoveItem();
}

void DropableItem::OnBlockChanged(Chunk& chunk, const std::vector<Vector3i>& worldBlockPos,
                                  const std::vector<BlockData>& oldData,
                                  const std::vector<BlockData>& newData) {
    auto keep = shared_from_this();
    // The three lists are matched by index, so only the length they share is used. The loop also
    // stops as soon as one change has disposed of the item.
    const std::size_t n = std::min({worldBlockPos.size(), oldData.size(), newData.size()});
    for (std::size_t i = 0; i < n && !_disposed; ++i)
        OnSingleBlockChanged(chunk, worldBlockPos[i], newData[i]);
}

// Only two blocks matter: the item's own cell, where a new collider pushes it out, and the one
// directly below, where any change repeats the ground search. At y 10, with the block at 9 gone
// and the next collider at 6, the target is y 7. The search reads the chunk, so the change must
// already be in it.
void DropableItem::OnSingleBlockChanged(Chunk& chunk, const Vector3i& worldBlockPos,
                                        const BlockData& newData) {
    const Vector3i cell = Cell();
    if (worldBlockPos.x != cell.x || worldBlockPos.z != cell.z) return;
    glm::vec3 target;
    if (worldBlockPos.y == cell.y) {
        if (!newData.GetBlock().IsCollider()) return;
        const Vector3i free = BlockHelper::GetNearestEmptyBlock(chunk, worldBlockPos);
        // Walled in with no air near: it stays where it is rather than fly to the world's origin.
        if (free == Vector3i::Zero && worldBlockPos != Vector3i::Zero) return;
        target = Utils::ToV3(free);
    } else if (worldBlockPos.y == cell.y - 1) {
        const BlockUnderData under = CheckBlockUnder(cell);
        // The search fails only without a live chunk, and then there is no list to leave either,
        // so Dispose is enough.
        if (!under.IsOk) {
            Dispose();
            return;
        }
        target = under.Position;
    } else {
        return;
    }
    // Pushed into another column: it moves to that column's list, or it would be saved and unloaded
    // with the wrong chunk.
    const Vector3i newCell = Utils::ToV3i(target);
    if (BlockHelper::WorldToChunkPosition(newCell) != BlockHelper::WorldToChunkPosition(cell)) {
        if (Chunk* next = ChunkAt(newCell)) {
            // Must come before SetChunk, since it removes the item from whichever chunk is
            // remembered. If the new column has no live chunk, the item stays in its old list.
            LeaveChunk();
            SetChunk(next);
            next->AddItem(shared_from_this());
        }
    }
    // Stored before the glide begins, so the item's cell agrees with the chunk chosen above.
    SetItemPosition(target);
    MoveGO(target);
}

}  // namespace vm
