// One 50 ms reliable batch of eight players and one chunk record of a generated column, encoded and
// decoded as the host and its players do, as ratios to the yardstick.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "GeneratedLand.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/GameNetTypes.h"
#include "net/rpc/OrvikSerializer.h"
#include "persistence/chunks/ChunkSerializer.h"

namespace vm::bench {
namespace {

using namespace vm::rpc;

// One call with its arguments still as typed values; EncodeBatch turns each into bytes, so that
// work is part of the encoding figure.
struct Message {
    std::string command;
    std::string userId;
    NetArgs args;
};

/// What eight players' host sends in a busy 50 ms: each player's item in hand, a build result, an
/// animation and a health change, and one batch of world changes.
std::vector<Message> TypicalMessages() {
    std::vector<Message> messages;
    for (int p = 0; p < 8; ++p) {
        // The ids run from 400000 to 455433 (p = 7), so each has six digits and every player's
        // messages carry an id of the same length.
        const std::string user = std::to_string(400000 + p * 7919);
        messages.push_back({"RpcSetItemInHand", user, {MakeArg(ItemInHandData{ItemId::Iron_Pickaxe, 0, p})}});
        NetBlockData cell;
        cell.ItemId = ItemId::Stone;
        cell.Timestamp = 638400000000000000 + p;
        messages.push_back({"RpcBuildResult", user, {true, MakeArg(cell), Vector3i(100 + p, 64, -30)}});
        messages.push_back({"RpcPlayAnimation", user, {std::int32_t{3}}});
        messages.push_back({"RpcSetHealth", user, {std::int32_t{17}, 0.5f}});
    }
    NetWorldChanges changes;
    // The three lists line up by index: the chunk at (96, -32) has three positions and three
    // blocks, the one at (112, -32) one of each.
    changes.Chunks = {Vector2i(96, -32), Vector2i(112, -32)};
    changes.Positions = {{Vector3i(1, 64, 2), Vector3i(1, 65, 2), Vector3i(3, 64, 9)}, {Vector3i(0, 70, 0)}};
    changes.Blocks = {{NetBlockData{}, NetBlockData{}, NetBlockData{}}, {NetBlockData{}}};
    // With four messages for each of the eight players, this one makes 33.
    messages.push_back({"RpcWorldChanges", "400000", {MakeArg(changes)}});
    return messages;
}

// Packs in two levels: each argument becomes bytes in an inner packet, and each inner packet
// becomes one data block of the outer one, so the typical batch has 33 blocks. DecodeReliableBatch
// unpacks in the reverse order and must change along with this.
Bytes EncodeBatch(const std::vector<Message>& messages) {
    OrvikPacket batch{"RpcReliableMessages", "NaN", {}};
    batch.Data.reserve(messages.size());
    for (const auto& m : messages) {
        OrvikPacket inner{m.command, m.userId, {}};
        for (const auto& arg : m.args) inner.Data.push_back(CustomSerializer::Serialize(arg));
        batch.Data.push_back(CustomSerializer::SerializeOrvikPacket(inner));
    }
    return CustomSerializer::SerializeOrvikPacket(batch);
}

void EncodeReliableBatch(benchmark::State& state) {
    const auto messages = TypicalMessages();
    std::size_t size = 0;
    Measure(state, [&] { size = EncodeBatch(messages).size(); });
    state.counters["batch_bytes"] = static_cast<double>(size);
    state.counters["messages"] = static_cast<double>(messages.size());
}

void DecodeReliableBatch(benchmark::State& state) {
    // Encoded once ahead of Measure, so only decoding is in the measured function.
    const Bytes bytes = EncodeBatch(TypicalMessages());
    std::size_t args = 0;
    Measure(state, [&] {
        // Reset in every round, so the sum stays that of one batch however many rounds are run.
        args = 0;
        const OrvikPacket batch = CustomSerializer::DeserializeOrvikPacket(bytes);
        for (const auto& block : batch.Data) {
            const OrvikPacket inner = CustomSerializer::DeserializeOrvikPacket(block);
            // This adds up index() values rather than counting arguments; the sum only gives the
            // decoded values a use, and DoNotOptimize below keeps it alive.
            for (const auto& arg : inner.Data) args += CustomSerializer::Deserialize(arg).index();
        }
    });
    benchmark::DoNotOptimize(args);
}

// Both record benchmarks call this before Measure, so encoding the store, and generating the land
// if this is its first use, stay out of their figures.
Bytes ColumnStore() {
    const ChunkSerializer serializer(std::filesystem::temp_directory_path());
    return serializer.EncodeStore(TheLand().Centre(), 1);
}

void EncodeChunkRecord(benchmark::State& state) {
    const NetChunkData record{"998877", TheLand().centre, ColumnStore(), 0};
    std::size_t size = 0;
    Measure(state, [&] { size = CustomSerializer::SerializeNetChunkData(record).size(); });
    state.counters["record_bytes"] = static_cast<double>(size);
}

void DecodeChunkRecord(benchmark::State& state) {
    const Bytes bytes =
        CustomSerializer::SerializeNetChunkData({"998877", TheLand().centre, ColumnStore(), 0});
    std::size_t size = 0;
    // Reads back the size of the store inside the record, not that of the whole record, which
    // EncodeChunkRecord reports.
    Measure(state, [&] { size = CustomSerializer::DeserializeNetChunkData(bytes).ChunkData.size(); });
    benchmark::DoNotOptimize(size);
}

// With UseManualTime the library reports the times handed to it for each iteration instead of its
// own clock's.
BENCHMARK(EncodeReliableBatch)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeReliableBatch)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeChunkRecord)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeChunkRecord)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vm::bench
