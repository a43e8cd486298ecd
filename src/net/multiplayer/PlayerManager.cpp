/*
 * Keeps two pieces of shared state: the list of players, and the published view windows that chunk
 * sending works from. Lookups walk the list without a lock because it changes on the main thread
 * alone, while changes take `_snapshotMutex` so that Snapshot can copy it from another thread.
 * Added and Removed events are raised after that mutex is let go. The windows are never edited in
 * place: PublishChunkInterest swaps in a whole new list, and the chunk queries take the current
 * one once and finish on it.
 */
#include "net/multiplayer/PlayerManager.h"

#include "core/records/ServiceRecords.h"
#include "engine/base/Log.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "world/World.h"

#include <algorithm>

namespace vm {

std::vector<std::shared_ptr<IPlayer>> PlayerManager::GetPlayers() const {
    std::vector<std::shared_ptr<IPlayer>> players;
    players.reserve(_players.size());
    for (const auto& record : _players) players.push_back(record.Player);
    return players;
}

std::shared_ptr<IPlayer> PlayerManager::GetPlayer(const std::string& id) const {
    if (id.empty()) {
        if (!NetworkServiceLocator::I().IsMultiplayer()) {
            return _players.empty() ? nullptr : _players.front().Player;
        }
        // A multiplayer game's local player is known by its networked player; a host has none.
        for (const auto& record : _players) {
            if (record.NetworkPlayer != nullptr && record.NetworkPlayer->IsLocal()) return record.Player;
        }
        return nullptr;
    }
    const NetPlayer* record = GetNetPlayer(id);
    return record ? record->Player : nullptr;
}

// The pointer leads into the list's own storage, so it holds only until the next change: a
// push_back may move the records and an erase shifts those behind it. Use it at once and don't
// keep it.
const NetPlayer* PlayerManager::GetNetPlayer(const std::string& id) const {
    for (const auto& record : _players) {
        if (record.Id == id) return &record;
    }
    return nullptr;
}

std::vector<NetPlayer> PlayerManager::Snapshot() const {
    std::lock_guard lock(_snapshotMutex);
    return _players;
}

void PlayerManager::ClearPlayers() {
    std::lock_guard lock(_snapshotMutex);
    _players.clear();
}

void PlayerManager::AddPlayer(const NetPlayer& record) {
    bool found = false;
    std::unique_lock lock(_snapshotMutex);
    for (auto& stored : _players) {
        if (stored.Id == record.Id) {
            stored.IsConnected = record.IsConnected;
            stored.NetworkPlayer = record.NetworkPlayer;
            stored.Player = record.Player;
            found = true;
            break;
        }
    }
    if (!found) _players.push_back(record);
    // Released before the event because std::mutex is not recursive: a handler that called
    // Snapshot or changed the list on this thread would lock it a second time.
    lock.unlock();
    OnPlayerAdded.Raise(record);
}

void PlayerManager::RemovePlayer(const std::string& id) {
    for (auto it = _players.begin(); it != _players.end(); ++it) {
        if (it->Id == id) {
            // The record is taken out before the erase so that the handlers still have its id and
            // player once the list has dropped it. The erase invalidates `it`, hence the return
            // straight after the event.
            NetPlayer removed = std::move(*it);
            {
                std::lock_guard lock(_snapshotMutex);
                _players.erase(it);
            }
            OnPlayerRemoved.Raise(removed);
            return;
        }
    }
}

void PlayerManager::RemovePlayer(const NetPlayer* record) {
    for (auto it = _players.begin(); it != _players.end(); ++it) {
        // Matches by address, so a copy of a listed record, even with the same id, removes
        // nothing.
        if (&*it != record) continue;
        NetPlayer removed = std::move(*it);
        {
            std::lock_guard lock(_snapshotMutex);
            _players.erase(it);
        }
        OnPlayerRemoved.Raise(removed);
        return;
    }
}

void PlayerManager::SetOwner(const JavaPlayer& owner) {
    if (!NetworkServiceLocator::I().IsServer()) return;
    std::lock_guard lock(_snapshotMutex);
    for (auto& record : _players) {
        if (record.Id.empty() || record.Id == "0") {
            record.Id = owner.PublicKey;
            return;
        }
    }
}

std::vector<Chunk*> PlayerManager::GetPlayerChunks(const std::string& id, const World& world) const {
    std::vector<Chunk*> chunks;
    const auto windows = ChunkInterestSnapshot();
    const auto window = std::find_if(windows->begin(), windows->end(),
                                     [&id](const ChunkInterest& interest) { return interest.Id == id; });
    if (window == windows->end()) return chunks;
    // With a world size of 5, r is 2 and the square is 5 x 5 = 25 columns. Around a centre at x =
    // 160 it takes the columns at 128, 144, 160, 176 and 192.
    const int r = window->WorldSize / 2;
    chunks.reserve(static_cast<std::size_t>((2 * r + 1) * (2 * r + 1)));
    for (int dx = -r; dx <= r; ++dx) {
        for (int dz = -r; dz <= r; ++dz)
            chunks.push_back(
                world.GetChunk(window->CurrentPosChunk.x + 16 * dx, window->CurrentPosChunk.z + 16 * dz));
    }
    return chunks;
}

bool PlayerManager::IsInWindow(Vector2i center, int worldSize, Vector2i chunkPos) {
    // A size of 5 gives half = 32, so around a centre at x = 160 the positions from 128 to 192
    // pass. 208 is too far, and 170 fails because its distance of 10 is no multiple of 16. The
    // remainder test holds for negative distances too, as -32 % 16 is 0.
    const int half = ((worldSize - 1) / 2) * 16;
    const int dx = chunkPos.x - center.x;
    const int dz = chunkPos.z - center.z;
    return dx >= -half && dx <= half && dz >= -half && dz <= half && dx % 16 == 0 && dz % 16 == 0;
}

bool ChunkInterest::Holds(Vector2i chunkPos) const {
    return PlayerManager::IsInWindow(CurrentPosChunk, WorldSize, chunkPos);
}

void PlayerManager::PublishChunkInterest(std::vector<ChunkInterest> windows) {
    auto published = std::make_shared<const std::vector<ChunkInterest>>(std::move(windows));
    // The new list is built before the lock is taken, so readers wait for no more than a pointer
    // swap. A reader still holding the previous list keeps it alive through its own shared
    // pointer.
    std::lock_guard lock(_interestLock);
    _interest = std::move(published);
}

std::shared_ptr<const std::vector<ChunkInterest>> PlayerManager::ChunkInterestSnapshot() const {
    std::lock_guard lock(_interestLock);
    return _interest;
}

std::vector<ChunkInterest> PlayerManager::GetPlayersByChunkPos(Vector2i chunkPos) const {
    std::vector<ChunkInterest> found;
    // The snapshot is held for the whole loop: a range over a temporary's contents would let the
    // windows go while the loop still reads them, once the main thread publishes new ones.
    const auto windows = ChunkInterestSnapshot();
    for (const ChunkInterest& window : *windows) {
        if (window.Holds(chunkPos)) found.push_back(window);
    }
    return found;
}

std::vector<ChunkInterest> PlayerManager::GetPlayersByChunkPos2(Vector2i chunkPos) const {
    std::vector<ChunkInterest> found;
    const auto windows = ChunkInterestSnapshot();
    for (const ChunkInterest& window : *windows) {
        if (IsInWindow(window.NewChunkPos, window.WorldSize, chunkPos)) found.push_back(window);
    }
    return found;
}

bool PlayerManager::IsChunkNeeded(Vector2i chunkPos, const std::string& ignoreId) const {
    const auto windows = ChunkInterestSnapshot();
    for (const ChunkInterest& window : *windows) {
        if (window.Id == ignoreId) continue;
        const int half = ((window.WorldSize - 1) / 2) * 16;
        const Vector2i c = window.CurrentPosChunk;
        const int left = c.x - half, right = c.x + half, forward = c.z + half, backward = c.z - half;
        engine::LogInfo("Chunk pos {}, left {}, right {}, forward {}, backward {}", chunkPos.ToString(), left,
                        right, forward, backward);
        if (chunkPos.x >= left && chunkPos.x <= right && chunkPos.z >= backward && chunkPos.z <= forward)
            return true;
    }
    return false;
}

}  // namespace vm
