#include "world/Chunk.h"

#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/DropableItem.h"
#include "world/World.h"

#include <algorithm>

namespace vm {

void Chunk::AddItem(const std::shared_ptr<DropableItem>& item) {
    {
        std::lock_guard lock(DropableItem::StateLock());
        _chunkItems.push_back(item);
    }
    MarkAsChanged(true);
}

bool Chunk::RemoveItem(const DropableItem& item) {
    std::shared_ptr<DropableItem> removed;  // released outside the lock
    std::lock_guard lock(DropableItem::StateLock());
    auto it = std::find_if(_chunkItems.begin(), _chunkItems.end(),
                           [&](const std::shared_ptr<DropableItem>& p) { return p.get() == &item; });
    if (it == _chunkItems.end()) return false;
    removed = std::move(*it);
    _chunkItems.erase(it);
    return true;
}

bool Chunk::HasItem(const DropableItem& item) const {
    std::lock_guard lock(DropableItem::StateLock());
    return std::any_of(_chunkItems.begin(), _chunkItems.end(),
                       [&](const std::shared_ptr<DropableItem>& p) { return p.get() == &item; });
}

std::vector<std::shared_ptr<DropableItem>> Chunk::ChunkItems() const {
    std::lock_guard lock(DropableItem::StateLock());
    return _chunkItems;
}

void Chunk::VisitItems(const std::function<void(const DropableItem&)>& visit) const {
    std::lock_guard lock(DropableItem::StateLock());
    for (const auto& item : _chunkItems) visit(*item);
}

void Chunk::RestoreItems(std::vector<std::shared_ptr<DropableItem>> items) {
    if (items.empty()) return;
    {
        std::lock_guard lock(DropableItem::StateLock());
        _chunkItems.insert(_chunkItems.end(), items.begin(), items.end());
    }
    // The column joins the world after its load; by the time the main thread runs this it either
    // stands in the world or has gone back to the pool.
    const uint32_t generation = Generation();
    _world.QueueOnMainThread([this, generation, items = std::move(items)] {
        if (IsCached() || Generation() != generation) return;
        IServiceLocator* services = ServiceLocator::Instance();
        DropManagerBase* drops = services ? services->DropManager() : nullptr;
        if (drops == nullptr) return;
        for (const auto& item : items) {
            if (HasItem(*item)) drops->RegisterExistingItem(item, true);
        }
    });
}

void Chunk::DisposeItems() {
    std::vector<std::shared_ptr<DropableItem>> items;
    {
        std::lock_guard lock(DropableItem::StateLock());
        items.swap(_chunkItems);
    }
    if (items.empty() || NetworkRole().IsJoinedClient()) return;
    // Items and their scene objects belong to the main thread; the chunk object is reused meanwhile,
    // which is why the list was taken first.
    _world.QueueOnMainThread([items = std::move(items)] {
        for (const auto& item : items) item->Dispose();
    });
}

}  // namespace vm
