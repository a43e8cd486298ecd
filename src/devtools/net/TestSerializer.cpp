/*
 * Compares two encoders on one small sample. TestCompatibility sends the sample through each
 * encoder and back and checks for equality; the four timing methods then repeat one direction of
 * one encoder and log the total time. A failed comparison is logged but does not stop the timings.
 */
#include "devtools/net/TestSerializer.h"

#include "engine/base/Log.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/NetArg.h"
#include "net/rpc/NetTypes.h"
#include "net/rpc/OrvikSerializer.h"

#include <chrono>
#include <exception>

namespace vm::devtools {

namespace {

using List = std::vector<rpc::SyncVarData>;

// Starts running when it is constructed, so its place in a method decides what is measured. The
// steady clock is unaffected by changes to the system time. Results are cut to whole milliseconds:
// 1.9 ms reads as 1.
class Stopwatch {
  public:
    long long ElapsedMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     _start)
            .count();
    }

  private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// Byte [1] of data array [1] of the first record: 2 in the sample.
int Probe(const List& list) {
    if (list.empty() || list[0].Data.size() < 2 || list[0].Data[1].size() < 2) return -1;
    return list[0].Data[1][1];
}

// Null when the argument holds another type than a list of records.
const List* AsList(const rpc::NetArg& arg) {
    return std::get_if<List>(&arg);
}

}  // namespace

List TestSerializer::GetSyncVarDataSample() {
    return {rpc::SyncVarData{1, {{0, 1}, {1, 2}}}};
}

bool TestSerializer::TestCompatibility() const {
    bool same = true;
    const List sample = GetSyncVarDataSample();
    // Each encoder has its own try block, so an exception in the first still lets the second be
    // tested; `same` gathers both outcomes.
    try {
        const rpc::Bytes bytes = rpc::OrvikSerializer::SerializeNetData(sample);
        const List copy = rpc::OrvikSerializer::DeserializeAs<List>(bytes, 0);
        // The probed bytes are for the log, "2 -> 2 / <size>" when the sample survives; the
        // verdict comes from the full comparison below.
        engine::LogInfo("{} -> {} / {}", Probe(sample), Probe(copy), bytes.size());
        same = same && copy == sample;
    } catch (const std::exception& e) {
        engine::LogError("The object encoder failed on the sample: {}", e.what());
        same = false;
    }
    try {
        const rpc::Bytes bytes = rpc::CustomSerializer::Serialize(rpc::MakeArg(sample));
        const rpc::NetArg back = rpc::CustomSerializer::Deserialize(bytes);
        // Points into `back`, which must stay alive while `copy` is used. A null pointer counts as
        // a mismatch and is logged as -1.
        const List* copy = AsList(back);
        engine::LogInfo("{} -> {} / {}", Probe(sample), copy ? Probe(*copy) : -1, bytes.size());
        same = same && copy && *copy == sample;
    } catch (const std::exception& e) {
        engine::LogError("The tagged encoder failed on the sample: {}", e.what());
        same = false;
    }
    return same;
}

void TestSerializer::TestSerializeBinary() const {
    Stopwatch watch;
    // The sample is built anew in each round, so its construction is part of the measured time, as
    // it is in TestSerializeCustom.
    for (int i = 0; i < repetitions; ++i)
        (void)rpc::OrvikSerializer::SerializeNetData(GetSyncVarDataSample());
    engine::LogInfo("TestSerializeBinary {}", watch.ElapsedMilliseconds());
}

void TestSerializer::TestSerializeCustom() const {
    Stopwatch watch;
    for (int i = 0; i < repetitions; ++i)
        (void)rpc::CustomSerializer::Serialize(rpc::MakeArg(GetSyncVarDataSample()));
    engine::LogInfo("TestSerializeCustom {}", watch.ElapsedMilliseconds());
}

void TestSerializer::TestDeserializeBinary() const {
    // Encoded before the stopwatch starts, so the figure covers decoding alone.
    const rpc::Bytes bytes = rpc::OrvikSerializer::SerializeNetData(GetSyncVarDataSample());
    Stopwatch watch;
    for (int i = 0; i < repetitions; ++i) (void)rpc::OrvikSerializer::DeserializeAs<List>(bytes, 0);
    engine::LogInfo("TestDeserializeBinary {}", watch.ElapsedMilliseconds());
}

void TestSerializer::TestDeserializeCustom() const {
    const rpc::Bytes bytes = rpc::CustomSerializer::Serialize(rpc::MakeArg(GetSyncVarDataSample()));
    Stopwatch watch;
    for (int i = 0; i < repetitions; ++i) (void)rpc::CustomSerializer::Deserialize(bytes);
    engine::LogInfo("TestDeserializeCustom {}", watch.ElapsedMilliseconds());
}

void TestSerializer::TestPerformance() const {
    if (!TestCompatibility()) engine::LogError("The encoders do not give back the sample");
    TestSerializeBinary();
    TestSerializeCustom();
    TestDeserializeBinary();
    TestDeserializeCustom();
}

void TestSerializer::RunTest() const {
    if (!TestCompatibility()) engine::LogError("The encoders do not give back the sample");
    TestPerformance();
}

}  // namespace vm::devtools
