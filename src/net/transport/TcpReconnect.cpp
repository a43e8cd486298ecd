/*
 * Builds and reads the length-prefixed frames of the reconnecting server, and runs the handshake
 * and event queue around them. A new socket goes through ReadHandshake first, which takes exactly
 * one frame and leaves later bytes in the socket. After that, received pieces go to a
 * PlainFrameReader, which keeps an unfinished frame between calls. Events wait in an OwnerQueue
 * until RaiseAll runs them on the calling thread.
 */
#include "net/transport/TcpReconnect.h"

#include "engine/base/Log.h"
#include "net/transport/NetworkPacker.h"

#include <algorithm>

namespace vm {
inline namespace TransportLayer {
namespace TcpIo {

Bytes PlainFrame(std::span<const std::uint8_t> data) {
    Bytes frame(4 + data.size());
    const auto n = static_cast<std::uint32_t>(data.size());
    // Low byte first, whatever the machine's byte order: a payload of 300 bytes gets the prefix 2C
    // 01 00 00.
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(data.begin(), data.end(), frame.begin() + 4);
    return frame;
}

Bytes IdBytes(ConnectionId id) {
    Bytes bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(id) >> (8 * i));
    return bytes;
}

// Needs at least 8 bytes, which the caller checks; further ones are ignored.
ConnectionId IdFrom(const Bytes& bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return static_cast<ConnectionId>(value);
}

std::int32_t LengthFrom(const std::array<std::uint8_t, 4>& bytes) {
    // The top byte is widened to unsigned before the shift, so a set high bit gives a negative
    // length: FF FF FF FF reads as -1.
    return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[3]) << 24));
}

bool PlainFrameReader::Read(std::span<const std::uint8_t> bytes, std::vector<Bytes>& messages) {
    _pending.insert(_pending.end(), bytes.begin(), bytes.end());
    std::size_t at = 0;
    while (_pending.size() - at >= 4) {
        std::array<std::uint8_t, 4> head{};
        std::copy_n(_pending.begin() + static_cast<std::ptrdiff_t>(at), 4, head.begin());
        const std::int32_t n = LengthFrom(head);
        // Checked before waiting for the payload, so a bad length cannot make the reader collect
        // bytes for it.
        if (n < 0 || static_cast<std::size_t>(n) > NetworkPacker::kMaxPayloadSize) {
            engine::LogError("Message corrupted: invalid size!");
            _pending.clear();
            return false;
        }
        // The payload is still incomplete: its prefix stays pending too and is read again next
        // time. With 10 bytes held and a length of 8, only 6 payload bytes are there.
        if (_pending.size() - at - 4 < static_cast<std::size_t>(n)) break;
        const auto begin = _pending.begin() + static_cast<std::ptrdiff_t>(at + 4);
        messages.emplace_back(begin, begin + n);
        at += 4 + static_cast<std::size_t>(n);
    }
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

void ReadHandshake(const std::shared_ptr<TcpSession>& s, std::function<void(std::optional<Bytes>)> done) {
    // Shared with the completion handler, because the buffer must outlive this call.
    auto head = std::make_shared<std::array<std::uint8_t, 4>>();
    asio::async_read(s->socket, asio::buffer(*head),
                     [s, head, done = std::move(done)](const boost::system::error_code& error, std::size_t) {
                         const std::int32_t n = error ? -1 : LengthFrom(*head);
                         if (n < 0 || n > kMaxHandshakeSize) {
                             done(std::nullopt);
                             return;
                         }
                         // A length of 0 is accepted and hands `done` an empty payload, which
                         // differs from nothing.
                         auto body = std::make_shared<Bytes>(static_cast<std::size_t>(n));
                         asio::async_read(s->socket, asio::buffer(*body),
                                          [body, done](const boost::system::error_code& e, std::size_t) {
                                              if (e) {
                                                  done(std::nullopt);
                                              } else {
                                                  done(std::move(*body));
                                              }
                                          });
                     });
}

void RaiseAll(OwnerQueue& queue) {
    queue.Drain([](const std::function<void()>& raise) { raise(); });
}

}  // namespace TcpIo
}  // namespace TransportLayer
}  // namespace vm
