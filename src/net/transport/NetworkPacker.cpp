/*
 * Builds frames for sending and recovers messages from received bytes, which may be cut at
 * arbitrary points. `Deserialize` loops over `ReadSequence`, which stores bytes in `_buffer` until
 * the stop sequence appears, then applies the check byte and length tests and resets for the next
 * frame. An unfinished frame stays in `_buffer` between calls, so bytes must be fed in stream
 * order. The typed packer reuses this path with a header of 5 instead of 4 and splits off the type
 * byte afterwards.
 */
#include "net/transport/NetworkPacker.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vm {
inline namespace TransportLayer {
namespace {

/// A reassembly buffer above this is given back once its frame is done, so that one large message
/// does not pin its memory for the life of the connection.
constexpr std::size_t kKeptCapacity = 64 * 1024;
/// The first step of a reassembly buffer: one receive's worth.
constexpr std::size_t kFirstCapacity = 256;

}  // namespace

// For the payload 01 02 03 the frame has 17 bytes: 03 00 00 00, the payload, the check byte at
// index 7, (1 + 175) * 3 % 255 = 18, and the stop bytes from index 8.
std::vector<std::uint8_t> NetworkPacker::Serialize(std::span<const std::uint8_t> data) {
    if (data.empty()) throw std::invalid_argument("Can't serialize empty tcp message!");
    if (data.size() > kMaxPayloadSize) {
        throw std::length_error("A message of " + std::to_string(data.size()) +
                                " bytes does not fit a frame of at most " + std::to_string(kMaxFrameSize) +
                                " bytes");
    }
    const std::size_t n = data.size();
    std::vector<std::uint8_t> frame(n + kFrameOverhead);
    const auto length = static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
    std::memcpy(frame.data() + 4, data.data(), n);
    frame[4 + n] = CheckByte(data.front(), data.back());
    std::copy(kStopSequence.begin(), kStopSequence.end(), frame.begin() + static_cast<std::ptrdiff_t>(5 + n));
    return frame;
}

// The least count, the header plus ten bytes, also keeps the subtractions here and in `CheckCrc`
// and `CheckSize` from reaching before the buffer; both run only after this returned true.
bool NetworkPacker::IsStopSequence() const {
    const std::size_t c = _bufferCount;
    return c >= _header + 10 &&
           std::equal(kStopSequence.begin(), kStopSequence.end(),
                      _buffer.begin() + static_cast<std::ptrdiff_t>(c - kStopSequence.size()));
}

// Counted from the end, nine stop bytes come last, the check byte is at c - 10 and the last
// payload byte at c - 11. Starting at `_header` leaves the type byte out.
bool NetworkPacker::CheckCrc() const {
    const std::size_t c = _bufferCount;
    return _buffer[c - 10] == CheckByte(_buffer[_header], _buffer[c - 11]);
}

bool NetworkPacker::CheckSize() const {
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= static_cast<std::uint32_t>(_buffer[i]) << (8 * i);
    // The sum is taken in 64 bits, so a negative length cannot wrap round to a matching count.
    const auto length = static_cast<std::int64_t>(static_cast<std::int32_t>(raw));
    return length + static_cast<std::int64_t>(_header + 10) == static_cast<std::int64_t>(_bufferCount);
}

void NetworkPacker::Reset() {
    _bufferCount = 0;
    // Swapping with an empty vector releases the memory, which `clear` would not. A smaller buffer
    // keeps its size and is overwritten from index 0.
    if (_buffer.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(_buffer);
}

NetworkPacker::ReadSequenceResult NetworkPacker::ReadSequence(std::span<const std::uint8_t> bytes,
                                                              std::size_t offset) {
    ReadSequenceResult result;
    for (std::size_t i = offset; i < bytes.size(); ++i) {
        // Tested before storing, so a frame of exactly the limit can still complete; only one byte
        // more is refused.
        if (_bufferCount == kMaxFrameSize) {
            engine::LogError("Message refused: a frame is longer than {} bytes", kMaxFrameSize);
            Reset();
            result.Offset = i;
            result.Overflowed = true;
            return result;
        }
        // Sizes run 256, 512, 1024 and so on, with the last step cut to the limit.
        if (_bufferCount == _buffer.size())
            _buffer.resize(std::min(kMaxFrameSize, std::max(kFirstCapacity, 2 * _buffer.size())));
        _buffer[_bufferCount++] = bytes[i];
        // Every stop sequence ends in FB, so the full test runs only on that byte.
        if (bytes[i] != kStopSequence.back() || !IsStopSequence()) continue;
        result.Offset = i + 1;
        if (!CheckCrc()) {
            engine::LogError("Message corrupted: crc mismatch!");
        } else if (!CheckSize()) {
            engine::LogError("Message corrupted: invalid size!");
        } else {
            result.IsCompleted = true;
            // Starts at 4 whatever the header, so a typed frame keeps its type byte in front for
            // `NetworkPackerExt::Deserialize`.
            result.Message.assign(_buffer.begin() + 4,
                                  _buffer.begin() + static_cast<std::ptrdiff_t>(_bufferCount - 10));
        }
        // Needed after damaged frames too: the next frame has to start at index 0.
        Reset();
        return result;
    }
    result.Offset = bytes.size();
    return result;
}

bool NetworkPacker::Deserialize(std::span<const std::uint8_t> bytes,
                                std::vector<std::vector<std::uint8_t>>& messages) {
    std::size_t position = 0;
    // Without an overflow each scan consumes at least one byte, so the loop ends. A damaged frame
    // adds nothing and scanning goes on behind it.
    while (position < bytes.size()) {
        ReadSequenceResult result = ReadSequence(bytes, position);
        if (result.Overflowed) return false;
        position = result.Offset;
        if (result.IsCompleted) messages.push_back(std::move(result.Message));
    }
    return true;
}

std::vector<std::uint8_t> NetworkPackerExt::Serialize(std::uint8_t type, std::span<const std::uint8_t> data) {
    // One byte tighter than the plain limit, because the type byte is inserted after the plain
    // packer has made its own check.
    if (data.size() > kMaxPayloadSize) {
        throw std::length_error("A message of " + std::to_string(data.size()) +
                                " bytes does not fit a frame of at most " +
                                std::to_string(NetworkPacker::kMaxFrameSize) + " bytes");
    }
    std::vector<std::uint8_t> frame = NetworkPacker::Serialize(data);
    // The length and check byte are already written and stay right, as neither covers the type.
    frame.insert(frame.begin() + 4, type);
    return frame;
}

bool NetworkPackerExt::Deserialize(std::span<const std::uint8_t> bytes, std::vector<TcpMessage>& messages) {
    std::vector<std::vector<std::uint8_t>> typed;
    const bool intact = _packer.Deserialize(bytes, typed);
    for (auto& message : typed) {
        // The reader hands back everything after the length: the type byte, then the payload.
        TcpMessage& added = messages.emplace_back();
        // Never empty: with a header of 5, a frame ends at 15 bytes or more, which leaves at least
        // the type byte.
        added.MessageType = message.front();
        added.RawMessage.assign(message.begin() + 1, message.end());
    }
    // Messages completed before an overflow are handed over even when this is false.
    return intact;
}

}  // namespace TransportLayer
}  // namespace vm
