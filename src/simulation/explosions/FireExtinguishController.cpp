/*
 * Keeps a list of burning cells and, on rainy ticks divisible by ten, rolls a chance for each cell
 * the rain reaches, then turns the cells that go out to air. Cells enter through AddFireToProcess,
 * directly or from the early list that Init drains, and leave through RemoveFireFromProcess.
 * OnTick works on a copy of the list and writes the result back one chunk at a time. The list and
 * its index by position must change together under the lock.
 */
#include "simulation/explosions/FireExtinguishController.h"

#include <algorithm>
#include <map>

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/stage/StageEvents.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

FireExtinguishController::FireExtinguishController(World& world, StageEvents* stage, RandomManager& random,
                                                   std::function<bool()> isRaining,
                                                   std::function<bool(const Vector3i&)> underRain)
    : _world(world),
      _stage(stage),
      _random(random),
      _isRaining(std::move(isRaining)),
      _underRain(std::move(underRain)) {}

void FireExtinguishController::Init() {
    if (_stage != nullptr) _tick = _stage->OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
    // Swapped out under the lock and added after its release: AddFireToProcess takes the same
    // non-recursive mutex, so calling it with the lock held would deadlock.
    std::vector<Vector3i> early;
    {
        std::lock_guard lock(_lock);
        early.swap(_earlyAddedBlocks);
    }
    for (const Vector3i& wp : early) AddFireToProcess(wp);
}

void FireExtinguishController::UnInit() {
    _tick.Disconnect();
}

void FireExtinguishController::DeserializeFireToProcess(const Vector3i& wp) {
    std::lock_guard lock(_lock);
    if (std::find(_earlyAddedBlocks.begin(), _earlyAddedBlocks.end(), wp) == _earlyAddedBlocks.end())
        _earlyAddedBlocks.push_back(wp);
}

void FireExtinguishController::AddFireToProcess(const Vector3i& wp) {
    if (wp.y < 0 || wp.y >= Chunk::SIZE_Y) return;
    const Chunk* chunk = _world.GetChunk(wp.x, wp.z);
    if (chunk == nullptr || chunk->WorldPos().Dimension == DimensionType::Nether) return;  // no rain below
    const BlockData cell = _world.GetBlock(wp);
    std::lock_guard lock(_lock);
    // A cell already watched keeps its first entry, and with it the age recorded then.
    if (_index.contains(wp)) return;
    _index[wp] = _fires.size();
    _fires.push_back({cell, wp});
}

void FireExtinguishController::RemoveFireFromProcess(const Vector3i& wp) {
    std::lock_guard lock(_lock);
    auto it = _index.find(wp);
    if (it == _index.end()) return;
    const std::size_t at = it->second;
    _index.erase(it);
    _fires.erase(_fires.begin() + static_cast<std::ptrdiff_t>(at));
    // Erasing shifts the later fires down by one, so their stored places must follow: with fires
    // at 0, 1 and 2, removing 1 makes the last one entry 1.
    for (auto& [pos, i] : _index) {
        if (i > at) --i;
    }
}

std::size_t FireExtinguishController::WatchedCount() const {
    std::lock_guard lock(_lock);
    return _fires.size();
}

void FireExtinguishController::OnTick(std::int64_t tickCount) {
    if (tickCount % 10 != 0 || !_isRaining || !_isRaining()) return;
    std::vector<BlockInfo> fires;
    {
        std::lock_guard lock(_lock);
        // Copied so that the rain test runs without the lock.
        fires = _fires;
    }
    if (fires.empty() || !_underRain) return;
    for (const BlockInfo& fire : fires) {
        if (!_underRain(fire.DataPosition)) continue;
        const float r = _random.NextFloat();
        // Age 5 gives (20 + 3 * 5) / 100 = 0.35, so a roll of 0.3 puts the fire out and 0.4 does
        // not.
        if (r < static_cast<float>(_rainExtinguishingConst +
                                   _rainExtinguishingMult * fire.Data.AdditionalData()) /
                    100.0f)
            _blocksToUpdate.push_back(fire.DataPosition);
    }
    if (_blocksToUpdate.empty()) return;
    // Written chunk by chunk in the order of their first fire, each column looked up again by position.
    std::vector<std::pair<int, int>> order;
    std::map<std::pair<int, int>, std::vector<Vector3i>> byChunk;
    for (const Vector3i& wp : _blocksToUpdate) {
        RemoveFireFromProcess(wp);
        // Clearing the low four bits gives the chunk's corner, also below zero: x = -1 gives -16,
        // and its local x, -1 & 15, is 15.
        const std::pair<int, int> key{wp.x & ~15, wp.z & ~15};
        auto [it, added] = byChunk.try_emplace(key);
        if (added) order.push_back(key);
        it->second.push_back(wp);
    }
    for (const auto& key : order) {
        Chunk* chunk = _world.GetChunk(key.first, key.second);
        if (chunk == nullptr || chunk->IsCached()) continue;
        std::vector<Vector3i> local, world;
        for (const Vector3i& wp : byChunk[key]) {
            // A fire that went some other way meanwhile leaves whatever the cell holds now alone.
            if (chunk->GetBlock(wp.x & 15, wp.y, wp.z & 15).GetItemId() != ItemId::Fire) continue;
            local.push_back({wp.x & 15, wp.y, wp.z & 15});
            world.push_back(wp);
        }
        if (local.empty()) continue;
        std::vector<BlockData> air = GetNewBlocks(static_cast<int>(local.size()));
        std::vector<BlockData> old(local.size(), BlockDatas::FireBlock);
        // This write still needs `air`, so the list is moved into the event only afterwards.
        chunk->SetBlock(local, air, true);
        _world.RiseOnBlockChanged(*chunk, std::move(world), std::move(old), std::move(air));
    }
    _blocksToUpdate.clear();
}

std::vector<BlockData> FireExtinguishController::GetNewBlocks(int count) {
    return std::vector<BlockData>(static_cast<std::size_t>(std::max(0, count)), BlockDatas::AirBlock);
}

}  // namespace vm
