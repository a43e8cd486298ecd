#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm::lan {

using Bytes = std::vector<std::uint8_t>;

/// One message of the world service's client, as the packet codec reads it.
struct ServicePacket {
    std::string Command;
    std::string UserId;
    std::vector<Bytes> Data;
};

/// The packet that tells a new client its connection id: "SetConnectionId", the id in decimal as
/// the user id, and as its one data item the challenge the client's handshake signs.
Bytes EncodeConnectionId(std::int64_t connectionId, std::span<const std::uint8_t> challenge);
/// A client's handshake: its record (a serialized text), then the proof of its user id.
Bytes EncodeHandshake(std::string_view userId, std::string_view record, std::span<const std::uint8_t> proof);
/// A client's packet with one data item: a handshake or request (the text as a serialized object),
/// or an upload (the bytes as they are).
Bytes EncodeTextPacket(std::string_view command, std::string_view userId, std::string_view text);
Bytes EncodeBytesPacket(std::string_view command, std::string_view userId,
                        std::span<const std::uint8_t> bytes);
std::optional<ServicePacket> DecodePacket(std::span<const std::uint8_t> message);
/// A data item that holds one serialized text; none for anything else.
std::optional<std::string> ReadTextItem(std::span<const std::uint8_t> item);

/// The service's answers are plain UTF-16 little-endian text, with no packet around them.
Bytes EncodeAnswer(std::string_view utf8);
std::optional<std::string> DecodeAnswer(std::span<const std::uint8_t> message);

}  // namespace vm::lan
