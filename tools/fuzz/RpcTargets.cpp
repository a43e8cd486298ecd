/*
 * Runs arbitrary bytes through the RPC readers: packets, object streams, sync-variable lists and
 * chunk records. Three of the targets also write what they read and read it again, and abort when
 * the result differs. The sync-variable target instead applies the records to a small replicated
 * object. DataError is the expected answer to bad input and ends the attempt quietly. The seed
 * functions use the matching serializers, so their inputs start out well formed.
 */
#include "fuzz/RpcTargets.h"

#include "core/io/ByteReader.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/GameNetTypes.h"
#include "net/rpc/OrvikNetworkSpawnableObject.h"
#include "net/rpc/OrvikSerializer.h"

#include <cstdlib>

namespace fuzz {
namespace {

using namespace vm;
using namespace vm::rpc;
using Bytes = std::vector<std::uint8_t>;

/// A replicated object with a variable of each tagged kind, to apply received records to.
class Sample : public OrvikNetworkSpawnableObject {
  public:
    std::string_view TypeName() const override { return "Fuzz.Sample"; }
    std::int32_t A() const { return a; }
    void SetA(std::int32_t v) { a = v; }
    float B() const { return b; }
    void SetB(float v) { b = v; }
    Vector3i C() const { return c; }
    void SetC(Vector3i v) { c = v; }
    EntityId D() const { return d; }
    void SetD(EntityId v) { d = v; }

    // Public, so that RpcSyncVarSeeds can set values directly on the object.
    std::int32_t a = 0;
    float b = 0;
    Vector3i c;
    EntityId d = EntityId::NotSet;

