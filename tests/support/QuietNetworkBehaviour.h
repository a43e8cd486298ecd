#pragma once

#include "net/multiplayer/INetworkBehaviour.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vm::test {

/// A player's networked side that is no device's own and sends nothing: a test overrides the calls it
/// watches.
struct QuietNetworkBehaviour : INetworkBehaviour {
    bool IsLocal() const override { return false; }
    void SendCommandReady() override {}
    void SendCommandEat() override {}
    void SendCommandSelectHotbarSlot(int) override {}
    void SendCmdResurect(const glm::vec3&) override {}
    void SendChunk(const Chunk2i&, std::shared_ptr<const std::vector<std::uint8_t>>) override {}
    void SendDestroyChunk(const Vector2i&) override {}
    void DisconnectPlayer() override {}
    void WakeUpDisconnectedPlayer() override {}
};

}  // namespace vm::test
