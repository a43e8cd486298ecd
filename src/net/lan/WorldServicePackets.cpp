/*
 * Turns the world service's messages into bytes and back. Client traffic travels as one
 * OrvikPacket with a command, a user id and a list of byte items; a text item is serialized once
 * more before it joins the list, while raw bytes are copied in as they are. Answers skip the
 * packet codec altogether. The readers report unreadable input as an empty optional, so callers
 * test the result instead of catching.
 */
#include "net/lan/WorldServicePackets.h"

#include "net/rpc/CustomSerializer.h"
#include "net/rpc/OrvikSerializer.h"
#include "net/rpc/Utf16.h"

#include <string>

namespace vm::lan {

Bytes EncodeConnectionId(std::int64_t connectionId, std::span<const std::uint8_t> challenge) {
    rpc::OrvikPacket packet;
    packet.Command = "SetConnectionId";
    packet.UserId = std::to_string(connectionId);
    packet.Data.emplace_back(challenge.begin(), challenge.end());
    return rpc::CustomSerializer::SerializeOrvikPacket(packet);
}

Bytes EncodeHandshake(std::string_view userId, std::string_view record, std::span<const std::uint8_t> proof) {
    rpc::OrvikPacket packet;
    packet.Command = "ServerEstablishConnection";
    packet.UserId = std::string(userId);
    // Item order is part of the format: the record comes first, nested as serialized text that
    // ReadTextItem can read back, and the raw proof second.
    packet.Data.push_back(rpc::OrvikSerializer::SerializeNetData(std::string(record)));
    packet.Data.emplace_back(proof.begin(), proof.end());
    return rpc::CustomSerializer::SerializeOrvikPacket(packet);
}

Bytes EncodeTextPacket(std::string_view command, std::string_view userId, std::string_view text) {
    rpc::OrvikPacket packet;
    packet.Command = std::string(command);
    packet.UserId = std::string(userId);
    packet.Data.push_back(rpc::OrvikSerializer::SerializeNetData(std::string(text)));
    return rpc::CustomSerializer::SerializeOrvikPacket(packet);
}

Bytes EncodeBytesPacket(std::string_view command, std::string_view userId,
                        std::span<const std::uint8_t> bytes) {
    rpc::OrvikPacket packet;
    packet.Command = std::string(command);
    packet.UserId = std::string(userId);
    packet.Data.emplace_back(bytes.begin(), bytes.end());
    return rpc::CustomSerializer::SerializeOrvikPacket(packet);
}

std::optional<ServicePacket> DecodePacket(std::span<const std::uint8_t> message) {
    try {
        rpc::OrvikPacket packet = rpc::CustomSerializer::DeserializeOrvikPacket(message);
        // The strings and items are moved out, since the local packet is dropped right after.
        return ServicePacket{std::move(packet.Command), std::move(packet.UserId), std::move(packet.Data)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> ReadTextItem(std::span<const std::uint8_t> item) {
    try {
        return rpc::OrvikSerializer::DeserializeAs<std::string>(item);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Bytes EncodeAnswer(std::string_view utf8) {
    Bytes bytes;
    utf16::Append(bytes, utf8);
    return bytes;
}

std::optional<std::string> DecodeAnswer(std::span<const std::uint8_t> message) {
    // A UTF-16 code unit takes two bytes, so a message of 5 bytes ends inside a unit and is
    // refused before decoding.
    if (message.size() % 2 != 0) return std::nullopt;
    return utf16::Decode(message);
}

}  // namespace vm::lan
