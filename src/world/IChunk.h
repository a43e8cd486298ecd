#pragma once

#include <array>
#include <span>

#include "core/math/Chunk2i.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

namespace vm::gen {
class Biome;
}

namespace vm {

class Chunk;
class Chunklet;
class RandomManager;

/// What the game's rules ask of a column of the world: where it lies, its biome, its heights and
/// chunklets, the wander targets of creatures standing in it, its neighbours, and that it has
/// changed.
class IChunk {
  public:
    virtual ~IChunk() = default;

    /// The column origin (x, z in blocks) and dimension.
    virtual Chunk2i WorldPos() const = 0;
    /// The population job the column was made with; none while pooled.
    virtual const gen::Biome* Biome() const = 0;
    /// The top height map by column (16 x + z): the highest collider, -1 where there is none.
    virtual std::array<int, 256> HeightMap() const = 0;
    /// The eight chunklets, bottom first.
    virtual std::span<const Chunklet, 8> Chunklets() const = 0;
    virtual bool GetNearRandomPosition(const Vector2i& pos, float maxDist, float minDist, Vector2i& newPos,
                                       RandomManager& random) const = 0;
    virtual bool FindPositionWithoutWater(Vector3i& pos, RandomManager& random) const = 0;
    virtual bool Check(const Vector2i& pos) const = 0;
    virtual Chunk* GetNeighbourChunk(const Vector2i& pos) const = 0;
    virtual void MarkAsChanged(bool priority) = 0;
};

}  // namespace vm
