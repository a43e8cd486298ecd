/*
 * Converts packets, chunk records, tagged arguments and sync-variable lists to bytes and back,
 * each reader taking fields in the order its writer laid them down. The packet and chunk writers
 * add up the exact size first, allocate once and move a raw cursor through the buffer, so their
 * size sums and their Put calls must change together. The argument and sync-list writers append to
 * a growing buffer instead. An argument starts with one tag byte that picks the layout after it,
 * and types without a tag of their own go through OrvikSerializer.
 */
#include "net/rpc/CustomSerializer.h"

#include "core/io/ByteReader.h"
#include "net/rpc/OrvikSerializer.h"
#include "net/rpc/Utf16.h"

#include <cstring>
#include <stdexcept>

namespace vm::rpc {
namespace {

/// The most blocks one packet or record may declare; each block takes at least its four-byte length.
constexpr std::size_t kMaxBlocks = 1u << 24;
// Caps one text or one block at 64 MiB (67,108,864 bytes); it is applied to each length field, not
// to a packet's total.
constexpr std::size_t kMaxBytes = 64u * 1024 * 1024;

// Writes four bytes, lowest first, and moves the caller's cursor past them: 258 becomes 02 01 00
// 00. There is no bounds check, so the caller's size sum must already cover them.
void PutI32(std::uint8_t*& at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(u >> (8 * i));
}

// The length counts bytes, not characters: "ab" is written as 4, then 61 00 62 00. The empty case
// skips memcpy because an empty vector may hand out a null pointer, which memcpy does not accept
// even for zero bytes.
void PutText(std::uint8_t*& at, const std::vector<std::uint8_t>& utf16) {
    PutI32(at, static_cast<std::int32_t>(utf16.size()));
    if (!utf16.empty()) std::memcpy(at, utf16.data(), utf16.size());
    at += utf16.size();
}

// Encodes into a separate buffer because the writers need the byte length before they can allocate
// the output.
std::vector<std::uint8_t> ToUtf16(const std::string& text) {
    std::vector<std::uint8_t> out;
    out.reserve(utf16::EncodedSize(text));
    utf16::Append(out, text);
    return out;
}

std::string ReadText(ByteReader& in, std::string_view what) {
    const std::size_t length = in.ReadCount(kMaxBytes, 1, what);
    return utf16::Decode(in.Bytes(length, what));
}

// Copies the bytes out, so the block stays valid after the input span is gone.
Bytes ReadBlock(ByteReader& in) {
    const std::size_t length = in.ReadCount(kMaxBytes, 1, "block length");
    const auto bytes = in.Bytes(length, "block");
    return Bytes(bytes.begin(), bytes.end());
}

// Integers go out lowest byte first, in as many bytes as their type has. A float is sent as its
// 32-bit pattern, so 1.0f (0x3F800000) gives 00 00 80 3F; a double does not compile here, as
// bit_cast needs equal sizes.
template <class T>
void Append(Bytes& out, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        Append(out, std::bit_cast<std::uint32_t>(value));
    } else {
        auto u = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
}

void AppendTriple(Bytes& out, auto a, auto b, auto c) {
    Append(out, a);
    Append(out, b);
    Append(out, c);
}

void AppendSyncVarList(Bytes& out, const std::vector<SyncVarData>& list) {
    Append(out, static_cast<std::int32_t>(list.size()));
    for (const auto& record : list) CustomSerializer::SerializeSyncVarData(out, record);
}

}  // namespace

Bytes CustomSerializer::SerializeOrvikPacket(const OrvikPacket& packet) {
    const auto user = ToUtf16(packet.UserId);
    const auto command = ToUtf16(packet.Command);
    // The 12 covers three four-byte fields: two text lengths and the block count. For user "ab",
    // command "c" and one block of 3 bytes the size is 12 + 4 + 2 + 4 + 3 = 25.
    std::size_t size = 12 + user.size() + command.size();
    for (const auto& block : packet.Data) size += 4 + block.size();
    Bytes out(size);
    std::uint8_t* at = out.data();
    PutText(at, user);
    PutText(at, command);
    PutI32(at, static_cast<std::int32_t>(packet.Data.size()));
    for (const auto& block : packet.Data) {
        PutI32(at, static_cast<std::int32_t>(block.size()));
        if (!block.empty()) std::memcpy(at, block.data(), block.size());
        at += block.size();
    }
    return out;
}

OrvikPacket CustomSerializer::DeserializeOrvikPacket(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, Endian::Little);
    OrvikPacket packet;
    packet.UserId = ReadText(in, "packet user id");
    packet.Command = ReadText(in, "packet command");
    // Even an empty block occupies its four length bytes, so the count is checked at 4 bytes per
    // block, which also bounds the reserve below.
    const std::size_t count = in.ReadCount(kMaxBlocks, 4, "packet block count");
    packet.Data.reserve(count);
    for (std::size_t i = 0; i < count; ++i) packet.Data.push_back(ReadBlock(in));
    return packet;
}

Bytes CustomSerializer::SerializeNetChunkData(const NetChunkData& record) {
    const auto player = ToUtf16(record.PlayerId);
    // The 16 covers the id length, x, z and the data length; id "ab" with 100 data bytes makes 16
    // + 4 + 100 = 120.
    Bytes out(16 + player.size() + record.ChunkData.size());
    std::uint8_t* at = out.data();
    PutText(at, player);
    PutI32(at, record.ChunkPos.x);
    PutI32(at, record.ChunkPos.z);
    PutI32(at, static_cast<std::int32_t>(record.ChunkData.size()));
    if (!record.ChunkData.empty()) std::memcpy(at, record.ChunkData.data(), record.ChunkData.size());
    return out;
}

