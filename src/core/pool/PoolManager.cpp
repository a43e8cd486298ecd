/*
 * Keeps one table entry per pool type and works out render capacities. Lookups copy an entry under
 * a shared lock, so its pool outlives a replacement by Store, which locks exclusively.
 */
#include "core/pool/PoolManager.h"

namespace vm {

void PoolBase::ResizePoolByFactor(int factor) {
    std::lock_guard lock(_mutex);
    // Takes effect at the next put; free objects already above a lowered limit stay cached.
    _factor = factor;
}

int PoolBase::Factor() const {
    std::lock_guard lock(_mutex);
    return _factor;
}

RenderCapacities ComputeRenderCapacities(int renderDistance, bool isHost, bool isRenderOff,
                                         int maxWorldSize) {
    if (isHost) {
        if (isRenderOff) return {0, 0};
        return {maxWorldSize * maxWorldSize * 8, maxWorldSize * (maxWorldSize + 2)};
    }
    // For example, a distance of 10 gives 800 and 120.
    return {renderDistance * renderDistance * 8, renderDistance * renderDistance + 2 * renderDistance};
}

void PoolManager::ResizePoolsByFactor(int players) {
    std::type_index type = typeid(void);
    {
        // This lock must end before FindEntry takes it again, since one thread may not lock a
        // shared_mutex twice.
        std::shared_lock lock(_poolsMutex);
        type = _factorPool;
    }
    if (auto entry = FindEntry(type)) entry->pool->ResizePoolByFactor(players);
}

std::optional<PoolManager::Entry> PoolManager::FindEntry(std::type_index type) const {
    std::shared_lock lock(_poolsMutex);
    for (const auto& entry : _pools) {
        if (entry.type == type) return entry;
    }
    return std::nullopt;
}

void PoolManager::Store(std::type_index type, std::string name, std::shared_ptr<PoolBase> pool,
                        PoolReturn route) {
    std::unique_lock lock(_poolsMutex);
    for (auto& entry : _pools) {
        if (entry.type == type) {
            // Overwritten in place, so the build order holds.
            entry = Entry{type, std::move(name), std::move(pool), route};
            return;
        }
    }
    _pools.push_back(Entry{type, std::move(name), std::move(pool), route});
}

}  // namespace vm
