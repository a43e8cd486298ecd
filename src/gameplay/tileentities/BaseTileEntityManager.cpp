/*
 * Keeps tile entities in a hash table by position, with a running number that restores
 * registration order, and relays their change reports to the world. Table access takes the lock,
 * and the add and remove hooks run under it so that a subclass index stays in step. Retiring
 * entities and reporting to the world happen after the lock is released.
 */
#include "gameplay/tileentities/BaseTileEntityManager.h"

#include "engine/base/Log.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>

namespace vm {

BaseTileEntityManager::~BaseTileEntityManager() = default;

bool BaseTileEntityManager::RegisterEntity(std::shared_ptr<ITileEntity> entity, const Vector3i& worldPos) {
    if (!entity) return false;
    std::lock_guard lock(_lock);
    // Checked before subscribing, so a refused entity never gets a connection to this registry.
    if (_entities.contains(worldPos)) return false;
    Entry entry;
    entry.entity = entity;
    // The hash table has no useful order, so enumeration sorts by this number; it is not reused
    // after a removal.
    entry.order = _nextOrder++;
    entry.change =
        entity->OnChange.Subscribe([this](const std::vector<Vector3i>& positions) { OnChange(positions); });
    _entities.emplace(worldPos, std::move(entry));
    OnAdded(entity);
    return true;
}

// The chunk is ignored here and the creating overload is called; BedManager overrides this to read
// the cell from the chunk.
bool BaseTileEntityManager::RegisterFromSave(Chunk& /*chunk*/, const Vector3i& worldPos) {
    return RegisterEntity(worldPos);
}

// GetEntity is virtual, so a subclass can accept a second cell, while Remove uses the entity's own
// position. The entity is returned without being retired.
std::shared_ptr<ITileEntity> BaseTileEntityManager::UnregisterEntity(const Vector3i& worldPos) {
    std::shared_ptr<ITileEntity> entity = GetEntity(worldPos);
    if (!entity) {
        engine::LogError("entity - потеряшка!!!");
        return nullptr;
    }
    Remove(entity);
    return entity;
}

bool BaseTileEntityManager::Remove(const std::shared_ptr<ITileEntity>& entity) {
    std::lock_guard lock(_lock);
    auto it = _entities.find(entity->WorldPos());
    // Another entity may have been registered at this position since the caller got its pointer;
    // comparing identity keeps that newer one in place.
    if (it == _entities.end() || it->second.entity != entity) return false;
    it->second.change.Disconnect();
    _entities.erase(it);
    OnRemoved(entity);
    return true;
}

void BaseTileEntityManager::UnregisterAllEntity() {
    std::vector<std::shared_ptr<ITileEntity>> gone = Entities();
    {
        std::lock_guard lock(_lock);
        for (auto& [pos, entry] : _entities) entry.change.Disconnect();
        _entities.clear();
        for (const auto& entity : gone) OnRemoved(entity);
    }
    // The copied pointers keep the entities alive after the table is cleared, so they can be
    // retired outside the lock.
    for (const auto& entity : gone) entity->Retire();
}

void BaseTileEntityManager::UnregisterEntitiesOnChunk(const Chunk2i& chunkPos) {
    std::vector<std::shared_ptr<ITileEntity>> gone = EntitiesOnChunk(chunkPos.Pos);
    if (gone.empty()) return;
    for (const auto& entity : gone) Remove(entity);
    // The job owns the entities until it runs. Without a world there is no queue, and the
    // farewells run at once on the calling thread.
    auto farewell = [this, gone = std::move(gone)] {
        for (const auto& entity : gone) OnUnloaded(entity);
    };
    if (_world != nullptr) {
        _world->QueueOnMainThread(std::move(farewell));
    } else {
        farewell();
    }
}

std::shared_ptr<ITileEntity> BaseTileEntityManager::GetEntity(const Vector3i& worldPos) const {
    return Find(worldPos);
}

std::shared_ptr<ITileEntity> BaseTileEntityManager::Find(const Vector3i& key) const {
    std::lock_guard lock(_lock);
    auto it = _entities.find(key);
    return it == _entities.end() ? nullptr : it->second.entity;
}

std::vector<std::shared_ptr<ITileEntity>> BaseTileEntityManager::Entities() const {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<ITileEntity>>> ordered;
    {
        std::lock_guard lock(_lock);
        ordered.reserve(_entities.size());
        for (const auto& [pos, entry] : _entities) ordered.emplace_back(entry.order, entry.entity);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<ITileEntity>> result;
    result.reserve(ordered.size());
    for (auto& [order, entity] : ordered) result.push_back(std::move(entity));
    return result;
}

// Walks the whole table, so the cost follows the total count and not the column's; `origin` must
// have the form WorldToChunkPosition returns.
std::vector<std::shared_ptr<ITileEntity>> BaseTileEntityManager::EntitiesOnChunk(
    const Vector2i& origin) const {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<ITileEntity>>> ordered;
    {
        std::lock_guard lock(_lock);
        for (const auto& [pos, entry] : _entities) {
            if (BlockHelper::WorldToChunkPosition(pos) == origin)
                ordered.emplace_back(entry.order, entry.entity);
        }
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<ITileEntity>> result;
    for (auto& [order, entity] : ordered) result.push_back(std::move(entity));
    return result;
}

std::size_t BaseTileEntityManager::Count() const {
    std::lock_guard lock(_lock);
    return _entities.size();
}

void BaseTileEntityManager::OnChange(const std::vector<Vector3i>& positions) {
    if (positions.empty() || _world == nullptr) return;
    // The first position picks the chunk for the whole report; if it is not loaded or is cached,
    // the report is dropped.
    Chunk* chunk = _world->GetChunk(positions.front().x, positions.front().z);
    if (chunk == nullptr || chunk->IsCached()) return;
    std::vector<BlockData> cells;
    cells.reserve(positions.size());
    for (const Vector3i& p : positions) cells.push_back(_world->GetBlock(p));
    chunk->MarkAsChanged(true);
    // The cells are passed as both old and new because the entity changed, not the block.
    _world->RiseOnBlockChanged(*chunk, positions, cells, cells);
}

}  // namespace vm
