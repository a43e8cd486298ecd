#pragma once

#include "core/math/Chunk2i.h"
#include "core/math/Vector2i.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vm {

/// The networked side of one player: what the host uses to reach that player's device. Implemented
/// by the networked player of the multiplayer layer. Main thread: the chunk sender reads a column on a
/// worker and hands it over here.
class INetworkBehaviour {
  public:
    virtual ~INetworkBehaviour() = default;
    /// Sends a column's stored bytes over the chunk channel. The bytes are shared by every recipient
    /// and never changed after the hand-over; the column's world is not carried.
    virtual void SendChunk(const Chunk2i& pos, std::shared_ptr<const std::vector<std::uint8_t>> bytes) = 0;
    /// Tells that player's device to drop a column that left its window.
    virtual void SendDestroyChunk(const Vector2i& pos) = 0;
    /// On the host: sends this player away.
    virtual void DisconnectPlayer() = 0;
};

}  // namespace vm
