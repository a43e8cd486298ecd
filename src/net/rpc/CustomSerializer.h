#pragma once

#include "net/rpc/NetArg.h"
#include "net/rpc/RpcRecords.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vm {
class ByteReader;
}

namespace vm::rpc {

/// The byte layouts of the RPC layer: packets, chunk records, tagged arguments and sync-variable
/// lists, little-endian with UTF-16LE texts behind their byte lengths. Every reader goes through the
/// bounded reader: a length or count beyond the bytes left throws DataError before anything is
/// reserved. Writing an empty argument or a type outside the object table throws
/// std::invalid_argument. Holds no state; any thread.
class CustomSerializer {
  public:
    enum class TypeByte : std::uint8_t {
        Int = 0,
        Long = 1,
        Bool = 2,
        Float = 3,
        Vector3f = 4,
        Vector3i = 5,
        AnimationType = 6,
        EntityId = 7,
        SyncVarDataList = 8,
        Other = 255,
    };

    /// The nine value types with a tag of their own, by exact type; every other type takes `Other`.
    using IntType = std::int32_t;
    using LongType = std::int64_t;
    using BoolType = bool;
    using FloatType = float;
    using Vector3fType = Vector3f;
    using Vector3iType = Vector3i;
    using AnimationTypeType = AnimantionType;
    using EntityIdType = EntityId;
    using SyncVarDataListType = std::vector<SyncVarData>;

    static Bytes SerializeOrvikPacket(const OrvikPacket& packet);
    static OrvikPacket DeserializeOrvikPacket(std::span<const std::uint8_t> bytes);

    static Bytes SerializeNetChunkData(const NetChunkData& record);
    static NetChunkData DeserializeNetChunkData(std::span<const std::uint8_t> bytes);

    static Bytes Serialize(const NetArg& value);
    /// The value of a tagged block; the empty argument for an unknown tag.
    static NetArg Deserialize(std::span<const std::uint8_t> block);

    static Bytes SerializeSyncVarDataList(const std::vector<SyncVarData>& list);
    /// Reads the list of a tagged block, after its tag byte.
    static std::vector<SyncVarData> DeserializeSyncVarDataList(std::span<const std::uint8_t> block);
    /// Appends one record (its id, its block count, each block behind its length) to `stream`.
    static void SerializeSyncVarData(Bytes& stream, const SyncVarData& record);
    /// Reads one record from `stream`; a count or length beyond what is left throws DataError.
    static SyncVarData DeserializeSyncVarData(ByteReader& stream);
};

}  // namespace vm::rpc
