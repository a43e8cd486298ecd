// What the reconnecting TCP server and client share: their plain frame, the handshake that hands a
// client its id, and the queue of events they raise on the owner's poll. Only their sources include
// this.
#pragma once

#include "net/transport/ProviderQueue.h"
#include "net/transport/SocketProviders.h"
#include "net/transport/TcpSession.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vm {
inline namespace TransportLayer {
namespace TcpIo {

/// The longest handshake frame either side accepts; an id takes 8 bytes.
constexpr std::int32_t kMaxHandshakeSize = 64;
/// Pause between attempts while a client tries to come back, so a refused connect does not spin.
constexpr auto kReconnectRetry = std::chrono::milliseconds(50);

/// A plain frame: the payload length as a signed 32-bit little-endian number, then the payload.
Bytes PlainFrame(std::span<const std::uint8_t> data);
Bytes IdBytes(ConnectionId id);
ConnectionId IdFrom(const Bytes& bytes);
std::int32_t LengthFrom(const std::array<std::uint8_t, 4>& bytes);

/// Reassembles plain frames from the pieces a stream brings.
class PlainFrameReader {
  public:
    /// False when the stream cannot be read on (a negative or overlong length).
    bool Read(std::span<const std::uint8_t> bytes, std::vector<Bytes>& messages);
    void Reset() { _pending.clear(); }

  private:
    Bytes _pending;
};

/// Reads one handshake frame and hands its payload (or nothing, on a failure or an overlong
/// length) to `done`.
void ReadHandshake(const std::shared_ptr<TcpSession>& s, std::function<void(std::optional<Bytes>)> done);

/// The events of a reconnecting provider, each the call that raises it on the owner's poll.
using OwnerQueue = ProviderQueue<std::function<void()>>;
void RaiseAll(OwnerQueue& queue);

}  // namespace TcpIo
}  // namespace TransportLayer
}  // namespace vm
