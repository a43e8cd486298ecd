#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vm {
inline namespace TransportLayer {

/// The TCP frame: a message as one stretch of a byte stream, and the reassembly of a stream back into
/// messages. A frame is the payload length (signed 32-bit little-endian, payload only), the payload
/// (at least one byte), a check byte ((first + 175) x last) mod 255 and the nine stop bytes
/// FF 07 FE 07 FD 07 FC 07 FB. There is no escaping: the reader ends a frame at the stop sequence
/// alone and uses the length and the check byte only to accept or drop what lies before it, so a
/// damaged frame costs itself and never the frames after it.
///
/// One packer per connection, used by one receiving thread at a time; `Serialize` keeps no state and
/// may run on any thread.
class NetworkPacker {
  public:
    /// The longest frame the reader reassembles (10 MiB), and so the longest payload a sender may send.
    static constexpr std::size_t kMaxFrameSize = 10'485'760;
    static constexpr std::size_t kFrameOverhead = 14;
    static constexpr std::size_t kMaxPayloadSize = kMaxFrameSize - kFrameOverhead;
    static constexpr std::array<std::uint8_t, 9> kStopSequence = {0xFF, 0x07, 0xFE, 0x07, 0xFD,
                                                                  0x07, 0xFC, 0x07, 0xFB};

    NetworkPacker() = default;

    static std::uint8_t CheckByte(std::uint8_t first, std::uint8_t last) {
        return static_cast<std::uint8_t>(((first + 175u) * last) % 255u);
    }

    /// The frame of `data`. An empty message throws std::invalid_argument ("Can't serialize empty tcp
    /// message!"); one above kMaxPayloadSize throws std::length_error (senders refuse those first).
    static std::vector<std::uint8_t> Serialize(std::span<const std::uint8_t> data);

    /// What one scan of received bytes came to.
    struct ReadSequenceResult {
        std::size_t Offset = 0;    // index of the first byte not consumed
        bool IsCompleted = false;  // a whole, valid frame ended at Offset - 1
        bool Overflowed = false;   // the frame outgrew kMaxFrameSize; its bytes were dropped
        std::vector<std::uint8_t> Message;
    };

    /// Consumes bytes from `offset` up to and including the first stop sequence (or to the end), and
    /// keeps an unfinished frame for the next call. A damaged frame is logged and dropped.
    ReadSequenceResult ReadSequence(std::span<const std::uint8_t> bytes, std::size_t offset);

    /// Appends to `messages`, in order, the payloads of every frame that `bytes` completes. False when
    /// a frame outgrew the limit: that is logged, the bytes held are dropped and the rest of `bytes`
    /// is not read; the stream cannot be trusted after it.
    bool Deserialize(std::span<const std::uint8_t> bytes, std::vector<std::vector<std::uint8_t>>& messages);

    /// Bytes of the unfinished frame held, and the memory held for them (none until bytes arrive, and
    /// given back after a large frame).
    std::size_t BufferedCount() const { return _bufferCount; }
    std::size_t BufferCapacity() const { return _buffer.capacity(); }

  private:
    friend class NetworkPackerExt;
    /// A reader of frames whose header is `header` bytes long (the length and what follows it).
    explicit NetworkPacker(std::size_t header) : _header(header) {}

    bool IsStopSequence() const;
    bool CheckCrc() const;
    bool CheckSize() const;
    void Reset();

    std::size_t _header = 4;
    /// The reassembly buffer: it grows in steps as a frame needs, up to kMaxFrameSize, and
    /// `_bufferCount` says how many of its bytes belong to the frame being read.
    std::vector<std::uint8_t> _buffer;
    std::size_t _bufferCount = 0;
};

/// One message of the typed frame: its type byte (0 binary, else the action of a text message) and
/// its payload.
struct TcpMessage {
    std::uint8_t MessageType = 0;
    std::vector<std::uint8_t> RawMessage;

    bool operator==(const TcpMessage&) const = default;
};

/// The typed TCP frame of the extended providers: the frame of `NetworkPacker` with a type byte
/// between the length and the payload, which the check byte leaves out. Same limits and threads.
class NetworkPackerExt {
  public:
    static constexpr std::size_t kFrameOverhead = NetworkPacker::kFrameOverhead + 1;
    static constexpr std::size_t kMaxPayloadSize = NetworkPacker::kMaxFrameSize - kFrameOverhead;

    /// Throws as `NetworkPacker::Serialize` does.
    static std::vector<std::uint8_t> Serialize(std::uint8_t type, std::span<const std::uint8_t> data);
    /// As `NetworkPacker::Deserialize`, yielding typed messages.
    bool Deserialize(std::span<const std::uint8_t> bytes, std::vector<TcpMessage>& messages);

    std::size_t BufferedCount() const { return _packer.BufferedCount(); }
    std::size_t BufferCapacity() const { return _packer.BufferCapacity(); }

  private:
    NetworkPacker _packer{5};
};

}  // namespace TransportLayer
}  // namespace vm