  protected:
    std::span<const OrvikSyncVarAttribute> SyncVars() const override {
        // Static because the returned span only points at the array; a plain local would be gone
        // by the time the caller reads it. Each entry ties a name to the getter and setter of one
        // field.
        static constexpr OrvikSyncVarAttribute kVars[] = {
            MakeSyncVar<Sample, std::int32_t, &Sample::A, &Sample::SetA>("A"),
            MakeSyncVar<Sample, float, &Sample::B, &Sample::SetB>("B"),
            MakeSyncVar<Sample, Vector3i, &Sample::C, &Sample::SetC>("C"),
            MakeSyncVar<Sample, EntityId, &Sample::D, &Sample::SetD>("D"),
        };
        return kVars;
    }
};

}  // namespace

void RpcPacket(const std::uint8_t* data, std::size_t size) {
    try {
        const OrvikPacket packet = CustomSerializer::DeserializeOrvikPacket({data, size});
        // A batch's blocks are inner packets, a command's blocks tagged arguments.
        for (const auto& block : packet.Data) {
            // Nothing here tells which of the two forms a block has, so both are tried. Separate
            // try blocks keep a failure of the first from skipping the second, or the blocks after
            // it.
            try {
                (void)CustomSerializer::DeserializeOrvikPacket(block);
            } catch (const DataError&) {
            }
            try {
                (void)CustomSerializer::Deserialize(block);
            } catch (const DataError&) {
            }
        }
        // A packet that was accepted must survive being written and read. Data and Command are the
        // fields compared.
        const OrvikPacket again =
            CustomSerializer::DeserializeOrvikPacket(CustomSerializer::SerializeOrvikPacket(packet));
        if (again.Data != packet.Data || again.Command != packet.Command) std::abort();
    } catch (const DataError&) {
    }
}

void RpcObjects(const std::uint8_t* data, std::size_t size) {
    try {
        // The value is a std::any, which has no comparison of its own, so the check compares
        // written bytes. It starts from the first rewriting and not from the input, which may hold
        // the same value in another encoding.
        const std::any value = OrvikSerializer::DeserializeNetData({data, size});
        // What was read writes and reads back the same.
        const Bytes once = OrvikSerializer::SerializeNetData(value);
        if (OrvikSerializer::SerializeNetData(OrvikSerializer::DeserializeNetData(once)) != once)
            std::abort();
    } catch (const DataError&) {
    }
}

void RpcSyncVars(const std::uint8_t* data, std::size_t size) {
    // The type byte is put in front here, so the whole input is spent on the list itself and none
    // of it on guessing the tag.
    Bytes block{static_cast<std::uint8_t>(CustomSerializer::TypeByte::SyncVarDataList)};
    block.insert(block.end(), data, data + size);
    try {
        const auto list = CustomSerializer::DeserializeSyncVarDataList(block);
        Sample sample;
        // All records go to one object, so a later record meets the state the earlier ones left.
        // An error in one ends the run for the rest.
        for (const auto& record : list) sample.SetDirtyData(record.Data);
        std::vector<Bytes> changed;
        int count = 0;
        (void)sample.GetDirtyData(changed, count);
    } catch (const DataError&) {
    }
}

void RpcChunk(const std::uint8_t* data, std::size_t size) {
    try {
        // The chunk bytes are what the round trip compares; the other fields are read and written
        // but not checked.
        const NetChunkData record = CustomSerializer::DeserializeNetChunkData({data, size});
        if (CustomSerializer::DeserializeNetChunkData(CustomSerializer::SerializeNetChunkData(record))
                .ChunkData != record.ChunkData)
            std::abort();
    } catch (const DataError&) {
    }
}

std::vector<Bytes> RpcPacketSeeds() {
    const OrvikPacket inner{
        "RpcUpdateTransform",
        "123456",
        {CustomSerializer::Serialize(Vector3f{1, 2, 3}), CustomSerializer::Serialize(true),
         CustomSerializer::Serialize(MakeArg(std::string("hi")))}};
    // The batch holds a whole packet and an empty block, so RpcPacket's loop meets both a block
    // that parses as a packet and one with no bytes. The inner packet is also a seed by itself,
    // for its tagged arguments.
    const OrvikPacket batch{
        "RpcReliableMessages", "NaN", {CustomSerializer::SerializeOrvikPacket(inner), {}}};
    return {CustomSerializer::SerializeOrvikPacket(batch), CustomSerializer::SerializeOrvikPacket(inner),
            CustomSerializer::SerializeOrvikPacket({"SetConnectionId", "42", {}})};
}

std::vector<Bytes> RpcObjectSeeds() {
    NetLoadWorldData join;
    // World and PlayerData are pointers, so each needs its object before the lines that fill it.
    join.World = std::make_shared<WorldData>();
    join.World->WorldName = "Valley";
    join.World->Portals.push_back({});
    join.PlayerData = std::make_shared<PlayerData>();
    join.PlayerData->InventoryItems.push_back(ItemData::Undefined());
    NetWorldChanges changes;
    // One entry for each of the three lists, so that none of them is written empty.
    changes.Chunks = {Vector2i(0, 16)};
    changes.Positions = {{Vector3i(1, 2, 3)}};
    changes.Blocks = {{NetBlockData{}}};
    return {OrvikSerializer::SerializeNetData(join),
            OrvikSerializer::SerializeNetData(changes),
            OrvikSerializer::SerializeNetData(
                std::vector<PlayerObject>{{{"ServerId", 1, 2, true, true}, 1000000, true}}),
            OrvikSerializer::SerializeNetData(std::string("text")),
            OrvikSerializer::SerializeNetData(ItemId::Stone),
            OrvikSerializer::SerializeNetData(std::int32_t{1234567})};
}

std::vector<Bytes> RpcSyncVarSeeds() {
    Sample sample;
    // These two get values other than their initial ones; b and d keep theirs.
    sample.a = 3, sample.c = Vector3i(1, 2, 3);
    std::vector<Bytes> changed;
    int count = 0;
    sample.GetDirtyData(changed, count);
    // The count reported by GetDirtyData decides how many entries go into the record, whatever
    // size the vector came back with.
    changed.resize(static_cast<std::size_t>(count));
    const std::vector<SyncVarData> list = {{1000000, std::move(changed)}};
    Bytes block = CustomSerializer::Serialize(NetArg(list));
    // Leaves off the leading type byte, because RpcSyncVars puts one in front of its input.
    return {Bytes(block.begin() + 1, block.end())};
}

std::vector<Bytes> RpcChunkSeeds() {
    // The first record has no chunk bytes; the second has 300 bytes of value 5 and a negative
    // coordinate.
    return {CustomSerializer::SerializeNetChunkData({"7", Vector2i(7, 7), {}, 0}),
            CustomSerializer::SerializeNetChunkData({"998877", Vector2i(-16, 32), Bytes(300, 5), 0})};
}

}  // namespace fuzz
