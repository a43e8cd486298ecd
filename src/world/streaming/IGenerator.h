#pragma once

#include "core/math/Chunk2i.h"
#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

#include <cstdint>
#include <vector>

namespace vm {

struct StreamingView;

/// The chunk streamer as the rest of the game asks it: which columns to build or drop around a player.
/// The registry makes one per game in the variant of the network role; main thread, but for
/// `AddChunkToQueue`, which the network side may call.
class IGenerator {
  public:
    virtual ~IGenerator() = default;

    virtual void Init() = 0;
    /// Queues a load of a column from bytes the host sent.
    virtual void AddChunkToQueue(const StreamingView& player, const Chunk2i& chunkPos,
                                 std::vector<uint8_t> chunkData) = 0;
    /// Requests every column of the player's window.
    virtual void BuildWorld(const StreamingView& player) = 0;
    /// The window after the render distance changed.
    virtual void RebuildWorld(const StreamingView& player, bool increase) = 0;
    /// Requests the column line at x = xX around zZ.
    virtual void BuildZ(const StreamingView& player, int xX, int zZ) = 0;
    /// Removes the column line left behind by a step along x.
    virtual void DestroyZ(const StreamingView& player, int xX, int zZ, Direction dir) = 0;
    /// Requests the row at z = zZ around xX.
    virtual void BuildX(const StreamingView& player, int zZ, int xX) = 0;
    /// Requests the missing columns of an oval turned to the player's heading.
    virtual void BuildOval(const StreamingView& player, const Vector3i& newChunkPos) = 0;
    /// Removes the row left behind by a step along z.
    virtual void DestroyX(const StreamingView& player, int zZ, int xX, Direction dir) = 0;
    /// Queues the removal of one column.
    virtual void Destroy(const StreamingView& player, const Vector2i& chunkPos) = 0;
};

}  // namespace vm
