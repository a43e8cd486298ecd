#pragma once

#include "net/transport/NetworkPacker.h"
#include "net/transport/SocketProviders.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace vm {
inline namespace TransportLayer {

/// The record of one open TCP connection: its frame reader, the complete messages its receives have
/// brought and not yet handed on, and the buffer every receive fills. A receive completion hands the
/// bytes it got to `AppendData`, then takes `ExtractData` while `CheckEndMessage` holds, and only
/// then posts the next receive; so one completion at a time uses a record and it needs no lock.
/// The socket itself stays beside the record in the provider's io session, the one place that knows
/// the socket library. `PackMessage` keeps no state and may run on any thread.
class TcpConnection {
  public:
    /// The size of one receive; a longer frame simply takes several.
    static constexpr std::size_t BufferSize = 256;

    explicit TcpConnection(vm::ConnectionId id) : ConnectionId(id) {}

    /// The frame of `message` (empty throws "Can't serialize empty tcp message!").
    static std::vector<std::uint8_t> PackMessage(std::span<const std::uint8_t> message) {
        return NetworkPacker::Serialize(message);
    }
    /// Reads the first `length` bytes of `data` and queues every message they complete, in order.
    /// False when a frame outgrew the reader's limit (logged): the stream cannot be read on after it.
    bool AppendData(std::span<const std::uint8_t> data, std::size_t length);
    bool CheckEndMessage() const { return !_messages.empty(); }
    /// The oldest complete message; only while `CheckEndMessage` holds.
    std::vector<std::uint8_t> ExtractData();

    /// Bytes of the unfinished frame held, and the memory held for them.
    std::size_t BufferedCount() const { return _packer.BufferedCount(); }
    std::size_t BufferCapacity() const { return _packer.BufferCapacity(); }

    vm::ConnectionId ConnectionId;
    std::array<std::uint8_t, BufferSize> Buffer{};

  private:
    NetworkPacker _packer;
    std::deque<std::vector<std::uint8_t>> _messages;
};

/// `TcpConnection` over the typed frame of `NetworkPackerExt`: its messages carry a type byte.
class TcpConnectionExt {
  public:
    static constexpr std::size_t BufferSize = TcpConnection::BufferSize;

    explicit TcpConnectionExt(vm::ConnectionId id) : ConnectionId(id) {}

    static std::vector<std::uint8_t> PackMessage(std::uint8_t type, std::span<const std::uint8_t> message) {
        return NetworkPackerExt::Serialize(type, message);
    }
    bool AppendData(std::span<const std::uint8_t> data, std::size_t length);
    bool CheckEndMessage() const { return !_messages.empty(); }
    TcpMessage ExtractData();

    std::size_t BufferedCount() const { return _packer.BufferedCount(); }
    std::size_t BufferCapacity() const { return _packer.BufferCapacity(); }

    vm::ConnectionId ConnectionId;
    std::array<std::uint8_t, BufferSize> Buffer{};

  private:
    NetworkPackerExt _packer;
    std::deque<TcpMessage> _messages;
};

}  // namespace TransportLayer
}  // namespace vm