NetChunkData CustomSerializer::DeserializeNetChunkData(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, Endian::Little);
    NetChunkData record;
    record.PlayerId = ReadText(in, "chunk player id");
    record.ChunkPos.x = in.I32();
    record.ChunkPos.z = in.I32();
    record.ChunkData = ReadBlock(in);
    return record;
}

Bytes CustomSerializer::Serialize(const NetArg& value) {
    Bytes out;
    // Room for the largest fixed layout: one tag byte and three four-byte components.
    out.reserve(13);
    auto tag = [&](TypeByte t) { out.push_back(static_cast<std::uint8_t>(t)); };
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                throw std::invalid_argument("an absent argument cannot be sent");
            } else if constexpr (std::is_same_v<T, IntType>) {
                tag(TypeByte::Int), Append(out, v);
            } else if constexpr (std::is_same_v<T, LongType>) {
                tag(TypeByte::Long), Append(out, v);
            } else if constexpr (std::is_same_v<T, BoolType>) {
                tag(TypeByte::Bool), out.push_back(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, FloatType>) {
                tag(TypeByte::Float), Append(out, v);
            } else if constexpr (std::is_same_v<T, Vector3fType>) {
                tag(TypeByte::Vector3f), AppendTriple(out, v.x, v.y, v.z);
            } else if constexpr (std::is_same_v<T, Vector3iType>) {
                tag(TypeByte::Vector3i), AppendTriple(out, v.x, v.y, v.z);
            } else if constexpr (std::is_same_v<T, AnimationTypeType>) {
                tag(TypeByte::AnimationType), Append(out, static_cast<std::int32_t>(v));
            } else if constexpr (std::is_same_v<T, EntityIdType>) {
                tag(TypeByte::EntityId), Append(out, static_cast<std::int32_t>(v));
            } else if constexpr (std::is_same_v<T, SyncVarDataListType>) {
                tag(TypeByte::SyncVarDataList), AppendSyncVarList(out, v);
            } else {
                // What reaches this branch is a std::any, which can itself be empty; that is
                // refused like the monostate above.
                if (!v.has_value()) throw std::invalid_argument("an absent argument cannot be sent");
                const Bytes stream = OrvikSerializer::SerializeNetData(v);
                out.reserve(1 + stream.size());
                tag(TypeByte::Other);
                out.insert(out.end(), stream.begin(), stream.end());
            }
        },
        value);
    return out;
}

NetArg CustomSerializer::Deserialize(std::span<const std::uint8_t> block) {
    ByteReader in(block, Endian::Little);
    const auto tag = static_cast<TypeByte>(in.U8());
    auto f32 = [&] { return std::bit_cast<float>(in.U32()); };
    switch (tag) {
        case TypeByte::Int:
            return in.I32();
        case TypeByte::Long:
            return in.I64();
        case TypeByte::Bool:
            return in.U8() != 0;
        case TypeByte::Float:
            return f32();
        case TypeByte::Vector3f: {
            Vector3f v;
            // Separate assignments fix the reading order to x, y, z; reads placed in a function's
            // argument list could run in any order.
            v.x = f32(), v.y = f32(), v.z = f32();
            return v;
        }
        case TypeByte::Vector3i: {
            Vector3i v;
            v.x = in.I32(), v.y = in.I32(), v.z = in.I32();
            return v;
        }
        case TypeByte::AnimationType:
            return static_cast<AnimantionType>(in.I32());
        case TypeByte::EntityId:
            return static_cast<EntityId>(in.I32());
        case TypeByte::SyncVarDataList:
            // Hands over the whole block rather than the rest of `in`, because the list reader
            // skips the tag itself.
            return DeserializeSyncVarDataList(block);
        case TypeByte::Other:
            return NetArg(std::in_place_type<std::any>, OrvikSerializer::DeserializeNetData(block, 1));
        default:
            return {};
    }
}

// Starts at the count and writes no tag, whereas DeserializeSyncVarDataList skips one byte first;
// a tag must be put in front before these bytes go to that reader.
Bytes CustomSerializer::SerializeSyncVarDataList(const std::vector<SyncVarData>& list) {
    Bytes out;
    AppendSyncVarList(out, list);
    return out;
}

std::vector<SyncVarData> CustomSerializer::DeserializeSyncVarDataList(std::span<const std::uint8_t> block) {
    ByteReader in(block, Endian::Little);
    in.Skip(1, "tag");
    // A record takes at least its id and its block count.
    const std::size_t count = in.ReadCount(kMaxBlocks, 8, "sync record count");
    std::vector<SyncVarData> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) list.push_back(DeserializeSyncVarData(in));
    return list;
}

// A record with one block of 2 bytes takes 4 + 4 + 4 + 2 = 14 bytes. Append takes its width from
// the field's type, so NetworkId has to stay 32 bits wide to match the I32 of the reader.
void CustomSerializer::SerializeSyncVarData(Bytes& stream, const SyncVarData& record) {
    Append(stream, record.NetworkId);
    Append(stream, static_cast<std::int32_t>(record.Data.size()));
    for (const auto& block : record.Data) {
        Append(stream, static_cast<std::int32_t>(block.size()));
        stream.insert(stream.end(), block.begin(), block.end());
    }
}

// Works on the caller's reader, so its position carries on to the next record of the list.
SyncVarData CustomSerializer::DeserializeSyncVarData(ByteReader& stream) {
    SyncVarData record;
    record.NetworkId = stream.I32();
    const std::size_t blocks = stream.ReadCount(kMaxBlocks, 4, "sync block count");
    record.Data.reserve(blocks);
    for (std::size_t b = 0; b < blocks; ++b) record.Data.push_back(ReadBlock(stream));
    return record;
}

}  // namespace vm::rpc
