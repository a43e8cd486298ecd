#include "world/World.h"

#include <algorithm>

#include "blocks/BlockDatas.h"
#include "engine/base/Log.h"
#include "world/Chunk.h"

namespace vm {

World::World() = default;

World::~World() = default;

std::vector<Chunk*> World::GetAllChunks() const {
    std::lock_guard lock(_dictionaryLock);
    return _live;
}

BlockData World::GetBlock(const Vector3i& worldPos) const {
    if (worldPos.y < 0 || worldPos.y >= Chunk::SIZE_Y) return BlockDatas::VoidBlock;
    const Chunk* chunk = GetChunk(worldPos.x, worldPos.z);
    if (chunk == nullptr || chunk->IsCached()) return BlockDatas::VoidBlock;
    return chunk->GetBlock(worldPos.x & 15, worldPos.y, worldPos.z & 15);
}

Chunk& World::TakeChunk(const Chunk2i& pos) {
    Chunk* chunk = nullptr;
    {
        std::lock_guard lock(_poolLock);
        if (_freeChunks.empty()) {
            _chunkObjects.push_back(std::make_unique<Chunk>(*this));
            chunk = _chunkObjects.back().get();
        } else {
            chunk = _freeChunks.back();
            _freeChunks.pop_back();
        }
    }
    chunk->OnGetFromPool();
    chunk->Init(pos);
    return *chunk;
}

void World::ReturnChunk(Chunk& chunk) {
    chunk.SetIsCached(true);
    chunk.OnPutToPool();
    std::lock_guard lock(_poolLock);
    _freeChunks.push_back(&chunk);
}

bool World::Register(Chunk& chunk) {
    std::lock_guard lock(_dictionaryLock);
    const Vector2i o = chunk.Origin();
    if (_chunks.Find(o.x, o.z) != nullptr) return false;
    if (!_chunks.Insert(chunk)) {
        engine::LogError("!!! [World] - no room in the chunk dictionary for {}, {}", o.x, o.z);
        return false;
    }
    _live.push_back(&chunk);
    return true;
}

void World::Unregister(Chunk& chunk) {
    std::lock_guard lock(_dictionaryLock);
    _chunks.Remove(chunk);
    _live.erase(std::remove(_live.begin(), _live.end(), &chunk), _live.end());
}

void World::RequestChunkletMesh(Chunk& /*chunk*/, int /*chunkletIndex*/, bool /*onlyLight*/) {}

size_t World::ChunkObjectCount() const {
    std::lock_guard lock(_poolLock);
    return _chunkObjects.size();
}

}  // namespace vm
